// full_disk_writes_test.cpp - every way the engine replaces a file, run
// where the writes fail: on a small file system of its own that is full (or
// nearly so), and under a file-size limit. The old file stays byte for byte,
// no temporary file is left, and the host hears of the failure; where the
// room suffices, the new content is written whole. The writes go through
// the flat C API, over our own optimizer library for the problem files.
// A replacement by the super-user of another user's file leaves it that
// user's, with its group and mode.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/settings_store.h"
#include "runtime/settings.h"
#include "support/file_size_limit.h"
#include "support/host_api_fixture.h"
#include "support/small_file_system.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

namespace fs = std::filesystem;

constexpr const char *kOld = "the old content, kept whole\n";

// Small problems (a file of some hundred bytes) and large ones (tens of
// kilobytes), each also infeasible for the subset writer.
constexpr const char *kProblems =
    "Index V\nV := 1..3\nIndex C\nC := 1..2\n"
    "Variable Small\nSmall := LpDefine(V, C, V, (V > C) + 1, C, maximize: 1, lb: 0)\n"
    "Variable SmallInf\nSmallInf := LpDefine(V, C, 0, 1, if C = 1 then 1 else 5, "
    "if C = 1 then '<=' else '>=', lb: 0)\n"
    "Index Many\nMany := 1..3000\n"
    "Variable Big\nBig := LpDefine(Many, C, Many, (Many > C) + 1, C, maximize: 1, lb: 0)\n"
    "Variable BigInf\nBigInf := LpDefine(Many, C, 0, 1, if C = 1 then 1 else 5, "
    "if C = 1 then '<=' else '>=', lb: 0)\n"
    "Variable Line\nLine := 'a line of text of some length, written whole or not at all; a line of text of some length, written whole or not at all'\n";

// One way of replacing a file, with small or with large content. It answers
// whether the engine claimed success.
struct Writer {
  const char *name;
  bool large;
  std::function<bool(const std::string &path)> write;
};

class FullDiskWriteTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    platform::WriteSettingString(platform::SettingsScope::Machine, MachineVersionRoot(), kSettingSolverDll,
                                 VOSK_OPTIMIZER_STANDIN);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Replaced"));
    Send(kProblems);
    ASSERT_EQ(QuorvelEngine_GetError(handle_), 0) << Drain();
    Drain();
  }
  void TearDown() override {
    // Later tests find the binding without a library, as they would alone.
    platform::WriteSettingString(platform::SettingsScope::Machine, MachineVersionRoot(), kSettingSolverDll,
                                 (home_.path() / "no-such-library.so").string());
    (void)QuorvelEngine_Terminate(&handle_);
    HostApiTest::TearDown();
  }
  void Send(const std::string &text) { (void)QuorvelEngine_SendCommand(handle_, text.c_str()); }
  // Runs an expression; true when it printed the path it wrote and the call
  // set no error class.
  bool Writes(const std::string &expression, const std::string &path) {
    Send("(" + expression + ")");
    said_ = Drain();
    return QuorvelEngine_GetError(handle_) == 0 && said_ == path + "\r\n";
  }
  // A statement that writes a file; true when the call set no error class.
  bool Runs(const std::string &statement) {
    Send(statement);
    said_ = Drain();
    return QuorvelEngine_GetError(handle_) == 0;
  }
  // A model save, small or (with two hundred described variables) large.
  bool Saves(const std::string &path, bool large) {
    if (large) Send(Fillers("Variable F%\nDescription: " + std::string(200, 'x') + "\n"));
    Drain();
    const bool saved = QuorvelEngine_SaveModel(handle_, path.c_str());
    said_ = Drain();
    const bool clean = QuorvelEngine_GetError(handle_) == 0;
    if (large) Send(Fillers("Delete F%\n"));
    Drain();
    return saved && clean;
  }
  // The statements for two hundred objects, % standing for the number.
  static std::string Fillers(const std::string &statement) {
    std::string text;
    for (int i = 0; i < 200; ++i) {
      std::string one = statement;
      for (size_t at = one.find('%'); at != std::string::npos; at = one.find('%'))
        one.replace(at, 1, std::to_string(i));
      text += one;
    }
    return text;
  }

  std::vector<Writer> Writers() {
    const auto lp = [this](const char *problem, const char *builtin) {
      return [this, problem, builtin](const std::string &path) {
        return Writes(std::string(builtin) + "(" + problem + ", '" + path + "')", path);
      };
    };
    return {
        {"LpWrite", false, lp("Small", "LpWrite")},
        {"LpWrite", true, lp("Big", "LpWrite")},
        {"LpWriteIIS", false, lp("SmallInf", "LpWriteIIS")},
        {"LpWriteIIS", true, lp("BigInf", "LpWriteIIS")},
        {"WriteTextFile", false, [this](const std::string &path) { return Writes("WriteTextFile('" + path + "', Line)", path); }},
        {"WriteTextFile", true,
         [this](const std::string &path) { return Writes("WriteTextFile('" + path + "', Line & Many)", path); }},
        {"SaveModel", false, [this](const std::string &path) { return Saves(path, false); }},
        {"SaveModel", true, [this](const std::string &path) { return Saves(path, true); }},
        {"Save 3 Model In", true, [this](const std::string &path) { return Runs("Save 3 Model In " + path); }},
        {"Save 1 Model In", true, [this](const std::string &path) { return Runs("Save 1 Model In " + path); }},
    };
  }

  // Runs every writer onto its own old file in `folder`: a writer whose
  // content is large (or every writer, with `smallFails`) must fail and keep
  // the old file, the others must write theirs whole.
  void RunEveryWriter(const fs::path &folder, bool smallFails, const std::function<void()> &before,
                      const std::function<void()> &after) {
    std::vector<Writer> writers = Writers();
    for (size_t k = 0; k < writers.size(); ++k)
      home_.WriteFile(fs::relative(folder / ("target" + std::to_string(k)), home_.path()), kOld);
    for (size_t k = 0; k < writers.size(); ++k) {
      const Writer &w = writers[k];
      SCOPED_TRACE(std::string(w.name) + (w.large ? " of large content" : " of small content"));
      const fs::path target = folder / ("target" + std::to_string(k));
      before();
      const bool claimed = w.write(target.string());
      after();
      const std::string now = test::ReadWhole(target);
      if (w.large || smallFails) {
        EXPECT_FALSE(claimed) << said_;
        EXPECT_NE(said_.find(target.string()), std::string::npos) << "the message names the file: " << said_;
        EXPECT_EQ(now, kOld) << "the old file is kept byte for byte";
      } else {
        EXPECT_TRUE(claimed) << said_;
        EXPECT_NE(now, kOld);
        EXPECT_GT(now.size(), 100u);
      }
      for (const fs::directory_entry &entry : fs::directory_iterator(folder))
        EXPECT_NE(entry.path().filename().string().rfind("Temp of ", 0), 0u) << entry.path();
    }
  }

  std::string said_;
};

TEST_F(FullDiskWriteTest, OnAFullDiskEveryWriterKeepsTheOldFileAndSaysSo) {
  test::SmallFileSystem disk(home_.path() / "disk");
  if (!disk.mounted()) GTEST_SKIP() << "no full disk to write on: " << disk.whyNot();
  // Full: nothing new fits, however small.
  RunEveryWriter(disk.folder(), true, [&] { disk.FillLeaving(0); }, [] {});
  // Room for a small file, but not for a large one.
  RunEveryWriter(disk.folder(), false, [&] { disk.FillLeaving(16384); }, [] {});
}

TEST_F(FullDiskWriteTest, UnderAFileSizeLimitEveryWriterKeepsTheOldFileAndSaysSo) {
  // 100 bytes: less than any of the files; 8 KB: more than the small ones.
  for (const rlim_t limit : {rlim_t{100}, rlim_t{8192}}) {
    SCOPED_TRACE("a limit of " + std::to_string(limit) + " bytes");
    std::unique_ptr<test::FileSizeLimit> scope;
    RunEveryWriter(home_.path() / ("limited" + std::to_string(limit)), limit == 100,
                   [&] { scope = std::make_unique<test::FileSizeLimit>(limit); }, [&] { scope.reset(); });
  }
}

TEST_F(FullDiskWriteTest, AReplacedFileOfAnotherUserKeepsItsOwnerGroupAndMode) {
  if (geteuid() != 0) GTEST_SKIP() << "only the super-user replaces another user's file";
  constexpr uid_t kNobody = 65534;
  constexpr gid_t kNogroup = 65534;
  std::vector<Writer> writers = Writers();
  for (size_t k = 0; k < writers.size(); ++k) {
    const Writer &w = writers[k];
    SCOPED_TRACE(std::string(w.name) + (w.large ? " of large content" : " of small content"));
    const fs::path target = home_.WriteFile("owned" + std::to_string(k), kOld);
    ASSERT_EQ(chown(target.c_str(), kNobody, kNogroup), 0);
    ASSERT_EQ(chmod(target.c_str(), 0664), 0);
    EXPECT_TRUE(w.write(target.string())) << said_;
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_NE(test::ReadWhole(target), kOld);
    EXPECT_EQ(st.st_uid, kNobody);
    EXPECT_EQ(st.st_gid, kNogroup);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
  }
}

TEST_F(FullDiskWriteTest, AUserWhoCannotKeepTheOwnerIsRefusedAndTheFileKept) {
  // A user other than root may write the file (its mode lets all write),
  // but cannot give the new file its owner: the replacement is refused.
  if (geteuid() != 0) GTEST_SKIP() << "only the super-user can act as another user here";
  constexpr uid_t kNobody = 65534;
  const fs::path folder = home_.path() / "shared";
  fs::create_directory(folder);
  ASSERT_EQ(chmod(home_.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
  const fs::path target = home_.WriteFile("shared/root.txt", kOld);
  ASSERT_EQ(chmod(target.c_str(), 0666), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const bool becameNobody = setgid(kNobody) == 0 && setuid(kNobody) == 0;
    const bool claimed = Writes("WriteTextFile('" + target.string() + "', Line)", target.string());
    const bool named = said_.find("WriteTextFile could not write " + target.string() +
                                  ": it belongs to another user or group") != std::string::npos;
    _exit(becameNobody && !claimed && named ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write must be refused, and say so";
  EXPECT_EQ(test::ReadWhole(target), kOld);
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u);
  for (const fs::directory_entry &entry : fs::directory_iterator(folder))
    EXPECT_NE(entry.path().filename().string().rfind("Temp of ", 0), 0u) << entry.path();
}

}  // namespace
}  // namespace vosk
