// Tests of the string-list file reader, the lookup and the file search.
#include "runtime/string_list_catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/directories.h"
#include "platform/message_box.h"
#include "runtime/error_state.h"
#include "runtime/message_services.h"
#include "support/message_fixture.h"
#include "support/temp_dir.h"

namespace vosk {
namespace {

namespace fs = std::filesystem;

// Feeds string-list texts to the reader and checks the items and messages that come out, then the
// lookup of single items, then the search for the file on disk. For the reader tests, ReadText
// runs StringListReader with a CollectingReporter and returns catalogue and messages together in a
// Read. The lookup tests use a catalogue installed from text, while the search tests unload it
// first, so that their first LoadListString has to go looking for a file.
class CollectingReporter : public StringListErrorReporter {
 public:
  void Report(const std::string &message) override { messages.push_back(message); }
  std::vector<std::string> messages;
};

struct Read {
  std::unique_ptr<MessageCatalogue> catalogue;
  std::vector<std::string> errors;
  // Walks the catalogue's indexes from 0 until Find has nothing, so an unknown list gives an empty
  // vector.
  std::vector<std::string> Items(int list) const {
    std::vector<std::string> items;
    for (int i = 0; auto text = catalogue->Find(list, i); ++i) items.emplace_back(*text);
    return items;
  }
};

Read ReadText(std::string_view text) {
  CollectingReporter reporter;
  StringListReader reader(text, reporter);
  Read result;
  result.catalogue = reader.ReadCatalogue();
  result.errors = reporter.messages;
  return result;
}

using Items = std::vector<std::string>;

TEST(StringListReaderTest, ItemsJoinAdjacentStringsAndSplitAtCommas) {
  // Strings with no comma between them form one item, "ab". The doubled comma after "c" adds no
  // empty item.
  Read r = ReadText(
      "// comment\n# another\nresource URES_TYPE_STR_LIST (5, x) /* block\n comment */\n"
      "{{ \"a\" \"b\", \"c\",, \"d\" }};");
  EXPECT_TRUE(r.errors.empty());
  EXPECT_EQ(r.Items(5), (Items{"ab", "c", "d"}));
}

TEST(StringListReaderTest, EscapesAndLineBreaksInsideStrings) {
  // An unknown escape such as \q gives the bare letter, and a CR LF pair inside a string is stored
  // as a single line feed.
  Read r = ReadText(
      "resource URES_TYPE_STR_LIST (5, x) {{ \"\\n\\t\\b\\r\\q\\\"\\\\\", \"two\nlines\", "
      "\"crlf\r\nend\" }};\n@");
  EXPECT_EQ(r.Items(5), (Items{"\n\t\b\rq\"\\", "two\nlines", "crlf\nend"}));
  // The line break inside strings counts: the stray "@" is on line 4.
  ASSERT_EQ(r.errors.size(), 1u);
  // Three line ends come before the "@": one in "two\nlines", one for the CR LF pair and one after
  // the closing semicolon.
  EXPECT_EQ(r.errors[0], "Error in line 4: Illegal character: @");
}

TEST(StringListReaderTest, DuplicateListIsReportedAndMergedInOrder) {
  Read r = ReadText(
      "resource URES_TYPE_STR_LIST (7, a) {{ \"one\" }};\n"
      "resource URES_TYPE_STR_LIST (7, b) {{ \"two\" }};");
  EXPECT_EQ(r.Items(7), (Items{"one", "two"}));
  EXPECT_EQ(r.errors, (std::vector<std::string>{"Error in line 2: Duplicate String Table ID #7"}));
}

TEST(StringListReaderTest, WrongTypeWordIsReportedAndTheBlockStillLoaded) {
  Read r = ReadText("resource OTHER_TYPE (3, a) {{ \"kept\" }};");
  EXPECT_EQ(r.Items(3), (Items{"kept"}));
  EXPECT_EQ(r.errors,
            (std::vector<std::string>{"Error in line 1: Only type URES_TYPE_STR_LIST is supported"}));
}

TEST(StringListReaderTest, MalformedInputIsReportedAndReadingGoesOn) {
  // The stray 12 is reported and skipped, but it also ends the item: "x" and "y" stay apart though
  // no comma stands between them. In the second block the wrong first word, the ")" and the absent
  // semicolon each give a message, in reading order, and "z" is still loaded.
  Read r = ReadText(
      "resource URES_TYPE_STR_LIST (3, a) {{ \"x\" 12 \"y\" }};\n"
      "thing URES_TYPE_STR_LIST (4, b) {{ \"z\" ) }}");
  EXPECT_EQ(r.Items(3), (Items{"x", "y"}));
  EXPECT_EQ(r.Items(4), (Items{"z"}));
  EXPECT_EQ(r.errors, (std::vector<std::string>{
                          "Error in line 1: Expecting a String entry",
                          "Error in line 2: Expecting resource directive",
                          "Error in line 2: Expecting a String entry",
                          "Error in line 2: Expecting ;, but found end of file",
                      }));
}

TEST(StringListReaderTest, LongListsKeepEveryItemAndLongTokensAreCut) {
  std::string text = "resource URES_TYPE_STR_LIST (9, big) {{";
  // Each number has a comma after it, so the 300 numbers are 300 items. The three long strings
  // that follow have none between them and join into item 301.
  for (int i = 1; i <= 300; ++i) text += " \"" + std::to_string(i) + "\",";
  for (char c : {'a', 'b', 'c'}) text += " \"" + std::string(1500, c) + "\"";
  text += " }};";
  Read r = ReadText(text);
  Items items = r.Items(9);
  ASSERT_EQ(items.size(), 301u);
  EXPECT_EQ(items[299], "300");
  // Each string is cut at 1023 characters, the joined item at 2047.
  EXPECT_EQ(items[300], std::string(1023, 'a') + std::string(1023, 'b') + "c");
}

class LoadListStringTest : public test::MessageTest {};

TEST_F(LoadListStringTest, ItemsAreNumberedFromOneAndCutAt255) {
  std::string text = "resource URES_TYPE_STR_LIST (1026, x) {{ \"first\", \"" + std::string(300, 'z') +
                     "\" }};";
  InstallCatalogueForTesting(test::CatalogueFromText(text));
  // Numbers start at 1 here, while Find on the catalogue starts at 0.
  EXPECT_EQ(LoadListString(1026, 1), "first");
  EXPECT_EQ(LoadListString(1026, 2), std::string(255, 'z'));
  // Cutting the 300-character item to 255 is not an error: no class bit is set.
  EXPECT_EQ(EngineErrorState().classBits, 0);
}

TEST_F(LoadListStringTest, MissingItemsGiveEmptyTextAndAResourceError) {
  // Item 0 lies below the first valid number, so it must be refused like the others and not reach
  // some neighbouring item.
  for (CatalogueItem missing : {CatalogueItem{1019, 0}, CatalogueItem{1019, 3},
                                CatalogueItem{1555, 1}}) {
    // Each case starts with a fresh error state and output, so the message compared below is its
    // own.
    ResetAllErrors();
    TakeOutput();
    EXPECT_EQ(LoadListString(missing), "");
    EXPECT_TRUE(HasErrorClass(MessageClass::ResourceError));
    EXPECT_EQ(Output(), "Resource error at line 7: \r\nString list item (" +
                            std::to_string(missing.list) + ", " + std::to_string(missing.item) +
                            ") is missing.\r\n");
  }
}

// The search: the home directory, "/Quorvel", the engine's current
// directory, the installed data directory.
class CatalogueSearchTest : public test::MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    // Comes after the base class's set-up, so that no catalogue already in place can answer the
    // lookups and hide the search.
    UnloadCatalogueForTesting();
    root_ = temp_.path();
    fs::create_directories(root_ / "cwd");
    // The search asks this hook for the current directory, so the test can point it at the
    // temporary folder without changing the directory of the process.
    InstalledMessageServices().currentDirectory = [this] { return (root_ / "cwd").string(); };
  }
  test::TempDir temp_;
  fs::path root_;
};

TEST_F(CatalogueSearchTest, FileOnlyInTheCurrentDirectoryIsFoundAtTheThirdAttempt) {
  // The first two places searched lie outside the test's control; a file in either would be found
  // before the one written here.
  if (fs::exists(fs::path(platform::EngineDataDirectory()) / "quorvel.i") ||
      fs::exists("/Quorvel/quorvel.i")) {
    GTEST_SKIP() << "a string-list file in the home directory or /Quorvel shadows the test";
  }
  // The unnamed stream is destroyed at the end of the statement, which closes the file before the
  // lookup opens it.
  std::ofstream(root_ / "cwd" / "quorvel.i")
      << "resource URES_TYPE_STR_LIST (1026, x) {{ \"from cwd\" }};";
  EXPECT_EQ(LoadListString(1026, 1), "from cwd");
  EXPECT_EQ(CatalogueSearchAttempt(), 3);
  EXPECT_TRUE(CatalogueLoaded());
}

TEST_F(CatalogueSearchTest, FirstFileErrorIsWrittenAndTheEngineStartsWithAResourceError) {
  if (fs::exists(fs::path(platform::EngineDataDirectory()) / "quorvel.i")) GTEST_SKIP();
  std::ofstream(root_ / "cwd" / "quorvel.i") << "$\n" << test::kTestCatalogueText << "\n%\n";
  EXPECT_EQ(LoadListString(1026, 6), "Error");
  EXPECT_EQ(Output(), "Resource error at line 7: \r\nError in line 1: Illegal character: $.\r\n");
  // The resource error from loading must survive this call.
  ClearErrorState();
  EXPECT_TRUE(HasErrorClass(MessageClass::ResourceError));
}

TEST_F(CatalogueSearchTest, MissingFileIsReportedOnceAndNeverEndsTheProcess) {
  for (const std::string &directory : {platform::EngineDataDirectory(), platform::InstalledDataDirectory(),
                                       std::string("/Quorvel")}) {
    if (fs::exists(fs::path(directory) / "quorvel.i")) GTEST_SKIP() << directory << " holds the file";
  }
  std::string shown;
  // The hook refers to the local string shown, so the previous one has to be put back before this
  // function ends.
  platform::MessageBoxHook previous = platform::SetMessageBoxHook(
      [&](const std::string &caption, const std::string &text) { shown += caption + "|" + text + "\n"; });
  EXPECT_EQ(LoadListString(1026, 6), "");
  // The second lookup fails as well but must not open another box.
  EXPECT_EQ(LoadListString(1026, 7), "");
  platform::SetMessageBoxHook(previous);
  EXPECT_FALSE(CatalogueLoaded());
  EXPECT_TRUE(HasErrorClass(MessageClass::ResourceError));
  std::string expected = "Fatal Error: Qel not properly installed|Qel is not correctly installed and "
                         "cannot be started.  The resource file quorvel.i cannot be located.";
  EXPECT_EQ(shown.rfind(expected, 0), 0u) << shown;
  // The hook ends each call with a line feed, so the first one found being the last character
  // means a single box was shown.
  EXPECT_EQ(shown.find('\n'), shown.size() - 1) << "shown more than once: " << shown;
  EXPECT_NE(Output().find("Fatal Error: Qel not properly installed: Qel is not correctly"),
            std::string::npos);
}

}  // namespace
}  // namespace vosk
