// Completeness of the shipped string-list file and message table: every
// address the engine reads exists, every list read as a whole reads to its
// intended end, and the texts other code relies on have the required form.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "platform/directories.h"
#include "plugins/host/nonlinear_definition.h"
#include "plugins/host/optimizer_problems.h"
#include "plugins/host/problem_definition.h"
#include "plugins/host/problem_files.h"
#include "plugins/host/sensitivity_queries.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/numbered_messages.h"
#include "runtime/string_list_catalogue.h"
#include "support/message_fixture.h"

namespace vosk {
namespace {

// Checks the shipped string lists and message table against the addresses, numbers and wordings
// that engine code depends on. The suite loads the catalogue once and its tests share it through a
// static pointer. Small lookups turn 1-based item numbers into the zero-based index that the
// catalogue takes, and lists of NAME:number items are turned into maps so that tests can look for
// gaps and duplicates. The last two tests need no fixture: they look up messages by id and locate
// the file in the build tree.
class ShippedCatalogueTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // release gives up the smart pointer's ownership, so the suite's teardown has to delete the
    // catalogue.
    catalogue_ = test::ShippedCatalogue().release();
  }
  static void TearDownTestSuite() { delete catalogue_; }

  // A missing item gives an empty string, so a comparison with a real text fails without a
  // separate check.
  static std::string Text(CatalogueItem a) {
    auto text = catalogue_->Find(a.list, a.item - 1);
    return text ? std::string(*text) : std::string();
  }
  static bool Has(CatalogueItem a) { return catalogue_->Find(a.list, a.item - 1).has_value(); }

  // The NAME:number items of a list, by number.
  static std::map<int, std::string> NamesByNumber(uint16_t list) {
    std::map<int, std::string> names;
    // The first missing index ends the walk, so items behind a gap would not be seen.
    for (int i = 0; auto text = catalogue_->Find(list, i); ++i) {
      std::string item(*text);
      // An item such as "NULL:58" splits at its first colon into the name NULL and the number 58.
      // An item without a colon fails the test and is skipped, as it has no number to parse.
      size_t colon = item.find(':');
      EXPECT_NE(colon, std::string::npos) << list << ": " << item;
      if (colon == std::string::npos) continue;
      int number = std::stoi(item.substr(colon + 1));
      // emplace keeps the first name when a number comes twice, and its false result reports the
      // duplicate.
      EXPECT_TRUE(names.emplace(number, item.substr(0, colon)).second)
          << "list " << list << " numbers " << number << " twice";
    }
    return names;
  }

  static inline MessageCatalogue *catalogue_ = nullptr;
};

// Accepts 1 to 20 characters: a letter or underscore first, then letters, digits or underscores.
// The empty text that stands for a missing item is refused here as well.
bool IsIdentifier(const std::string &name) {
  if (name.empty() || name.size() > 20) return false;
  // The cast keeps bytes above 127 from reaching isalpha as negative values, for which the C
  // library defines no result.
  if (!std::isalpha(static_cast<unsigned char>(name[0])) && name[0] != '_') return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

// Lets names be compared without regard to case, so that Time and TIME count as one name.
std::string Upper(std::string s) {
  for (char &c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

TEST_F(ShippedCatalogueTest, EveryNamedItemExists) {
  // Entering an address in kAllCatalogueItems is enough to have it checked here.
  for (const NamedCatalogueItem &named : kAllCatalogueItems) {
    EXPECT_TRUE(Has(named.address)) << named.name << " (" << named.address.list << ", "
                                    << named.address.item << ")";
  }
}

TEST_F(ShippedCatalogueTest, WholeListsReadToTheirIntendedEnd) {
  // lastItem is inclusive. Outside the Text form the item after it must be missing, so whoever
  // appends to such a list must raise lastItem too.
  for (const NamedCatalogueList &list : kAllCatalogueLists) {
    SCOPED_TRACE(list.name);
    for (uint16_t item = 1; item <= list.lastItem; ++item) {
      EXPECT_TRUE(Has({list.list, item})) << "item " << item;
    }
    if (list.form != CatalogueListForm::Text) {
      // Readers of these lists stop at the first missing item.
      EXPECT_FALSE(Has({list.list, static_cast<uint16_t>(list.lastItem + 1)}));
    }
    if (list.form == CatalogueListForm::NameNumber) {
      // NamesByNumber already reports a repeated number; this set catches one name given to two
      // numbers, ignoring case.
      std::set<std::string> seen;
      for (const auto &[number, name] : NamesByNumber(list.list)) {
        EXPECT_TRUE(IsIdentifier(name)) << name;
        EXPECT_TRUE(seen.insert(Upper(name)).second) << name << " twice";
      }
    }
  }
}

TEST_F(ShippedCatalogueTest, NameNumberListsCoverEveryNumberTheEngineUses) {
  std::map<int, std::string> classes = NamesByNumber(kClassNamesList);
  for (int code = 1; code <= 27; ++code) {
    // Code 16 is exempt, so the list may leave it out.
    if (code != 16) {
      EXPECT_TRUE(classes.count(code)) << "class " << code;
    }
  }
  // Indexing the map with a missing code yields an empty string, so the comparison fails without
  // stopping the test.
  EXPECT_EQ(classes[7], "SYSVAR");
  for (auto [code, word] : std::map<int, std::string>{{10, "MODEL"}, {11, "MODULE"}, {17, "VARIABLE"},
                                                      {18, "DECISION"}, {19, "CHANCE"}, {21, "INDEX"},
                                                      {22, "CONSTANT"}, {6, "FUNCTION"}}) {
    EXPECT_EQ(Upper(classes[code]), word);
  }

  // The automation server tells a module-like current object by the first
  // three characters of its class word in display form.
  for (auto [code, head] : std::map<int, std::string>{{10, "Mod"}, {11, "Mod"}, {12, "Lin"},
                                                      {13, "Lib"}, {14, "Lin"}, {2, "Att"}}) {
    std::string word = classes[code];
    // The first letter stays as stored and the rest is lowered, so a stored MODEL becomes Model
    // and gives the head Mod.
    for (size_t i = 1; i < word.size(); ++i) word[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(word[i])));
    EXPECT_EQ(word.substr(0, 3), head) << "class " << code;
  }

  std::map<int, std::string> commands = NamesByNumber(kCommandWordsList);
  // Ids start at 0, so the loop asks for 75 command words without a gap.
  for (int id = 0; id <= 74; ++id) EXPECT_TRUE(commands.count(id)) << "command " << id;
  // These three words are compared exactly, case included, unlike the class words above that go
  // through Upper.
  EXPECT_EQ(commands[61], "INCLUDE");
  EXPECT_EQ(commands[73], "OBFUSCATED");
  EXPECT_EQ(commands[74], "BrowseModeOn");

  std::map<int, std::string> attributes = NamesByNumber(kAttributeNamesList);
  for (int n = 0; n <= 86; ++n) EXPECT_TRUE(attributes.count(n)) << "attribute " << n;
  EXPECT_EQ(Upper(attributes[0]), "VALUE");
  EXPECT_EQ(Upper(attributes[1]), "PROBVALUE");
  EXPECT_EQ(attributes[14], "DEFINITION");

  std::map<int, std::string> reserved = NamesByNumber(kReservedWordsList);
  for (int n = 0; n < 64; ++n) EXPECT_TRUE(reserved.count(n)) << "reserved word " << n;
  EXPECT_EQ(reserved[58], "NULL");
}

TEST_F(ShippedCatalogueTest, BuiltinAndSystemVariableNames) {
  std::set<std::string> seen;
  for (uint16_t item = 1; item <= 92; ++item) {
    std::string name = Text({kBuiltinNamesList, item});
    EXPECT_TRUE(IsIdentifier(name)) << item << ": " << name;
    EXPECT_TRUE(seen.insert(Upper(name)).second) << name;
  }
  // Items the engine's messages and readers name (built-in id -> item).
  std::map<uint16_t, std::string> named = {
      {10, "MID"},      {11, "MEAN"},         {12, "VARIANCE"},   {13, "STDDEVIATION"},
      {16, "GETFRACTILE"}, {17, "FRACTILES"}, {24, "SEQUENCE"},   {25, "SUM"},
      {27, "PRODUCT"},  {28, "CHANCEDIST"},   {30, "ELASTICITY"}, {31, "SLICE"},
      {33, "SUBSCRIPT"}, {37, "CONCAT"},      {43, "CUMULATE"},   {44, "UNCUMULATE"},
      {52, "WHATIF"},   {54, "ATTRIBGET"}};
  for (const auto &[item, name] : named) EXPECT_EQ(Upper(Text({kBuiltinNamesList, item})), name);

  // Starting over lets a system variable share its name with a builtin; a repeat within either
  // list still fails.
  seen.clear();
  for (uint16_t item = 1; item <= 86; ++item) {
    std::string name = Text({kSystemVariableNamesList, item});
    EXPECT_TRUE(IsIdentifier(name)) << item << ": " << name;
    EXPECT_TRUE(seen.insert(Upper(name)).second) << name;
  }
  EXPECT_EQ(Text({kSystemVariableNamesList, 7}), "Time");
  EXPECT_EQ(Text({kSystemVariableNamesList, 14}), "Run");
}

TEST_F(ShippedCatalogueTest, TextsTheReadersRelyOn) {
  // The end-of-module line reads back as command 44.
  std::string endLine = Text(kModuleEndLine);
  // find_last_not_of gives the last character that is not a space, and adding 1 turns that
  // position into a length, so trailing spaces are cut before the comparison. For a line of spaces
  // alone the sum wraps to 0 and the result is empty.
  EXPECT_EQ(Upper(endLine.substr(0, endLine.find_last_not_of(' ') + 1)),
            Upper(NamesByNumber(kCommandWordsList)[44]));
  std::string entering = Text(kEnteringModule);
  std::string placeholder = Text(kPlaceholderModuleName);
  // This has to stop the test when it fails: with a shorter text the subtraction below would wrap
  // and substr would throw. The message must end with the placeholder name itself.
  ASSERT_GE(entering.size(), placeholder.size());
  EXPECT_EQ(entering.substr(entering.size() - placeholder.size()), placeholder);
  EXPECT_EQ(Text({kInputOutputTexts, 1}).front(), '{');
  EXPECT_EQ(Text({kInputOutputTexts, 2}).back(), '}');
  EXPECT_EQ(Text(kNumberFillText), "0");
  EXPECT_EQ(Text(kCloseParenthesis), ")");

  std::set<std::string> codes;
  for (uint16_t item = 1; item <= 7; ++item) {
    std::string code = Text({kNumberStyleCodes, item});
    EXPECT_FALSE(code.empty());
    EXPECT_LE(code.size(), 4u);
    EXPECT_TRUE(codes.insert(code).second) << code;
  }
  // One of items 3 to 5 must be "I", whichever it is, while a lower-case "l" may not appear among
  // the seven codes.
  bool fixedStyleI = false;
  for (uint16_t item = 3; item <= 5; ++item) fixedStyleI |= Text({kNumberStyleCodes, item}) == "I";
  EXPECT_TRUE(fixedStyleI);
  EXPECT_FALSE(codes.count("l"));
}

// Asks that each id has a text and does not compare the wording; the release date is also held to
// 19 characters.
TEST(ShippedMessagesTest, NamedMessagesArePresent) {
  for (int32_t id : {kMessageUserRoot, kMessageVersion, kMessageReleaseDate, kMessageMachineRoot,
                     kMessageNanComparison, kMessageCatalogueMissing, kMessageLpNotDefined, kMessageBadSense,
                     kMessageBadCType, kMessageLpNotLoaded, kMessageQpIndexLengths, kMessageQpIndefinite,
                     kMessageObjSaNotLinear, kMessageObjSaUnknownVariable, kMessageRhsSaUnknownConstraint,
                     kMessageNotLinearProblem, kMessageNoOptimizerEntry, kMessageLpWriteIoError,
                     kMessageLpWriteBadParameter, kMessageLpReadCannotParse, kMessageLpReadVarsLength,
                     kMessageLpReadConstraintsLength, kMessageLpReadCannotLoad,
                     kMessageBadNlType, kMessageNlpNotLoaded, kMessageNlpNotDefined, kMessageChoiceNotText,
                     kMessageChoiceNotAllowed, kMessageParameterNoFrame, kMessageInitialIndexes,
                     kMessageInitialNotNumber}) {
    EXPECT_TRUE(MessageResource(id).has_value()) << id;
  }
  EXPECT_LE(MessageResource(kMessageReleaseDate)->size(), 19u);
}

TEST(ShippedCatalogueLocationTest, BuildTreeLibraryFindsTheFileBesideIt) {
  // The directory is derived from the path of the built library, so this also covers the rule that
  // the data file is looked for beside the library.
  std::string directory = platform::EngineDataDirectoryFor(VOSK_SHARED_LIBRARY_PATH);
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(directory) / "quorvel.i")) << directory;
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(directory) / "messages.txt"));
}

}  // namespace
}  // namespace vosk
