// problem_definition.h - LPDEFINE and QPDEFINE: model arrays turned into a
// problem loaded into the optimizer library, and the argument readers they
// share with the non-linear definition.
#ifndef VOSK_PLUGINS_HOST_PROBLEM_DEFINITION_H
#define VOSK_PLUGINS_HOST_PROBLEM_DEFINITION_H

#include <cstdint>
#include <string>
#include <vector>

#include "functions/probability/distribution_values.h"
#include "plugins/host/optimizer_problems.h"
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

// --- argument readers shared with NLPDEFINE ----------------------------------

// Reports the numbered message as an evaluation error; raises xLpException.
[[noreturn]] void Fail(int32_t message);
// The argument at a position (from 1); Empty beyond the call's arguments.
Value Argument(const ArrayRef &arguments, int32_t position);
bool Present(const Value &v);
// The id of an ObjectId, ObjectIdAlt or ParameterRef argument; else 0.
ObjectId IndexArgument(const Value &v);
// The index's length (0 for id 0).
uint32_t IndexLength(ObjectId index);
double NumberOrZero(const Value &v);
// Element k (from 1) of an array argument; any other value stands for
// every element.
Value ElementOrSelf(const Value &v, int32_t k);
std::vector<double> Numbers(const Value &v, uint32_t count, double (*convert)(const Value &));
std::vector<char> Letters(const Value &v, uint32_t count, char (*check)(const Value &));
// Truncated toward zero, saturated at the int32 range (NaN: the minimum).
int32_t TruncatedInteger(double x);
// The text of a Text value.
std::string TextOf(const Value &v);
// Keeps one reference to each index and takes n and m from their lengths.
void RecordIndexes(LpProblem &p, ObjectId vars, ObjectId constraints);
// The objective (objCoefPosition 0: zeros), the coefficients (from the lhs
// argument when asked, else zeros), and from lhsPosition + 1 on: rhs,
// sense, maximize, lb, ub, ctype.
void FillLinearPart(LpProblem &p, const ArrayRef &arguments, int32_t objCoefPosition, int32_t lhsPosition,
                    bool coefficientsFromLhs);

// Runs a definition on a new problem the call holds one reference to; an
// xLpException leaves Empty, anything else propagates, and the call's
// reference goes either way (the last one destroys a failed problem).
template <class Problem, class Steps>
void Define(Value &result, Steps steps) {
  Problem *problem = new Problem();
  OpaqueObject::AddReference(problem);
  try {
    steps(*problem);
  } catch (const xLpException &) {
    result = Value();
  } catch (...) {
    OpaqueObject::Release(problem);
    throw;
  }
  OpaqueObject::Release(problem);
}


}  // namespace vosk

#endif
