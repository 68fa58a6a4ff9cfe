// ipopt_support.h - what the quadratic and the non-linear solver share of
// their use of Ipopt: a quiet application under the problem's limits, the
// constraint bounds and starting point, and the library's status for
// Ipopt's answer.
#ifndef VOSKOPT_IPOPT_SUPPORT_H
#define VOSKOPT_IPOPT_SUPPORT_H

#include <IpIpoptApplication.hpp>
#include <IpTNLP.hpp>

#include <utility>
#include <vector>

#include "problem_table.h"

namespace voskopt {

// An initialized application that writes nothing and reads no options
// file, with the iteration limit (1020, else 1,000) and the
// seconds left (when finite); null when Ipopt could not be initialized.
Ipopt::SmartPtr<Ipopt::IpoptApplication> QuietIpopt(const Problem &p, double secondsLeft);

// gl and gu [m] by the senses ('R' without range values is an equality).
void ConstraintBounds(const Problem &p, double *gl, double *gu);

// The initial values (0 for NaN or missing ones) inside the bounds.
void StartingPoint(const Problem &p, const std::vector<double> &lower, const std::vector<double> &upper, double *x);

// What both solvers hand Ipopt alike for one relaxation: the variables'
// bounds of the node, the constraints' bounds by their senses, the starting
// point inside the bounds, and the sign that turns a maximization into the
// minimization Ipopt solves.
class BoundedTnlp : public Ipopt::TNLP {
 public:
  BoundedTnlp(const Problem &p, const std::vector<double> &lower, const std::vector<double> &upper);

  bool get_bounds_info(Ipopt::Index n, Ipopt::Number *xl, Ipopt::Number *xu, Ipopt::Index, Ipopt::Number *gl,
                       Ipopt::Number *gu) override;
  bool get_starting_point(Ipopt::Index, bool initX, Ipopt::Number *x, bool, Ipopt::Number *, Ipopt::Number *,
                          Ipopt::Index, bool, Ipopt::Number *) override;

  // Rows (of the m constraints, marked 1) not handed to Ipopt: rows the
  // others imply (equality_rows.h). Ipopt is handed the others, in order;
  // a row it never sees takes no part in its scaling or its restoration.
  // Empty: none.
  void LeaveOutRows(const std::vector<char> &rows);

 protected:
  // The number of rows handed to Ipopt, and the constraint of its row k.
  Ipopt::Index Rows() const { return static_cast<Ipopt::Index>(rows_.size()); }
  int Row(Ipopt::Index k) const { return rows_[k]; }

  const Problem &p_;
  const std::vector<double> &lower_, &upper_;
  const double sign_;
  std::vector<int> rows_;
};

// Whether Ipopt would refuse the problem with these column bounds for
// having more equality rows (those not marked in leftOut) than free columns.
bool TooManyEqualityRows(const Problem &p, const std::vector<double> &lower, const std::vector<double> &upper,
                         const std::vector<char> &leftOut);

// The library's status for Ipopt's answer; feasibleEnd chooses between the
// two codes of a limit.
int StatusOfIpoptAnswer(Ipopt::ApplicationReturnStatus answer, bool feasibleEnd);

}  // namespace voskopt

#endif
