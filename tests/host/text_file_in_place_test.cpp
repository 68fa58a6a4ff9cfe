// text_file_in_place_test.cpp - WriteTextFile through the flat C API where
// no temporary file can be made beside the target: the target itself is
// emptied and written, as its user expects, when it may be written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

namespace fs = std::filesystem;

// The unprivileged user a test running as root becomes to meet a folder's
// permissions as everyone else does.
constexpr uid_t kNobody = 65534;

class TextFileInPlaceTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Writes"));
    Drain();
  }
  // Replaces the file's content; answers what the engine wrote.
  std::string Replace(const std::string &path, const std::string &text) {
    QuorvelEngine_SendCommand(handle_, ("(WriteTextFile('" + path + "', '" + text + "'))").c_str());
    return Drain();
  }
};

TEST_F(TextFileInPlaceTest, AFileInAFolderTheUserCannotWriteIsReplacedInPlace) {
  // Folder and file are made by the test's user; the write is done by a
  // child that cannot write the folder (root becomes an unprivileged user).
  const fs::path folder = home_.path() / "shared";
  home_.WriteFile("shared/notes.txt", "old content");
  const std::string file = (folder / "notes.txt").string();
  ASSERT_EQ(chmod(home_.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(file.c_str(), 0666), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(2);
    const bool written = Replace(file, "new").find(file) != std::string::npos;
    const bool refused = Replace((folder / "other.txt").string(), "new").find("Error 0d") != std::string::npos;
    _exit(written && refused ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  chmod(folder.c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_NE(WEXITSTATUS(status), 2) << "could not become an unprivileged user";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the file must be written; a new file in the folder still fails";
  EXPECT_EQ(home_.ReadFile("shared/notes.txt"), "new");
  EXPECT_FALSE(fs::exists(folder / "other.txt"));
}

TEST_F(TextFileInPlaceTest, AFileWhoseTemporaryNameWouldBeTooLongIsReplacedInPlace) {
  // The temporary file's name is longer than its target's; a target whose
  // name is near the longest a name may be leaves no room for it. The
  // whole path must stay under the engine's path limit, so the file lies
  // directly in /tmp.
  std::string name = "vosk-in-place-" + std::to_string(getpid()) + "-";
  name += std::string(245 - name.size(), 'n');
  const std::string path = "/tmp/" + name;
  { std::ofstream(path) << "old content"; }
  const std::string output = Replace(path, "new");
  const std::string content = test::ReadWhole(path);
  fs::remove(path);
  EXPECT_EQ(output, path + "\r\n");
  EXPECT_EQ(content, "new");
}

}  // namespace
}  // namespace vosk
