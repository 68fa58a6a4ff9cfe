/*
** replaced_values.cpp - putting back a variable's value after a temporary
** replacement.
*/
#include "functions/array/replaced_values.h"

#include "evaluator/dynamic_evaluation.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/object_value.h"
#include "runtime/value.h"
#include "scripts/time_step.h"

namespace vosk {

Value ValueToPutBack(ObjectId variable, const Value &computed, bool probabilistic) {
  if (CurrentTimeStep() == 0) return computed;
  Value held;
  GetAttribute(variable, probabilistic ? kAttrProbResult : kAttrResult, held);
  /* Only a series is seen through a view; anything else the variable
  ** holds (a system variable's setting among them) is what was computed. */
  return IsCompleteTimeArray(held) || HasStepsToDo(held) ? held : computed;
}

PutBackGuard::~PutBackGuard() { SetComputedValue(variable_, kept_, probabilistic_); }

}  // namespace vosk
