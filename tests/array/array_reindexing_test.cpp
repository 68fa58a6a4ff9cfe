// Tests of the relabelling behind Array on values a script cannot write:
// lists of lists, each level resized on its own, and levels beyond the
// index arguments keeping their own indexes.
#include "functions/array/array_reindexing.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/array.h"
#include "support/array_blocks_fixture.h"
#include "support/evaluator_values.h"
#include "support/value_fixtures.h"

namespace vosk {
namespace {

using test::Level;
using test::Number;
using test::Numbers;

class ArrayReindexingTest : public test::ArrayBlocksTest {
 protected:
  void SetUp() override {
    ArrayBlocksTest::SetUp();
    i_ = Index("I", {1, 2});
    j_ = Index("J", {1, 2, 3});
    k_ = Index("K", {1, 2});
    l_ = Index("L", {1, 2});
  }
  std::string Reindex(Value data, std::initializer_list<ObjectId> ids) {
    std::vector<Value> entries;
    for (ObjectId id : ids) {
      Value v;
      v.SetObjectId(id);
      entries.push_back(v);
    }
    int32_t level = 0;
    bool success = true;
    ReindexLevels(data, Level(0, entries), 0, level, static_cast<int32_t>(entries.size()), success);
    EXPECT_EQ(level, 0);
    return Show(data);
  }
  ObjectId i_ = 0, j_ = 0, k_ = 0, l_ = 0;
};

TEST_F(ArrayReindexingTest, RelabelsLevelsFromTheOutsideIn) {
  // Outer list to I, each inner list to J, cut or padded on its own.
  EXPECT_EQ(Reindex(Level(0, {Numbers(0, {1, 2}), Numbers(0, {3, 4, 5, 6})}), {i_, j_}),
            "I(J(1,2,E),J(3,4,5))");
  // Three levels, one index: the inner two keep theirs.
  const Value deep = Level(0, {Level(k_, {Numbers(l_, {1, 2}), Numbers(l_, {3, 4})}),
                               Level(k_, {Numbers(l_, {5, 6}), Numbers(l_, {7, 8})})});
  EXPECT_EQ(Reindex(deep, {i_}), "I(K(L(1,2),L(3,4)),K(L(5,6),L(7,8)))");
  // A plain value is repeated along each index, inner ones first.
  EXPECT_EQ(Reindex(Number(5), {i_, k_}), "I*2(K*2(5))");
  EXPECT_NE(TakeOutput().find("the size of the index does not match"), std::string::npos);
}

}  // namespace
}  // namespace vosk
