/*
** apply_over_indexes.h - the element-wise driver of two operands over named
** indexes.
**
** The named indexes are brought innermost in both operands once; every other
** level is walked element by element, and where the operands reach the named
** indexes the kernel chosen by the operation code runs. The result comes back
** in canonical order.
*/
#ifndef VOSK_FUNCTIONS_ARRAY_APPLY_OVER_INDEXES_H
#define VOSK_FUNCTIONS_ARRAY_APPLY_OVER_INDEXES_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

/* Operation codes of the kernels. */
inline constexpr int32_t kKernelBuiltin15 = 15;
inline constexpr int32_t kKernelDistribution18 = 18;
inline constexpr int32_t kKernelDistribution19 = 19;
inline constexpr int32_t kKernelDistribution20 = 20;
inline constexpr int32_t kKernelIndexElementWhereEqual = 52;
inline constexpr int32_t kKernelDensityCurve = 60;
inline constexpr int32_t kKernelCumulativeCurve = 61;
inline constexpr int32_t kKernelBuiltin64 = 64;

/* result := the kernel of code applied over the named indexes i1 (and i2)
** of a and b. sampleMode goes to the kernels that sample; with
** allowConstant a walked level whose operand bodies are constant is
** computed once and stays constant. Any other code, or an operand that is
** neither scalar nor array, leaves result unchanged. */
void ApplyOverIndexes(int32_t code, const Value &a, const Value &b, ObjectId i1, ObjectId i2, Value &result,
                      uint8_t sampleMode, uint8_t allowConstant);

/* An array with a body over the given index (not a tuple). */
bool IsArrayOverIndex(const Value &v, ObjectId index);

/* Moves index innermost when v has at least two levels (levels) and index
** sits before the last. */
void MoveIndexInnermost(Value &v, ObjectId index, uint8_t levels);

/* Kernel 52: the element of a's index at the last position where a equals
** b (numbers exactly, texts trimmed); Null when none; Empty when aborted or
** a is not an array. */
void IndexElementWhereEqual(const Value &a, const Value &b, Value &result);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_ARRAY_APPLY_OVER_INDEXES_H
