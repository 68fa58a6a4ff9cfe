// safe_save_test.cpp - saves through the flat C API onto targets that a
// plain write-and-rename would spoil, and texts whose line ends or control
// characters a save must not let loose. After every save the target holds
// its old or its new content, whole, with its mode, and a failure is
// reported to the host.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kCommandErrorCode = 4;
constexpr int32_t kEvaluationErrorCode = 6;
constexpr const char *kOld = "old content\n";

class SafeSaveTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
    if (OpensItsOwnModel()) return;
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Saved"));
    QuorvelEngine_SendCommand(handle_, "Variable Sales\nDefinition: 12");
    Drain();
  }
  virtual bool OpensItsOwnModel() const { return false; }
  std::string PathOf(const std::string &name) const { return (home_.path() / name).string(); }
  bool Save(const std::string &path) { return QuorvelEngine_SaveModel(handle_, path.c_str()); }
  std::string Read(const std::string &name) const { return home_.ReadFile(name); }
  static mode_t ModeOf(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
  bool HasTemporaryFile() const {
    for (const fs::directory_entry &entry : fs::directory_iterator(home_.path()))
      if (entry.path().filename().string().rfind("Temp of ", 0) == 0) return true;
    return false;
  }
  std::string Attribute(const char *object, const char *attribute) {
    char buffer[512] = "";
    QuorvelEngine_GetAtt(handle_, object, attribute, buffer, sizeof buffer);
    return buffer;
  }
};

TEST_F(SafeSaveTest, ALinkedFileIsSavedThroughItsLinkAndKeepsItsMode) {
  home_.WriteFile("real.qel", kOld);
  chmod(PathOf("real.qel").c_str(), 0600);
  fs::create_symlink("real.qel", PathOf("link.qel"));
  ASSERT_TRUE(Save(PathOf("link.qel"))) << Drain();
  EXPECT_TRUE(fs::is_symlink(PathOf("link.qel")));
  EXPECT_NE(Read("real.qel").find("Variable Sales"), std::string::npos);
  EXPECT_EQ(ModeOf(PathOf("real.qel")), 0600u);
  EXPECT_FALSE(HasTemporaryFile());
}

TEST_F(SafeSaveTest, AHardLinkedFileGetsTheNewContentUnderItsName) {
  // A whole replacement gives the name a new file; the other name keeps
  // the old content whole.
  home_.WriteFile("one.qel", kOld);
  fs::create_hard_link(PathOf("one.qel"), PathOf("two.qel"));
  ASSERT_TRUE(Save(PathOf("one.qel"))) << Drain();
  EXPECT_NE(Read("one.qel").find("Variable Sales"), std::string::npos);
  EXPECT_EQ(Read("two.qel"), kOld);
}

TEST_F(SafeSaveTest, APlantedTemporaryLinkIsNeverFollowed) {
  home_.WriteFile("model.qel", kOld);
  fs::create_symlink(PathOf("stolen.qel"), PathOf("Temp of model.qel"));
  ASSERT_TRUE(Save(PathOf("model.qel"))) << Drain();
  EXPECT_FALSE(fs::exists(PathOf("stolen.qel")));
  EXPECT_NE(Read("model.qel").find("Variable Sales"), std::string::npos);
}

TEST_F(SafeSaveTest, ADeviceOrAFolderIsRefusedWithAMessage) {
  fs::create_directory(PathOf("folder.qel"));
  for (const std::string &target : {std::string("/dev/full"), PathOf("folder.qel")}) {
    EXPECT_FALSE(Save(target)) << target;
    EXPECT_EQ(QuorvelEngine_GetError(handle_), kCommandErrorCode) << target;
    EXPECT_NE(Drain().find("Cannot save to " + target + ": it is not a regular file."), std::string::npos) << target;
  }
  EXPECT_TRUE(fs::is_directory(PathOf("folder.qel")));
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST_F(SafeSaveTest, AFullFileSystemKeepsTheOldFileAndTheHostHearsOfIt) {
  // The child's file-size limit stands in for a full disk; its writes fail
  // with EFBIG instead of ending the child.
  home_.WriteFile("full.qel", kOld);
  for (int i = 0; i < 200; ++i)
    QuorvelEngine_SendCommand(handle_, ("Variable V" + std::to_string(i) + "\nDescription: " + std::string(200, 'x')).c_str());
  Drain();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool saved = Save(PathOf("full.qel"));
    const std::string said = Drain();
    const bool reported =
        said.find("Evaluation error: \r\nCould not write the file \"" + PathOf("full.qel") + "\": File too large.\r\n") !=
        std::string::npos;
    const bool coded = QuorvelEngine_GetError(handle_) == kEvaluationErrorCode;
    _exit(!saved && reported && coded ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save must fail, and say so to the host";
  EXPECT_EQ(Read("full.qel"), kOld);
  EXPECT_FALSE(HasTemporaryFile());
}

TEST_F(SafeSaveTest, LineEndsInATextSurviveTheSaveAndInjectNothing) {
  // Each line end comes back as it was given.
  for (const char *text : {"x\nVariable Injected", "x\rVariable Injected", "x\r\nVariable Injected"}) {
    ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "Sales", "Title", text));
    ASSERT_TRUE(Save(PathOf("lines.qel"))) << Drain();
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, PathOf("lines.qel").c_str())) << Drain();
    Drain();
    EXPECT_EQ(Attribute("Sales", "Title"), text);
    EXPECT_EQ(Attribute("Sales", "Definition"), "12");
    EXPECT_EQ(Attribute("Injected", "Definition"), "");
    EXPECT_EQ(QuorvelEngine_GetError(handle_), 9) << "no object Injected";
    Drain();
  }
}

TEST_F(SafeSaveTest, AnOutputSaveOntoAReadOnlyFileKeepsItAndLeavesNoTemporaryFile) {
  // Whoever runs the engine: the super-user too is kept from it. The
  // message names the file asked for, never a temporary one.
  home_.WriteFile("kept.qel", kOld);
  chmod(PathOf("kept.qel").c_str(), 0444);
  for (const std::string statement : {"Save Model In ", "Save 1 Model In ", "Writeobjectsall "}) {
    QuorvelEngine_SendCommand(handle_, (statement + PathOf("kept.qel")).c_str());
    const std::string said = Drain();
    EXPECT_NE(said.find("Cannot open the file \"" + PathOf("kept.qel") + "\": Permission denied."), std::string::npos)
        << statement << said;
    EXPECT_EQ(said.find("Temp of"), std::string::npos) << statement << said;
    EXPECT_EQ(Read("kept.qel"), kOld) << statement;
    EXPECT_EQ(ModeOf(PathOf("kept.qel")), 0444u) << statement;
    EXPECT_FALSE(HasTemporaryFile()) << statement;
  }
}

class XmlSaveTest : public SafeSaveTest {
 protected:
  bool OpensItsOwnModel() const override { return true; }
};

// A text takes a form XML carries; a linked file's record is a path, and
// one holding a control character is refused.
TEST_F(XmlSaveTest, AControlCharacterInALinkedFileRecordIsRefusedAndTheFileKept) {
  fs::copy_file(fs::path(VOSK_TEST_SOURCE_DIR) / "tests/scripts/models/budget.xml", PathOf("model.xml"));
  ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, PathOf("model.xml").c_str())) << Drain();
  Drain();
  const std::string before = Read("model.xml");
  ASSERT_TRUE(QuorvelEngine_CreateObject(handle_, "Budget", "Linkmodule", "Shelf")) << Drain();
  ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "Shelf", "Fileinfo", "0,Linkmodule Shelf,2,2,0,1,a\x01z.xml"));
  EXPECT_FALSE(Save(PathOf("model.xml")));
  EXPECT_NE(Drain().find("Shelf cannot be saved as XML: its Fileinfo holds a control character"), std::string::npos);
  EXPECT_EQ(Read("model.xml"), before);
  EXPECT_FALSE(HasTemporaryFile());
}

}  // namespace
}  // namespace vosk
