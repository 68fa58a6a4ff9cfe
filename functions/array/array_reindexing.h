/*
** array_reindexing.h - the Array built-in: indexes attached to data, each
** level of the data relabelled with one index argument, cut or padded to
** the index's length, and plain values repeated along indexes they lack.
*/
#ifndef VOSK_FUNCTIONS_ARRAY_ARRAY_REINDEXING_H
#define VOSK_FUNCTIONS_ARRAY_ARRAY_REINDEXING_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

inline constexpr int32_t kBuiltinArray = 33;
inline constexpr int32_t kBuiltinArrayTable = 46;
/* Warning: a level's length differs from its index's. */
inline constexpr int32_t kMessageArrayLengthMismatch = 40265;

/* out := Array(I, J, ..., data) from the call's list as written: the data
** (last entry) evaluated in mode and copied deep, relabelled, in canonical
** order; Empty after a failed check of an index argument. Failures are
** reported under built-in 33, also for the table form 46. */
void EvalArrayFunction(const Value &arguments, int32_t mode, Value &out);

/* Relabels levels level+1 .. f of data (the caller's own, changed in place)
** with the ids held by the entries of indexes (a tuple of ObjectIds), level
** counting the levels already done (0 at the top). success is read, never
** set here. */
void ReindexLevels(Value &data, const Value &indexes, int32_t mode, int32_t &level, int32_t f, bool &success);

/* A table's cells are shaped by its indexes when its definition is read; an
** index changed since leaves levels of another length. Each level of data
** over a named index whose element list is now longer or shorter is padded
** with Empty or cut at the end, with the warning the Array built-in gives
** (while warnings are enabled); data keeps its shared bodies unchanged and
** receives a copy when anything is resized. */
void ConformLevelsToIndexes(Value &data);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_ARRAY_ARRAY_REINDEXING_H
