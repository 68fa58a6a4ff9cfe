/*
** dot_product.cpp - DOTPRODUCT by a walk of both operands in canonical order.
**
** Let F and G be the outer index ids of a and b and H the summation index;
** ids compare as signed 16-bit numbers, so the unnamed dimension (0) comes
** before every named index. The first rule that applies decides, and each
** recursive call decides afresh on the sub-values:
**   1. a or b is no array level: the product, reduced as SUM reduces;
**   2. F before G and H: walk a's outer level;
**   3. G before F and H: walk b's outer level;
**   4. F = G = H: the sum of the products of the pairs along H;
**   5. only F = H: (the sum of a's level) x b;
**   6. only G = H: a x (the sum of b's level);
**   7. H before F and G: a x b x the length of H's element list;
**   8. F = G before H: walk both outer levels in step.
** Because canonical order puts the lowest id outermost, the walks of rules
** 2, 3 and 8 build the result's levels in ascending order, and the products
** and sums of the other rules come canonical from the operators.
*/
#include "functions/array/dot_product.h"

#include <algorithm>

#include "evaluator/binary_operators.h"
#include "evaluator/builtin_families.h"
#include "evaluator/reductions.h"
#include "objects/index_elements.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/numeric_kernel.h"
#include "runtime/value.h"

namespace vosk {
namespace {

/* The mode the SUM reduction of rule 1 receives. */
constexpr int32_t kSumReductionMode = 1;

/* The body of v when v is a level over an index (the unnamed dimension
** included) whose elements can be read; null for a scalar, a tuple and the
** NullArray, which take the path of rule 1 and so meet the operators'
** own reports. */
const ArrayBody *LevelOf(const Value &v) {
  if (v.kind != kArray) return nullptr;
  const auto *body = static_cast<const ArrayBody *>(v.Pointer());
  if (body == nullptr || body->descriptorKind != kByIndex) return nullptr;
  if (body->elements == nullptr && body->count > 0) return nullptr;
  return body;
}

ObjectId OuterIndex(const ArrayBody &body) { return static_cast<ObjectId>(body.descriptorCode); }

/* Element i (from 1, at most the count): a constant body's one stored
** element stands for every position. */
const Value &ElementAt(const ArrayBody &body, int32_t i) {
  return body.IsConstant() ? body.elements[0] : body.elements[i - 1];
}

Value NumberValue(double x) {
  Value v;
  v.SetNumber(x);
  return v;
}

/* Rule 1: the product built out, then summed over the index as SUM does.
** Also taken where the pairs along a shared level cannot be matched one to
** one (levels of different lengths), so that the operators report what
** they report for that product. */
void ProductThenSum(const Value &a, const Value &b, ObjectId index, Value &out) {
  Value product;
  EvaluateBinaryOperator(kOpTimes, a, b, product);
  ReduceOverIndex(product, index, kBuiltinSumReduction, kSumReductionMode, out);
}

enum class Walked { kFirst, kSecond, kBoth };

/* Rules 2, 3 and 8: one result element per position of the walked outer
** level, over that level's index; the result is constant when every walked
** body is, and then only its one element is computed. */
void WalkOuterLevel(Walked walked, const Value &a, const ArrayBody *aBody, const Value &b, const ArrayBody *bBody,
                    ObjectId index, Value &out) {
  const ArrayBody &outer = walked == Walked::kSecond ? *bBody : *aBody;
  const bool constant = walked == Walked::kFirst    ? aBody->IsConstant()
                        : walked == Walked::kSecond ? bBody->IsConstant()
                                                    : aBody->IsConstant() && bBody->IsConstant();
  const int32_t n = outer.count;
  ArrayRef target(n, constant);
  if (IsAborted() || target.IsNull()) {
    out.Clear();
    return;
  }
  target.SetIndexOid(OuterIndex(outer));
  const int32_t computed = constant ? std::min(n, 1) : n;
  for (int32_t i = 1; i <= computed; ++i) {
    const Value &x = walked == Walked::kSecond ? a : ElementAt(*aBody, i);
    const Value &y = walked == Walked::kFirst ? b : ElementAt(*bBody, i);
    Value element;
    EvalDotProduct(x, y, index, element);
    target.Body()->Element(i).Assign(element);
    if (IsAbortFlagSet()) break;
  }
  out.SetArray(target);
}

/* Adds the products of the pairs from position i on while both elements
** are Numbers, in doubles, exactly as the operators would add them (the
** first product of all is the sum as it is). sum is a Number unless i is
** 1. Answers the first position not taken. */
int32_t AddNumberPairs(const ArrayBody &a, const ArrayBody &b, int32_t i, int32_t last, Value &sum) {
  const int32_t first = i;
  double s = i == 1 ? 0.0 : sum.payload.number;
  for (; i <= last; ++i) {
    const Value &x = ElementAt(a, i);
    const Value &y = ElementAt(b, i);
    if (x.kind != kNumber || y.kind != kNumber) break;
    const double t = NumericProduct(x.payload.number, y.payload.number);
    s = i == 1 ? t : NumericSum(t, s);
  }
  if (i > first) sum.SetNumber(s);
  return i;
}

/* Rule 4: both levels over the index, of one length n. The sum starts from
** the first product, each further product t is added as t + sum; two
** constant bodies give one product times n. No pair at all sums to 0, as
** SUM of an empty level does. */
void SumOfPairs(const ArrayBody &a, const ArrayBody &b, Value &out) {
  const int32_t n = a.count;
  const bool bothConstant = a.IsConstant() && b.IsConstant();
  const int32_t computed = bothConstant ? std::min(n, 1) : n;
  Value sum = NumberValue(0);
  for (int32_t i = 1; i <= computed;) {
    if (i == 1 || sum.kind == kNumber) {
      const int32_t next = AddNumberPairs(a, b, i, computed, sum);
      if (next > i) {
        i = next;
        continue;
      }
    }
    Value product;
    EvaluateBinaryOperator(kOpTimes, ElementAt(a, i), ElementAt(b, i), product);
    if (i == 1) {
      sum = product;
    } else {
      EvaluateBinaryOperator(kOpPlus, product, sum, sum);
    }
    if (IsAbortFlagSet()) {
      out.Clear();
      return;
    }
    ++i;
  }
  if (bothConstant && n > 0) EvaluateBinaryOperator(kOpTimes, sum, NumberValue(n), sum);
  out = sum;
}

/* Rules 5 and 6: the elements of a level over the index added in order, or
** n times the one element of a constant body; 0 for an empty level. */
void SumOfLevel(const ArrayBody &level, Value &sum) {
  const int32_t n = level.count;
  if (n == 0) {
    sum.SetNumber(0);
    return;
  }
  if (level.IsConstant()) {
    EvaluateBinaryOperator(kOpTimes, NumberValue(n), level.elements[0], sum);
    return;
  }
  sum = level.elements[0];
  for (int32_t i = 2; i <= n && !IsAbortFlagSet(); ++i) EvaluateBinaryOperator(kOpPlus, sum, level.elements[i - 1], sum);
}

/* Rule 7: neither operand varies along the index, so every position of it
** adds the same product. An index without an element list counts no
** positions, as the SUM reduction of a constant counts none. */
void ProductTimesIndexLength(const Value &a, const Value &b, ObjectId index, Value &out) {
  EvaluateBinaryOperator(kOpTimes, a, b, out);
  const Value elements = IndexValue(index);
  if (elements.kind != kArray) return;
  EvaluateBinaryOperator(kOpTimes, NumberValue(ArrayLength(elements)), out, out);
}

void ApplyFirstRule(const Value &a, const Value &b, ObjectId index, Value &out) {
  const ArrayBody *aBody = LevelOf(a);
  const ArrayBody *bBody = LevelOf(b);
  if (aBody == nullptr || bBody == nullptr) return ProductThenSum(a, b, index, out);
  const ObjectId f = OuterIndex(*aBody);
  const ObjectId g = OuterIndex(*bBody);
  const ObjectId h = index;
  if (f < g && f < h) return WalkOuterLevel(Walked::kFirst, a, aBody, b, bBody, index, out);
  if (g < f && g < h) return WalkOuterLevel(Walked::kSecond, a, aBody, b, bBody, index, out);
  if (f == h && g == h) {
    if (aBody->count != bBody->count) return ProductThenSum(a, b, index, out);
    return SumOfPairs(*aBody, *bBody, out);
  }
  if (f == h) {
    Value sum;
    SumOfLevel(*aBody, sum);
    return EvaluateBinaryOperator(kOpTimes, sum, b, out);
  }
  if (g == h) {
    Value sum;
    SumOfLevel(*bBody, sum);
    return EvaluateBinaryOperator(kOpTimes, a, sum, out);
  }
  if (h < f) return ProductTimesIndexLength(a, b, index, out);
  /* f = g, both before h. */
  if (aBody->count != bBody->count) return ProductThenSum(a, b, index, out);
  WalkOuterLevel(Walked::kBoth, a, aBody, b, bBody, index, out);
}

}  // namespace

void EvalDotProduct(const Value &a, const Value &b, ObjectId index, Value &result) {
  const Value x(a);  // result may be a or b
  const Value y(b);
  Value out;
  ApplyFirstRule(x, y, index, out);
  if (IsAbortFlagSet()) out.Clear();
  result = out;
}

void DotProductFamily(int32_t, const Value &, const Value &args, Value &result, int32_t) {
  const ArrayRef list = ValueAsArrayRef(args);
  Value a;
  Value b;
  Value index;
  list.GetElement(1, a);
  list.GetElement(2, b);
  list.GetElement(3, index);
  EvalDotProduct(a, b, ObjectIdOfValue(index), result);
}

}  // namespace vosk
