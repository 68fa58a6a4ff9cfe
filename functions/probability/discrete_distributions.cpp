/*
** discrete_distributions.cpp - the discrete distributions and the inverse
** error function of their normal approximations.
*/
#include "functions/probability/discrete_distributions.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <new>
#include <vector>

#include "functions/array/subscript_slice.h"
#include "functions/probability/distribution_builtins.h"
#include "functions/probability/distribution_values.h"
#include "functions/probability/exact_quantiles.h"
#include "functions/probability/normal_cdf.h"
#include "functions/probability/sampler_state.h"
#include "functions/probability/value_helpers.h"
#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "runtime/memory_headroom.h"
#include "runtime/messages.h"
#include "runtime/numeric_kernel.h"

namespace vosk {

namespace {

constexpr char kPoissonParameterText[] = "Parameter to Poisson must be numeric and positive";
constexpr char kHypergeometricFiniteText[] = "The parameters of Hypergeometric must be finite numbers.";

constexpr int32_t kPoissonTableSize = 100;
constexpr int32_t kPoissonTermLimit = 1000000;
constexpr int32_t kPoissonDeviatePoll = 200;
constexpr int32_t kTermPollInterval = 1024;
constexpr int32_t kBinomialStepLimit = 10000;
constexpr int32_t kDeviatePollInterval = 1024;
constexpr int32_t kHypergeometricDeviatePoll = 200;
/* Sizes up to this are tabulated from a pass over every factorial up to
** the size (the terms keep every bit); larger ones from the mode outward,
** unless the spread is too wide to tabulate (see WideHypergeometric). */
constexpr double kWholeTableSize = 4194304.0;  // 2^22
constexpr int64_t kFactorialPollInterval = 65536;

constexpr double kErfTailThreshold = 0.99997790950336;
constexpr int kErfHalvings = 20;
constexpr double kErfWidth = 1e-8;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

Value NumberValue(double x) {
  Value v;
  v.SetNumber(x);
  return v;
}

Value UniformOverRun(bool sampleMode) {
  Value u;
  UniformSampleOver(IndexIdSet{}, u, sampleMode);
  return u;
}

/* A kernel that, given a position kept (from 1), may give only that
** deviate of its sample as a Number; 0 asks for the whole sample. */
using KeepingKernel = void (*)(const Value &x, Value &result, bool sampleMode, int32_t keep);

/* Applies eval to each element of the array x; where x runs over Run each
** element's own sample is cut to the element's position (the kernel draws
** the whole uniform sample, as the stream requires, but inverts only the
** deviate kept). Empty on abort. */
void ApplyToEachElement(KeepingKernel eval, const Value &x, Value &result, bool sampleMode) {
  const ObjectId index = ArrayIndexOid(x);
  const int32_t n = ArrayLength(x);
  Value built;
  if (!NewArrayOver(index, n, built)) return;
  for (int32_t i = 1; i <= n; ++i) {
    if (IsAborted()) return;
    Value element;
    const bool overRun = index == kRunIndexOid;
    eval(ElementAt(x, i), element, sampleMode, overRun && sampleMode ? i : 0);
    if (overRun && element.kind == kArray) {
      Value kept;
      bool outOfRange = false;
      SliceAtPosition(element, kRunIndexOid, i, kept, outOfRange);
      element = kept;
    }
    SetArrayValueElement(built, i, element);
  }
  if (IsAbortFlagSet()) return;
  result = built;
}

/* The running cumulative sums of the Poisson terms: k ln m - m - ln k!,
** with ln k! kept as a sum of logarithms. The sums past the first hundred
** are shared by every deviate of one call, so each is added once and in
** the same order whichever deviate needs it first. */
class PoissonSums {
 public:
  explicit PoissonSums(double mean) : lnMean_(std::log(mean)), mean_(mean) {}

  /* Adds term k (k = the next one) to the running sum and answers it. */
  double AddNext() {
    if (k_ > 0) lnFactorial_ += std::log(static_cast<double>(k_));
    sum_ += std::exp(k_ * lnMean_ - mean_ - lnFactorial_);
    ++k_;
    return sum_;
  }
  int32_t NextK() const { return k_; }

 private:
  double lnMean_;
  double mean_;
  double lnFactorial_ = 0.0;
  double sum_ = 0.0;
  int32_t k_ = 0;
};

void PoissonMid(double mean, Value &result) {
  PoissonSums sums(mean);
  for (int32_t k = 0; k < kPoissonTermLimit; ++k) {
    if (k % kTermPollInterval == 0 && k > 0 && IsAborted()) return;
    if (sums.AddNext() >= 0.5) {
      result.SetNumber(k);
      return;
    }
  }
  result.SetNumber(mean);
}

double PoissonNormalApproximation(double e, double mean) {
  return RoundHalfAway(std::sqrt(2.0) * InverseErf(2.0 * e - 1.0) * std::sqrt(mean) + mean);
}

/* The positions of a sample of m to invert: all, or only keep. */
struct DeviateRange {
  int32_t first;
  int32_t last;
  bool single;
};
DeviateRange RangeFor(int32_t m, int32_t keep) {
  if (keep >= 1 && keep <= m) return {keep, keep, true};
  return {1, m, false};
}

/* Stores x at position j of out, or as the one Number of a kept position. */
void StoreDeviate(Value &out, const DeviateRange &range, int32_t j, double x) {
  if (range.single) {
    out.SetNumber(x);
  } else {
    SetArrayElementNumber(out, j, x);
  }
}

void PoissonSample(double mean, Value &result, int32_t keep) {
  PoissonSums sums(mean);
  double table[kPoissonTableSize];
  for (double &c : table) c = sums.AddNext();
  const Value u = UniformOverRun(true);
  if (IsAbortFlagSet() || u.kind != kArray) return;
  const int32_t m = ArrayLength(u);
  const DeviateRange range = RangeFor(m, keep);
  Value out;
  if (!range.single && !NewArrayOver(ArrayIndexOid(u), m, out)) return;
  std::vector<double> more;  // the sums of k = 100, 101, ...
  try {
    for (int32_t j = range.first; j <= range.last; ++j) {
      if (j % kPoissonDeviatePoll == 0 && IsAborted()) return;
      const double e = ElementNumber(u, j);
      double k;
      if (e <= table[kPoissonTableSize - 1]) {
        k = static_cast<double>(std::lower_bound(table, table + kPoissonTableSize, e) - table);
      } else {
        while ((more.empty() || !(more.back() >= e)) && sums.NextK() < kPoissonTermLimit) {
          if (sums.NextK() % kTermPollInterval == 0 && IsAborted()) return;
          more.push_back(sums.AddNext());
        }
        if (!more.empty() && more.back() >= e) {
          k = kPoissonTableSize + static_cast<double>(std::lower_bound(more.begin(), more.end(), e) - more.begin());
        } else {
          k = PoissonNormalApproximation(e, mean);
        }
      }
      StoreDeviate(out, range, j, k);
    }
  } catch (const std::bad_alloc &) {
    throw xInsufficientMemory();
  }
  result = out;
}

void BinomialWarning() { ReportMessage(kMessageBinomialProbability, MessageClass::Warning); }

bool ScalarPair(const Value &n, const Value &p) { return n.kind != kArray && p.kind != kArray; }

/* A text or Empty given where a number belongs arrives as the Warning of
** the argument check: it becomes the result (its substitute is NaN and its
** message shows with the value), as it does through the arithmetic of the
** other distributions. True when a or b was such a Warning. */
bool PassedOnWarning(const Value &a, const Value &b, Value &result) {
  if (a.kind != kWarning && b.kind != kWarning) return false;
  result = a.kind == kWarning ? a : b;
  return true;
}

double RequiredNumber(const Value &v) {
  if (v.kind != kNumber) throw xTypeMismatch();
  return v.payload.number;
}

/* Element i of a walked parameter (NaN past the end of a shorter one), or
** the unwalked parameter itself. */
Value ElementOrSelf(const Value &v, bool walked, int32_t i) {
  if (!walked) return v;
  return i <= ArrayLength(v) ? ElementAt(v, i) : NumberValue(kNaN);
}

/* ln j! (sums of logarithms) over the four runs of j that the terms of
** one hypergeometric table read, plus single values; one pass from 0 to
** the largest j, keeping only those. */
class LogFactorialRuns {
 public:
  static constexpr int kRuns = 4;

  /* Each run starts at from[r] and is `length` long. Throws
  ** xInsufficientMemory when the runs do not fit in memory. */
  LogFactorialRuns(const int64_t (&from)[kRuns], int64_t length) {
    const double bytes = static_cast<double>(length) * sizeof(double) * (kRuns + 1);
    if (bytes > static_cast<double>(EngineMemoryHeadroom().Room())) throw xInsufficientMemory();
    try {
      for (int r = 0; r < kRuns; ++r) {
        from_[r] = from[r];
        runs_[r].resize(static_cast<size_t>(length));
      }
    } catch (const std::bad_alloc &) {
      throw xInsufficientMemory();
    }
  }

  /* Runs the pass up to last, storing the runs and the values at the
  ** points asked for; false when aborted. */
  bool Fill(int64_t last, const int64_t *points, double *values, int count) {
    double sum = 0.0;
    for (int64_t j = 0; j <= last; ++j) {
      if (j > 0) {
        if (j % kFactorialPollInterval == 0 && IsAborted()) return false;
        sum += std::log(static_cast<double>(j));
      }
      for (int r = 0; r < kRuns; ++r) {
        const int64_t at = j - from_[r];
        if (at >= 0 && at < static_cast<int64_t>(runs_[r].size())) runs_[r][static_cast<size_t>(at)] = sum;
      }
      for (int i = 0; i < count; ++i) {
        if (points[i] == j) values[i] = sum;
      }
    }
    return true;
  }

  double At(int r, int64_t j) const { return runs_[r][static_cast<size_t>(j - from_[r])]; }

 private:
  int64_t from_[kRuns] = {};
  std::vector<double> runs_[kRuns];
};

/* Cumulative probabilities of a hypergeometric count over first..last;
** a count beyond the table's end (a deviate above its rounded total) is
** the last. */
struct HypergeometricTable {
  double first = 0.0;
  std::vector<double> cumulative;

  double Quantile(double e) const {
    const auto at = std::lower_bound(cumulative.begin(), cumulative.end(), e);
    const auto offset = at == cumulative.end() ? cumulative.size() - 1 : static_cast<size_t>(at - cumulative.begin());
    return first + static_cast<double>(offset);
  }
};

std::vector<double> TableOfLength(double length) {
  if (length * sizeof(double) > static_cast<double>(EngineMemoryHeadroom().Room())) {
    throw xInsufficientMemory();
  }
  try {
    return std::vector<double>(static_cast<size_t>(length));
  } catch (const std::bad_alloc &) {
    throw xInsufficientMemory();
  }
}

/* Every count from kmin to kmax, each term from sums of logarithms of the
** factorials up to the size; false when aborted. */
bool WholeHypergeometricTable(double nr, double kr, double sr, HypergeometricTable &table) {
  const int64_t n = static_cast<int64_t>(nr);
  const int64_t k = static_cast<int64_t>(kr);
  const int64_t total = static_cast<int64_t>(sr);
  const int64_t kmax = std::min(n, k);
  const int64_t kmin = total < n + k ? n + k - total : 0;
  const int64_t length = kmax - kmin + 1;
  /* Term j reads ln j!, ln (K - j)!, ln (N - K - n + j)! and ln (n - j)!:
  ** four runs of the table's length. */
  const int64_t from[LogFactorialRuns::kRuns] = {kmin, k - kmax, total - k - n + kmin, n - kmax};
  LogFactorialRuns lf(from, length);
  const int64_t points[] = {k, total - k, n, total - n, total};
  double at[std::size(points)] = {};
  if (!lf.Fill(total, points, at, static_cast<int>(std::size(points)))) return false;
  const double lnC = at[0] + at[1] + at[2] + at[3] - at[4];
  table.first = static_cast<double>(kmin);
  table.cumulative = TableOfLength(static_cast<double>(length));
  double sum = 0.0;
  for (int64_t j = kmin; j <= kmax; ++j) {
    if (j % kTermPollInterval == 0 && j > 0 && IsAborted()) return false;
    sum += std::exp(lnC - lf.At(0, j) - lf.At(1, k - j) - lf.At(2, total - k - n + j) - lf.At(3, n - j));
    table.cumulative[static_cast<size_t>(j - kmin)] = sum;
  }
  return true;
}

double HypergeometricVariance(double n, double k, double total) {
  return n * (k / total) * (1.0 - k / total) * ((total - n) / std::max(total - 1.0, 1.0));
}

/* ln of term(j + 1) / term(j). */
double HypergeometricLogRatio(double n, double k, double total, double j) {
  return std::log(k - j) + std::log(n - j) - std::log(j + 1.0) - std::log(total - k - n + j + 1.0);
}

/* The counts around the most likely one, out to where their terms
** underflow against it, by the ratio of neighbouring terms: no walk over
** the size, whatever it is. False when aborted. */
bool HypergeometricTableAroundMode(double n, double k, double total, HypergeometricTable &table) {
  const double kmax = std::min(n, k);
  const double kmin = total < n + k ? n + k - total : 0.0;
  double mode = std::floor(std::exp(std::log(n + 1.0) + std::log(k + 1.0) - std::log(total + 2.0)));
  mode = std::min(std::max(mode, kmin), kmax);
  /* The counts with terms above the underflow lie within some 40 standard
  ** deviations of the mode, a few dozen more when it is near an end: room
  ** for about that many (and the table) is asked first. */
  const double variance = HypergeometricVariance(n, k, total);
  const double reach = 2.0 * (40.0 * std::sqrt(variance) + 64.0);
  if (!(reach * 3.0 * sizeof(double) <= static_cast<double>(EngineMemoryHeadroom().Room()))) {
    throw xInsufficientMemory();
  }
  /* ln term(j) - ln term(mode) on each side, out to the underflow of exp;
  ** beyond 2^53 counts have no neighbours in a double, and the walk stops. */
  constexpr double kNegligible = -745.0;
  std::vector<double> above;
  std::vector<double> below;
  int64_t steps = 0;
  const auto poll = [&steps]() { return ++steps % kTermPollInterval == 0 && IsAborted(); };
  try {
    double l = 0.0;
    for (double j = mode; j < kmax && j + 1.0 != j; j += 1.0) {
      if (poll()) return false;
      l += HypergeometricLogRatio(n, k, total, j);
      if (!(l > kNegligible)) break;
      above.push_back(l);
    }
    l = 0.0;
    for (double j = mode; j > kmin && j - 1.0 != j; j -= 1.0) {
      if (poll()) return false;
      l -= HypergeometricLogRatio(n, k, total, j - 1.0);
      if (!(l > kNegligible)) break;
      below.push_back(l);
    }
  } catch (const std::bad_alloc &) {
    throw xInsufficientMemory();
  }
  table.first = mode - static_cast<double>(below.size());
  table.cumulative = TableOfLength(static_cast<double>(below.size() + 1 + above.size()));
  double sum = 0.0;
  size_t at = 0;
  for (auto it = below.rbegin(); it != below.rend(); ++it) table.cumulative[at++] = sum += std::exp(*it);
  table.cumulative[at++] = sum += 1.0;
  for (double l : above) table.cumulative[at++] = sum += std::exp(l);
  for (double &c : table.cumulative) c /= sum;
  return true;
}

/* The median, or the quantile of each uniform of the sample. */
template <typename QuantileOf>
void HypergeometricResult(const QuantileOf &quantile, Value &result, bool sampleMode) {
  if (!sampleMode) {
    result.SetNumber(quantile(0.5));
    return;
  }
  const Value u = UniformOverRun(true);
  if (IsAbortFlagSet() || u.kind != kArray) return;
  const int32_t m = ArrayLength(u);
  Value out;
  if (!NewArrayOver(ArrayIndexOid(u), m, out)) return;
  for (int32_t c = 1; c <= m; ++c) {
    if (c % kHypergeometricDeviatePoll == 0 && IsAborted()) return;
    const Value e = ElementAt(u, c);
    SetArrayElementNumber(out, c, quantile(RequiredNumber(e)));
  }
  result = out;
}

/* Clears result and, for an array x, applies the kernel to each element;
** true when it did. */
bool AppliedToElements(KeepingKernel self, const Value &x, Value &result, bool sampleMode) {
  result.Clear();
  if (x.kind != kArray) return false;
  ApplyToEachElement(self, x, result, sampleMode);
  return true;
}

void PoissonKeeping(const Value &mean, Value &result, bool sampleMode, int32_t keep) {
  const Value lambda = mean;
  if (AppliedToElements(PoissonKeeping, lambda, result, sampleMode)) return;
  if (lambda.kind != kNumber || !(lambda.payload.number > 0.0)) {
    ReportText(kPoissonParameterText, MessageClass::EvaluationError);
    return;
  }
  if (sampleMode) {
    PoissonSample(lambda.payload.number, result, keep);
  } else {
    PoissonMid(lambda.payload.number, result);
  }
}

void GeometricKeeping(const Value &p, Value &result, bool sampleMode, int32_t keep) {
  const Value pv = p;
  if (AppliedToElements(GeometricKeeping, pv, result, sampleMode)) return;
  if (PassedOnWarning(pv, pv, result)) return;
  double prob = RequiredNumber(pv);
  if (!(prob >= 0.0)) {
    ReportMessage(kMessageGeometricProbability, MessageClass::Warning);
    prob = 0.0;
  } else if (prob > 1.0) {
    ReportMessage(kMessageGeometricProbability, MessageClass::Warning);
    prob = 1.0;
  }
  const double q = 1.0 - prob;
  if (IsAbortFlagSet()) return;
  /* Below about 1e-16, 1 - p rounds to 1 and ln q to 0, which would turn the
  ** longest waits into -infinity (mid value) or 1 (every deviate); ln(1 - p)
  ** taken from p itself keeps them. Larger p keep ln q as it is. */
  const double lnQ = q == 1.0 && prob > 0.0 ? std::log1p(-prob) : std::log(q);
  if (!sampleMode) {
    if (q > 0.0 && prob > 0.0) {
      result.SetNumber(std::ceil(-std::log(2.0) / lnQ));
    } else if (q > 0.0) {
      result.SetNumber(PositiveInfinity());
    } else {
      result = NumberOne();
    }
    return;
  }
  const Value u = UniformOverRun(true);
  if (IsAbortFlagSet() || u.kind != kArray) return;
  const int32_t m = ArrayLength(u);
  const DeviateRange range = RangeFor(m, keep);
  Value out;
  if (!range.single && !NewArrayOver(ArrayIndexOid(u), m, out)) return;
  for (int32_t i = range.first; i <= range.last; ++i) {
    if (i % kDeviatePollInterval == 0 && IsAborted()) return;
    double x;
    if (prob > 0.0 && q > 0.0) {
      x = std::ceil(std::log(1.0 - ElementNumber(u, i)) / lnQ);
    } else if (prob > 0.0) {
      x = 1.0;
    } else {
      x = PositiveInfinity();
    }
    if (x < 1.0 || std::isnan(x)) x = 1.0;
    StoreDeviate(out, range, i, x);
  }
  result = out;
}

}  // namespace

double InverseErf(double y) {
  if (!(y > -1.0 && y < 1.0)) return kNaN;
  double lo = y <= -kErfTailThreshold ? -5.0 : (y < 0.0 ? -3.0 : 0.0);
  double hi = y >= kErfTailThreshold ? 5.0 : (y > 0.0 ? 3.0 : 0.0);
  for (int i = 0; i < kErfHalvings && !(hi - lo < kErfWidth); ++i) {
    const double mid = (lo + hi) / 2.0;
    const double g = GammaP(0.5, mid * mid);
    const double erf = mid >= 0.0 ? g : -g;
    if (y <= erf) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  return (lo + hi) / 2.0;
}

void EvalPoisson(const Value &mean, Value &result, bool sampleMode) { PoissonKeeping(mean, result, sampleMode, 0); }

void EvalGeometric(const Value &p, Value &result, bool sampleMode) { GeometricKeeping(p, result, sampleMode, 0); }

void EvalBinomial(const Value &args, Value &result, bool sampleMode) {
  BinomialOver(ElementAt(args, 1), ElementAt(args, 2), result, sampleMode);
}

void BinomialOver(const Value &n, const Value &p, Value &result, bool sampleMode) {
  const Value nv = n;
  const Value pv = p;
  result.Clear();
  if (IsAborted()) return;
  if (ScalarPair(nv, pv)) {
    if (PassedOnWarning(nv, pv, result)) return;
    const double count = RequiredNumber(nv);
    const double probability = RequiredNumber(pv);
    BinomialKernel(count, probability, result, sampleMode, UniformOverRun(sampleMode));
    return;
  }
  const ObjectId nId = OuterLevelId(nv);
  const ObjectId pId = OuterLevelId(pv);
  const bool walkN = nv.kind == kArray && (pv.kind != kArray || nId <= pId);
  const bool walkP = pv.kind == kArray && (nv.kind != kArray || pId <= nId);
  const Value &walked = walkN ? nv : pv;
  const ObjectId index = ArrayIndexOid(walked);
  const int32_t length = ArrayLength(walked);
  Value built;
  if (!NewArrayOver(index, length, built)) return;
  if (index == kRunIndexOid && sampleMode) {
    const Value u = UniformOverRun(true);
    for (int32_t i = 1; i <= length && !IsAbortFlagSet(); ++i) {
      const Value ni = ElementOrSelf(nv, walkN, i);
      const Value pi = ElementOrSelf(pv, walkP, i);
      Value x;
      if (!PassedOnWarning(ni, pi, x))
        BinomialKernel(RequiredNumber(ni), RequiredNumber(pi), x, true, NumberValue(ElementNumber(u, i)));
      SetArrayValueElement(built, i, x);
    }
  } else {
    for (int32_t i = 1; i <= length && !IsAbortFlagSet(); ++i) {
      Value x;
      BinomialOver(ElementOrSelf(nv, walkN, i), ElementOrSelf(pv, walkP, i), x, sampleMode);
      SetArrayValueElement(built, i, x);
    }
  }
  if (IsAbortFlagSet()) return;
  result = built;
}

void BinomialKernel(double n, double p, Value &result, bool sampleMode, const Value &u) {
  const Value deviates = u;
  result.Clear();
  if (!(p >= 0.0)) {
    BinomialWarning();
    p = 0.0;
  } else if (p > 1.0) {
    BinomialWarning();
    p = 1.0;
  }
  if (IsAbortFlagSet()) return;
  if (!sampleMode) {
    result.SetNumber(RoundHalfAway(p * n));
    return;
  }
  const bool isArray = deviates.kind == kArray;
  if (!isArray && deviates.kind != kNumber) throw xTypeMismatch();
  const int32_t m = isArray ? ArrayLength(deviates) : 1;
  const bool mirrored = p > 0.5;
  const double pp = mirrored ? 1.0 - p : p;
  const double q = 1.0 - pp;
  const double r = pp / q;
  const double a = r * (n + 1.0);
  const double p0 = std::pow(q, n);
  /* From a first term that is subnormal or 0 the walk goes astray; the
  ** normal approximation after it is off by several counts at such sizes.
  ** Both give way to the exact quantile. */
  const bool walkStarts = p0 >= std::numeric_limits<double>::min() || !(n > 0.0);
  const auto beyondWalk = [&](double e) {
    if (e > 0.0 && e <= 1.0) return BinomialQuantileExact(n, pp, e);
    return RoundHalfAway(std::sqrt(2.0) * InverseErf(2.0 * e - 1.0) * std::sqrt(n * q * pp) + n * pp);
  };
  Value out;
  if (isArray && !NewArrayOver(ArrayIndexOid(deviates), m, out)) return;
  int64_t stepCount = 1;
  for (int32_t j = 1; j <= m; ++j) {
    if (stepCount % kDeviatePollInterval == 0 && IsAborted()) return;
    const double e = isArray ? ElementNumber(deviates, j) : deviates.payload.number;
    double x = 0.0;
    int32_t steps = 0;
    if (!walkStarts) {
      x = beyondWalk(e);
      steps = 1;
    } else if (!(e <= p0)) {
      double remaining = e;
      double w = p0;
      while (steps < kBinomialStepLimit && remaining > w) {
        if (w == 0.0) {
          /* Nothing more is ever subtracted: the remaining steps would
          ** only count up to the limit. */
          steps = kBinomialStepLimit;
          break;
        }
        remaining -= w;
        x += 1.0;
        w *= a / x - r;
        ++steps;
      }
      if (steps == kBinomialStepLimit) {
        x = beyondWalk(e);
      }
    }
    stepCount += steps;
    if (mirrored) x = n - x;
    if (isArray) {
      SetArrayElementNumber(out, j, x);
    } else {
      out.SetNumber(x);
    }
  }
  result = out;
}

void EvalHypergeometric(const Value &args, Value &result, bool sampleMode) {
  HypergeometricKernel(ElementNumber(args, 1), ElementNumber(args, 2), ElementNumber(args, 3), result,
                       sampleMode);
}

void HypergeometricKernel(double trials, double positives, double size, Value &result, bool sampleMode) {
  result.Clear();
  if (trials > size) {
    ReportMessage(kMessageHypergeometricTrials, MessageClass::EvaluationError);
    return;
  }
  if (positives > size) {
    ReportMessage(kMessageHypergeometricPositives, MessageClass::EvaluationError);
    return;
  }
  if (!std::isfinite(trials) || !std::isfinite(positives) || !std::isfinite(size)) {
    ReportText(kHypergeometricFiniteText, MessageClass::EvaluationError);
    return;
  }
  const double nr = RoundHalfAway(trials);
  const double kr = RoundHalfAway(positives);
  const double sr = RoundHalfAway(size);
  /* Counts that are not whole non-negative numbers give no distribution. */
  if (!(nr >= 0.0 && kr >= 0.0 && sr >= 0.0)) return;
  if (sr > kWholeTableSize && HypergeometricVariance(nr, kr, sr) > kWideHypergeometricVariance) {
    const WideHypergeometric wide(nr, kr, sr);
    HypergeometricResult([&wide](double e) { return wide.Quantile(e); }, result, sampleMode);
    return;
  }
  HypergeometricTable table;
  const bool made = sr <= kWholeTableSize ? WholeHypergeometricTable(nr, kr, sr, table)
                                          : HypergeometricTableAroundMode(nr, kr, sr, table);
  if (!made) return;
  HypergeometricResult([&table](double e) { return table.Quantile(e); }, result, sampleMode);
}

}  // namespace vosk
