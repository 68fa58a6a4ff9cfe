// density_reference.cpp - quantiles of a piecewise linear density.
#include "support/density_reference.h"

#include <cmath>

namespace vosk::test {

double DensityQuantile(const std::vector<double> &u, const std::vector<double> &f, double p) {
  std::vector<double> w(u.size(), 0.0);
  for (size_t i = 1; i < u.size(); ++i) w[i] = w[i - 1] + (f[i - 1] + f[i]) / 2 * (u[i] - u[i - 1]);
  const double target = p * w.back();
  size_t k = 0;
  while (k + 2 < u.size() && w[k + 1] <= target) ++k;
  const double h = u[k + 1] - u[k];
  const double slope = (f[k + 1] - f[k]) / h;
  const double rest = target - w[k];
  // f[k] t + slope / 2 t^2 = rest on the segment
  if (std::fabs(slope) < 1e-300) return u[k] + rest / f[k];
  return u[k] + (-f[k] + std::sqrt(f[k] * f[k] + 2 * slope * rest)) / slope;
}

}  // namespace vosk::test
