/*
** beta_triangular_bernoulli.cpp - Beta by inversion of the incomplete beta
** function, Triangular as a density curve, Bernoulli by comparison.
*/
#include "functions/probability/beta_triangular_bernoulli.h"

#include <cmath>

#include "evaluator/builtin_families.h"
#include "evaluator/canonical_order.h"
#include "evaluator/elementary_functions.h"
#include "functions/array/apply_over_indexes.h"
#include "functions/array/dimensions.h"
#include "functions/array/numeric_checks.h"
#include "functions/array/subscript_slice.h"
#include "functions/probability/distribution_builtins.h"
#include "functions/probability/distribution_values.h"
#include "functions/probability/exact_quantiles.h"
#include "functions/probability/normal_cdf.h"
#include "functions/probability/sampler_state.h"
#include "functions/probability/sampling_dispatch.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "runtime/memory_headroom.h"
#include "runtime/numeric_kernel.h"

namespace vosk {

namespace {

// Turns argument values into a result for one of three distributions, with sampleMode passed down
// to choose between a random sample and a mid value. DispatchDistributionGroup picks the
// evaluator. For Beta, BetaOver peels index levels off the two shapes by recursion until both are
// numbers, BetaKernel inverts uniform deviates through a UnitIntervalCurve, and EvalBeta then
// stretches the outcome to the bounds. The other two lean on array operators that work on whole
// values. Errors travel through shared abort state, so the steps test it before going on, and
// results are mostly built aside and assigned last.
constexpr int kFractionRounds = 99;
constexpr double kFractionTolerance = 3e-7;
constexpr double kLentzFloor = 1e-307;
constexpr int32_t kPollInterval = 1024;
constexpr int32_t kBuiltinFunctionCategory = 4;
constexpr int32_t kElementListAttribute = 32;

// Lentz's method divides by these terms, so one too close to zero is lifted to the floor; a tiny
// negative value becomes positive too.
double Floored(double v) { return std::fabs(v) < kLentzFloor ? kLentzFloor : v; }

Value NumberValue(double x) {
  Value v;
  v.SetNumber(x);
  return v;
}

/* The sorted dimensions of a value, Run included (UniformSampleOver drops
** it). */
IndexIdSet SortedDimensions(const Value &v) {
  IndexIdSet nested{};
  DimensionList(v, nested);
  IndexIdSet sorted{};
  IndexIdSet::InsertAll(&nested, &sorted);
  return sorted;
}

/* The Triangular built-in's own object serves as the index of its three
** points; its element list is made the first time it is needed. */
ObjectId TriangularPointsIndex() {
  const ObjectId self = BuiltinOid(kBuiltinFunctionCategory, kTriangularBuiltin);
  Value list;
  GetAttribute(self, kElementListAttribute, list);
  if (list.kind == kEmpty) {
    Value empties;
    // Storing the list lets later calls skip this step. If the array cannot be made, the index is
    // still returned.
    if (NewArrayOver(self, 3, empties)) SetAttribute(self, kElementListAttribute, empties);
  }
  return self;
}

Value ThreePoints(ObjectId index, const Value &first, const Value &second, const Value &third) {
  Value list;
  if (!NewArrayOver(index, 3, list)) return list;
  SetArrayValueElement(list, 1, first);
  SetArrayValueElement(list, 2, second);
  SetArrayValueElement(list, 3, third);
  // Points that are arrays put further levels inside the index level, so the value then goes
  // through CanonicalizeValue. Three plain numbers form a single level with nothing to reorder.
  if (first.kind != kArray && second.kind != kArray && third.kind != kArray) return list;
  Value canonical;
  CanonicalizeValue(list, canonical);
  return canonical;
}

void CheckOrdered(const Value &lower, const Value &upper) {
  const Value gap = ApplyOperator(kOpMinus, upper, lower);
  /* A difference that could not be taken has reported its own error; the
  ** order of the points is then unknown, not wrong. */
  if (IsAborted()) return;
  // Equal points pass, since a gap of 0 is at least 0: a mode equal to min is accepted.
  if (!AllAtLeast(gap, 0.0)) ReportMathMessage(kMathModeOutsideBounds.item);
}

/* u < p for p without an unnamed outer level. */
void BernoulliDraw(const Value &p, Value &result, bool sampleMode) {
  Value u;
  // The uniforms are drawn over p's own dimensions, not as one draw shared by its cells. With p =
  // 0.3, u = 0.25 gives true and u = 0.3 does not.
  UniformSampleOver(SortedDimensions(p), u, sampleMode);
  if (IsAbortFlagSet()) return;
  result = ApplyOperator(kOpLess, u, p);
}

/* I_x(a, b) with the log-gamma part given; the same operations in the same
** order as computing it in place. */
double IncompleteBetaWith(double x, double a, double b, double lnGammaRatio) {
  // The end points return early because the logarithms below would meet log(0).
  if (x <= 0.0) return 0.0;
  if (x >= 1.0) return 1.0;
  const double bt = std::exp(lnGammaRatio + a * std::log(x) + b * std::log(1.0 - x));
  // The fraction converges fast below this threshold; above it the identity I_x(a, b) = 1 -
  // I_(1-x)(b, a) is used. For a = b = 1 and x = 0.5 the threshold is 2/4, so the second form
  // runs: bt is 0.25, the fraction is 2, and the result is 1 - 0.5 = 0.5.
  if (x < (a + 1.0) / (a + b + 2.0)) return bt * BetaFraction(a, b, x) / a;
  return 1.0 - bt * BetaFraction(b, a, 1.0 - x) / b;
}

double LnGammaRatio(double a, double b) { return LnGamma(a + b) - LnGamma(a) - LnGamma(b); }

}  // namespace

UnitIntervalCurve::UnitIntervalCurve(double a, double b) : a_(a), b_(b), lnGammaRatio_(LnGammaRatio(a, b)) {}

double UnitIntervalCurve::Cdf(double x) const { return IncompleteBetaWith(x, a_, b_, lnGammaRatio_); }

double UnitIntervalCurve::Quantile(FractileCache &cache, double p) const {
  const double x = cache.Invert(p);
  // The negated tests also hold for NaN, so an unusable p or shape gets the cache's answer and
  // never reaches the exact routines.
  if (!(p > 0.0 && p < 1.0) || !(a_ > 0.0 && b_ > 0.0)) return x;
  if (std::fabs(BetaProbabilityExact(a_, b_, x) - p) <= kKeptQuantileSlack) return x;
  return BetaQuantileExact(a_, b_, p);
}

double BetaFraction(double a, double b, double x) {
  const double qab = a + b;
  const double qap = a + 1.0;
  const double qam = a - 1.0;
  double c = 1.0;
  double d = 1.0 / Floored(1.0 - qab * x / qap);
  double h = d;
  for (int m = 1; m <= kFractionRounds; ++m) {
    // A round applies two terms of the fraction, the even and then the odd one; c and d carry over
    // from one to the next while h collects the products.
    const double m2 = 2.0 * m;
    double aa = m * (b - m) * x / ((qam + m2) * (a + m2));
    d = 1.0 / Floored(1.0 + aa * d);
    c = Floored(1.0 + aa / c);
    h *= d * c;
    aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
    d = 1.0 / Floored(1.0 + aa * d);
    c = Floored(1.0 + aa / c);
    const double del = d * c;
    h *= del;
    // The factor of the odd term alone decides convergence. If the rounds run out first, h is
    // returned as it stands, with no message.
    if (std::fabs(del - 1.0) < kFractionTolerance) break;
  }
  return h;
}

double IncompleteBeta(double x, double a, double b) { return IncompleteBetaWith(x, a, b, LnGammaRatio(a, b)); }

void BetaKernel(double a, double b, Value &result, bool sampleMode, int32_t keep) {
  if (!(a > 0.0) || !(b > 0.0)) ReportMathMessage(kMathNegativeParameter.item);
  const UnitIntervalCurve curve(a, b);
  if (!sampleMode) {
    FractileCache cache(curve, 0);
    // The mid value is the median, so no uniform is drawn.
    result.SetNumber(curve.Quantile(cache, 0.5));
    return;
  }
  result.Clear();
  ArrayRef u = UniformSample();
  if (u.IsNull() || IsAbortFlagSet()) return;
  const int32_t n = u.Length();
  ArrayBody *body = u.Body();
  // A keep of 0, or one beyond the sample size, falls through to the whole sample.
  if (keep >= 1 && keep <= n) {
    /* The whole uniform sample is drawn, as the stream requires; only the
    ** deviate of the kept run is inverted. */
    const Value &element = body->Element(keep);
    if (element.kind != kNumber) throw xTypeMismatch();
    FractileCache cache(curve, 0);
    result.SetNumber(curve.Quantile(cache, element.payload.number));
    return;
  }
  FractileCache cache(curve, n);
  for (int32_t e = 1; e <= n; ++e) {
    // The abort state is polled once per 1024 deviates. result was cleared above, so stopping here
    // leaves it Empty.
    if (e % kPollInterval == 0 && IsAborted()) return;
    Value &element = body->Element(e);
    if (element.kind != kNumber) throw xTypeMismatch();
    // Deviates overwrite the uniforms in place, and the same array becomes the result.
    element.payload.number = curve.Quantile(cache, element.payload.number);
  }
  SetRunIndex(u);
  ValueFromArrayRef(result, u);
}

void BetaOver(const Value &a, const Value &b, Value &result, bool sampleMode, int32_t keep) {
  // Copies come first because result may be the same object as a or b, which Clear would wipe.
  const Value av = a;
  const Value bv = b;
  result.Clear();
  // The shape with the smaller outer level id is walked first, a on a tie.
  const bool walkA = av.kind == kArray && !(OuterLevelId(bv) < OuterLevelId(av));
  if (!walkA && bv.kind != kArray) {
    if (av.kind != kNumber || bv.kind != kNumber) throw xTypeMismatch();
    BetaKernel(av.payload.number, bv.payload.number, result, sampleMode, keep);
    return;
  }
  const Value &walked = walkA ? av : bv;
  const ObjectId index = ArrayIndexOid(walked);
  // Shapes sharing this index advance together, element i with element i. Otherwise the other
  // shape is passed down whole and walked deeper in the recursion: a over 3 elements and b over a
  // later index of 4 give 3 arrays of 4.
  const bool together = walkA && bv.kind == kArray && ArrayIndexOid(bv) == index;
  const int32_t n = ArrayLength(walked);
  /* Element i of a parameter over Run belongs to run i alone: its own
  ** sample is cut to that run, or the result would hold a sample over Run
  ** in every run. */
  const bool overRun = index == kRunIndexOid && sampleMode;
  Value built;
  if (!NewArrayOver(index, n, built)) return;
  for (int32_t i = 1; i <= n; ++i) {
    Value ai = walkA ? ElementAt(av, i) : av;
    Value bi = (!walkA || together) ? ElementAt(bv, i) : bv;
    /* A shorter partner reads as NaN past its end. */
    if (ai.kind == kEmpty) ai = NumberValue(ElementNumber(av, i));
    if (bi.kind == kEmpty) bi = NumberValue(ElementNumber(bv, i));
    Value x;
    BetaOver(ai, bi, x, sampleMode, overRun ? i : keep);
    if (IsAbortFlagSet()) return;
    // x is still an array here when inner levels remain, or when i lies beyond the sample size and
    // the kernel returned the whole sample.
    if (overRun && x.kind == kArray) {
      Value kept;
      bool outOfRange = false;
      SliceAtPosition(x, kRunIndexOid, i, kept, outOfRange);
      x = kept;
    }
    SetArrayValueElement(built, i, x);
  }
  result = built;
}

void EvalBeta(const Value &args, Value &result, bool sampleMode) {
  const Value tuple = args;
  Value unit;
  BetaOver(ElementAt(tuple, 1), ElementAt(tuple, 2), unit, sampleMode);
  result = unit;
  // Bounds count only as a pair: with three arguments the value in [0, 1] stands.
  if (ArrayLength(tuple) < 4 || IsAbortFlagSet()) return;
  const Value lo = ElementAt(tuple, 3);
  const Value hi = ElementAt(tuple, 4);
  // With bounds 10 and 20 and a unit value of 0.25, width is 10, stretched is 2.5 and the result
  // is 12.5.
  const Value width = ApplyOperator(kOpMinus, hi, lo);
  const Value stretched = ApplyOperator(kOpTimes, unit, width);
  result = ApplyOperator(kOpPlus, stretched, lo);
}

void EvalTriangular(const Value &min, const Value &mode, const Value &max, Value &result, bool sampleMode) {
  const Value lo = min;
  const Value peak = mode;
  const Value hi = max;
  result.Clear();
  if (IsAborted()) return;
  CheckOrdered(lo, peak);
  CheckOrdered(peak, hi);
  if (IsAborted()) return;
  const ObjectId index = TriangularPointsIndex();
  const Value values = ThreePoints(index, lo, peak, hi);
  // Both lists lie along the same index, which pairs each height with its point.
  const Value densities = ThreePoints(index, NumberValue(0.0), NumberValue(1.0), NumberValue(0.0));
  if (values.kind != kArray || densities.kind != kArray) return;
  Value out;
  // Exactly one of the last two flags is 1: the first in sample mode, the second otherwise.
  ApplyOverIndexes(kKernelDensityCurve, densities, values, index, kRunIndexOid, out, sampleMode ? 1 : 0,
                   sampleMode ? 0 : 1);
  result = out;
}

void EvalBernoulli(const Value &p, Value &result, bool sampleMode) {
  const Value pv = p;
  result.Clear();
  // The whole of p is checked before the first draw.
  if (!(AllAtMost(pv, 1.0) && AllAtLeast(pv, 0.0))) ReportMathMessage(kMathProbabilityOutsideRange.item);
  if (IsAborted()) return;
  // Index id 0 marks the unnamed level, which BernoulliDraw does not take, so its elements are
  // drawn one by one.
  if (pv.kind != kArray || ArrayIndexOid(pv) != 0) {
    BernoulliDraw(pv, result, sampleMode);
    return;
  }
  const int32_t n = ArrayLength(pv);
  Value built;
  if (!NewArrayOver(0, n, built)) return;
  for (int32_t i = 1; i <= n; ++i) {
    Value x;
    BernoulliDraw(ElementAt(pv, i), x, sampleMode);
    if (IsAbortFlagSet()) return;
    SetArrayValueElement(built, i, x);
  }
  result = built;
}

void DispatchDistributionGroup(int32_t id, const Value &call, const Value &args, Value &result, int32_t mode) {
  (void)call;
  // The copy keeps the arguments alive through the Clear below if result and args are the same
  // Value.
  const Value kept = args;
  const bool sampleMode = mode != 0;
  result.Clear();
  if (IsAborted()) return;
  switch (id) {
    case kBetaBuiltin:
      try {
        EvalBeta(kept, result, sampleMode);
      } catch (const xInsufficientMemory &) {
        /* The cache of inverted points could not be allocated. */
        ReportOutOfMemory();
        result.Clear();
      }
      break;
    case kTriangularBuiltin:
      // Arguments of another form leave the result Empty without a message.
      if (kept.kind == kArray && ValueAsArray(kept) != nullptr && ArrayLength(kept) == 3) {
        EvalTriangular(ElementAt(kept, 1), ElementAt(kept, 2), ElementAt(kept, 3), result, sampleMode);
      }
      break;
    case kBernoulliBuiltin:
      // Bernoulli takes args itself as p, not as a tuple to unpack.
      EvalBernoulli(kept, result, sampleMode);
      break;
    default:
      ReportUnhandledBuiltin(id);
  }
}

}  // namespace vosk
