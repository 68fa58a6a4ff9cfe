// entry_points.cpp - the exports of libvoskopt.so but those of problem
// files (problem_files.cpp) and of infeasibility analysis
// (infeasible_subset.cpp).
//
// Every argument is checked before anything is stored: a caller's mistake
// is answered with a code, never with a crash or a partly loaded problem.
// No exception leaves an export (a failed allocation answers
// VOSKOPT_NO_MEMORY, or the handle 0 from the loads).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "answer_gate.h"
#include "decimal_rows.h"
#include "linear_solver.h"
#include "nonlinear_solver.h"
#include "point_check.h"
#include "problem_table.h"
#include "quadratic_solver.h"
#include "voskopt.h"

using namespace voskopt;

namespace {

constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

bool OneOf(char c, const char *letters) {
  for (; *letters != '\0'; ++letters)
    if (c == *letters) return true;
  return false;
}

// The count's entries of `from`, or false when they are missing. An empty
// array may be null.
template <class T>
bool CopyArray(const T *from, int64_t count, std::vector<T> &to) {
  if (count > 0 && from == nullptr) return false;
  to.assign(from, from + count);
  return true;
}

// As CopyArray, every entry one of the letters.
bool CopyLetters(const char *from, int64_t count, const char *letters, std::vector<char> &to) {
  if (!CopyArray(from, count, to)) return false;
  for (char c : to)
    if (!OneOf(c, letters)) return false;
  return true;
}

// The shape every load shares: counts, sense, dense matrix.
bool ValidShape(int32_t n, int32_t m, int32_t objsense, const int32_t *matbeg, const int32_t *matcnt,
                const int32_t *matind) {
  if (n < 0 || m < 0) return false;
  if (objsense != 1 && objsense != -1) return false;
  if (matbeg != nullptr || matcnt != nullptr || matind != nullptr) return false;
  return static_cast<int64_t>(n) * m <= kInt32Max;
}

// Fills what loadlp and loadnlp share; false for a missing or bad array.
bool LoadCommon(Problem &p, int32_t n, int32_t m, int32_t objsense, const double *rhs, const char *sense,
                const double *lb, const double *ub) {
  p.variables = n;
  p.constraints = m;
  p.objectiveSense = objsense;
  if (!CopyArray(rhs, m, p.rightHandSides) || !CopyLetters(sense, m, "LGER", p.senses) ||
      !CopyArray(lb, n, p.lowerBounds) || !CopyArray(ub, n, p.upperBounds))
    return false;
  p.variableTypes.assign(n, 'C');
  p.objectiveNonlinearity.assign(n, 'D');
  p.constraintNonlinearity.assign(static_cast<size_t>(n) * m, 'D');
  p.parameters = NullProblemParameters();
  return true;
}

// Parameters go to the problem, or to the null problem's defaults.
template <class Value>
int32_t SetParameter(VoskoptProblem lp, bool (*set)(ParameterSet &, int32_t, Value), int32_t id, Value value) {
  Problem *p = FindProblem(lp);
  if (p == nullptr && lp != VOSKOPT_NO_PROBLEM) return VOSKOPT_BAD_ARGUMENT;
  try {
    return set(p != nullptr ? p->parameters : NullProblemParameters(), id, value) ? VOSKOPT_OK
                                                                                   : VOSKOPT_BAD_ARGUMENT;
  } catch (const std::bad_alloc &) {
    return VOSKOPT_NO_MEMORY;
  }
}

// Solves a linear or quadratic program: on a copy whose rows of decimal
// data are scaled to integers (decimal_rows.h), so that every search and
// check judges them in the decimals the caller wrote, its answer through
// the gate (answer_gate.h) on those rows; the outcome then in terms of the
// rows as loaded.
void SolveLinearRows(Problem &p) {
  Problem work = p;
  const std::vector<double> factors = ScaleRowsToDecimals(work);
  if (work.quadratic.empty())
    SolveLinearProblem(work);
  else
    SolveQuadraticProblem(work);
  GateAnswer(work, [&work](const std::vector<double> &x) { return PointMeetsProblem(work, x); });
  SettleGiveUpByRelaxation(work);
  p.status = work.status;
  p.objectiveValue = work.objectiveValue;
  p.values = std::move(work.values);
  p.reducedCosts = std::move(work.reducedCosts);
  p.duals = std::move(work.duals);
  p.slacks = std::move(work.slacks);
  p.objectiveLower = std::move(work.objectiveLower);
  p.objectiveUpper = std::move(work.objectiveUpper);
  p.rhsLower = std::move(work.rhsLower);
  p.rhsUpper = std::move(work.rhsUpper);
  UnscaleRowOutcome(p, factors);
}

// Solves a problem as loaded. A non-linear problem calls back into the
// caller, which may load, solve and unload other problems meanwhile (the
// table keeps each problem in place) but not solve this one again: that
// answers status 69 and leaves the running solve alone.
int32_t Solve(VoskoptProblem lp) {
  Problem *p = FindProblem(lp);
  if (p == nullptr) return VOSKOPT_BAD_ARGUMENT;
  try {
    if (p->kind == ProblemKind::Nonlinear) {
      if (p->solving) {
        p->status = VOSKOPT_STATUS_REENTERED;
        return VOSKOPT_OK;
      }
      p->solving = true;
      struct Done {
        Problem &p;
        ~Done() { p.solving = false; }
      } done{*p};
      if (p->callerInitialValues != nullptr)
        p->initialValues.assign(p->callerInitialValues, p->callerInitialValues + p->variables);
      SolveNonlinearProblem(*p, lp);
    } else {
      SolveLinearRows(*p);
    }
    return VOSKOPT_OK;
  } catch (const std::bad_alloc &) {
    p->status = VOSKOPT_STATUS_NO_MEMORY;
    return VOSKOPT_NO_MEMORY;
  }
}

// Entries begidx..endidx of a problem's ranges; NaN before a solve that
// found them (and for problems this version does not range).
int32_t CopyRanges(const std::vector<double> &lows, const std::vector<double> &highs, int32_t count,
                   int32_t begidx, int32_t endidx, double *lower, double *upper) {
  if (begidx < 0 || endidx >= count || begidx > endidx || lower == nullptr || upper == nullptr)
    return VOSKOPT_BAD_ARGUMENT;
  for (int32_t k = begidx; k <= endidx; ++k) {
    const bool known = static_cast<size_t>(k) < lows.size();
    lower[k - begidx] = known ? lows[k] : std::nan("");
    upper[k - begidx] = known ? highs[k] : std::nan("");
  }
  return VOSKOPT_OK;
}

}  // namespace

extern "C" {

VoskoptProblem loadlp(const char *, int32_t numcols, int32_t numrows, int32_t objsense, const double *obj,
                      const double *rhs, const char *sense, const int32_t *matbeg, const int32_t *matcnt,
                      const int32_t *matind, const double *matval, const double *lb, const double *ub,
                      const double *, int32_t colspace, int32_t rowspace, int32_t nzspace) {
  if (!ValidShape(numcols, numrows, objsense, matbeg, matcnt, matind)) return VOSKOPT_NO_PROBLEM;
  const int64_t cells = static_cast<int64_t>(numcols) * numrows;
  if (colspace < numcols || rowspace < numrows || nzspace < cells) return VOSKOPT_NO_PROBLEM;
  try {
    Problem p;
    if (!LoadCommon(p, numcols, numrows, objsense, rhs, sense, lb, ub) || !CopyArray(obj, numcols, p.objective) ||
        !CopyArray(matval, cells, p.coefficients))
      return VOSKOPT_NO_PROBLEM;
    return AddProblem(std::move(p));
  } catch (const std::bad_alloc &) {
    return VOSKOPT_NO_PROBLEM;
  }
}

int32_t loadquad(VoskoptProblem lp, const int32_t *qmatbeg, const int32_t *qmatcnt, const int32_t *qmatind,
                 const double *qmatval, int32_t qnzspace, const double *var) {
  Problem *p = FindProblem(lp);
  if (p == nullptr || p->kind != ProblemKind::Linear) return VOSKOPT_BAD_ARGUMENT;
  if (qmatbeg != nullptr || qmatcnt != nullptr || qmatind != nullptr) return VOSKOPT_BAD_ARGUMENT;
  const int64_t n = p->variables;
  if (n * n > kInt32Max || qnzspace < n * n) return VOSKOPT_BAD_ARGUMENT;
  try {
    std::vector<double> quadratic, initial;
    if (!CopyArray(qmatval, n * n, quadratic)) return VOSKOPT_BAD_ARGUMENT;
    if (var != nullptr) initial.assign(var, var + n);
    p->quadratic = std::move(quadratic);
    p->initialValues = std::move(initial);
    // Loaded either way: an indefinite matrix is solved to a local optimum.
    return IsIndefinite(p->quadratic, p->variables) ? VOSKOPT_INDEFINITE : VOSKOPT_OK;
  } catch (const std::bad_alloc &) {
    return VOSKOPT_NO_MEMORY;
  }
}

int32_t loadctype(VoskoptProblem lp, const char *ctype) {
  Problem *p = FindProblem(lp);
  if (p == nullptr) return VOSKOPT_BAD_ARGUMENT;
  try {
    std::vector<char> types;
    if (!CopyLetters(ctype, p->variables, "CIB", types)) return VOSKOPT_BAD_ARGUMENT;
    p->variableTypes = std::move(types);
    p->subsetFound = false;
    return VOSKOPT_OK;
  } catch (const std::bad_alloc &) {
    return VOSKOPT_NO_MEMORY;
  }
}

VoskoptProblem loadnlp(const char *, int32_t numcols, int32_t numrows, int32_t objsense, double *,
                       const double *rhs, const char *sense, const int32_t *matbeg, const int32_t *matcnt,
                       const int32_t *matind, double *, double *var, const double *lb, const double *ub,
                       const double *, int32_t nzspace, VoskoptEvaluate funceval, VoskoptJacobian jacobian) {
  if (!ValidShape(numcols, numrows, objsense, matbeg, matcnt, matind)) return VOSKOPT_NO_PROBLEM;
  if (nzspace < static_cast<int64_t>(numcols) * numrows || funceval == nullptr) return VOSKOPT_NO_PROBLEM;
  try {
    Problem p;
    p.kind = ProblemKind::Nonlinear;
    if (!LoadCommon(p, numcols, numrows, objsense, rhs, sense, lb, ub)) return VOSKOPT_NO_PROBLEM;
    p.initialValues.assign(numcols, 0.0);
    p.callerInitialValues = var;
    p.evaluate = funceval;
    p.jacobian = jacobian;
    return AddProblem(std::move(p));
  } catch (const std::bad_alloc &) {
    return VOSKOPT_NO_PROBLEM;
  }
}

int32_t loadnltype(VoskoptProblem lp, const char *objtype, const char *matvaltype) {
  Problem *p = FindProblem(lp);
  if (p == nullptr || p->kind != ProblemKind::Nonlinear) return VOSKOPT_BAD_ARGUMENT;
  try {
    std::vector<char> objective = p->objectiveNonlinearity, constraints = p->constraintNonlinearity;
    if (objtype != nullptr && !CopyLetters(objtype, p->variables, "LND", objective)) return VOSKOPT_BAD_ARGUMENT;
    const int64_t cells = static_cast<int64_t>(p->variables) * p->constraints;
    if (matvaltype != nullptr && !CopyLetters(matvaltype, cells, "LND", constraints)) return VOSKOPT_BAD_ARGUMENT;
    p->objectiveNonlinearity = std::move(objective);
    p->constraintNonlinearity = std::move(constraints);
    return VOSKOPT_OK;
  } catch (const std::bad_alloc &) {
    return VOSKOPT_NO_MEMORY;
  }
}

int32_t optimize(VoskoptProblem lp) { return Solve(lp); }
int32_t mipoptimize(VoskoptProblem lp) { return Solve(lp); }

int32_t solution(VoskoptProblem lp, int32_t *stat, double *objval, double *x, double *piout, double *slack,
                 double *dj) {
  const Problem *p = FindProblem(lp);
  if (p == nullptr) return VOSKOPT_BAD_ARGUMENT;
  const bool solved = p->status != VOSKOPT_STATUS_NOT_SOLVED;
  if (stat != nullptr) *stat = p->status;
  if (objval != nullptr) *objval = solved ? p->objectiveValue : 0;
  for (int32_t i = 0; i < p->variables; ++i) {
    if (x != nullptr) x[i] = solved ? p->values[i] : 0;
    if (dj != nullptr) dj[i] = solved ? p->reducedCosts[i] : 0;
  }
  for (int32_t j = 0; j < p->constraints; ++j) {
    if (piout != nullptr) piout[j] = solved ? p->duals[j] : 0;
    if (slack != nullptr) slack[j] = solved ? p->slacks[j] : 0;
  }
  return VOSKOPT_OK;
}

int32_t objsa(VoskoptProblem lp, int32_t begidx, int32_t endidx, double *lower, double *upper) {
  const Problem *p = FindProblem(lp);
  if (p == nullptr) return VOSKOPT_BAD_ARGUMENT;
  return CopyRanges(p->objectiveLower, p->objectiveUpper, p->variables, begidx, endidx, lower, upper);
}

int32_t rhssa(VoskoptProblem lp, int32_t begidx, int32_t endidx, double *lower, double *upper) {
  const Problem *p = FindProblem(lp);
  if (p == nullptr) return VOSKOPT_BAD_ARGUMENT;
  return CopyRanges(p->rhsLower, p->rhsUpper, p->constraints, begidx, endidx, lower, upper);
}

int32_t unloadprob(VoskoptProblem *lp) {
  if (lp == nullptr || !RemoveProblem(*lp)) return VOSKOPT_BAD_ARGUMENT;
  *lp = VOSKOPT_NO_PROBLEM;
  return VOSKOPT_OK;
}

int32_t getproblimits(VoskoptProblem lp, int32_t type, int32_t *numcols, int32_t *numrows, int32_t *numints) {
  if (lp != VOSKOPT_NO_PROBLEM && FindProblem(lp) == nullptr) return VOSKOPT_BAD_ARGUMENT;
  if (type != VOSKOPT_TYPE_LP && type != VOSKOPT_TYPE_QP && type != VOSKOPT_TYPE_NLP && type != VOSKOPT_TYPE_MIP)
    return VOSKOPT_BAD_ARGUMENT;
  for (int32_t *count : {numcols, numrows, numints})
    if (count != nullptr) *count = kInt32Max;
  return VOSKOPT_OK;
}

int32_t setintparam(VoskoptProblem lp, int32_t whichparam, int32_t newvalue) {
  return SetParameter(lp, SetIntegerParameter, whichparam, newvalue);
}

int32_t setdblparam(VoskoptProblem lp, int32_t whichparam, double newvalue) {
  return SetParameter(lp, SetDoubleParameter, whichparam, newvalue);
}

// Like a parameter: on the null problem it becomes the default of every
// later load. Null removes the callback.
int32_t setmipcallbackfunc(VoskoptProblem lp, VoskoptProgress callback) {
  Problem *p = FindProblem(lp);
  if (p == nullptr && lp != VOSKOPT_NO_PROBLEM) return VOSKOPT_BAD_ARGUMENT;
  (p != nullptr ? p->parameters : NullProblemParameters()).progress = callback;
  return VOSKOPT_OK;
}

// --- entry points this library does not provide ------------------------------
int32_t testnltype(VoskoptProblem, int32_t, const double *, int32_t *, char *, char *) {
  return VOSKOPT_NOT_SUPPORTED;
}
int32_t varstat(VoskoptProblem, int32_t, int32_t, int32_t *) { return VOSKOPT_NOT_SUPPORTED; }
int32_t constat(VoskoptProblem, int32_t, int32_t, int32_t *) { return VOSKOPT_NOT_SUPPORTED; }
int32_t loadengine(const char *) { return VOSKOPT_NOT_SUPPORTED; }
int32_t getuse(VoskoptProblem, int32_t, int32_t *, int32_t *, int32_t *) { return VOSKOPT_NOT_SUPPORTED; }
int32_t reportuse(VoskoptProblem, int32_t) { return VOSKOPT_NOT_SUPPORTED; }
int32_t infointparam(VoskoptProblem, int32_t, int32_t *, int32_t *, int32_t *) { return VOSKOPT_NOT_SUPPORTED; }
int32_t infodblparam(VoskoptProblem, int32_t, double *, double *, double *) { return VOSKOPT_NOT_SUPPORTED; }
int32_t getintparam(VoskoptProblem, int32_t, int32_t *) { return VOSKOPT_NOT_SUPPORTED; }
int32_t getdblparam(VoskoptProblem, int32_t, double *) { return VOSKOPT_NOT_SUPPORTED; }
int32_t setdefaults(VoskoptProblem) { return VOSKOPT_NOT_SUPPORTED; }
int32_t setlpcallbackfunc(VoskoptProblem, VoskoptProgress) { return VOSKOPT_NOT_SUPPORTED; }
int32_t getlpcallbackfunc(VoskoptProblem, VoskoptProgress *) { return VOSKOPT_NOT_SUPPORTED; }
int32_t setnlpcallbackfunc(VoskoptProblem, VoskoptProgress) { return VOSKOPT_NOT_SUPPORTED; }
int32_t getnlpcallbackfunc(VoskoptProblem, VoskoptProgress *) { return VOSKOPT_NOT_SUPPORTED; }
int32_t getmipcallbackfunc(VoskoptProblem, VoskoptProgress *) { return VOSKOPT_NOT_SUPPORTED; }
int32_t getcallbackinfo(VoskoptProblem, int32_t, int32_t, void *) { return VOSKOPT_NOT_SUPPORTED; }
int32_t lprewrite(VoskoptProblem, const char *) { return VOSKOPT_NOT_SUPPORTED; }

}  // extern "C"
