// ipopt_support.cpp - the shared Ipopt set-up and status mapping.
#include "ipopt_support.h"

#include "equality_rows.h"

#include <cmath>
#include <sstream>

namespace voskopt {

// Returns null when Ipopt's initialization fails, so a caller has to test the pointer before using
// it.
Ipopt::SmartPtr<Ipopt::IpoptApplication> QuietIpopt(const Problem &p, double secondsLeft) {
  Ipopt::SmartPtr<Ipopt::IpoptApplication> app = new Ipopt::IpoptApplication(false);
  app->Options()->SetIntegerValue("print_level", 0);
  app->Options()->SetStringValue("sb", "yes");
  // MUMPS's own estimate of its work space, raised by 20 % (Ipopt's default
  // is 1,000 %): the larger block is taken from the system and given back
  // at every factorization, which made most of an iteration's time on small
  // problems. Ipopt raises it itself when a factorization needs more.
  app->Options()->SetIntegerValue("mumps_mem_percent", 20);
  app->Options()->SetIntegerValue("max_iter", InteriorIterationLimit(p.parameters));
  // An infinite budget leaves Ipopt's own time limit in place. Ipopt takes only a positive limit,
  // so a budget already spent, say -0.2 seconds, is passed as 0.001.
  if (secondsLeft < VOSKOPT_INFINITY) app->Options()->SetNumericValue("max_cpu_time", std::fmax(secondsLeft, 1e-3));
  // Initializing from an empty stream keeps Ipopt from reading an ipopt.opt file in the working
  // directory, which could override the options set above.
  std::istringstream noOptionsFile;
  if (app->Initialize(noOptionsFile) != Ipopt::Solve_Succeeded) return nullptr;
  return app;
}

// Any sense other than 'L' and 'G' gets gl = gu = rhs, an equality. An 'L' row with an infinite
// right-hand side comes out free on both sides.
void ConstraintBounds(const Problem &p, double *gl, double *gu) {
  for (int j = 0; j < p.constraints; ++j) {
    const double rhs = p.rightHandSides[j];
    const char sense = p.senses[j];
    gl[j] = sense == 'L' ? -VOSKOPT_INFINITY : rhs;
    gu[j] = sense == 'G' ? VOSKOPT_INFINITY : rhs;
  }
}

void StartingPoint(const Problem &p, const std::vector<double> &lower, const std::vector<double> &upper, double *x) {
  for (int i = 0; i < p.variables; ++i) {
    double v = static_cast<size_t>(i) < p.initialValues.size() ? p.initialValues[i] : 0;
    // Without this, fmax would drop the NaN and return the lower bound, which may be minus
    // infinity; from 0 the clamp gives the point of the range nearest 0.
    if (std::isnan(v)) v = 0;
    x[i] = std::fmin(std::fmax(v, lower[i]), upper[i]);
  }
}

BoundedTnlp::BoundedTnlp(const Problem &p, const std::vector<double> &lower, const std::vector<double> &upper)
    : p_(p), lower_(lower), upper_(upper), sign_(p.objectiveSense == -1 ? -1.0 : 1.0) {
  for (int j = 0; j < p.constraints; ++j) rows_.push_back(j);
}

// Each call starts again from all rows, so a later mask replaces an earlier one. Rows past the end
// of a short mask stay in.
void BoundedTnlp::LeaveOutRows(const std::vector<char> &rows) {
  rows_.clear();
  for (int j = 0; j < p_.constraints; ++j)
    if (static_cast<size_t>(j) >= rows.size() || !rows[j]) rows_.push_back(j);
}

bool BoundedTnlp::get_bounds_info(Ipopt::Index n, Ipopt::Number *xl, Ipopt::Number *xu, Ipopt::Index,
                                  Ipopt::Number *gl, Ipopt::Number *gu) {
  for (Ipopt::Index i = 0; i < n; ++i) {
    xl[i] = lower_[i];
    xu[i] = upper_[i];
  }
  // Bounds are formed for all of p's rows, then picked through Row(k): with row 1 of three left
  // out, Ipopt's constraint 1 is p's row 2.
  std::vector<double> lowerRows(p_.constraints), upperRows(p_.constraints);
  ConstraintBounds(p_, lowerRows.data(), upperRows.data());
  for (Ipopt::Index k = 0; k < Rows(); ++k) {
    gl[k] = lowerRows[Row(k)];
    gu[k] = upperRows[Row(k)];
  }
  return true;
}

// Ipopt gives up on a problem with more equalities than free variables. Columns with equal bounds
// don't count as free: three columns, one fixed, carry two equality rows but not three.
bool TooManyEqualityRows(const Problem &p, const std::vector<double> &lower, const std::vector<double> &upper,
                         const std::vector<char> &leftOut) {
  int equalities = 0, free = 0;
  for (int j = 0; j < p.constraints; ++j)
    equalities += IsEqualityRow(p, j) && !(static_cast<size_t>(j) < leftOut.size() && leftOut[j]);
  for (int i = 0; i < p.variables; ++i) free += lower[i] != upper[i];
  return equalities > free;
}

bool BoundedTnlp::get_starting_point(Ipopt::Index, bool initX, Ipopt::Number *x, bool, Ipopt::Number *,
                                     Ipopt::Number *, Ipopt::Index, bool, Ipopt::Number *) {
  // Only x is ever supplied; the multiplier arguments are ignored.
  if (!initX) return false;
  StartingPoint(p_, lower_, upper_, x);
  return true;
}

// feasibleEnd matters only for the iteration and time limits; the other answers map the same
// either way.
int StatusOfIpoptAnswer(Ipopt::ApplicationReturnStatus answer, bool feasibleEnd) {
  switch (answer) {
    case Ipopt::Solve_Succeeded:
    case Ipopt::Solved_To_Acceptable_Level: return VOSKOPT_STATUS_OPTIMAL;
    case Ipopt::Infeasible_Problem_Detected: return VOSKOPT_STATUS_INFEASIBLE;
    case Ipopt::Diverging_Iterates: return VOSKOPT_STATUS_UNBOUNDED;
    case Ipopt::Maximum_Iterations_Exceeded:
      return feasibleEnd ? VOSKOPT_STATUS_ITERATIONS_FEASIBLE : VOSKOPT_STATUS_ITERATIONS_INFEASIBLE;
    case Ipopt::Maximum_CpuTime_Exceeded:
      return feasibleEnd ? VOSKOPT_STATUS_TIME_FEASIBLE : VOSKOPT_STATUS_TIME_INFEASIBLE;
    case Ipopt::Search_Direction_Becomes_Too_Small: return VOSKOPT_STATUS_SLOW_PROGRESS;
    case Ipopt::Restoration_Failed: return VOSKOPT_STATUS_NO_REMEDY;
    case Ipopt::Invalid_Number_Detected: return VOSKOPT_STATUS_EVALUATION_ERROR;
    case Ipopt::Insufficient_Memory: return VOSKOPT_STATUS_NO_MEMORY;
    default: return 203;
  }
}

}  // namespace voskopt
