/*
** discreteness_info.cpp - attribute 93 and IsDiscreteVariable.
*/
#include "functions/probability/discreteness_info.h"

#include <cmath>

#include "functions/array/ranking.h"
#include "functions/probability/sample_fractiles.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "runtime/array.h"

namespace vosk {

namespace {

/* True when v, or any element of it at any depth, is not a Number. */
bool HoldsNonNumber(const Value &v) {
  if (v.kind == kNumber) return false;
  if (v.kind != kArray) return true;
  const ArrayRef array = ValueAsArrayRef(v);
  if (array.IsNull()) return false;
  const int32_t n = array.Body()->IsConstant() ? 1 : array.Length();
  for (int32_t i = 1; i <= n; ++i) {
    if (HoldsNonNumber(array.Body()->Element(i))) return true;
  }
  return false;
}

/* True when every element of v at any depth is a whole Number. */
bool AllWhole(const Value &v) {
  if (v.kind != kArray) return IsIntegerValue(v);
  const ArrayRef array = ValueAsArrayRef(v);
  if (array.IsNull()) return true;
  const int32_t n = array.Body()->IsConstant() ? 1 : array.Length();
  for (int32_t i = 1; i <= n; ++i) {
    if (!AllWhole(array.Body()->Element(i))) return false;
  }
  return true;
}

}  // namespace

bool DiscretenessInfo::Flag(int32_t n) const {
  const Value stored = GetAttributeCopy(object_, kDiscretenessAttribute);
  if (stored.kind != kArray) return false;
  const ArrayRef array = ValueAsArrayRef(stored);
  if (array.IsNull() || n < 1) return false;
  /* A shorter list than the four items the writer stores says nothing of
  ** the missing ones: they read false, and nothing past the end is read. */
  if (!array.Body()->IsConstant() && n > array.Length()) return false;
  const Value &element = array.Body()->Element(array.Body()->IsConstant() ? 1 : n);
  return element.kind == kNumber && element.payload.number != 0.0 && !std::isnan(element.payload.number);
}

void DiscretenessInfo::SetFlags(bool f1, bool f2, bool f3, bool f4) const {
  const bool flags[4] = {f1, f2, f3, f4};
  ArrayRef list = MakeArray(4, false);
  if (list.IsNull()) return;
  for (int32_t i = 1; i <= 4; ++i) {
    Value flag;
    flag.SetNumber(flags[i - 1] ? 1.0 : 0.0);
    list.Body()->Element(i).Assign(flag);
  }
  Value stored;
  ValueFromArrayRef(stored, list);
  SetAttribute(object_, kDiscretenessAttribute, stored);
}

bool IsDiscreteVariable(ObjectId object) {
  /* Values listed, or an object named for them, make a variable discrete. */
  const Value listed = GetAttributeCopy(object, kAttrElementList);
  if (listed.kind == kArray) return true;
  if ((listed.kind == kObjectId || listed.kind == kObjectIdAlt) && PossibleValues(object).kind == kArray) return true;
  const DiscretenessInfo info(object);
  const Value sample = GetAttributeCopy(object, kAttrProbResult);
  const bool sampled = sample.kind != kEmpty;
  if (sampled) {
    const bool nonNumbers = HoldsNonNumber(sample);
    info.SetFlags(info.Flag(kDiscretenessFixed), info.Flag(kFixedDiscrete), nonNumbers, info.Flag(kSampleAllWhole));
    if (nonNumbers) return true;
  }
  if (info.Flag(kDiscretenessFixed)) return info.Flag(kFixedDiscrete);
  if (sampled) {
    const bool whole = AllWhole(sample);
    info.SetFlags(info.Flag(kDiscretenessFixed), info.Flag(kFixedDiscrete), info.Flag(kSampleHasNonNumbers), whole);
    if (whole) return true;
  }
  return info.Flag(kSampleHasNonNumbers) || info.Flag(kSampleAllWhole);
}

}  // namespace vosk
