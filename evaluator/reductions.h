/*
** reductions.h - removing one dimension of a value by combining its
** elements along an index: minimum, maximum, SUM, average and PRODUCT, and
** the conditional minimum and maximum built on them.
**
** A value that does not vary along the index reduces to itself, except for
** SUM and PRODUCT, which count the index's length (x times n, x to the
** n-th, a text repeated n times) and say once per outermost reduction that
** their argument is not indexed by the named index.
*/
#ifndef VOSK_EVALUATOR_REDUCTIONS_H
#define VOSK_EVALUATOR_REDUCTIONS_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

inline constexpr int32_t kBuiltinMinimum = 13;
inline constexpr int32_t kBuiltinMaximum = 14;
inline constexpr int32_t kBuiltinSumReduction = 26;
inline constexpr int32_t kBuiltinAverage = 27;
inline constexpr int32_t kBuiltinProduct = 28;
inline constexpr int32_t kBuiltinCondMax = 113;
inline constexpr int32_t kBuiltinCondMin = 114;

/* The system variable that switches the not-indexed warning on. The
** system-variable table defines no object for it, so it reads 0 unless the
** reader below is replaced. */
inline constexpr int32_t kSysVarSumIndexWarning = 88;

/* Installs the reader of that switch (null restores GetSystemVariable of
** its number); answers the previous reader. */
using SumWarningSwitchReader = int32_t (*)();
SumWarningSwitchReader InstallSumWarningSwitchReader(SumWarningSwitchReader reader);

/* out := v reduced over indexId (0: the outermost level) by reduction id
** (13, 14, 26, 27 or 28). out may be v. Kinds that cannot be reduced leave
** out as it was. mode is handed on to nested reductions. */
void ReduceOverIndex(const Value &v, ObjectId indexId, int32_t id, int32_t mode, Value &out);

/* out := CONDMAX (113) or CONDMIN (114) of data over indexId, counting only
** the elements whose condition holds; no such element gives -infinity
** (CONDMAX) or +infinity (CONDMIN). Empty after an abort. */
void EvalCondMinMax(int32_t id, const Value &data, const Value &condition, ObjectId indexId, int32_t mode,
                    Value &out);

/* The nesting depth of the reductions running now (0 outside any). */
int32_t ReductionDepth();

}  // namespace vosk

#endif  // VOSK_EVALUATOR_REDUCTIONS_H
