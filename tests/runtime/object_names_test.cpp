// Tests of the display forms of object identifiers.
#include "runtime/object_names.h"

#include <gtest/gtest.h>

#include "support/message_fixture.h"
#include "support/test_names.h"

namespace vosk {
namespace {

using test::Name;

// Checks how stored upper-case names such as "PRICE" become display text such as "Price", alone,
// padded or behind their class name. The fixture replaces the name services with small fakes that
// know only ids 5 and 18, and restores the previous ones before the base fixture is torn down.
class ObjectNamesTest : public test::MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    previous_ = InstallObjectNameServices({
        [](ObjectId id) { return id == 5 ? Name("PRICE") : id == 18 ? Name("VARIABLE") : EmptyNameText; },
        [](int32_t category, int32_t index) { return static_cast<ObjectId>(category == 1 ? index + 1 : index); },
        [](ObjectId) { return PStrFrom("Variable"); },
    });
  }
  void TearDown() override {
    InstallObjectNameServices(previous_);
    MessageTest::TearDown();
  }
  ObjectNameServices previous_{};
};

TEST_F(ObjectNamesTest, NamesPadToTheWidthWithAtMostEightyBlanks) {
  struct Case {
    const char *name;
    int16_t width;
    std::string written;
  } const cases[] = {
      {"PRICE", 8, "Price   "}, {"PRICE", 3, "Price"}, {"PRICE", 0, "Price"}, {"PRICE", -4, "Price"},
      {"X", 200, std::string("X").append(80, ' ')},
  };
  for (const Case &c : cases) {
    // A width below the name's length, zero or negative adds nothing and cuts nothing. Width 200
    // for "X" gives 81 characters, not 200.
    WritePaddedName(Name(c.name), c.width);
    EXPECT_EQ(TakeOutput(), c.written) << c.name << " " << c.width;
  }
}

TEST_F(ObjectNamesTest, IdentifiersShowInDisplayFormAndUnusedIdsAsEmpty) {
  EXPECT_EQ(ObjectIdentifierText(5).View(), "Price");
  EXPECT_EQ(ObjectIdentifierText(6).View(), "");
  // The fake maps category 1, index 17 to id 18, whose name is "VARIABLE".
  EXPECT_EQ(BuiltinObjectName(1, 17).View(), "Variable");
  EXPECT_EQ(ObjectClassAndName(5).View(), "Variable Price");
}

}  // namespace
}  // namespace vosk
