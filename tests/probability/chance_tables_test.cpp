// ChanceDist, the curve distributions and the conditional tables on
// hand-built argument tuples: mid values, method-0 samples counted against
// an independent reference, the argument errors, and the helpers of the
// probability tables on nested tables.
#include "functions/probability/chance_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "evaluator/builtin_families.h"
#include "evaluator/elementary_connections.h"
#include "functions/array/array_function_connections.h"
#include "functions/probability/probability_connections.h"
#include "functions/probability/sampler_services.h"
#include "functions/probability/sampler_state.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/definition_texts.h"
#include "objects/index_elements.h"
#include "objects/system_variables.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "support/array_blocks_fixture.h"
#include "support/density_reference.h"
#include "support/evaluator_values.h"
#include "support/service_tables_snapshot.h"

namespace vosk {
namespace {

using test::At;
using test::Level;
using test::NumberIn;
using test::Numbers;
using test::TextIn;
using test::TextOf;

constexpr int32_t kSample = 100;
constexpr int32_t kPossibleValues = 64;

// The fixture works on hand-built tuples with no model or engine behind them. Out (1, 2, 3) and J
// (1, 2) are the two indexes the tables range over, and tests add a V or X of their own where a
// table needs one. Mode 0 of a call asks for the mid value, mode 1 for a sample over Run.
class ChanceTables : public test::ArrayBlocksTest {
 protected:
  void SetUp() override {
    ArrayBlocksTest::SetUp();
    // Taken before the installing and connecting calls below, so that Restore in TearDown brings
    // back the tables as they stood before this test.
    snapshot_ = std::make_unique<test::ServiceTablesSnapshot>();
    InstallElementaryEvaluation();
    ConnectArrayFunctions();
    ConnectProbabilityFunctions();
    SamplingInit();
    names_[kRunIndexOid] = "Run";
    out_ = Index("Out", {1, 2, 3});
    j_ = Index("J", {1, 2});
    SetSystemVariableNumber(kSampleSizeVariable, kSample);
    // ReferenceCounts is valid for method 0 alone. With 100 samples the deviates are 0.005, 0.015
    // and so on to 0.995, so a probability given in whole hundredths yields an exact count, such
    // as 20 for 0.2.
    SetSystemVariableNumber(kSamplingMethodVariable, 0);
    // Drops whatever the set-up wrote, since several tests expect the output to be empty at their
    // end.
    TakeOutput();
  }
  void TearDown() override {
    // Some tests make an object of their own the current one, so it is reset before the services
    // and the blocks under it are taken down.
    SetCurrentEvalObject(0);
    SamplingShutdown();
    UninstallElementaryEvaluation();
    snapshot_->Restore();
    ArrayBlocksTest::TearDown();
  }
  Value Outcomes() const { return Level(out_, {TextOf("a"), TextOf("b"), TextOf("c")}); }
  // The result starts as the number -1, so a kEmpty seen by a test was put there by the call. The
  // arguments travel as one array without an index, in the order given.
  Value Call(int32_t id, const std::vector<Value> &args, int32_t mode) {
    Value out = Number(-1);
    DispatchChanceDistGroup(id, Value(), Level(0, args), out, mode);
    return out;
  }
  static Value Number(double x) {
    Value v;
    v.SetNumber(x);
    return v;
  }
    // The output so far with CR LF line ends read as LF.
  std::string Written() {
    std::string text = TakeOutput();
    // Each pass erases just the CR, so the LF stays and the search ends once no pair is left. A CR
    // on its own is kept.
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
    return text;
  }
  // How often each text or number occurs in a sample over Run.
  static std::map<std::string, int> Counts(const Value &sample) {
    std::map<std::string, int> counts;
    for (int32_t k = 1; k <= ArrayLength(sample); ++k) {
      const Value &e = At(sample, k);
      // Numbers are cut to whole ones for the key, so this suits samples of whole values: 2.0
      // counts under "2", but 2.7 would as well. An outcome that never occurs gets no key, not a
      // zero.
      ++counts[e.kind == kText ? TextIn(e) : std::to_string(static_cast<int>(NumberIn(e)))];
    }
    return counts;
  }
  // The method-0 reference: deviate (j - 0.5)/n picks the first outcome
  // whose cumulative probability lies above it.
  static std::vector<int> ReferenceCounts(const std::vector<double> &p) {
    // For 0.2, 0.3, 0.5 the running sums are 0.2, 0.5, 1: deviate 20 is 0.195 and picks the first
    // outcome, deviate 21 is 0.205 and picks the second. The probabilities must not be negative,
    // as the search needs rising sums, and must add up to more than 0.995, or the last deviate
    // would land past the end of the counts.
    std::vector<double> cumulative(p.size());
    double sum = 0;
    for (size_t i = 0; i < p.size(); ++i) cumulative[i] = sum += p[i];
    std::vector<int> counts(p.size());
    for (int32_t j = 1; j <= kSample; ++j) {
      const double u = (j - 0.5) / kSample;
      ++counts[std::upper_bound(cumulative.begin(), cumulative.end(), u) - cumulative.begin()];
    }
    return counts;
  }
  std::unique_ptr<test::ServiceTablesSnapshot> snapshot_;
  ObjectId out_ = 0;
  ObjectId j_ = 0;
};

TEST_F(ChanceTables, ChanceDistMidValueIsTheLastMostProbableOutcome) {
  EXPECT_EQ(Show(Call(kChanceDistId, {Numbers(out_, {0.2, 0.3, 0.5}), Outcomes()}, 0)), "'c'");
  const ObjectId two = Index("Two", {1, 2});
  // With equal probabilities the later outcome wins the tie.
  EXPECT_EQ(Show(Call(kChanceDistId, {Numbers(two, {0.5, 0.5}), Level(two, {TextOf("a"), TextOf("b")})}, 0)),
            "'b'");
  // Probabilities over Out and J: one outcome per element of J.
  const Value p = Level(out_, {Numbers(j_, {0.6, 0.1}), Numbers(j_, {0.3, 0.1}), Numbers(j_, {0.1, 0.8})});
  // The maximum is sought along Out for each J: 0.6, 0.3, 0.1 gives 'a' and 0.1, 0.1, 0.8 gives
  // 'c'.
  EXPECT_EQ(Show(Call(kChanceDistId, {p, Outcomes()}, 0)), "J('a','c')");
  EXPECT_EQ(TakeOutput(), "");
}

TEST_F(ChanceTables, ChanceDistSampleMatchesTheMethodZeroCounts) {
  const Value sample = Call(kChanceDistId, {Numbers(out_, {0.2, 0.3, 0.5}), Outcomes()}, 1);
  ASSERT_EQ(sample.kind, kArray);
  ASSERT_EQ(ArrayIndexOid(sample), kRunIndexOid);
  const std::vector<int> want = ReferenceCounts({0.2, 0.3, 0.5});
  // Counts are compared, not positions, so the order of the outcomes along Run does not matter.
  EXPECT_EQ(Counts(sample), (std::map<std::string, int>{{"a", want[0]}, {"b", want[1]}, {"c", want[2]}}));
  // Pins the reference itself to literal numbers, so that it cannot agree with the sample by
  // sharing a mistake.
  EXPECT_EQ(want, (std::vector<int>{20, 30, 50}));
}

TEST_F(ChanceTables, ChanceDistRescalesProbabilitiesWithAWarning) {
  const Value sample = Call(kChanceDistId, {Numbers(out_, {0.2, 0.3, 0.4}), Outcomes()}, 1);
  // The given values sum to 0.9, and 0.2 / 0.9 is 2/9. The expected counts come to 22, 34 and 44.
  const std::vector<int> want = ReferenceCounts({2.0 / 9, 3.0 / 9, 4.0 / 9});
  EXPECT_EQ(Counts(sample), (std::map<std::string, int>{{"a", want[0]}, {"b", want[1]}, {"c", want[2]}}));
  // Searching backwards from position 0 can match only at the start, so this tests a prefix and
  // leaves the function name after it open.
  EXPECT_EQ(Written().rfind("Warning: \nThe probabilities do not sum to 1 and have been normalized in function ", 0), 0u);
}

// Negative probabilities whose running sums never exceed a deviate choose
// no outcome: position 0, read by Slice's out-of-range rule, never a
// neighbouring outcome.
TEST_F(ChanceTables, ChanceDistWithNoChosenOutcomeReadsNoOutcome) {
  const Value sample = Call(kChanceDistId, {Numbers(out_, {-1, 1, 1}), Outcomes()}, 1);
  ASSERT_EQ(sample.kind, kArray);
  for (int32_t k = 1; k <= ArrayLength(sample); ++k) {
    const Value &e = At(sample, k);
    // Only texts are compared; an element of another kind is accepted. The first running sum is
    // -1, which lies above no deviate, so 'a' must not turn up.
    if (e.kind == kText) {
      EXPECT_NE(TextIn(e), "a") << k;
    }
  }
  TakeOutput();
}

TEST_F(ChanceTables, ArgumentErrorsGiveEmpty) {
  // A list without an index serves two cases: as outcomes that share no index with the
  // probabilities, and as the longer of two lists of unequal length.
  const Value unnamed = Numbers(0, {1, 2, 3});
  struct Case {
    const char *name;
    int32_t id;
    std::vector<Value> args;
    const char *message;
  };
  // Messages are matched as fragments. In the case of 1e308 three times, the sum overflows a
  // double to infinity, so scaling by it cannot bring the total to 1.
  const std::vector<Case> cases = {
      {"all zero", kChanceDistId, {Numbers(out_, {0, 0, 0}), Outcomes()},
       "You cannot have a zero probability for all outcomes to ChanceDist."},
      {"sums still off", kChanceDistId, {Numbers(out_, {1e308, 1e308, 1e308}), Outcomes()},
       "do not sum to 1 even after normalizing"},
      {"index the outcomes lack", kChanceDistId, {Numbers(out_, {0.2, 0.3, 0.5}), Outcomes(), Level(j_, {})},
       "The index is not a dimension of the tables"},
      {"third argument of no index", kChanceDistId, {Numbers(out_, {0.2, 0.3, 0.5}), Outcomes(), Number(3)},
       "The index is not a dimension of the tables"},
      {"unindexed outcomes", kChanceDistId, {Numbers(0, {0.2, 0.3, 0.5}), unnamed},
       "No index common to the tables can be found"},
      {"lengths differ", kDensityCurveDistId, {unnamed, Numbers(0, {1, 2})},
       "The two tables must have the same length"},
      {"cumulative from 0.1", kCumulativeCurveDistId, {Numbers(out_, {0.1, 0.5, 1}), Numbers(out_, {1, 2, 3})},
       "The cumulative probabilities must start at 0"},
      {"cumulative to 0.9", kCumulativeCurveDistId, {Numbers(out_, {0, 0.5, 0.9}), Numbers(out_, {1, 2, 3})},
       "The cumulative probabilities must end at 1"},
      {"table not over itself", kProbabilityTableId, {Numbers(out_, {0.2, 0.3, 0.5})},
       "The table is not indexed by the variable itself"},
  };
  // The case of the table not over itself needs a current variable that differs from Out, the
  // index its table has.
  SetCurrentEvalObject(Bare("V"));
  for (const Case &c : cases) {
    for (int32_t mode : {0, 1}) {
      // Each call starts without the error state the previous one left, so every case and mode has
      // to report its own error.
      ClearErrorState();
      EXPECT_EQ(Call(c.id, c.args, mode).kind, kEmpty) << c.name << " mode " << mode;
      const std::string written = TakeOutput();
      EXPECT_NE(written.find(c.message), std::string::npos) << c.name << ": " << written;
      EXPECT_NE(written.find("Evaluation error"), std::string::npos) << c.name;
    }
  }
  ClearErrorState();
  // A system variable's number stands in as the function id. The dispatcher has to write an error
  // and set the result to empty, not leave it at -1.
  EXPECT_EQ(Call(kSampleSizeVariable, {}, 0).kind, kEmpty);  // no built-in of this group
  EXPECT_NE(TakeOutput(), "");
}

TEST_F(ChanceTables, DensityCurveDistOfPlainListsAndItsSample) {
  // Lists without an index are paired by position. The curve is symmetric about 2, so its middle
  // is 2.
  EXPECT_EQ(Show(Call(kDensityCurveDistId, {Numbers(0, {1, 1, 1}), Numbers(0, {1, 2, 3})}, 0)), "2");
  // Densities f at values u over Out: the sorted method-0 sample holds the
  // quantiles at (j - 0.5)/n of the curve, which falls to 0 one step
  // beyond each end.
  const std::vector<double> u = {-1, 0, 1, 4, 7};
  // The end steps are 1 on the left and 3 on the right, which puts the outer zeros at -1 and 7.
  // The area under this curve is 1 + 4.5 + 1.5 = 7, so the densities are relative and not scaled
  // to 1.
  const std::vector<double> f = {0, 0, 2, 1, 0};
  const Value sample = Call(kDensityCurveDistId, {Numbers(out_, {0, 2, 1}), Numbers(out_, {0, 1, 4})}, 1);
  ASSERT_EQ(sample.kind, kArray) << Written();
  ASSERT_EQ(ArrayLength(sample), kSample);
  std::vector<double> drawn;
  for (int32_t k = 1; k <= kSample; ++k) drawn.push_back(NumberIn(At(sample, k)));
  // Sorting pairs the j-th smallest value with the j-th deviate, whatever order the sample has
  // along Run.
  std::sort(drawn.begin(), drawn.end());
  for (int32_t j = 1; j <= kSample; ++j) {
    EXPECT_NEAR(drawn[j - 1], test::DensityQuantile(u, f, (j - 0.5) / kSample), 1e-9) << j;
  }
}

TEST_F(ChanceTables, CumulativeCurveDistMedianAndSampleRange) {
  const std::vector<Value> args = {Numbers(out_, {0, 0.5, 1}), Numbers(out_, {10, 20, 30})};
  // The curve reaches 0.5 exactly at its middle point, so the median is 20.
  EXPECT_EQ(Show(Call(kCumulativeCurveDistId, args, 0)), "20");
  const Value sample = Call(kCumulativeCurveDistId, args, 1);
  ASSERT_EQ(ArrayLength(sample), kSample);
  for (int32_t k = 1; k <= kSample; ++k) {
    // Unlike the density curve, this one is not extended past its end points: cumulative 0 lies at
    // 10 and cumulative 1 at 30.
    EXPECT_GE(NumberIn(At(sample, k)), 10.0);
    EXPECT_LE(NumberIn(At(sample, k)), 30.0);
  }
  EXPECT_EQ(TakeOutput(), "");
}

TEST_F(ChanceTables, ProbabilityTableOverTheVariableItself) {
  const ObjectId v = Index("V", {1, 2, 3});
  SetAttribute(v, kPossibleValues, Numbers(v, {1, 2, 3}));
  // The table counts as indexed by the variable itself only because the current object is the V it
  // ranges over.
  SetCurrentEvalObject(v);
  // The mid value here is the median, where the running sum reaches 0.5, and not the most probable
  // value, which would be 3.
  EXPECT_EQ(Show(Call(kProbabilityTableId, {Numbers(v, {0.2, 0.3, 0.5})}, 0)), "2");
  const Value sample = Call(kProbabilityTableId, {Numbers(v, {0.2, 0.3, 0.5})}, 1);
  EXPECT_EQ(Counts(sample), (std::map<std::string, int>{{"1", 20}, {"2", 30}, {"3", 50}}));
  EXPECT_EQ(TakeOutput(), "");

  // Rows that sum to 0.9 warn and, in a sample, are scaled to 1.
  const Value short_sample = Call(kProbabilityTableId, {Numbers(v, {0.2, 0.3, 0.4})}, 1);
  const std::vector<int> want = ReferenceCounts({2.0 / 9, 3.0 / 9, 4.0 / 9});
  EXPECT_EQ(Counts(short_sample),
            (std::map<std::string, int>{{"1", want[0]}, {"2", want[1]}, {"3", want[2]}}));
  EXPECT_EQ(Written().rfind("Warning: \nThe probabilities do not sum to 1 and have been normalized in function ", 0), 0u);
}

// A discrete parent X (possible values 1, 2) picks the row of V's table by
// its value. (A parent varying along Run is shown through the engine.)
TEST_F(ChanceTables, ProbabilityTableRowFollowsADiscreteParent) {
  const ObjectId v = Index("V", {1, 2, 3});
  SetAttribute(v, kPossibleValues, Numbers(v, {1, 2, 3}));
  const ObjectId x = Bare("X");
  SetAttribute(x, kPossibleValues, Numbers(0, {1, 2}));
  // X is defined as 2, so the second row of the table below is the one that applies.
  SetAttribute(x, kAttrDefinition, Number(2));
  SetAttribute(x, kAttrCachedIndexValues, Numbers(x, {1, 2}));  // its values as an index
  SetCurrentEvalObject(v);
  Value parent;
  // The parent is passed as an object id, not as the number 2.
  parent.SetObjectId(x);
  // The rows are chosen so that a wrong pick shows: the row for X = 1 would give 3 as mid value
  // and in every sample.
  const Value table = Level(x, {Numbers(v, {0, 0, 1}), Numbers(v, {0.6, 0.3, 0.1})});
  EXPECT_EQ(Show(Call(kProbabilityTableId, {parent, table}, 0)), "1");
  EXPECT_EQ(Counts(Call(kProbabilityTableId, {parent, table}, 1)),
            (std::map<std::string, int>{{"1", 60}, {"2", 30}, {"3", 10}}));

  EXPECT_EQ(TakeOutput(), "");
}

TEST_F(ChanceTables, CumulativeChecksAndSelfLengthOnNestedTables) {
  const ObjectId v = Index("V", {1, 2});
  // J outside V: each row of J checked and scaled on its own.
  Value t = Level(j_, {Numbers(v, {0.5, 1}), Numbers(v, {0.25, 0.5})});
  // Without scaling, the row ending at 0.5 causes a warning but the table keeps its values.
  CheckCumulativeEndsAtOne(t, v, false);
  EXPECT_EQ(Show(t), "J(V(0.5,1),V(0.25,0.5))");
  EXPECT_NE(TakeOutput().find("have been normalized"), std::string::npos);
  ClearErrorState();
  // With scaling, the second row is divided by its last value, 0.5, while the first already ends
  // at 1 and stays. The call after it finds nothing left to correct and writes nothing.
  CheckCumulativeEndsAtOne(t, v, true);
  EXPECT_EQ(Show(t), "J(V(0.5,1),V(0.5,1))");
  TakeOutput();
  ClearErrorState();
  CheckCumulativeEndsAtOne(t, v, true);
  EXPECT_EQ(TakeOutput(), "");

  // The length is taken along V at whatever depth it lies, even below a Run level of one element.
  // A table without V answers 1, and so does Run asked about itself, though that level has three
  // elements.
  EXPECT_EQ(SelfLevelLength(t, v), 2);
  EXPECT_EQ(SelfLevelLength(Numbers(j_, {1, 2}), v), 1);
  EXPECT_EQ(SelfLevelLength(Level(kRunIndexOid, {Numbers(v, {1, 2, 3})}), v), 3);
  EXPECT_EQ(SelfLevelLength(Numbers(kRunIndexOid, {1, 2, 3}), kRunIndexOid), 1);
}

TEST_F(ChanceTables, InterpolateAtCumulativeWalksOtherOuterLevels) {
  const ObjectId v = Index("V", {1, 2, 3});
  const Value e = Numbers(v, {10, 20, 30});
  Value out;
  // The second running sum equals 0.5 exactly, and that is enough to select its value, 20.
  InterpolateAtCumulative(Numbers(v, {0.2, 0.5, 1}), e, 0.5, out);
  EXPECT_EQ(Show(out), "20");
  // The values have no J, so the same list serves both rows. In the second row the first sum, 0.6,
  // is already past 0.5, which gives the first value, 10.
  InterpolateAtCumulative(Level(j_, {Numbers(v, {0.2, 0.5, 1}), Numbers(v, {0.6, 0.9, 1})}), e, 0.5, out);
  EXPECT_EQ(Show(out), "J(20,10)");
  EXPECT_EQ(TakeOutput(), "");
}

}  // namespace
}  // namespace vosk
