// lattice_basis.cpp - LLL reduction through fplll, and the origin moved
// towards a target.
#include "lattice_basis.h"

#include <fplll.h>
#include <gmp.h>

#include <cmath>
#include <cstdint>

namespace voskopt {

namespace {

// Converts 128-bit integers to and from GMP, reduces a lattice basis with LLL, and shifts an
// origin by integer combinations of basis vectors towards a target. The reduction works on a
// scaled GMP copy and divides the weights out again, while the shift solves a weighted
// least-squares problem in long double and applies the rounded answer in integers. Both write
// their result back only after its entries pass the limit, so a refused step leaves the caller's
// last good value.
WideInteger Magnitude(WideInteger v) { return v < 0 ? -v : v; }

}  // namespace

// Builds the magnitude from two 64-bit halves, high half first, and sets the sign last: 2^64 + 5
// goes in as 1, is shifted to 2^64, then gains 5. The value must lie above -2^127, whose negation
// has no 128-bit form.
void ToMpz(mpz_t out, WideInteger v) {
  const bool negative = v < 0;
  const unsigned __int128 m = static_cast<unsigned __int128>(negative ? -v : v);
  mpz_set_ui(out, static_cast<unsigned long>(m >> 64));
  mpz_mul_2exp(out, out, 64);
  mpz_add_ui(out, out, static_cast<unsigned long>(m & UINT64_MAX));
  if (negative) mpz_neg(out, out);
}

bool FromMpz(const mpz_t v, WideInteger &out) {
  // The base-2 size counts the bits of the magnitude, so 2^126 - 1 passes and 2^126 does not; out
  // is untouched on refusal.
  if (mpz_sizeinbase(v, 2) > 126) return false;
  mpz_t m;
  mpz_init(m);
  mpz_abs(m, v);
  mpz_t high;
  mpz_init(high);
  mpz_fdiv_q_2exp(high, m, 64);
  const unsigned __int128 low = mpz_get_ui(m) & UINT64_MAX;  // unsigned long is 64 bits here
  const unsigned __int128 whole = (static_cast<unsigned __int128>(mpz_get_ui(high)) << 64) | low;
  mpz_clear(high);
  mpz_clear(m);
  out = static_cast<WideInteger>(whole);
  if (mpz_sgn(v) < 0) out = -out;
  return true;
}

bool ReduceLatticeBasis(std::vector<std::vector<WideInteger>> &vectors, const std::vector<WideInteger> &weights,
                        WideInteger limit) {
  const int q = static_cast<int>(vectors.size());
  // One vector or none has nothing to be reduced against, so it stays as given and limit is not
  // consulted.
  if (q < 2) return true;
  const int n = static_cast<int>(weights.size());
  fplll::ZZ_mat<mpz_t> basis(q, n);
  mpz_t weight;
  mpz_init(weight);
  for (int c = 0; c < q; ++c)
    for (int k = 0; k < n; ++k) {
      ToMpz(basis[c][k].get_data(), vectors[c][k]);
      ToMpz(weight, weights[k]);
      // Scaling makes the plain Euclidean length LLL works with the weighted one: an entry 2 under
      // weight 3 enters as 6.
      mpz_mul(basis[c][k].get_data(), basis[c][k].get_data(), weight);
    }
  const int code = fplll::lll_reduction(basis, fplll::LLL_DEF_DELTA, fplll::LLL_DEF_ETA, fplll::LM_WRAPPER);
  bool fits = code == fplll::RED_SUCCESS;
  std::vector<std::vector<WideInteger>> reduced(q, std::vector<WideInteger>(n));
  for (int c = 0; c < q && fits; ++c)
    for (int k = 0; k < n && fits; ++k) {
      // Every vector of the scaled lattice has coordinate k a multiple of
      // its weight: the division is exact.
      ToMpz(weight, weights[k]);
      mpz_divexact(basis[c][k].get_data(), basis[c][k].get_data(), weight);
      fits = FromMpz(basis[c][k].get_data(), reduced[c][k]) && Magnitude(reduced[c][k]) <= limit;
    }
  mpz_clear(weight);
  if (fits) vectors = std::move(reduced);
  return fits;
}

void MoveOriginTowards(std::vector<WideInteger> &origin, const std::vector<std::vector<WideInteger>> &vectors,
                       const std::vector<WideInteger> &weights, const std::vector<long double> &target,
                       WideInteger limit) {
  const int q = static_cast<int>(vectors.size()), n = static_cast<int>(origin.size());
  if (q == 0) return;
  std::vector<WideInteger> moved = origin;
  // A few rounds: long double carries 64 bits, so a first rounding of an
  // origin near 2^100 can be off by far more than the basis' size.
  for (int round = 0; round < 4; ++round) {
    // Normal equations of min |W (moved - target - B z)| in z.
    std::vector<long double> gram(static_cast<size_t>(q) * q, 0), right(q, 0);
    for (int c = 0; c < q; ++c) {
      // The Gram matrix is symmetric, so only d <= c is summed and each sum is stored twice.
      for (int d = 0; d <= c; ++d) {
        long double sum = 0;
        for (int k = 0; k < n; ++k) {
          const long double w = static_cast<long double>(weights[k]);
          sum += static_cast<long double>(vectors[c][k]) * w * w * static_cast<long double>(vectors[d][k]);
        }
        gram[static_cast<size_t>(c) * q + d] = gram[static_cast<size_t>(d) * q + c] = sum;
      }
      long double sum = 0;
      for (int k = 0; k < n; ++k) {
        const long double w = static_cast<long double>(weights[k]);
        sum += static_cast<long double>(vectors[c][k]) * w * w *
               (static_cast<long double>(moved[k]) - target[k]);
      }
      right[c] = sum;
    }
    // Gaussian elimination with partial pivoting.
    for (int c = 0; c < q; ++c) {
      int pivot = c;
      for (int r = c + 1; r < q; ++r)
        if (std::fabs(gram[static_cast<size_t>(r) * q + c]) > std::fabs(gram[static_cast<size_t>(pivot) * q + c]))
          pivot = r;
      // A zero pivot means the vectors look dependent in long double; origin keeps the result of
      // the last finished round.
      if (gram[static_cast<size_t>(pivot) * q + c] == 0) return;
      if (pivot != c) {
        for (int d = 0; d < q; ++d)
          std::swap(gram[static_cast<size_t>(c) * q + d], gram[static_cast<size_t>(pivot) * q + d]);
        std::swap(right[c], right[pivot]);
      }
      for (int r = c + 1; r < q; ++r) {
        const long double f = gram[static_cast<size_t>(r) * q + c] / gram[static_cast<size_t>(c) * q + c];
        for (int d = c; d < q; ++d) gram[static_cast<size_t>(r) * q + d] -= f * gram[static_cast<size_t>(c) * q + d];
        right[r] -= f * right[c];
      }
    }
    std::vector<long double> z(q, 0);
    for (int c = q - 1; c >= 0; --c) {
      long double rest = right[c];
      for (int d = c + 1; d < q; ++d) rest -= gram[static_cast<size_t>(c) * q + d] * z[d];
      // For one vector 5 with weight 1, origin 17 and target 2, gram is 25 and right is 75, so z
      // is 3 and the origin moves to 17 - 15 = 2.
      z[c] = rest / gram[static_cast<size_t>(c) * q + c];
    }
    bool any = false;
    std::vector<WideInteger> step(q, 0);
    for (int c = 0; c < q; ++c) {
      const long double r = std::round(z[c]);
      // Written as a negation so that NaN also leaves here, before the cast to an integer.
      if (!(std::fabs(r) < 1e30L)) return;
      step[c] = static_cast<WideInteger>(r);
      any = any || step[c] != 0;
    }
    // With every step zero, another round would compute the same zeros.
    if (!any) break;
    for (int k = 0; k < n; ++k) {
      WideInteger v = moved[k];
      for (int c = 0; c < q; ++c) {
        // Each product and sum stays far below 2^127: steps below 1e30
        // (2^100) times entries below limit, checked as it goes.
        if (Magnitude(step[c]) > (static_cast<WideInteger>(1) << 100) / (Magnitude(vectors[c][k]) + 1)) return;
        v -= step[c] * vectors[c][k];
        // Partial sums are tested too, so a move is dropped even if later terms would bring the
        // entry back under limit.
        if (Magnitude(v) > limit) return;
      }
      moved[k] = v;
    }
    // Reached only when every coordinate passed, so origin never holds a half-applied step.
    origin = moved;
  }
}

}  // namespace voskopt
