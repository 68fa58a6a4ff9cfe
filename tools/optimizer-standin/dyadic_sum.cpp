// dyadic_sum.cpp - exact sums of products of doubles.
#include "dyadic_sum.h"

#include <cmath>
#include <cstdint>

namespace voskopt {

namespace {

// v (finite, non-zero) as mantissa 2^exponent, the mantissa odd.
void Split(double v, int64_t &mantissa, long &exponent) {
  // 0.75 gives fraction 0.75 and e 0, so mantissa 3 * 2^51 and exponent -53; dropping the 51 zero
  // bits leaves 3 * 2^-2. A double has at most 53 significant bits, so the cast loses nothing.
  int e = 0;
  const double fraction = std::frexp(v, &e);
  mantissa = static_cast<int64_t>(std::ldexp(fraction, 53));
  exponent = e - 53L;
  const int zeros = __builtin_ctzll(static_cast<uint64_t>(mantissa));
  mantissa >>= zeros;
  exponent += zeros;
}

}  // namespace

DyadicSum::DyadicSum() {
  mpz_init(mantissa_);
  mpz_init(term_);
}

DyadicSum::~DyadicSum() {
  mpz_clear(mantissa_);
  mpz_clear(term_);
}

void DyadicSum::Clear() {
  mpz_set_ui(mantissa_, 0);
  exponent_ = 0;
}

void DyadicSum::AddTerm(long exponent) {
  if (mpz_sgn(mantissa_) == 0) {
    mpz_swap(mantissa_, term_);
    exponent_ = exponent;
    return;
  }
  // The finer exponent is kept, so shifts only go left and no bit is lost: 3 * 2^-2 plus 1 * 2^1
  // shifts the term by 3 to 8, giving 11 * 2^-2.
  if (exponent >= exponent_) {
    mpz_mul_2exp(term_, term_, static_cast<mp_bitcnt_t>(exponent - exponent_));
  } else {
    mpz_mul_2exp(mantissa_, mantissa_, static_cast<mp_bitcnt_t>(exponent_ - exponent));
    exponent_ = exponent;
  }
  mpz_add(mantissa_, mantissa_, term_);
}

void DyadicSum::AddProduct(double a, double b) {
  // Zeros must leave here: Split counts trailing zero bits, which is undefined for 0.
  if (a == 0 || b == 0) return;
  int64_t ma = 0, mb = 0;
  long ea = 0, eb = 0;
  Split(a, ma, ea);
  Split(b, mb, eb);
  mpz_set_si(term_, ma);
  mpz_mul_si(term_, term_, mb);
  AddTerm(ea + eb);
}

void DyadicSum::AddProduct(const DyadicSum &s, double b) {
  if (mpz_sgn(s.mantissa_) == 0 || b == 0) return;
  int64_t mb = 0;
  long eb = 0;
  Split(b, mb, eb);
  mpz_mul_si(term_, s.mantissa_, mb);
  AddTerm(s.exponent_ + eb);
}

}  // namespace voskopt
