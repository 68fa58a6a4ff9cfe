// optimum_proof.cpp - an integer optimum proven by an empty search.
#include "optimum_proof.h"

#include <gmp.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "exact_rational.h"
#include "exact_search.h"
#include "glpk_guard.h"
#include "point_check.h"

namespace voskopt {

namespace {

using Wide = __int128;

// 2^53: integers below it are doubles, and so are their sums' parts.
constexpr double kExactDoubles = 9007199254740992.0;

// Whether work's objective is a whole multiple of one step at every
// integer point: only integer columns carry it, and the power of two s
// (scale) makes every coefficient an integer below 2^53.
bool ObjectiveStep(const Problem &work, double &scale) {
  int shift = 0;
  for (int i = 0; i < work.variables; ++i) {
    const double c = work.objective[i];
    if (c == 0) continue;
    if (work.variableTypes[i] == 'C') return false;
    // Every double is an integer after at most 1074 doublings.
    int k = 0;
    while (k < 1100 && std::ldexp(c, k) != std::trunc(std::ldexp(c, k))) ++k;
    shift = std::max(shift, k);
  }
  if (shift > 1000) return false;
  scale = std::ldexp(1.0, shift);
  for (double c : work.objective)
    if (std::fabs(c * scale) >= kExactDoubles) return false;
  return true;
}

// s c'x, exactly, for an integer point below 2^53 (false beyond).
bool ScaledObjective(const Problem &work, double scale, const std::vector<double> &x, Wide &value) {
  value = 0;
  for (int i = 0; i < work.variables; ++i) {
    const double c = work.objective[i] * scale;
    if (c == 0) continue;
    if (std::fabs(x[i]) >= kExactDoubles) return false;
    value += static_cast<Wide>(c) * static_cast<Wide>(x[i]);
  }
  return true;
}

// c'x, exactly: every double is a rational.
void ExactObjective(const Problem &work, const std::vector<double> &x, mpq_ptr value) {
  Rational term, factor;
  mpq_set_ui(value, 0, 1);
  for (int i = 0; i < work.variables; ++i) {
    if (work.objective[i] == 0 || x[i] == 0) continue;
    mpq_set_d(term.get(), work.objective[i]);
    mpq_set_d(factor.get(), x[i]);
    mpq_mul(term.get(), term.get(), factor.get());
    mpq_add(value, value, term.get());
  }
}

// A double at least margin better than value (below it minimizing, above
// it maximizing), and strictly better in exact terms; false where there
// is no finite one.
bool DoubleBetterThan(mpq_ptr value, bool maximize, double margin, double &bound) {
  const double toward = maximize ? HUGE_VAL : -HUGE_VAL;
  Rational d;
  bound = mpq_get_d(value) + (maximize ? margin : -margin);
  while (std::isfinite(bound)) {
    mpq_set_d(d.get(), bound);
    const int c = mpq_cmp(d.get(), value);
    if (maximize ? c > 0 : c < 0) return true;
    bound = std::nextafter(bound, toward);
  }
  return false;
}

// work with the row s c'x <= bound (minimizing; >= bound maximizing): its
// points are exactly those whose objective is at most bound / s (at least,
// maximizing). The objective stays, to lead the search; it prunes nothing
// before the search holds a point, so an answer that there is none never
// rests on it.
Problem BeyondValue(const Problem &work, double scale, double bound) {
  const int n = work.variables, m = work.constraints;
  Problem beyond = work;
  beyond.constraints = m + 1;
  beyond.coefficients.assign(static_cast<size_t>(n) * (m + 1), 0.0);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < m; ++j)
      beyond.coefficients[static_cast<size_t>(i) * (m + 1) + j] = work.coefficients[static_cast<size_t>(i) * m + j];
    beyond.coefficients[static_cast<size_t>(i) * (m + 1) + m] = work.objective[i] * scale;
  }
  beyond.senses.push_back(work.objectiveSense == -1 ? 'G' : 'L');
  beyond.rightHandSides.push_back(bound);
  return beyond;
}

// The row that holds the objective past the point x: one step past where
// the objective has a step (scale), else a margin past its exact value.
// False where no such row can be written.
bool RowPast(const Problem &work, bool stepped, double scale, const std::vector<double> &x, Problem &beyond) {
  const bool maximize = work.objectiveSense == -1;
  if (stepped) {
    Wide value;
    if (!ScaledObjective(work, scale, x, value) || value + 1 >= static_cast<Wide>(kExactDoubles) ||
        value - 1 <= -static_cast<Wide>(kExactDoubles))
      return false;
    beyond = BeyondValue(work, scale, static_cast<double>(maximize ? value + 1 : value - 1));
    return true;
  }
  // A point the search finds passes the point check, which allows a row
  // holding continuous columns kPointTolerance (1 + their share) beyond
  // its rounding: held nearer than that, the row would take the point
  // itself. So the margin is twice that and more than the rounding of the
  // objective's terms.
  double terms = 0, solverShare = 0;
  for (int i = 0; i < work.variables; ++i) {
    terms += std::fabs(work.objective[i] * x[i]);
    if (work.objective[i] != 0 && SolverPlacesColumn(work, i))
      solverShare += std::fabs(work.objective[i]);
  }
  const double margin = 2 * kPointTolerance * (1 + solverShare) + 16 * DBL_EPSILON * terms;
  Rational value;
  ExactObjective(work, x, value.get());
  double bound;
  if (!DoubleBetterThan(value.get(), maximize, margin, bound)) return false;
  beyond = BeyondValue(work, 1.0, bound);
  return true;
}

// Whether y's objective is strictly better than x's, exactly.
bool StrictlyBetter(const Problem &work, const std::vector<double> &y, const std::vector<double> &x) {
  Rational a, b;
  ExactObjective(work, y, a.get());
  ExactObjective(work, x, b.get());
  const int c = mpq_cmp(a.get(), b.get());
  return work.objectiveSense == -1 ? c > 0 : c < 0;
}

// Where continuous columns with finite bounds carry part of the
// objective and the integer columns' part has a step: work with the row
// that holds the integer part one step past what any better point needs,
// its continuous part at its best within their bounds (minimizing, c'x < v
// needs c_I'x_I < v - min c_C'x_C). False where no such row exists. Its
// points are integer points only: it proves, never finds.
bool IntegerRowPast(const Problem &work, const std::vector<double> &x, Problem &beyond) {
  Problem integerPart = work;
  Rational best, term;
  const bool maximize = work.objectiveSense == -1;
  for (int i = 0; i < work.variables; ++i) {
    const double c = work.objective[i];
    if (work.variableTypes[i] != 'C' || c == 0) continue;
    const double low = work.lowerBounds[i], high = work.upperBounds[i];
    if (std::fabs(low) >= VOSKOPT_INFINITY || std::fabs(high) >= VOSKOPT_INFINITY) return false;
    mpq_set_d(term.get(), (c > 0) == maximize ? high : low);
    Rational factor;
    mpq_set_d(factor.get(), c);
    mpq_mul(term.get(), term.get(), factor.get());
    mpq_add(best.get(), best.get(), term.get());
    integerPart.objective[i] = 0;
  }
  double scale = 1;
  if (!ObjectiveStep(integerPart, scale)) return false;
  // s (v - best): the integer part, scaled, must pass it strictly.
  Rational limit, s;
  ExactObjective(work, x, limit.get());
  mpq_sub(limit.get(), limit.get(), best.get());
  mpq_set_d(s.get(), scale);
  mpq_mul(limit.get(), limit.get(), s.get());
  mpz_t side;
  mpz_init(side);
  if (maximize) {
    mpz_fdiv_q(side, mpq_numref(limit.get()), mpq_denref(limit.get()));
    mpz_add_ui(side, side, 1);
  } else {
    mpz_cdiv_q(side, mpq_numref(limit.get()), mpq_denref(limit.get()));
    mpz_sub_ui(side, side, 1);
  }
  const double bound = mpz_get_d(side);
  const bool fits = std::fabs(bound) < kExactDoubles;
  mpz_clear(side);
  if (!fits) return false;
  beyond = BeyondValue(integerPart, scale, bound);
  return true;
}

}  // namespace

OptimumProof ProveIntegerOptimum(const Problem &work, const std::vector<double> &x) {
  OptimumProof proof;
  proof.values = x;
  if (!ExactSearchFits(work)) return proof;
  // The objective's bounds are rows of their own; the search's lattice
  // takes none, so a problem with them stays unproven.
  if (std::fabs(DoubleParameter(work.parameters, VOSKOPT_PARAM_OBJECTIVE_LOWER)) < VOSKOPT_INFINITY ||
      std::fabs(DoubleParameter(work.parameters, VOSKOPT_PARAM_OBJECTIVE_UPPER)) < VOSKOPT_INFINITY)
    return proof;
  double scale = 1;
  const bool stepped = ObjectiveStep(work, scale);
  // A continuous part first bounded by the continuous columns' bounds: a
  // search over integer points alone proves the optimum exactly where it
  // finds none; any other answer leaves the proof to the rounds below.
  Problem integerRow;
  if (!stepped && IntegerRowPast(work, x, integerRow)) {
    Problem found = integerRow;
    if (!RunGlpkGuarded([&] { SearchExactly(found, integerRow); })) return proof;
    if (found.status == VOSKOPT_STATUS_MIP_INFEASIBLE) {
      proof.status = VOSKOPT_STATUS_MIP_OPTIMAL;
      return proof;
    }
  }
  for (int round = 0; round < kOptimumProofRounds; ++round) {
    Problem beyond;
    if (!RowPast(work, stepped, scale, proof.values, beyond)) return proof;
    Problem found = beyond;
    if (!RunGlpkGuarded([&] { SearchExactly(found, beyond); })) return proof;
    if (found.status == VOSKOPT_STATUS_MIP_INFEASIBLE) {
      proof.status = VOSKOPT_STATUS_MIP_OPTIMAL;
      return proof;
    }
    if (found.status == VOSKOPT_STATUS_MIP_TIME_FEASIBLE || found.status == VOSKOPT_STATUS_MIP_TIME_INFEASIBLE)
      proof.status = VOSKOPT_STATUS_MIP_TIME_FEASIBLE;
    if (found.status == VOSKOPT_STATUS_USER_STOP_FEASIBLE || found.status == VOSKOPT_STATUS_USER_STOP_INFEASIBLE)
      proof.status = VOSKOPT_STATUS_USER_STOP_FEASIBLE;
    // A point of the row is better, checked as any other point is; the
    // check allows a continuous column's rounding, so its objective is
    // compared exactly too.
    if (!StatusHasPoint(found.status) || !PointMeetsProblem(beyond, found.values) ||
        !StrictlyBetter(work, found.values, proof.values))
      return proof;
    proof.values = found.values;
    if (proof.status != VOSKOPT_STATUS_NODES_FEASIBLE) return proof;
  }
  return proof;
}

}  // namespace voskopt
