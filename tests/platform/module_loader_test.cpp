// module_loader_test.cpp - loading a library by path: names without an
// absolute path are taken from the given folder, never searched for.
#include <gtest/gtest.h>

#include <string>

#include "platform/module_loader.h"
#include "support/temp_dir.h"

namespace vosk::platform {
namespace {

const std::string kPluginDir = VOSK_TEST_PLUGIN_DIR;
const std::string kName = "vosk_test_plugin_b.so";

TEST(ModuleLoader, ABareNameIsTakenFromTheGivenFolderOnly) {
  std::string error;
  LoadedModule found = LoadModule(kName, kPluginDir, {}, error);
  ASSERT_NE(found.library, nullptr) << error;
  void *entry = FindModuleSymbol(found, "PluginInfo");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(ModuleBaseOf(entry), found.base);  // the handle is the load address
  EXPECT_EQ(FindModuleSymbol(found, "NoSuchExport"), nullptr);
  FreeModule(found);
  EXPECT_EQ(found.library, nullptr);

  test::TempDir elsewhere;
  LoadedModule missing = LoadModule(kName, elsewhere.path().string(), {}, error);
  EXPECT_EQ(missing.library, nullptr);
  EXPECT_NE(error.find(elsewhere.path().string()), std::string::npos) << error;
  EXPECT_EQ(LoadModule("", kPluginDir, {}, error).library, nullptr);
}

}  // namespace
}  // namespace vosk::platform
