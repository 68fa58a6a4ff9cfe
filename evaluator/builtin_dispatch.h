/*
** builtin_dispatch.h - evaluating a call of a built-in function: its
** arguments by its declaration (signature letters, or a parameter list
** that binds and performs the whole call), the few call forms treated
** specially, and the hand-over of the evaluated arguments to the evaluator
** of the built-in's family through one table of ids.
*/
#ifndef VOSK_EVALUATOR_BUILTIN_DISPATCH_H
#define VOSK_EVALUATOR_BUILTIN_DISPATCH_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

/* Evaluates a built-in call tuple into result. A failing argument leaves
** result as it was. */
void EvalBuiltinCall(const Value &call, Value &result, int32_t mode);

/* Hands evaluated arguments to the evaluator of the id (the last step of
** EvalBuiltinCall); ids without one are reported as unhandled. */
void DispatchEvaluatedBuiltin(int32_t id, const Value &call, Value &args, Value &result, int32_t mode);

/* The argument-evaluation mode of a built-in id: 1 for the statistics over
** the run, 0 for the mid-value distribution form, else the call's mode. */
int32_t BuiltinArgumentMode(int32_t id, int32_t mode);

}  // namespace vosk

#endif  // VOSK_EVALUATOR_BUILTIN_DISPATCH_H
