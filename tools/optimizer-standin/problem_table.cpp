// problem_table.cpp - problems by handle.
#include "problem_table.h"

#include <cmath>

#include <limits>
#include <map>

namespace voskopt {

namespace {

// Shared state behind every function here. Map nodes do not move, so a pointer from FindProblem
// stays good while other problems come and go, until its own handle is removed.
struct Table {
  std::map<VoskoptProblem, Problem> problems;
  VoskoptProblem lastHandle = 0;
  ParameterSet nullProblem;
};

Table &TheTable() {
  static Table table;
  return table;
}

}  // namespace

VoskoptProblem AddProblem(Problem &&problem) {
  Table &table = TheTable();
  // Tested before the increment, which would overflow at the maximum. Handles count up from 1 and
  // are not reused, so a removed problem's handle cannot come to mean a newer one.
  if (table.lastHandle == std::numeric_limits<VoskoptProblem>::max()) return VOSKOPT_NO_PROBLEM;
  const VoskoptProblem handle = ++table.lastHandle;
  auto placed = table.problems.emplace(handle, std::move(problem)).first;
  // The problem carries its own handle because ProgressAsksToStop passes it to the callback.
  placed->second.handle = handle;
  return handle;
}

Problem *FindProblem(VoskoptProblem handle) {
  if (handle == VOSKOPT_NO_PROBLEM) return nullptr;
  auto &problems = TheTable().problems;
  auto it = problems.find(handle);
  return it != problems.end() ? &it->second : nullptr;
}

// erase returns the number of entries removed, so a second removal of the same handle gives false.
bool RemoveProblem(VoskoptProblem handle) {
  return handle != VOSKOPT_NO_PROBLEM && TheTable().problems.erase(handle) == 1;
}

ParameterSet &NullProblemParameters() { return TheTable().nullProblem; }

bool ProgressAsksToStop(const Problem &p) {
  return p.parameters.progress != nullptr && p.parameters.progress(p.handle, VOSKOPT_PROGRESS_NODE) != 0;
}

namespace {
bool HasNaN(const std::vector<double> &values) {
  for (double v : values)
    if (std::isnan(v)) return true;
  return false;
}

// A coefficient multiplies a variable: infinite, it has no meaning (GLPK
// would solve with it or write it, and nothing reads such a file back).
bool HasNonFinite(const std::vector<double> &values) {
  for (double v : values)
    if (!std::isfinite(v)) return true;
  return false;
}
}  // namespace

// Clears the outcome even when the data is unusable; true means unusable, not success. The range
// vectors start as NaN because 0 could be a real limit.
bool ResetOutcome(Problem &p) {
  const double nan = std::nan("");
  p.values.assign(p.variables, 0.0);
  p.reducedCosts.assign(p.variables, 0.0);
  p.duals.assign(p.constraints, 0.0);
  p.slacks.assign(p.constraints, 0.0);
  p.objectiveValue = 0;
  p.objectiveLower.assign(p.variables, nan);
  p.objectiveUpper.assign(p.variables, nan);
  p.rhsLower.assign(p.constraints, nan);
  p.rhsUpper.assign(p.constraints, nan);
  return HoldsUnusableData(p);
}

// Infinity is legitimate in right-hand sides and bounds, where it means no limit, so only NaN is
// refused there. An empty quadratic passes.
bool HoldsUnusableData(const Problem &p) {
  return HasNonFinite(p.objective) || HasNaN(p.rightHandSides) || HasNonFinite(p.coefficients) ||
         HasNaN(p.lowerBounds) || HasNaN(p.upperBounds) || HasNonFinite(p.quadratic);
}

}  // namespace voskopt
