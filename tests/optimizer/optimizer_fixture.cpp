// optimizer_fixture.cpp - engine, settings file and fake libraries.
#include "tests/optimizer/optimizer_fixture.h"

#include <dlfcn.h>

#include "platform/settings_store.h"
#include "plugins/host/optimizer_binding.h"
#include "runtime/settings.h"
#include "vosk/vosk.h"

namespace vosk::test {

// Tests choose an optimizer library by writing its path to the SolverDLL setting and then running
// the load, either directly or by starting the engine, and they read what a fake library recorded
// through the log function it exports. Tear-down repeats the write with a path at which no library
// exists. dir_ is declared before settings_, so the directory's path is ready when the variable's
// value is built from it.
OptimizerTest::OptimizerTest() : settings_("VOSK_SETTINGS_FILE", (dir_.path() / "settings").string()) {}

void OptimizerTest::TearDown() {
  // Runs while dir_ and settings_ still exist, so the write goes to this test's own settings file.
  LoadWithSetting((dir_.path() / "no-such-library.so").string());
  EngineStartTest::TearDown();
}

bool OptimizerTest::LoadWithSetting(const std::string &value) {
  platform::WriteSettingString(platform::SettingsScope::Machine, MachineVersionRoot(), kSettingSolverDll, value);
  return LoadSolverLibrary();
}

FakeOptimizerLog &OptimizerTest::LogOf(const char *libraryPath) { return FakeLogOf(libraryPath); }

FakeOptimizerLog &FakeLogOf(const char *libraryPath) {
  // The binding never closes what it loaded; this only finds it.
  void *library = dlopen(libraryPath, RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(library, nullptr) << libraryPath << " is not loaded";
  // Static, so the reference handed back stays valid after a failed lookup; the test records the
  // failure and goes on with zero counts.
  static FakeOptimizerLog none{};
  if (library == nullptr) return none;
  auto log = reinterpret_cast<FakeOptimizerLogCall>(dlsym(library, "fake_optimizer_log"));
  dlclose(library);  // drops only the reference dlopen just added
  return log != nullptr ? *log() : none;
}

void OptimizerHostTest::TearDown() {
  HostApiTest::TearDown();
  // Later tests find no library bound, as they would alone.
  platform::WriteSettingString(platform::SettingsScope::Machine, MachineVersionRoot(), kSettingSolverDll,
                               (home_.path() / "no-such-library.so").string());
  (void)LoadSolverLibrary();
}

void OptimizerHostTest::StartWith(const std::string &library, const char *model, const std::string &statements) {
  platform::WriteSettingString(platform::SettingsScope::Machine, MachineVersionRoot(), kSettingSolverDll, library);
  // The setting is written before the start, so the engine finds the library's path in it.
  ShipHome();
  // A failed ASSERT leaves StartWith only; the calling test runs on.
  ASSERT_TRUE(Start());
  ASSERT_TRUE(QuorvelEngine_NewModel(handle_, model));
  // The output is drained and dropped here, so it does not turn up in the test's next Run.
  Run(statements);
}

std::string OptimizerHostTest::Run(const std::string &statements) {
  QuorvelEngine_SendCommand(handle_, statements.c_str());
  std::string out;
  for (char c : Drain())
    if (c != '\r') out += c;
  return out;
}

FakeOptimizerLog &OptimizerHostTest::LogOf(const char *libraryPath) { return FakeLogOf(libraryPath); }

}  // namespace vosk::test
