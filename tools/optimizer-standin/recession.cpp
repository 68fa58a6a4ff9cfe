// recession.cpp - the linear program of a descent direction.
#include "recession.h"

#include <glpk.h>

#include <cmath>
#include <vector>

#include "exact_simplex.h"
#include "glpk_guard.h"
#include "linear_solver.h"

namespace voskopt {

namespace {

// Up to this many columns the direction is confirmed by the exact simplex.
constexpr int kExactDirectionColumns = 60;

// Adds one row over the n direction columns, by its GLPK bound type; a row
// without coefficients is left out (false).
bool AddRow(glp_prob *lp, const std::vector<double> &coefficients, int type, double bound) {
  std::vector<int> places{0};
  std::vector<double> values{0};
  for (size_t i = 0; i < coefficients.size(); ++i)
    if (coefficients[i] != 0) {
      places.push_back(static_cast<int>(i) + 1);
      values.push_back(coefficients[i]);
    }
  if (places.size() == 1) return false;
  const int row = glp_add_rows(lp, 1);
  glp_set_row_bnds(lp, row, type, bound, bound);
  glp_set_mat_row(lp, row, static_cast<int>(places.size()) - 1, places.data(), values.data());
  return true;
}

bool DirectionInGlpk(const Problem &p) {
  const int n = p.variables, m = p.constraints;
  GlpkProblem glpk;
  glp_prob *lp = glpk.lp;
  if (n == 0) return false;
  glp_add_cols(lp, n);
  for (int i = 0; i < n; ++i) {
    const bool low = p.lowerBounds[i] > -VOSKOPT_INFINITY, high = p.upperBounds[i] < VOSKOPT_INFINITY;
    glp_set_col_bnds(lp, i + 1, low && high ? GLP_FX : low ? GLP_LO : high ? GLP_UP : GLP_FR, 0, 0);
  }
  std::vector<double> row(n);
  // Q_s d = 0, one row per variable.
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < n; ++k)
      row[k] = 0.5 * (p.quadratic[static_cast<size_t>(k) * n + i] + p.quadratic[static_cast<size_t>(i) * n + k]);
    (void)AddRow(lp, row, GLP_FX, 0);
  }
  for (int j = 0; j < m; ++j) {
    if (std::fabs(p.rightHandSides[j]) >= VOSKOPT_INFINITY) continue;
    for (int i = 0; i < n; ++i) row[i] = p.coefficients[static_cast<size_t>(i) * m + j];
    (void)AddRow(lp, row, p.senses[j] == 'L' ? GLP_UP : p.senses[j] == 'G' ? GLP_LO : GLP_FX, 0);
  }
  // s c'd <= -1: the objective falls by at least one per unit step; with
  // no linear part nothing falls.
  const double sign = p.objectiveSense == -1 ? -1.0 : 1.0;
  for (int i = 0; i < n; ++i) row[i] = sign * p.objective[i];
  if (!AddRow(lp, row, GLP_UP, -1)) return false;
  glp_smcp parm;
  glp_init_smcp(&parm);
  parm.msg_lev = GLP_MSG_OFF;
  parm.presolve = GLP_OFF;
  if (glp_simplex(lp, &parm) != 0) glp_std_basis(lp);
  if (n <= kExactDirectionColumns) {
    const ExactSolution exact = ExactSimplex(lp, parm);
    return exact.code == 0 && (exact.status == GLP_OPT || exact.status == GLP_FEAS);
  }
  return glp_get_status(lp) == GLP_OPT || glp_get_status(lp) == GLP_FEAS;
}

}  // namespace

bool HasDescentDirection(const Problem &p) {
  bool found = false;
  if (!RunGlpkGuarded([&] { found = DirectionInGlpk(p); })) return false;
  return found;
}

bool FeasiblePoint(const Problem &p, std::vector<double> &point) {
  Problem rows = p;
  rows.objective.assign(p.variables, 0.0);
  rows.quadratic.clear();
  rows.variableTypes.assign(p.variables, 'C');
  // No limit of the caller's applies, nor an objective bound.
  rows.parameters = ParameterSet{};
  SolveLinearProblem(rows);
  if (rows.status != VOSKOPT_STATUS_OPTIMAL) return false;
  point = std::move(rows.values);
  return true;
}

}  // namespace voskopt
