/*
** replaced_values.cpp - putting back a variable's values after a temporary
** replacement.
*/
#include "functions/array/replaced_values.h"

#include "evaluator/dynamic_evaluation.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/class_categories.h"
#include "objects/object_value.h"
#include "objects/record_accessors.h"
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

bool HasValueInEachMode(ObjectId variable) { return ObjectClass(variable) != kClassSystemVariable; }

PutBackGuard::~PutBackGuard() { SetComputedValue(variable_, kept_, probabilistic_); }

ReplacedInBothModes::ReplacedInBothModes(ObjectId variable, const Value &saved, bool probabilistic)
    : variable_(variable), probabilistic_(probabilistic),
      bothModes_(HasValueInEachMode(variable)),
      otherSaved_(bothModes_ ? GetAttributeCopy(variable, probabilistic ? kAttrResult : kAttrProbResult) : Value()),
      guard_(variable, saved, probabilistic) {}

ReplacedInBothModes::~ReplacedInBothModes() {
  if (bothModes_) SetComputedValue(variable_, otherSaved_, !probabilistic_);
}

void ReplacedInBothModes::Set(const Value &value, const Value &otherMode) {
  SetComputedValue(variable_, value, probabilistic_);
  if (bothModes_) SetComputedValue(variable_, otherMode, !probabilistic_);
}

}  // namespace vosk
