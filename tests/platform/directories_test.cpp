// The engine data directory for installed and build-tree libraries, and the
// user's folders.
#include "platform/directories.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"
#include "vosk_build_config.h"

namespace {

namespace fs = std::filesystem;
using vosk::platform::EngineDataDirectoryFor;

// An installed prefix laid out as the configured install directories lay it
// out: the library directory sits as deep below the prefix as the relative
// path to the data directory climbs, so any configured layout fits.
struct InstallTree {
  vosk::test::TempDir dir;
  fs::path libdir = dir.path();
  fs::path datadir;
  InstallTree() {
    for (const fs::path &part : fs::path(VOSK_LIBDIR_TO_DATADIR))
      if (part == "..") libdir /= "lib";
    fs::create_directories(libdir);
    datadir = (libdir / VOSK_LIBDIR_TO_DATADIR).lexically_normal();
    fs::create_directories(datadir);
  }
};

TEST(EngineDataDirectory, InstalledLibraryFindsTheSharedDataDirectory) {
  InstallTree tree;
  ASSERT_NE(tree.datadir, tree.libdir);
  tree.dir.WriteFile(tree.datadir.lexically_relative(tree.dir.path()) / "quorvel.i", "x");
  std::string expected = tree.datadir.string();
  EXPECT_EQ(EngineDataDirectoryFor((tree.libdir / "libvosk.so.3").string()), expected);
  // Spelling of the library path does not leak into the answer.
  EXPECT_EQ(EngineDataDirectoryFor(tree.libdir.string() + "/.//libvosk.so"), expected);
  EXPECT_EQ(expected.find(".."), std::string::npos);
}

TEST(EngineDataDirectory, WithoutTheStringListFileTheLibraryDirectoryIsUsed) {
  // An install tree whose data directory lacks the string-list file.
  InstallTree tree;
  EXPECT_EQ(EngineDataDirectoryFor((tree.libdir / "libvosk.so").string()), tree.libdir.string());

  // A build tree: the data files are copied beside the library.
  vosk::test::TempDir build;
  build.WriteFile("build/lib/quorvel.i", "x");
  EXPECT_EQ(EngineDataDirectoryFor((build.path() / "build/lib/libvosk.so").string()),
            (build.path() / "build/lib").string());
}

TEST(EngineDataDirectory, StaticallyLinkedEngineIsLocatedByItsProgram) {
  // The unit tests link the engine statically: its "library" is this program.
  EXPECT_EQ(vosk::platform::EngineLibraryPath(), fs::read_symlink("/proc/self/exe").string());
}

TEST(UserDirectories, DocumentsFolderFallsBackToHome) {
  vosk::test::TempDir home;
  vosk::test::ScopedEnv homeEnv("HOME", home.path().string());
  {
    vosk::test::ScopedEnv docs("XDG_DOCUMENTS_DIR", "/somewhere/docs");
    EXPECT_EQ(vosk::platform::UserDocumentsDirectory(), "/somewhere/docs");
  }
  vosk::test::ScopedEnv docs("XDG_DOCUMENTS_DIR", std::nullopt);
  EXPECT_EQ(vosk::platform::UserDocumentsDirectory(), home.path().string());
  fs::create_directory(home.path() / "Documents");
  EXPECT_EQ(vosk::platform::UserDocumentsDirectory(), (home.path() / "Documents").string());
}

}  // namespace
