/*
** sampling_dispatch.h - drawing a sample of a distribution by the sampling
** method of system variable 32, and the mid values.
**
** A sample is an array of n Numbers (n = system variable 2) over Run. The
** Latin hypercube methods (0 median, 1 random) draw one value per stratum
** in ascending order, apply the distribution's parameters and then shuffle
** (see sample_shuffle.h); simple Monte Carlo (2) draws independent values
** and never shuffles. Each call draws its own sample from the one stream,
** so results depend on the order of evaluation.
**
** A parameter list holds exactly two Values for Normal (mean, standard
** deviation), Lognormal (median, geometric standard deviation) and Uniform
** (min, max); for Fractiles it is the list of fractile values itself.
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_SAMPLING_DISPATCH_H
#define VOSK_FUNCTIONS_PROBABILITY_SAMPLING_DISPATCH_H

#include <cstdint>

#include "runtime/array.h"

namespace vosk {

/* The sample of a distribution code in the current method; the NullArray
** (after reporting) for a method outside 0 to 2, on abort, or for a code
** simple Monte Carlo cannot draw. */
ArrayRef SamplingDispatch(int32_t code, const ArrayRef &params);

/* Methods 0 and 1 before the parameters and the shuffle: ascending strata
** over Run. Throws xTypeMismatch for a code with no fractile table. */
ArrayRef LatinHypercubeSample(int32_t code, const ArrayRef &params);

/* mean + sd z, exp(ln median + ln gsd z), min + (max - min) u; other codes
** leave the sample as it is. A parameter that is an array (a sample over
** Run: the callers walk every other index) combines with the sample element
** by element through the language's operators. The NullArray when the
** sample is null or the outcome is no array. */
ArrayRef ApplyDistributionParameters(int32_t code, ArrayRef sample, const ArrayRef &params);

/* A sample of Uniform(0, 1) in the current method. */
ArrayRef UniformSample();
/* Frees the parameter list UniformSample keeps (engine shut-down). */
void ReleaseUniformSampleList();

/* Checks the parameters of Normal (sd >= 0) and Lognormal (median > 0, gsd
** >= 1; both checks run), then SamplingDispatch; the NullArray after a
** failed check. */
ArrayRef CheckedSample(int32_t code, const ArrayRef &params);

/* The deterministic value: the median of a fractile list, the mean, the
** median, the middle of the bounds. NaN after a reported failure. */
double DistributionMidValue(int32_t code, const ArrayRef &params);

/* True for an array of Numbers (an empty one too) that never decreases; a
** decrease in a list marked as a built-in's argument tuple is reported
** against that built-in. */
bool IsNondecreasing(const Value &list);

/* Warns once per object computation about bounds given in reverse order. */
void CheckUniformBounds(const ArrayRef &params);

/* {p1, p2} over the unnamed dimension. */
ArrayRef MakeParameterPair(const Value &p1, const Value &p2);

/* The per-element kernel of Normal, Lognormal and Uniform: out is the sample
** over Run in sample mode, the mid value in mid mode, Empty when there is
** none or an abort is pending. */
void EvalTwoParameterDistribution(int32_t code, const Value &p1, const Value &p2, Value &out,
                                  bool sampleMode);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_SAMPLING_DISPATCH_H
