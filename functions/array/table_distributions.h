/*
** table_distributions.h - the two kernels of the element-wise driver that
** turn a table along one index into an uncertain quantity: a cumulative
** probability curve (kernel 61) and a piecewise linear density (kernel 60).
**
** In sample mode each gives a sample over Run, drawn by inverting its
** curve at uniform deviates; otherwise the median. The tables are checked
** first; repeated values are then spread apart in the kernel's own copy,
** never in the caller's value.
*/
#ifndef VOSK_FUNCTIONS_ARRAY_TABLE_DISTRIBUTIONS_H
#define VOSK_FUNCTIONS_ARRAY_TABLE_DISTRIBUTIONS_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

inline constexpr int32_t kBuiltinDensityCurve = 60;
inline constexpr int32_t kBuiltinCumulativeCurve = 61;
/* Tests of IsMonotonic. */
inline constexpr int32_t kTestNonDecreasing = 15;
inline constexpr int32_t kTestIncreasing = 16;
/* Equal neighbours are moved apart by this share of the gap to the next
** value. */
inline constexpr double kTieSpread = 1e-6;

/* Whether list never decreases (15) or always increases (16); a NaN never
** fails. With adjust (test 15) the j-th repeat of a run of equal values d
** becomes d + j * gap * 1e-6, gap being the next larger value minus d (for
** a run at the end, d minus the value before the run): list must be the
** caller's own copy. A list whose first element is an array is tested per
** sample when it varies along Run, else passes. Throws xTypeMismatch for a
** non-array. */
bool IsMonotonic(Value &list, int32_t test, bool adjust);

/* Kernel 61: P cumulative probabilities at the values U (one index). */
void CumulativeCurveKernel(const Value &P, const Value &U, Value &result, uint8_t sampleMode, int32_t code);
/* Kernel 60: densities A at the values U (one index). */
void DensityCurveKernel(const Value &A, const Value &U, Value &result, uint8_t sampleMode);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_ARRAY_TABLE_DISTRIBUTIONS_H
