/*
** what_if.h - WhatIf (built-in 51): an expression evaluated with a
** variable's value temporarily replaced.
*/
#ifndef VOSK_FUNCTIONS_ARRAY_WHAT_IF_H
#define VOSK_FUNCTIONS_ARRAY_WHAT_IF_H

#include <cstdint>

#include "runtime/array.h"
#include "vosk/shared_records.h"

namespace vosk {

/* result := the expression (argument 1 as written) evaluated while the
** variable (argument 2) holds the value of argument 3 as written, in both
** modes (argument 3 evaluated in each). The variable's own values are put
** back on every exit once they were replaced, an exception or abort
** included. A list written in argument 3 makes the result run along the
** object being defined, whose cached result (attribute 32) then holds the
** written list as its elements; outside any definition the result is a
** list over the unnamed dimension of the results for each of its values. */
void EvalWhatIf(const Value &arguments, Value &result, int32_t mode);

/* The first level inside value over the unnamed dimension, looked for
** depth first (element 1 only of a constant level); an array not over an
** index, such as a call as written, counts as one. The NullArray when
** there is none. */
ArrayRef FindUnindexedLevel(const Value &value);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_ARRAY_WHAT_IF_H
