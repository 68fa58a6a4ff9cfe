// process_launch_test.cpp - splitting command texts, finding programs and
// starting them detached.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/process_launch.h"
#include "support/temp_dir.h"

namespace vosk {
namespace {

using Args = std::vector<std::string>;

// One text read under two sets of rules. The launch words leave out the program, which the loop
// puts in front of them; the command line words are the complete result.
struct SplitCase {
  const char *text;
  Args launchArgs;  // the words after the program
  Args commandLine;  // the whole text as a command line
};

TEST(ProcessLaunch, SplitsTextsAsTheWindowsRuntimeDoes) {
  // The two readings part where backslashes meet quotes. As launch arguments, a\\\"b turns the
  // pair of backslashes into one and the third makes the quote literal, giving a\"b. As a command
  // line, all three backslashes stay and the quote opens a quoted stretch, giving a\\\b. Likewise
  // a\"b c is two launch words but one command line word, its space being inside the open quote.
  const SplitCase cases[] = {
      {"a b", {"a", "b"}, {"a", "b"}},
      {"\"a b\" c", {"a b", "c"}, {"a b", "c"}},
      {"a\\\\\\\"b", {"a\\\"b"}, {"a\\\\\\b"}},
      {"a\\\\\"b c\"", {"a\\b c"}, {"a\\\\b c"}},
      {"a\\b", {"a\\b"}, {"a\\b"}},
      {"\"a\"\"b\"", {"a\"b"}, {"ab"}},
      {"\"\"", {""}, {""}},
      {"\tx\t\ty ", {"x", "y"}, {"x", "y"}},
      {"p \"unclosed rest", {"p", "unclosed rest"}, {"p", "unclosed rest"}},
      {"a\\\"b c", {"a\"b", "c"}, {"a\\b c"}},
  };
  for (const SplitCase &c : cases) {
    Args expected{"prog"};
    expected.insert(expected.end(), c.launchArgs.begin(), c.launchArgs.end());
    EXPECT_EQ(SplitLaunchArguments("prog", c.text), expected) << c.text;
    EXPECT_EQ(SplitCommandLine(c.text, "prog"), c.commandLine) << c.text;
  }
  // A text without words makes the command line fall back to its second argument, while the launch
  // split puts the program first in any case.
  EXPECT_EQ(SplitCommandLine("", "prog"), Args{"prog"});
  EXPECT_EQ(SplitCommandLine("   ", "prog"), Args{"prog"});
  EXPECT_EQ(SplitLaunchArguments("prog", ""), Args{"prog"});
}

class ProgramFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char *path = std::getenv("PATH");
    // An unset PATH is remembered apart from an empty one, so that TearDown can unset it again.
    hadPath_ = path != nullptr;
    if (hadPath_) oldPath_ = path;
  }
  void TearDown() override {
    if (hadPath_) setenv("PATH", oldPath_.c_str(), 1);
    else unsetenv("PATH");
  }
  std::string Make(const std::string &relative, const std::string &text, mode_t mode) {
    const std::string path = dir_.WriteFile(relative, text).string();
    chmod(path.c_str(), mode);
    return path;
  }
  test::TempDir dir_;
  bool hadPath_ = false;
  std::string oldPath_;
};

TEST_F(ProgramFilesTest, BareNamesAreSearchedInAbsolutePathDirectoriesOnly) {
  Make("bin/tool", "#!/bin/sh\n", 0755);
  Make("plain/readonly", "x", 0644);
  const std::string bin = (dir_.path() / "bin").string();
  const std::string plain = (dir_.path() / "plain").string();
  std::string found;
  LaunchFailure failure;

  // A relative entry, an empty one and a directory without the tool come first, so the search must
  // get past all three to reach bin.
  setenv("PATH", ("relative::" + plain + ":" + bin).c_str(), 1);
  ASSERT_TRUE(FindProgramFile("tool", found, failure));
  EXPECT_EQ(found, bin + "/tool");

  EXPECT_FALSE(FindProgramFile("readonly", found, failure));
  EXPECT_EQ(failure.error, EACCES);
  EXPECT_TRUE(failure.notExecutableFile);

  EXPECT_FALSE(FindProgramFile("missing", found, failure));
  EXPECT_EQ(failure.error, ENOENT);

  // A program in the current directory is not found by its bare name.
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(bin.c_str()), 0);
  // Both entries mean the current directory, which is now bin and does hold the tool.
  setenv("PATH", ":.", 1);
  // The result is kept and checked after the way back, since a failing ASSERT here would leave the
  // process in the wrong directory.
  const bool foundHere = FindProgramFile("tool", found, failure);
  ASSERT_EQ(chdir(previous), 0);
  EXPECT_FALSE(foundHere);
  EXPECT_EQ(failure.error, ENOENT);

  // A name with a directory part is taken as it is.
  ASSERT_TRUE(FindProgramFile("./x/y", found, failure));
  EXPECT_EQ(found, "./x/y");
}

TEST_F(ProgramFilesTest, FailedStartsTellWhy) {
  struct Case {
    std::string path;
    int error;
    bool notExecutable;
  };
  // The flag singles out a file lacking its execute bit: a directory fails with the same EACCES
  // but leaves the flag false. The last file has the bit but no format the system can run, hence
  // ENOEXEC.
  const Case cases[] = {
      {(dir_.path() / "missing").string(), ENOENT, false},
      {(dir_.path() / "missing/below").string(), ENOENT, false},
      {Make("noexec", "#!/bin/sh\n", 0644), EACCES, true},
      {dir_.path().string(), EACCES, false},
      {Make("unknown", "neither a script nor a program\n", 0755), ENOEXEC, false},
  };
  for (const Case &c : cases) {
    LaunchFailure failure;
    EXPECT_FALSE(StartDetachedProgram(c.path, {c.path}, dir_.path().string(), failure)) << c.path;
    EXPECT_EQ(failure.error, c.error) << c.path;
    EXPECT_EQ(failure.notExecutableFile, c.notExecutable) << c.path;
  }
}

// Counts the zombie children of this process.
int ZombieChildren() {
  int zombies = 0;
  DIR *proc = opendir("/proc");
  if (proc == nullptr) return 0;
  const std::string self = std::to_string(getpid());
  while (dirent *e = readdir(proc)) {
    // Entries that are not processes drop out below: they have no stat file or, like /proc/stat
    // reached through ".", no closing parenthesis in its first line.
    std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // The command name stands in parentheses and may itself hold spaces or a ')', so the last one
    // counts. In "12 (a b) Z 7" the text two characters on is "Z 7": state, then parent.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    std::string parent;
    std::istringstream rest(line.substr(close + 2));
    rest >> state >> parent;
    if (state == 'Z' && parent == self) ++zombies;
  }
  closedir(proc);
  return zombies;
}

TEST_F(ProgramFilesTest, AStartedProgramRunsInTheGivenDirectoryAndLeavesNoZombie) {
  const std::string record = (dir_.path() / "record.txt").string();
  const std::string work = (dir_.path() / "work").string();
  std::filesystem::create_directories(work);
  char before[4096];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  LaunchFailure failure;
  ASSERT_TRUE(StartDetachedProgram(VOSK_LAUNCH_PROBE_PATH,
                                   SplitLaunchArguments("probe", record + " \"two words\" a\\\\\\\"b"), work,
                                   failure))
      << failure.error;
  // The program runs detached, so the test polls for its record file, for up to 20 seconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!std::filesystem::exists(record) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(std::filesystem::exists(record));
  std::ifstream in(record);
  Args lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // The record holds the working directory first, then the arguments from the program name on.
  EXPECT_EQ(lines, (Args{work, "probe", record, "two words", "a\\\"b"}));
  char after[4096];
  ASSERT_NE(getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(before, after);
  EXPECT_EQ(ZombieChildren(), 0);
}

}  // namespace
}  // namespace vosk
