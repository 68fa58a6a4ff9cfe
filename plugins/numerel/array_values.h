/*
** array_values.h - the array pieces Numerel's matrix functions share:
** index lengths, array Values and References.
*/
#ifndef VOSK_PLUGINS_NUMEREL_ARRAY_VALUES_H
#define VOSK_PLUGINS_NUMEREL_ARRAY_VALUES_H

#include "plugins/support/plugin_handles.h"

namespace vosk::numerel {

/* The number of elements of an index. */
int32_t IndexLength(ObjectId index);
/* A Value holding the array (one more reference to it). */
Value ArrayValue(const ArrayRef &array);
/* A Reference owning its own copy of `source`. */
Value ReferenceTo(const Value &source);

}  // namespace vosk::numerel

#endif
