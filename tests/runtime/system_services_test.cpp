// System services: comma fields, break polling, user name and date text,
// and the start-up model.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings_store.h"
#include "runtime/host_hooks.h"
#include "runtime/settings.h"
#include "runtime/system_services.h"
#include "support/file_layer_fixture.h"
#include "support/temp_dir.h"

namespace vosk {
namespace {

using test::FileLayerTest;

TEST(SystemServices, FieldsOfSeparatedRecords) {
  struct Case {
    const char *text;
    int n;
    const char *field;
  } cases[] = {
      {"a,b,c", 1, "a"}, {"a,b,c", 2, "b"}, {"a,b,c", 3, "c"}, {"a,b,c", 4, ""},
      {"a,,c", 2, ""},   {"a,,c", 3, "c"},  {",b", 1, ""},     {",b", 2, "b"},
      {"a,", 2, ""},     {"", 1, ""},       {"abc", 1, "abc"}, {"a,b", 0, ""},
  };
  for (const Case &c : cases) {
    PStr255 out = PStrFrom("junk");
    PStrCommaField(out, PStrFrom(c.text), c.n);
    EXPECT_EQ(out.View(), c.field) << c.text << " field " << c.n;
  }
  PStr255 out;
  PStrField(out, PStrFrom("x;y z;w"), 2, ';');
  EXPECT_EQ(out.View(), "y z");

  PStr255 record = PStrFrom("1,l,4,2,0,0,-7,");
  EXPECT_EQ(PStrCommaFieldNumber(record, 1), 1);
  EXPECT_EQ(PStrCommaFieldNumber(record, 2), 0);  // not a whole number
  EXPECT_EQ(PStrCommaFieldNumber(record, 3), 4);
  EXPECT_EQ(PStrCommaFieldNumber(record, 7), -7);
  EXPECT_EQ(PStrCommaFieldNumber(record, 8), 0);  // empty
}

TEST(SystemServices, AbortIsPolledEvery512Steps) {
  FileServicesOverride keep;
  static std::vector<int32_t> polled;
  static int32_t step;
  polled.clear();
  Services().isAborted = [] {
    polled.push_back(step);
    return false;
  };
  for (step = 0; step <= 2048; ++step) PeriodicAbortCheck(step);
  EXPECT_EQ(polled, (std::vector<int32_t>{0, 512, 1024, 1536, 2048}));
}

TEST(SystemServices, UserBreakComesFromTheHostHook) {
  EXPECT_FALSE(UserBreakRequested());
  TestHooks().pollUserBreak = [](bool &flag) { flag = true; };
  EXPECT_TRUE(UserBreakRequested());
  TestHooks() = TestHookTable{};
}

TEST(SystemServices, UserNameAndDateText) {
  PStr255 name;
  CurrentUserName(name);
  struct passwd *entry = getpwuid(geteuid());
  EXPECT_EQ(name.View(), entry != nullptr ? entry->pw_name : "");

  PStr255 date;
  CurrentDateTimeText(date);
  std::string text(date.View());
  ASSERT_EQ(text.size(), 24u) << text;
  // "Tue Feb 22 14:05:09 2005": fixed columns, day of month blank-padded.
  const std::string shape = "Aaa Aaa _9 99:99:99 9999";
  for (size_t i = 0; i < shape.size(); ++i) {
    char c = text[i];
    bool fits = shape[i] == 'A'   ? (c >= 'A' && c <= 'Z')
                : shape[i] == 'a' ? (c >= 'a' && c <= 'z')
                : shape[i] == '9' ? (c >= '0' && c <= '9')
                : shape[i] == '_' ? (c == ' ' || (c >= '1' && c <= '3'))
                                  : c == shape[i];
    EXPECT_TRUE(fits) << text << " at " << i;
  }
  time_t now = time(nullptr);
  EXPECT_EQ(text.substr(20), std::to_string(localtime(&now)->tm_year + 1900));
}

class StartupModelTest : public FileLayerTest {
 protected:
  static std::string &Home() {
    static std::string home;
    return home;
  }
  struct ScriptRead {
    int mode;
    std::string path;
  };
  static std::vector<ScriptRead> &ScriptsRead() {
    static std::vector<ScriptRead> reads;
    return reads;
  }
  static std::vector<std::string> &Boxes() {
    static std::vector<std::string> boxes;
    return boxes;
  }
  void SetUp() override {
    FileLayerTest::SetUp();
    ScriptsRead().clear();
    Boxes().clear();
    Services().homeDirectoryPath = [](std::string_view name) { return Home() + "/" + std::string(name); };
    Services().readScriptFile = [](int mode, const FileSpec &spec) {
      ScriptsRead().push_back({mode, std::string(spec.path.View())});
    };
    TestHooks().showMessageBox = [](const std::string &caption, const std::string &text) {
      Boxes().push_back(caption + "|" + text);
    };
  }
};

TEST_F(StartupModelTest, PresentModelIsReadAsAScript) {
  Home() = dir_;
  WriteFile("startup.qel", "");
  LoadStartupModel();
  ASSERT_EQ(ScriptsRead().size(), 1u);
  EXPECT_EQ(ScriptsRead()[0].mode, 10);
  EXPECT_EQ(ScriptsRead()[0].path, PathOf("startup.qel"));
  EXPECT_TRUE(Reports().empty());
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(StartupModelTest, MissingModelIsOneResourceErrorAndOneMessageBox) {
  Home() = dir_;
  LoadStartupModel();
  EXPECT_TRUE(ScriptsRead().empty());
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].messageClass, 7);
  const std::string text = "startup.qel cannot be found: the start-up model is not loaded";
  EXPECT_EQ(Reports()[0].text, text);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Error: Qel cannot fully initialize|" + text});
}

TEST_F(StartupModelTest, HomeDirectoryComesFromTheVoskHomeSetting) {
  test::ScopedEnv settings("VOSK_SETTINGS_FILE", PathOf("settings"));
  ASSERT_TRUE(platform::WriteSettingString(platform::SettingsScope::Machine, MachineVersionRoot(),
                                           kSettingVoskHome, dir_));
  Services().homeDirectoryPath = HomeDirectoryPath;  // the engine's own
  WriteFile("startup.qel", "");
  LoadStartupModel();
  ASSERT_EQ(ScriptsRead().size(), 1u);
  EXPECT_EQ(ScriptsRead()[0].path, dir_ + "\\startup.qel");  // the file layer maps the separator
  EXPECT_TRUE(Reports().empty());
}

TEST_F(StartupModelTest, TheBuildShipsTheModelBesideTheLibrary) {
  Home() = VOSK_TEST_LIBRARY_DIR;
  LoadStartupModel();
  EXPECT_EQ(ScriptsRead().size(), 1u);
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
}  // namespace vosk
