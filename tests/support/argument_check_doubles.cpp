// argument_check_doubles.cpp - the evaluator's argument services stood in.
#include "support/argument_check_doubles.h"

#include "objects/class_categories.h"
#include "objects/record_accessors.h"
#include "runtime/array.h"
#include "runtime/tex.h"
#include "runtime/value.h"

namespace vosk::test {

namespace {

// Replaces five of the services that argument checking calls for as long as an
// ArgumentCheckDoubles object lives; the rest stay as installed. Order is judged element by
// element: ascending, (1, 3) before (2, 2) is out of order because 3 > 2.
bool OutOfOrderByElements(const Value &p, const Value &c, bool ascending) {
  if (p.kind == kArray && c.kind == kArray) {
    const int32_t n = ArrayLength(p);
    // Arrays of unequal length, like values of different kinds below, are not reported as out of
    // order.
    if (ArrayLength(c) != n) return false;
    for (int32_t i = 1; i <= n; ++i)
      if (OutOfOrderByElements(*ArrayValueElement(p, i), *ArrayValueElement(c, i), ascending)) return true;
    return false;
  }
  if (p.kind == kNumber && c.kind == kNumber) {
    const double a = ValueAsNumber(p), b = ValueAsNumber(c);
    // The comparison is strict, so equal neighbours pass, and so does a NaN on either side.
    return ascending ? a > b : a < b;
  }
  if (p.kind == kText && c.kind == kText) {
    const int order = TexCompare(ValueAsText(p), ValueAsText(c), 0);
    return ascending ? order > 0 : order < 0;
  }
  return false;
}

bool IsIndexClass(ObjectId id) { return ObjectClass(id) == kClassIndex; }
void KeepOrder(Value &, int32_t) {}
void NoIndexElements(ObjectId, Value &out) { out.Clear(); }
void DotGivesNothing(const Value &, const Value &, Value &result) { result.AssignObjectId(0); }

}  // namespace

ArgumentCheckDoubles::ArgumentCheckDoubles() : previous_(TheArgumentCheckServices()) {
  ArgumentCheckServices a = previous_;
  a.canonicalizeValue = KeepOrder;
  a.isSelfIndexedList = IsIndexClass;
  a.indexValue = NoIndexElements;
  a.evalDotOperator = DotGivesNothing;
  a.outOfOrder = OutOfOrderByElements;
  (void)InstallArgumentCheckServices(a);
}

// Nested doubles must end in reverse order, since each puts back the services it found.
ArgumentCheckDoubles::~ArgumentCheckDoubles() { (void)InstallArgumentCheckServices(previous_); }

}  // namespace vosk::test
