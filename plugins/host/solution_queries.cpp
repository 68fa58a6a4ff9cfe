// solution_queries.cpp - LPSOLUTION, LPOPT, LPSLACK, LPSHADOW,
// LPREDUCEDCOST, LPSTATUSNUM and LPSTATUSTEXT.
//
// Each fetches the solution first (solving on first use) and answers Empty
// when that fails. Arrays are over the indexes and of the lengths recorded
// when the problem was defined, whatever those indexes hold now.
#include "plugins/host/solution_queries.h"

#include <vector>

#include "plugins/host/optimizer_problems.h"
#include "runtime/exceptions.h"
#include "runtime/tex.h"

namespace vosk {

namespace {

// Pairs a status code with its text. The texts are string literals, so LpStatusText can hand out
// the bare pointer and no caller has to free it.
struct StatusText {
  int32_t status;
  const char *text;
};

// The codes have gaps (3 is followed by 5, 13 by 65), so a row is found by comparing its status,
// not by using the code as a subscript.
const StatusText kStatusTexts[] = {
    {1, "optimal solution found"},
    {2, "no feasible solution"},
    {3, "objective unbounded"},
    {5, "iteration limit exceeded, feasible"},
    {6, "iteration limit exceeded, not yet feasible"},
    {7, "time limit exceeded, feasible"},
    {8, "time limit exceeded, not yet feasible"},
    {12, "user interrupted solution, feasible"},
    {13, "user interrupted solution, not yet feasible"},
    {65, "objective function changing too slowly"},
    {66, "all remedies failed to find a better point"},
    {67, "error in evaluating problem functions"},
    {68, "could not allocate enough memory"},
    {69, "attempt to re-enter DLL during solution"},
    {70, "MSL (Bayesian) global opt test satisfied"},
    {71, "Bounds missing for EV/MSL Require Bounds"},
    {72, "<= = >= bounds conflict with bin/alldif"},
    {73, "lb[i] > ub[i] for some variable bound i"},
    {74, "jacobian func could not compute gradients"},
    {101, "MIP optimal solution found"},
    {102, "MIP solution within epgap tolerance"},
    {103, "no feasible integer solution"},
    {104, "integer solution limit exceeded"},
    {105, "node limit exceeded, feasible"},
    {106, "node limit exceeded, no feasible"},
    {107, "time limit exceeded, feasible"},
    {108, "time limit exceeded, not feasible"},
    {200, "Linear model is not a valid assumption"},
    {201, "Inconsistent dataset - check the problem data"},
    {202, "Internal API error of the optimizer library"},
    {203, "Internal API error of the optimizer library"},
};

// An array over the index holding the numbers (the NullArray, and so
// Empty, while a resource error is pending).
void ArrayOver(ObjectId index, const std::vector<double> &numbers, Value &result) {
  ArrayRef array(static_cast<int32_t>(numbers.size()), false);
  if (array.IsNull()) {
    result = Value();
    return;
  }
  // Array elements count from 1 and the vector from 0, so numbers[0] goes to Element(1).
  for (size_t k = 0; k < numbers.size(); ++k) array.Body()->Element(static_cast<int32_t>(k + 1)).SetNumber(numbers[k]);
  array.SetIndexOid(index);
  ValueFromArrayRef(result, array);
}

// Reads only what FetchSolution left in the problem, so that call must come first. Values per
// variable go over varsIndex, values per constraint over constraintsIndex; the other queries give
// a single number or text.
void Answer(int32_t id, LpProblem &p, Value &result) {
  switch (id) {
    case kLpSolutionId: ArrayOver(p.varsIndex, p.variableValues, result); break;
    case kLpReducedCostId: ArrayOver(p.varsIndex, p.reducedCosts, result); break;
    case kLpSlackId: ArrayOver(p.constraintsIndex, p.slacks, result); break;
    case kLpShadowId: ArrayOver(p.constraintsIndex, p.dualValues, result); break;
    case kLpOptId: result.SetNumber(p.objectiveValue); break;
    case kLpStatusNumId: result.SetNumber(p.status); break;
    case kLpStatusTextId: result.SetText(TexFromCString(LpStatusTextOf(p))); break;
    default: break;
  }
}

}  // namespace

// The reference returned is not counted and the local Value is gone on return, so the caller's
// arguments must keep the problem alive while it is used.
LpProblem &ProblemArgument(const ArrayRef &arguments) {
  Value first;
  arguments.GetElement(1, first);
  if (!IsLpProblemValue(&first)) throw xTypeMismatch();
  // static_cast checks nothing at run time; the kind test above is what makes this downcast valid.
  return *static_cast<LpProblem *>(static_cast<OpaqueObject *>(first.Pointer()));
}

bool RunSolutionQuery(int32_t id, const ArrayRef &arguments, Value &result) {
  // The ids are 149 and 151 to 156. 150 lies between them but belongs to LPWRITE, so a plain range
  // from 149 would wrongly claim it.
  if (id != kLpSolutionId && (id < kLpStatusNumId || id > kLpOptId)) return false;
  // Called outside the try block, so a wrong argument type reaches the caller as xTypeMismatch,
  // while a failed solve ends as Empty.
  LpProblem &problem = ProblemArgument(arguments);
  try {
    problem.FetchSolution();
    Answer(id, problem, result);
  } catch (const xLpException &) {
    result = Value();
  }
  // True even after a failed solve: it says that the id was handled, not that there is an answer.
  return true;
}

const char *LpStatusText(int32_t status) {
  for (const StatusText &row : kStatusTexts)
    if (row.status == status) return row.text;
  return "unknown optimizer status code";
}

// With status 105 and nodeLimitGiven false, the table's "node limit exceeded, feasible" would name
// a limit the definition never set, so this text replaces it.
const char *LpStatusTextOf(const LpProblem &p) {
  if (p.status == VOSKOPT_STATUS_NODES_FEASIBLE && !p.nodeLimitGiven)
    return "feasible integer solution found, not proven optimal";
  return LpStatusText(p.status);
}

}  // namespace vosk
