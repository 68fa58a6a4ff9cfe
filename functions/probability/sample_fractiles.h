/*
** sample_fractiles.h - fractiles of a sorted list of numbers, resampling a
** list to a given count, and two small tests on sample values.
**
** Lists are taken as sorted ascending; a constant list answers every
** position with its one element; an element that is not a Number reads as
** NaN. An empty list has no fractile: the result is NaN.
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_SAMPLE_FRACTILES_H
#define VOSK_FUNCTIONS_PROBABILITY_SAMPLE_FRACTILES_H

#include <cstdint>

#include "runtime/array.h"

namespace vosk {

/* Linear interpolation over the positions 0, 1/(n-1), ..., 1: p <= 0 gives
** the first element, p >= 1 the last; a fraction of a step of 1e-6 or less
** is not interpolated. */
double SampleFractile(const ArrayRef &sorted, double p);

/* Interpolation over the plotting positions (i - 0.5)/n, extended by one
** step beyond each end (2 x1 - x2 and 2 xn - x(n-1)). For p in [0, 1]. */
double ExtendedFractile(const ArrayRef &sorted, double p);

/* The numbers of the list sorted ascending, resampled to m points at the
** probabilities (i - 1)/(m - 1) of ExtendedFractile; m = 0 or m equal to
** the length gives the sorted list. One point sits at p = 0.5; an empty
** list gives m NaN points. The NullArray when an abort is pending after the
** sort, or when list is not an array. */
ArrayRef SortAndResample(const Value &list, uint32_t m);

/* SampleFractile(SortAndResample(list, 0), p) for one probability, found by
** selection in linear time instead of a sort: the same number, since a
** fractile reads at most two neighbouring places of the sorted list. NaN
** when list is no array. */
double SelectedFractile(const Value &list, double p);

/* An array ByIndex over Run. */
bool IsRunArray(const Value &v);

/* A Number whose magnitude a satisfies a - floor(a) <= a 1e-15; values just
** below a whole number are not whole. */
bool IsIntegerValue(const Value &v);

/* Element i of an array as a number (NaN unless a Number); no bounds check. */
double NumberAt(const ArrayRef &list, int32_t i);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_SAMPLE_FRACTILES_H
