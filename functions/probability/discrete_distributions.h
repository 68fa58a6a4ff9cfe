/*
** discrete_distributions.h - POISSON, BINOMIAL, GEOMETRIC and
** HYPERGEOMETRIC.
**
** Uncertain counts sampled by inversion of a uniform sample over Run: the
** cumulative probabilities are summed exactly, term by term, and a deviate
** lying too far in the tail falls back to the normal approximation. The mid
** value is the median (BINOMIAL: n p rounded). POISSON, BINOMIAL and
** GEOMETRIC walk array parameters themselves; where the walked index is Run
** each element keeps only its own position of the sample.
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_DISCRETE_DISTRIBUTIONS_H
#define VOSK_FUNCTIONS_PROBABILITY_DISCRETE_DISTRIBUTIONS_H

#include <cstdint>

#include "runtime/array.h"

namespace vosk {

/* Numbered messages of the discrete distributions. */
inline constexpr int32_t kMessageHypergeometricPositives = 40043;
inline constexpr int32_t kMessageHypergeometricTrials = 40044;
inline constexpr int32_t kMessageGeometricProbability = 40053;
inline constexpr int32_t kMessageBinomialProbability = 40054;

/* x with erf(x) = y by bisection (at most 20 halvings, to 1e-8); NaN for y
** outside (-1, 1). */
double InverseErf(double y);

void EvalPoisson(const Value &mean, Value &result, bool sampleMode);
void EvalBinomial(const Value &args, Value &result, bool sampleMode);
/* Array abstraction over n and p; one uniform sample shared over Run. */
void BinomialOver(const Value &n, const Value &p, Value &result, bool sampleMode);
/* One (n, p) with the uniform deviates u (a Number or a sample over Run). */
void BinomialKernel(double n, double p, Value &result, bool sampleMode, const Value &u);
void EvalGeometric(const Value &p, Value &result, bool sampleMode);
void EvalHypergeometric(const Value &args, Value &result, bool sampleMode);
void HypergeometricKernel(double trials, double positives, double size, Value &result, bool sampleMode);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_DISCRETE_DISTRIBUTIONS_H
