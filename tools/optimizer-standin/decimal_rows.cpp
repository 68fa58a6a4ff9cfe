// decimal_rows.cpp - rows scaled to integer decimals.
#include "decimal_rows.h"

#include <gmp.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace voskopt {

namespace {

constexpr double kTwoTo53 = 9007199254740992.0;
// 10^22 is the largest power of ten a double holds exactly.
constexpr int kMostDecimalPlaces = 22;

// The shortest decimal that reads back to v, as digits * 10^exponent.
struct Decimal {
  double digits = 0;  // an integer below 10^17
  int exponent = 0;
};

Decimal ShortestDecimal(double v) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::scientific).ptr;
  *end = '\0';
  // d.ddddde[+-]xx: the digits without the point, the exponent less the
  // count of digits after the point.
  Decimal d;
  const char *e = text;
  while (*e != 'e') ++e;
  int after = 0;
  bool point = false;
  double digits = 0;
  for (const char *c = text; c < e; ++c) {
    if (*c == '.') {
      point = true;
    } else if (*c >= '0' && *c <= '9') {
      digits = digits * 10 + (*c - '0');
      if (point) ++after;
    }
  }
  d.digits = v < 0 ? -digits : digits;
  d.exponent = std::atoi(e + 1) - after;
  // Trailing zeros belong to the exponent.
  while (d.digits != 0 && std::fmod(d.digits, 10) == 0) {
    d.digits /= 10;
    ++d.exponent;
  }
  return d;
}

// Whether v is exactly digits / 10^places (its binary value is its
// decimal: a dyadic decimal such as 0.5 or 0.375).
bool BinaryIsDecimal(double v, const Decimal &d) {
  if (d.exponent >= 0) return true;
  mpq_t binary, decimal;
  mpq_init(binary);
  mpq_init(decimal);
  mpq_set_d(binary, v);
  mpz_set_d(mpq_numref(decimal), d.digits);
  mpz_ui_pow_ui(mpq_denref(decimal), 10, static_cast<unsigned long>(-d.exponent));
  mpq_canonicalize(decimal);
  const bool same = mpq_equal(binary, decimal) != 0;
  mpq_clear(decimal);
  mpq_clear(binary);
  return same;
}

// The integer digits * 10^(exponent + places) as a double, or NaN where
// it is not an integer below 2^53.
double ScaledDecimal(const Decimal &d, int places) {
  const int shift = d.exponent + places;
  if (shift < 0 || !(std::fabs(d.digits) < kTwoTo53)) return std::nan("");
  double v = d.digits;
  for (int k = 0; k < shift; ++k) {
    v *= 10;
    if (!(std::fabs(v) < kTwoTo53)) return std::nan("");
  }
  return v;
}

}  // namespace

std::vector<double> ScaleRowsToDecimals(Problem &p) {
  const int n = p.variables, m = p.constraints;
  std::vector<double> factors(m, 1.0);
  for (int j = 0; j < m; ++j) {
    std::vector<std::pair<double *, Decimal>> numbers;
    for (int i = 0; i < n; ++i) {
      double &a = p.coefficients[static_cast<size_t>(i) * m + j];
      if (a != 0 && std::isfinite(a)) numbers.emplace_back(&a, ShortestDecimal(a));
    }
    double &b = p.rightHandSides[j];
    if (b != 0 && std::fabs(b) < VOSKOPT_INFINITY) numbers.emplace_back(&b, ShortestDecimal(b));
    int places = 0;
    bool binaryDiffers = false;
    for (const auto &[v, d] : numbers) {
      if (d.exponent >= 0) continue;
      places = std::max(places, -d.exponent);
      binaryDiffers |= !BinaryIsDecimal(*v, d);
    }
    if (!binaryDiffers || places > kMostDecimalPlaces) continue;
    std::vector<double> scaled;
    for (const auto &[v, d] : numbers) {
      scaled.push_back(ScaledDecimal(d, places));
      if (std::isnan(scaled.back())) break;
    }
    if (scaled.size() != numbers.size() || std::isnan(scaled.back())) continue;
    for (size_t k = 0; k < numbers.size(); ++k) *numbers[k].first = scaled[k];
    factors[j] = std::pow(10.0, places);
  }
  return factors;
}

void UnscaleRowOutcome(Problem &p, const std::vector<double> &factors) {
  const auto divide = [](std::vector<double> &v, size_t j, double f) {
    if (j < v.size() && std::isfinite(v[j]) && std::fabs(v[j]) < VOSKOPT_INFINITY) v[j] /= f;
  };
  for (size_t j = 0; j < factors.size(); ++j) {
    const double f = factors[j];
    if (f == 1) continue;
    if (j < p.duals.size()) p.duals[j] *= f;
    divide(p.slacks, j, f);
    divide(p.rhsLower, j, f);
    divide(p.rhsUpper, j, f);
  }
}

}  // namespace voskopt
