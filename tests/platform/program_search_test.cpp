// Finding the file a program name stands for: names with a directory part
// against a base directory, bare names along PATH only.
#include "platform/program_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "support/temp_dir.h"

namespace {

using vosk::platform::FindProgram;

class ProgramSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Make("bin1/tool", 0755);
    Make("bin1/plain", 0644);
    Make("bin2/plain", 0755);
    Make("bin2/locked", 0644);
    Make("bin2/folder/x", 0755);
  }
  void Make(const std::string &relative, mode_t mode) {
    chmod(dir_.WriteFile(relative, "#!/bin/sh\n").c_str(), mode);
  }
  std::string At(const std::string &relative) const { return (dir_.path() / relative).string(); }

  vosk::test::TempDir dir_;
};

TEST_F(ProgramSearchTest, BareNamesFollowPathInOrder) {
  const std::string search = At("bin1") + ":" + At("bin2") + "/";
  struct Case {
    const char *name;
    int error;
    std::string path;
  };
  const Case cases[] = {
      {"tool", 0, At("bin1/tool")},
      // A file that may not be executed is passed over for a later one.
      {"plain", 0, At("bin2/plain")},
      {"locked", EACCES, ""},
      {"folder", EACCES, ""},
      {"missing", ENOENT, ""},
      {"", ENOENT, ""},
  };
  for (const Case &c : cases) {
    std::string path = "stale";
    EXPECT_EQ(FindProgram(c.name, "/base", search.c_str(), path), c.error) << c.name;
    EXPECT_EQ(path, c.path) << c.name;
  }
}

TEST_F(ProgramSearchTest, TheCurrentDirectoryIsNeverSearched) {
  // Empty and relative entries stand for the current directory.
  const std::string search = ":.:bin1:" + At("bin2");
  const std::string was = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path());
  std::string path;
  EXPECT_EQ(FindProgram("tool", "/base", search.c_str(), path), ENOENT);
  std::filesystem::current_path(was);
}

TEST_F(ProgramSearchTest, NamesWithADirectoryPartAreTakenAgainstTheBase) {
  std::string path;
  EXPECT_EQ(FindProgram("./x", "/data", nullptr, path), 0);
  EXPECT_EQ(path, "/data/./x");
  EXPECT_EQ(FindProgram("sub/x", "/data/", nullptr, path), 0);
  EXPECT_EQ(path, "/data/sub/x");
  EXPECT_EQ(FindProgram("/usr/bin/x", "/data", nullptr, path), 0);
  EXPECT_EQ(path, "/usr/bin/x");
}

TEST_F(ProgramSearchTest, WithoutPathBinAndUsrBinAreSearched) {
  std::string path;
  EXPECT_EQ(FindProgram("sh", "/base", nullptr, path), 0);
  EXPECT_EQ(path, "/bin/sh");
}

}  // namespace
