/*
** continuous_distributions.h - GAMMA, STUDENTT, CHISQUARED, WEIBULL,
** EXPONENTIAL and LOGISTIC.
**
** Each is sampled by inversion: a uniform sample (0.5 in mid mode, so the
** mid value is the median) is pushed through the quantile function. The
** gamma quantile is found numerically from the incomplete gamma function;
** the others are closed forms applied with the evaluator's element-wise
** operators, so array parameters give results over the union of their
** dimensions with Run innermost in sample mode. An abort leaves the result
** Empty (GAMMA and CHISQUARED: the result as it was).
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_CONTINUOUS_DISTRIBUTIONS_H
#define VOSK_FUNCTIONS_PROBABILITY_CONTINUOUS_DISTRIBUTIONS_H

#include <cstdint>

#include "runtime/array.h"

namespace vosk {

/* x with P(a, x) = p for the regularised lower incomplete gamma P: bracket
** upward from a in steps of sqrt(a), then bisection to 3e-7 in probability;
** where that lies more than kKeptQuantileSlack from p in true probability
** (shapes below about 0.1 or above a few hundred), the full-precision
** quantile. +infinity for p >= 1 or NaN. */
double GammaQuantile(double a, double p);

/* Gamma quantiles of a uniform sample, times scale. Scalars give a Number;
** otherwise element i of every array argument (one per sample, NaN past
** its end) gives element i. Throws xTypeMismatch for a scalar argument
** that is not a Number. */
void GammaSampleOver(const Value &shape, const Value &scale, Value &result, bool sampleMode);

void EvalGamma(const Value &args, Value &result, bool sampleMode);
void EvalChiSquared(const Value &dof, Value &result, bool sampleMode);
void EvalStudentT(const Value &dof, Value &result, bool sampleMode);
void EvalWeibull(const Value &args, Value &result, bool sampleMode);
void EvalExponential(const Value &rate, Value &result, bool sampleMode);
void EvalLogistic(const Value &args, Value &result, bool sampleMode);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_CONTINUOUS_DISTRIBUTIONS_H
