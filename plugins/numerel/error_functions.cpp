/*
** error_functions.cpp - Erf, ErfInv, CumNormal and CumNormalInv.
**
** All four rest on erf(x) = sign(x) P(1/2, x^2). The inverses bisect over a
** fixed bracket for 20 steps, so they are good to about 2.4e-6 only; that
** is the precision models have always had and is kept.
*/
#include <cmath>
#include <limits>

#include "plugins/numerel/gamma_routines.h"
#include "plugins/numerel/numerel_function_table.h"
#include "plugins/numerel/numeric_arguments.h"

namespace vosk::numerel {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kLargest = std::numeric_limits<double>::max();
/* erf(3): beyond it the bracket widens from 3 to 5. */
constexpr double kErfOfThree = 0.99997790950336;
constexpr int kSearchSteps = 20;
constexpr double kSearchWidth = 1e-8;

double ErrorFunction(double x) {
  const double square = x * x;
  // A finite x whose square overflows is as far out as an infinite one.
  if (std::isinf(square)) return x < 0 ? -1 : 1;
  const double p = IncompleteGammaP(0.5, square);
  return x < 0 ? -p : p;
}

double InverseBySearch(double y) {
  if (y <= -1) return -kInfinity;
  if (y >= 1) return kInfinity;
  double lower = y <= -kErfOfThree ? -5 : y < 0 ? -3 : 0;
  double upper = y >= kErfOfThree ? 5 : y > 0 ? 3 : 0;
  for (int n = 0; n < kSearchSteps && upper - lower >= kSearchWidth; ++n) {
    const double mid = (lower + upper) / 2;
    if (ErrorFunction(mid) < y)
      lower = mid;
    else
      upper = mid;
  }
  return (lower + upper) / 2;
}

}  // namespace

Value *Erf(Value *result, ArrayRef *arguments) {
  const double x = NumberAt(arguments, 1);
  if (x >= kLargest) return Answer(result, 1);
  if (x <= -kLargest) return Answer(result, -1);
  return Answer(result, ErrorFunction(x));
}

Value *ErfInv(Value *result, ArrayRef *arguments) { return Answer(result, InverseBySearch(NumberAt(arguments, 1))); }

Value *CumNormal(Value *result, ArrayRef *arguments) {
  const double x = NumberAt(arguments, 1);
  const double mean = OptionalNumberAt(arguments, 2, 0);
  const double stddev = OptionalNumberAt(arguments, 3, 1);
  if (stddev == 0) return Answer(result, x < mean ? 0 : 1);
  // A negative stddev mirrors the distribution; it is not refused.
  const double z = (x - mean) / stddev;
  if (z < -100) return Answer(result, 0);
  if (z > 100) return Answer(result, 1);
  const double p = IncompleteGammaP(0.5, z * z / 2);
  return Answer(result, z < 0 ? (1 - p) / 2 : (1 + p) / 2);
}

Value *CumNormalInv(Value *result, ArrayRef *arguments) {
  const double y = NumberAt(arguments, 1);
  const double mean = OptionalNumberAt(arguments, 2, 0);
  const double stddev = OptionalNumberAt(arguments, 3, 1);
  if (stddev == 0) return Answer(result, mean);
  return Answer(result, mean + (InverseBySearch(2 * y - 1) * std::sqrt(2.0)) * stddev);
}

}  // namespace vosk::numerel
