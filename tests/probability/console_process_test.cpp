// RUNCONSOLEPROCESS through the flat C API, with programs and folders in a
// temporary directory: where the child starts, which file runs, big texts
// both ways, detached children, a user break, and what the host process
// keeps afterwards (its directory, its descriptors, no children).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "functions/probability/console_process_builtin.h"
#include "language/argument_accessors.h"
#include "runtime/host_hooks.h"
#include "runtime/tex.h"
#include "scripts/default_directories.h"
#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int OpenDescriptorCount() {
  int n = 0;
  for ([[maybe_unused]] const auto &entry : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// True when this process has no child left, ended or running.
bool HasNoChildren() { return waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD; }

long MillisecondsSince(Clock::time_point start) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Waits for a file to reach `size` bytes while the child that writes it
// runs (it wrote its process id into pidFile first); true when the file
// did. No deadline: how long the child takes plays no part in the answer.
bool FileReaches(const fs::path &path, uintmax_t size, const fs::path &pidFile) {
  pid_t pid = 0;
  while (pid <= 0) {
    std::ifstream in(pidFile);
    if (!(in >> pid)) pid = 0;
    if (pid <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  for (;;) {
    // Whether it ran is asked before the size, so a child that ended has
    // written all it will.
    const bool running = kill(pid, 0) == 0;
    std::error_code ec;
    if (fs::file_size(path, ec) == size && !ec) return true;
    if (!running) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

class ConsoleProcessTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Consoles"));
    data_ = fs::canonical(home_.path()) / "data";
    fs::create_directories(data_ / "sub");
    Program("tool", "printf tool", 0755);
    Program("sub/tool", "printf subtool", 0755);
    Program("locked", "printf locked", 0644);
    SetDataDirectory(data_.c_str());
    Drain();
  }
  void Program(const std::string &name, const std::string &body, mode_t mode) {
    const fs::path path = data_ / name;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), mode);
  }
  // What the engine writes for the statement, CR LF pairs made LF.
  std::string Run(const std::string &statement) {
    QuorvelEngine_SendCommand(handle_, (statement + "\n").c_str());
    std::string out = Drain();
    std::string text;
    for (size_t i = 0; i < out.size(); ++i)
      if (!(out[i] == '\r' && i + 1 < out.size() && out[i + 1] == '\n')) text.push_back(out[i]);
    return text;
  }

  // Big: 4 MiB of LF-ended lines, computed now.
  void DefineBig() {
    Run("Variable Big\nBig := RUNCONSOLEPROCESS('/bin/sh', 'sh -c \"yes abcdefghijklmno | head -c 4194304\"')");
    ASSERT_EQ(Run("TEXTLENGTH(Big) = 4194304"), "1\n");
  }

  fs::path data_;
};

constexpr const char *kLaunchFailure = "Evaluation error: \nRunConsoleProcess could not launch indicated process: \r";

TEST_F(ConsoleProcessTest, WhereTheChildStartsAndWhatRuns) {
  const std::string cwd = fs::current_path();
  const int descriptors = OpenDescriptorCount();
  const std::string other = fs::canonical(home_.path());
  struct Case {
    std::string statement, output;
  };
  const Case cases[] = {
      // The child starts in the data directory, or in curDir (relative to it).
      {"RUNCONSOLEPROCESS('/bin/pwd') = ('" + data_.string() + "' & CHR(10))", "1\n"},
      {"RUNCONSOLEPROCESS('/bin/pwd', curDir: 'sub') = ('" + data_.string() + "/sub' & CHR(10))", "1\n"},
      {"RUNCONSOLEPROCESS('/bin/pwd', curDir: '" + other + "') = ('" + other + "' & CHR(10))", "1\n"},
      {"RUNCONSOLEPROCESS('/bin/pwd', curDir: 'missing')",
       std::string(kLaunchFailure) + "No such file or directory.\n\n"},
      // A name with a directory part is taken from the data directory, '\'
      // as well as '/'; a bare name is looked for along PATH only.
      {"RUNCONSOLEPROCESS('./tool')", "tool\n"},
      {"RUNCONSOLEPROCESS('sub\\tool')", "subtool\n"},
      {"RUNCONSOLEPROCESS('tool')", std::string(kLaunchFailure) + "No such file or directory.\n\n"},
      {"RUNCONSOLEPROCESS('./locked')", std::string(kLaunchFailure) + "Permission denied.\n\n"},
      // The child holds only its standard descriptors (3 is ls's own).
      {"RUNCONSOLEPROCESS('/bin/sh', 'sh -c \"ls /proc/self/fd\"') = ('0' & CHR(10) & '1' & CHR(10) & '2' & CHR(10) & "
       "'3' & CHR(10))",
       "1\n"},
      // An illegal showErr starts nothing.
      {"RUNCONSOLEPROCESS('/bin/sh', 'sh -c \"touch marker\"', showErr: 3) & ''",
       "Evaluation error: \n3 is not a legal value for the showErr parameter (the 7th parameter) of RunConsoleProcess."
       "   Allows values are:\r0=Ignore StdErr text\r1 = Report text written to StdErr as an error\r2 = Report text "
       "written to StdErr as a warning.\n\n"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Run(c.statement), c.output) << c.statement;
    EXPECT_EQ(fs::current_path(), cwd) << c.statement;
  }
  EXPECT_FALSE(fs::exists(data_ / "marker"));
  EXPECT_EQ(OpenDescriptorCount(), descriptors);
  EXPECT_TRUE(HasNoChildren());
}

TEST_F(ConsoleProcessTest, BigTextsPassWholeAndUnchanged) {
  // 4 MiB of lines (LF-ended) go through cat and come back byte for byte.
  DefineBig();
  EXPECT_EQ(Run("RUNCONSOLEPROCESS('/bin/cat', '', Big) = Big"), "1\n");
  EXPECT_EQ(Run("TEXTLENGTH(RUNCONSOLEPROCESS('/bin/sh', "
                "'sh -c \"yes 0123456789abcde | head -c 16777216\"')) = 16777216"),
            "1\n");
  // An error text too long for the message buffer is shown as far as it fits.
  const std::string report = Run("RUNCONSOLEPROCESS('/bin/sh', 'sh -c \"printf %06000d 7 >&2\"')");
  EXPECT_NE(report.find("information:\r0000"), std::string::npos) << report.substr(0, 200);
  EXPECT_EQ(report.find("%2%"), std::string::npos);
  // A child that ends without reading its input: the host gets no SIGPIPE.
  EXPECT_EQ(Run("RUNCONSOLEPROCESS('/bin/true', '', Big)"), "''\n");
  sigset_t pending;
  sigpending(&pending);
  EXPECT_FALSE(sigismember(&pending, SIGPIPE));
  EXPECT_TRUE(HasNoChildren());
}

TEST_F(ConsoleProcessTest, ANonBlockingCallReturnsAtOnceAndLeavesNoChild) {
  DefineBig();
  // Each child writes only once the test has made the file "go" (or after
  // a minute, so that a call that waited for its child comes back, with
  // the child's file already there).
  const std::string gate = "n=0\nwhile [ ! -e go ] && [ $n -lt 600 ]; do sleep 0.1; n=$((n + 1)); done\n";
  Program("writes", "echo $$ > writes.pid\n" + gate + "echo done > M", 0755);
  Program("copies", "echo $$ > copies.pid\n" + gate + "cat > copy", 0755);
  EXPECT_EQ(Run("RUNCONSOLEPROCESS('./writes', block: 0)"), "''\n");
  EXPECT_FALSE(fs::exists(data_ / "M"));
  EXPECT_TRUE(HasNoChildren());
  // The input reaches the child in full although nobody waits for it.
  EXPECT_EQ(Run("RUNCONSOLEPROCESS('./copies', '', Big, block: 0)"), "''\n");
  EXPECT_FALSE(fs::exists(data_ / "copy"));
  std::ofstream(data_ / "go") << "";
  EXPECT_TRUE(FileReaches(data_ / "M", 5, data_ / "writes.pid"));
  EXPECT_TRUE(FileReaches(data_ / "copy", 4194304, data_ / "copies.pid"));
  EXPECT_TRUE(HasNoChildren());
  // A failed start is still reported.
  EXPECT_EQ(Run("RUNCONSOLEPROCESS('./locked', block: 0)"), std::string(kLaunchFailure) + "Permission denied.\n\n");
}

// The break hook answers yes from a deadline on, once the child has said
// who it is; it notes when it first did.
Clock::time_point breakAfter;
Clock::time_point breakAnswered;
fs::path breakOncePresent;
void BreakAfterDeadline(bool &requested) {
  std::error_code ec;
  if (Clock::now() < breakAfter || fs::file_size(breakOncePresent, ec) == 0 || ec) return;
  if (breakAnswered == Clock::time_point()) breakAnswered = Clock::now();
  requested = true;
}

TEST_F(ConsoleProcessTest, AUserBreakEndsABlockingCallAndItsChild) {
  const int descriptors = OpenDescriptorCount();
  breakAfter = Clock::now() + std::chrono::milliseconds(100);
  breakAnswered = Clock::time_point();
  breakOncePresent = data_ / "pid";
  TestHooks().pollUserBreak = BreakAfterDeadline;
  const std::string output = Run("RUNCONSOLEPROCESS('/bin/sh', 'sh -c \"echo $$ > pid; exec sleep 30\"')");
  const long late = MillisecondsSince(breakAnswered);
  TestHooks().pollUserBreak = nullptr;
  EXPECT_LT(late, 10000);  // ended by the break, not by the child's 30 seconds
  EXPECT_EQ(output.find("RunConsoleProcess"), std::string::npos) << output;
  EXPECT_EQ(output.find("console process"), std::string::npos) << output;
  const pid_t group = std::stoi(home_.ReadFile("data/pid"));
  EXPECT_NE(kill(-group, 0), 0);
  EXPECT_EQ(errno, ESRCH);
  EXPECT_TRUE(HasNoChildren());
  EXPECT_EQ(OpenDescriptorCount(), descriptors);
}

TEST_F(ConsoleProcessTest, ABlockArgumentThatIsNoNumberMeansNotBlocking) {
  // The declaration's check refuses such a call from a model; a direct
  // call still gives the documented answer.
  ArrayRef arguments(7, false);
  Value program, commandLine, block;
  program.SetText(TexFromCString("/bin/sh"));
  commandLine.SetText(TexFromCString("sh -c \"sleep 30\""));
  block.SetText(TexFromCString("yes"));
  SetArgument(&arguments, 1, &program);
  SetArgument(&arguments, 2, &commandLine);
  SetArgument(&arguments, 4, &block);
  Value result;
  const Clock::time_point start = Clock::now();
  EvalRunConsoleProcess(arguments, result);
  EXPECT_LT(MillisecondsSince(start), 10000);  // it did not wait for the child's 30 seconds
  EXPECT_EQ(result.kind, kText);
  EXPECT_TRUE(ValueAsText(result).IsEmpty());
  EXPECT_TRUE(HasNoChildren());
}

}  // namespace
}  // namespace vosk
