// Tests of the reductions over an index: constants, texts, folds of the
// named level, folds deeper inside, the once-only not-indexed warning, and
// CONDMIN/CONDMAX.
#include "evaluator/reductions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "evaluator/text_operators.h"
#include "runtime/error_state.h"
#include "runtime/numeric_kernel.h"
#include "support/array_hook_doubles.h"
#include "support/evaluator_values.h"
#include "support/value_fixtures.h"

namespace vosk {
namespace {

using test::At;
using test::Level;
using test::Number;
using test::Numbers;
using test::TextOf;

// Runs reductions over a two-element index J and a four-element index I, checking the values, the
// level left in the result and the warnings written. Reduce is the usual way into ReduceOverIndex
// and hands it an empty result; a test that needs to see the result left alone calls the function
// itself. The warning tests share the error state: TakeOutput collects what was written, and
// ClearErrorState has to run before another warning can appear. Whether SUM warns is read through
// an installed function, so a test holds a SumWarningSwitch for as long as its setting must last.
constexpr char kSumWarning[] = "First argument to SUM function is not indexed by the named index";

size_t Occurrences(const std::string &text, const std::string &part) {
  size_t n = 0;
  // The search resumes one character past each hit, so overlapping hits count too: "aa" occurs
  // twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Switches the not-indexed warning for the life of the scope.
int32_t g_sumWarning = 0;
class SumWarningSwitch {
 public:
  // The installed reader looks at g_sumWarning when it is called, so it needs no capture; the
  // reader it displaces is kept for the destructor to put back.
  explicit SumWarningSwitch(int32_t on) : previous_(InstallSumWarningSwitchReader([] { return g_sumWarning; })) {
    g_sumWarning = on;
  }
  ~SumWarningSwitch() { InstallSumWarningSwitchReader(previous_); }
  // A copy would reinstall the previous reader when it died, while the original was still meant to
  // be in force.
  SumWarningSwitch(const SumWarningSwitch &) = delete;
  SumWarningSwitch &operator=(const SumWarningSwitch &) = delete;

 private:
  SumWarningSwitchReader previous_;
};

class ReductionTest : public test::ArrayHookTest {
 protected:
  void SetUp() override {
    test::ArrayHookTest::SetUp();
    j_ = test::MakeIndex("J", 2);  // made first: the outer of the two
    i_ = test::MakeIndex("I", 4);
  }
  Value Reduce(const Value &v, ObjectId index, int32_t id) {
    Value out;
    ReduceOverIndex(v, index, id, 0, out);
    return out;
  }
  ObjectId i_ = 0;
  ObjectId j_ = 0;
};

// A constant counts as if it stood at each of the four positions of I: SUM gives 3 * 4 = 12 and
// PRODUCT gives 2^4 = 16, while minimum, maximum and average of four equal numbers stay 3.
TEST_F(ReductionTest, ConstantsCountTheIndexLength) {
  SumWarningSwitch warn(1);
  EXPECT_DOUBLE_EQ(test::NumberIn(Reduce(Number(3), i_, kBuiltinSumReduction)), 12);
  EXPECT_EQ(Occurrences(TakeOutput(), kSumWarning), 1u);
  ClearErrorState();  // only the first warning after a clear is written
  EXPECT_DOUBLE_EQ(test::NumberIn(Reduce(Number(2), i_, kBuiltinProduct)), 16);
  EXPECT_NE(TakeOutput().find("First argument to PRODUCT function is not indexed by named index"),
            std::string::npos);
  for (int32_t id : {kBuiltinMinimum, kBuiltinMaximum, kBuiltinAverage})
    EXPECT_DOUBLE_EQ(test::NumberIn(Reduce(Number(3), i_, id)), 3) << id;
  // Index 0 names no index to repeat over, so the constant counts once and stays 3.
  EXPECT_DOUBLE_EQ(test::NumberIn(Reduce(Number(3), 0, kBuiltinSumReduction)), 3);
  EXPECT_EQ(TakeOutput(), "");
  EXPECT_EQ(ReductionDepth(), 0);
}

TEST_F(ReductionTest, TheWarningNeedsItsSwitch) {
  SumWarningSwitch quiet(0);
  // The switch governs the message alone; the sum is still 3 * 4.
  EXPECT_DOUBLE_EQ(test::NumberIn(Reduce(Number(3), i_, kBuiltinSumReduction)), 12);
  EXPECT_EQ(TakeOutput(), "");
}

TEST_F(ReductionTest, NestedReductionsWarnOncePerOutermostReduction) {
  SumWarningSwitch warn(1);
  // Over J of constants: SUM over the deeper I reduces every element.
  const Value overJ = Numbers(j_, {3, 5});
  const Value out = Reduce(overJ, i_, kBuiltinSumReduction);
  EXPECT_EQ(test::LevelId(out), j_);
  EXPECT_DOUBLE_EQ(test::NumberIn(At(out, 1)), 12);
  EXPECT_DOUBLE_EQ(test::NumberIn(At(out, 2)), 20);
  EXPECT_EQ(Occurrences(TakeOutput(), kSumWarning), 1u);
  ClearErrorState();  // only the first warning after a clear is written
  // The value is the same as before and is dropped; this run matters for its warning.
  Reduce(overJ, i_, kBuiltinSumReduction);
  EXPECT_EQ(Occurrences(TakeOutput(), kSumWarning), 1u);  // the next reduction may warn again
}

TEST_F(ReductionTest, FoldsTheNamedLevelWhereverItLies) {
  // (1 + 2 + 3 + 6) / 4 = 3.
  EXPECT_DOUBLE_EQ(test::NumberIn(Reduce(Numbers(i_, {1, 2, 3, 6}), i_, kBuiltinAverage)), 3);
  // Here index 0 matches the array's own unnamed level, so its elements are folded: 4 * 2 * 3 =
  // 24.
  EXPECT_DOUBLE_EQ(test::NumberIn(Reduce(Numbers(0, {4, 2, 3}), 0, kBuiltinProduct)), 24);
  const Value overJofI = Level(j_, {Numbers(i_, {1, 2, 3, 4}), Numbers(i_, {5, 6, 7, 9})});
  for (const auto &[id, first, second] : {std::tuple{kBuiltinSumReduction, 10.0, 27.0},
                                          std::tuple{kBuiltinMaximum, 4.0, 9.0},
                                          std::tuple{kBuiltinMinimum, 1.0, 5.0}}) {
    const Value out = Reduce(overJofI, i_, id);
    ASSERT_EQ(test::LevelId(out), j_) << id;
    EXPECT_DOUBLE_EQ(test::NumberIn(At(out, 1)), first) << id;
    EXPECT_DOUBLE_EQ(test::NumberIn(At(out, 2)), second) << id;
  }
  // Reducing the outer level combines the inner arrays element by element.
  const Value overJ = Reduce(overJofI, j_, kBuiltinSumReduction);
  EXPECT_EQ(test::LevelId(overJ), i_);
  // The fourth elements of both rows meet: 4 + 9 = 13.
  EXPECT_DOUBLE_EQ(test::NumberIn(At(overJ, 4)), 13);
  // Minimum of an element that cannot hold the index is the element itself.
  const Value mixed = Reduce(Level(j_, {Number(8), Numbers(i_, {4, 2, 3, 1})}), i_, kBuiltinMinimum);
  EXPECT_DOUBLE_EQ(test::NumberIn(At(mixed, 1)), 8);
  EXPECT_DOUBLE_EQ(test::NumberIn(At(mixed, 2)), 1);
  // The finished folds leave 163 as the current reduction id, the same value the text operator
  // tests put back when they end.
  EXPECT_EQ(CurrentReductionId(), 163);
}

TEST_F(ReductionTest, TextsRepeatUnderSumOnly) {
  EXPECT_EQ(test::TextIn(Reduce(TextOf("ab"), i_, kBuiltinSumReduction)), "abababab");
  EXPECT_EQ(test::TextIn(Reduce(TextOf("ab"), 0, kBuiltinSumReduction)), "ab");
  // The -1 is a marker: maximum has no answer for a text and must leave the caller's result as it
  // was, which Reduce with its fresh value could not show.
  Value untouched = Number(-1);
  ReduceOverIndex(TextOf("ab"), i_, kBuiltinMaximum, 0, untouched);
  EXPECT_DOUBLE_EQ(test::NumberIn(untouched), -1);
}

TEST_F(ReductionTest, SumOfANumberAndATextSpeaksOfSum) {
  const Value out = Reduce(Level(i_, {Number(1), TextOf("a")}), i_, kBuiltinSumReduction);
  std::string said = TakeOutput();
  // The message may come as written output or inside a returned warning value, so both places are
  // gathered before the search.
  if (out.kind == kWarning)
    said += std::string(static_cast<const ReportObject *>(out.Pointer())->MessageText().View());
  EXPECT_NE(said.find("Use of the sum function"), std::string::npos) << said;
}

TEST_F(ReductionTest, CondMinMaxCountOnlyElementsWhoseConditionHolds) {
  const Value data = Numbers(i_, {5, 9, 7, 1});
  // Null and 0 both fail the condition, which leaves positions 1 and 3, the values 5 and 7. The
  // largest value, 9, sits under the null and so must not win.
  const Value condition = Level(i_, {Number(1), test::NullValue(), Number(1), Number(0)});
  // One result value serves all four calls, so each call has to replace what the one before it
  // left.
  Value out;
  EvalCondMinMax(kBuiltinCondMax, data, condition, i_, 0, out);
  EXPECT_DOUBLE_EQ(test::NumberIn(out), 7);
  EvalCondMinMax(kBuiltinCondMin, data, condition, i_, 0, out);
  EXPECT_DOUBLE_EQ(test::NumberIn(out), 5);
  // With no element admitted, each fold gives its neutral start: minus infinity for the maximum,
  // plus infinity for the minimum.
  const Value never = Numbers(i_, {0, 0, 0, 0});
  EvalCondMinMax(kBuiltinCondMax, data, never, i_, 0, out);
  EXPECT_EQ(test::NumberIn(out), -INFINITY);
  EvalCondMinMax(kBuiltinCondMin, data, never, i_, 0, out);
  EXPECT_EQ(test::NumberIn(out), INFINITY);
}

}  // namespace
}  // namespace vosk
