// optimizer_fixture.cpp - engine, settings file and fake libraries.
#include "tests/optimizer/optimizer_fixture.h"

#include <dlfcn.h>

#include "platform/settings_store.h"
#include "plugins/host/optimizer_binding.h"
#include "runtime/settings.h"

namespace vosk::test {

OptimizerTest::OptimizerTest() : settings_("VOSK_SETTINGS_FILE", (dir_.path() / "settings").string()) {}

void OptimizerTest::TearDown() {
  LoadWithSetting((dir_.path() / "no-such-library.so").string());
  EngineStartTest::TearDown();
}

bool OptimizerTest::LoadWithSetting(const std::string &value) {
  platform::WriteSettingString(platform::SettingsScope::Machine, MachineVersionRoot(), kSettingSolverDll, value);
  return LoadSolverLibrary();
}

FakeOptimizerLog &OptimizerTest::LogOf(const char *libraryPath) {
  // The binding never closes what it loaded; this only finds it.
  void *library = dlopen(libraryPath, RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(library, nullptr) << libraryPath << " is not loaded";
  static FakeOptimizerLog none{};
  if (library == nullptr) return none;
  auto log = reinterpret_cast<FakeOptimizerLogCall>(dlsym(library, "fake_optimizer_log"));
  dlclose(library);  // drops only the reference dlopen just added
  return log != nullptr ? *log() : none;
}

}  // namespace vosk::test
