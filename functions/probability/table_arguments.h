/*
** table_arguments.h - the two tables and the index of the built-ins that
** take a pair of tables along a common index (the density tables and the
** curve distributions).
**
** The index is named by an optional third argument, else found as the
** first dimension of the second table that the first also has. Two plain
** lists of one length with no index between them are laid along the
** built-in's own object, so that the element-wise machinery aligns them.
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_TABLE_ARGUMENTS_H
#define VOSK_FUNCTIONS_PROBABILITY_TABLE_ARGUMENTS_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

/* Items of the function-error list. */
inline constexpr uint16_t kErrorTablesDifferInLength = 26;
inline constexpr uint16_t kErrorNoCommonIndex = 53;
inline constexpr uint16_t kErrorIndexNotAlongTables = 54;
inline constexpr uint16_t kErrorProbabilitiesNormalized = 28;
inline constexpr uint16_t kErrorTableNotOverSelf = 49;
inline constexpr uint16_t kErrorProbabilitiesDoNotSumToOne = 50;
inline constexpr uint16_t kErrorCumulativeNotFromZero = 62;
inline constexpr uint16_t kErrorCumulativeNotToOne = 63;

/* Category of the built-in objects that stand for built-in functions. */
inline constexpr int32_t kBuiltinFunctionCategory = 4;

/* Reads the tuple args of built-in id into first, second and index (index
** 0 on entry). False, with a function error reported, when the tables
** cannot be used together. */
bool UnpackTableArgs(int32_t id, const Value &args, Value &first, Value &second, ObjectId &index);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_TABLE_ARGUMENTS_H
