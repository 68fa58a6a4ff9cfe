// sampler_fixture.h - a fresh sampler for each test (seed state -99, no
// spare deviate, stand-in settings at their defaults, tables unbuilt), a
// catalogue whose function errors read "E<item>" and math messages
// "M<item>", and an independent normal quantile to compare against.
#ifndef VOSK_TESTS_SUPPORT_SAMPLER_FIXTURE_H
#define VOSK_TESTS_SUPPORT_SAMPLER_FIXTURE_H

#include <cstdint>
#include <vector>

#include "runtime/array.h"
#include "support/message_fixture.h"

namespace vosk::test {

class SamplerTest : public MessageTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  static void SetVariable(int32_t n, double value);
  // Sample size and method in one step.
  static void Use(int32_t method, int32_t n);
};

// The numbers of a one-level array (NaN for other elements).
std::vector<double> Numbers(const ArrayRef &array);
// An array over the unnamed dimension holding the numbers.
ArrayRef ArrayOf(const std::vector<double> &numbers);

// The standard normal quantile of p in (0, 1) by Wichura's algorithm AS241
// (PPND16), accurate to about 1e-16.
double NormalQuantile(double p);

}  // namespace vosk::test

#endif
