// convexity.cpp - exact symmetric elimination.
#include "convexity.h"

namespace voskopt {

bool PositiveSemidefinite(const std::vector<double> &s, int n) {
  std::vector<mpq_class> a(s.size());
  for (size_t c = 0; c < s.size(); ++c) a[c] = s[c];
  return PositiveSemidefinite(std::move(a), n);
}

bool PositiveSemidefinite(std::vector<mpq_class> a, int n) {
  auto at = [&a, n](int i, int k) -> mpq_class & { return a[static_cast<size_t>(k) * n + i]; };
  // Eliminating pivot d: the rest of the matrix is its Schur complement,
  // semidefinite exactly when the whole is (given d > 0). A zero pivot
  // allows only a zero row: otherwise some direction makes the form
  // negative.
  for (int d = 0; d < n; ++d) {
    const int sign = sgn(at(d, d));
    if (sign < 0) return false;
    if (sign == 0) {
      for (int k = d + 1; k < n; ++k)
        if (sgn(at(d, k)) != 0 || sgn(at(k, d)) != 0) return false;
      continue;
    }
    for (int i = d + 1; i < n; ++i) {
      if (sgn(at(i, d)) == 0) continue;
      const mpq_class factor = at(i, d) / at(d, d);
      for (int k = d; k < n; ++k) at(i, k) -= factor * at(d, k);
    }
  }
  return true;
}

}  // namespace voskopt
