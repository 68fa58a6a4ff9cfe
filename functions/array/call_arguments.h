/*
** call_arguments.h - reading the argument list of an array built-in as the
** dispatcher hands it over: an array with one element per argument given.
*/
#ifndef VOSK_FUNCTIONS_ARRAY_CALL_ARGUMENTS_H
#define VOSK_FUNCTIONS_ARRAY_CALL_ARGUMENTS_H

#include <cstdint>

#include "runtime/array.h"
#include "runtime/value.h"

namespace vosk {

/* Argument n (from 1); Empty past the end of the list. */
inline Value Argument(const Value &arguments, int32_t n) {
  Value out;
  ValueAsArrayRef(arguments).GetElement(n, out);
  return out;
}

/* The number of arguments given; 0 for anything but a list. */
inline int32_t ArgumentCount(const Value &arguments) {
  ArrayBody *body = arguments.kind == kArray ? ValueAsArray(arguments) : nullptr;
  return body != nullptr ? body->count : 0;
}

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_ARRAY_CALL_ARGUMENTS_H
