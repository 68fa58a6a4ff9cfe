/*
** continuous_distributions.cpp - the gamma family and the closed-form
** continuous distributions.
*/
#include "functions/probability/continuous_distributions.h"

#include <cmath>

#include "evaluator/elementary_functions.h"
#include "functions/array/dimensions.h"
#include "functions/probability/distribution_builtins.h"
#include "functions/probability/distribution_values.h"
#include "functions/probability/exact_quantiles.h"
#include "functions/probability/normal_cdf.h"
#include "functions/probability/sampler_services.h"
#include "functions/probability/sampler_state.h"
#include "functions/probability/sampling_dispatch.h"
#include "functions/probability/value_helpers.h"
#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "runtime/numeric_kernel.h"

namespace vosk {

namespace {

constexpr double kQuantileTolerance = 3e-7;
constexpr int kBracketTries = 30;
constexpr int kHalvings = 30;
constexpr int32_t kGammaPollInterval = 1024;

/* P(a, x) with ln Gamma(a) computed once per shape: the same branches and
** arithmetic as GammaP, so every quantile is the one GammaP would give. */
class GammaCurve {
 public:
  explicit GammaCurve(double a) : a_(a), lnGammaA_(LnGamma(a)) {}
  double P(double x) const {
    if (x < a_ + 1.0) return GammaPSeries(a_, x, lnGammaA_);
    return 1.0 - GammaQFraction(a_, x, lnGammaA_);
  }
  double Shape() const { return a_; }

 private:
  double a_;
  double lnGammaA_;
};

double QuantileOnCurve(const GammaCurve &curve, double p) {
  if (!(p < 1.0)) return PositiveInfinity();
  const double a = curve.Shape();
  const double step = std::sqrt(a);
  double hi = a;
  bool bracketed = false;
  for (int i = 0; i < kBracketTries; ++i) {
    if (curve.P(hi) >= p) {
      bracketed = true;
      break;
    }
    hi += step;
  }
  if (!bracketed) return PositiveInfinity();
  double lo = 0.0;
  for (int i = 0; i < kHalvings; ++i) {
    const double mid = (lo + hi) / 2.0;
    const double pm = curve.P(mid);
    if (std::fabs(pm - p) <= kQuantileTolerance) return mid;
    if (pm >= p) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  return (lo + hi) / 2.0;
}

/* The search above, kept where its answer lies within kKeptQuantileSlack
** of p in true probability. Below a shape of about 0.1 the quantiles fall
** under shape / 2^31, which thirty halvings from the shape never reach, and
** above a few hundred the hundred-term series of P stops short; there the
** full-precision quantile stands in. */
double CheckedQuantile(const GammaCurve &curve, double p) {
  const double x = QuantileOnCurve(curve, p);
  const double a = curve.Shape();
  if (!(p > 0.0 && p < 1.0) || !(a > 0.0)) return x;
  if (std::fabs(GammaProbabilityExact(a, x) - p) <= kKeptQuantileSlack) return x;
  return GammaQuantileExact(a, p);
}

/* One curve kept across deviates while the shape stays the same. */
class GammaQuantiles {
 public:
  double At(double a, double p) {
    if (!valid_ || !(a == curve_.Shape())) {
      curve_ = GammaCurve(a);
      valid_ = true;
    }
    return CheckedQuantile(curve_, p);
  }

 private:
  GammaCurve curve_{1.0};
  bool valid_ = false;
};

bool Aborted() { return IsAbortFlagSet(); }

double ScalarNumber(const Value &v) {
  if (v.kind != kNumber) throw xTypeMismatch();
  return v.payload.number;
}

double ArgumentNumber(const Value &v, int32_t i) {
  return v.kind == kArray ? ElementNumber(v, i) : NumberOrNaN(v);
}

/* A degrees-of-freedom array over an index other than Run applies the
** distribution element by element, as a declared parameter would; the
** result keeps the index. True when it did so. */
bool ApplyPerElementUnlessRun(void (*eval)(const Value &, Value &, bool), const Value &dof, Value &result,
                              bool sampleMode) {
  if (dof.kind != kArray || ArrayIndexOid(dof) == kRunIndexOid) return false;
  const int32_t n = ArrayLength(dof);
  Value built;
  if (!NewArrayOver(ArrayIndexOid(dof), n, built)) return true;
  for (int32_t i = 1; i <= n; ++i) {
    Value element;
    eval(ElementAt(dof, i), element, sampleMode);
    if (Aborted()) return true;
    SetArrayValueElement(built, i, element);
  }
  result = built;
  return true;
}

/* The merged dimensions of two values, sorted. */
IndexIdSet MergedDimensions(const Value &a, const Value &b) {
  IndexIdSet la{};
  IndexIdSet lb{};
  DimensionList(a, la);
  DimensionList(b, lb);
  IndexIdSet merged{};
  IndexIdSet::InsertAll(&la, &merged);
  IndexIdSet::InsertAll(&lb, &merged);
  return merged;
}

Value UniformOver(const IndexIdSet &dims, bool sampleMode) {
  Value u;
  UniformSampleOver(dims, u, sampleMode);
  return u;
}

Value TupleElement(const Value &args, int32_t i) {
  if (args.kind != kArray) return i == 1 ? args : Value();
  return ElementAt(args, i);
}

bool HasElement(const Value &args, int32_t i) { return args.kind == kArray && ArrayLength(args) >= i; }

/* The median of a Student-T is 0 whatever its degrees of freedom: a number
** gives 0; an array, Run included, a constant array of its length over its
** index holding the median of its first element. */
void StudentTMedian(const Value &nu, Value &result) {
  if (nu.kind != kArray) {
    result = NumberZero();
    return;
  }
  const int32_t n = ArrayLength(nu);
  if (n == 0) {
    NewArrayOver(ArrayIndexOid(nu), 0, result);
    return;
  }
  Value first;
  StudentTMedian(ElementAt(nu, 1), first);
  ArrayRef zeros = MakeArray(n, true);
  if (zeros.IsNull()) return;
  zeros.SetIndexOid(ArrayIndexOid(nu));
  zeros.Body()->Element(1).Assign(first);
  ValueFromArrayRef(result, zeros);
}

}  // namespace

double GammaQuantile(double a, double p) {
  const GammaCurve curve(a);
  return CheckedQuantile(curve, p);
}

void GammaSampleOver(const Value &shape, const Value &scale, Value &result, bool sampleMode) {
  const Value s = shape;
  const Value k = scale;
  Value u;
  UniformSampleOver(IndexIdSet{}, u, sampleMode);
  if (Aborted()) return;
  /* A text or Empty given where a number belongs arrives as the Warning of
  ** the argument check; it stands for the result, as it does through the
  ** arithmetic of the other distributions. */
  if (s.kind == kWarning || k.kind == kWarning) {
    result = s.kind == kWarning ? s : k;
    return;
  }
  GammaQuantiles quantiles;
  if (s.kind != kArray && k.kind != kArray && u.kind != kArray) {
    const double a = ScalarNumber(s);
    const double b = ScalarNumber(k);
    const double p = ScalarNumber(u);
    Value number;
    number.SetNumber(quantiles.At(a, p) * b);
    result = number;
    return;
  }
  const int32_t n = SampleSize();
  if (s.kind != kArray) ScalarNumber(s);
  if (k.kind != kArray) ScalarNumber(k);
  if (u.kind != kArray) ScalarNumber(u);
  /* The array arguments run over Run (the declaration abstracts every other
  ** index away), so a mid value taken from them runs over Run as well: over
  ** no index it would meet other values of Run as a dimension of its own. */
  Value out;
  if (u.kind == kArray) {
    out = u;  // the fresh uniform sample is overwritten in place
  } else if (!NewArrayOver(kRunIndexOid, n, out)) {
    return;
  }
  for (int32_t i = 1; i <= n; ++i) {
    if (i % kGammaPollInterval == 0 && IsAborted()) return;
    const double a = ArgumentNumber(s, i);
    const double b = ArgumentNumber(k, i);
    const double p = ArgumentNumber(u, i);
    SetArrayElementNumber(out, i, quantiles.At(a, p) * b);
  }
  result = out;
}

void EvalGamma(const Value &args, Value &result, bool sampleMode) {
  const Value alpha = TupleElement(args, 1);
  const Value given = TupleElement(args, 2);
  const Value beta = given.kind == kEmpty ? NumberOne() : given;
  GammaSampleOver(alpha, beta, result, sampleMode);
}

void EvalChiSquared(const Value &dof, Value &result, bool sampleMode) {
  if (ApplyPerElementUnlessRun(EvalChiSquared, dof, result, sampleMode)) return;
  Value two;
  two.SetNumber(2.0);
  const Value half = ApplyOperator(kOpDivide, dof, two);
  if (Aborted()) return;
  GammaSampleOver(half, two, result, sampleMode);
}

void EvalStudentT(const Value &dof, Value &result, bool sampleMode) {
  const Value nu = dof;
  result.Clear();
  if (!sampleMode) {
    StudentTMedian(nu, result);
    return;
  }
  if (ApplyPerElementUnlessRun(EvalStudentT, nu, result, sampleMode)) return;
  Value zero;
  zero.SetNumber(0.0);
  const ArrayRef z = CheckedSample(kNormalCode, MakeParameterPair(zero, NumberOne()));
  if (z.IsNull() || Aborted()) return;
  Value normal;
  ValueFromArrayRef(normal, z);
  Value c;
  EvalChiSquared(nu, c, true);
  if (Aborted()) return;
  c = ApplyOperator(kOpDivide, c, nu);
  if (Aborted()) return;
  c = ApplyElementary(kBuiltinSqrt, c);
  if (Aborted()) return;
  Value t = ApplyOperator(kOpDivide, normal, c);
  if (Aborted()) return;
  result = t;
}

void EvalWeibull(const Value &args, Value &result, bool sampleMode) {
  const Value shape = TupleElement(args, 1);
  const Value scale = HasElement(args, 2) ? TupleElement(args, 2) : NumberOne();
  result.Clear();
  const Value r = ApplyOperator(kOpDivide, NumberOne(), shape);
  if (Aborted()) return;
  Value base;
  if (!sampleMode) {
    base = NumberLn2();
  } else {
    const Value u = UniformOver(MergedDimensions(scale, shape), true);
    if (Aborted()) return;
    const Value lnU = ApplyElementary(kBuiltinLn, u);
    if (Aborted()) return;
    base = ApplyOperator(kOpMinus, NumberZero(), lnU);
    if (Aborted()) return;
  }
  const Value powered = ApplyOperator(kOpPower, base, r);
  if (Aborted()) return;
  Value x = ApplyOperator(kOpTimes, scale, powered);
  if (Aborted()) return;
  result = x;
}

void EvalExponential(const Value &rate, Value &result, bool sampleMode) {
  const Value r = rate;
  result.Clear();
  const Value m = ApplyOperator(kOpMinus, NumberZero(), r);
  if (Aborted()) return;
  IndexIdSet dims{};
  DimensionList(m, dims);
  IndexIdSet sorted{};
  IndexIdSet::InsertAll(&dims, &sorted);
  const Value u = UniformOver(sorted, sampleMode);
  if (Aborted()) return;
  const Value lnU = ApplyElementary(kBuiltinLn, u);
  if (Aborted()) return;
  /* -ln u / r: the same number as ln u / (0 - r) for every rate but 0,
  ** where 0 - 0 is +0 and the quotient would be -infinity; a rate of 0 never
  ** sees the event, so its waiting time is +infinity. */
  const Value wait = ApplyOperator(kOpMinus, NumberZero(), lnU);
  if (Aborted()) return;
  Value x = ApplyOperator(kOpDivide, wait, r);
  if (Aborted()) return;
  result = x;
}

void EvalLogistic(const Value &args, Value &result, bool sampleMode) {
  const Value mean = TupleElement(args, 1);
  const Value scale = HasElement(args, 2) ? TupleElement(args, 2) : NumberOne();
  result.Clear();
  const Value u = UniformOver(MergedDimensions(mean, scale), sampleMode);
  if (Aborted()) return;
  const Value rest = ApplyOperator(kOpMinus, NumberOne(), u);
  if (Aborted()) return;
  const Value odds = ApplyOperator(kOpDivide, u, rest);
  if (Aborted()) return;
  const Value logOdds = ApplyElementary(kBuiltinLn, odds);
  if (Aborted()) return;
  const Value width = ApplyElementary(kBuiltinAbs, scale);
  if (Aborted()) return;
  const Value spread = ApplyOperator(kOpTimes, width, logOdds);
  if (Aborted()) return;
  Value x = ApplyOperator(kOpPlus, spread, mean);
  if (Aborted()) return;
  result = x;
}

}  // namespace vosk
