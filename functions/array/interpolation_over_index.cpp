/*
** interpolation_over_index.cpp - choosing the index to interpolate over,
** walking the tables' other indexes outermost first, and the ascending
** check at the bottom before the kernel runs.
*/
#include "functions/array/interpolation_over_index.h"

#include <cmath>
#include <string>

#include "functions/array/dimensions.h"
#include "functions/array/index_cutting.h"
#include "functions/array/interpolation.h"
#include "functions/array/reorder_dimensions.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/index_elements.h"
#include "objects/value_compute_services.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/object_names.h"
#include "runtime/value.h"

namespace vosk {

namespace {

constexpr ObjectId kRunIndex = 15358;
/* The signature letter of an ascending parameter. */
constexpr char kAscendingLetter = 'O';
constexpr size_t kMaxReportLength = 255;

constexpr const char *kAmbiguousLead = "Ambiguous: First two parameters of ";
constexpr const char *kAmbiguousTail =
    " have more than one index in common, and the index to interpolate over is not specified as a fourth "
    "parameter.";
constexpr const char *kNoCommonLead = "First two parameters of ";
constexpr const char *kNoCommonTail = " do not share a common index.";
constexpr const char *kNotAlongLead = "Neither of the first two parameters of ";
constexpr const char *kNotAlongMiddle = " runs along the index ";
constexpr const char *kNotAlongTail = ", given as the fourth parameter to interpolate over.";

/* The x points do not ascend along the index. */
class xNotStrictlyAscendingNumericalSequence {};

Value Argument(const Value &arguments, int32_t n) {
  Value out;
  ValueAsArrayRef(arguments).GetElement(n, out);
  return out;
}

ObjectId HeldId(const Value &v) {
  switch (v.kind) {
    case kObjectId: case kObjectIdAlt: case kParameterRef: return v.Id();
    default: return 0;
  }
}

bool IsListOverNothing(const Value &v) {
  return v.kind == kArray && v.Pointer() != nullptr && ArrayIndexOid(v) == 0;
}

/* The dimensions of v other than index, outermost first. */
int32_t OtherDimensions(const Value &v, ObjectId index, ObjectId *out) {
  IndexIdSet dims{};
  DimensionList(v, dims);
  int32_t n = 0;
  for (int32_t i = 0; i < dims.count; ++i) {
    if (dims.ids[i] != index) out[n++] = dims.ids[i];
  }
  return n;
}

void ReportIndexChoice(int32_t code, const char *lead, const char *tail) {
  std::string text = lead;
  text += BuiltinObjectName(kClassBuiltinFunction, code).View();
  text += tail;
  if (text.size() > kMaxReportLength) text.resize(kMaxReportLength);
  ReportText(text, MessageClass::EvaluationError);
}

/* Every element a Number, none smaller than the one before. */
void CheckAscending(const Value &X) {
  const ArrayRef list = ValueAsArrayRef(X);
  Value element;
  double previous = 0;
  for (int32_t i = 1; i <= list.Length(); ++i) {
    list.GetElement(i, element);
    if (element.kind != kNumber || std::isnan(element.payload.number)) {
      throw xNotStrictlyAscendingNumericalSequence();
    }
    if (i > 1 && element.payload.number < previous) throw xNotStrictlyAscendingNumericalSequence();
    previous = element.payload.number;
  }
}

/* The length of the walked level: its index's element list, or for the
** unnamed dimension the level itself (outermost, by canonical order). */
int32_t WalkLength(ObjectId walked, const Value &X, const Value &Y) {
  if (walked != 0) {
    const Value elements = IndexValue(walked);
    return elements.kind == kArray ? ArrayLength(elements) : 0;
  }
  if (IsListOverNothing(Y)) return ArrayLength(Y);
  if (IsListOverNothing(X)) return ArrayLength(X);
  return 0;
}

void InterpolateAlongIndex(int32_t code, const Value &X, const Value &Y, const Value &x, ObjectId index,
                           Value &result) {
  ObjectId others[kMaxDimensions];
  bool walk = true;
  ObjectId walked = 0;
  if (OtherDimensions(Y, index, others) > 0) {
    walked = others[0];
  } else if (OtherDimensions(X, index, others) > 0) {
    walked = others[0];
  } else {
    walk = false;
  }
  if (!walk) {
    result.Clear();
    if (X.kind != kArray) return;
    CheckAscending(X);
    Value ordinates = Y;
    EvalInterpolation(code, X, ordinates, x, result);
    return;
  }
  const int32_t n = WalkLength(walked, X, Y);
  ArrayRef level = MakeArray(n, false);
  result.Clear();
  if (level.IsNull()) return;
  level.SetIndexOid(walked);
  ValueFromArrayRef(result, level);
  if (IsAborted()) return;
  Value movedX, movedY, movedx;
  MoveIndexOutermost(X, walked, movedX);
  MoveIndexOutermost(Y, walked, movedY);
  MoveIndexOutermost(x, walked, movedx);
  /* A value that does not run along the walked index is the same in
  ** every slice. */
  uint8_t position = 0;
  const bool cutX = DimensionPosition(movedX, walked, position);
  const bool cutY = DimensionPosition(movedY, walked, position);
  const bool cutx = DimensionPosition(movedx, walked, position);
  Value sliceX = movedX, sliceY = movedY, slicex = movedx;
  for (int32_t k = 1; k <= n; ++k) {
    if (cutX) SliceAlongIndex(sliceX, movedX, walked, k);
    if (cutY) SliceAlongIndex(sliceY, movedY, walked, k);
    if (cutx) SliceAlongIndex(slicex, movedx, walked, k);
    InterpolateAlongIndex(code, sliceX, sliceY, slicex, index, level.Body()->Element(k));
    if (IsAborted()) return;
  }
}

/* The index to interpolate over: the fourth argument, or the one index
** the two tables share (Run left out when there are more). False after
** reporting that there is none or more than one. */
bool ChooseIndex(int32_t code, const Value &arguments, const Value &X, const Value &Y, ObjectId &index) {
  IndexIdSet dimsX{}, dimsY{};
  DimensionList(X, dimsX);
  DimensionList(Y, dimsY);
  if (ArrayLength(arguments) == 4) {
    index = HeldId(Argument(arguments, 4));
    /* Along an index neither table has there is nothing to interpolate:
    ** every cell would come out Empty without a word. */
    if (index != 0 && !IndexIdSetContains(index, dimsX) && !IndexIdSetContains(index, dimsY)) {
      std::string text = kNotAlongLead;
      text += BuiltinObjectName(kClassBuiltinFunction, code).View();
      text += kNotAlongMiddle;
      text += ObjectIdentifierText(index).View();
      text += kNotAlongTail;
      if (text.size() > kMaxReportLength) text.resize(kMaxReportLength);
      ReportText(text, MessageClass::EvaluationError);
      return false;
    }
    return true;
  }
  ObjectId common[kMaxDimensions];
  int32_t n = 0;
  for (int32_t i = 0; i < dimsX.count; ++i) {
    if (IndexIdSetContains(dimsX.ids[i], dimsY)) common[n++] = dimsX.ids[i];
  }
  if (n > 1) {
    int32_t kept = 0;
    for (int32_t i = 0; i < n; ++i) {
      if (common[i] != kRunIndex) common[kept++] = common[i];
    }
    n = kept;
  }
  if (n > 1) {
    ReportIndexChoice(code, kAmbiguousLead, kAmbiguousTail);
    return false;
  }
  if (n == 0) {
    ReportIndexChoice(code, kNoCommonLead, kNoCommonTail);
    return false;
  }
  index = common[0];
  return true;
}

}  // namespace

void EvalInterpolationOverIndex(int32_t code, const Value &arguments, Value &result) {
  result.Clear();
  if (arguments.kind != kArray || arguments.Pointer() == nullptr) return;
  const int32_t count = ArrayLength(arguments);
  if (count != 3 && count != 4) return;
  const Value X = Argument(arguments, 1);
  Value Y = Argument(arguments, 2);
  const Value x = Argument(arguments, 3);
  /* The kernel reads the x points as one list: x points that also run
  ** along another index (an unnamed list plus Run, say) take the walk. */
  const bool direct = IsListOverNothing(X) && IsListOverNothing(Y) && CountDimensionLevels(X) == 1;
  ObjectId index = 0;
  if (!direct && !ChooseIndex(code, arguments, X, Y, index)) return;
  try {
    if (direct) {
      /* Two unindexed lists need no walk, but their x points must ascend
      ** all the same: the kernel's halving search would take a falling
      ** list's wrong segment and answer a wrong number without a word. */
      CheckAscending(X);
      EvalInterpolation(code, X, Y, x, result);
      return;
    }
    InterpolateAlongIndex(code, X, Y, x, index, result);
  } catch (const xNotStrictlyAscendingNumericalSequence &) {
    /* The result is left as the walk had made it. */
    ReportExpectedType(BuiltinOid(kClassBuiltinFunction, code), 1, kAscendingLetter);
    return;
  }
  if (!IsAbortFlagSet()) SortDimensions(result, result);
}

bool IndexIdSetContains(ObjectId id, const IndexIdSet &set) {
  for (int32_t i = 0; i < set.count && i < kMaxDimensions; ++i) {
    if (set.ids[i] == id) return true;
  }
  return false;
}

}  // namespace vosk
