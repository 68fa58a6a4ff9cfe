// density_reference.h - the quantiles of a piecewise linear density,
// computed apart from the engine to check its curves against.
#ifndef VOSK_TESTS_SUPPORT_DENSITY_REFERENCE_H
#define VOSK_TESTS_SUPPORT_DENSITY_REFERENCE_H

#include <vector>

namespace vosk::test {

// The quantile at level p (0 to 1) of the density through (u, f), u
// non-decreasing: trapezoid areas, then the closed-form root of the
// quadratic on the bracketing segment.
double DensityQuantile(const std::vector<double> &u, const std::vector<double> &f, double p);

}  // namespace vosk::test

#endif
