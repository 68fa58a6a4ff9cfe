/*
** apply_over_indexes.cpp - the element-wise driver: named indexes brought
** innermost once, every other level walked, the kernel called where the
** operands reach the named indexes, the result sorted into canonical order
** once at the end.
*/
#include "functions/array/apply_over_indexes.h"

#include <cmath>

#include "functions/array/array_block_services.h"
#include "functions/array/dimensions.h"
#include "functions/array/reorder_dimensions.h"
#include "objects/index_elements.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/tex.h"

namespace vosk {

namespace {

/* Kernel 52 polls for an abort at multiples of this position. */
constexpr int32_t kKernelPollInterval = 512;
/* Interpolation code handed to the cumulative-curve kernel. */
constexpr int32_t kCumulativeInterpolation = 93;

// The null check matters because ApplyStep dereferences the body: an array value without one
// counts as neither array nor scalar and is skipped there.
bool IsArrayWithBody(const Value &v) { return v.kind == kArray && ValueAsArray(v) != nullptr; }
bool IsScalar(const Value &v) { return v.kind == kNumber || v.kind == kText; }

// The settings of one ApplyOverIndexes call, passed unchanged down the recursion. With i1 zero no
// level counts as a kernel level, so arrays are walked down to pairs of scalars.
struct ApplyContext {
  int32_t code;
  ObjectId i1;
  ObjectId i2;
  uint8_t sampleMode;
  uint8_t allowConstant;
};

// Either named index stops the walk, so an operand over both is handed to the kernel whole from
// the outer one on. i2 counts only when i1 is set too.
bool AtKernelLevel(const ApplyContext &c, const Value &v) {
  if (c.i1 == 0) return false;
  return IsArrayOverIndex(v, c.i1) || (c.i2 != 0 && IsArrayOverIndex(v, c.i2));
}

/* A value that does not run along the index is the same at each of its
** places: a level over the index standing for it everywhere, so that the
** places where it matches are found as for a value that runs along it. */
Value SpreadAlongIndex(const Value &v, ObjectId index) {
  const Value elements = IndexValue(index);
  // Without an element list there is no length to spread over. The scalar goes back as it came,
  // and IndexElementWhereEqual then answers Empty because it is not an array.
  if (!IsArrayWithBody(elements)) return v;
  const int32_t n = ArrayLength(elements);
  ArrayRef level(n, true);
  if (level.IsNull()) return v;
  level.SetIndexOid(index);
  // The level is created constant, so this one stored value answers for all n places. An empty
  // level has no element to write.
  if (n > 0) level.Body()->SetConstant(v);
  Value out;
  ValueFromArrayRef(out, level);
  return out;
}

void RunKernel(const ApplyContext &c, const Value &a, const Value &b, Value &r) {
  if (IsAborted()) {
    r.Clear();
    return;
  }
  const ArrayBlockServices &s = BlockServices();
  switch (c.code) {
    case kKernelBuiltin15: s.builtin15Kernel(a, b, r); break;
    case kKernelDistribution18:
    case kKernelDistribution19:
    case kKernelDistribution20: s.twoParameterDistribution(a, b, r, c.code, c.sampleMode); break;
    case kKernelIndexElementWhereEqual:
      // Kernel 52 reads the index from a, so a scalar a must first become a level over i1. With a
      // = 5 and b = 4, 5, 5 along i1, the answer is the third element of i1.
      if (IsScalar(a) && c.i1 != 0) {
        IndexElementWhereEqual(SpreadAlongIndex(a, c.i1), b, r);
      } else {
        IndexElementWhereEqual(a, b, r);
      }
      break;
    case kKernelDensityCurve: s.densityCurveKernel(a, b, r, c.sampleMode); break;
    case kKernelCumulativeCurve: s.cumulativeCurveKernel(a, b, r, c.sampleMode, kCumulativeInterpolation); break;
    case kKernelBuiltin64: s.builtin64Kernel(a, b, r); break;
    default: break;  // unknown codes leave the result as it is
  }
}

void ApplyStep(const ApplyContext &c, const Value &a, const Value &b, Value &r);

/* Walks the levels of a (first), b (second) or both in step. */
enum class Walk { First, Second, Both };

// Peels one level off the walked operand and builds a result level over the same index, each slot
// filled by ApplyStep. The operand that is not walked is passed whole to each position. r receives
// the level only once it is complete.
void IterateLevel(const ApplyContext &c, const Value &a, const Value &b, Walk walk, Value &r) {
  const Value &outer = walk == Walk::Second ? b : a;
  ArrayBody *outerBody = ValueAsArray(outer);
  const int32_t n = outerBody->count;
  // One computation can stand for the whole level only if each operand being walked is constant.
  // In a walk over both, a constant a beside a varying b still needs all n positions.
  bool constant = c.allowConstant != 0 && outerBody->IsConstant();
  if (walk == Walk::Both) constant = constant && ValueAsArray(b)->IsConstant();
  ArrayRef level(n, constant);
  if (level.IsNull()) {
    r.Clear();
    return;
  }
  level.SetIndexOid(ArrayIndexOid(outer));
  const int32_t computed = constant ? (n > 0 ? 1 : 0) : n;
  const ArrayRef second = walk == Walk::Both ? ValueAsArrayRef(b) : ArrayRef();
  Value other;
  for (int32_t i = 1; i <= computed; ++i) {
    Value &slot = level.Body()->Element(i);
    switch (walk) {
      case Walk::First: ApplyStep(c, outerBody->Element(i), b, slot); break;
      case Walk::Second: ApplyStep(c, a, outerBody->Element(i), slot); break;
      case Walk::Both:
        // The length comes from a. With three elements in a and two in b, the third reads Empty,
        // ApplyStep returns at once and that slot stays as it was created.
        second.GetElement(i, other);  // a shorter b reads Empty
        ApplyStep(c, outerBody->Element(i), other, slot);
        break;
    }
    // The flag is tested after each element, so an abort deep in the recursion unwinds through
    // each level and no half-filled level is handed out.
    if (IsAbortFlagSet()) {
      r.Clear();
      return;
    }
  }
  ValueFromArrayRef(r, level);
}

// Chooses between running the kernel and walking one more level, and recurses through IterateLevel
// until both operands are scalars or have reached a named index.
void ApplyStep(const ApplyContext &c, const Value &a, const Value &b, Value &r) {
  const bool arrayA = IsArrayWithBody(a);
  const bool arrayB = IsArrayWithBody(b);
  if ((!arrayA && !IsScalar(a)) || (!arrayB && !IsScalar(b))) return;
  if (!arrayA && !arrayB) {
    RunKernel(c, a, b, r);
    return;
  }
  const bool kernelA = arrayA && AtKernelLevel(c, a);
  const bool kernelB = arrayB && AtKernelLevel(c, b);
  if (!arrayA) {
    if (kernelB) {
      RunKernel(c, a, b, r);
    } else {
      IterateLevel(c, a, b, Walk::Second, r);
    }
    return;
  }
  if (!arrayB) {
    if (kernelA) {
      RunKernel(c, a, b, r);
    } else {
      IterateLevel(c, a, b, Walk::First, r);
    }
    return;
  }
  if (kernelA && kernelB) {
    RunKernel(c, a, b, r);
  } else if (kernelA) {
    // a is already at its named index and must stay whole for the kernel, so only b's remaining
    // outer levels are peeled off.
    IterateLevel(c, a, b, Walk::Second, r);
  } else if (kernelB) {
    IterateLevel(c, a, b, Walk::First, r);
  } else {
    const ObjectId outerA = ArrayIndexOid(a);
    const ObjectId outerB = ArrayIndexOid(b);
    // A shared index is walked in step, otherwise the smaller id goes first. With a over 5 then 9
    // and b over 9, a's level 5 is walked alone, then both meet at 9. This pairing relies on outer
    // levels running in ascending id order. Levels with id 0 are not paired: b's is walked outside
    // a's.
    if (outerA == outerB && outerA != 0) {
      IterateLevel(c, a, b, Walk::Both, r);
    } else if (outerA < outerB) {
      IterateLevel(c, a, b, Walk::First, r);
    } else {
      IterateLevel(c, a, b, Walk::Second, r);
    }
  }
}

// Exact comparison without tolerance: 0.1 + 0.2 does not match 0.3. NaN matches nothing, itself
// included.
bool NumbersMatch(const Value &x, const Value &y) {
  return x.kind == kNumber && y.kind == kNumber && !std::isnan(x.payload.number) &&
         x.payload.number == y.payload.number;
}

}  // namespace

bool IsArrayOverIndex(const Value &v, ObjectId index) {
  return IsIndexLevel(v) && ArrayIndexOid(v) == index;
}

void MoveIndexInnermost(Value &v, ObjectId index, uint8_t levels) {
  if (levels < 2) return;
  uint8_t position = 0;
  // Positions count from 1, so a position equal to the dimension count is already innermost and
  // needs no move.
  if (DimensionPosition(v, index, position) && position < DimensionCount(v)) {
    MoveDimension(v, index, v, kMoveInnermost);
  }
}

void ApplyOverIndexes(int32_t code, const Value &a, const Value &b, ObjectId i1, ObjectId i2, Value &result,
                      uint8_t sampleMode, uint8_t allowConstant) {
  const ApplyContext c{code, i1, i2, sampleMode, allowConstant};
  Value opA = a;
  Value opB = b;
  if (i1 != 0 && IsSelfIndexedList(i1)) {
    const uint8_t levelsA = static_cast<uint8_t>(DimensionCount(opA));
    const uint8_t levelsB = static_cast<uint8_t>(DimensionCount(opB));
    MoveIndexInnermost(opA, i1, levelsA);
    MoveIndexInnermost(opB, i1, levelsB);
    // i2 is moved after i1 and so ends up last: levels i1, i2, X become i2, X, i1 and then X, i1,
    // i2. A move keeps the number of levels, so the counts taken above still hold.
    if (i2 != 0 && IsSelfIndexedList(i2)) {
      MoveIndexInnermost(opA, i2, levelsA);
      MoveIndexInnermost(opB, i2, levelsB);
    }
  }
  // Starts from the caller's value because ApplyStep may return without writing, and an Empty
  // start would then wipe that value.
  Value r = result;
  ApplyStep(c, opA, opB, r);
  if (IsAbortFlagSet()) {
    result.Clear();
    return;
  }
  SortDimensions(r, result);
}

void IndexElementWhereEqual(const Value &a, const Value &b, Value &result) {
  if (IsAborted() || !IsArrayWithBody(a)) {
    result.Clear();
    return;
  }
  const Value elements = IndexValue(ArrayIndexOid(a));
  const ArrayRef list = IsArrayWithBody(elements) ? ValueAsArrayRef(elements) : ArrayRef();
  const ArrayRef values = ValueAsArrayRef(a);
  const ArrayRef matching = IsArrayWithBody(b) ? ValueAsArrayRef(b) : ArrayRef();
  Value r;
  r.SetKind(kNull);
  Value x;
  Value y;
  for (int32_t i = 1; i <= values.Length(); ++i) {
    if (i % kKernelPollInterval == 0 && IsAborted()) {
      result.Clear();
      return;
    }
    values.GetElement(i, x);
    if (matching.IsNull()) {
      y = b;
    } else {
      matching.GetElement(i, y);  // a shorter b reads Empty
    }
    // A number never matches a text, and an Empty read past the end of b matches nothing. The scan
    // runs on after a match, so a later one overwrites r.
    if (NumbersMatch(x, y) || (x.kind == kText && y.kind == kText && TextValuesEqualTrimmed(x, y))) {
      list.GetElement(i, r);  // a shorter element list reads Empty
    }
  }
  // Written only after the last read of a and b, so result may be the same object as either of
  // them.
  result = r;
}

}  // namespace vosk
