// infeasible_subset.cpp - the deletion filter and the exports findiis and
// getiis.
//
// The filter starts from every row, the column bounds always kept, and
// tries the rows in ascending order: a row stays out when the rows left
// are still infeasible. What remains is infeasible while dropping any one
// of its rows makes it feasible (each row was kept because the rest became
// feasible without it, and later removals only shrink that rest). Only
// rows are ever listed: column bounds belong to every trial, so the bound
// count is always 0.
#include "infeasible_subset.h"

#include <new>
#include <vector>

#include "linear_solver.h"
#include "voskopt.h"

namespace voskopt {

int32_t FindInfeasibleSubset(Problem &p) {
  p.subsetFound = false;
  if (IntegerParameter(p.parameters, VOSKOPT_PARAM_KEEP_IIS_DATA) != 1 || p.kind != ProblemKind::Linear ||
      HoldsUnusableData(p))
    return VOSKOPT_BAD_ARGUMENT;
  std::vector<int32_t> rows;
  for (int32_t j = 0; j < p.constraints; ++j) rows.push_back(j);
  // A trial GLPK failed in decides nothing: the search ends with no
  // subset kept (getiis then refuses, as before any search). So does a
  // stop the progress callback asks for, before every trial (a trial is
  // one simplex, and a branch-and-cut that asks it too).
  if (ProgressAsksToStop(p)) return VOSKOPT_STOPPED;
  const Trial all = RowsFeasible(p, rows);
  if (all == Trial::Failed) return VOSKOPT_SOLVER_FAILED;
  if (all == Trial::Stopped) return VOSKOPT_STOPPED;
  if (all == Trial::Feasible) {
    rows.clear();
  } else {
    for (size_t k = 0; k < rows.size();) {
      if (ProgressAsksToStop(p)) return VOSKOPT_STOPPED;
      std::vector<int32_t> rest = rows;
      rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(k));
      const Trial without = RowsFeasible(p, rest);
      if (without == Trial::Failed) return VOSKOPT_SOLVER_FAILED;
      if (without == Trial::Stopped) return VOSKOPT_STOPPED;
      if (without == Trial::Feasible) ++k;
      else rows = std::move(rest);
    }
  }
  p.infeasibleRows = std::move(rows);
  p.subsetFound = true;
  return VOSKOPT_OK;
}

}  // namespace voskopt

using namespace voskopt;

extern "C" {

int32_t findiis(VoskoptProblem lp, int32_t *iisnumrows, int32_t *iisnumbounds) {
  Problem *p = FindProblem(lp);
  if (p == nullptr || iisnumrows == nullptr || iisnumbounds == nullptr) return VOSKOPT_BAD_ARGUMENT;
  try {
    const int32_t code = FindInfeasibleSubset(*p);
    if (code != VOSKOPT_OK) return code;
  } catch (const std::bad_alloc &) {
    return VOSKOPT_NO_MEMORY;
  }
  *iisnumrows = static_cast<int32_t>(p->infeasibleRows.size());
  *iisnumbounds = 0;
  return VOSKOPT_OK;
}

int32_t getiis(VoskoptProblem lp, int32_t *iisstat, int32_t *rowind, int32_t *rowbdtype, int32_t *iisnumrows,
               int32_t *, int32_t *, int32_t *iisnumbounds) {
  const Problem *p = FindProblem(lp);
  if (p == nullptr || !p->subsetFound || iisstat == nullptr || iisnumrows == nullptr || iisnumbounds == nullptr)
    return VOSKOPT_BAD_ARGUMENT;
  const int32_t count = static_cast<int32_t>(p->infeasibleRows.size());
  if (*iisnumrows < count || (count > 0 && (rowind == nullptr || rowbdtype == nullptr)))
    return VOSKOPT_BAD_ARGUMENT;
  for (int32_t k = 0; k < count; ++k) {
    const int32_t j = p->infeasibleRows[k];
    rowind[k] = j;
    // The side of the row the subset needs: 0 its upper limit ('L'), 1 its
    // lower limit ('G'), 2 both (an equality).
    rowbdtype[k] = p->senses[j] == 'L' ? 0 : p->senses[j] == 'G' ? 1 : 2;
  }
  *iisstat = count > 0 ? 1 : 0;
  *iisnumrows = count;
  *iisnumbounds = 0;
  return VOSKOPT_OK;
}

}  // extern "C"
