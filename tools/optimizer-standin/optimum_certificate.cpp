// optimum_certificate.cpp - the exact-bound branch-and-bound that proves
// an integer optimum.
#include "optimum_certificate.h"

#include <glpk.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <utility>

#include "decimal_rows.h"
#include "dyadic_sum.h"
#include "exact_search.h"
#include "exact_simplex.h"
#include "glpk_guard.h"
#include "linear_solver.h"
#include "parameters.h"

namespace voskopt {

namespace {

bool FiniteLower(int type) { return type == GLP_LO || type == GLP_DB || type == GLP_FX; }
bool FiniteUpper(int type) { return type == GLP_UP || type == GLP_DB || type == GLP_FX; }
bool IsInfinite(double v) { return std::fabs(v) >= VOSKOPT_INFINITY; }

// The objective's step: every integer point's objective differs from
// another's by a whole multiple of it, where the objective lies on integer
// columns (and fixed ones) only and a power of two makes its coefficients
// integers below 2^53; 0 where it does not move in steps.
double ObjectiveStep(const Problem &work) {
  int power = 0;
  for (int i = 0; i < work.variables; ++i) {
    const double c = work.objective[i];
    if (c == 0 || work.lowerBounds[i] == work.upperBounds[i]) continue;
    if (work.variableTypes[i] == 'C') return 0;
    while (std::ldexp(c, power) != std::floor(std::ldexp(c, power))) {
      if (++power > 1074) return 0;
    }
  }
  int64_t divisor = 0;
  for (int i = 0; i < work.variables; ++i) {
    const double c = work.objective[i];
    if (c == 0 || work.lowerBounds[i] == work.upperBounds[i]) continue;
    const double scaled = std::fabs(std::ldexp(c, power));
    if (scaled >= 0x1p53) return 0;
    divisor = std::gcd(divisor, static_cast<int64_t>(scaled));
  }
  return std::ldexp(static_cast<double>(divisor), -power);
}

// A node: every column's bounds (VOSKOPT_INFINITY: none), and the basis its
// parent ended at (empty at the root).
struct Node {
  std::vector<double> lower, upper;
  std::vector<int> rowStatus, columnStatus;
  // How the node was made: its parent's relaxation's optimum, the column
  // branched on (-1 at the root), the side, and how far that side moved
  // the column's value.
  double parentObjective = 0;
  int branchColumn = -1;
  bool up = false;
  double moved = 0;
};

// What branching on a column has cost the relaxation per unit its value
// moved, down and up, averaged over the branches seen.
struct PseudoCost {
  double down = 0, up = 0;
  int downCount = 0, upCount = 0;
};

enum class NodeEnd { Closed, Branched, Open };

// The search's state. It is made before the GLPK guard, so that a fatal
// error inside GLPK, which leaves by a long jump past the guarded frames,
// skips no buffer of the search's.
class CertificateSearch {
 public:
  CertificateSearch(const Problem &work, const std::vector<double> &x) : work_(work), x_(x) {
    // Only the caller's time limit is counted in seconds: the search's own
    // budget is counted in work, so that whether a program is proven does
    // not depend on the machine or its load.
    const double limit = DoubleParameter(work.parameters, VOSKOPT_PARAM_TIME_LIMIT);
    limited_ = limit < kUnlimitedSeconds;
    if (limited_)
      end_ = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                    std::chrono::duration<double>(std::max(limit, 0.0)));
    step_ = ObjectiveStep(work);
  }

  // The search, inside guarded GLPK work.
  bool Run();

 private:
  // Reads rows, columns and the objective (as a minimization) of lp.
  void ReadProblem(glp_prob *lp);
  double SecondsLeft() const;
  // y from the duals given (rows 1..m of dual(k)), set to 0 where the
  // side a sign needs is infinite; then the weak-duality bound into
  // bound_. False where some reduced cost meets an infinite column bound.
  template <class Dual>
  bool BoundFromDuals(const Dual &dual);
  // Whether bound_ leaves no point strictly better than the incumbent.
  bool BoundCloses();
  // The integer column of lp's point to branch on (-1: none: every value
  // an integer) and its value: of the fractional ones, the one whose
  // branches promise to raise the bound most, by the pseudo-costs seen
  // (the product of the two sides' estimates; a side never seen counts at
  // the mean of those seen).
  int BranchColumn(glp_prob *lp, double &value) const;
  // Learns what the branch that made the node cost, from its relaxation's
  // optimum.
  void LearnPseudoCost(const Node &node, double objective);
  NodeEnd Solve(glp_prob *lp, Node &node);
  void Push(glp_prob *lp, const Node &node, int column, double value);

  const Problem &work_;
  const std::vector<double> &x_;
  // Past this many seconds a limit is none (and would overflow the clock).
  static constexpr double kUnlimitedSeconds = 1e7;
  bool limited_ = false;
  std::chrono::steady_clock::time_point end_;
  double step_ = 0;
  int n_ = 0, m_ = 0;
  std::vector<double> cost_;                     // minimized: the objective times its sense
  std::vector<int> rowType_;                     // 1..m
  std::vector<double> rowLower_, rowUpper_, y_;  // 1..m
  std::vector<int> entryStart_, entryRow_;       // column j's entries: [entryStart_[j], entryStart_[j + 1])
  std::vector<double> entryValue_;
  std::vector<int> places_;
  std::vector<double> values_;
  std::vector<Node> stack_;
  std::vector<PseudoCost> pseudoCosts_;
  DyadicSum bound_, column_, incumbent_, gap_;
  int nodes_ = 0;
};

void CertificateSearch::ReadProblem(glp_prob *lp) {
  n_ = glp_get_num_cols(lp);
  m_ = glp_get_num_rows(lp);
  const double sense = glp_get_obj_dir(lp) == GLP_MAX ? -1.0 : 1.0;
  glp_set_obj_dir(lp, GLP_MIN);
  cost_.assign(n_, 0.0);
  for (int j = 0; j < n_; ++j) {
    cost_[j] = sense * glp_get_obj_coef(lp, j + 1);
    glp_set_obj_coef(lp, j + 1, cost_[j]);
  }
  rowType_.assign(m_ + 1, GLP_FR);
  rowLower_.assign(m_ + 1, 0.0);
  rowUpper_.assign(m_ + 1, 0.0);
  y_.assign(m_ + 1, 0.0);
  for (int i = 1; i <= m_; ++i) {
    rowType_[i] = glp_get_row_type(lp, i);
    rowLower_[i] = glp_get_row_lb(lp, i);
    rowUpper_[i] = glp_get_row_ub(lp, i);
  }
  places_.assign(m_ + 1, 0);
  values_.assign(m_ + 1, 0.0);
  entryStart_.assign(1, 0);
  entryRow_.clear();
  entryValue_.clear();
  for (int j = 1; j <= n_; ++j) {
    const int count = glp_get_mat_col(lp, j, places_.data(), values_.data());
    for (int k = 1; k <= count; ++k) {
      entryRow_.push_back(places_[k]);
      entryValue_.push_back(values_[k]);
    }
    entryStart_.push_back(static_cast<int>(entryRow_.size()));
  }
  incumbent_.Clear();
  for (int j = 0; j < n_; ++j) incumbent_.AddProduct(cost_[j], x_[j]);
  pseudoCosts_.assign(n_, PseudoCost{});
}

double CertificateSearch::SecondsLeft() const {
  if (!limited_) return kUnlimitedSeconds;
  return std::chrono::duration<double>(end_ - std::chrono::steady_clock::now()).count();
}

template <class Dual>
bool CertificateSearch::BoundFromDuals(const Dual &dual) {
  bound_.Clear();
  for (int i = 1; i <= m_; ++i) {
    double v = dual(i);
    if (!std::isfinite(v) || (v > 0 && !FiniteLower(rowType_[i])) || (v < 0 && !FiniteUpper(rowType_[i]))) v = 0;
    y_[i] = v;
    if (v != 0) bound_.AddProduct(v, v > 0 ? rowLower_[i] : rowUpper_[i]);
  }
  const Node &node = stack_.back();
  for (int j = 0; j < n_; ++j) {
    column_.Clear();
    column_.Add(cost_[j]);
    for (int k = entryStart_[j]; k < entryStart_[j + 1]; ++k)
      if (y_[entryRow_[k]] != 0) column_.AddProduct(entryValue_[k], -y_[entryRow_[k]]);
    const int sign = column_.Sign();
    if (sign == 0) continue;
    const double side = sign > 0 ? node.lower[j] : node.upper[j];
    if (IsInfinite(side)) return false;
    bound_.AddProduct(column_, side);
  }
  return true;
}

bool CertificateSearch::BoundCloses() {
  gap_.Clear();
  gap_.AddProduct(bound_, 1.0);
  gap_.AddProduct(incumbent_, -1.0);
  gap_.Add(step_);
  return step_ > 0 ? gap_.Sign() > 0 : gap_.Sign() >= 0;
}

void CertificateSearch::LearnPseudoCost(const Node &node, double objective) {
  if (node.branchColumn < 0 || !(node.moved > 0)) return;
  const double cost = std::max(0.0, objective - node.parentObjective) / node.moved;
  if (!std::isfinite(cost)) return;
  PseudoCost &p = pseudoCosts_[node.branchColumn];
  if (node.up) {
    p.up += (cost - p.up) / ++p.upCount;
  } else {
    p.down += (cost - p.down) / ++p.downCount;
  }
}

int CertificateSearch::BranchColumn(glp_prob *lp, double &value) const {
  const Node &node = stack_.back();
  double meanDown = 1, meanUp = 1, downSum = 0, upSum = 0;
  int downs = 0, ups = 0;
  for (const PseudoCost &p : pseudoCosts_) {
    if (p.downCount > 0) {
      downSum += p.down;
      ++downs;
    }
    if (p.upCount > 0) {
      upSum += p.up;
      ++ups;
    }
  }
  if (downs > 0) meanDown = downSum / downs;
  if (ups > 0) meanUp = upSum / ups;
  int best = -1;
  double bestScore = -1;
  for (int j = 0; j < n_; ++j) {
    if (work_.variableTypes[j] == 'C') continue;
    // A value a tolerance outside its bounds is taken at the bound, so
    // that each branch is strictly smaller than its node.
    const double v = std::clamp(glp_get_col_prim(lp, j + 1), node.lower[j], node.upper[j]);
    const double below = v - std::floor(v);
    if (below == 0) continue;
    const PseudoCost &p = pseudoCosts_[j];
    const double down = (p.downCount > 0 ? p.down : meanDown) * below;
    const double up = (p.upCount > 0 ? p.up : meanUp) * (1 - below);
    const double score = std::max(down, 1e-6) * std::max(up, 1e-6);
    if (score > bestScore) {
      bestScore = score;
      best = j;
      value = v;
    }
  }
  return best;
}

NodeEnd CertificateSearch::Solve(glp_prob *lp, Node &node) {
  for (int j = 0; j < n_; ++j) SetColumnBounds(lp, j + 1, node.lower[j], node.upper[j]);
  if (!node.rowStatus.empty()) {
    for (int i = 1; i <= m_; ++i) glp_set_row_stat(lp, i, node.rowStatus[i]);
    for (int j = 1; j <= n_; ++j) glp_set_col_stat(lp, j, node.columnStatus[j]);
  }
  const int iterations = kExactIterationsPerLine * (m_ + n_) + kExactIterationsBesides;
  const double seconds = SecondsLeft();
  if (seconds <= 0) return NodeEnd::Open;
  const int milliseconds = seconds * 1000 >= INT_MAX ? INT_MAX : std::max(1, static_cast<int>(seconds * 1000));
  glp_smcp parm;
  glp_init_smcp(&parm);
  parm.msg_lev = GLP_MSG_OFF;
  parm.presolve = GLP_OFF;
  parm.meth = GLP_DUALP;
  parm.it_lim = iterations;
  parm.tm_lim = milliseconds;
  int code = glp_simplex(lp, &parm);
  if (code == GLP_ESING || code == GLP_ECOND || code == GLP_EBADB) {
    glp_std_basis(lp);
    code = glp_simplex(lp, &parm);
  }
  if (code == 0 && glp_get_status(lp) == GLP_OPT) LearnPseudoCost(node, glp_get_obj_val(lp));
  // Any multipliers give a bound, whatever the simplex made of them.
  const bool haveBasis = glp_bf_exists(lp) != 0;
  if (haveBasis && BoundFromDuals([lp](int i) { return glp_get_row_dual(lp, i); }) && BoundCloses())
    return NodeEnd::Closed;
  double value = 0;
  if (code == 0 && glp_get_status(lp) == GLP_OPT) {
    const int column = BranchColumn(lp, value);
    if (column >= 0) {
      Push(lp, node, column, value);
      return NodeEnd::Branched;
    }
  }
  // The floating simplex proved nothing here: the exact one decides.
  glp_smcp exactParm = parm;
  exactParm.meth = GLP_PRIMAL;
  ExactSolution exact = ExactSimplex(lp, exactParm);
  if (exact.code == GLP_EBADB || exact.code == GLP_ESING) {
    glp_std_basis(lp);
    exact = ExactSimplex(lp, exactParm);
  }
  if (exact.code != 0) return NodeEnd::Open;
  if (exact.status == GLP_NOFEAS) return NodeEnd::Closed;
  if (exact.status != GLP_OPT) return NodeEnd::Open;
  if (BoundFromDuals([&exact](int i) { return exact.rowDuals[i - 1]; }) && BoundCloses()) return NodeEnd::Closed;
  const int column = BranchColumn(lp, value);
  if (column < 0) return NodeEnd::Open;
  Push(lp, node, column, value);
  return NodeEnd::Branched;
}

// Replaces the node (the stack's top) by its two branches, the one nearer
// the relaxation's value on top, both starting from the basis reached.
void CertificateSearch::Push(glp_prob *lp, const Node &node, int column, double value) {
  Node down = node, up = node;
  down.upper[column] = std::floor(value);
  up.lower[column] = std::floor(value) + 1;
  down.rowStatus.assign(m_ + 1, 0);
  down.columnStatus.assign(n_ + 1, 0);
  for (int i = 1; i <= m_; ++i) down.rowStatus[i] = glp_get_row_stat(lp, i);
  for (int j = 1; j <= n_; ++j) down.columnStatus[j] = glp_get_col_stat(lp, j);
  up.rowStatus = down.rowStatus;
  up.columnStatus = down.columnStatus;
  down.parentObjective = up.parentObjective = glp_get_obj_val(lp);
  down.branchColumn = up.branchColumn = column;
  down.up = false;
  up.up = true;
  down.moved = value - std::floor(value);
  up.moved = std::floor(value) + 1 - value;
  stack_.pop_back();
  const bool downFirst = value - std::floor(value) < 0.5;
  stack_.push_back(std::move(downFirst ? up : down));
  stack_.push_back(std::move(downFirst ? down : up));
}

bool CertificateSearch::Run() {
  GlpkProblem glpk;
  BuildForSolve(work_, glpk.lp);
  ReadProblem(glpk.lp);
  stack_.assign(1, Node{});
  Node &root = stack_.back();
  root.lower.resize(n_);
  root.upper.resize(n_);
  for (int j = 1; j <= n_; ++j) {
    const int type = glp_get_col_type(glpk.lp, j);
    root.lower[j - 1] = FiniteLower(type) ? glp_get_col_lb(glpk.lp, j) : -VOSKOPT_INFINITY;
    root.upper[j - 1] = FiniteUpper(type) ? glp_get_col_ub(glpk.lp, j) : VOSKOPT_INFINITY;
    // The simplex solves the relaxation; integrality is the search's.
    glp_set_col_kind(glpk.lp, j, GLP_CV);
  }
  const double size = static_cast<double>(entryRow_.size()) + n_ + m_;
  const int nodeBudget = static_cast<int>(std::clamp(kCertificateWork / std::max(1.0, size),
                                                     static_cast<double>(kCertificateNodesAtLeast),
                                                     static_cast<double>(kCertificateNodesAtMost)));
  while (!stack_.empty()) {
    if (++nodes_ > nodeBudget || SecondsLeft() <= 0 || ProgressAsksToStop(work_)) return false;
    Node &node = stack_.back();
    switch (Solve(glpk.lp, node)) {
      case NodeEnd::Closed: stack_.pop_back(); break;
      case NodeEnd::Branched: break;
      case NodeEnd::Open: return false;
    }
  }
  return true;
}

// Whether a floating solver would place some column of work: a continuous
// column that is not fixed, whose rows the point check judges within that
// solver's tolerance, past what an exact bound speaks of.
bool HoldsPlacedColumns(const Problem &work) {
  for (int i = 0; i < work.variables; ++i)
    if (work.variableTypes[i] == 'C' && work.lowerBounds[i] != work.upperBounds[i]) return true;
  return false;
}

}  // namespace

bool CertifyIntegerOptimum(const Problem &work, const std::vector<double> &x) {
  if (work.kind != ProblemKind::Linear || !work.quadratic.empty() || HoldsPlacedColumns(work) ||
      static_cast<int>(x.size()) != work.variables)
    return false;
  CertificateSearch search(work, x);
  bool proven = false;
  return RunGlpkGuarded([&] { proven = search.Run(); }) && proven;
}

}  // namespace voskopt

// Test-only export, outside voskopt.h (the tests declare it themselves):
// runs the proof on a loaded linear problem, its rows read as a solve
// reads them (decimal_rows.h), for the integer point x the test gives
// (n values), so that the tests can offer it a point that is not the
// optimum, which no solve does. 1: proven best, 0: not proven, -1: no
// such linear problem.
extern "C" VOSKOPT_API int32_t voskopt_test_certify_optimum(VoskoptProblem lp, const double *x);

extern "C" int32_t voskopt_test_certify_optimum(VoskoptProblem lp, const double *x) {
  const voskopt::Problem *p = voskopt::FindProblem(lp);
  if (p == nullptr || p->kind != voskopt::ProblemKind::Linear || x == nullptr) return -1;
  voskopt::Problem work = *p;
  (void)voskopt::ScaleRowsToDecimals(work);
  return voskopt::CertifyIntegerOptimum(work, std::vector<double>(x, x + work.variables)) ? 1 : 0;
}
