// problem_definition.h - LPDEFINE and QPDEFINE: model arrays turned into a
// problem loaded into the optimizer library, and the argument readers they
// share with the non-linear definition.
#ifndef VOSK_PLUGINS_HOST_PROBLEM_DEFINITION_H
#define VOSK_PLUGINS_HOST_PROBLEM_DEFINITION_H

#include <cstdint>

#include "runtime/array.h"
#include "tools/optimizer-standin/voskopt.h"
#include "vosk/shared_records.h"

namespace vosk {

inline constexpr int32_t kMessageBadSense = 40297;         // "Sense option must be ..."
inline constexpr int32_t kMessageBadCType = 40298;         // "CType option must be C,I, or B"
inline constexpr int32_t kMessageLpNotLoaded = 40301;      // "LP could not be defined."
inline constexpr int32_t kMessageQpIndexLengths = 40312;   // Vars2 not as long as Vars
inline constexpr int32_t kMessageQpIndefinite = 40314;     // the Q matrix is indefinite (a warning)

// Built-in ids.
inline constexpr int32_t kLpDefineId = 146;
inline constexpr int32_t kQpDefineId = 147;

// The built-ins: result is the problem Value, or Empty after a failure
// (reported). A non-number coefficient of lhs or Q raises xTypeMismatch.
void LpDefine(const ArrayRef &arguments, Value &result);
void QpDefine(const ArrayRef &arguments, Value &result);

// 'L', 'G', 'E' or 'R' for a sense text; reports kMessageBadSense and
// raises xLpException for anything else.
char CheckSenseText(const Value &v);
// 'C', 'I' or 'B' from the first character, upper-cased; reports
// kMessageBadCType and raises xLpException otherwise.
char CheckCTypeText(const Value &v);

// The (i, j) element of an array found by index identity over at most two
// levels; a value that is not an array serves every (i, j). Raises
// xTypeMismatch when the element is not a Number.
double MatrixElementNumber(const Value &array, ObjectId first, int32_t i, ObjectId second, int32_t j);

// The argument at a position (from 1) when it exists and is not Empty, else
// the default.
Value GetArgumentOrDefault(const ArrayRef &arguments, int32_t position, const Value &fallback);

// Passes a present argument to setintparam (truncated toward zero, with
// saturation) or setdblparam; a present non-number passes NaN.
void SetIntParamFromArgument(VoskoptProblem handle, int32_t id, const ArrayRef &arguments, int32_t position);
void SetDblParamFromArgument(VoskoptProblem handle, int32_t id, const ArrayRef &arguments, int32_t position);

}  // namespace vosk

#endif
