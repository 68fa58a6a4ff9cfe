/*
** value_helpers.cpp - shared value helpers of the function units.
*/
#include "functions/probability/value_helpers.h"

#include <cmath>

#include "functions/probability/sampler_services.h"
#include "runtime/exceptions.h"

namespace vosk {

namespace {

Value MakeNumber(double x) {
  Value v;
  v.SetNumber(x);
  return v;
}

}  // namespace

// Numbers hold no references, so these never need releasing.
const Value &NumberLn2() {
  static const Value v = MakeNumber(std::log(2.0));
  return v;
}
const Value &NumberOne() {
  static const Value v = MakeNumber(1.0);
  return v;
}
const Value &NumberZero() {
  static const Value v = MakeNumber(0.0);
  return v;
}

void SetArrayElementNumber(Value &array, int32_t i, double x) {
  ArrayBody *body = ValueAsArray(array);
  if (body == nullptr) return;
  // SetElement expands a constant body of several positions first and
  // stores nothing when that fails.
  body->SetElement(i, MakeNumber(x));
}

ObjectId ListElementOid(const Value &array, int32_t i) {
  ArrayBody *body = ValueAsArray(array);
  if (body == nullptr) return 0;
  const Value &element = body->Element(i);
  if (element.kind == kObjectId || element.kind == kObjectIdAlt || element.kind == kParameterRef) {
    return element.payload.id;
  }
  return 0;
}

SavedSystemVariable::SavedSystemVariable(int16_t number, double value)
    : number_(number), saved_(CurrentSamplerServices().systemVariable(number)) {
  CurrentSamplerServices().setSystemVariable(number, value);
}

void SavedSystemVariable::Restore() {
  if (restored_) return;
  restored_ = true;
  CurrentSamplerServices().setSystemVariable(number_, saved_);
}

}  // namespace vosk
