// The statistics, fractile and density-table built-ins in a model driven
// through the flat C API; values are read back with the object store's
// value computation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "functions/probability/sample_fractile_kernels.h"
#include "functions/probability/sampler_state.h"
#include "functions/probability/statistics_table.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/object_creation.h"
#include "objects/object_value.h"
#include "objects/record_accessors.h"
#include "objects/remembered_objects.h"
#include "objects/system_variables.h"
#include "runtime/array.h"
#include "runtime/name_text.h"
#include "runtime/tex.h"
#include "support/evaluator_values.h"
#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

// The tests start an engine with an empty model, give objects their definitions as text through
// the C API, and then compute values directly from the object store. Messages collect until Drain
// takes them, so a test that checks an error computes the value first and drains afterwards. The
// later tests skip the model's definitions and hand built values straight to the statistic and
// fractile functions.
class ModelSummaries : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Summaries"));
    Drain();
  }

  // Creates the object (when new) and sets its definition; answers what
  // the engine wrote. Names are upper case: the host's attribute calls do
  // not find an object by a mixed-case name yet.
  std::string Define(const char *className, const char *name, const char *definition) {
    // An existing object is kept and only gets a new definition, which lets a loop reuse one
    // variable for many cases.
    if (Named(name) == 0) {
      EXPECT_TRUE(QuorvelEngine_CreateObject(handle_, "Summaries", className, name)) << name;
    }
    const bool set = QuorvelEngine_SetAtt(handle_, name, "Definition", definition);
    const std::string written = Drain();
    EXPECT_TRUE(set) << name << ": " << written;
    return written;
  }

  // Sets the definition of system variable n.
  std::string SetSystemVariable(int32_t n, const char *definition) {
    // The C API finds the variable by its name and needs a terminated string, so the view is
    // copied first.
    const std::string name(ObjectName(SystemVariableObject(n)).View());
    const bool set = QuorvelEngine_SetAtt(handle_, name.c_str(), "Definition", definition);
    const std::string written = Drain();
    EXPECT_TRUE(set) << name << ": " << written;
    return written;
  }

  // Median Latin hypercube sampling with a fixed seed and sample size n.
  void SampleMedianStrata(const char *n) {
    SetSystemVariable(2, n);
    SetSystemVariable(32, "0");
    SetSystemVariable(49, "99");
  }

  // Answers 0 when no object has the name, which Define takes as the sign to create it.
  ObjectId Named(const char *name) {
    NameText n;
    n.Assign(name);
    return FindObjectByName(UppercaseNameText(n));
  }

  // Leaves messages of the computation undrained, so the caller can still read them.
  Value ValueOf(const char *name, bool probabilistic = false) {
    Value v;
    ComputeObjectValue(Named(name), v, probabilistic);
    return v;
  }

  // The numbers of a one-level array (NaN for a non-number).
  static std::vector<double> Numbers(const Value &v) {
    std::vector<double> out;
    // Anything but an array gives an empty vector, so a comparison with expected numbers fails
    // instead of reading a wrong payload.
    if (v.kind != kArray) return out;
    const ArrayRef a = ValueAsArrayRef(v);
    for (int32_t i = 1; i <= a.Length(); ++i) {
      Value e;
      a.GetElement(i, e);
      out.push_back(e.kind == kNumber ? e.payload.number : std::nan(""));
    }
    return out;
  }

  // NaN equals nothing and is near nothing, so a result that is no number fails the check that
  // uses it.
  static double NumberOf(const Value &v) { return v.kind == kNumber ? v.payload.number : std::nan(""); }
};

// Y is 0, 1, 0 on the grid, so each trapezoid has area 0.5 and the cumulative values are 0, 0.5,
// 1. Y2 is twice as high with area 2, so normalizing divides it back to 0, 1, 0. Naming the index
// as a third argument changes nothing here.
TEST_F(ModelSummaries, CumulativeAndNormalizedDensityOverAGrid) {
  Define("Index", "X", "[0, 1, 2]");
  Define("Variable", "Y", "X * (2 - X)");
  Define("Variable", "Y2", "2 * X * (2 - X)");
  Define("Variable", "C", "CumFromDensity(Y, X)");
  Define("Variable", "N", "NormalizeDensity(Y, X)");
  Define("Variable", "N2", "NormalizeDensity(Y2, X)");
  Define("Variable", "CI", "CumFromDensity(Y, X, X)");
  EXPECT_EQ(Numbers(ValueOf("C")), (std::vector<double>{0, 0.5, 1}));
  EXPECT_EQ(Numbers(ValueOf("CI")), (std::vector<double>{0, 0.5, 1}));
  EXPECT_EQ(Numbers(ValueOf("N")), (std::vector<double>{0, 1, 0}));
  EXPECT_EQ(Numbers(ValueOf("N2")), (std::vector<double>{0, 1, 0}));
}

// D is 1, 2, 3, 4, and an interval counts in full when its right end is above the lower bound and
// not above the upper one. From 0.5 to 2 that takes the intervals ending at 1 and 2, 1.5 + 2.5 =
// 4, with no part cut off at 0.5.
TEST_F(ModelSummaries, AreaBetweenCountsWholeIntervalsByTheirRightEnd) {
  Define("Index", "G", "[0, 1, 2, 3]");
  Define("Variable", "D", "G + 1");  // areas 0, 1.5, 2.5, 3.5
  struct Case {
    const char *definition;
    double area;
  } cases[] = {
      {"AreaBetween(D, G, 0.5, 2)", 4.0},   // intervals ending at 1 and 2
      {"AreaBetween(D, G, 2, 0.5)", -4.0},  // reversed bounds
      {"AreaBetween(D, G)", 7.5},           // every interval
      {"AreaBetween(D, G, 1)", 6.0},        // right ends above 1
      {"AreaBetween(D, G, -5, 99)", 7.5},   // bounds clamped to the grid
      {"AreaBetween(D, G, 1, 1)", 0.0},
  };
  for (const Case &c : cases) {
    Define("Variable", "A", c.definition);
    EXPECT_DOUBLE_EQ(NumberOf(ValueOf("A")), c.area) << c.definition;
  }
}

// One case per engine: each ends the model's evaluation with an error.
struct TableErrorCase {
  const char *definition, *message;
};

class TableArgumentErrors : public ModelSummaries, public ::testing::WithParamInterface<TableErrorCase> {};

TEST_P(TableArgumentErrors, AreReportedWithAnEmptyResult) {
  Define("Index", "X", "[0, 1, 2]");
  Define("Index", "J", "[1, 2]");
  Define("Variable", "Y", "X * (2 - X)");
  Define("Variable", "YJ", "J * 1");
  Define("Variable", "C", GetParam().definition);
  // Computing the value is what writes the message, so this must come before the Drain below.
  EXPECT_EQ(ValueOf("C").kind, kEmpty);
  EXPECT_NE(Drain().find(GetParam().message), std::string::npos);
}

// In the first case the lists are literals and carry no index, in the second YJ runs over J while
// X runs over X, and in the third the tables share X but the call names J.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableArgumentErrors,
    ::testing::Values(
        TableErrorCase{"CumFromDensity([0, 1, 0], [0, 1, 2])", "No index common to the tables can be found"},
        TableErrorCase{"NormalizeDensity(YJ, X)", "No index common to the tables can be found"},
        TableErrorCase{"CumFromDensity(Y, X, J)", "The index is not a dimension of the tables"}));

TEST_F(ModelSummaries, StatisticsSeeTheSampleOnlyInProbabilisticEvaluation) {
  SampleMedianStrata("100");
  Define("Variable", "X", "Normal(10, 2)");
  Define("Variable", "P", "Probability(X > 10)");
  Define("Variable", "S", "Skewness(X)");
  Define("Variable", "M", "Mean(X)");
  Define("Variable", "SD", "StdDeviation(X)");
  // Of the 100 strata medians exactly 50 lie above the mean, so the probability is exact rather
  // than close. The value is computed with probabilistic false, and still the sample of X is used.
  EXPECT_DOUBLE_EQ(NumberOf(ValueOf("P")), 0.5);
  EXPECT_NEAR(NumberOf(ValueOf("S")), 0.0, 1e-9);
  // The statistics read their argument's sample in either evaluation.
  for (bool probabilistic : {false, true}) {
    EXPECT_NEAR(NumberOf(ValueOf("M", probabilistic)), 10.0, 1e-12);
    // The mean is exact by symmetry, but medians of strata do not reproduce the tails of the
    // normal curve exactly, so the deviation is only near 2 and gets a wider tolerance.
    EXPECT_NEAR(NumberOf(ValueOf("SD", probabilistic)), 2.0, 0.05);
  }
}

TEST_F(ModelSummaries, FractilesOfASampleAndOfAPlainNumber) {
  SampleMedianStrata("100");
  // One hundred strata over a width of 100 have their medians at 1, 2, up to 100, so the middle
  // fractile is 1 + 99 * 0.5 = 50.5.
  Define("Variable", "X", "Uniform(0.5, 100.5)");
  Define("Variable", "F", "GetFractile(X, 0.5)");
  Define("Variable", "K", "GetFractile(7, 0.9)");
  EXPECT_NEAR(NumberOf(ValueOf("F")), 50.5, 1e-9);
  EXPECT_DOUBLE_EQ(NumberOf(ValueOf("K")), 7.0);
  // A fractile above 1 gives a warning and still a finite number, not an Empty result.
  Define("Variable", "W", "GetFractile(X, 1.2)");
  EXPECT_TRUE(std::isfinite(NumberOf(ValueOf("W"))));
  EXPECT_NE(Drain().find("Warning"), std::string::npos);
}

// The titled result indexes are made in the first start module: the model's
// own module stands in for it here.
class TitledIndexTables : public ModelSummaries {
 protected:
  // The base setup has to run first, since it creates the model whose module is looked up here.
  void SetUp() override {
    ModelSummaries::SetUp();
    SetStartModules(Named("SUMMARIES"), 0, 0);
    SampleMedianStrata("100");
    Define("Variable", "X", "Uniform(0.5, 100.5)");
  }
  void Title(int32_t n, const char *title) {
    const std::string name(ObjectName(SystemVariableObject(n)).View());
    EXPECT_TRUE(QuorvelEngine_SetAtt(handle_, name.c_str(), "Title", title));
    Drain();
  }
};

TEST_F(TitledIndexTables, FractileTableRunsOverTheFractileIndex) {
  SetSystemVariable(56, "[0.25, 0.5, 0.75]");
  Title(56, "Probability");
  Define("Variable", "T", "FractileTable(X)");
  Define("Variable", "T5", "FractileTable(5)");
  const Value t = ValueOf("T");
  ASSERT_EQ(t.kind, kArray) << Drain();
  const ObjectId index = ArrayIndexOid(t);
  EXPECT_EQ(std::string(GetTextAttribute(index, kAttrTitle).View()), "Probability");
  const std::vector<double> fractiles = Numbers(t);
  ASSERT_EQ(fractiles.size(), 3u);
  // Samples 1 to 100: the fractile p lies at 1 + 99 p.
  EXPECT_NEAR(fractiles[0], 25.75, 1e-9);
  EXPECT_NEAR(fractiles[1], 50.5, 1e-9);
  EXPECT_NEAR(fractiles[2], 75.25, 1e-9);
  // A plain number has itself at every fractile. Its table must run over the very index object the
  // first table got, so the index is reused and not made again.
  const Value t5 = ValueOf("T5");
  EXPECT_EQ(Numbers(t5), (std::vector<double>{5, 5, 5}));
  EXPECT_EQ(ArrayIndexOid(t5), index);
}

TEST_F(TitledIndexTables, StatisticsTablePacksTheSelectedStatisticsToTheFront) {
  // The two lists are given as the variables' computed values.
  SetAttribute(SystemVariableObject(57), kAttrResult, test::Numbers(0, {1, 2, 3, 4, 5, 6, 7, 8}));
  // The second list marks which numbers of the first are wanted; the ones at positions 2 and 3
  // select the median and the mean.
  SetAttribute(SystemVariableObject(79), kAttrResult, test::Numbers(0, {0, 1, 1, 0, 0, 0, 0, 0}));
  Title(57, "Statistic");
  Define("Variable", "T", "StatisticsTable(X)");
  const Value t = ValueOf("T");
  ASSERT_EQ(t.kind, kArray) << Drain();
  EXPECT_EQ(std::string(GetTextAttribute(ArrayIndexOid(t), kAttrTitle).View()), "Statistic");
  // The table keeps all eight places although two statistics are selected: those two move to
  // places 1 and 2 and the rest stay Empty.
  ASSERT_EQ(ArrayLength(t), 8);
  const ArrayRef table = ValueAsArrayRef(t);
  EXPECT_NEAR(table.Body()->Element(1).payload.number, 50.5, 1e-9);  // the median
  EXPECT_NEAR(table.Body()->Element(2).payload.number, 50.5, 1e-9);  // the mean
  for (int32_t i = 3; i <= 8; ++i) EXPECT_EQ(table.Body()->Element(i).kind, kEmpty) << i;
}

TEST_F(ModelSummaries, StatisticNumbersAgainstIndependentFormulas) {
  // The sample size must match the five elements of the hand-built sample over Run.
  SetSystemVariableNumber(2, 5);
  const std::vector<double> xs = {4, 1, 3, 2, 5};
  const Value sample = test::Numbers(kRunIndexOid, {4, 1, 3, 2, 5});
  double mean = 0.0;
  for (double x : xs) mean += x / 5.0;
  double m2 = 0.0, m3 = 0.0, m4 = 0.0;
  for (double x : xs) {
    m2 += std::pow(x - mean, 2) / 5.0;
    m3 += std::pow(x - mean, 3) / 5.0;
    m4 += std::pow(x - mean, 4) / 5.0;
  }
  const double variance = m2 * 5.0 / 4.0;
  const double g2 = m4 / (m2 * m2) - 3.0;
  // Item n - 1 belongs to statistic n: minimum, median, mean, maximum, deviation, variance,
  // skewness, kurtosis. The moments above divide by 5 but the variance by 4, so powers of 4/5
  // convert them: 0.8 to the 1.5 for skewness and 0.8 squared, 0.64, for kurtosis. Here m2 is 2
  // and m4 is 6.8, so the kurtosis is 1.7 * 0.64 - 3 = -1.912.
  const double expected[] = {1.0, 3.0, mean, 5.0, std::sqrt(variance), variance,
                             m3 / std::pow(m2, 1.5) * std::pow(0.8, 1.5), (g2 + 3.0) * 0.64 - 3.0};
  for (int32_t number = 1; number <= 8; ++number) {
    Value out;
    StatisticByNumber(sample, number, out);
    ASSERT_EQ(out.kind, kNumber) << number;
    EXPECT_NEAR(out.payload.number, expected[number - 1], 1e-12) << number;
  }
  Value none;
  // Statistics end at 8; the next number gives Empty.
  StatisticByNumber(sample, 9, none);
  EXPECT_EQ(none.kind, kEmpty);
}

TEST_F(ModelSummaries, TextFractilesReadPositionsAmongThePossibleValues) {
  SetSystemVariableNumber(2, 5);
  const Value values = test::Level(0, {test::TextOf("low"), test::TextOf("mid"), test::TextOf("high")});
  // Shows a dash for a result that is no text, so the tables below can state that no element is
  // expected.
  auto text = [](const Value &v) { return v.kind == kText ? std::string(ValueAsText(v).View()) : "-"; };
  struct Position {
    double position;
    const char *element;
  } positions[] = {{2.7, "mid"}, {3, "high"}, {1, "low"}, {0.5, "-"}, {0, "-"}, {4, "-"}, {std::nan(""), "-"}};
  // A position is cut down to a whole number, not rounded: 2.7 reads element 2, and 0.5 becomes 0,
  // which is before the first element. Positions past the end and NaN also give no text.
  for (const Position &c : positions) {
    Value pos;
    pos.SetNumber(c.position);
    Value out;
    ValueAtPosition(pos, values, out);
    EXPECT_EQ(text(out), c.element) << c.position;
  }
  const Value sample = test::Level(kRunIndexOid, {test::TextOf("high"), test::TextOf("low"), test::TextOf("mid"),
                                                 test::TextOf("mid"), test::TextOf("low")});
  struct Fractile {
    double p;
    const char *text;
  } fractiles[] = {{0.0, "low"}, {0.5, "mid"}, {1.0, "high"}};
  // As positions the sample is 3, 1, 2, 2, 1, in order 1, 1, 2, 2, 3. The fractiles 0, 0.5 and 1
  // read positions 1, 2 and 3, so the order is that of the possible values and not alphabetical.
  for (const Fractile &c : fractiles) {
    Value p;
    p.SetNumber(c.p);
    Value out;
    TextSampleFractile(sample, p, values, out);
    EXPECT_EQ(text(out), c.text) << c.p;
  }
  // A text that is not a possible value leaves the sample without a fractile.
  const Value stray = test::Level(kRunIndexOid, {test::TextOf("low"), test::TextOf("odd"), test::TextOf("mid"),
                                                test::TextOf("mid"), test::TextOf("low")});
  Value half;
  half.SetNumber(0.5);
  Value out;
  // Four of the five texts do have positions, but the stray one is not skipped: the whole result
  // is Empty.
  TextSampleFractile(stray, half, values, out);
  EXPECT_EQ(out.kind, kEmpty);
}

}  // namespace
}  // namespace vosk
