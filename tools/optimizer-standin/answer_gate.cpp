// answer_gate.cpp - the last check of every outcome.
#include "answer_gate.h"

#include <cmath>

#include "linear_solver.h"
#include "point_check.h"

namespace voskopt {

namespace {

bool HasIntegerColumns(const Problem &p) {
  for (char t : p.variableTypes)
    if (t != 'C') return true;
  return false;
}

// Every column within finite bounds (a binary one always is).
bool EveryColumnBounded(const Problem &p) {
  for (int i = 0; i < p.variables; ++i)
    if (p.variableTypes[i] != 'B' &&
        (p.lowerBounds[i] <= -VOSKOPT_INFINITY || p.upperBounds[i] >= VOSKOPT_INFINITY))
      return false;
  return true;
}

bool PointPasses(const Problem &p, const PointJudge &meets) {
  if (p.values.size() != static_cast<size_t>(p.variables)) return false;
  for (double v : p.values)
    if (!std::isfinite(v)) return false;
  return meets(p.values);
}

// The status of the same end without a point: a limit's "not feasible"
// code, 106 only where the caller's node limit ended the search, else a
// search that gave up (66).
int StatusAfterFailedPoint(const Problem &p, int status, bool integer) {
  const int without = StatusWithoutPoint(status, integer);
  const bool callersNodes = status == VOSKOPT_STATUS_NODES_FEASIBLE &&
                            p.parameters.integers.count(VOSKOPT_PARAM_NODE_LIMIT) != 0;
  return without == VOSKOPT_STATUS_NODES_INFEASIBLE && !callersNodes ? VOSKOPT_STATUS_NO_REMEDY : without;
}

// The outcome without a point: zeros and no ranges, the status given.
void DropPoint(Problem &p, int status) {
  (void)ResetOutcome(p);
  p.status = status;
}

}  // namespace

void GateAnswer(Problem &p, const PointJudge &meets) {
  const bool integer = HasIntegerColumns(p);
  const bool unbounded = p.status == VOSKOPT_STATUS_UNBOUNDED;
  if (!unbounded && !StatusHasPoint(p.status)) return;
  if (!PointPasses(p, meets)) {
    DropPoint(p, unbounded ? VOSKOPT_STATUS_NO_REMEDY : StatusAfterFailedPoint(p, p.status, integer));
    return;
  }
  if (unbounded && EveryColumnBounded(p)) {
    if (integer)
      p.status = VOSKOPT_STATUS_NODES_FEASIBLE;
    else
      DropPoint(p, VOSKOPT_STATUS_NO_REMEDY);
  }
}

void SettleGiveUpByRelaxation(Problem &p) {
  if (p.status != VOSKOPT_STATUS_NO_REMEDY || !HasIntegerColumns(p) || p.kind != ProblemKind::Linear) return;
  Problem relaxation;
  relaxation.handle = p.handle;  // for the progress callback
  relaxation.variables = p.variables;
  relaxation.constraints = p.constraints;
  relaxation.objective.assign(p.variables, 0.0);
  relaxation.rightHandSides = p.rightHandSides;
  relaxation.senses = p.senses;
  relaxation.coefficients = p.coefficients;
  relaxation.lowerBounds = p.lowerBounds;
  relaxation.upperBounds = p.upperBounds;
  relaxation.variableTypes.assign(p.variables, 'C');
  relaxation.parameters = p.parameters;
  relaxation.parameters.doubles.erase(VOSKOPT_PARAM_OBJECTIVE_LOWER);
  relaxation.parameters.doubles.erase(VOSKOPT_PARAM_OBJECTIVE_UPPER);
  // A binary column is one within [0, 1] and its bounds.
  for (int i = 0; i < p.variables; ++i)
    if (p.variableTypes[i] == 'B') {
      relaxation.lowerBounds[i] = std::fmax(relaxation.lowerBounds[i], 0.0);
      relaxation.upperBounds[i] = std::fmin(relaxation.upperBounds[i], 1.0);
    }
  SolveLinearProblem(relaxation);
  // The continuous road answers 2 only where the exact simplex proved it.
  if (relaxation.status == VOSKOPT_STATUS_INFEASIBLE) p.status = VOSKOPT_STATUS_MIP_INFEASIBLE;
}

}  // namespace voskopt
