// Attribute 93 as read and written by DiscretenessInfo, and the steps by
// which IsDiscreteVariable decides and records what it learns.
#include "functions/probability/discreteness_info.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "functions/probability/sampler_state.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "support/array_blocks_fixture.h"
#include "support/evaluator_values.h"

namespace vosk {
namespace {

using test::Level;
using test::Numbers;
using test::TextOf;

// Each test works on one bare object, X, whose attribute 93 carries the state between steps. Store
// writes that attribute directly, in shapes a DiscretenessInfo need not have produced, and Flags
// reads it back through a DiscretenessInfo, so the tests see both how stored values are read and
// what IsDiscreteVariable leaves behind.
class Discreteness : public test::ArrayBlocksTest {
 protected:
  void SetUp() override {
    ArrayBlocksTest::SetUp();
    x_ = Bare("X");
  }
  // Builds a new DiscretenessInfo on each call, so the answer reflects the attribute as it stands
  // after the latest write. Flags count from 1, so item 0 of the vector is flag 1.
  std::vector<bool> Flags() const {
    const DiscretenessInfo info(x_);
    return {info.Flag(1), info.Flag(2), info.Flag(3), info.Flag(4)};
  }
  void Store(const Value &v) const { SetAttribute(x_, kDiscretenessAttribute, v); }
  ObjectId x_ = 0;
};

using Bools = std::vector<bool>;

TEST_F(Discreteness, FlagsReadWhatIsStored) {
  EXPECT_EQ(Flags(), Bools({false, false, false, false}));
  Store(Numbers(0, {1, 0, 1, 1}));
  EXPECT_EQ(Flags(), Bools({true, false, true, true}));
  // A text in place of a list reads as four false flags.
  Store(TextOf("yes"));
  EXPECT_EQ(Flags(), Bools({false, false, false, false}));
  Store(Numbers(0, {1}));  // a short list: the missing items read false
  EXPECT_EQ(Flags(), Bools({true, false, false, false}));
  // A number other than 0 reads as true, negative ones included, while NaN reads as false.
  Store(Numbers(0, {std::nan(""), 2, 0, -1}));
  EXPECT_EQ(Flags(), Bools({false, true, false, true}));

  DiscretenessInfo(x_).SetFlags(false, false, true, false);
  EXPECT_EQ(Show(GetAttributeCopy(x_, kDiscretenessAttribute)), "_(0,0,1,0)");
}

// The cases fix the order of precedence: a text sample wins over a fixed answer (flag 1 set, flag
// 2 the answer), which wins over whole numbers in the sample; the recorded flag 4 answers when
// there is no sample.
TEST_F(Discreteness, DecisionFollowsItsSteps) {
  struct Case {
    const char *what;
    Value sample;
    std::vector<double> stored;  // attribute 93 before; empty: none
    bool discrete;
    std::vector<bool> after;
  };
  const Value whole = Numbers(kRunIndexOid, {1, 2, 3});
  const Value fractional = Numbers(kRunIndexOid, {1.5, 2});
  const Value texts = Level(kRunIndexOid, {TextOf("low"), TextOf("high")});
  const Case cases[] = {
      {"whole numbers", whole, {}, true, {false, false, false, true}},
      {"fractions", fractional, {}, false, {false, false, false, false}},
      {"texts beat a fixed answer", texts, {1, 0, 0, 0}, true, {true, false, true, false}},
      {"fixed answer beats whole numbers", whole, {1, 0, 0, 0}, false, {true, false, false, false}},
      {"fixed discrete", fractional, {1, 1, 0, 0}, true, {true, true, false, false}},
      {"no sample: recorded finding", Value(), {0, 0, 0, 1}, true, {false, false, false, true}},
      {"no sample, nothing recorded", Value(), {}, false, {false, false, false, false}},
  };
  for (const Case &c : cases) {
    // Without this the flag 4 recorded by the first case would still be stored when the second
    // case starts, which expects four false flags.
    RemoveAttribute(x_, kDiscretenessAttribute);
    SetAttribute(x_, kAttrProbResult, c.sample);
    if (!c.stored.empty()) Store(Numbers(0, {c.stored[0], c.stored[1], c.stored[2], c.stored[3]}));
    EXPECT_EQ(IsDiscreteVariable(x_), c.discrete) << c.what;
    EXPECT_EQ(Flags(), c.after) << c.what;
  }
  // An explicit list of possible values decides at once.
  RemoveAttribute(x_, kDiscretenessAttribute);
  // Both the list and the sample hold fractions, so the true answer can only come from the list
  // being there.
  SetAttribute(x_, kAttrElementList, Numbers(0, {1.5, 2.5}));
  SetAttribute(x_, kAttrProbResult, fractional);
  EXPECT_TRUE(IsDiscreteVariable(x_));
}

}  // namespace
}  // namespace vosk
