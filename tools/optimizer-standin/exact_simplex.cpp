// exact_simplex.cpp - the exact simplex over a copy scaled to integers.
#include "exact_simplex.h"

#include <algorithm>
#include <cmath>

namespace voskopt {

namespace {

// The least e >= 0 for which v 2^e is an integer (v finite).
int PowerToInteger(double v) {
  int e = 0;
  while (std::ldexp(v, e) != std::floor(std::ldexp(v, e))) ++e;
  return e;
}

// Values are scaled up only while the largest stays below this: a line
// whose integers would overflow a double is left as it is (and read as
// GLPK reads it).
constexpr double kLargestScaled = 0x1p1000;

bool FiniteLower(int type) { return type == GLP_LO || type == GLP_DB || type == GLP_FX; }
bool FiniteUpper(int type) { return type == GLP_UP || type == GLP_DB || type == GLP_FX; }

// The power of two that makes every one of values an integer, or 0 where
// that would take one of them past kLargestScaled.
int LinePower(const std::vector<double> &values) {
  int e = 0;
  double largest = 0;
  for (double v : values) {
    e = std::max(e, PowerToInteger(v));
    largest = std::max(largest, std::fabs(v));
  }
  return std::ldexp(largest, e) < kLargestScaled ? e : 0;
}

struct Scales {
  std::vector<int> column, row;  // 1-based, as GLPK counts
  int objective = 0;
};

// Scales lp (a copy) in place: each column by 2^-c (its bounds become
// integers), then each row by 2^r (its coefficients and sides become
// integers), then the objective by 2^o.
//
// A GLPK call that fails leaves by the guard's long jump, past every
// destructor: the buffers live across calls (reachable, reused), so such
// a failure frees what GLPK took and leaks nothing of ours.
void ScaleToIntegers(glp_prob *lp, Scales &s) {
  const int n = glp_get_num_cols(lp), m = glp_get_num_rows(lp);
  s.column.assign(static_cast<size_t>(n) + 1, 0);
  s.row.assign(static_cast<size_t>(m) + 1, 0);
  static thread_local std::vector<int> places;
  static thread_local std::vector<double> values, line;
  places.assign(static_cast<size_t>(std::max(n, m)) + 1, 0);
  values.assign(places.size(), 0.0);
  line.clear();
  for (int i = 1; i <= n; ++i) {
    const int type = glp_get_col_type(lp, i);
    line.clear();
    if (FiniteLower(type)) line.push_back(glp_get_col_lb(lp, i));
    if (FiniteUpper(type)) line.push_back(glp_get_col_ub(lp, i));
    const int e = LinePower(line);
    if (e == 0) continue;
    s.column[i] = e;
    glp_set_col_bnds(lp, i, type, std::ldexp(glp_get_col_lb(lp, i), e), std::ldexp(glp_get_col_ub(lp, i), e));
    const int count = glp_get_mat_col(lp, i, places.data(), values.data());
    for (int k = 1; k <= count; ++k) values[k] = std::ldexp(values[k], -e);
    glp_set_mat_col(lp, i, count, places.data(), values.data());
    glp_set_obj_coef(lp, i, std::ldexp(glp_get_obj_coef(lp, i), -e));
  }
  for (int j = 1; j <= m; ++j) {
    const int type = glp_get_row_type(lp, j);
    const int count = glp_get_mat_row(lp, j, places.data(), values.data());
    line.assign(values.begin() + 1, values.begin() + 1 + count);
    if (FiniteLower(type)) line.push_back(glp_get_row_lb(lp, j));
    if (FiniteUpper(type)) line.push_back(glp_get_row_ub(lp, j));
    const int e = LinePower(line);
    if (e == 0) continue;
    s.row[j] = e;
    for (int k = 1; k <= count; ++k) values[k] = std::ldexp(values[k], e);
    glp_set_mat_row(lp, j, count, places.data(), values.data());
    glp_set_row_bnds(lp, j, type, std::ldexp(glp_get_row_lb(lp, j), e), std::ldexp(glp_get_row_ub(lp, j), e));
  }
  line.clear();
  for (int i = 0; i <= n; ++i) line.push_back(glp_get_obj_coef(lp, i));  // 0: the constant term
  s.objective = LinePower(line);
  if (s.objective != 0)
    for (int i = 0; i <= n; ++i) glp_set_obj_coef(lp, i, std::ldexp(glp_get_obj_coef(lp, i), s.objective));
}

}  // namespace

ExactSolution ExactSimplex(glp_prob *lp, const glp_smcp &parm) {
  const int n = glp_get_num_cols(lp), m = glp_get_num_rows(lp);
  glp_prob *scaled = glp_create_prob();
  glp_copy_prob(scaled, lp, GLP_OFF);
  static thread_local Scales s;
  ScaleToIntegers(scaled, s);
  const bool integral = std::all_of(s.column.begin(), s.column.end(), [](int e) { return e == 0; }) &&
                        std::all_of(s.row.begin(), s.row.end(), [](int e) { return e == 0; }) && s.objective == 0;
  if (integral) {
    // Every number already an integer: lp is solved itself, and keeps the
    // exact solution rounded once, not one recomputed in doubles.
    glp_delete_prob(scaled);
    scaled = lp;
  }
  // The copy starts from lp's basis.
  for (int j = 1; j <= m && !integral; ++j) glp_set_row_stat(scaled, j, glp_get_row_stat(lp, j));
  for (int i = 1; i <= n && !integral; ++i) glp_set_col_stat(scaled, i, glp_get_col_stat(lp, i));
  glp_smcp exactParm = parm;
  ExactSolution r;
  r.code = glp_exact(scaled, &exactParm);
  if (r.code == 0) r.status = glp_get_status(scaled);
  r.primalFeasible = glp_get_prim_stat(scaled) == GLP_FEAS;
  r.objective = std::ldexp(glp_get_obj_val(scaled), -s.objective);
  r.columnValues.resize(n);
  r.columnDuals.resize(n);
  r.rowValues.resize(m);
  r.rowDuals.resize(m);
  // x = x' 2^-c; a reduced cost d = d' 2^(c-o); a row's activity
  // r = r' 2^-r and its dual y = y' 2^(r-o).
  for (int i = 1; i <= n; ++i) {
    r.columnValues[i - 1] = std::ldexp(glp_get_col_prim(scaled, i), -s.column[i]);
    r.columnDuals[i - 1] = std::ldexp(glp_get_col_dual(scaled, i), s.column[i] - s.objective);
  }
  for (int j = 1; j <= m; ++j) {
    r.rowValues[j - 1] = std::ldexp(glp_get_row_prim(scaled, j), -s.row[j]);
    r.rowDuals[j - 1] = std::ldexp(glp_get_row_dual(scaled, j), s.row[j] - s.objective);
  }
  if (integral) return r;
  if (r.code != GLP_EBADB && r.code != GLP_ESING) {
    for (int j = 1; j <= m; ++j) glp_set_row_stat(lp, j, glp_get_row_stat(scaled, j));
    for (int i = 1; i <= n; ++i) glp_set_col_stat(lp, i, glp_get_col_stat(scaled, i));
    (void)glp_warm_up(lp);
  }
  glp_delete_prob(scaled);
  return r;
}

}  // namespace voskopt
