/*
** sample_shuffle.h - the random pairing of Latin hypercube samples.
**
** Each stratified sample is permuted on its own, which pairs the strata of
** different quantities at random. The permutation is a single cycle through
** all positions (Sattolo's walk: j is drawn from 1 to i - 1, never i), so no
** element stays where it was; the stream of draws depends on that rule.
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_SAMPLE_SHUFFLE_H
#define VOSK_FUNCTIONS_PROBABILITY_SAMPLE_SHUFFLE_H

#include "runtime/array.h"

namespace vosk {

/* Permutes the sample's shared body in place with n - 1 draws. Nothing for
** the NullArray or when any element is not a Number; an abort (polled every
** 4096 elements) leaves the sample as it is at that point. */
void ShuffleSample(ArrayRef &sample);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_SAMPLE_SHUFFLE_H
