// solution_queries.h - the built-ins that read a problem's outcome: the
// solution, objective, slacks, shadow prices, reduced costs and status.
// The first query of a problem solves it.
#ifndef VOSK_PLUGINS_HOST_SOLUTION_QUERIES_H
#define VOSK_PLUGINS_HOST_SOLUTION_QUERIES_H

#include <cstdint>

#include "runtime/array.h"
#include "vosk/shared_records.h"

namespace vosk {

class LpProblem;

// Built-in ids.
inline constexpr int32_t kLpSolutionId = 149;
inline constexpr int32_t kLpStatusNumId = 151;
inline constexpr int32_t kLpStatusTextId = 152;
inline constexpr int32_t kLpSlackId = 153;
inline constexpr int32_t kLpShadowId = 154;
inline constexpr int32_t kLpReducedCostId = 155;
inline constexpr int32_t kLpOptId = 156;

// The problem of the first argument; xTypeMismatch when it is not a
// problem Value.
LpProblem &ProblemArgument(const ArrayRef &arguments);

// Runs the query of a built-in id among those above; false for another id.
bool RunSolutionQuery(int32_t id, const ArrayRef &arguments, Value &result);

// The text of a status code.
const char *LpStatusText(int32_t status);
// The status text of a solved problem: LpStatusText, but for status 105
// of a problem whose definition set no node limit, which says what the
// library knows of its point: feasible, not proven best.
const char *LpStatusTextOf(const LpProblem &p);

}  // namespace vosk

#endif
