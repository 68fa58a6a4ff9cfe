/*
** numeric_checks.cpp - the numeric argument check and the predicates.
*/
#include "functions/array/numeric_checks.h"

#include <cmath>
#include <string>

#include "objects/attribute_store.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/numbered_messages.h"
#include "runtime/numeric_kernel.h"
#include "runtime/object_names.h"
#include "runtime/value.h"

namespace vosk {

namespace {

/* A ByIndex or tuple array with a body; the NullArray is not one. */
ArrayBody *ReadableBody(const Value &v) { return v.kind == kArray ? ValueAsArray(v) : nullptr; }

/* Walks v as the All* predicates do: a Number is tested, an array passes
** when every element does, anything else fails. */
template <class Test>
bool AllElements(const Value &v, const Test &test) {
  if (v.kind == kNumber) return test(v.payload.number);
  ArrayBody *body = ReadableBody(v);
  if (body == nullptr) return false;
  const int32_t stored = body->IsConstant() ? (body->count > 0 ? 1 : 0) : body->count;
  for (int32_t i = 1; i <= stored; ++i) {
    if (!AllElements(body->Element(i), test)) return false;
  }
  return true;
}

}  // namespace

NonNumericArgument::NonNumericArgument(ObjectId f, int16_t p) noexcept : function(f), parameter(p) {}

Tex NonNumericArgument::MessageText() const {
  std::string text = LoadMessage(kMessageNonNumericArgument);
  ReplacePlaceholder(text, "%argNo", std::to_string(parameter));
  ReplacePlaceholder(text, "%function", CurrentObjectNameServices().objectName(function).LowerTail().View());
  return TexFromChars(text.data(), static_cast<int32_t>(text.size()));
}

const Value *NonNumericArgument::SubstituteValue() const { return &SharedNanValue(); }

bool CheckNumericArgument(const Value &v, ObjectId function, int16_t parameter, Value &out) {
  if (v.kind == kNumber || v.kind == kWarning) {
    out = v;
    return false;
  }
  const ArrayBody *body = ReadableBody(v);
  if (body != nullptr) {
    const int32_t n = body->count;
    const bool constant = body->IsConstant();
    const int32_t visited = constant ? (n > 0 ? 1 : 0) : n;
    // A level of Numbers and Warnings passes as it is: one tight scan (or
    // the level's numbers-only mark) gives what checking each element would
    // (nothing replaced, no flag touched).
    if (!IsAbortFlagSet()) {
      if (body->HoldsNumbersOnly()) {
        out = v;
        return false;
      }
      int32_t i = 1;
      while (i <= visited && (body->Element(i).kind == kNumber || body->Element(i).kind == kWarning)) ++i;
      if (i > visited) {
        out = v;
        return false;
      }
    }
    ArrayRef copy;
    bool changed = false;
    for (int32_t i = 1; i <= visited && !IsAbortFlagSet(); ++i) {
      Value checked;
      const bool replaced = CheckNumericArgument(body->Element(i), function, parameter, checked);
      if (replaced && !changed) {
        changed = true;
        copy = MakeArray(n, constant);
        if (copy.IsNull()) break;
        ArrayRef::Share(const_cast<ArrayBody *>(body)).CopyDescriptorTo(copy);
        for (int32_t j = 1; j < i; ++j) copy.Body()->Element(j).Assign(body->Element(j));
      }
      if (changed) copy.Body()->Element(i).Assign(checked);
    }
    if (IsAbortFlagSet()) {
      out.Clear();
    } else if (!changed) {
      out = v;
    } else {
      Value result;
      result.SetArray(copy);
      out = result;
    }
    return changed;
  }
  /* Text, ObjectId, Empty, Null, the NullArray and every other kind. */
  if (IsAbortFlagSet()) {
    out.Clear();
  } else if (WarningsEnabled()) {
    ReportObject *report = new NonNumericArgument(function, parameter);
    SetDeferredErrorFlag(1);
    if (report != nullptr) {
      out.SetWarning(report);
    } else {
      out = SharedNanValue();
    }
  } else {
    out = SharedNanValue();
  }
  return true;
}

bool AllCompare(const Value &v, int32_t op, const double &x) {
  return AllElements(v, [op, x](double e) {
    const bool nan = std::isnan(e) || std::isnan(x);
    switch (op) {
      case kCompareEqual: return NearlyEqual(e, x);
      case kCompareNotEqual: return !NearlyEqual(e, x);
      case kCompareGreater: return !nan && e > x;
      case kCompareGreaterEqual: return !nan && e >= x;
      case kCompareLess: return nan || e < x;
      case kCompareLessEqual: return nan || e <= x;
      default: return false;
    }
  });
}

bool AllNearlyEqual(const Value &v, const double &x) {
  return AllElements(v, [x](double e) { return NearlyEqual(e, x); });
}

bool AllAtMost(const Value &v, const double &x) {
  return AllElements(v, [x](double e) { return !(e > x); });
}

bool AllAtLeast(const Value &v, const double &x) {
  return AllElements(v, [x](double e) { return e >= x; });
}

}  // namespace vosk
