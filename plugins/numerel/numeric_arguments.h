/*
** numeric_arguments.h - how Numerel's functions read their numbers and give
** their result.
*/
#ifndef VOSK_PLUGINS_NUMEREL_NUMERIC_ARGUMENTS_H
#define VOSK_PLUGINS_NUMEREL_NUMERIC_ARGUMENTS_H

#include "plugins/support/argument_given.h"
#include "plugins/support/plugin_handles.h"
#include "plugins/support/plugin_memory.h"

namespace vosk::numerel {

/* Argument `position` (from 1) as a number; the host raises for any other. */
inline double NumberAt(ArrayRef *arguments, int32_t position) {
  return PluginHost()->GetElementNumber(*arguments, position);
}

/* The optional argument at `position`, or `fallback` when it is not given. */
inline double OptionalNumberAt(ArrayRef *arguments, int32_t position, double fallback) {
  return ArgumentGiven(*arguments, static_cast<uint32_t>(position)) ? NumberAt(arguments, position) : fallback;
}

inline Value *Answer(Value *result, double number) {
  *result = PluginHost()->MakeNumber(number);
  return result;
}

}  // namespace vosk::numerel

#endif
