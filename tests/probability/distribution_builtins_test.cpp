// The distribution built-ins on a started engine: Fractiles in mid and
// sample mode and its argument errors, two-parameter distributions over
// array-valued parameters, and uniform deviates over a set of dimensions.
#include "functions/probability/distribution_builtins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "evaluator/builtin_families.h"
#include "functions/array/dimensions.h"
#include "functions/probability/probability_connections.h"
#include "functions/probability/sampler_services.h"
#include "functions/probability/sampler_state.h"
#include "objects/system_variables.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "support/array_blocks_fixture.h"
#include "support/evaluator_values.h"

namespace vosk {
namespace {

using test::At;
using test::Level;
using test::Numbers;
using test::NumberIn;

class DistributionBuiltins : public test::ArrayBlocksTest {
 protected:
  void SetUp() override {
    ArrayBlocksTest::SetUp();
    ConnectProbabilityFunctions();
    SamplingInit();
    names_[kRunIndexOid] = "Run";
    i_ = Index("I", {1, 2});
    j_ = Index("J", {1, 2, 3});
    // Samples therefore have four elements, which is why the loops below run from 1 to 4.
    SetSystemVariableNumber(kSampleSizeVariable, 4);
    SetSystemVariableNumber(kSamplingMethodVariable, 0);
    // Drops what the setup wrote, so a test that expects no output sees only its own messages.
    TakeOutput();
  }
  void TearDown() override {
    SamplingShutdown();
    CurrentSamplerServices() = DefaultSamplerServices();
    ResetBuiltinFamilies();
    ArrayBlocksTest::TearDown();
  }
  // Packs the two parameters of a distribution into one list in argument order, such as mean then
  // standard deviation.
  static Value Pair(const Value &a, const Value &b) { return Level(0, {a, b}); }
  static Value Num(double x) {
    Value v;
    v.SetNumber(x);
    return v;
  }
  static std::vector<ObjectId> Dims(const Value &v) {
    IndexIdSet set{};
    DimensionList(v, set);
    return std::vector<ObjectId>(set.ids, set.ids + set.count);
  }
  ObjectId i_ = 0;
  ObjectId j_ = 0;
};

// The list gives evenly spaced fractiles, so fractile p of four items lies at position 1 + 3p. The
// median is at 2.5, halfway between 2 and 3.
TEST_F(DistributionBuiltins, FractilesMidValueIsTheMedianOfTheList) {
  const Value list = Numbers(i_, {1, 2, 3, 10});
  Value out;
  EvalDistributionBuiltin(kFractilesCode, list, out, false);
  ASSERT_EQ(out.kind, kNumber);
  EXPECT_DOUBLE_EQ(NumberIn(out), 2.5);
  // The caller's list is not marked as the built-in's tuple.
  EXPECT_EQ(ArrayKind(list), 0);
  EXPECT_EQ(ArrayIndexOid(list), i_);

  EvalDistributionBuiltin(kFractilesCode, list, out, true);
  ASSERT_EQ(out.kind, kArray);
  ASSERT_EQ(ArrayIndexOid(out), kRunIndexOid);
  // The four median strata of the list, shuffled so none keeps its place.
  std::vector<double> drawn;
  // The strata medians are 0.125, 0.375, 0.625 and 0.875, at positions 1.375, 2.125, 2.875 and
  // 3.625; the last lies between 3 and 10, at 3 + 0.625 * 7 = 7.375.
  for (int32_t k = 1; k <= 4; ++k) drawn.push_back(NumberIn(At(out, k)));
  EXPECT_FALSE(std::is_sorted(drawn.begin(), drawn.end()));
  std::sort(drawn.begin(), drawn.end());
  EXPECT_EQ(drawn, (std::vector<double>{1.375, 2.125, 2.875, 7.375}));
  EXPECT_EQ(TakeOutput(), "");
}

TEST_F(DistributionBuiltins, FractilesRejectsTablesAndFallingLists) {
  Value out;
  const Value table = Level(i_, {Numbers(j_, {1, 2, 3}), Numbers(j_, {4, 5, 6})});
  EvalDistributionBuiltin(kFractilesCode, table, out, false);
  EXPECT_EQ(out.kind, kEmpty);
  EXPECT_NE(TakeOutput().find("The parameter to Fractiles must be one-dimensional."), std::string::npos);

  // The refused table leaves an error behind; clearing it lets the next call be judged on its own.
  ClearErrorState();
  // The list ends higher than it starts, but the one step down from 3 to 2 is enough for a
  // refusal.
  EvalDistributionBuiltin(kFractilesCode, Numbers(i_, {3, 2, 5}), out, false);
  EXPECT_EQ(out.kind, kEmpty);
  EXPECT_NE(TakeOutput(), "");

  ClearErrorState();
  EvalDistributionBuiltin(kFractilesCode, Num(4), out, false);  // not a list: Empty, silent
  EXPECT_EQ(out.kind, kEmpty);
  // These two codes give Empty without a message even for a well-formed list.
  for (int32_t id : {22, 23}) {
    EvalDistributionBuiltin(id, Numbers(i_, {1, 2}), out, true);
    EXPECT_EQ(out.kind, kEmpty) << id;
  }
  EXPECT_EQ(TakeOutput(), "");
}

TEST_F(DistributionBuiltins, ParametersOverTwoIndexesGiveSamplesOverBoth) {
  Value out;
  EvalDistributionBuiltin(kNormalCode, Pair(Numbers(i_, {0, 100}), Numbers(j_, {1, 2, 3})), out, true);
  ASSERT_EQ(out.kind, kArray);
  EXPECT_EQ(Dims(out), (std::vector<ObjectId>{i_, j_, kRunIndexOid}));
  // Mean 100, sd 3: the four method-0 strata, shuffled, mean exactly 100.
  const Value &sample = At(At(out, 2), 3);
  double sum = 0;
  for (int32_t k = 1; k <= 4; ++k) sum += NumberIn(At(sample, k));
  // The strata medians lie in pairs around one half, so their deviations from the mean cancel
  // whatever the shuffle.
  EXPECT_NEAR(sum / 4, 100.0, 1e-9);

  // The mid value is the midpoint of the bounds: (0 + 20) / 2 = 10 and (10 + 20) / 2 = 15.
  EvalDistributionBuiltin(kUniformCode, Pair(Numbers(i_, {0, 10}), Num(20)), out, false);
  EXPECT_EQ(Show(out), "I(10,15)");
}

TEST_F(DistributionBuiltins, ParameterErrorsGiveEmpty) {
  Value out;
  EvalDistributionBuiltin(kNormalCode, Pair(Num(5), Num(-1)), out, true);
  EXPECT_EQ(out.kind, kEmpty);
  EXPECT_NE(TakeOutput(), "");
  ClearErrorState();
  EvalDistributionBuiltin(kNormalCode, Pair(Num(5), Num(-1)), out, false);
  EXPECT_EQ(out.kind, kEmpty);
}

TEST_F(DistributionBuiltins, UniformSampleOverLeavesRunToTheSampler) {
  IndexIdSet dims{};
  // Run is put in the set on purpose: a sample must still have it just once, and a mid value must
  // not have it at all.
  IndexIdSet::Insert(kRunIndexOid, &dims);
  IndexIdSet::Insert(i_, &dims);
  Value out;
  UniformSampleOver(dims, out, true);
  EXPECT_EQ(Dims(out), (std::vector<ObjectId>{i_, kRunIndexOid}));
  UniformSampleOver(dims, out, false);
  EXPECT_EQ(Show(out), "I(0.5,0.5)");

  // With no dimensions the mid value is a plain number, while a sample still runs over Run.
  const IndexIdSet none{};
  UniformSampleOver(none, out, false);
  ASSERT_EQ(out.kind, kNumber);
  EXPECT_EQ(NumberIn(out), 0.5);
  UniformSampleOver(none, out, true);
  EXPECT_EQ(ArrayIndexOid(out), kRunIndexOid);
  EXPECT_EQ(ArrayLength(out), 4);
}

// Reaches the evaluator through the family table instead of by name; the final 1 must arrive as
// sample mode, seen by the result running over Run.
TEST_F(DistributionBuiltins, TheDispatcherSlotSamplesFractilesInTheCallersMode) {
  const BuiltinFamilyEvaluator family = BuiltinFamilyEvaluatorOf(BuiltinFamily::kDistributionBuiltin);
  Value out;
  family(kFractilesCode, Value(), Numbers(i_, {1, 2, 3}), out, 1);
  EXPECT_EQ(ArrayIndexOid(out), kRunIndexOid);
}

}  // namespace
}  // namespace vosk
