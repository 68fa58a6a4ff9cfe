// model_file_session_test.cpp - a host's file work over a session: models
// and linked modules saved under new names in other folders, folder names
// with blanks, commas, markup characters and letters outside ASCII, a second
// model refused while the first has unsaved changes, and a linked file that
// cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

using test::HostApiTest;

class ModelFileSessionTest : public HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
  }
  std::string Path(const std::string &relative) { return (dir_.path() / relative).string(); }
  std::string Att(const char *object, const char *attribute) {
    char buffer[512] = {};
    int32_t n = QuorvelEngine_GetAtt(handle_, object, attribute, buffer, sizeof buffer);
    return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
  }
  // Model M with A := 2 and linked module Lk holding B := A * 5, in the
  // model itself or in plain module Plain of the linked module named.
  void NewModelWithLinkedModule(const char *outer = nullptr) {
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
    ASSERT_TRUE(QuorvelEngine_CreateObject(handle_, "M", "Variable", "A"));
    ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "A", "Definition", "2"));
    if (outer != nullptr) {
      ASSERT_TRUE(QuorvelEngine_CreateObject(handle_, "M", "Linkmodule", outer));
      ASSERT_TRUE(QuorvelEngine_CreateObject(handle_, outer, "Module", "Plain"));
    }
    ASSERT_TRUE(QuorvelEngine_CreateObject(handle_, outer != nullptr ? "Plain" : "M", "Linkmodule", "Lk"));
    ASSERT_TRUE(QuorvelEngine_CreateObject(handle_, "Lk", "Variable", "B"));
    ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "B", "Definition", "A * 5"));
  }
  test::TempDir dir_;
};

// Folder and file names with blanks and letters outside ASCII, and a model
// file path long enough that its record is written over two lines.
TEST_F(ModelFileSessionTest, AModelSavedUnderANewNameElsewhereReopensWithItsLinkedModule) {
  // The system names the folder in UTF-8; the engine is given its own
  // characters (e acute is the byte 233) and finds it.
  std::filesystem::create_directories(Path("my models/\u00e9t\u00e9"));
  std::filesystem::create_directories(Path("lib dir"));
  const std::string linked = Path("lib dir/lk \xe9.qel");
  const std::string moved = Path("my models/\xe9t\xe9/model two with a long name.qel");
  NewModelWithLinkedModule();
  ASSERT_TRUE(QuorvelEngine_SaveFile(handle_, "Lk", linked.c_str())) << Drain();
  ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, Path("m one.qel").c_str())) << Drain();
  ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
  ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, Path("m one.qel").c_str())) << Drain();
  ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "A", "Title", "ta"));
  Drain();

  // A second model is refused while the first has unsaved changes, which stay.
  EXPECT_FALSE(QuorvelEngine_OpenModel(handle_, Path("m one.qel").c_str()));
  EXPECT_FALSE(QuorvelEngine_NewModel(handle_, "X"));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 4);
  EXPECT_EQ(Drain(),
            "Syntax error: \r\nOnly one model may be open at a time.\r\n"
            "Syntax error: \r\nOnly one model may be open at a time.\r\n");
  EXPECT_EQ(Att("A", "Title"), "ta");

  ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, moved.c_str())) << Drain();
  Drain();
  EXPECT_EQ(Att("Lk", "Fileinfo"), "0,Linkmodule Lk,2,2,0,0,..\\..\\lib dir\\lk \xe9.qel");
  EXPECT_EQ(Att("M", "Fileinfo"), "0,Model M,2,2,0,0," + test::RecordPath(moved));
  EXPECT_EQ(dir_.ReadFile("lib dir/lk \u00e9.qel").find("Title: ta"), std::string::npos) << "the model's change stays in its own file";
  ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
  ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, moved.c_str())) << Drain();
  Drain();
  EXPECT_EQ(Att("M", "Fileinfo"), "0,Model M,2,2,0,0," + test::RecordPath(moved));
  EXPECT_EQ(Att("A", "Title"), "ta");
  EXPECT_EQ(Att("B", "Value"), "10");
  EXPECT_EQ(Drain(), "");
}

// Folder and file names that mean something to a record (commas) or to XML
// (markup characters), in a text model and in an XML model alike.
TEST_F(ModelFileSessionTest, ALinkedModuleInAFolderWithAwkwardCharactersIsFoundAgain) {
  struct Case {
    const char *model, *folder;
  } cases[] = {{"m,1.qel", "c, d"}, {"m.xml", "R&D <x> 'q\""}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.model);
    std::filesystem::create_directories(Path(c.folder));
    const std::string model = Path(c.model);
    const std::string linked = Path(std::string(c.folder) + "/l,&k.qel");
    const bool xml = std::string(c.model).ends_with(".xml");
    dir_.WriteFile(c.model, xml ? "<?xml version=\"1.0\"?>\n<qorx><model name=\"M\">\n"
                                  "<variable name=\"A\"><definition>2</definition></variable>\n"
                                  "</model></qorx>\n"
                                : "Model M\nVariable A\nDefinition: 2\nClose M\n");
    ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, model.c_str())) << Drain();
    ASSERT_TRUE(QuorvelEngine_CreateObject(handle_, "M", "Linkmodule", "Lk"));
    ASSERT_TRUE(QuorvelEngine_CreateObject(handle_, "Lk", "Variable", "B"));
    ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "B", "Definition", "A * 5"));
    ASSERT_TRUE(QuorvelEngine_SaveFile(handle_, "Lk", linked.c_str())) << Drain();
    ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, nullptr)) << Drain();
    EXPECT_EQ(dir_.ReadFile(c.model).rfind("<?xml", 0) == 0, xml);
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    Drain();
    ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, model.c_str())) << Drain();
    Drain();
    EXPECT_EQ(Att("Lk", "Fileinfo"), std::string("0,Linkmodule Lk,2,2,0,0,") + test::RecordPath(c.folder) + "\\l,&k.qel");
    EXPECT_EQ(Att("B", "Value"), "10");
    EXPECT_EQ(Drain(), "");
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    Drain();
  }
}

// A linked module moved to another folder takes the linked module it holds
// (through a plain module) along: its record is rebuilt from the new place, and a model saved in a
// third folder still reaches both.
TEST_F(ModelFileSessionTest, AMovedLinkedModuleStillLeadsToTheOneItHolds) {
  for (const char *folder : {"a/in", "b", "c"}) std::filesystem::create_directories(Path(folder));
  NewModelWithLinkedModule("Outer");
  ASSERT_TRUE(QuorvelEngine_SaveFile(handle_, "Lk", Path("a/in/inner.qel").c_str())) << Drain();
  ASSERT_TRUE(QuorvelEngine_SaveFile(handle_, "Outer", Path("a/outer.qel").c_str())) << Drain();
  ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, Path("m.qel").c_str())) << Drain();
  ASSERT_TRUE(QuorvelEngine_SaveFile(handle_, "Outer", Path("b/outer2.qel").c_str())) << Drain();
  EXPECT_EQ(Att("Lk", "Fileinfo"), "0,Linkmodule Lk,2,2,0,0,..\\a\\in\\inner.qel");
  EXPECT_NE(dir_.ReadFile("b/outer2.qel").find("Include 0,Linkmodule Lk,2,2,0,0,..\\a\\in\\inner.qel\r\n"),
            std::string::npos);
  ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, Path("c/m2.qel").c_str())) << Drain();
  ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
  Drain();
  ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, Path("c/m2.qel").c_str())) << Drain();
  Drain();
  EXPECT_EQ(Att("Outer", "Fileinfo"), "0,Linkmodule Outer,2,2,0,0,..\\b\\outer2.qel");
  EXPECT_EQ(Att("B", "Value"), "10");
  EXPECT_EQ(Drain(), "");
}

// A linked module whose file is read-only has no file to be written: the
// save stops before any file, the model's own included.
TEST_F(ModelFileSessionTest, AReadOnlyLinkedFileStopsTheSaveBeforeAnyFileIsWritten) {
  std::filesystem::create_directories(Path("lib"));
  NewModelWithLinkedModule();
  ASSERT_TRUE(QuorvelEngine_SaveFile(handle_, "Lk", Path("lib/lk.qel").c_str())) << Drain();
  ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, Path("m.qel").c_str())) << Drain();
  const std::string model = dir_.ReadFile("m.qel");
  std::filesystem::permissions(Path("lib/lk.qel"), std::filesystem::perms::owner_read);
  ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "A", "Title", "x"));
  ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "B", "Title", "x"));
  Drain();
  EXPECT_FALSE(QuorvelEngine_SaveModel(handle_, nullptr));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 6);
  EXPECT_EQ(Drain(), "Evaluation error: \r\nLinkmodule Lk cannot be saved: its file " + Path("lib/lk.qel") +
                         " is read-only.\r\n");
  EXPECT_EQ(dir_.ReadFile("m.qel"), model);
  std::filesystem::permissions(Path("lib/lk.qel"), std::filesystem::perms::owner_all);
  EXPECT_TRUE(QuorvelEngine_SaveModel(handle_, nullptr)) << Drain();
  EXPECT_NE(dir_.ReadFile("m.qel").find("Title: x"), std::string::npos);
}

}  // namespace
}  // namespace vosk
