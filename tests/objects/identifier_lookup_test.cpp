// Tests of identifier lookup by mode: exact with locals first, declaration
// checks, and prefix lookup with its ambiguity report.
#include "objects/identifier_lookup.h"

#include <gtest/gtest.h>

#include <string>

#include "objects/builtin_objects.h"
#include "objects/object_creation.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/numbered_messages.h"
#include "runtime/string_list_catalogue.h"
#include "support/engine_start_fixture.h"
#include "support/test_names.h"

namespace vosk {
namespace {

using test::Name;

// Every test starts with two objects that share the name X, a global one of class 17 and a local
// one of class 9, so a lookup has to choose between them.
class IdentifierLookupTest : public test::EngineStartTest {
 protected:
  void SetUp() override {
    EngineStartTest::SetUp();
    global_ = CreateObject(17, 0, Name("X"));
    local_ = DefineBuiltinObject(Name("X"), 9, 0);
  }
  ObjectId global_ = 0;
  ObjectId local_ = 0;
};

// The mask has one bit per class number: 1 << 17 admits only the global X and 1 << 9 only the
// local one. When both are admitted the local wins, unless the name is written with a leading ::.
TEST_F(IdentifierLookupTest, ExactLookupFindsLocalsFirstUnlessTheNameIsGlobal) {
  struct Case {
    const char *name;
    int32_t mask;
    bool local;  // else the global X
  } const cases[] = {
      {"X", kLookupAnyClass, true},
      {"::X", kLookupAnyClass, false},
      {"X", 1 << 17, false},
      {"X", 1 << 9, true},
  };
  for (const Case &c : cases)
    EXPECT_EQ(LookupIdentifier(Name(c.name), kLookupExact, c.mask), c.local ? local_ : global_)
        << c.name << " " << c.mask;
  // Neither X is of class 4, so the name matches but the mask rejects both.
  EXPECT_EQ(LookupIdentifier(Name("X"), kLookupExact, 1 << 4), 0);
  EXPECT_EQ(LookupIdentifier(Name("NOSUCH"), kLookupExact, kLookupAnyClass), 0);
  // Mode 3 finds nothing, although two objects called X exist.
  EXPECT_EQ(LookupIdentifier(Name("X"), 3, kLookupAnyClass), 0);
  EXPECT_EQ(FindObjectByName(Name("x")), local_);
}

// A declaration lookup answers 0 either way, so the caller must look at the error state to learn
// of a clash.
TEST_F(IdentifierLookupTest, DeclarationLookupAnswersNothingAndReportsATakenLocal) {
  EXPECT_EQ(LookupIdentifier(Name("X"), kLookupDeclaration, 1 << 17), 0);
  EXPECT_FALSE(HasErrorClass(MessageClass::SyntaxError));
  // 512 is 1 << 9, the class of the local X, so this declaration collides with it; the mask for
  // class 17 above did not.
  EXPECT_EQ(LookupIdentifier(Name("X"), kLookupDeclaration, 512), 0);
  EXPECT_TRUE(HasErrorClass(MessageClass::SyntaxError));
  std::string expected = LoadMessage(kMessageLocalNameInUse);
  ReplacePlaceholder(expected, "%1%", "X");
  EXPECT_NE(TakeOutput().find(expected), std::string::npos);
}

TEST_F(IdentifierLookupTest, PrefixLookupReportsAnAmbiguousPrefix) {
  const ObjectId abc = CreateObject(17, 0, Name("ABC"));
  CreateObject(17, 0, Name("ABD"));
  // ABC is complete and fits one object only, so it is found without a report.
  EXPECT_EQ(LookupIdentifier(Name("ABC"), kLookupPrefix, kLookupAnyClass), abc);
  EXPECT_EQ(TakeOutput(), "");
  // AB begins both ABC and ABD, so the answer is 0 and a command error is raised.
  EXPECT_EQ(LookupIdentifier(Name("AB"), kLookupPrefix, kLookupAnyClass), 0);
  EXPECT_TRUE(HasErrorClass(MessageClass::CommandError));
  std::string expected = LoadListString(kAmbiguousNameLead);
  // The report shows the prefix as Ab, not as it was passed.
  expected += "Ab";
  expected += LoadListString(kAmbiguousNameTail);
  expected += "\r\n";
  EXPECT_NE(TakeOutput().find(expected), std::string::npos);
}

}  // namespace
}  // namespace vosk
