// Tests of DOTPRODUCT: each rule on small operands, constant bodies, empty
// levels, aborts, and random shapes against the product built out and then
// summed over the index.
#include "functions/array/dot_product.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "evaluator/array_function_hooks.h"
#include "evaluator/binary_operators.h"
#include "evaluator/reductions.h"
#include "objects/attribute_store.h"
#include "objects/index_elements.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/numeric_kernel.h"
#include "support/array_blocks_fixture.h"
#include "support/call_fixture.h"
#include "support/evaluator_values.h"
#include "support/value_fixtures.h"

namespace vosk {
namespace {

using test::ConstantLevel;
using test::Level;
using test::Number;
using test::Numbers;
using test::TextOf;

class DotProductTest : public test::ArrayBlocksTest {
 protected:
  // Ids ascend in creation order: J and K come before I, L after it.
  void SetUp() override {
    // The base set-up runs before any index is made, and the order of the Index calls below fixes
    // the ids that the expected results depend on.
    ArrayBlocksTest::SetUp();
    j_ = Index("J", {1, 2});
    k_ = Index("K", {1, 2});
    i_ = Index("I", {1, 2, 3});
    l_ = Index("L", {1, 2});
    e_ = Index("E", {});
    // Drops whatever the set-up printed, so that a test can require that its own calls print
    // nothing.
    TakeOutput();
  }
  void TearDown() override {
    ResetArrayFunctionHooks();  // ConnectArrayBlocks installed the real fold
    ArrayBlocksTest::TearDown();
  }
  // The result is compared as text: "L(60,120)" is a level over L with two elements, and "J*2(32)"
  // is a constant level over J of length 2 with the body 32.
  std::string Dot(const Value &a, const Value &b, ObjectId index) {
    Value out;
    EvalDotProduct(a, b, index, out);
    return Show(out);
  }
  ObjectId j_ = 0, k_ = 0, i_ = 0, l_ = 0, e_ = 0;
};

// The levels of a result follow the ids, not the order of the operands. J has a lower id than K,
// so both walk rows give J outside K, although one of them passes the list over K first.
TEST_F(DotProductTest, TheFirstRuleThatAppliesDecides) {
  const Value overI = Numbers(i_, {1, 2, 3});
  const Value overL = Numbers(l_, {10, 20});
  struct Case {
    const char *what;
    Value a;
    Value b;
    ObjectId index;
    const char *expected;
  } cases[] = {
      {"pairs along I", overI, Numbers(i_, {4, 5, 6}), i_, "32"},
      {"a Number meets the SUM reduction", overI, Number(2), i_, "12"},
      {"a Number first", Number(2), overI, i_, "12"},
      {"two Numbers count I", Number(2), Number(5), i_, "30"},
      {"only a has I: Sum(a) x b", overI, overL, i_, "L(60,120)"},
      {"only b has I: a x Sum(b)", overL, overI, i_, "L(60,120)"},
      // Each a[j], a Number, meets b over K through the SUM reduction over I.
      {"walk J, then K", Numbers(j_, {1, 2}), Numbers(k_, {10, 100}), i_, "J(K(30,300),K(60,600))"},
      {"walk K inside J", Numbers(k_, {10, 100}), Numbers(j_, {1, 2}), i_, "J(K(30,300),K(60,600))"},
      {"neither has I: counts its length", overL, Numbers(l_, {3, 4}), i_, "L(90,240)"},
      {"shared outer index, walked in step",
       Level(j_, {Numbers(i_, {1, 2, 3}), Numbers(i_, {1, 1, 1})}),
       Level(j_, {Numbers(i_, {4, 5, 6}), Numbers(i_, {2, 2, 2})}), i_, "J(32,6)"},
      {"I inside and a level after it",
       Level(j_, {Level(i_, {Numbers(l_, {1, 2}), Numbers(l_, {3, 4}), Numbers(l_, {5, 6})})}), overI, i_,
       "J(L(22,28))"},
      {"unnamed lists over the unnamed dimension", Numbers(0, {1, 2, 3}), Numbers(0, {4, 5, 6}), 0, "32"},
      {"a zero factor wins over NaN", Numbers(i_, {0, 1, 2}), Numbers(i_, {std::nan(""), 2, 3}), i_, "8"},
      {"numbers, then an array, then numbers again", Level(i_, {Number(1), overL, Number(3)}),
       Numbers(i_, {4, 5, 6}), i_, "L(72,122)"},
  };
  for (const Case &c : cases) EXPECT_EQ(Dot(c.a, c.b, c.index), c.expected) << c.what;
  // None of the rules may report a message while reaching its result.
  EXPECT_EQ(TakeOutput(), "");
}

TEST_F(DotProductTest, ConstantBodiesAreVisitedOnceAndStayConstant) {
  const Value twos = ConstantLevel(i_, 3, Number(2));
  // Two constant bodies need one product, 2*5, times the length 3; one constant body gives
  // 2*(4+5+6), also 30. A constant level over J stays constant in the result only if the other
  // operand does not vary along J: the last row has different elements there, 32 and 6, so its
  // result is written out.
  struct Case {
    const char *what;
    Value a;
    Value b;
    const char *expected;
  } cases[] = {
      {"both constant along I: one product times 3", twos, ConstantLevel(i_, 3, Number(5)), "30"},
      {"one constant along I", twos, Numbers(i_, {4, 5, 6}), "30"},
      {"constant a alone has I", twos, Numbers(l_, {1, 10}), "L(6,60)"},
      {"constant b alone has I", Numbers(l_, {1, 10}), twos, "L(6,60)"},
      {"walked constant level", ConstantLevel(j_, 2, Numbers(i_, {1, 2, 3})), Numbers(i_, {4, 5, 6}), "J*2(32)"},
      {"walked in step, both constant", ConstantLevel(j_, 2, Numbers(i_, {1, 2, 3})),
       ConstantLevel(j_, 2, Numbers(i_, {1, 1, 1})), "J*2(6)"},
      {"walked in step, one constant", ConstantLevel(j_, 2, Numbers(i_, {1, 2, 3})),
       Level(j_, {Numbers(i_, {4, 5, 6}), Numbers(i_, {1, 1, 1})}), "J(32,6)"},
  };
  for (const Case &c : cases) EXPECT_EQ(Dot(c.a, c.b, i_), c.expected) << c.what;
}

TEST_F(DotProductTest, AnEmptyIndexSumsToZero) {
  // An empty level comes in two forms: one with no elements, and a constant one that still holds
  // the body 7. That 7 must not reach a sum over no positions.
  const Value none = Level(e_, std::vector<Value>{});
  const Value noneConstant = ConstantLevel(e_, 0, Number(7));
  // The sum is 0 at each position of the remaining indexes, so an operand over L gives L(0,0) and
  // not a single 0. Walking an empty J is another matter: there is no position of J to sum at, and
  // the result is an empty level.
  struct Case {
    const char *what;
    Value a;
    Value b;
    ObjectId index;
    const char *expected;
  } cases[] = {
      {"pairs along an empty I", none, none, e_, "0"},
      {"constant bodies of no position", noneConstant, noneConstant, e_, "0"},
      {"only a has the empty I", noneConstant, Numbers(l_, {1, 2}), e_, "L(0,0)"},
      {"only b has the empty I", Numbers(l_, {1, 2}), none, e_, "L(0,0)"},
      {"neither has the empty I", Numbers(l_, {1, 2}), Number(3), e_, "L(0,0)"},
      {"an empty level walked", Level(j_, std::vector<Value>{}), Numbers(i_, {1, 2, 3}), i_, "J()"},
  };
  for (const Case &c : cases) EXPECT_EQ(Dot(c.a, c.b, c.index), c.expected) << c.what;
  EXPECT_EQ(TakeOutput(), "");
}

TEST_F(DotProductTest, AnAbortLeavesEmpty) {
  // Unnamed lists of different lengths cannot be paired: the product
  // reports two unindexed operands (40045), which aborts.
  Value out = Number(1);
  // The result variable holds a number beforehand, so the empty kind checked next must have been
  // written by the call.
  EvalDotProduct(Numbers(0, {1, 2, 3}), Numbers(0, {4, 5}), 0, out);
  EXPECT_EQ(out.kind, kEmpty);
  EXPECT_TRUE(IsAbortFlagSet());
  EXPECT_NE(TakeOutput(), "");
  // The abort flag would otherwise still be set when the next case starts, and that case could
  // come out empty for the wrong reason.
  ClearErrorState();

  // The abort of a later element (a call tuple is no operand) empties the
  // whole walk.
  out = Number(1);
  // The first element alone would give 32. The failure of the second discards it as well, so no
  // half-filled level over J is returned.
  EvalDotProduct(Level(j_, {Numbers(i_, {1, 2, 3}), test::BuiltinCallOf(kBuiltinSumReduction, {Number(1)})}),
                 Numbers(i_, {4, 5, 6}), i_, out);
  EXPECT_EQ(out.kind, kEmpty);
  EXPECT_TRUE(IsAbortFlagSet());
  TakeOutput();
  ClearErrorState();

  // These operands are valid and would give 32; only the flag set beforehand makes the result
  // empty.
  test::SetAborted(true);
  out = Number(1);
  EvalDotProduct(Numbers(i_, {1, 2, 3}), Numbers(i_, {4, 5, 6}), i_, out);
  EXPECT_EQ(out.kind, kEmpty);
  test::SetAborted(false);
}

TEST_F(DotProductTest, TheResultMayBeAnOperand) {
  Value a = Numbers(i_, {1, 2, 3});
  // The output is also the first operand, so writing to it before the last read of that operand
  // would spoil the sum.
  EvalDotProduct(a, Numbers(i_, {4, 5, 6}), i_, a);
  EXPECT_EQ(Show(a), "32");
}

// Random operands over up to three indexes of lengths 1 to 4, with constant
// bodies, the unnamed dimension and an id that reads negative as a signed
// 16-bit number; positive elements. The reference builds the product and
// reduces it as SUM does.
class DotProductReference : public DotProductTest {
 protected:
  struct Dimension {
    ObjectId id;
    int32_t length;
  };

  // Builds one level for each remaining dimension, outermost first, and ends in a random number.
  // Sibling elements are built over the same remaining dimensions, so the operand is rectangular
  // even where constant and written-out levels mix.
  Value Operand(const std::vector<Dimension> &dims, size_t depth) {
    if (depth == dims.size()) return Number(std::uniform_real_distribution<double>(0.1, 10.0)(random_));
    const Dimension &d = dims[depth];
    // About one level in four is constant: its body is drawn once and stands for each position,
    // while the other levels draw their elements separately.
    if (std::bernoulli_distribution(0.25)(random_)) return ConstantLevel(d.id, d.length, Operand(dims, depth + 1));
    std::vector<Value> elements;
    for (int32_t i = 0; i < d.length; ++i) elements.push_back(Operand(dims, depth + 1));
    return Level(d.id, elements);
  }

  // Some of the dimensions, in ascending signed id order (canonical).
  std::vector<Dimension> SomeOf(const std::vector<Dimension> &dims) {
    // Filtering keeps the order of the input, so the choice is canonical only because the caller
    // lists its dimensions in that order.
    std::vector<Dimension> chosen;
    for (const Dimension &d : dims)
      if (std::bernoulli_distribution(0.5)(random_)) chosen.push_back(d);
    return chosen;
  }

  // The fixed seed makes a failing trial number repeatable with the same standard library.
  std::mt19937 random_{20261215};
};

TEST_F(DotProductReference, RandomShapesMatchTheProductSummed) {
  // The value 32808 reads as -32728 in 16 signed bits, so this dimension sorts before the unnamed
  // one, and it stands first in the list below.
  const ObjectId negative = static_cast<ObjectId>(0x8000 + 40);  // as a 16-bit id: below 0
  const ObjectId named[] = {Index("X", {}), Index("Y", {}), Index("Z", {})};
  std::uniform_int_distribution<int32_t> length(1, 4);
  for (int trial = 0; trial < 400; ++trial) {
    // The named indexes get fresh element lists of random lengths.
    std::vector<Dimension> dims{{negative, length(random_)}, {0, length(random_)}};
    const int32_t namedCount = std::uniform_int_distribution<int32_t>(1, 3)(random_);
    for (int32_t n = 0; n < namedCount; ++n) {
      const Dimension d{named[n], length(random_)};
      std::vector<Value> elements;
      for (int32_t i = 1; i <= d.length; ++i) elements.push_back(Number(i));
      // Each index gets the list 1 to its length over itself. The length must agree with the
      // levels built from the same entry, because a product that lacks the summed index is
      // multiplied by the length of the index's own list.
      SetAttribute(d.id, kAttrCachedIndexValues, Level(d.id, elements));
      dims.push_back(d);
    }
    // Chosen among the names used in this trial only; another name could still have the list of an
    // earlier trial.
    const ObjectId index = named[std::uniform_int_distribution<int32_t>(0, namedCount - 1)(random_)];
    std::vector<Dimension> aDims = SomeOf(dims);
    std::vector<Dimension> bDims = SomeOf(dims);
    // Two unnamed dimensions cannot meet in a product: keep one.
    if (std::any_of(aDims.begin(), aDims.end(), [](const Dimension &d) { return d.id == 0; }))
      std::erase_if(bDims, [](const Dimension &d) { return d.id == 0; });
    const Value a = Operand(aDims, 0);
    const Value b = Operand(bDims, 0);

    Value product;
    // The reference takes the long way: it builds the whole product, then reduces it over the
    // index with the SUM reduction.
    EvaluateBinaryOperator(kOpTimes, a, b, product);
    Value reference;
    ReduceOverIndex(product, index, kBuiltinSumReduction, 0, reference);
    Value dot;
    EvalDotProduct(a, b, index, dot);
    ASSERT_FALSE(IsAbortFlagSet()) << "trial " << trial << ": " << TakeOutput();

    // Every combination of positions of the dimensions other than the index.
    std::vector<Dimension> others;
    for (const Dimension &d : dims)
      if (d.id != index) others.push_back(d);
    // The keys are signed 16-bit ids, so the negative dimension is stored under -32728. Positions
    // start at 1.
    std::map<int16_t, int32_t> at;
    for (const Dimension &d : others) at[d.id] = 1;
    // Counts through the positions like an odometer, the first dimension fastest. Lengths 2 and 3
    // give (1,1), (2,1), (1,2), (2,2), (1,3), (2,3); then both wrap to 1 and the loop ends.
    // Dimensions that neither operand has are stepped through too, and must still lead to a
    // number.
    for (bool more = true; more;) {
      const Value want = test::ValueAtPositions(reference, at);
      const Value got = test::ValueAtPositions(dot, at);
      ASSERT_EQ(want.kind, kNumber) << "trial " << trial << ": " << Show(reference);
      ASSERT_EQ(got.kind, kNumber) << "trial " << trial << ": " << Show(dot);
      const double w = test::NumberIn(want);
      // The two ways add in different orders, so they may differ by rounding. The elements are
      // positive, so no terms cancel and a relative bound is enough.
      EXPECT_LE(std::fabs(test::NumberIn(got) - w), 1e-12 * std::fabs(w))
          << "trial " << trial << ": " << Show(a) << " . " << Show(b) << " gives " << Show(dot) << ", not "
          << Show(reference);
      more = false;
      for (const Dimension &d : others) {
        if (++at[d.id] <= d.length) {
          more = true;
          break;
        }
        // This dimension has run past its end: it returns to 1 and the step carries over to the
        // next one.
        at[d.id] = 1;
      }
    }
  }
  EXPECT_EQ(TakeOutput(), "");
}

}  // namespace
}  // namespace vosk
