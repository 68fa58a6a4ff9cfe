// numerel_entry_points_test.cpp - Numerel's PluginInitialize and
// PluginUnload against a recording host, and its elementary functions
// against a host that serves their arguments and angle unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "plugin_module.h"
#include "recording_host.h"

namespace vosk::test {
namespace {

using Calls = std::vector<std::string>;

// Numerel keeps what each definition was given, the index and the
// elementary functions' inputs.
class NumerelHost : public RecordingHost {
 public:
  // Filled by the override below, because RecordingHost leaves the description unnamed and out of
  // its record. The key is the function name, so a name defined twice keeps the later text.
  std::map<std::string, std::string> descriptions;
  // Position p is read as numbers[p - 1] through at(), so a function that reads past the arguments
  // a test supplied throws std::out_of_range instead of computing with a made-up value.
  std::vector<double> numbers;  // GetElementNumber by position from 1
  // Holds a whole Value, so a test can present kinds that GetElementNumber cannot express, such as
  // null.
  Value element;                // GetElement of any position
  int32_t degrees = 1;

  ObjectId DefineFunctionByDeclaration(const char *name, const char *declaration, PluginFunction callback,
                                       const char *description) override {
    descriptions[name] = description;
    // The base still does the recording, keeps the callback and grants the id, so the call log and
    // the numbering are the same as without this override.
    return RecordingHost::DefineFunctionByDeclaration(name, declaration, callback, description);
  }
  // The id comes from the counter that libraries and functions also draw on. ExpectedInitialize
  // depends on that when it gives the index the id following the last function's.
  ObjectId DefineIndex(const char *name, const char *definition) override {
    Record(std::string("DefineIndex(") + name + "," + definition + ")");
    return nextId++;
  }
  double GetElementNumber(ArrayRef, int32_t position) override {
    return numbers.at(static_cast<size_t>(position - 1));
  }
  Value GetElement(ArrayRef, int32_t) override { return element; }
  int32_t UsesDegrees() override { return degrees; }
  int32_t warningsEnabled = 1;
  int32_t WarningsEnabled() override { return warningsEnabled; }
  // Saved before the base answers, since the Value it returns for a text cannot be read back as
  // text in these tests. The warning messages are compared through this copy.
  std::string lastText;
  Value MakeText(const char *text) override {
    lastText = text;
    return RecordingHost::MakeText(text);
  }
};

// One function the plug-in is expected to define. The row's place in kTable fixes its id, and
// library decides which calls follow its definition.
struct Row {
  const char *name;
  int library;  // built-in library asked for; -1: Numerel's own
};
// In table order; every function of Numerel's own library needs version 2.
const Row kTable[] = {
    {"ArcCos", -1},  {"ArcSin", -1},   {"ArcTan2", -1},     {"BetaI", -1},          {"BetaFn", -1},
    {"Ceil", 0},     {"Combinations", -1}, {"CosH", -1},    {"CumNormal", -1},      {"CumNormalInv", -1},
    {"Degrees", 0},  {"EigenDecomp", 6}, {"Erf", -1},       {"ErfInv", -1},         {"Floor", 0},
    {"GammaFn", -1}, {"GammaI", -1},   {"GammaIInv", -1},   {"IsNaN", 3},           {"IsNumber", 3},
    {"IsText", 3},   {"IsUndef", 3},   {"IsReference", 3},  {"lgamma", -1},         {"MatrixMultiply", 6},
    {"Mod", 0},      {"Permutations", -1}, {"Radians", 0},  {"Regression", -1},     {"SinH", -1},
    {"SingularValueDecomp", 6}, {"Tan", 0}, {"TanH", -1},
};

std::string N(int id) { return std::to_string(id); }

// Builds the exact log of a successful initialization. The new library takes id 100, so the row at
// index i of kTable has id 101 + i. ArcCos, for example, is 101 and is added to library 100, while
// Ceil, the sixth row, is 106 and goes to built-in library 0. Inserting or moving a row shifts the
// ids of all rows after it.
Calls ExpectedInitialize() {
  Calls calls{"InterfaceVersion",
              "NewPluginLibrary(Advanced Math,__AdvMath_,Advanced Mathematical and Engineering Functions.)"};
  int id = 101;
  for (const Row &row : kTable) {
    calls.push_back(std::string("DefineFunctionByDeclaration(") + row.name + ")");
    // Functions placed in a built-in library carry no version attribute,
    // except the three matrix functions of library 6.
    if (row.library < 0)
      calls.push_back("AddToLibrary(" + N(id) + ",100)");
    else
      calls.push_back("AssignBuiltinLibrary(" + N(id) + "," + N(row.library) + ")");
    calls.push_back("RegisterPluginObject(" + N(id) + ",14)");
    // EigenDecomp, id 112, shows the mixed case: it is assigned to built-in library 6 and still
    // gets the attribute. MakeNumber comes first in the log because the attribute's value must
    // exist before SetAttribute can be called, and 2 is logged as 2.000000 because std::to_string
    // prints six decimals.
    if (row.library < 0 || row.library == 6) {
      calls.push_back("MakeNumber");
      calls.push_back("SetAttribute(" + N(id) + ",90,2.000000)");
    }
    ++id;
  }
  // After the 33 rows id stands at 134, which is the index's id. The index is registered with tag
  // 13 where the functions have 14.
  calls.push_back("DefineIndex(SVDINDEX,['U','W','V'])");
  calls.push_back("RegisterPluginObject(" + N(id) + ",13)");
  return calls;
}

// Deletes ids 101 to 133 in ascending order. The count 33 is the number of rows in kTable and must
// change with it. Library 100 and index 134 are not in the list, so a recorded call for either at
// unload would fail the comparison.
Calls ExpectedUnload() {
  Calls calls;
  for (int id = 101; id < 101 + 33; ++id) calls.push_back("DeleteFunction(" + N(id) + ")");
  return calls;
}

TEST(NumerelEntryPoints, EachVersionGivesItsCallSequence) {
  PluginModule module("numerel");
  ASSERT_TRUE(module.Loaded()) << dlerror();
  // 22 lies just below the lowest accepted version and 23 is that version. A refused host must see
  // the version question and nothing else, neither at initialization nor at unload.
  for (int32_t version : {22, 23, 26}) {
    SCOPED_TRACE("version " + std::to_string(version));
    // A new host restarts its ids at 100 while the module stays the same, so the expected ids
    // match only if the plug-in has dropped what it held from the previous round.
    NumerelHost host;
    host.version = version;
    const bool accepted = version >= 23;
    EXPECT_EQ(module.Initialize(&host), accepted ? 1 : 0);
    EXPECT_EQ(host.calls, accepted ? ExpectedInitialize() : Calls{"InterfaceVersion"});
    host.calls.clear();
    EXPECT_EQ(module.Unload(), 1);
    EXPECT_EQ(host.calls, accepted ? ExpectedUnload() : Calls{});
    // A second unload finds no host and no ids left to delete.
    host.calls.clear();
    EXPECT_EQ(module.Unload(), 1);
    EXPECT_TRUE(host.calls.empty());
  }
}

// Compares the description bytes as they reach the host. The quotes are the single bytes AB and
// BB, so text converted to UTF-8, where each takes two bytes, would fail. Line separators differ
// by function: CumNormal uses a line feed, the matrix functions a carriage return.
TEST(NumerelEntryPoints, DescriptionsKeepTheirSeparatorsAndSingleByteQuotes) {
  PluginModule module("numerel");
  NumerelHost host;
  ASSERT_EQ(module.Initialize(&host), 1);
  EXPECT_EQ(host.descriptions["IsUndef"],
            "Returns 1 if X is the special value \xAB" "undef\xBB or \xAB" "null\xBB");
  EXPECT_EQ(host.descriptions["CumNormal"],
            "Returns the area under normal distribution from -INF to X.\nMean & stddev are optional and default "
            "to mean=0, stddev=1.");
  const std::string svd = host.descriptions["SingularValueDecomp"];
  EXPECT_EQ(std::count(svd.begin(), svd.end(), '\r'), 10);
  EXPECT_EQ(svd.back(), '\r');
  EXPECT_EQ(svd.find('\n'), std::string::npos);
  // The first 23 bytes are the 22 characters of the heading and the carriage return after it, so
  // the separator is checked along with the words.
  EXPECT_EQ(host.descriptions["MatrixMultiply"].substr(0, 23), "Matrix Multiplication.\r");
  module.Unload();
}

// Each function on its own inputs, with the angle unit in degrees (1) or
// radians (0).
TEST(NumerelElementaryFunctions, NumbersAndAnglesInEitherUnit) {
  const double pi = std::acos(-1.0);
  // A tolerance of 0 demands the exact double. The hyperbolic functions take the angle unit too:
  // CosH of 180 in degrees is cosh(pi). Radians and Degrees give the same result in both units.
  // ArcTan2 takes y before x, so {1, 0} is 90 degrees. Mod keeps the sign of the dividend, so -7
  // and 3 give -1 while 7 and -3 give 1.
  struct Case {
    const char *name;
    int32_t degrees;
    std::vector<double> arguments;
    double expected;
    double tolerance;
  } cases[] = {
      {"Tan", 1, {45}, 1, 1e-15},          {"ArcCos", 1, {0}, 90, 0},          {"ArcSin", 1, {-1}, -90, 0},
      {"ArcTan2", 1, {1, 0}, 90, 0},       {"ArcTan2", 1, {0, -1}, 180, 0},    {"ArcTan2", 1, {1, 1}, 45, 0},
      {"CosH", 1, {180}, std::cosh(pi), 1e-14}, {"SinH", 1, {180}, std::sinh(pi), 1e-14},
      {"TanH", 0, {1}, std::tanh(1.0), 0},
      {"Radians", 0, {180}, pi, 0},        {"Radians", 1, {180}, pi, 0},       {"Degrees", 0, {pi}, 180, 0},
      {"Degrees", 1, {pi}, 180, 0},        {"Tan", 0, {pi / 4}, 1, 1e-15},     {"ArcCos", 0, {0}, pi / 2, 0},
      {"Mod", 1, {7, 3}, 1, 0},            {"Mod", 1, {-7, 3}, -1, 0},         {"Mod", 1, {7, -3}, 1, 0},
      {"Mod", 1, {5.5, 2}, 1.5, 0},        {"Ceil", 1, {-1.5}, -1, 0},         {"Floor", 1, {-1.5}, -2, 0},
  };
  PluginModule module("numerel");
  NumerelHost host;
  ASSERT_EQ(module.Initialize(&host), 1);
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.name) + " degrees " + N(c.degrees) + " of " + std::to_string(c.arguments[0]));
    host.degrees = c.degrees;
    host.numbers = c.arguments;
    Value result;
    ArrayRef arguments;
    // Calls the plug-in's function directly with an empty array reference. The host ignores that
    // reference and answers by position from numbers, so both numbers and degrees must be set
    // before the call.
    host.callbacks.at(c.name)(&result, &arguments);
    ASSERT_EQ(result.kind, kNumber);
    EXPECT_NEAR(result.payload.number, c.expected, c.tolerance);
  }
  // Domain errors are NaN, as the mathematics library gives them.
  host.numbers = {2};
  Value result;
  ArrayRef arguments;
  host.callbacks.at("ArcCos")(&result, &arguments);
  EXPECT_TRUE(std::isnan(result.payload.number));
  host.numbers = {1, 0};
  host.callbacks.at("Mod")(&result, &arguments);
  EXPECT_TRUE(std::isnan(result.payload.number));
  module.Unload();
}

// Only element is set here: numbers is empty and elementKinds holds nothing, so a function that
// asked for a number or a kind by position would throw or be told kEmpty. NaN and infinity count
// as numbers, and IsUndef accepts a default Value as well as null.
TEST(NumerelElementaryFunctions, KindTestsAskTheValueTheyAreGiven) {
  auto number = [](double x) {
    Value v;
    v.kind = kNumber;
    v.payload.number = x;
    return v;
  };
  Value null;
  null.kind = kNull;
  struct Case {
    Value element;
    const char *name;
    double expected;
  } cases[] = {
      {number(NAN), "IsNaN", 1},      {number(1), "IsNaN", 0},        {number(INFINITY), "IsNumber", 1},
      {number(NAN), "IsNumber", 1},   {Value(), "IsNumber", 0},       {Value(), "IsUndef", 1},
      {null, "IsUndef", 1},           {number(0), "IsUndef", 0},      {number(0), "IsText", 0},
      {null, "IsReference", 0},
  };
  PluginModule module("numerel");
  NumerelHost host;
  ASSERT_EQ(module.Initialize(&host), 1);
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.name) + " of kind " + N(c.element.kind));
    host.element = c.element;
    Value result;
    ArrayRef arguments;
    host.callbacks.at(c.name)(&result, &arguments);
    EXPECT_EQ(double(result.payload.number), c.expected);
  }
  module.Unload();
}

// The gamma and error-function families against references computed here:
// the C library's tgamma, lgamma and erf, closed forms of P(1, x) and
// P(2, x), and I_x(a, b) for whole a and b as a binomial sum.
double BinomialBetaI(double x, int a, int b) {
  // Sums C(n, j) x^j (1 - x)^(n - j) for j from a to n, with n = a + b - 1. For x = 0.3, a = 2, b
  // = 3, n is 4 and the terms 0.2646, 0.0756 and 0.0081 add up to 0.3483.
  double sum = 0;
  const int n = a + b - 1;
  for (int j = a; j <= n; ++j) {
    double choose = 1;
    // After step i choose is C(n - j + i, i), a whole number, because the multiplication comes
    // before the division. For n = 4 and j = 2 it goes 1, 3, 6.
    for (int i = 1; i <= j; ++i) choose = choose * (n - j + i) / i;
    sum += choose * std::pow(x, j) * std::pow(1 - x, n - j);
  }
  return sum;
}

// Newton's method on erf(x) - y, dividing by the derivative 2 / sqrt(pi) * exp(-x^2). Since erf
// flattens away from 0, steps that start at 0 approach the root from the near side without
// overshooting. y must lie strictly between -1 and 1, as there is no finite root otherwise.
double NewtonErfInv(double y) {
  double x = 0;
  for (int i = 0; i < 60; ++i) x -= (std::erf(x) - y) / (2 / std::sqrt(std::acos(-1.0)) * std::exp(-x * x));
  return x;
}

TEST(NumerelSpecialFunctions, ValuesAgainstIndependentReferences) {
  const double inf = INFINITY;
  // Several expected values come from reducing the arguments first. GammaI {4, 2, 2} divides x by
  // the scale and is P(2, 2) = 1 - 3 exp(-2). CumNormal {3, 1, 2} and {-1, 0, -1} both standardize
  // to 1 and so expect the same area. ErfInv of 0.5 appears twice: once to pin the exact double
  // returned, once to bound its distance from the Newton root.
  struct Case {
    const char *name;
    std::vector<double> arguments;  // NaN: an optional argument left out
    double expected;
    double tolerance;  // relative when above 0, absolute when below
  } cases[] = {
      {"GammaFn", {5}, std::tgamma(5.0), 1e-14},
      {"GammaFn", {0.5}, std::tgamma(0.5), 1e-11},
      {"GammaFn", {172}, inf, 0},
      {"lgamma", {0}, inf, 0},
      {"lgamma", {10.5}, std::lgamma(10.5), 1e-10},
      {"BetaFn", {2, 3}, 1.0 / 12, 1e-10},
      {"GammaI", {1, 1}, 1 - std::exp(-1.0), 1e-9},
      {"GammaI", {3, 2}, 1 - std::exp(-3.0) * 4, 1e-9},
      {"GammaI", {4, 2, 2}, 1 - std::exp(-2.0) * 3, 1e-9},
      {"GammaI", {inf, -1}, 1, 0},
      {"GammaIInv", {0.5, 1}, std::log(2.0), -1e-8},
      {"GammaIInv", {1, 1}, inf, 0},
      {"GammaIInv", {0.999999, 1}, -std::log(1e-6), -1e-4},
      {"BetaI", {0.3, 2, 3}, BinomialBetaI(0.3, 2, 3), 1e-9},
      {"BetaI", {0.8, 3, 4}, BinomialBetaI(0.8, 3, 4), 1e-9},
      {"BetaI", {0.5, 2, 2}, 0.5, 1e-12},
      {"BetaI", {0, 2, 3}, 0, 0},
      {"BetaI", {1.5, 2, 3}, 1, 0},
      {"Erf", {0.5}, std::erf(0.5), -1e-9},
      {"Erf", {3}, std::erf(3.0), -1e-10},
      {"Erf", {-inf}, -1, 0},
      {"Erf", {1e200}, 1, 0},
      {"Erf", {-1e200}, -1, 0},
      {"ErfInv", {0.5}, 1000209.0 / 2097152, 0},
      {"ErfInv", {0.5}, NewtonErfInv(0.5), -2.4e-6},
      {"ErfInv", {-0.9999}, NewtonErfInv(-0.9999), -2.4e-6},
      {"ErfInv", {0}, 0, 0},
      {"ErfInv", {-1}, -inf, 0},
      {"ErfInv", {NAN}, 0, 0},
      {"CumNormal", {1.96}, 0.5 * std::erfc(-1.96 / std::sqrt(2.0)), -1e-7},
      {"CumNormal", {3, 1, 2}, 0.5 * std::erfc(-1 / std::sqrt(2.0)), -1e-7},
      {"CumNormal", {-1, 0, -1}, 0.5 * std::erfc(-1 / std::sqrt(2.0)), -1e-7},
      {"CumNormal", {-100.5}, 0, 0},
      {"CumNormal", {101}, 1, 0},
      {"CumNormal", {5, 5, 0}, 1, 0},
      {"CumNormalInv", {0.975}, 1.959964, -1e-5},
      {"CumNormalInv", {0.3, 5, 0}, 5, 0},
      {"CumNormalInv", {0}, -inf, 0},
      {"CumNormalInv", {1}, inf, 0},
  };
  PluginModule module("numerel");
  NumerelHost host;
  ASSERT_EQ(module.Initialize(&host), 1);
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(c.arguments[0]));
    host.numbers = c.arguments;
    host.argumentCount = static_cast<int32_t>(c.arguments.size());
    // Without this a shorter row would inherit kinds from a longer one. After GammaI {4, 2, 2},
    // the row {inf, -1} would still show a number at position 3, and reading it would throw from
    // numbers.at.
    host.elementKinds.clear();
    // Each value in the row is announced as a number, NaN included. Positions past the end stay
    // kEmpty and outside argumentCount, which is how CumNormal {1.96} goes without a mean and
    // deviation.
    for (size_t i = 0; i < c.arguments.size(); ++i) host.elementKinds[static_cast<int32_t>(i + 1)] = kNumber;
    Value result;
    ArrayRef arguments;
    host.callbacks.at(c.name)(&result, &arguments);
    ASSERT_EQ(result.kind, kNumber);
    const double got = result.payload.number;
    // Infinite and exact rows need equality, because EXPECT_NEAR would subtract infinity from
    // infinity and compare a NaN. Elsewhere the sign picks the measure: 1e-10 for BetaFn allows
    // 1e-10 of 1/12, while -1e-5 for CumNormalInv allows 1e-5 outright.
    if (std::isinf(c.expected) || c.tolerance == 0)
      EXPECT_EQ(got, c.expected);
    else if (c.tolerance > 0)
      EXPECT_NEAR(got, c.expected, c.tolerance * std::fabs(c.expected));
    else
      EXPECT_NEAR(got, c.expected, -c.tolerance);
  }
  // Outside its domain lgamma is NaN, and GammaI with a scale of 0 too.
  for (const auto &[name, arguments] : std::vector<std::pair<std::string, std::vector<double>>>{
           {"lgamma", {-0.5}}, {"GammaI", {1, 1, 0}}}) {
    host.numbers = arguments;
    host.argumentCount = static_cast<int32_t>(arguments.size());
    // The kinds need no clearing here, since the argument lists grow from one value to three and
    // no position is left over.
    for (size_t i = 0; i < arguments.size(); ++i) host.elementKinds[static_cast<int32_t>(i + 1)] = kNumber;
    Value result;
    ArrayRef tuple;
    host.callbacks.at(name)(&result, &tuple);
    EXPECT_TRUE(std::isnan(result.payload.number)) << name;
  }
  module.Unload();
}

TEST(NumerelSpecialFunctions, OutOfRangeArgumentsRaiseTheirMessages) {
  struct Case {
    const char *name;
    std::vector<double> arguments;
    const char *message;
  } cases[] = {
      {"GammaI", {-1, 2}, "First parameter, X, to GammaI, cannot be negative"},
      {"GammaI", {1, 0}, "Second parameter, A, to GammaI, must be positive"},
      {"GammaI", {1, 1, -1}, "Third parameter, B, to GammaI, cannot be negative"},
      {"GammaIInv", {1.5, 1}, "First parameter, Y, to GammaI, must be between 0 and 1"},
      {"GammaIInv", {0.5, -1}, "Second parameter, A, to GammaI, must be positive"},
  };
  PluginModule module("numerel");
  NumerelHost host;
  ASSERT_EQ(module.Initialize(&host), 1);
  for (const Case &c : cases) {
    host.numbers = c.arguments;
    host.argumentCount = static_cast<int32_t>(c.arguments.size());
    for (size_t i = 0; i < c.arguments.size(); ++i) host.elementKinds[static_cast<int32_t>(i + 1)] = kNumber;
    Value result;
    ArrayRef arguments;
    try {
      // The error arrives as a C++ exception out of the callback, so the next statement runs only
      // if the function returned normally. An exception of another type is not caught here and
      // fails the test through the framework.
      host.callbacks.at(c.name)(&result, &arguments);
      ADD_FAILURE() << c.name << " did not raise " << c.message;
    } catch (const xPluginError &error) {
      EXPECT_STREQ(error.Text(), c.message);
    }
  }
  module.Unload();
}

// Counting against exact integer references; out-of-range arguments give a
// warning (with its message chosen by the first failed check) or, with
// warnings off, the plain 0.
TEST(NumerelCounting, CountsAndWarnings) {
  PluginModule module("numerel");
  NumerelHost host;
  ASSERT_EQ(module.Initialize(&host), 1);
  // Sets only numbers, leaving argumentCount at 0 and elementKinds empty, so the counting
  // functions have to work from GetElementNumber alone. A warning in the result belongs to the
  // returned Value.
  auto call = [&](const char *name, double k, double n) {
    host.numbers = {k, n};
    Value result;
    ArrayRef arguments;
    host.callbacks.at(name)(&result, &arguments);
    return result;
  };
  // A relative of 0 asks for equality, which the zero and infinite results need. Combinations of
  // 2.9 and 5.9 gives 10, the same as 2 and 5, so fractions are dropped. A negative k gives
  // Permutations a plain 0, not a warning.
  struct Exact {
    const char *name;
    double k, n, expected, relative;
  } exact[] = {
      {"Combinations", 2, 5, 10, 1e-9},      {"Combinations", 3, 10, 120, 1e-9},
      {"Combinations", 0, 5, 1, 1e-12},      {"Combinations", 5, 5, 1, 1e-12},
      {"Combinations", 2.9, 5.9, 10, 1e-9},  {"Combinations", 0, 0, 0, 0},
      {"Permutations", 2, 5, 20, 0},         {"Permutations", 0, 5, 1, 0},
      {"Permutations", 0, 0, 0, 0},          {"Permutations", 4, 9, 9 * 8 * 7 * 6, 0},
      {"Permutations", -3, 5, 0, 0},         {"Permutations", -3, -2, 0, 0},
      {"Permutations", 1e300, 1e300, INFINITY, 0},  // stops once infinite
  };
  for (const Exact &c : exact) {
    SCOPED_TRACE(std::string(c.name) + "(" + std::to_string(c.k) + ", " + std::to_string(c.n) + ")");
    const Value v = call(c.name, c.k, c.n);
    ASSERT_EQ(v.kind, kNumber);
    if (c.relative == 0)
      EXPECT_EQ(double(v.payload.number), c.expected);
    else
      EXPECT_NEAR(v.payload.number, c.expected, c.relative * c.expected);
  }
  EXPECT_TRUE(std::isnan(call("Permutations", NAN, 5).payload.number));
  EXPECT_TRUE(std::isnan(call("Combinations", 2, NAN).payload.number));

  // The Combinations rows with k = -1 pin the order of the checks: n = -2 reports k above n, n =
  // -1 passes that and reports the negative n, and n = 5 passes both and reports the negative k.
  struct Warned {
    const char *name;
    double k, n;
    const char *message;
  } warned[] = {
      {"Combinations", 6, 5,
       "The first parameter, k, of the Combinations(k,n) function cannot be larger than the second parameter, n"},
      {"Combinations", -1, 5, "The first parameter of Combinations must be non-negative"},
      {"Combinations", -1, -1, "The second parameter of Combinations must be non-negative"},
      {"Combinations", -1, -2,
       "The first parameter, k, of the Combinations(k,n) function cannot be larger than the second parameter, n"},
      {"Permutations", 6, 5,
       "The first parameter, k, of the Permutations(k,n) function cannot be larger than the second parameter, n"},
  };
  for (const Warned &c : warned) {
    SCOPED_TRACE(std::string(c.name) + "(" + std::to_string(c.k) + ", " + std::to_string(c.n) + ")");
    host.warningsEnabled = 1;
    // Cleared before each call so that a SetDeferredErrorFlag found afterwards comes from this
    // call and not from an earlier row.
    host.calls.clear();
    {
      const Value v = call(c.name, c.k, c.n);
      ASSERT_EQ(v.kind, kWarning);
      EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "SetDeferredErrorFlag"), host.calls.end());
      // Borrowed from v without taking a reference, so it is valid only inside this block.
      const ReportObject *report = static_cast<const ReportObject *>(v.payload.pointer);
      EXPECT_EQ(report->refCount, 1) << "the result holds the only reference";
      // A consumer that goes past the warning gets the number 0, the same value the function
      // returns below with warnings off.
      EXPECT_EQ(report->SubstituteValue()->kind, kNumber);
      EXPECT_EQ(double(report->SubstituteValue()->payload.number), 0);
      EXPECT_EQ(report->MemorySize(), 8);
      try {
        // Called for its side effect: building the message passes the text to the host's MakeText,
        // which stores it in lastText before the read of the returned value throws.
        report->MessageText();  // this host's texts are Empty, which the text read refuses
      } catch (const xTypeMismatch &) {
      }
      EXPECT_EQ(host.lastText, c.message);
    }  // dropping the result frees the warning (the sanitizer build checks)
    host.warningsEnabled = 0;
    host.calls.clear();
    const Value off = call(c.name, c.k, c.n);
    EXPECT_EQ(off.kind, kNumber);
    EXPECT_EQ(double(off.payload.number), 0);
    EXPECT_EQ(std::find(host.calls.begin(), host.calls.end(), "SetDeferredErrorFlag"), host.calls.end());
  }
  module.Unload();
}

}  // namespace
}  // namespace vosk::test
