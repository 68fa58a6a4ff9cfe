// sensitivity_queries.h - LPOBJSA and LPRHSSA: the ranges over which an
// objective coefficient or a right-hand side may move with the optimal
// basis kept, as arrays over the local index RANGE ('lower', 'upper').
#ifndef VOSK_PLUGINS_HOST_SENSITIVITY_QUERIES_H
#define VOSK_PLUGINS_HOST_SENSITIVITY_QUERIES_H

#include <cstdint>

#include "runtime/array.h"
#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

inline constexpr int32_t kLpRhsSaId = 158;
inline constexpr int32_t kLpObjSaId = 159;

inline constexpr int32_t kMessageObjSaNotLinear = 40322;     // LpObjSa on a QP or NLP
inline constexpr int32_t kMessageObjSaUnknownVariable = 40325;
inline constexpr int32_t kMessageRhsSaUnknownConstraint = 40326;

// Runs LPOBJSA or LPRHSSA; false for another id.
bool RunSensitivityQuery(int32_t id, const ArrayRef &arguments, Value &result);

// A temporary index object (class 21) named by the identifier in upper
// case with the definition text as its attribute 14 and its element list
// as its result. The caller receives the creation reference (one counted
// id reference) and drops it with ObjectMap::Release when done. Throws
// xNullDereference when the object cannot be made.
ObjectId MakeLocalIndex(const char *identifier, const char *definition, const Value &elements);

// The index RANGE, made on first use and kept for the engine's life (made
// again after the engine is started anew).
ObjectId RangeIndex();

// Drops the reference RangeIndex keeps, at the engine's shut-down: RANGE
// then goes the way of any temporary record once nothing else holds it.
void ReleaseRangeIndex() noexcept;

}  // namespace vosk

#endif
