// convexity.cpp - exact symmetric elimination.
#include "convexity.h"

#include <gmp.h>

namespace voskopt {

namespace {

// An n x n matrix of GMP rationals, each initialized and cleared once.
class RationalMatrix {
 public:
  explicit RationalMatrix(int n) : n_(n), cells_(static_cast<size_t>(n) * n) {
    for (__mpq_struct &c : cells_) mpq_init(&c);
  }
  ~RationalMatrix() {
    for (__mpq_struct &c : cells_) mpq_clear(&c);
  }
  RationalMatrix(const RationalMatrix &) = delete;
  RationalMatrix &operator=(const RationalMatrix &) = delete;
  mpq_ptr operator()(int i, int k) { return &cells_[static_cast<size_t>(k) * n_ + i]; }

 private:
  int n_;
  std::vector<__mpq_struct> cells_;
};

}  // namespace

bool PositiveSemidefinite(const std::vector<double> &s, int n) {
  RationalMatrix a(n);
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < n; ++k) mpq_set_d(a(i, k), s[static_cast<size_t>(k) * n + i]);
  mpq_t factor, term;
  mpq_init(factor);
  mpq_init(term);
  bool semidefinite = true;
  // Eliminating pivot d: the rest of the matrix is its Schur complement,
  // semidefinite exactly when the whole is (given d > 0). A zero pivot
  // allows only a zero row: otherwise some direction makes the form
  // negative.
  for (int d = 0; d < n && semidefinite; ++d) {
    const int sign = mpq_sgn(a(d, d));
    if (sign < 0) {
      semidefinite = false;
      break;
    }
    if (sign == 0) {
      for (int k = d + 1; k < n; ++k)
        if (mpq_sgn(a(d, k)) != 0 || mpq_sgn(a(k, d)) != 0) semidefinite = false;
      continue;
    }
    for (int i = d + 1; i < n; ++i) {
      if (mpq_sgn(a(i, d)) == 0) continue;
      mpq_div(factor, a(i, d), a(d, d));
      for (int k = d; k < n; ++k) {
        mpq_mul(term, factor, a(d, k));
        mpq_sub(a(i, k), a(i, k), term);
      }
    }
  }
  mpq_clear(term);
  mpq_clear(factor);
  return semidefinite;
}

}  // namespace voskopt
