// linear_solver.h - solving a loaded linear or mixed-integer problem with
// GLPK and keeping the outcome in the problem; the GLPK form of a problem
// that the solver, the problem files and the infeasibility analysis share.
#ifndef VOSKOPT_LINEAR_SOLVER_H
#define VOSKOPT_LINEAR_SOLVER_H

#include <glpk.h>

#include <cstdint>
#include <vector>

#include "problem_table.h"

namespace voskopt {

// Owns one GLPK problem for the length of a call. Made only inside guarded
// GLPK work (glpk_guard.h): after a fatal error the jump skips the
// destructor and glp_free_env has freed the problem.
struct GlpkProblem {
  glp_prob *lp = glp_create_prob();
  ~GlpkProblem() { glp_delete_prob(lp); }
  GlpkProblem() = default;
  GlpkProblem(const GlpkProblem &) = delete;
  GlpkProblem &operator=(const GlpkProblem &) = delete;
};

// Fills the empty GLPK problem with p's columns (bounds, kinds and, when
// withObjective, the objective and its sense) and the listed rows in the
// order listed (every row when rows is null). Columns are named x1..xn
// and the rows c1, c2, ... in their new order. Nothing is checked: the
// caller has ruled out NaN. Runs inside guarded GLPK work; its scratch
// arrays leak should GLPK fail fatally while filling the problem.
void LoadIntoGlpk(const Problem &p, glp_prob *lp, const std::vector<int32_t> *rows, bool withObjective);

// Sets a GLPK column's bounds (1-based col); a bound at or past
// VOSKOPT_INFINITY is none.
void SetColumnBounds(glp_prob *lp, int col, double lb, double ub);

// Fills the empty GLPK problem with p as a solve sees it: LoadIntoGlpk
// with the objective, and the objective-bound row (parameters 2006 and
// 2007) after the m constraints when either is set.
void BuildForSolve(const Problem &p, glp_prob *lp);

// The outcome of a feasibility trial; Failed when GLPK met a fatal error,
// Stopped when the progress callback asked a branch-and-cut to stop.
enum class Trial { Feasible, Infeasible, Failed, Stopped };

// Whether some point within the column bounds (integer columns honoured)
// satisfies the listed rows of p. The objective and the problem's own
// limits play no part; the progress callback is asked as in a solve.
Trial RowsFeasible(const Problem &p, const std::vector<int32_t> &rows);

// Solves p as loaded (integer columns honoured) and stores the status, the
// objective value, the values, duals, slacks and reduced costs in p; a
// fatal error inside GLPK leaves status 203 and an empty outcome, the
// loaded problem untouched. Throws only std::bad_alloc.
void SolveLinearProblem(Problem &p);

}  // namespace voskopt

#endif
