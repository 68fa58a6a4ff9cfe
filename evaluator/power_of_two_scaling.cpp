/*
** power_of_two_scaling.cpp - exact rescaling of numeric values by powers of
** two, and the element-wise choice between a plain and a rescaled result.
*/
#include "evaluator/power_of_two_scaling.h"

#include <algorithm>
#include <cmath>

#include "runtime/array.h"

namespace vosk {

namespace {

/* The readable body of an array Value, or null (the NullArray, other kinds). */
ArrayBody *BodyOf(const Value &v) { return v.kind == kArray ? ValueAsArray(v) : nullptr; }

/* The stored Values of a body: one for a constant body of any positions. */
int32_t StoredElements(const ArrayBody &body) {
  return body.IsConstant() ? (body.count > 0 ? 1 : 0) : body.count;
}

/* An array of v's shape and descriptor, to be filled element by element;
** the NullArray when memory is short. */
ArrayRef ArrayShapedLike(const Value &v) {
  const ArrayBody &body = *BodyOf(v);
  ArrayRef made = MakeArray(body.count, body.IsConstant());
  if (!made.IsNull()) ValueAsArrayRef(v).CopyDescriptorTo(made);
  return made;
}

/* out := an array of v's shape whose every stored element is mapped
** from v's by map(position, element, result); Empty when memory is
** short. */
template <class Map>
void MapStoredElements(const Value &v, Map map, Value &out) {
  ArrayBody &body = *BodyOf(v);
  ArrayRef made = ArrayShapedLike(v);
  if (made.IsNull()) {
    out.Clear();
    return;
  }
  for (int32_t i = 1; i <= StoredElements(body); ++i) {
    Value mapped;
    map(i, body.Element(i), mapped);
    made.Body()->Element(i).Assign(mapped);
  }
  out.SetArray(made);
}

/* Largest magnitude among v's Numbers into top; false when v holds
** anything but finite Numbers. */
bool FiniteMagnitude(const Value &v, double &top) {
  if (v.kind == kNumber) {
    if (!std::isfinite(v.payload.number)) return false;
    top = std::max(top, std::fabs(v.payload.number));
    return true;
  }
  ArrayBody *body = BodyOf(v);
  if (body == nullptr) return false;
  for (int32_t i = 1; i <= StoredElements(*body); ++i) {
    if (!FiniteMagnitude(body->Element(i), top)) return false;
  }
  return true;
}

}  // namespace

bool HoldsOnlyNumbers(const Value &v) {
  if (v.kind == kNumber) return true;
  ArrayBody *body = BodyOf(v);
  if (body == nullptr) return false;
  for (int32_t i = 1; i <= StoredElements(*body); ++i) {
    if (!HoldsOnlyNumbers(body->Element(i))) return false;
  }
  return true;
}

bool SomeNumberFails(const Value &v, bool (*test)(double)) {
  if (v.kind == kNumber) return !test(v.payload.number);
  ArrayBody *body = BodyOf(v);
  if (body == nullptr) return false;
  for (int32_t i = 1; i <= StoredElements(*body); ++i) {
    if (SomeNumberFails(body->Element(i), test)) return true;
  }
  return false;
}

void ScaleByPowerOfTwo(const Value &v, int exponent, Value &out) {
  if (v.kind == kNumber) {
    out.SetNumber(std::ldexp(v.payload.number, exponent));
    return;
  }
  if (BodyOf(v) == nullptr) {
    out.Assign(v);
    return;
  }
  MapStoredElements(
      v, [exponent](int32_t, const Value &element, Value &scaled) { ScaleByPowerOfTwo(element, exponent, scaled); }, out);
}

void ScaleLevelsToUnit(const Value &v, ObjectId index, Value &out) {
  ArrayBody *body = BodyOf(v);
  if (body == nullptr) {
    out.Assign(v);
    return;
  }
  if (ArrayKind(v) == kByIndex && ArrayIndexOid(v) == index) {
    double top = 0.0;
    int exponent = 0;
    if (FiniteMagnitude(v, top) && top > 0.0) {
      std::frexp(top, &exponent);  // 2^(exponent-1) <= top < 2^exponent
      ScaleByPowerOfTwo(v, -exponent, out);
    } else {
      out.Assign(v);
    }
    return;
  }
  MapStoredElements(
      v, [index](int32_t, const Value &element, Value &scaled) { ScaleLevelsToUnit(element, index, scaled); }, out);
}

void KeepOrReplace(const Value &plain, const Value &rescued, bool (*keep)(double), Value &out) {
  if (plain.kind == kNumber) {
    const bool replace = !keep(plain.payload.number) && rescued.kind == kNumber;
    out.Assign(replace ? rescued : plain);
    return;
  }
  ArrayBody *body = BodyOf(plain);
  ArrayBody *other = BodyOf(rescued);
  if (body == nullptr || other == nullptr || body->count != other->count ||
      body->IsConstant() != other->IsConstant()) {
    out.Assign(plain);
    return;
  }
  MapStoredElements(
      plain,
      [other, keep](int32_t i, const Value &element, Value &chosen) {
        KeepOrReplace(element, other->Element(i), keep, chosen);
      },
      out);
}

}  // namespace vosk
