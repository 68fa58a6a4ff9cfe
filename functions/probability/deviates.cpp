/*
** deviates.cpp - uniform draws and the Monte Carlo generators.
*/
#include "functions/probability/deviates.h"

#include <cmath>

#include "functions/probability/sample_fractiles.h"
#include "functions/probability/sampler_services.h"
#include "functions/probability/sampler_state.h"
#include "runtime/error_state.h"
#include "runtime/sampler_seed.h"
#include "runtime/system_services.h"
#include "runtime/uniform_random.h"

namespace vosk {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A new sample of the sample size; the element writer runs per element
// unless an abort is pending at the start.
template <typename Draw>
ArrayRef FillSample(Draw draw) {
  const int32_t n = SampleSize();
  ArrayRef result(n, false);
  if (result.IsNull() || IsAborted()) return result;
  ArrayBody *body = result.Body();
  for (int32_t j = 1; j <= n; ++j) {
    PeriodicAbortCheck(j);
    body->Element(j).SetNumber(draw());
  }
  SetRunIndex(result);
  return result;
}

}  // namespace

double SamplerUniform() {
  int32_t &seed = SamplerSeed();
  double u;
  do {
    u = DrawUniform(seed);
  } while (u <= 0.0);
  return u;
}

double BoxMullerDeviate() {
  double &spare = SpareNormalDeviate();
  if (spare != 0.0) {
    const double z = spare;
    spare = 0.0;
    return z;
  }
  const double r = std::sqrt(-2.0 * std::log(SamplerUniform()));
  const double theta = kTwoPi * SamplerUniform();
  spare = r * std::sin(theta);
  return r * std::cos(theta);
}

ArrayRef MonteCarloTableSample(const ArrayRef &table) {
  return FillSample([&table] { return SampleFractile(table, SamplerUniform()); });
}

ArrayRef MonteCarloNormalSample() { return FillSample(BoxMullerDeviate); }

ArrayRef MonteCarloUniformSample() { return FillSample(SamplerUniform); }

}  // namespace vosk
