// Tests of the attribute objects and the attribute sets made at engine start.
#include "objects/attribute_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/record_accessors.h"
#include "support/definition_doubles.h"

namespace vosk::test {
namespace {

// Tests here compare whole sets, so Members turns a set into the ascending list of its numbers,
// and a surplus member fails a test just as a missing one does. The expected lists must therefore
// be written in ascending order. The remaining tests check how attribute objects map to ids and
// that edited ask sets can be put back.
std::vector<int32_t> Members(const IdSet288 &set) {
  std::vector<int32_t> members;
  for (int32_t n = 0; n < IdSet288::kMembers; ++n)
    if (set.Contains(n)) members.push_back(n);
  return members;
}

using AttributeTableTest = DefinitionTest;

TEST_F(AttributeTableTest, AttributeObjectsSitAtTheirNumbersWithTheirNames) {
  struct Case {
    int32_t number;
    const char *name;
  };
  const Case cases[] = {{0, "VALUE"},
                        {14, "DEFINITION"},
                        {86, "INHERITEDFLAG"},
                        {87, "EVALUATIONTIMEALL"},
                        {89, "RECURSIVE"},
                        {93, "ATT__DISCRETENESSINF"}};  // 21 letters, kept to 20
  for (const Case &c : cases) {
    const ObjectId id = BuiltinOid(kClassAttribute, c.number);
    // Attribute objects lie in one run starting at 351, so number 14 has id 365 and
    // AttributeNumberOf goes back from 365 to 14.
    EXPECT_EQ(id, 351 + c.number);
    EXPECT_EQ(ObjectClass(id), kClassAttribute);
    EXPECT_EQ(AttributeNumberOf(id), c.number);
    EXPECT_EQ(std::string(ObjectName(id).View()), c.name);
  }
}

TEST_F(AttributeTableTest, ProtectedSetIsExactlyTheFixedOne) {
  std::vector<int32_t> members;
  // Asks about each number a set can hold, not just the expected ones, so an extra protected
  // attribute is noticed.
  for (int32_t n = 0; n < IdSet288::kMembers; ++n)
    if (AttributeInGlobalSet(n)) members.push_back(n);
  EXPECT_EQ(members, (std::vector<int32_t>{0, 1, 3, 7, 9, 10, 15, 16, 17, 18, 22, 24, 28, 29, 46, 47, 53, 56, 57,
                                           72, 87, 88, 90, 91}));
}

TEST_F(AttributeTableTest, DefaultAskAttributeSetsByClass) {
  const std::vector<int32_t> variableLike{5, 6, 11, 12, 13, 14, 15, 16, 64};
  const std::vector<int32_t> modelLike{5, 6, 11, 13, 21, 22, 24, 51};
  const std::vector<int32_t> moduleLike{5, 6, 11, 13, 21, 22};
  for (int32_t c : {7, 17, 18, 19, 20, 21, 22, 23, 25}) EXPECT_EQ(Members(AskAttributeSet(c)), variableLike) << c;
  for (int32_t c : {10, 12, 14, 16}) EXPECT_EQ(Members(AskAttributeSet(c)), modelLike) << c;
  for (int32_t c : {11, 13, 15}) EXPECT_EQ(Members(AskAttributeSet(c)), moduleLike) << c;
  for (int32_t c : {26, 28, 30}) EXPECT_EQ(Members(AskAttributeSet(c)), (std::vector<int32_t>{5, 6, 11, 13, 52}));
  for (int32_t c : {27, 29}) EXPECT_EQ(Members(AskAttributeSet(c)), (std::vector<int32_t>{5, 6, 11, 13}));
  EXPECT_EQ(Members(AskAttributeSet(2)), (std::vector<int32_t>{5, 6, 13}));
  EXPECT_EQ(Members(AskAttributeSet(5)), (std::vector<int32_t>{5, 6, 8, 11, 13}));
  EXPECT_EQ(Members(AskAttributeSet(6)), (std::vector<int32_t>{5, 6, 8, 11, 12, 13, 14, 15, 16}));
  // These classes have no default attributes to ask for, and their sets must exist and be empty.
  for (int32_t c : {1, 3, 4, 8, 9, 24, 31}) EXPECT_TRUE(Members(AskAttributeSet(c)).empty()) << c;
}

TEST_F(AttributeTableTest, RestoringGivesBackTheDefaults) {
  // One set gains a member and another loses all of its own, so restoring has to take away as well
  // as put back.
  AskAttributeSet(17).Include(30);
  AskAttributeSet(11).Clear();
  RestoreAskAttributeSets();
  // Class numbers start at 1 here, and the bound itself is included.
  for (int32_t c = 1; c <= kAskAttributeClassCount; ++c)
    EXPECT_EQ(Members(AskAttributeSet(c)), Members(DefaultAskAttributeSet(c))) << c;
  // Does not lean on the default table, so it would also fail if the edit above had reached the
  // defaults themselves.
  EXPECT_FALSE(AskAttributeSet(17).Contains(30));
}

}  // namespace
}  // namespace vosk::test
