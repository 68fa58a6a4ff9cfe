// ipopt_support.h - what the quadratic and the non-linear solver share of
// their use of Ipopt: a quiet application under the problem's limits, the
// constraint bounds and starting point, and the library's status for
// Ipopt's answer.
#ifndef VOSKOPT_IPOPT_SUPPORT_H
#define VOSKOPT_IPOPT_SUPPORT_H

#include <IpIpoptApplication.hpp>

#include <vector>

#include "problem_table.h"

namespace voskopt {

// An initialized application that writes nothing and reads no options
// file, with the iteration limit (1020) and the seconds left (when finite);
// null when Ipopt could not be initialized.
Ipopt::SmartPtr<Ipopt::IpoptApplication> QuietIpopt(const Problem &p, double secondsLeft);

// gl and gu [m] by the senses ('R' without range values is an equality).
void ConstraintBounds(const Problem &p, double *gl, double *gu);

// The initial values (0 for NaN or missing ones) inside the bounds.
void StartingPoint(const Problem &p, const std::vector<double> &lower, const std::vector<double> &upper, double *x);

// The library's status for Ipopt's answer; feasibleEnd chooses between the
// two codes of a limit.
int StatusOfIpoptAnswer(Ipopt::ApplicationReturnStatus answer, bool feasibleEnd);

}  // namespace voskopt

#endif
