// dyadic_sum.h - exact sums of products of doubles.
//
// Every finite double is an integer times a power of two, and so is every
// product and sum of such numbers: a sum is held as one GMP integer and one
// exponent, and adding a term shifts whichever of the two is the coarser.
// No rounding, no gcd (a GMP rational would reduce at every step): a bound
// summed over the rows and columns of a problem costs a few integer
// multiplications per term, exactly.
#ifndef VOSKOPT_DYADIC_SUM_H
#define VOSKOPT_DYADIC_SUM_H

#include <gmp.h>

namespace voskopt {

class DyadicSum {
 public:
  DyadicSum();
  ~DyadicSum();
  DyadicSum(const DyadicSum &) = delete;
  DyadicSum &operator=(const DyadicSum &) = delete;

  void Clear();
  // Adds a b (both finite).
  void AddProduct(double a, double b);
  void Add(double a) { AddProduct(a, 1.0); }
  // Adds s b (b finite).
  void AddProduct(const DyadicSum &s, double b);
  // -1, 0 or 1: the sign of the sum.
  int Sign() const { return mpz_sgn(mantissa_); }

 private:
  // Adds term_ 2^exponent.
  void AddTerm(long exponent);

  mpz_t mantissa_, term_;
  long exponent_ = 0;  // the sum is mantissa_ 2^exponent_
};

}  // namespace voskopt

#endif
