/*
** sampling_dispatch.cpp - method dispatch, parameters, checks, mid values.
*/
#include "functions/probability/sampling_dispatch.h"

#include <cmath>

#include "evaluator/binary_operators.h"
#include "evaluator/elementary_functions.h"
#include "functions/probability/deviates.h"
#include "functions/probability/inverse_cdf.h"
#include "functions/probability/normal_strata.h"
#include "functions/probability/random_latin_normal.h"
#include "functions/probability/sample_fractiles.h"
#include "functions/probability/sample_shuffle.h"
#include "functions/probability/sampler_services.h"
#include "functions/probability/sampler_state.h"
#include "runtime/error_state.h"
#include "runtime/elementary_over_value.h"
#include "runtime/exceptions.h"
#include "runtime/messages.h"
#include "runtime/numeric_kernel.h"
#include "runtime/system_services.h"

namespace vosk {

namespace {

// Turns a distribution code and its parameter list into a sample over Run or a single mid value.
// EvalTwoParameterDistribution pairs the parameters, then takes sample mode through CheckedSample
// to SamplingDispatch and mid mode to DistributionMidValue. SamplingDispatch draws standard
// deviates or table values by the current method, shuffles the ascending ones and applies the
// parameters last. Reported failures travel back as a null ArrayRef or a NaN. UniformSample shares
// one kept bounds list between calls, which ReleaseUniformSampleList gives up.
ArrayBody *g_uniformParams = nullptr;  // {0, 1}, kept for the engine's life

bool IsDistributionCode(int32_t code) {
  return code == kFractilesCode || code == kNormalCode || code == kLognormalCode ||
         code == kUniformCode;
}

// A null list reads as NaN, which fails the range comparisons in DistributionMidValue and so ends
// as a reported failure for Normal and Lognormal.
double ParameterNumber(const ArrayRef &params, int32_t i) {
  if (params.IsNull()) return EngineNaN();
  return NumberAt(params, i);
}

// True when pred holds for every number of v, through nested arrays; any
// element that is not a number fails.
template <typename Pred>
bool AllNumbers(const Value &v, Pred pred) {
  if (v.kind == kNumber) return pred(v.payload.number);
  if (v.kind != kArray) return false;
  ArrayBody *body = ValueAsArray(v);
  if (body == nullptr) return false;
  // A constant array stores one element for all its positions, so one test covers it. An empty
  // array has nothing to test and passes.
  const int32_t stored = body->IsConstant() ? (body->count > 0 ? 1 : 0) : body->count;
  for (int32_t i = 1; i <= stored; ++i) {
    if (!AllNumbers(body->Element(i), pred)) return false;
  }
  return true;
}

void ReportFunctionFailure(int32_t code, uint16_t item, bool &ok) {
  ReportFunctionError(code, item);
  ok = false;
}

}  // namespace

ArrayRef LatinHypercubeSample(int32_t code, const ArrayRef &params) {
  const int32_t method = SamplingMethod();
  // SamplingDispatch sends this pairing of code and method to RandomLatinHypercubeNormal instead,
  // so the branch serves direct callers of this method.
  if ((code == kNormalCode || code == kLognormalCode) && method == kRandomLatinHypercube) {
    ArrayRef result;
    InverseNormalSample(result);
    return result;
  }
  const int32_t n = SampleSize();
  ArrayRef result(n, false);
  if (result.IsNull() || IsAborted()) return result;
  if (code == kNormalCode) {
    MedianStrataNormal(result);
    return result;
  }
  if (code == kLognormalCode) {
    MedianStrataLognormal(result);
    return result;
  }
  ArrayRef table;
  if (code == kFractilesCode) {
    table = params;
  } else if (code == kUniformCode) {
    table = UnitIntervalList();
  } else {
    throw xTypeMismatch();
  }
  ArrayBody *body = result.Body();
  for (int32_t j = 1; j <= n; ++j) {
    PeriodicAbortCheck(j);
    // Stratum j covers (j - 1)/n to j/n. The median method takes its middle and draws nothing from
    // the uniform stream: n = 4 gives 0.125, 0.375, 0.625, 0.875. Otherwise one uniform per
    // stratum picks the point, so the fractiles still ascend with j.
    const double offset = method == kMedianLatinHypercube ? 0.5 : SamplerUniform();
    body->Element(j).SetNumber(SampleFractile(table, (j - offset) / n));
  }
  SetRunIndex(result);
  return result;
}

namespace {

/* The parameters when one is an array (a sample over Run, for a
** distribution whose parameter is itself uncertain): the same formulas by
** the language's operators, element by element, so that sample position r
** takes the parameters' position r. */
ArrayRef ApplyParametersOverValues(int32_t code, const ArrayRef &sample, const ArrayRef &params) {
  const Value &p1 = params.Body()->Element(1);
  const Value &p2 = params.Body()->Element(2);
  Value x;
  x.SetArray(sample);
  if (code == kNormalCode) {
    EvaluateBinaryOperator(kOpTimes, x, p2, x);
    EvaluateBinaryOperator(kOpPlus, x, p1, x);
  } else if (code == kLognormalCode) {
    // The work is done in logarithms, where scale and median become a product and a sum; the
    // exponential must come last.
    Value logScale, logMedian;
    ElementaryFunctionOverValue(kBuiltinLn, p2, logScale);
    ElementaryFunctionOverValue(kBuiltinLn, p1, logMedian);
    EvaluateBinaryOperator(kOpTimes, x, logScale, x);
    EvaluateBinaryOperator(kOpPlus, x, logMedian, x);
    ElementaryFunctionOverValue(kBuiltinExp, x, x);
  } else {
    Value width;
    EvaluateBinaryOperator(kOpMinus, p2, p1, width);
    EvaluateBinaryOperator(kOpTimes, width, x, x);
    EvaluateBinaryOperator(kOpPlus, x, p1, x);
  }
  // An operator may leave something other than an array, and an abort may leave x incomplete; both
  // become the null result.
  if (x.kind != kArray || IsAborted()) return ArrayRef();
  return ArrayRef::Share(ValueAsArray(x));
}

}  // namespace

ArrayRef ApplyDistributionParameters(int32_t code, ArrayRef sample, const ArrayRef &params) {
  if (sample.IsNull()) return sample;
  // Fractile samples already hold final values from their table. This test stands before the null
  // check on params, so they pass through without it.
  if (code != kNormalCode && code != kLognormalCode && code != kUniformCode) return sample;
  if (params.IsNull()) return ArrayRef();
  // One parameter that is not a Number is enough to send both through the operators; the loop
  // below needs two plain doubles.
  if (params.Body()->Element(1).kind != kNumber || params.Body()->Element(2).kind != kNumber)
    return ApplyParametersOverValues(code, sample, params);
  const double p1 = NumberAt(params, 1);
  const double p2 = NumberAt(params, 2);
  ArrayBody *body = sample.Body();
  const int32_t stored = body->IsConstant() ? 1 : body->count;
  // The sample is the caller's own new body, so it is changed in place.
  for (int32_t i = 1; i <= stored; ++i) {
    Value &element = body->Element(i);
    if (element.kind != kNumber) continue;
    const double z = element.payload.number;
    double x;
    if (code == kNormalCode) {
      x = z * p2 + p1;
    } else if (code == kLognormalCode) {
      // With median 10 and geometric deviation 2, z = 1 gives 20 and z = -1 gives 5; z = 0 gives
      // the median.
      x = std::exp(z * std::log(p2) + std::log(p1));
    } else {
      // Reversed bounds work too, with a negative width: min 10, max 4 and z = 0.25 give 8.5.
      x = (p2 - p1) * z + p1;
    }
    element.payload.number = x;
  }
  return sample;
}

ArrayRef SamplingDispatch(int32_t code, const ArrayRef &params) {
  const int32_t method = SamplingMethod();
  // Also catches the -1 that SamplingMethod returns for NaN. It runs before the abort test, so a
  // bad method is reported even while an abort is pending.
  if (method < kMedianLatinHypercube || method > kSimpleMonteCarlo) {
    ReportFunctionError(code, kErrorBadSamplingMethod);
    return ArrayRef();
  }
  if (IsAborted()) return ArrayRef();
  ArrayRef sample;
  if (method == kSimpleMonteCarlo) {
    if (code == kFractilesCode) {
      sample = MonteCarloTableSample(params);
    } else if (code == kNormalCode || code == kLognormalCode) {
      // Lognormal starts from the same standard normal deviates; ApplyDistributionParameters makes
      // the difference between the two.
      sample = MonteCarloNormalSample();
    } else if (code == kUniformCode) {
      sample = MonteCarloUniformSample();
    } else {
      ReportFunctionError(code, kErrorNoMonteCarloSampler);
      return ArrayRef();
    }
  } else if ((code == kNormalCode || code == kLognormalCode) && method == kRandomLatinHypercube) {
    sample = RandomLatinHypercubeNormal();  // shuffled as it is drawn
  } else {
    sample = LatinHypercubeSample(code, params);
    ShuffleSample(sample);
  }
  // Shuffled before the parameters apply: for Number parameters the order
  // makes no difference, while a parameter sampled over Run must meet the
  // deviates in their final order to keep its own pairing with them.
  return ApplyDistributionParameters(code, std::move(sample), params);
}

ArrayRef UniformSample() {
  if (g_uniformParams == nullptr) {
    ArrayRef list(2, false);
    if (list.IsNull()) return list;
    g_uniformParams = list.Body();
    // This reference keeps the body alive once the local list goes out of scope;
    // ReleaseUniformSampleList gives it back.
    ArrayBody::AddReference(g_uniformParams);
  }
  // The body is shared with callees, so the bounds are written anew on each call. With 0 and 1 the
  // parameter step leaves the drawn values unchanged.
  g_uniformParams->Element(1).SetNumber(0.0);
  g_uniformParams->Element(2).SetNumber(1.0);
  return SamplingDispatch(kUniformCode, ArrayRef::Share(g_uniformParams));
}

void ReleaseUniformSampleList() {
  ArrayBody::Release(g_uniformParams);
  // Cleared so that a later UniformSample builds a new list instead of using the released one.
  g_uniformParams = nullptr;
}

ArrayRef CheckedSample(int32_t code, const ArrayRef &params) {
  bool ok = true;
  // A null list skips the checks; for these two codes ApplyDistributionParameters then returns the
  // null array.
  if (!params.IsNull() && (code == kNormalCode || code == kLognormalCode)) {
    const Value &p1 = params.Body()->Element(1);
    const Value &p2 = params.Body()->Element(2);
    if (code == kNormalCode) {
      // NaN fails the comparison and so counts as a bad deviation, as does any element that is no
      // Number. Zero passes and makes each sampled value the mean. The mean itself is not checked.
      if (!AllNumbers(p2, [](double x) { return x >= 0.0; })) {
        ReportFunctionFailure(code, kErrorNegativeStdDeviation, ok);
      }
    } else {
      if (!AllNumbers(p1, [](double x) { return x > 0.0; })) {
        ReportFunctionFailure(code, kErrorMedianNotPositive, ok);
      }
      if (!AllNumbers(p2, [](double x) { return x >= 1.0; })) {
        ReportFunctionFailure(code, kErrorGsdBelowOne, ok);
      }
    }
  }
  if (!ok) return ArrayRef();
  return SamplingDispatch(code, params);
}

double DistributionMidValue(int32_t code, const ArrayRef &params) {
  if (code == kFractilesCode) return SampleFractile(params, 0.5);
  if (!IsDistributionCode(code)) {
    ReportFunctionError(code, kErrorNoMidValue);
    return EngineNaN();
  }
  const double p1 = ParameterNumber(params, 1);
  const double p2 = ParameterNumber(params, 2);
  if (code == kNormalCode) {
    if (p2 >= 0.0) return p1;
    ReportFunctionError(code, kErrorNegativeStdDeviation);
    return EngineNaN();
  }
  if (code == kLognormalCode) {
    if (p1 > 0.0 && p2 >= 1.0) return p1;
    // Only one error is reported here, the median first: median -1 with deviation 0.5 names the
    // median, where CheckedSample would report both.
    ReportFunctionError(code, p1 > 0.0 ? kErrorGsdBelowOne : kErrorMedianNotPositive);
    return EngineNaN();
  }
  return (p1 + p2) / 2.0;
}

bool IsNondecreasing(const Value &list) {
  if (list.kind != kArray) return false;
  ArrayBody *body = ValueAsArray(list);
  if (body == nullptr) return false;
  const int32_t n = body->count;
  // Kinds are checked in a pass of their own, so a list holding anything but Numbers answers false
  // without a report, even if it also decreases.
  for (int32_t i = 1; i <= n; ++i) {
    if (body->Element(i).kind != kNumber) return false;
  }
  for (int32_t i = 1; i < n; ++i) {
    // Equal neighbours pass: {1, 1, 2} is accepted, while {1, 3, 2} stops at i = 2.
    if (body->Element(i).payload.number > body->Element(i + 1).payload.number) {
      const int32_t builtin = ArrayBuiltinTupleCode(list);
      if (builtin != kNoBuiltinTupleCode) ReportFunctionError(builtin, kErrorFractilesDecrease);
      return false;
    }
  }
  return true;
}

void CheckUniformBounds(const ArrayRef &params) {
  if (params.IsNull()) return;
  const Value &p1 = params.Body()->Element(1);
  const Value &p2 = params.Body()->Element(2);
  if (p1.kind != kNumber || p2.kind != kNumber) return;
  // Equal bounds and NaN give no warning. Reversed bounds only warn; the sample or mid value is
  // still computed from them.
  if (!(p1.payload.number > p2.payload.number)) return;
  const SamplerServices &services = CurrentSamplerServices();
  if (services.currentObjectHasNoResult()) services.reportMathMessage(kMathReversedBounds);
}

ArrayRef MakeParameterPair(const Value &p1, const Value &p2) {
  ArrayRef pair(2, false);
  if (pair.IsNull()) return pair;
  pair.Body()->Element(1) = p1;
  pair.Body()->Element(2) = p2;
  return pair;
}

void EvalTwoParameterDistribution(int32_t code, const Value &p1, const Value &p2, Value &out,
                                  bool sampleMode) {
  // Cleared before p1 and p2 are read, so out must not be the same Value as either.
  out.Clear();
  ArrayRef params = MakeParameterPair(p1, p2);
  if (IsAborted()) return;
  params.SetBuiltinTuple(code);
  if (code == kUniformCode) CheckUniformBounds(params);
  if (sampleMode) {
    out.SetArray(CheckedSample(code, params));
  } else {
    const double v = DistributionMidValue(code, params);
    // Drops the NaN of a reported failure and also an overflow: bounds of 1e308 and 1e308 add up
    // to infinity, and out stays Empty.
    if (std::isfinite(v)) out.SetNumber(v);
  }
  // An abort raised during the drawing may leave a partly filled sample, which must not reach the
  // caller.
  if (IsAbortFlagSet()) out.Clear();
}

}  // namespace vosk
