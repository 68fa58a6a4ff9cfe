// sampler_fixture.cpp - see sampler_fixture.h.
#include "support/sampler_fixture.h"

#include <cmath>
#include <string>

#include "functions/probability/normal_strata.h"
#include "functions/probability/sampler_services.h"
#include "functions/probability/sampler_state.h"
#include "runtime/uniform_random.h"

namespace vosk::test {

namespace {

// Sets up the sampler from known defaults and supplies number helpers for its tests. SetUp
// installs a catalogue of short numbered messages, resets services, system variables and random
// generator, and only then starts sampling; TearDown shuts it down again. Use picks the method and
// sample size through the system variables. Numbers and ArrayOf convert between engine arrays and
// vectors, and NormalQuantile computes normal quantiles without calling the sampler.
std::string NumberedList(int id, const char *name, const char *stem, int count) {
  std::string text("resource URES_TYPE_STR_LIST (");
  text.append(std::to_string(id)).append(", ").append(name).append(") {{ ");
  for (int i = 1; i <= count; ++i) {
    if (i > 1) text.append(", ");
    text.append(1, '"').append(stem).append(std::to_string(i)).append(1, '"');
  }
  text.append(" }};\n");
  return text;
}

double Polynomial(const double *c, int n, double x) {
  double v = 0.0;
  // Works from the highest coefficient down, with c[0] as the constant term. For c = {1, 2, 3} and
  // x = 2, v goes 3, 8, 17.
  for (int i = n - 1; i >= 0; --i) v = v * x + c[i];
  return v;
}

}  // namespace

void SamplerTest::SetUp() {
  MessageTest::SetUp();
  // In the pieces list the unneeded items are empty but keep their places, because items are
  // addressed by position: "Evaluation error" must stay the tenth.
  std::string text = NumberedList(1019, "functionErrors", "E", 45) +
                     NumberedList(1013, "mathMessages", "M", 11) +
                     "resource URES_TYPE_STR_LIST (1026, pieces) {{ \"\", \"\", \" in \", \"\", \"\", "
                     "\"Error\", \"Warning\", \"\", \"\", \"Evaluation error\", \"\", \"\", \" at\" }};\n";
  InstallCatalogueForTesting(CatalogueFromText(text));
  CurrentSamplerServices() = DefaultSamplerServices();
  ResetStandInSystemVariables();
  ResetUniformGenerator();
  // Shutting down first drops sampling state left from before, so the start that follows begins
  // afresh.
  SamplingShutdown();
  SamplingInit();
}

void SamplerTest::TearDown() {
  // Comes before the defaults return, so sampling ends with the services it ran with.
  SamplingShutdown();
  CurrentSamplerServices() = DefaultSamplerServices();
  ResetStandInSystemVariables();
  MessageTest::TearDown();
}

void SamplerTest::SetVariable(int32_t n, double value) {
  // Goes through the services installed at the moment, so a test that swaps them has its own
  // setter called.
  CurrentSamplerServices().setSystemVariable(n, value);
}

void SamplerTest::Use(int32_t method, int32_t n) {
  SetVariable(kSamplingMethodVariable, method);
  SetVariable(kSampleSizeVariable, n);
}

std::vector<double> Numbers(const ArrayRef &array) {
  std::vector<double> out;
  if (array.IsNull()) return out;
  for (int32_t i = 1; i <= array.Length(); ++i) {
    const Value &v = array.Body()->Element(i);
    // Something other than a number becomes NaN instead of being left out, so element i always
    // lands at index i - 1.
    out.push_back(v.kind == kNumber ? v.payload.number : std::nan(""));
  }
  return out;
}

ArrayRef ArrayOf(const std::vector<double> &numbers) {
  ArrayRef a(static_cast<int32_t>(numbers.size()), false);
  for (size_t i = 0; i < numbers.size(); ++i) {
    // The vector counts from 0 and the array from 1.
    a.Body()->Element(static_cast<int32_t>(i + 1)).SetNumber(numbers[i]);
  }
  return a;
}

// Computes the quantile from ratios of polynomials, one pair for the middle and two for the tails.
// The argument must lie strictly between 0 and 1; at either end r becomes infinite and the result
// is NaN.
double NormalQuantile(double p) {
  static const double a[] = {3.3871328727963666080e0, 1.3314166789178437745e2,
                             1.9715909503065514427e3, 1.3731693765509461125e4,
                             4.5921953931549871457e4, 6.7265770927008700853e4,
                             3.3430575583588128105e4, 2.5090809287301226727e3};
  static const double b[] = {1.0, 4.2313330701600911252e1, 6.8718700749205790830e2,
                             5.3941960214247511077e3, 2.1213794301586595867e4,
                             3.9307895800092710610e4, 2.8729085735721942674e4,
                             5.2264952788528545610e3};
  static const double c[] = {1.42343711074968357734e0, 4.63033784615654529590e0,
                             5.76949722146069140550e0, 3.64784832476320460504e0,
                             1.27045825245236838258e0, 2.41780725177450611770e-1,
                             2.27238449892691845833e-2, 7.74545014278341407640e-4};
  static const double d[] = {1.0, 2.05319162663775882187e0, 1.67638483018380384940e0,
                             6.89767334985100004550e-1, 1.48103976427480074590e-1,
                             1.51986665636164571966e-2, 5.47593808499534494600e-4,
                             1.05075007164441684324e-9};
  static const double e[] = {6.65790464350110377720e0, 5.46378491116411436990e0,
                             1.78482653991729133580e0, 2.96560571828504891230e-1,
                             2.65321895265761230930e-2, 1.24266094738807843860e-3,
                             2.71155556874348757815e-5, 2.01033439929228813265e-7};
  static const double f[] = {1.0, 5.99832206555887937690e-1, 1.36929880922735805310e-1,
                             1.48753612908506148525e-2, 7.86869131145613259100e-4,
                             1.84631831751005468180e-5, 1.42151175831644588870e-7,
                             2.04426310338993978564e-15};
  const double q = p - 0.5;
  // The middle part covers p from 0.075 to 0.925.
  if (std::fabs(q) <= 0.425) {
    // 0.180625 is 0.425 squared, so r falls from 0.180625 at the centre to 0 at the edge. The
    // factor q in the result supplies the sign and makes p = 0.5 give exactly 0.
    const double r = 0.180625 - q * q;
    return q * Polynomial(a, 8, r) / Polynomial(b, 8, r);
  }
  // Takes the smaller tail, so both sides share one calculation and the sign is put back at the
  // end. For p = 0.975 the tail is 0.025, the root below is about 1.921, and x comes out near
  // 1.96; p = 0.025 gives the negative of that.
  double r = q < 0 ? p : 1.0 - p;
  r = std::sqrt(-std::log(r));
  double x;
  // A root of 5 means a tail of exp(-25), about 1.4e-11; smaller tails use the last pair.
  if (r <= 5.0) {
    // The shift belongs to the coefficients: at the edge of the middle part the root is about
    // 1.609, so this polynomial starts close to 0.
    r -= 1.6;
    x = Polynomial(c, 8, r) / Polynomial(d, 8, r);
  } else {
    r -= 5.0;
    x = Polynomial(e, 8, r) / Polynomial(f, 8, r);
  }
  return q < 0 ? -x : x;
}

}  // namespace vosk::test
