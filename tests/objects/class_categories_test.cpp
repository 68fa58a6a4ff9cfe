// Tests of the class families: the table masks and the family test by
// general class code.
#include "objects/class_categories.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

// Both tests share this row. The second number is a general class code in the first test and a row
// of the mask table in the second.
struct FamilyCase {
  int32_t classCode;
  int32_t category;
  bool inFamily;
};

TEST(ClassCategories, GeneralClassCodesStandForTheirFamilies) {
  // The relation has a direction: class 21 belongs to category 23, but class 23 does not belong to
  // category 21.
  const FamilyCase cases[] = {
      {18, 21, true},  {18, 17, true},  {18, 22, false}, {22, 22, true},  {21, 23, true},
      {23, 21, false}, {12, 11, true},  {16, 11, true},  {17, 11, false}, {16, 12, true},
      {11, 12, false}, {14, 13, true},  {25, 24, true},  {28, 26, true},  {29, 29, true},
      {27, 27, true},  {19, 19, true},  {20, 17, true},  {24, 17, false},
  };
  for (const FamilyCase &c : cases)
    EXPECT_EQ(ClassInCategory(c.classCode, c.category), c.inFamily)
        << "class " << c.classCode << " category " << c.category;
  // Category 0 accepts every class code from 0 to 31.
  for (int32_t c = 0; c <= 31; ++c) EXPECT_TRUE(ClassInCategory(c, 0)) << c;
}

TEST(ClassCategories, TableMasksHoldTheirClassesAndNothingAboveTheTable) {
  // Several pairs sit on the edges of a mask: row 0 holds 23 but not 24, and row 18 holds 1 and 29
  // but neither 0 nor 30.
  const FamilyCase cases[] = {
      {17, 0, true},  {23, 0, true},  {24, 0, false}, {6, 9, true},   {9, 9, false},
      {28, 9, true},  {5, 12, true},  {7, 12, false}, {9, 11, true},  {13, 14, false},
      {2, 14, true},  {26, 15, false}, {27, 15, true}, {1, 18, true},  {29, 18, true},
      {0, 18, false}, {30, 18, false}, {16, 3, true},  {16, 4, true},  {12, 17, true},
  };
  for (const FamilyCase &c : cases)
    EXPECT_EQ(ClassInCategoryMask(c.classCode, c.category), c.inFamily)
        << "class " << c.classCode << " mask " << c.category;
  // Rows -1 and 19 lie outside the table and must answer false for every class code tried.
  for (int32_t c = 0; c <= 31; ++c) {
    EXPECT_FALSE(ClassInCategoryMask(c, 19)) << c;
    EXPECT_FALSE(ClassInCategoryMask(c, -1)) << c;
  }
  // Row 18 is a valid row, so here it is the class code, 40, that has to be turned down.
  EXPECT_FALSE(ClassInCategoryMask(40, 18));
}

}  // namespace
}  // namespace vosk
