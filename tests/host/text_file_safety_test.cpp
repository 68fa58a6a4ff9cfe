// text_file_safety_test.cpp - READTEXTFILE and WRITETEXTFILE through the
// flat C API where a file cannot be written whole, is no file to read or
// write, or is larger than a text: the old content stays byte for byte,
// nothing waits, and the message says what, where and why.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/file_size_limit.h"
#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

namespace fs = std::filesystem;

// The unprivileged user a test running as root becomes to meet a folder's
// permissions as everyone else does.
constexpr uid_t kNobody = 65534;
constexpr int32_t kEvaluationErrorCode = 6;
constexpr const char *kOld = "old content\r\nsecond line";

class TextFileSafetyTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Writes"));
    Drain();
  }
  std::string PathOf(const std::string &name) const { return (home_.path() / name).string(); }
  // Replaces the file's content; answers what the engine wrote.
  std::string Replace(const std::string &path, const std::string &text) {
    QuorvelEngine_SendCommand(handle_, ("(WriteTextFile('" + path + "', '" + text + "'))").c_str());
    return Drain();
  }
  std::string ReadText(const std::string &path) {
    QuorvelEngine_SendCommand(handle_, ("(ReadTextFile('" + path + "'))").c_str());
    return Drain();
  }
  bool HasTemporaryFile(const fs::path &folder) const {
    for (const fs::directory_entry &entry : fs::directory_iterator(folder))
      if (entry.path().filename().string().rfind("Temp of ", 0) == 0) return true;
    return false;
  }
};

TEST_F(TextFileSafetyTest, AFolderThatRefusesATemporaryFileKeepsTheFileAndIsNamed) {
  // Folder and file are made by the test's user; the write is done by a
  // child that cannot write the folder (root becomes an unprivileged user).
  // The file itself may be written, but emptying it first would lose its
  // text to any later failure: the write is refused instead. Written
  // through a link in a writable folder, the folder named is still the
  // file's, where the temporary file would go.
  const fs::path folder = home_.path() / "shared";
  home_.WriteFile("shared/notes.txt", kOld);
  const std::string file = (folder / "notes.txt").string();
  fs::create_directory(home_.path() / "open");
  ASSERT_EQ(chmod((home_.path() / "open").c_str(), 0777), 0);
  const std::string link = (home_.path() / "open" / "notes.txt").string();
  fs::create_symlink(file, link);
  ASSERT_EQ(chmod(home_.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(file.c_str(), 0666), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(2);
    for (const std::string &path : {file, link}) {
      const std::string said = Replace(path, "new");
      const bool refused = said.find("WriteTextFile does not write " + path + ": the folder " + folder.string() +
                                     " does not take the temporary file") != std::string::npos &&
                           said.find("(Permission denied)") != std::string::npos;
      if (!refused || QuorvelEngine_GetError(handle_) != kEvaluationErrorCode) _exit(1);
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  chmod(folder.c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_NE(WEXITSTATUS(status), 2) << "could not become an unprivileged user";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "each write must be refused, naming the path, the file's folder and why";
  EXPECT_EQ(home_.ReadFile("shared/notes.txt"), kOld);
  EXPECT_TRUE(fs::is_symlink(link));
}

TEST_F(TextFileSafetyTest, AFileWhoseTemporaryNameWouldBeTooLongIsKept) {
  // The temporary file's name is longer than its target's; a target whose
  // name is near the longest a name may be leaves no room for it. The
  // whole path must stay under the engine's path limit, so the file lies
  // directly in /tmp.
  std::string name = "vosk-in-place-" + std::to_string(getpid()) + "-";
  name += std::string(245 - name.size(), 'n');
  const std::string path = "/tmp/" + name;
  { std::ofstream(path, std::ios::binary) << kOld; }
  const std::string output = Replace(path, "new");
  const std::string content = test::ReadWhole(path);
  fs::remove(path);
  EXPECT_NE(output.find("WriteTextFile does not write " + path + ": the folder /tmp does not take"), std::string::npos)
      << output;
  EXPECT_NE(output.find("(File name too long)"), std::string::npos) << output;
  EXPECT_EQ(content, kOld);
}

TEST_F(TextFileSafetyTest, AWriteThatFailsKeepsTheOldFileAndSaysWhy) {
  home_.WriteFile("full.txt", kOld);
  std::string said;
  {
    const test::FileSizeLimit limit(8);
    said = Replace(PathOf("full.txt"), std::string(100, 'x'));
  }
  EXPECT_EQ(said, "Evaluation error: \r\nWriteTextFile could not write " + PathOf("full.txt") + ": File too large.\r\n\r\n");
  EXPECT_EQ(QuorvelEngine_GetError(handle_), kEvaluationErrorCode);
  EXPECT_EQ(home_.ReadFile("full.txt"), kOld);
  EXPECT_FALSE(HasTemporaryFile(home_.path()));
}

TEST_F(TextFileSafetyTest, APipeIsNeitherReadNorWrittenAndNothingWaits) {
  // Nobody is at the other end of the pipe: an open that waited would
  // never come back.
  ASSERT_EQ(mkfifo(PathOf("pipe").c_str(), 0600), 0);
  const std::string reason = "it is not a regular file (a named pipe, a socket or a device)";
  EXPECT_EQ(ReadText(PathOf("pipe")),
            "Evaluation error: \r\nReadTextFile cannot read " + PathOf("pipe") + ": " + reason + ".\r\n\r\n");
  for (const char *append : {"0", "1"}) {
    QuorvelEngine_SendCommand(handle_, ("(WriteTextFile('" + PathOf("pipe") + "', 'x', " + append + "))").c_str());
    EXPECT_EQ(Drain(), "Evaluation error: \r\nWriteTextFile could not write " + PathOf("pipe") + ": " + reason + ".\r\n\r\n")
        << "append " << append;
  }
  EXPECT_TRUE(fs::is_fifo(PathOf("pipe")));
}

TEST_F(TextFileSafetyTest, AFileLargerThanATextIsRefusedAsSuch) {
  // A sparse file one byte over the limit of 50,000,000 characters.
  home_.WriteFile("huge.txt", "");
  fs::resize_file(PathOf("huge.txt"), 50000001);
  EXPECT_EQ(ReadText(PathOf("huge.txt")),
            "Evaluation error: \r\nReadTextFile does not read " + PathOf("huge.txt") +
                ": the file holds 50000001 bytes, more than the 50000000 characters a text may hold.\r\n\r\n");
}

}  // namespace
}  // namespace vosk
