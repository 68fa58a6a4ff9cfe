// Tests of GETVARIABLEBYNAME: lookup without regard to case and by the first
// 20 characters, and the deferred warning for a name that names nothing.
#include "evaluator/name_lookup_builtins.h"

#include <gtest/gtest.h>

#include <string>

#include "objects/object_creation.h"
#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "support/engine_start_fixture.h"
#include "support/evaluator_values.h"
#include "support/test_names.h"

namespace vosk {
namespace {

using test::Name;
using test::TextOf;

class NameLookupTest : public test::EngineStartTest {
 protected:
  // The two objects exist before each test runs, and whatever creating them printed or reported is
  // dropped, so the later checks for empty output see only what the lookups write.
  void SetUp() override {
    EngineStartTest::SetUp();
    myvar_ = CreateObject(17, 0, Name("MYVAR"));
    // Exactly 20 characters, so the 23-character name in the first test matches once its last
    // three, UVW, are ignored.
    long_ = CreateObject(17, 0, Name("ABCDEFGHIJKLMNOPQRST"));
    TakeOutput();
    ClearErrorState();
  }
  ObjectId myvar_ = 0;
  ObjectId long_ = 0;
};

TEST_F(NameLookupTest, NamesAreFoundWithoutRegardToCaseByTheirFirstTwentyCharacters) {
  struct Case {
    const char *name;
    ObjectId *expected;
  };
  const Case cases[] = {
      {"myvar", &myvar_},
      {"MyVar  ", &myvar_},
      {"abcdefghijklmnopqrstUVW", &long_},
  };
  for (const Case &c : cases) {
    Value result;
    EvalGetVariableByName(TextOf(c.name), result);
    ASSERT_EQ(result.kind, kObjectId) << c.name;
    EXPECT_EQ(result.Id(), *c.expected) << c.name;
  }
  EXPECT_EQ(TakeOutput(), "");
}

TEST_F(NameLookupTest, AnUnknownNameIsAWarningQuotingItsDisplayFormNeverAnError) {
  ASSERT_TRUE(WarningsEnabled());
  Value result;
  EvalGetVariableByName(TextOf("NoSuchTHING"), result);
  ASSERT_EQ(result.kind, kWarning);
  // The warning travels inside the result as a report object and nothing is printed, hence the
  // empty output expected below.
  auto *report = static_cast<ReportObject *>(result.Pointer());
  EXPECT_EQ(report->MessageText().View(), "GetVariableByName finds no variable or object named \"Nosuchthing\"");
  EXPECT_EQ(report->SubstituteValue()->kind, kEmpty);
  EXPECT_FALSE(IsAbortFlagSet());
  EXPECT_EQ(TakeOutput(), "");

  EngineErrorState().warningsSuppressed = true;
  // The result still holds the previous warning, so Empty here also shows that the call overwrites
  // it.
  EvalGetVariableByName(TextOf("noSuchThing"), result);
  EXPECT_EQ(result.kind, kEmpty);
  // Warnings come back on before the abort case; otherwise suppression alone could explain its
  // Empty result.
  EngineErrorState().warningsSuppressed = false;

  AbortQuietly();
  EvalGetVariableByName(TextOf("noSuchThing"), result);
  EXPECT_EQ(result.kind, kEmpty);
  ClearErrorState();

  // An argument that is not text throws instead of yielding a warning.
  EXPECT_THROW(EvalGetVariableByName(Value(), result), xTypeMismatch);
}

}  // namespace
}  // namespace vosk
