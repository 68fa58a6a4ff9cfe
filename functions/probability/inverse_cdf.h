/*
** inverse_cdf.h - sampling by numeric inversion of a cumulative curve.
**
** The probabilities come from a uniform sample in the current method (under
** the random Latin hypercube method already stratified and shuffled), and
** each is inverted on the curve with a FractileCache of the points inverted
** so far, which keeps the brackets of later inversions narrow.
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_INVERSE_CDF_H
#define VOSK_FUNCTIONS_PROBABILITY_INVERSE_CDF_H

#include "functions/probability/fractile_cache.h"
#include "runtime/array.h"

namespace vosk {

/* Replaces result with a sample of the curve: UniformSample inverted point
** by point, in the uniform sample's order. The NullArray when the uniform
** sample is null or an abort is pending. Throws xInsufficientMemory when
** the cache cannot be allocated and xTypeMismatch for a non-number
** probability; the cache is freed either way. */
void InverseCurveSample(const CumulativeCurve &curve, ArrayRef &result);

/* A standard normal sample over Run by inversion of NormalCumulative. */
void InverseNormalSample(ArrayRef &result);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_INVERSE_CDF_H
