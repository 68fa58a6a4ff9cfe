/*
** statistics_over_run.cpp - StatOverRun and its sample kernels.
*/
#include "functions/probability/statistics_over_run.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "functions/array/dimensions.h"
#include "functions/array/reorder_dimensions.h"
#include "functions/probability/sampler_state.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"

namespace vosk {

namespace {

constexpr int32_t kMeanPollInterval = 8192;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/* The one-dimensional sample's elements: count and read access. The
** numbers are read multiplied by factor, a power of two: 1 unless the
** moments of the plain numbers overflow (see ScaleToUnit). */
struct SampleView {
  explicit SampleView(const Value &sample) : array(ValueAsArrayRef(sample)) {
    n = array.IsNull() ? 0 : array.Length();
    constant = !array.IsNull() && array.Body()->IsConstant();
  }
  // Read through a const body: reading keeps the level's numbers-only mark.
  const Value &At(int32_t i) const { return static_cast<const ArrayBody *>(array.Body())->Element(constant ? 1 : i); }
  double NumberAt(int32_t i) const { return At(i).payload.number * factor; }

  ArrayRef array;
  int32_t n = 0;
  bool constant = false;
  double factor = 1.0;
};

/* Squares and powers of numbers near the top of the double range overflow
** although the statistic of the sample is finite. Where every number is
** finite, the view is rescaled by the power of two 2^exponent at or above
** the largest magnitude, so every number read lies within [-1, 1] and no
** moment can overflow; a power of two keeps the scaling exact. Answers
** false (view unchanged) when some number is not finite or all are 0:
** then the overflow is the sample's own. */
bool ScaleToUnit(SampleView &s, int &exponent) {
  double top = 0.0;
  for (int32_t i = 1; i <= s.n; ++i) {
    const double x = s.At(i).payload.number;
    if (!std::isfinite(x)) return false;
    top = std::max(top, std::fabs(x));
  }
  if (top == 0.0) return false;
  std::frexp(top, &exponent);  // top < 2^exponent
  s.factor = std::ldexp(1.0, -exponent);
  return true;
}

double SampleMean(const SampleView &s) {
  double sum = 0.0;
  for (int32_t i = 1; i <= s.n; ++i) sum += s.NumberAt(i);
  return sum / s.n;
}

/* Skewness (power 3) or kurtosis (power 4) from the central moments. */
void ShapeKernel(int32_t code, const Value &sample, Value &out) {
  out.Clear();
  SampleView s(sample);
  if (s.n <= 1) {
    out.SetNumber(kNaN);
    return;
  }
  const double n = static_cast<double>(s.n);
  double sd = 0.0;
  double shape = 0.0;
  const auto moments = [&] {
    const double m = SampleMean(s);
    double s2 = 0.0;
    double sk = 0.0;
    for (int32_t i = 1; i <= s.n; ++i) {
      const double d = s.NumberAt(i) - m;
      const double d2 = d * d;
      s2 += d2;
      sk += code == kSkewnessCode ? d2 * d : d2 * d2;
    }
    sd = std::sqrt(s2 / (n - 1.0));
    shape = code == kSkewnessCode ? sk / (sd * sd * sd * n) : sk / (sd * sd * sd * sd * n) - 3.0;
  };
  moments();
  // Both statistics are free of scale: a rescaled sample gives the answer.
  int exponent = 0;
  if (!std::isfinite(shape) && ScaleToUnit(s, exponent)) moments();
  if (sd == 0.0 || std::isnan(sd)) {
    out.SetNumber(kNaN);
    ReportFunctionError(code, kErrorNoShapeStatistic);
    return;
  }
  out.SetNumber(shape);
}

void TextStatistic(int32_t code, const Value &text, Value &out) {
  out.Clear();
  if (code == kMeanCode) {
    out = text;
  } else if (code == kVarianceCode || code == kStdDeviationCode) {
    out.SetNumber(0.0);
  }
}

/* Running sums of the mean kernel. The block adders are calls of their own:
** no register survives the abort check between blocks, so a sum held across
** it would be added in memory element by element. */
struct MeanSums {
  double sum = 0.0;
  int64_t count = 0;  // whole, so it stays apart from the sum in registers
};

[[gnu::noinline]] MeanSums AddMeanBlock(const Value *e, int32_t n, ptrdiff_t step, MeanSums sums) {
  double sum = sums.sum;
  int64_t count = sums.count;
  for (int32_t i = 0; i < n; ++i, e += step) {
    if (e->kind == kNumber) {
      sum += e->payload.number;
      ++count;
    }
  }
  return MeanSums{sum, count};
}

/* The mean of numbers whose sum overflows the double range although each
** is finite: each number is read times 2^-32, and no count of elements
** carries such a sum past the range. A power of two keeps the scaling
** exact. Answers plain when some number is itself infinite or NaN. */
double RescaledMean(const SampleView &s, double plain) {
  constexpr int kShift = 32;
  const double factor = std::ldexp(1.0, -kShift);
  double sum = 0.0;
  int64_t count = 0;
  for (int32_t i = 1; i <= s.n; ++i) {
    if (s.At(i).kind != kNumber) continue;
    const double x = s.NumberAt(i);
    if (!std::isfinite(x)) return plain;
    sum += x * factor;
    ++count;
  }
  return std::ldexp(sum / static_cast<double>(count), kShift);
}

/* Probability: a Number is true when it is neither 0 nor NaN, anything else
** when it is neither Empty nor Null; every element counts towards the
** total. */
[[gnu::noinline]] MeanSums AddProbabilityBlock(const Value *e, int32_t n, ptrdiff_t step, MeanSums sums) {
  double sum = sums.sum;
  int64_t count = sums.count;
  for (int32_t i = 0; i < n; ++i, e += step) {
    if (e->kind == kNumber) {
      const double x = e->payload.number;
      sum += x != 0.0 && !std::isnan(x) ? 1.0 : 0.0;
    } else if (e->kind != kEmpty && e->kind != kNull) {
      sum += 1.0;
    }
    ++count;
  }
  return MeanSums{sum, count};
}

bool IsSampleOverRun(const Value &x) {
  if (x.kind != kArray) return false;
  const ArrayRef array = ValueAsArrayRef(x);
  return !array.IsNull() && array.Kind() == 0 && array.IndexOid() == kRunIndexOid;
}

/* A level over Run whose elements are arrays: Run is not innermost, as in a
** value that ReorderIndexes re-nested on purpose. The kernels read Run as
** the innermost level of canonical order. */
bool RunAboveOtherLevels(const Value &x) {
  const ArrayRef array = ValueAsArrayRef(x);
  return array.Length() > 0 && static_cast<const ArrayBody *>(array.Body())->Element(1).kind == kArray;
}

/* The variance of a sample of numbers as v * 2^(2 * exponent): exponent is
** 0 unless the squares overflow, so the standard deviation stays finite
** where the variance itself lies beyond the double range. */
double ScaledVariance(const Value &sample, int &exponent) {
  SampleView s(sample);
  exponent = 0;
  if (s.n <= 1) return 0.0;
  const double n = static_cast<double>(s.n);
  const auto variance = [&] {
    /* Two passes: the one-pass form (sum of squares - sum^2/n) cancels to
    ** noise when the mean is large against the spread. */
    const double m = SampleMean(s);
    double s2 = 0.0;
    double drift = 0.0;
    for (int32_t i = 1; i <= s.n; ++i) {
      const double d = s.NumberAt(i) - m;
      s2 += d * d;
      drift += d;
    }
    return (s2 - drift * drift / n) / (n - 1.0);
  };
  double v = variance();
  if (!std::isfinite(v) && ScaleToUnit(s, exponent)) v = variance();
  // Rounding can take the form of a constant sample below 0.
  return v >= 0.0 ? v : 0.0;
}

void SampleStdDeviationKernel(const Value &sample, Value &out) {
  out.Clear();
  int exponent = 0;
  const double v = ScaledVariance(sample, exponent);
  out.SetNumber(std::ldexp(std::sqrt(v), exponent));
}

void SampleStatistic(int32_t code, const Value &x, Value &out) {
  out.Clear();
  if (code == kMeanCode || code == kProbabilityCode) {
    // The mean kernel passes over what is no Number itself.
    SampleMeanKernel(code, x, out);
    return;
  }
  const bool numbers = IsArrayOfNumbers(x);
  switch (code) {
    case kVarianceCode:
    case kStdDeviationCode:
      if (!numbers) break;
      if (code == kVarianceCode) {
        SampleVarianceKernel(x, out);
      } else {
        SampleStdDeviationKernel(x, out);
      }
      break;
    case kSkewnessCode:
      if (numbers) SampleSkewnessKernel(x, out);
      break;
    case kKurtosisCode:
      if (numbers) SampleKurtosisKernel(x, out);
      break;
    default: ReportFunctionError(code, kErrorUnknownStatistic); break;
  }
}

/* A statistic other than the mean reads a deferred warning as the value it
** stands for (a comparison that met a NaN as the NaN), as it reads the
** stored result of a variable whose warnings were reported. The mean passes
** over whatever is no Number (the warnings its argument check puts in place
** of texts among them). The replacing is done on a copy: the argument's own
** value keeps its warnings. */
Value WithSubstitutes(const Value &v) {
  if (v.kind == kWarning) {
    const auto *report = static_cast<const ReportObject *>(v.Pointer());
    const Value *substitute = report != nullptr ? report->SubstituteValue() : nullptr;
    return substitute != nullptr && substitute->kind != kWarning ? *substitute : Value();
  }
  if (v.kind != kArray) return v;
  const ArrayBody *body = ValueAsArray(v);
  if (body == nullptr || body->HoldsNumbersOnly()) return v;
  const int32_t stored = body->IsConstant() ? (body->count > 0 ? 1 : 0) : body->count;
  ArrayRef copy;
  for (int32_t i = 1; i <= stored; ++i) {
    const Value &element = body->Element(i);
    if (element.kind != kWarning && element.kind != kArray) continue;
    const Value replaced = WithSubstitutes(element);
    if (replaced.kind == element.kind && replaced.payload.pointer == element.payload.pointer) continue;
    if (copy.IsNull()) {
      copy = MakeArray(body->count, body->IsConstant());
      if (copy.IsNull()) return v;
      ValueAsArrayRef(v).CopyDescriptorTo(copy);
      for (int32_t k = 1; k <= stored; ++k) copy.Body()->Element(k).Assign(body->Element(k));
    }
    copy.Body()->Element(i).Assign(replaced);
  }
  if (copy.IsNull()) return v;
  Value out;
  ValueFromArrayRef(out, copy);
  return out;
}

}  // namespace

void SampleMeanKernel(int32_t code, const Value &sample, Value &out) {
  out.Clear();
  const SampleView s(sample);
  MeanSums sums;
  const Value *stored = s.n > 0 ? &s.At(1) : nullptr;
  const ptrdiff_t step = s.constant ? 0 : 1;
  // Blocks of kMeanPollInterval elements between looks at the abort flag;
  // within a block the Numbers add in element order, as a plain loop does.
  for (int32_t start = 0; start < s.n; start += kMeanPollInterval) {
    if (start > 0 && IsAborted()) return;
    const int32_t end = std::min(s.n, start + kMeanPollInterval);
    if (code == kProbabilityCode) {
      sums = AddProbabilityBlock(stored + start * step, end - start, step, sums);
    } else {
      sums = AddMeanBlock(stored + start * step, end - start, step, sums);
    }
  }
  const double mean = sums.sum / static_cast<double>(sums.count);
  out.SetNumber(code == kMeanCode && std::isinf(mean) ? RescaledMean(s, mean) : mean);
}


void SampleVarianceKernel(const Value &sample, Value &out) {
  out.Clear();
  int exponent = 0;
  const double v = ScaledVariance(sample, exponent);
  out.SetNumber(std::ldexp(v, 2 * exponent));
}

void SampleSkewnessKernel(const Value &sample, Value &out) { ShapeKernel(kSkewnessCode, sample, out); }
void SampleKurtosisKernel(const Value &sample, Value &out) { ShapeKernel(kKurtosisCode, sample, out); }

double NumberStatistic(int32_t code, double x) {
  switch (code) {
    case kMeanCode: return x;
    case kVarianceCode:
    case kStdDeviationCode: return 0.0;
    case kProbabilityCode: return x != 0.0 && !std::isnan(x) ? 1.0 : 0.0;
    default: ReportFunctionError(code, kErrorNoShapeStatistic); return kNaN;
  }
}

void StatOverRun(int32_t code, const Value &x, Value &out) {
  const Value kept = code == kMeanCode ? x : WithSubstitutes(x);
  Value result;
  if (IsSampleOverRun(kept) && RunAboveOtherLevels(kept)) {
    Value runInnermost;
    MoveDimension(kept, kRunIndexOid, runInnermost, kMoveInnermost);
    if (IsAborted()) {
      out.Clear();
      return;
    }
    StatOverRun(code, runInnermost, result);
  } else if (IsSampleOverRun(kept)) {
    SampleStatistic(code, kept, result);
  } else if (kept.kind == kNumber) {
    result.SetNumber(NumberStatistic(code, kept.payload.number));
  } else if (kept.kind == kArray) {
    const ArrayRef source = ValueAsArrayRef(kept);
    const int32_t n = source.IsNull() ? 0 : source.Length();
    const bool constant = !source.IsNull() && source.Body()->IsConstant();
    ArrayRef made = MakeArray(n, constant);
    if (made.IsNull()) {
      out.Clear();
      return;
    }
    if (!source.IsNull() && source.Kind() == 0) made.SetIndexOid(source.IndexOid());
    const int32_t computed = constant ? 1 : n;
    for (int32_t i = 1; i <= computed; ++i) {
      Value element;
      StatOverRun(code, source.Body()->Element(i), element);
      made.Body()->Element(i).Assign(element);
    }
    ValueFromArrayRef(result, made);
  } else if (kept.kind == kText) {
    TextStatistic(code, kept, result);
  } else {
    ReportFunctionError(code, kErrorNoStatisticOfKind);
  }
  out = result;
}

void EvalStatisticsFamily(int32_t id, const Value &call, const Value &args, Value &result, int32_t mode) {
  (void)call;
  (void)mode;
  StatOverRun(id, args, result);
}

}  // namespace vosk
