// Tests of the token stream and the dotted-name renaming over the real
// object store: locals, global names and renames.
#include <gtest/gtest.h>

#include "language/dotted_names.h"
#include "language/lexer.h"
#include "language/token_stream.h"
#include "objects/class_categories.h"
#include "objects/current_module.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "objects/record_accessors.h"
#include "runtime/error_state.h"
#include "runtime/tex.h"
#include "scripts/line_reader.h"
#include "support/engine_start_fixture.h"

namespace vosk {
namespace {

// Runs the token stream against objects made in a started engine and checks which object a name
// resolves to, and what declaring, leaving a scope and renaming do. Make creates an object of a
// given class; Scan resets the scanner before supplying a text, after which a test sets its lookup
// mode and pulls tokens with NextToken. TearDown switches dots in identifiers off, so that the
// setting does not reach later tests.
class ObjectLookupTest : public test::EngineStartTest {
 protected:
  void SetUp() override {
    EngineStartTest::SetUp();
    InitLexer();
  }
  void TearDown() override {
    AllowDotInIdentifiers(false);
    EngineStartTest::TearDown();
  }
  static ObjectId Make(int32_t classCode, const char *name) {
    NameText n;
    n.Assign(name);
    return CreateObject(classCode, 0, n);
  }
  static void Scan(const char *text) {
    ResetScanner();
    SetInputText(TexFromCString(text));
  }
};

TEST_F(ObjectLookupTest, DeclaringALocalTwiceIsReportedOnce) {
  Make(kClassLocalName, "L");
  Scan("L L");
  SetIdentifierLookupMode(1);
  // Mode 512 holds for one token only. The first L is compared with the existing local and fails;
  // the second is read under mode 1 again.
  SetNextLookupMode(512);
  EXPECT_EQ(NextToken(), kTokenError);
  EXPECT_TRUE(HasErrorClass(MessageClass::SyntaxError));
  // Clears the first report, so the abort flag checked below can only come from the second L.
  ResetAllErrors();
  EXPECT_EQ(NextToken(), kTokenUnknownName);  // mask back to 1: not compared
  EXPECT_FALSE(IsAbortFlagSet());
  Scan("M");
  SetNextLookupMode(512);
  EXPECT_EQ(NextToken(), kTokenUnknownName);
}

TEST_F(ObjectLookupTest, LocalsHideGlobalsExceptBehindTwoColons) {
  const ObjectId global = Make(kClassVariable, "X");
  const ObjectId local = Make(kClassLocalName, "X");
  Scan("X ::X");
  RestoreParserLookupModes();
  EXPECT_EQ(NextToken(), kTokenIdentifier);
  EXPECT_EQ(TokenObjectId(), local);
  EXPECT_EQ(NextToken(), kTokenIdentifier);
  EXPECT_EQ(TokenObjectId(), global);
}

TEST_F(ObjectLookupTest, LocalDeclarationScopeRemovesTheLocal) {
  SetIdentifierLookupMode(1);
  ObjectId local = 0;
  {
    LocalDeclarationScope scope;
    // The scope removes whatever object its local field names when it ends, so the id is also kept
    // outside for the check afterwards.
    scope.local = local = Make(kClassLocalName, "LOC");
    EXPECT_NE(ObjectClass(local), 0);
  }
  EXPECT_EQ(ObjectClass(local), 0);
  // Leaving the scope sets mode 2; it does not bring back the 1 set at the start.
  EXPECT_EQ(Scanner().lookupMode, 2);
}

TEST_F(ObjectLookupTest, DottedNamesAreRenamedOnce) {
  SetCurrentModule(Make(kClassModule, "HOLDER"));  // numbered variants need one
  EXPECT_FALSE(RenameDottedObjects());
  const ObjectId dotted = Make(kClassVariable, "A.B");
  const ObjectId taken = Make(kClassVariable, "A_B");
  AllowDotInIdentifiers(true);
  EXPECT_TRUE(RenameDottedObjects());
  // A_B is already taken, so the first free numbered variant is used.
  EXPECT_EQ(ObjectName(dotted).View(), "A_B1") << TakeOutput();  // stored in upper case
  EXPECT_EQ(ObjectName(taken).View(), "A_B");
  EXPECT_TRUE(AllowDotInIdentifiers(true));  // allowed again afterwards
  EXPECT_FALSE(RenameDottedObjects());
}

}  // namespace
}  // namespace vosk
