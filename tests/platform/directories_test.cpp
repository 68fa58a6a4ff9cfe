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

// However the environment spells the folder, it is named absolute and
// without ".", "..", doubled or trailing separators: the engine matches the
// paths inside it as texts.
TEST(UserDirectories, DocumentsFolderIsNamedInItsNormalForm) {
  vosk::test::TempDir top;
  const std::string base = top.path().string();
  fs::create_directories(top.path() / "h" / "d");
  const std::string cwd = fs::current_path().string();
  struct Case {
    std::string value;
    std::string named;
  } const cases[] = {
      {base + "/h/", base + "/h"},
      {base + "/./h", base + "/h"},
      {base + "//h//", base + "/h"},
      {base + "/d/../h/.", base + "/h"},
      {"rel/./x/", cwd + "/rel/x"},
      {"/", "/"},
  };
  vosk::test::ScopedEnv noDocs("XDG_DOCUMENTS_DIR", std::nullopt);
  for (const Case &c : cases) {
    {
      vosk::test::ScopedEnv home("HOME", c.value);
      EXPECT_EQ(vosk::platform::UserDocumentsDirectory(), c.named) << "HOME=" << c.value;
    }
    vosk::test::ScopedEnv docs("XDG_DOCUMENTS_DIR", c.value);
    EXPECT_EQ(vosk::platform::UserDocumentsDirectory(), c.named) << "XDG_DOCUMENTS_DIR=" << c.value;
  }
  // A Documents folder inside a home spelled with a trailing separator.
  vosk::test::ScopedEnv home("HOME", base + "/h/d/../");
  fs::create_directory(top.path() / "h" / "Documents");
  EXPECT_EQ(vosk::platform::UserDocumentsDirectory(), base + "/h/Documents");
}

}  // namespace
