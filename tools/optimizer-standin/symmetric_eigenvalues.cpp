// symmetric_eigenvalues.cpp - Jacobi rotations.
#include "symmetric_eigenvalues.h"

#include <cmath>
#include <cstddef>

namespace voskopt {

// Rotates away one off-diagonal pair at a time in its own copy of the matrix, each rotation
// keeping the eigenvalues, until the diagonal holds them.
std::vector<double> SymmetricEigenvalues(std::vector<double> s, int n) {
  auto at = [&](int i, int k) -> double & { return s[static_cast<size_t>(k) * n + i]; };
  for (int sweep = 0; sweep < 100; ++sweep) {
    double off = 0;
    for (int i = 0; i < n; ++i)
      for (int k = i + 1; k < n; ++k) off += at(i, k) * at(i, k);
    if (off < 1e-30) break;
    for (int i = 0; i < n; ++i)
      for (int k = i + 1; k < n; ++k) {
        // Skipping zeros also keeps theta from dividing by zero.
        if (at(i, k) == 0) continue;
        const double theta = (at(k, k) - at(i, i)) / (2 * at(i, k));
        // The smaller root of t^2 + 2 theta t - 1 = 0, so |t| <= 1; for rows (2 1), (1 2), theta 0
        // gives t = 1 and diagonal 1, 3.
        const double t = (theta >= 0 ? 1 : -1) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
        const double c = 1 / std::sqrt(t * t + 1), sn = t * c;
        for (int r = 0; r < n; ++r) {  // columns i and k
          const double a = at(r, i), b = at(r, k);
          at(r, i) = c * a - sn * b;
          at(r, k) = sn * a + c * b;
        }
        // Works on the columns just rotated; both passes together keep s symmetric.
        for (int r = 0; r < n; ++r) {  // rows i and k
          const double a = at(i, r), b = at(k, r);
          at(i, r) = c * a - sn * b;
          at(k, r) = sn * a + c * b;
        }
      }
  }
  std::vector<double> values(n);
  for (int i = 0; i < n; ++i) values[i] = at(i, i);
  return values;
}

}  // namespace voskopt
