// Bit sets of small numbers.
#include <gtest/gtest.h>

#include "runtime/error_state.h"
#include "runtime/id_sets.h"
#include "support/value_fixtures.h"

namespace vosk {
namespace {

TEST(IdSets, MemberNIsBitNModThirtyTwoOfWordNDivThirtyTwo) {
  IdSet96 set;
  set.Clear();
  for (int32_t n : {0, 31, 32, 95}) set.Include(n);
  // Members 0 and 31 are the lowest and highest bits of word 0. 32 is then bit 0 of word 1, and 95
  // = 2 * 32 + 31 is the top bit of word 2.
  EXPECT_EQ(set.words[0], 0x80000001u);
  EXPECT_EQ(set.words[1], 0x00000001u);
  EXPECT_EQ(set.words[2], 0x80000000u);
  set.Exclude(31);
  EXPECT_FALSE(set.Contains(31));
  EXPECT_TRUE(set.Contains(95));

  IdSet288 large;
  large.Clear();
  for (int32_t n : {0, 95, 96, 200, 287}) large.Include(n);
  EXPECT_EQ(large.Word(0), 1u);
  EXPECT_EQ(large.Word(2), 0x80000000u);
  EXPECT_EQ(large.Word(3), 1u);
  EXPECT_EQ(large.Word(6), 1u << 8);
  EXPECT_EQ(large.Word(8), 0x80000000u);
  // Each third covers 96 numbers, so the last one starts at 192 and holds 200 as its own member 8.
  EXPECT_TRUE(large.thirds[2].Contains(200 - 192));
}

TEST(IdSets, AMemberOutsideTheLargeSetIsReportedAndNotWritten) {
  test::CleanErrorState clean;
  struct Guarded {
    IdSet288 set;
    uint32_t after;
  } guarded{};
  // 288 would be bit 0 of a tenth word, just where the guard word lies.
  guarded.set.Include(288);
  guarded.set.Include(-1);
  EXPECT_EQ(guarded.after, 0u);
  for (int32_t w = 0; w < 9; ++w) EXPECT_EQ(guarded.set.Word(w), 0u);
  EXPECT_TRUE(HasErrorClass(MessageClass::InternalError));
  EXPECT_FALSE(guarded.set.Contains(288));
}

}  // namespace
}  // namespace vosk
