/*
** value_accessors.h - typed reads of a Value for plug-in code, and the
** fixed list of Values that stands for one entry per dimension.
**
** Each accessor checks the kind and throws xTypeMismatch on any other; the
** engine's plug-in call turns that into an error message. Handles returned
** are new references the caller owns; the two pointer accessors add none.
*/
#ifndef VOSK_PLUGINS_SUPPORT_VALUE_ACCESSORS_H
#define VOSK_PLUGINS_SUPPORT_VALUE_ACCESSORS_H

#include "plugin_handles.h"

namespace vosk {

double ValueAsNumber(const Value &v);
/* ObjectId, ObjectIdAlt or ParameterRef. */
ObjectId ValueAsObjectId(const Value &v);
ArrayRef ValueAsArrayRef(const Value &v);
Tex ValueAsText(const Value &v);
OidList ValueAsOidList(const Value &v);
uint32_t ValueAsByteBlock(const Value &v);
/* The owned heap Value of a Reference (no copy). */
Value *ValueAsReference(const Value &v);
/* The report object of a Warning (no reference added). */
ReportObject *ValueAsWarning(const Value &v);

/* An int32 count and exactly 15 Values (an array has at most 15
** dimensions). It never grows: users keep the count within 15. Copies copy
** the count and all 15 Values with their references. */
struct FixedValueList {
  static constexpr int32_t kCapacity = 15;
  int32_t count = 0;
  Value values[kCapacity];
};
static_assert(sizeof(FixedValueList) == 4 + 15 * 12, "the layout plug-ins have always used");

}  // namespace vosk

#endif
