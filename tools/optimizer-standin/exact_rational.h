// exact_rational.h - a GMP rational that lives as long as its scope.
#ifndef VOSKOPT_EXACT_RATIONAL_H
#define VOSKOPT_EXACT_RATIONAL_H

#include <gmp.h>

namespace voskopt {

// A GMP rational, initialized and cleared once.
class Rational {
 public:
  Rational() { mpq_init(q_); }
  ~Rational() { mpq_clear(q_); }
  Rational(const Rational &) = delete;
  Rational &operator=(const Rational &) = delete;
  mpq_ptr get() { return q_; }
  mpq_srcptr get() const { return q_; }

 private:
  mpq_t q_;
};

}  // namespace voskopt

#endif
