// time_step.cpp - the engine-wide Time step position and its tests.
#include "scripts/time_step.h"

#include "runtime/array.h"

namespace vosk {

namespace {
// Starts outside any step; the evaluator's step loop sets it and a model
// reset puts it back to 0.
int32_t currentStep = 0;
// Descriptor kinds of a built-in call tuple (the second form is not made by
// this engine but is still recognised in values it is given).
constexpr int32_t kBuiltinTupleKinds[] = {kTupleOfBuiltin, 4};
}  // namespace

int32_t CurrentTimeStep() { return currentStep; }

int32_t SetCurrentTimeStep(int32_t step) { return currentStep = step; }

bool IsTimeStep(int32_t value) { return value != 0 && value != -1 && value != -2; }

bool InTimeStep() { return IsTimeStep(currentStep); }

bool IsTimeStepTuple(const Value &value) {
  if (value.kind != kArray) return false;
  const ArrayBody *body = ValueAsArray(value);
  if (body == nullptr) return false;
  for (int32_t kind : kBuiltinTupleKinds)
    if (body->descriptorKind == kind) return body->descriptorCode == kTimeStepBuiltin;
  return false;
}

}  // namespace vosk
