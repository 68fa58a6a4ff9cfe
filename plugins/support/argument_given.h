/*
** argument_given.h - the plug-ins' test of an optional argument.
*/
#ifndef VOSK_PLUGINS_SUPPORT_ARGUMENT_GIVEN_H
#define VOSK_PLUGINS_SUPPORT_ARGUMENT_GIVEN_H

#include "plugin_handles.h"

namespace vosk {

/* True when position n (from 1) is within the call's argument count and the
** argument there is not Empty. The element's kind is asked only for a
** position within the count, so a short call never reads past its end. */
bool ArgumentGiven(const ArrayRef &arguments, uint32_t n);

}  // namespace vosk

#endif
