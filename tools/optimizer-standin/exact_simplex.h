// exact_simplex.h - GLPK's exact rational simplex, every number read as
// the double it is.
//
// GLPK's exact simplex reads each double of a problem as the simplest
// fraction within a relative 1e-9 or so of it, not as the number it is:
// -9000000459.5 became a value 0.19 off, and the "optimum" it proved
// broke its row in the numbers given. An integer-valued double it reads
// exactly. So the library never calls it on a problem as built: it calls
// ExactSimplex, which solves a copy whose every column and row, and the
// objective, are scaled by powers of two until each number is an integer
// (a power of two changes no digit, so the copy's optimum is the
// problem's, scaled), and reads the answer back.
#ifndef VOSKOPT_EXACT_SIMPLEX_H
#define VOSKOPT_EXACT_SIMPLEX_H

#include <glpk.h>

#include <vector>

namespace voskopt {

struct ExactSolution {
  int code = 0;                 // glp_exact's return code
  int status = GLP_UNDEF;       // glp_get_status after it
  bool primalFeasible = false;  // the basis reached is primal feasible
  // The basic solution reached, in lp's own units (0-based; the exact
  // rationals rounded once to doubles, then scaled back exactly).
  double objective = 0;
  std::vector<double> columnValues, columnDuals, rowValues, rowDuals;
};

// Solves lp exactly from its current basis, as glp_exact(lp, &parm)
// would on lp's numbers read exactly. lp's data are left as they were;
// its basis becomes the one reached (unless the start basis was unfit,
// GLP_EBADB or GLP_ESING), with the basic solution of that basis
// computed in doubles (glp_warm_up), so a floating solve, ranging or a
// branch-and-cut can go on from it. The status proven is the answer's,
// not glp_get_status(lp).
ExactSolution ExactSimplex(glp_prob *lp, const glp_smcp &parm);

}  // namespace voskopt

#endif
