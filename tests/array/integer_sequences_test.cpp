// Tests of integer sequences, table data relabelled over its index and the
// constant-array test.
#include "functions/array/integer_sequences.h"

#include <gtest/gtest.h>

#include "runtime/message_services.h"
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

using test::ConstantLevel;
using test::Level;
using test::Number;
using test::Numbers;

class IntegerSequencesTest : public test::ArrayBlocksTest {};

TEST_F(IntegerSequencesTest, SequencesRunEitherWayOverTheUnnamedDimension) {
  struct Case {
    int32_t start, end;
    const char *expected;
  } cases[] = {
      {1, 5, "_(1,2,3,4,5)"},
      {5, 1, "_(5,4,3,2,1)"},
      {3, 3, "_(3)"},
      {-2, 1, "_(-2,-1,0,1)"},
  };
  for (const Case &c : cases) {
    Value out;
    MakeIntegerSequence(c.start, c.end, out);
    EXPECT_EQ(Show(out), c.expected);
    EXPECT_FALSE(IsConstantArray(out));
  }
}

TEST_F(IntegerSequencesTest, TooLongOrAbortedSequencesAreEmpty) {
  Value out = Number(1);
  MakeIntegerSequence(INT32_MIN, INT32_MAX, out);
  EXPECT_EQ(out.kind, kEmpty);
  EXPECT_NE(TakeOutput().find(LoadListString(kSequenceTooLong)), std::string::npos);
  EXPECT_TRUE(HasErrorClass(MessageClass::EvaluationError));
  ClearErrorState();

  out = Number(1);
  AbortQuietly();
  MakeIntegerSequence(1, 3, out);
  EXPECT_EQ(out.kind, kEmpty);
}

// Filling polls for a user break once at entry and after every 32768
// elements written, the last block included; a break noticed there empties
// the result.
TEST_F(IntegerSequencesTest, ABreakWhileFillingIsNoticedAfterEachBlock) {
  int polls = 0;
  int breakAt = 0;
  InstalledMessageServices().userBreakRequested = [&] { return ++polls == breakAt; };
  struct Case {
    int32_t start, end;
    int expectedPolls;
  } cases[] = {{1, 32767, 2}, {1, 32768, 2}, {1, 65536, 3}, {1, 65537, 4}, {-5, 5, 2}};
  for (const Case &c : cases) {
    polls = 0;
    breakAt = 0;
    Value out;
    MakeIntegerSequence(c.start, c.end, out);
    EXPECT_EQ(polls, c.expectedPolls) << c.start << ".." << c.end;
    EXPECT_EQ(out.kind, kArray);
    // The last poll, after the last block; and the one after the first,
    // the rest of the list never written (freed without being read).
    for (int at : {c.expectedPolls, 2}) {
      polls = 0;
      breakAt = at;
      MakeIntegerSequence(c.start, c.end, out);
      EXPECT_EQ(out.kind, kEmpty) << c.start << ".." << c.end << ", break at poll " << at;
      ClearErrorState();
    }
  }
  InstalledMessageServices().userBreakRequested = nullptr;
}

TEST_F(IntegerSequencesTest, TableDataIsRelabelledOverItsIndexInPlace) {
  const ObjectId i = Index("I", {1, 2});
  const ObjectId j = Index("J", {1, 2});
  Value index;
  index.AssignObjectId(i);
  Value tuple = Level(0, {index, Numbers(j, {4, 5})});
  SetArrayKind(tuple, kTupleCoded);
  TableListToArray(tuple, 0);
  EXPECT_EQ(Show(test::At(tuple, 2)), "I(4,5)");
  Value other = Level(0, {Number(1), Numbers(j, {4, 5})});
  TableListToArray(other, 0);
  EXPECT_EQ(Show(test::At(other, 2)), "_(4,5)");
  Value three = Level(0, {index, index, Numbers(j, {4, 5})});
  TableListToArray(three, 0);
  EXPECT_EQ(Show(test::At(three, 3)), "J(4,5)");
}

TEST_F(IntegerSequencesTest, ConstantUntilAPositionIsStored) {
  Value v = ConstantLevel(0, 3, Number(2));
  EXPECT_TRUE(IsConstantArray(v));
  ValueAsArray(v)->SetElement(2, Number(5));
  EXPECT_FALSE(IsConstantArray(v));
  EXPECT_THROW(IsConstantArray(Number(1)), xTypeMismatch);
}

}  // namespace
}  // namespace vosk
