/*
** shape_predicates.cpp - array shape tests and system-variable overrides.
*/
#include "evaluator/shape_predicates.h"

#include "objects/system_variables.h"

namespace vosk {

namespace {

/* Descriptor kind of a marked built-in call tuple (read, never made here). */
constexpr int32_t kTupleOfBuiltinMarked = 4;

// Gives null both for a value that is no array and for an array without a body, so callers need
// one test for the two cases.
const ArrayBody *BodyOf(const Value &v) {
  return v.kind == kArray ? static_cast<const ArrayBody *>(v.Pointer()) : nullptr;
}

/* Stored elements to examine: one for a constant body. */
int32_t StoredElements(const ArrayBody *body) { return body->IsConstant() ? 1 : body->count; }

}  // namespace

bool IsTableCall(const Value &v) {
  const ArrayBody *body = BodyOf(v);
  if (body == nullptr) return false;
  if (body->descriptorKind != kTupleOfBuiltin && body->descriptorKind != kTupleOfBuiltinMarked) return false;
  const int32_t id = body->descriptorCode;
  if (id != kBuiltinTable && id != kBuiltinTableForm79 && id != kBuiltinTableForm80) return false;
  // Elements are numbered from 1, so an empty tuple has no last element to look at.
  if (body->count < 1) return false;
  const ArrayBody *last = BodyOf(const_cast<ArrayBody *>(body)->Element(body->count));
  return last != nullptr && last->descriptorKind == kByIndex;
}

// On a mismatch kind has already been written with the first element's kind, so it means something
// only when the answer is true and the length is not 0. A constant body of length 5 has one stored
// element: the loop from 2 to 1 never runs and the answer is true.
bool UniformElementKind(const Value &v, int32_t &kind) {
  const ArrayBody *body = BodyOf(v);
  if (body == nullptr) return false;
  if (body->count == 0) return true;
  auto *elements = const_cast<ArrayBody *>(body);
  kind = elements->Element(1).kind;
  for (int32_t i = 2; i <= StoredElements(body); ++i)
    if (elements->Element(i).kind != kind) return false;
  return true;
}

bool IsOneLevelArray(const Value &v) {
  if (v.kind != kArray) return false;
  const ArrayBody *body = BodyOf(v);
  // An array value with no body is treated like one of length 0 and answers true.
  if (body == nullptr || body->count == 0) return true;
  auto *elements = const_cast<ArrayBody *>(body);
  for (int32_t i = 1; i <= StoredElements(body); ++i)
    if (elements->Element(i).kind == kArray) return false;
  return true;
}

// The old value is read in the initializer list, before the body overwrites it; overrides nested
// on one variable therefore unwind correctly in reverse order.
SystemVariableOverride::SystemVariableOverride(int32_t n, double value)
    : number_(n), saved_(GetSystemVariable(n)) {
  SetSystemVariableNumber(n, value);
}

SystemVariableOverride::~SystemVariableOverride() { SetSystemVariableNumber(number_, saved_); }

}  // namespace vosk
