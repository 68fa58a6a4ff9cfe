/*
** random_latin_normal.h - the standard normal sample of the random Latin
** hypercube method, drawn as a whole.
**
** The sample is the one the general road gives (a stratified uniform
** sample, shuffled; each probability inverted on the normal curve, in that
** order, between its nearest points inverted before it; the result
** shuffled again), with the same draws, the same abort polls and every
** digit. Only where things are kept differs: the probabilities and their
** inverted points sit by stratum in one block, and both shuffles permute a
** list of strata instead of the sample's Values. An inversion then finds
** its probability and its neighbours' points in the same few cache lines,
** the shuffles move 4 bytes a position, and the Values are written once,
** in order.
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_RANDOM_LATIN_NORMAL_H
#define VOSK_FUNCTIONS_PROBABILITY_RANDOM_LATIN_NORMAL_H

#include "runtime/array.h"

namespace vosk {

/* A shuffled standard normal sample of the sample size over Run, by the
** random Latin hypercube method: InverseNormalSample followed by
** ShuffleSample, as to its values and draws. Null when aborted (callers
** discard an aborted sample however it is left) or when memory is short. */
ArrayRef RandomLatinHypercubeNormal();

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_RANDOM_LATIN_NORMAL_H
