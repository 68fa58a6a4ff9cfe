// array_hook_doubles.cpp - the array-layer stand-ins of the evaluator tests.
#include "support/array_hook_doubles.h"

#include <cmath>

#include "evaluator/array_function_hooks.h"
#include "evaluator/binary_operators.h"
#include "evaluator/elementary_functions.h"
#include "evaluator/evaluation_collaborators.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/class_categories.h"
#include "objects/index_elements.h"
#include "objects/object_creation.h"
#include "runtime/array.h"
#include "runtime/elementary_over_value.h"
#include "runtime/message_services.h"
#include "runtime/numeric_kernel.h"
#include "support/test_names.h"

namespace vosk::test {
namespace {

// Stands in for the array layer while evaluator code is tested. Two functions go in as array
// function hooks, a recursive equality test and a fold of one level, and a collaborator makes
// array values evaluate to themselves. The fixture installs them once the engine has started and
// resets them before the engine's own teardown.
bool AllNearlyEqualDouble(const Value &v, double x) {
  // The comparison is exact, with no tolerance: a computed 0.1 + 0.2 against 0.3 answers false.
  if (v.kind == kNumber) return v.payload.number == x;
  if (v.kind != kArray || v.Pointer() == nullptr) return false;
  const ArrayBody *body = static_cast<const ArrayBody *>(v.Pointer());
  if (body->elements == nullptr) return true;
  for (int32_t i = 0; i < body->StoredCount(); ++i)
    if (!AllNearlyEqualDouble(body->elements[i], x)) return false;
  return true;
}

void FoldDouble(const Value &a, int32_t op, Value &out) {
  if (a.kind != kArray) {
    out = a;
    return;
  }
  const ArrayRef level = ValueAsArrayRef(a);
  // The first element seeds the fold, so no neutral value per operator is needed. Elements 5, 2, 1
  // under subtraction give (5 - 2) - 1 = 2, and a level of one element gives that element.
  Value total;
  level.GetElement(1, total);
  for (int32_t i = 2; i <= level.Length(); ++i) {
    Value next;
    level.GetElement(i, next);
    EvaluateBinaryOperator(op, total, next, total);
  }
  out = total;
}

}  // namespace

WarningsOff::WarningsOff() : saved_(InstalledMessageServices().warningsVariable) {
  InstalledMessageServices().warningsVariable = [] { return 0; };
}
WarningsOff::~WarningsOff() { InstalledMessageServices().warningsVariable = saved_; }

void InstallArrayHookDoubles() { InstallArrayFunctionHooks({AllNearlyEqualDouble, FoldDouble}); }

void ArrayHookTest::SetUp() {
  EngineStartTest::SetUp();
  InstallArrayHookDoubles();
  InstallElementaryFunction(ElementaryFunction);
  EvaluationCollaborators c{};
  c.evalByIndexArray = [](const Value &array, Value &result, int32_t) { result = array; };
  InstallEvaluationCollaborators(c);
  TakeOutput();  // what start-up wrote
}

void ArrayHookTest::TearDown() {
  ResetEvaluationCollaborators();
  ResetArrayFunctionHooks();
  InstallElementaryFunction(nullptr);
  EngineStartTest::TearDown();
}

}  // namespace vosk::test
