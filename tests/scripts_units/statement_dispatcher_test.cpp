// Statements as a host sends them and as a script file holds them: every
// statement form, the command table, and the loop over a command's lines.
#include "scripts/statement_dispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/attribute_numbers.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/record_accessors.h"
#include "runtime/string_list_catalogue.h"
#include "scripts/script_reading.h"
#include "scripts/command_table.h"
#include "scripts/io_channels.h"
#include "scripts/script_arguments.h"
#include "support/statement_fixture.h"

namespace vosk {
namespace {

using test::StatementTest;

std::string Catalogue(CatalogueItem item) { return LoadListString(item); }

TEST_F(StatementTest, EveryStatementOfACommandRunsInOrder) {
  EXPECT_EQ(Command("!one\r!two\n!three\r\n"), "one\r\ntwo\r\nthree\r\n");
  // A text far longer than one refill of the command input.
  std::string text;
  std::string expected;
  for (int i = 0; i < 300; ++i) {
    text += "!line " + std::to_string(i) + "\r";
    expected += "line " + std::to_string(i) + "\r\n";
  }
  EXPECT_EQ(Command(text), expected);
  EXPECT_FALSE(Reported(MessageClass::CommandError));
}

TEST_F(StatementTest, FirstTokenDecidesWhatAStatementIs) {
  struct Case {
    const char *statement;
    const char *output;
  } cases[] = {
      {"", ""},
      {"!hello world", "hello world\r\n"},
      {"1+2", "<expr>\r\n"},
      {"(2*3)", "<expr>\r\n"},
      {"-4", "<expr>\r\n"},
      {"'abc' & 'd'", "<expr>\r\n"},
      {"[1, 2]", "<expr>\r\n"},
      {"Xyexpr", ""},
      {":", ""},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Command(std::string(c.statement) + "\r"), c.output) << c.statement;
    EXPECT_EQ(HostCallClasses(), 0u) << c.statement;
  }
}

TEST_F(StatementTest, AWordThatNamesNothingIsACommandErrorNamingIt) {
  std::string out = Command("FOO\r");
  EXPECT_NE(out.find("Foo is not the name of any object"), std::string::npos) << out;
  EXPECT_TRUE(Reported(MessageClass::CommandError));
}

TEST_F(StatementTest, VariablesAreCreatedDefinedAndShown) {
  Script({"Variable X", "X: 1+2", "Variable Y", "Y := X*2", "Title X: My title",
          "Units: kg", "Description Y: Why"});
  ObjectId x = Named("X");
  ObjectId y = Named("Y");
  ASSERT_NE(x, 0);
  ASSERT_NE(y, 0);
  EXPECT_EQ(ObjectClass(x), kClassVariable);
  EXPECT_EQ(Text(x, kAttrDefinitionText), "1+2");
  EXPECT_EQ(Text(y, kAttrDefinitionText), "X*2");
  EXPECT_EQ(Text(x, kAttrTitle), "My title");
  EXPECT_EQ(Text(x, kAttrUnits), "kg");  // "Title X" made X the current object
  EXPECT_EQ(Text(y, kAttrDescription), "Why");
  EXPECT_EQ(Text(y, kAttrUnits), "");
  EXPECT_EQ(HostCallClasses(), 0u);
}

TEST_F(StatementTest, AnAttributeWordAloneWithoutACurrentObjectIsAnError) {
  Command("Title\r");
  EXPECT_TRUE(Reported(MessageClass::CommandError));
}

TEST_F(StatementTest, AnAttributeWordAloneShowsTheCurrentObjectsAttribute) {
  Script({"Variable X", "Title X: Shown"});
  EXPECT_EQ(Command("Title\r"), "Shown\r\n");
  EXPECT_EQ(Command("Title X\r"), "Shown\r\n");
}

TEST_F(StatementTest, UnsupportedAndUnknownCommands) {
  std::string unsupported = Catalogue(kPromptLead) + Catalogue(kUnsupportedCommandText);
  EXPECT_EQ(Command("PRINTTABLE\r!next\r"), unsupported + "\r\nnext\r\n");
  EXPECT_EQ(HostCallClasses(), 0u);
  // A reserved command id is an error of the plain class.
  Command("RESERVEDCMD58\r");
  EXPECT_TRUE(Reported(MessageClass::PlainError));
  // A command another layer owns says it is not available and drops its
  // arguments, so a script goes on with its next line.
  EXPECT_EQ(Script({"READ some file.txt", "!after"}), unsupported + "\r\nafter\r\n");
}

TEST_F(StatementTest, CommandWordsExistForEveryCatalogueItemAndTheTwoFixedOnes) {
  for (const char *word : {"QUIT", "DELETE", "BrowseModeOn", "RESETEVALTIMES", "RESYNCHALLWINDOWS"}) {
    ObjectId id = Named(word);
    ASSERT_NE(id, 0) << word;
    EXPECT_EQ(ObjectClass(id), kClassCommandWord) << word;
  }
  EXPECT_EQ(CommandNumberOf(Named("BrowseModeOn")), 74);
  EXPECT_EQ(CommandNumberOf(Named("RESYNCHALLWINDOWS")), 76);
}

// A recording handler: the command id and the object it was given.
std::vector<std::pair<int32_t, ObjectId>> &Calls() {
  static std::vector<std::pair<int32_t, ObjectId>> calls;
  return calls;
}
void Record(const CommandCall &call) { Calls().emplace_back(call.id, call.object); }

TEST_F(StatementTest, ObjectCommandsReadTheirObjectOrUseTheCurrentOne) {
  Calls().clear();
  CommandHandlers handlers{};
  handlers.show = Record;
  handlers.related = Record;
  InstallCommandHandlers(handlers);
  Script({"Variable X", "Variable Y", "SHOW X", "RELATED"});
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Calls()[0], std::make_pair(13, Named("X")));
  EXPECT_EQ(Calls()[1], std::make_pair(16, Named("X")));  // SHOW selected X
  // With nothing selected the command does nothing and says why.
  Calls().clear();
  Script({"DELETE X", "DELETE Y"});
  std::string out = Command("SHOW\r");
  EXPECT_TRUE(Calls().empty());
  EXPECT_NE(out.find(Catalogue(kNoCurrentObject)), std::string::npos) << out;
  EXPECT_TRUE(Reported(MessageClass::CommandError));
}

TEST_F(StatementTest, ModuleInputReusesAnExistingObjectAndChangesItsClass) {
  Script({"Variable X", "MODULEINPUTON", "Chance X", "MODULEINPUTOFF"});
  EXPECT_EQ(ObjectClass(Named("X")), kClassChance);
  EXPECT_FALSE(ModuleInputFlag());
}

// Typed text is never read as a further statement: what follows a complete
// statement is refused, whether or not a prompt is being answered.
TEST_F(StatementTest, TrailingTypedTextIsReportedAtEveryDepth) {
  for (int depth : {0, 1}) {
    AdjustInteractiveDepth(depth);
    std::string out = Command("Variable X" + std::to_string(depth) + " extra\r");
    AdjustInteractiveDepth(-depth);
    EXPECT_NE(out.find(Catalogue(kExtraTextAfterStatement)), std::string::npos) << depth << out;
    EXPECT_TRUE(Reported(MessageClass::CommandError)) << depth;
    EXPECT_NE(Named(std::string("X").append(std::to_string(depth))), 0) << depth;
  }
}

}  // namespace
}  // namespace vosk
