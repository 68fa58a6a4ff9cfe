// symmetric_eigenvalues.h - the eigenvalues of a small dense symmetric
// matrix, for the convexity tests of quadratic programs.
#ifndef VOSKOPT_SYMMETRIC_EIGENVALUES_H
#define VOSKOPT_SYMMETRIC_EIGENVALUES_H

#include <vector>

namespace voskopt {

// The eigenvalues (in no particular order) of the symmetric n x n matrix s,
// stored in column order, by Jacobi rotations until the off-diagonal
// vanishes (at most 100 sweeps).
std::vector<double> SymmetricEigenvalues(std::vector<double> s, int n);

}  // namespace voskopt

#endif
