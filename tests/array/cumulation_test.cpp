// Tests of running sums, successive differences and the frequency count of
// a sample over an index.
#include "functions/array/cumulation.h"

#include <gtest/gtest.h>

#include "functions/array/array_block_services.h"
#include "functions/array/dimensions.h"
#include "runtime/array.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "runtime/string_list_catalogue.h"
#include "support/array_blocks_fixture.h"
#include "support/evaluator_values.h"
#include "support/value_fixtures.h"

namespace vosk {
namespace {

using test::Level;
using test::Number;
using test::Numbers;
using test::TextOf;

// Checks running sums, their inverse and a frequency count on small arrays with results worked out
// by hand. The fixture creates the indexes afresh for each test, and the tests pass their ids both
// as array labels and as the index to work along. The frequency count depends on installed
// services, so its test supplies a simple sum over the sample and a fixed answer on whether a
// variable is discrete.
class CumulationTest : public test::ArrayBlocksTest {
 protected:
  void SetUp() override {
    ArrayBlocksTest::SetUp();
    a_ = Index("A", {1, 2});
    i_ = Index("I", {1, 2, 3, 4});
    k_ = Index("K", {1, 2});
    j_ = Index("J", {1, 2, 3});
    one_ = Index("L", {1});
  }
  ObjectId a_ = 0, i_ = 0, k_ = 0, j_ = 0, one_ = 0;
};

TEST_F(CumulationTest, RunningSumsAndDifferences) {
  // Over I (outer, smallest id) and J (inner).
  const Value rows = Level(i_, {Numbers(j_, {1, 2, 3}), Numbers(j_, {4, 5, 6}), Numbers(j_, {0, 0, 1}),
                                Numbers(j_, {1, 1, 1})});
  struct Case {
    const char *what;
    Value v;
    ObjectId index;
    const char *cumulated;
  } cases[] = {
      {"own index", Numbers(i_, {1, 2, 3, 4}), i_, "I(1,3,6,10)"},
      {"no index: the outer one", Numbers(0, {1, 2}), 0, "_(1,3)"},
      {"number along an index", Number(2), j_, "J(2,4,6)"},
      {"along the inner index", rows, j_, "I(J(1,3,6),J(4,9,15),J(0,0,1),J(1,2,3))"},
      {"along an index between", Level(i_, {Numbers(j_, {1, 2, 3})}), k_, "I(K(J(1,2,3),J(2,4,6)))"},
  };
  for (Case &c : cases) {
    Value out;
    // A value that lacks the index is taken as constant along it: the Number 2 over J gives 2, 4,
    // 6, and a row 1, 2, 3 over K gives itself and then its double. Along an index it has, 4, 5, 6
    // becomes 4, 9, 15.
    EvalCumulate(c.v, c.index, out);
    EXPECT_EQ(Show(out), c.cumulated) << c.what;
  }
  // An index whose id is below every level cannot occur: the value repeats.
  Value out;
  EvalCumulate(Numbers(i_, {1, 2}), a_, out);
  EXPECT_EQ(Show(out), "A(I(1,2),I(2,4))");

  // Differences undo the running sum: the first element stays and the others lose their
  // predecessor, 3-1, 6-3 and 10-6. A constant 2 thus keeps one 2, followed by zeros.
  EvalUncumulate(Numbers(i_, {1, 3, 6, 10}), i_, out);
  EXPECT_EQ(Show(out), "I(1,2,3,4)");
  EvalUncumulate(Number(2), j_, out);
  EXPECT_EQ(Show(out), "J(2,0,0)");
  EvalUncumulate(Number(2), one_, out);
  EXPECT_EQ(Show(out), "L(2)");
  EvalUncumulate(TextOf("t"), j_, out);
  EXPECT_EQ(Show(out), "'t'");
  // A value lacking the index gets it innermost.
  EvalUncumulate(Numbers(i_, {5, 6}), j_, out);
  EXPECT_EQ(Show(out), "I(J(5,0,0),J(6,0,0))");
}

TEST_F(CumulationTest, ANumberWithoutAnIndexCannotBeCumulated) {
  for (auto operation : {EvalCumulate, EvalUncumulate}) {
    Value out = Number(1);
    operation(Number(2), 0, out);
    EXPECT_EQ(out.kind, kEmpty);
    const std::string text = TakeOutput();
    EXPECT_NE(text.find("Unable to infer the index for"), std::string::npos) << text;
    // The search is case-sensitive, so "Cumulate" is not found inside "Uncumulate" and the two
    // messages are told apart.
    EXPECT_NE(text.find(operation == EvalCumulate ? "Cumulate" : "Uncumulate"), std::string::npos) << text;
    ClearErrorState();
  }
}

TEST_F(CumulationTest, DifferencesWithAGivenOrZeroFirstElement) {
  const Value v = Numbers(j_, {5, 7, 10});
  Value out;
  // The given value replaces the first element, so the 5 is lost and only 7-5 and 10-7 remain.
  // EvalUncumulate would have kept the 5.
  UncumulateWithFirst(v, j_, Number(0), out);
  EXPECT_EQ(Show(out), "J(0,2,3)");
  UncumulateAlongIndex(v, j_, out);
  EXPECT_EQ(Show(out), "J(0,2,3)");
  UncumulateAlongIndex(Number(2), j_, out);
  EXPECT_EQ(Show(out), "J*3(0)");
  UncumulateWithFirst(Number(2), j_, Number(4), out);
  EXPECT_EQ(Show(out), "J(4,0,0)");
  // Without an index the Number comes back unchanged and nothing aborts, whereas EvalUncumulate
  // reports an error for the same request.
  UncumulateAlongIndex(Number(2), 0, out);
  EXPECT_EQ(Show(out), "2");
  EXPECT_FALSE(IsAbortFlagSet());
  EXPECT_THROW(UncumulateWithFirst(v, j_, TextOf("0"), out), xTypeMismatch);
}

// The frequency count with the sum over the sample and the discrete test
// as doubles.
void SumOverRun(int32_t, const Value &value, ObjectId, Value &result) {
  // value is over the sample (outer, unnamed here) of lists over the index.
  const int32_t runs = ArrayLength(value);
  // The length of the first list serves for all runs, so the sample needs at least one run and
  // lists of equal length.
  const int32_t n = ArrayLength(test::At(value, 1));
  std::vector<Value> sums;
  for (int32_t k = 1; k <= n; ++k) {
    double sum = 0;
    for (int32_t r = 1; r <= runs; ++r) sum += test::NumberIn(test::At(test::At(value, r), k));
    sums.push_back(Number(sum));
  }
  // The sums carry the index of the inner lists, so the sample level disappears from the result.
  result = Level(ArrayIndexOid(test::At(value, 1)), sums);
}

TEST_F(CumulationTest, FrequencyCountOverAnIndexOfNumbers) {
  // The braces leave the other entries null, so the count may call only the two services set here.
  ArrayBlockServices services{};
  services.reduceOverIndex = SumOverRun;
  services.isDiscreteVariable = [](ObjectId) { return false; };
  (void)InstallArrayBlockServices(services);
  const Value sample = Numbers(0, {1, 2, 2, 5});
  Value out;
  ProbabilityOverValues(sample, j_, out);
  // These are counts, not shares of the sample. The 5 lies beyond the last index value, 3, and is
  // counted nowhere, so they add up to 3 for four samples.
  EXPECT_EQ(Show(out), "J(1,2,0)");

  const ObjectId decreasing = Index("D", {3, 1, 2});
  // The index falls from 3 to 1, so the count is refused and out must keep its -1.
  out = Number(-1);
  ProbabilityOverValues(sample, decreasing, out);
  EXPECT_EQ(Show(out), "-1");
  EXPECT_NE(TakeOutput().find(LoadListString(kIndexValuesDecrease)), std::string::npos);
  ClearErrorState();

  // Discrete: equality counts.
  services.isDiscreteVariable = [](ObjectId) { return true; };
  (void)InstallArrayBlockServices(services);
  ProbabilityOverValues(sample, j_, out);
  EXPECT_EQ(Show(out), "J(1,2,0)");
  // Each index value counts its equals, whatever the order of the sample: one 1, no 2 and two 3s.
  ProbabilityOverValues(Numbers(0, {3, 3, 1}), j_, out);
  EXPECT_EQ(Show(out), "J(1,0,2)");
}

}  // namespace
}  // namespace vosk
