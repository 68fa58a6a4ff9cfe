/*
** distribution_values.cpp - value steps of the sampled distributions.
*/
#include "functions/probability/distribution_values.h"

#include <cmath>
#include <limits>

#include "evaluator/binary_operators.h"
#include "functions/probability/sampler_state.h"
#include "runtime/elementary_over_value.h"

namespace vosk {

// Reads elements leniently and wraps evaluator calls so that they return their result. A failed
// read gives no error: ElementNumber passes what ElementAt finds to NumberOrNaN, so a bad position
// becomes Empty and then NaN.
double NumberOrNaN(const Value &v) {
  return v.kind == kNumber ? v.payload.number : std::numeric_limits<double>::quiet_NaN();
}

double ElementNumber(const Value &array, int32_t i) { return NumberOrNaN(ElementAt(array, i)); }

Value ElementAt(const Value &array, int32_t i) {
  Value element;
  if (array.kind != kArray) return element;
  const ArrayRef ref = ValueAsArrayRef(array);
  // Positions count from 1: in a list of 3, both 0 and 4 give Empty.
  if (ref.IsNull() || i < 1 || i > ref.Length()) return element;
  ref.GetElement(i, element);
  return element;
}

bool NewArrayOver(ObjectId index, int32_t n, Value &out) {
  // Cleared first, so a failed allocation leaves out Empty rather than holding its old value.
  out.Clear();
  ArrayRef array = MakeArray(n, false);
  if (array.IsNull()) return false;
  array.SetIndexOid(index);
  ValueFromArrayRef(out, array);
  return true;
}

Value ApplyOperator(int32_t op, const Value &a, const Value &b) {
  Value result;
  EvaluateBinaryOperator(op, a, b, result);
  return result;
}

Value ApplyElementary(int32_t code, const Value &v) {
  Value result;
  ElementaryFunctionOverValue(code, v, result);
  return result;
}

ObjectId OuterLevelId(const Value &v) {
  // Serves as a sort key: an array over Run gives Run's own id, so a scalar lands just after it.
  if (v.kind != kArray) return static_cast<ObjectId>(kRunIndexOid + 1);
  return ArrayIndexOid(v);
}

}  // namespace vosk
