// missing_linked_file_test.cpp - a model whose linked file is not there
// when it is opened keeps the reference through a save, so the model,
// opened again where the file is, gets its linked module back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

using test::HostApiTest;
using test::ReadWhole;

constexpr int32_t kWarningCode = 2;

class MissingLinkedFileTest : public HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
    std::filesystem::create_directory(dir_.path() / "moved");
  }

  std::string Path(const char *relative) { return (dir_.path() / relative).string(); }

  void Write(const char *relative, const std::string &text) { std::ofstream(Path(relative), std::ios::binary) << text; }

  bool HasObject(const char *name) {
    char buffer[64] = {};
    const int32_t n = QuorvelEngine_GetAtt(handle_, name, "Title", buffer, sizeof buffer);
    Drain();
    return n >= 0 && QuorvelEngine_GetError(handle_) == 0;
  }

  // Opens the model file, saves it where given, closes it and opens the
  // saved file after the linked file has been put in place.
  void SaveAndReopen(const char *model, const char *saved) {
    ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, Path(model).c_str())) << Drain();
    Drain();
    EXPECT_FALSE(HasObject("Diary"));
    ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, Path(saved).c_str())) << Drain();
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    Drain();
  }

  test::TempDir dir_;
};

const char kDiaryFile[] = "Linkmodule Diary\nTitle: kept notes\n\nVariable Note\nDefinition: 7\n\nClose Diary\n";

struct Case {
  const char *model;    // the file opened
  const char *text;     // its contents
  const char *saved;    // where it is saved
  const char *include;  // the reference the saved file must hold
};

const Case kCases[] = {
    // Saved over itself and into another folder, where the reference is made
    // relative to the new file.
    {"holder.qel",
     "Version 3.1.0\n\nModel Holder\n\nInclude 0,Linkmodule Diary,2,2,0,0,diary.qel\n\n"
     "Variable Own\nDefinition: 3\n\nClose Holder\n",
     "holder.qel", "Include 0,Linkmodule Diary,2,2,0,0,diary.qel\r\n"},
    {"holder.qel",
     "Version 3.1.0\n\nModel Holder\n\nInclude 0,Linkmodule Diary,2,2,0,0,diary.qel\n\n"
     "Variable Own\nDefinition: 3\n\nClose Holder\n",
     "moved/holder.qel", "Include 0,Linkmodule Diary,2,2,0,0,..\\diary.qel\r\n"},
    // A reference inside a plain module stays in that module.
    {"holder.qel",
     "Version 3.1.0\n\nModel Holder\n\nModule Shelf\n\nInclude 0,Linkmodule Diary,2,2,0,0,diary.qel\n\n"
     "Close Shelf\n\nClose Holder\n",
     "holder.qel", "Include 0,Linkmodule Diary,2,2,0,0,diary.qel\r\n"},
    // An XML model keeps it as an include element.
    {"holder.xml",
     "<?xml version=\"1.0\"?>\n<qorx><model name=\"Holder\">\n"
     "<include fileinfo=\"0,Linkmodule Diary,2,2,0,0,diary.qel\"></include>\n"
     "<variable name=\"Own\"><definition>3</definition></variable>\n</model></qorx>\n",
     "holder.xml", "<include fileinfo=\"0,Linkmodule Diary,2,2,0,0,diary.qel\">"},
};

TEST_F(MissingLinkedFileTest, TheReferenceIsSavedAndTheModuleComesBack) {
  for (const Case &c : kCases) {
    SCOPED_TRACE(std::string(c.saved) + " from " + c.text);
    std::filesystem::remove(Path("diary.qel"));
    Write(c.model, c.text);
    SaveAndReopen(c.model, c.saved);
    EXPECT_NE(ReadWhole(Path(c.saved)).find(c.include), std::string::npos) << ReadWhole(Path(c.saved));
    Write("diary.qel", kDiaryFile);
    ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, Path(c.saved).c_str())) << Drain();
    Drain();
    EXPECT_TRUE(HasObject("Diary"));
    EXPECT_TRUE(HasObject("Note"));
    EXPECT_TRUE(HasObject("Own") || std::string(c.text).find("Shelf") != std::string::npos);
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    Drain();
  }
}

// The save statement writes the listing of its own, with the reference in
// it too.
TEST_F(MissingLinkedFileTest, TheSaveStatementKeepsTheReference) {
  Write("holder.qel",
        "Version 3.1.0\n\nModel Holder\n\nInclude 0,Linkmodule Diary,2,2,0,0,diary.qel\n\nClose Holder\n");
  ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, Path("holder.qel").c_str())) << Drain();
  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "Save\n")) << Drain();
  Drain();
  EXPECT_NE(ReadWhole(Path("holder.qel")).find("Include 0,Linkmodule Diary,2,2,0,0,diary.qel\r\n"), std::string::npos)
      << ReadWhole(Path("holder.qel"));
  ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
  Drain();
}

// A reference read and then found (the file put in place and included
// again) is written once, as the linked module's own.
TEST_F(MissingLinkedFileTest, AReferenceFoundLaterIsWrittenOnce) {
  Write("holder.qel",
        "Version 3.1.0\n\nModel Holder\n\nInclude 0,Linkmodule Diary,2,2,0,0,diary.qel\n\nClose Holder\n");
  ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, Path("holder.qel").c_str())) << Drain();
  Write("diary.qel", kDiaryFile);
  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "Include 0,Linkmodule Diary,2,2,0,0,diary.qel\n"));
  Drain();
  ASSERT_TRUE(HasObject("Diary"));
  ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, Path("saved.qel").c_str())) << Drain();
  const std::string saved = ReadWhole(Path("saved.qel"));
  const size_t first = saved.find("Include ");
  ASSERT_NE(first, std::string::npos) << saved;
  EXPECT_EQ(saved.find("Include ", first + 1), std::string::npos) << saved;
  ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
  Drain();
}

// The diagram texts a model file gives a linked module that is not there
// are read without complaint, kept with the reference, written back after
// it in either format, and reach the module once its file is in place.
struct TextsCase {
  const char *model;  // the file opened
  const char *text;   // its contents
  const char *saved;  // where it is saved
};

const TextsCase kTextsCases[] = {
    {"texts.qel",
     "Version 3.1.0\n\nModel Holder\n\nInclude 0,Linkmodule Diary,2,2,0,0,diary.qel\n"
     "Nodeinfo Diary: 2,2\nNodelocation Diary: 20,20\n\nClose Holder\n",
     "texts_saved.qel"},
    {"texts.qel",
     "Version 3.1.0\n\nModel Holder\n\nInclude 0,Linkmodule Diary,2,2,0,0,diary.qel\n"
     "Nodeinfo Diary: 2,2\nNodelocation Diary: 20,20\n\nClose Holder\n",
     "texts_saved.xml"},
    {"texts.xml",
     "<?xml version=\"1.0\"?>\n<qorx><model name=\"Holder\">\n"
     "<include fileinfo=\"0,Linkmodule Diary,2,2,0,0,diary.qel\">"
     "<nodeinfo>2,2</nodeinfo><nodelocation>20,20</nodelocation></include>\n</model></qorx>\n",
     "texts_saved.xml"},
    {"texts.xml",
     "<?xml version=\"1.0\"?>\n<qorx><model name=\"Holder\">\n"
     "<include fileinfo=\"0,Linkmodule Diary,2,2,0,0,diary.qel\">"
     "<nodeinfo>2,2</nodeinfo><nodelocation>20,20</nodelocation></include>\n</model></qorx>\n",
     "texts_saved.qel"},
};

TEST_F(MissingLinkedFileTest, TheLinkTextsAreKeptWithTheReference) {
  for (const TextsCase &c : kTextsCases) {
    SCOPED_TRACE(std::string(c.saved) + " from " + c.text);
    std::filesystem::remove(Path("diary.qel"));
    Write(c.model, c.text);
    ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, Path(c.model).c_str())) << Drain();
    const std::string opening = Drain();
    // The file not found is told; the texts for its module are no fault.
    EXPECT_EQ(QuorvelEngine_GetError(handle_), kWarningCode) << opening;
    EXPECT_EQ(opening.find("not the name"), std::string::npos) << opening;
    ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, Path(c.saved).c_str())) << Drain();
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    Drain();
    Write("diary.qel", kDiaryFile);
    ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, Path(c.saved).c_str())) << Drain();
    Drain();
    for (const auto &[attribute, expected] : {std::pair{"Nodeinfo", "2,2"}, std::pair{"Nodelocation", "20,20"}}) {
      char buffer[64] = {};
      QuorvelEngine_GetAtt(handle_, "Diary", attribute, buffer, sizeof buffer);
      Drain();
      EXPECT_STREQ(buffer, expected) << attribute << " in " << ReadWhole(Path(c.saved));
    }
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    Drain();
  }
}

// A qualified line typed at the command input names no kept reference: the
// unknown name is still reported.
TEST_F(MissingLinkedFileTest, ATypedLinkTextStillNeedsTheModule) {
  std::filesystem::remove(Path("diary.qel"));
  Write("holder.qel",
        "Version 3.1.0\n\nModel Holder\n\nInclude 0,Linkmodule Diary,2,2,0,0,diary.qel\n\nClose Holder\n");
  ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, Path("holder.qel").c_str())) << Drain();
  Drain();
  QuorvelEngine_SendCommand(handle_, "Nodeinfo Diary: 5,5\n");
  EXPECT_NE(Drain().find("Diary is not the name of any object."), std::string::npos);
  ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
  Drain();
}

// The open says what it could not read: a warning, kept as the call's
// class, names the module and the places its file was looked for, for a
// file record and for a plain path alike, in either format.
TEST_F(MissingLinkedFileTest, AFileNotFoundIsReportedWithWhereItWasLookedFor) {
  struct Named {
    Case opened;
    std::string said;
  };
  const std::string looked = "its file was not found at " + Path("diary.qel");
  const Named named[] = {{kCases[0], "Linkmodule Diary is not read: " + looked},
                         {kCases[3], "Linkmodule Diary is not read: " + looked},
                         {{"plain.qel", "Model Plain\n\nInclude diary.qel\n\nClose Plain\n", "", ""},
                          "diary.qel is not read: it is no record of a linked file"}};
  std::filesystem::remove(Path("diary.qel"));
  for (const Named &n : named) {
    SCOPED_TRACE(n.opened.text);
    Write(n.opened.model, n.opened.text);
    ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, Path(n.opened.model).c_str())) << Drain();
    EXPECT_EQ(QuorvelEngine_GetError(handle_), kWarningCode);
    const std::string output = Drain();
    EXPECT_NE(output.find(n.said), std::string::npos) << output;
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    Drain();
  }
}

}  // namespace
}  // namespace vosk
