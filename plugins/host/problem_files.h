// problem_files.h - LPREAD, LPWRITE, LPWRITEIIS and LPFINDIIS: problems
// read from and written to the optimizer library's problem files, and the
// irreducible infeasible subset of a problem's constraints.
#ifndef VOSK_PLUGINS_HOST_PROBLEM_FILES_H
#define VOSK_PLUGINS_HOST_PROBLEM_FILES_H

#include <cstdint>

#include "runtime/array.h"
#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

// Built-in ids.
inline constexpr int32_t kLpWriteId = 150;
inline constexpr int32_t kLpReadId = 157;
inline constexpr int32_t kLpWriteIisId = 160;
inline constexpr int32_t kLpFindIisId = 161;

inline constexpr int32_t kMessageNotLinearProblem = 40302;  // %1%: the built-in's name
inline constexpr int32_t kMessageNoOptimizerEntry = 40303;  // %1%: the built-in's name
inline constexpr int32_t kMessageLpWriteIoError = 40304;    // %1%: the full path, %2%: the built-in's name
inline constexpr int32_t kMessageLpWriteBadParameter = 40305;  // %1%: the built-in's name
inline constexpr int32_t kMessageLpReadCannotParse = 40306;  // %1%: the full path
inline constexpr int32_t kMessageLpReadVarsLength = 40307;
inline constexpr int32_t kMessageLpReadConstraintsLength = 40308;
inline constexpr int32_t kMessageLpReadCannotLoad = 40309;

// Runs one of the four built-ins; false for another id. Each reports its
// failures as evaluation errors and answers Empty after one.
bool RunProblemFileFunction(int32_t id, const ArrayRef &arguments, Value &result);

// "sequence(first,last)", the numbers in decimal: the definition of the
// local indexes LPREAD makes.
Tex SequenceText(int32_t first, int32_t last);

// An object-id Value holding the argument's id when the argument at the
// position (from 1) is of kind ObjectId, ObjectIdAlt or ParameterRef; id 0
// otherwise, also when the call has fewer arguments.
Value ArgumentObjectIdValue(const ArrayRef &arguments, int32_t position);

}  // namespace vosk

#endif
