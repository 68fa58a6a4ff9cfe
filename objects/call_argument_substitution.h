/*
** call_argument_substitution.h - a value with every parameter reference
** replaced by the argument of the innermost user-function call, which the
** evaluator uses when it evaluates call arguments.
*/
#ifndef VOSK_OBJECTS_CALL_ARGUMENT_SUBSTITUTION_H
#define VOSK_OBJECTS_CALL_ARGUMENT_SUBSTITUTION_H

#include "vosk/shared_records.h"

namespace vosk {

/* out is rebuilt from in: expressions, arrays and id lists are new, so
** changing out never changes in. */
void SubstituteCallArguments(const Value &in, Value &out);

}  // namespace vosk

#endif  // VOSK_OBJECTS_CALL_ARGUMENT_SUBSTITUTION_H
