/*
** array_function_hooks.h - the services of the array-function layer that
** the If forms and the reductions use: the test that a value is a given
** number everywhere, and the left-to-right fold of one array level.
**
** The array layer is built on top of the evaluator, so each service is a
** hook here. Until its owner installs it the placeholder reports an
** internal error (class 6) and gives the neutral answer, so a missing
** owner shows at once. Tests install doubles and reset afterwards.
*/
#ifndef VOSK_EVALUATOR_ARRAY_FUNCTION_HOOKS_H
#define VOSK_EVALUATOR_ARRAY_FUNCTION_HOOKS_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

struct ArrayFunctionHooks {
  /* True when v is a Number, or every element of an array recursively,
  ** nearly equal to x; an array with no elements qualifies. */
  bool (*allNearlyEqual)(const Value &v, double x);
  /* out := the elements of a one-level array combined left to right with
  ** operator op (arrays among them element by element). */
  void (*foldArrayElements)(const Value &a, int32_t op, Value &out);
};

/* The installed hooks; members are never null. */
const ArrayFunctionHooks &TheArrayFunctionHooks();
/* Installs hooks (null members take the placeholders); answers the
** previous set. */
ArrayFunctionHooks InstallArrayFunctionHooks(const ArrayFunctionHooks &hooks);
void ResetArrayFunctionHooks();

}  // namespace vosk

#endif  // VOSK_EVALUATOR_ARRAY_FUNCTION_HOOKS_H
