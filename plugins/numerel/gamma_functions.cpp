/*
** gamma_functions.cpp - GammaFn, lgamma, BetaFn, GammaI, GammaIInv and
** BetaI.
**
** Only GammaI and GammaIInv check their arguments; the others give the IEEE
** results their formulas produce. The messages of GammaIInv name GammaI,
** as modellers have always read them.
*/
#include <cmath>
#include <limits>

#include "plugins/numerel/gamma_routines.h"
#include "plugins/numerel/numerel_function_table.h"
#include "plugins/numerel/numeric_arguments.h"

namespace vosk::numerel {

namespace {

constexpr double kLargest = std::numeric_limits<double>::max();

void CheckShapeAndScale(double a, double b) {
  if (a <= 0) throw xPluginError("Second parameter, A, to GammaI, must be positive");
  if (b < 0) throw xPluginError("Third parameter, B, to GammaI, cannot be negative");
}

}  // namespace

Value *GammaFn(Value *result, ArrayRef *arguments) {
  return Answer(result, std::exp(LogGamma(NumberAt(arguments, 1))));
}

Value *LGamma(Value *result, ArrayRef *arguments) { return Answer(result, LogGamma(NumberAt(arguments, 1))); }

Value *BetaFn(Value *result, ArrayRef *arguments) {
  const double alpha = NumberAt(arguments, 1);
  const double beta = NumberAt(arguments, 2);
  return Answer(result, std::exp(LogGamma(alpha) + LogGamma(beta) - LogGamma(alpha + beta)));
}

Value *GammaI(Value *result, ArrayRef *arguments) {
  const double x = NumberAt(arguments, 1);
  const double a = NumberAt(arguments, 2);
  const double b = OptionalNumberAt(arguments, 3, 1);
  // The whole distribution lies below +inf, whatever the other arguments.
  if (x >= kLargest) return Answer(result, 1);
  if (x < 0) throw xPluginError("First parameter, X, to GammaI, cannot be negative");
  CheckShapeAndScale(a, b);
  return Answer(result, IncompleteGammaP(a, x / b));
}

Value *GammaIInv(Value *result, ArrayRef *arguments) {
  const double y = NumberAt(arguments, 1);
  const double a = NumberAt(arguments, 2);
  const double b = OptionalNumberAt(arguments, 3, 1);
  if (y < 0 || y > 1) throw xPluginError("First parameter, Y, to GammaI, must be between 0 and 1");
  CheckShapeAndScale(a, b);
  return Answer(result, InverseIncompleteGamma(a, y) * b);
}

Value *BetaI(Value *result, ArrayRef *arguments) {
  const double a = NumberAt(arguments, 2);
  const double b = NumberAt(arguments, 3);
  const double x = NumberAt(arguments, 1);
  if (x <= 0) return Answer(result, 0);
  if (x >= 1) return Answer(result, 1);
  const double bt =
      std::exp(LogGamma(a + b) - LogGamma(a) - LogGamma(b) + a * std::log(x) + b * std::log(1 - x));
  // The continued fraction converges fast only below the mean; above it the
  // symmetry I_x(a, b) = 1 - I_(1-x)(b, a) is used.
  if (x < (a + 1) / (a + b + 2)) return Answer(result, bt * BetaContinuedFraction(a, b, x) / a);
  return Answer(result, 1 - bt * BetaContinuedFraction(b, a, 1 - x) / b);
}

}  // namespace vosk::numerel
