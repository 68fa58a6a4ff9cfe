// plugin_manager_test.cpp - plug-ins listed in the settings, loaded by the
// real engine start through the flat C API: which entries load, the order
// of records, events and unloading, refused and broken libraries.
#include <dlfcn.h>
#include <sys/stat.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "objects/object_creation.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "runtime/host_hooks.h"
#include "plugins/host/plugin_manager.h"
#include "runtime/settings.h"
#include "support/automation_fixture.h"
#include "support/host_api_fixture.h"
#include "support/plugin_fixture.h"
#include "vosk/vosk.h"

namespace vosk::test {
namespace {

using platform::SettingsScope;

int LoadedCount() {
  int n = 0;
  for (PluginRecord *r = FirstPluginRecord(); r != nullptr; r = r->next) ++n;
  return n;
}

class PluginManagerTest : public PluginApiTest {};

// One entry of plug-in A under a given Autoload; loaded or not.
TEST_F(PluginManagerTest, AutoloadDecidesWhetherAnEntryLoads) {
  struct Row {
    const char *label;
    std::optional<std::string> text;  // a string Autoload, or none
    bool number;                      // a number Autoload instead
    bool loads;
  };
  const Row rows[] = {
      {"True", "True", false, true},      {"true", "true", false, true},   {"1", "1", false, true},
      {"empty", "", false, true},         {"False", "False", false, false}, {"0", "0", false, false},
      {"blank", " ", false, false},       {"number", std::nullopt, true, false},
      {"missing", std::nullopt, false, false}, {"ten characters", "TTTTTTTTTT", false, false},
      {"nine characters", "TTTTTTTTT", false, true},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.label);
    ClearPluginList();
    const std::string key = PluginKey("A");
    platform::WriteSettingString(SettingsScope::Machine, key, "Filename", PluginPath("a"));
    if (row.text) platform::WriteSettingString(SettingsScope::Machine, key, "Autoload", *row.text);
    if (row.number) platform::WriteSettingNumber(SettingsScope::Machine, key, "Autoload", 1);
    ASSERT_TRUE(Start());
    EXPECT_EQ(LoadedCount(), row.loads ? 1 : 0);
    QuorvelEngine_Terminate(&handle_);
    EXPECT_EQ(LoadedCount(), 0);
  }
}

TEST_F(PluginManagerTest, OverlongNamesAndPathsAreSkippedAndTheListGoesOn) {
  ListPlugin(std::string(50, 'N'), PluginPath("b"));
  ListPlugin("LongPath", "/" + std::string(259, 'p'));
  ListPlugin("A", PluginPath("a"));
  ListPlugin(std::string(49, 'M'), PluginPath("b"));
  ASSERT_TRUE(Start());
  EXPECT_EQ(LoadedCount(), 2);
}

TEST_F(PluginManagerTest, TheKeyNameIgnoresCase) {
  const std::string key = MachineVersionRoot() + "\\Plugins\\A";
  platform::WriteSettingString(SettingsScope::Machine, key, "Filename", PluginPath("a"));
  platform::WriteSettingString(SettingsScope::Machine, key, "Autoload", "True");
  ASSERT_TRUE(Start());
  EXPECT_EQ(LoadedCount(), 1);
}

TEST_F(PluginManagerTest, NewestFirstForRecordsEventsAndUnloading) {
  ListPlugin("A", PluginPath("a"));
  ListPlugin("B", PluginPath("b"));
  ASSERT_TRUE(Start());
  ASSERT_EQ(LoadedCount(), 2);
  EXPECT_EQ(FirstPluginRecord()->module.base, LibraryBase("b"));
  ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
  const std::string model = std::to_string(FindObjectByName(NameOf("M")));
  const std::string function = std::to_string(FindObjectByName(NameOf("PlugTwice")));
  const std::string left = std::to_string(FindObjectByName(NameOf("PlugLeft")));
  ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
  ASSERT_TRUE(QuorvelEngine_Terminate(&handle_));
  // A deletes its function while unloading and still hears of it; the
  // function B left is removed by the engine after B's PluginUnload, which
  // only A, still loaded, hears of.
  EXPECT_EQ(SharedLog(), "A:init;module;B:init;module;B:new;A:new;B:closing;A:closing;B:removed:" + model +
                             ";A:removed:" + model + ";B:unload;A:removed:" + left + ";A:unload;A:removed:" +
                             function + ";");
  EXPECT_EQ(LoadedCount(), 0);
}

TEST_F(PluginManagerTest, RefusedAndBrokenLibrariesLeaveNothingAndStartGoesOn) {
  std::vector<std::string> shown;
  const platform::MessageBoxHook previous = platform::SetMessageBoxHook(
      [&](const std::string &, const std::string &text) { shown.push_back(text); });
  ListPlugin("Refusing", PluginPath("refusing"));
  ListPlugin("Throwing", PluginPath("throwing"));
  ListPlugin("NoInfo", PluginPath("noinfo"));
  ListPlugin("NoInit", PluginPath("noinit"));
  ListPlugin("Missing", (home_.path() / "missing.so").string());
  ListPlugin("A", PluginPath("a"));
  const bool started = Start();
  platform::SetMessageBoxHook(previous);
  ASSERT_TRUE(started);
  EXPECT_EQ(LoadedCount(), 1);
  EXPECT_EQ(FirstPluginRecord()->module.base, LibraryBase("a"));
  // The refused plug-in's function went with it.
  EXPECT_EQ(FindObjectByName(NameOf("RefusedFn")), 0);
  EXPECT_EQ(FindObjectByName(NameOf("ThrowingFn")), 0);
  EXPECT_NE(FindObjectByName(NameOf("PlugTwice")), 0);
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0],
            "Error: The plug-in Throwing failed to start: Bad API usage inside plugin module: Title required to "
            "NewPluginLibrary(title,...).");
  EXPECT_EQ(shown[1], "Error: The " + PluginPath("noinfo") +
                          " plugin module is incompatible with the current version of Quorvel and must be upgraded");
  EXPECT_EQ(shown[2], "Error: " + PluginPath("noinit") + " is not a valid Quorvel plugin module.");
  EXPECT_EQ(shown[3].rfind("Error: The plug-in Missing was not loaded: " + (home_.path() / "missing.so").string(), 0),
            0u)
      << shown[3];
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 0);
}

// Files that the loader would fault on or wait for: a library cut short
// (its segments past the end of the file), one built for another machine,
// a named pipe and a folder. Each is one line naming the plug-in and its
// file; the plug-in listed after it loads.
TEST_F(PluginManagerTest, IncompleteForeignAndSpecialFilesAreReportedAndStartGoesOn) {
  const std::string whole = std::string(VOSK_TEST_LIBRARY_DIR) + "/tessaron.so";
  std::string bytes;
  {
    std::ifstream in(whole, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(bytes.size(), 100000u);
  const auto write = [&](const char *name, const std::string &content) { return home_.WriteFile(name, content).string(); };
  std::string foreign = bytes;
  foreign[18] = static_cast<char>(foreign[18] ^ 0x55);  // e_machine
  const std::string pipe = (home_.path() / "pipe.so").string();
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  struct Row {
    std::string path;
    const char *reason;
  };
  const Row rows[] = {
      {write("cut4k.so", bytes.substr(0, 4096)), "a segment ends past the end of the file"},
      {write("cut10000.so", bytes.substr(0, 10000)), "a segment ends past the end of the file"},
      {write("cut100k.so", bytes.substr(0, 100000)), "a segment ends past the end of the file"},
      {write("header.so", bytes.substr(0, 40)), "it is not a shared library"},
      {write("foreign.so", foreign), "it is built for another kind of machine"},
      {pipe, "it is not a regular file"},
      {home_.path().string(), "it is not a regular file"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.path);
    ClearPluginList();
    ListPlugin("Bad", row.path);
    ListPlugin("A", PluginPath("a"));
    std::vector<std::string> shown;
    const platform::MessageBoxHook previous = platform::SetMessageBoxHook(
        [&](const std::string &, const std::string &text) { shown.push_back(text); });
    const bool started = Start();
    platform::SetMessageBoxHook(previous);
    ASSERT_TRUE(started);
    EXPECT_EQ(LoadedCount(), 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("Error: The plug-in Bad was not loaded: " + row.path + ": " + row.reason, 0), 0u)
        << shown[0];
    ASSERT_TRUE(QuorvelEngine_Terminate(&handle_));
  }
}

// A library listed twice, a definition the engine refuses and an internal
// error of a plug-in's making: each is one line naming the plug-in (the
// refusal its name as well), what it could define stays, and the engine
// starts.
TEST_F(PluginManagerTest, APluginsFailureAtStartIsItsOwn) {
  std::vector<std::string> shown;
  const platform::MessageBoxHook previous = platform::SetMessageBoxHook(
      [&](const std::string &, const std::string &text) { shown.push_back(text); });
  ScopedEnv index("VOSK_TEST_PLUGIN_INDEX", "Time");
  ScopedEnv fail("VOSK_TEST_PLUGIN_FAIL_START", "1");
  ListPlugin("A", PluginPath("a"));
  ListPlugin("Again", PluginPath("a"));
  ListPlugin("B", PluginPath("b"));
  const bool started = Start();
  platform::SetMessageBoxHook(previous);
  ASSERT_TRUE(started);
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 0);
  EXPECT_EQ(LoadedCount(), 2);
  EXPECT_EQ(PluginLog("a"), "A:init;module;") << "initialised once";
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], "Error: The plug-in A could not define Time: the name is already in use.");
  EXPECT_EQ(shown[1], "Error: The plug-in A could not define all it brings: Internal error: A plug-in wrote "
                      "outside the bounds of an array.");
  EXPECT_EQ(shown[2], "Error: The plug-in Again was not loaded: " + PluginPath("a") +
                          " is already loaded as the plug-in A.");
  EXPECT_NE(FindObjectByName(NameOf("PlugTwice")), 0);
  EXPECT_NE(FindObjectByName(NameOf("PlugLeft")), 0);
  ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
  Drain();
  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "(PlugTwice(21))"));
  EXPECT_EQ(Drain(), "42\r\n");
  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "Variable T2\nT2 := Time"));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 0) << "Time is still the engine's";
}

TEST_F(PluginManagerTest, ModelAndObjectEventsReachThePlugin) {
  ListPlugin("A", PluginPath("a"));
  ASSERT_TRUE(Start());
  ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
  ASSERT_TRUE(QuorvelEngine_CreateObject(handle_, "M", "variable", "X"));
  const ObjectId x = FindObjectByName(NameOf("X"));
  const ObjectId model = FindObjectByName(NameOf("M"));
  ASSERT_TRUE(QuorvelEngine_RenameObject(handle_, "X", "Yvar"));
  ASSERT_TRUE(QuorvelEngine_DeleteObject(handle_, "Yvar"));
  const std::string file = (home_.path() / "m.qel").string();
  ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, file.c_str()));
  ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
  ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, file.c_str()));
  const std::string id = std::to_string(x);
  const std::string expected = "A:init;module;A:new;A:renamed:" + id + "," + id + ",4[YVAR                ];A:removed:" +
                               id + ";A:closing;A:removed:" + std::to_string(model) + ";A:opened:" + file + ";";
  EXPECT_EQ(PluginLog("a").substr(0, expected.size()), expected) << PluginLog("a");
}

// The quit command tells the plug-ins that the model closes, as closing
// the model itself does.
TEST_F(PluginManagerTest, TheQuitCommandTellsThePluginsTheModelCloses) {
  ListPlugin("A", PluginPath("a"));
  ASSERT_TRUE(Start());
  ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
  const std::string before = PluginLog("a");
  QuorvelEngine_SendCommand(handle_, "Quit");
  EXPECT_EQ(PluginLog("a").substr(before.size()), "A:closing;");
}

TEST_F(PluginManagerTest, ASecondStartLoadsThePluginAfresh) {
  ListPlugin("A", PluginPath("a"));
  ASSERT_TRUE(Start());
  const std::string function = std::to_string(FindObjectByName(NameOf("PlugTwice")));
  ASSERT_TRUE(QuorvelEngine_Terminate(&handle_));
  EXPECT_EQ(PluginLog("a"), "A:init;module;A:unload;A:removed:" + function + ";");
  ASSERT_TRUE(Start());
  EXPECT_EQ(PluginLog("a"), "A:init;module;");
  EXPECT_NE(FindObjectByName(NameOf("PlugTwice")), 0);
  EXPECT_NE(PluginHostOf("a"), nullptr);
}

// A start that fails after the plug-ins loaded takes them down again, so
// the next start loads them afresh instead of keeping stale records.
TEST_F(PluginManagerTest, AFailedStartUnloadsThePlugins) {
  ListPlugin("A", PluginPath("a"));
  ListPlugin("Missing", (home_.path() / "missing.so").string());
  {
    // A break asked for while the missing plug-in is reported, after A
    // has loaded, fails the start.
    const platform::MessageBoxHook previous =
        platform::SetMessageBoxHook([](const std::string &, const std::string &) { RequestUserBreak(); });
    const bool started = Start();
    platform::SetMessageBoxHook(previous);
    ASSERT_FALSE(started);
  }
  EXPECT_EQ(LoadedCount(), 0);
  EXPECT_EQ(FindObjectByName(NameOf("PlugTwice")), 0);
  EXPECT_NE(PluginLog("a").find("A:unload;"), std::string::npos) << PluginLog("a");
  ASSERT_TRUE(Start());
  EXPECT_EQ(LoadedCount(), 1);
  EXPECT_EQ(PluginLog("a"), "A:init;module;");
}

TEST_F(PluginManagerTest, AWarningMadeByAPluginOutlivesItsUnloading) {
  ListPlugin("A", PluginPath("a"));
  ASSERT_TRUE(Start());
  Value warning;
  Symbol<void (*)(Value *)>("a", "TestPluginMakeWarning")(&warning);
  ASSERT_EQ(warning.kind, kWarning);
  ASSERT_TRUE(QuorvelEngine_Terminate(&handle_));
  warning.Clear();  // runs the plug-in's destructor, still mapped
  SUCCEED();
}

// A host that opens a model while another is open: the automation server
// closes the old one first, so the plug-ins hear of the closing once and
// then of the opening, with the file's path.
class PluginAutomationTest : public AutomationTest {
 protected:
  void SetUp() override {
    platform::WriteSettingString(SettingsScope::Machine, PluginKey("A"), "Filename", PluginPath("a"));
    platform::WriteSettingString(SettingsScope::Machine, PluginKey("A"), "Autoload", "True");
    AutomationTest::SetUp();
  }
  bool CreateModel(const std::string &name) {
    com::BSTR n = com::BstrFromAnsi(name);
    com::VARIANT_BOOL made = 0;
    engine_->CreateModel(&n, &made);
    com::SysFreeString(n);
    return made == 1;
  }
  bool Save(const std::string &path) {
    com::BSTR p = com::BstrFromAnsi(path);
    com::VARIANT_BOOL saved = 0;
    engine_->SaveModel(&p, &saved);
    com::SysFreeString(p);
    return saved == 1;
  }
  std::string Open(const std::string &path) {
    com::BSTR p = com::BstrFromAnsi(path), result = nullptr;
    EXPECT_EQ(engine_->OpenModel(&p, &result), com::S_OK);
    com::SysFreeString(p);
    return Take(result);
  }
};

TEST_F(PluginAutomationTest, OpeningOverAnOpenModelClosesItOnceThenOpens) {
  ASSERT_TRUE(CreateModel("First"));
  const std::string file = (home_.path() / "first.qel").string();
  ASSERT_TRUE(Save(file));
  const std::string model = std::to_string(FindObjectByName(NameOf("First")));
  EXPECT_EQ(Open(file), "First");
  EXPECT_EQ(PluginLog("a"), "A:init;module;A:new;A:closing;A:removed:" + model + ";A:opened:" + file + ";");
}

}  // namespace
}  // namespace vosk::test
