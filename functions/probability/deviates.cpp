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

// The draws below take the seed word and the spare by reference, so that a
// sample's loop looks them up once rather than per deviate.
inline double BoxMullerOn(double &spare, int32_t &seed) {
  if (spare != 0.0) {
    const double z = spare;
    spare = 0.0;
    return z;
  }
  const double r = std::sqrt(-2.0 * std::log(UniformOn(seed)));
  const double theta = kTwoPi * UniformOn(seed);
  spare = r * std::sin(theta);
  return r * std::cos(theta);
}

}  // namespace

double SamplerUniform() { return UniformOn(SamplerSeed()); }

double BoxMullerDeviate() { return BoxMullerOn(SpareNormalDeviate(), SamplerSeed()); }

ArrayRef MonteCarloTableSample(const ArrayRef &table) {
  return FillSample([&table] { return SampleFractile(table, SamplerUniform()); });
}

ArrayRef MonteCarloNormalSample() {
  double &spare = SpareNormalDeviate();
  int32_t &seed = SamplerSeed();
  return FillSample([&spare, &seed] { return BoxMullerOn(spare, seed); });
}

ArrayRef MonteCarloUniformSample() {
  int32_t &seed = SamplerSeed();
  return FillSample([&seed] { return UniformOn(seed); });
}

}  // namespace vosk
