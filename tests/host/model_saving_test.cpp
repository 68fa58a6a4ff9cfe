// model_saving_test.cpp - a host saves a model with modules and a linked
// module, closes it and opens it again: every file is written or none, and
// every attribute text comes back byte for byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "objects/object_creation.h"
#include "scripts/model_document.h"
#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

using test::HostApiTest;
using test::ReadWhole;

// Objects and the texts set on them, "~" runs and quotes of every kind
// among them.
struct Set {
  const char *object, *attribute, *text;
};
const Set kTexts[] = {
    {"A", "Definition", "12 * 3"},
    {"A", "Description", "x~~y and end~"},
    {"A", "Title", "it's \"quoted\" ~"},
    {"Rent", "Definition", "A / 4"},
    {"Rent", "Description", "a~\rb"},
    {"Rent", "Units", "t~"},
    {"B", "Definition", "A + 1"},
    {"B", "Description", "odd~~~\rrun~ ~\rend~~~"},
    {"B", "Title", "~~ \"~\" ~"},
};
const char *const kObjects[] = {"Savings", "A", "Costs", "Rent", "Lk", "B"};
const char *const kAttributes[] = {"Title", "Units", "Description", "Definition", "Value"};

class ModelSavingTest : public HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Savings"));
    ASSERT_TRUE(QuorvelEngine_CreateObject(handle_, "Savings", "Variable", "A"));
    ASSERT_TRUE(QuorvelEngine_CreateObject(handle_, "Savings", "Module", "Costs"));
    ASSERT_TRUE(QuorvelEngine_CreateObject(handle_, "Costs", "Variable", "Rent"));
    ASSERT_TRUE(QuorvelEngine_CreateObject(handle_, "Savings", "Linkmodule", "Lk"));
    ASSERT_TRUE(QuorvelEngine_CreateObject(handle_, "Lk", "Variable", "B"));
    for (const Set &s : kTexts) ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, s.object, s.attribute, s.text)) << Drain();
    Drain();
    std::filesystem::create_directory(dir_.path() / "sub");
  }

  std::string Path(const char *relative) { return (dir_.path() / relative).string(); }
  // An XML model written by hand, without file information: model Hand
  // holding A := 1 + 2. Answers its path.
  std::string WriteHandWrittenXmlModel() {
    const std::string path = Path("hand.xml");
    std::ofstream(path, std::ios::binary) << "<?xml version=\"1.0\"?>\n<qorx><model name=\"Hand\">\n"
                                             "<variable name=\"A\"><definition>1 + 2</definition></variable>\n"
                                             "</model></qorx>\n";
    return path;
  }

  // The output with the folder shown as DIR.
  std::string Output() {
    std::string text = Drain();
    const std::string folder = dir_.path().string();
    for (size_t at = text.find(folder); at != std::string::npos; at = text.find(folder))
      text.replace(at, folder.size(), "DIR");
    return text;
  }

  std::map<std::string, std::string> Snapshot() {
    std::map<std::string, std::string> texts;
    for (const char *object : kObjects)
      for (const char *attribute : kAttributes) {
        char buffer[1024] = {};
        int32_t n = QuorvelEngine_GetAtt(handle_, object, attribute, buffer, sizeof buffer);
        texts[std::string(object) + " " + attribute] = std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
      }
    Drain();
    return texts;
  }

  // Short whatever TMPDIR is: the saved Fileinfo line holds its path and
  // must stay within 70 columns to be found whole.
  test::TempDir dir_{test::TempBase::kShort};
};

TEST_F(ModelSavingTest, ALinkedModuleWithoutAFileStopsTheWholeSave) {
  const std::string model = Path("m.qel");
  std::ofstream(model, std::ios::binary) << "old";
  EXPECT_FALSE(QuorvelEngine_SaveModel(handle_, model.c_str()));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 4);
  EXPECT_EQ(Output(), "Syntax error: \r\nNo file can be written for Linkmodule Lk.\r\n");
  EXPECT_EQ(ReadWhole(model), "old");
  EXPECT_FALSE(std::filesystem::exists(Path("lk.qel")));
  // The model keeps no file from the save that failed.
  char buffer[256] = {};
  EXPECT_EQ(QuorvelEngine_GetAtt(handle_, "Savings", "Fileinfo", buffer, sizeof buffer), 0) << buffer;
}

TEST_F(ModelSavingTest, SavedAndReopenedEveryTextIsTheSame) {
  const std::map<std::string, std::string> before = Snapshot();
  EXPECT_EQ(before.at("B Value"), "37");
  EXPECT_EQ(before.at("B Description"), "odd~~~\rrun~ ~\rend~~~");
  ASSERT_TRUE(QuorvelEngine_SaveFile(handle_, "Lk", Path("sub/lk.qel").c_str())) << Drain();
  EXPECT_EQ(Output(), "\r\nWriting DIR/sub/lk.qel\r\n\r\nClosed DIR/sub/lk.qel\r\n");
  ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, Path("m.qel").c_str())) << Drain();
  // No progress marks in a host's output, and no warning.
  EXPECT_EQ(Output(), "\r\nWriting DIR/m.qel\r\n\r\nClosed DIR/m.qel\r\n");
  const std::string file = ReadWhole(Path("m.qel"));
  EXPECT_NE(file.find("Fileinfo: 0,Model Savings,2,2,0,0," + test::RecordPath(Path("m.qel")) + "\r\n"), std::string::npos) << file;
  // Saved before the model had a file, the linked module had its whole
  // path; the model's file now holds it relative to the model's folder.
  EXPECT_NE(file.find("Include 0,Linkmodule Lk,2,2,0,0,sub\\lk.qel\r\n"), std::string::npos) << file;
  EXPECT_EQ(file.find("Variable B"), std::string::npos) << "B lives in the linked file";

  ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
  ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, Path("m.qel").c_str())) << Drain();
  Drain();
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(ModelSavingTest, ALinkedModuleSavedBesideTheModelIsFoundThere) {
  // The model has its file first; the linked module's path is then kept
  // relative to the model's folder, wherever the engine's current folder is.
  ASSERT_TRUE(QuorvelEngine_SaveFile(handle_, "Lk", Path("first.qel").c_str())) << Drain();
  ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, Path("sub/m.qel").c_str())) << Drain();
  Drain();
  ASSERT_TRUE(QuorvelEngine_SaveFile(handle_, "Lk", Path("sub/lk.qel").c_str())) << Drain();
  EXPECT_EQ(Output(), "\r\nWriting DIR/sub/lk.qel\r\n\r\nClosed DIR/sub/lk.qel\r\n");
  char buffer[256] = {};
  QuorvelEngine_GetAtt(handle_, "Lk", "Fileinfo", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "0,Linkmodule Lk,2,2,0,0,lk.qel");
  // Saved without a path, each goes to the file it has.
  ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "B", "Title", "changed"));
  ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, nullptr)) << Drain();
  EXPECT_EQ(Output(), "\r\nWriting DIR/sub/lk.qel\r\n\r\nClosed DIR/sub/lk.qel\r\n\r\nWriting DIR/sub/m.qel\r\n\r\nClosed DIR/sub/m.qel\r\n");
  const std::map<std::string, std::string> before = Snapshot();
  ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
  ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, Path("sub/m.qel").c_str())) << Drain();
  Drain();
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(ModelSavingTest, AModelSavedIntoAnotherFolderStillFindsItsLinkedModule) {
  ASSERT_TRUE(QuorvelEngine_SaveFile(handle_, "Lk", Path("sub/lk.qel").c_str())) << Drain();
  ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, Path("m.qel").c_str())) << Drain();
  std::filesystem::create_directory(dir_.path() / "other");
  ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, Path("other/m2.qel").c_str())) << Drain();
  Drain();
  // The linked module's record now leads from the new folder to its file,
  // in the session and in the file written.
  char buffer[256] = {};
  QuorvelEngine_GetAtt(handle_, "Lk", "Fileinfo", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "0,Linkmodule Lk,2,2,0,0,..\\sub\\lk.qel");
  const std::string file = ReadWhole(Path("other/m2.qel"));
  EXPECT_NE(file.find("Include 0,Linkmodule Lk,2,2,0,0,..\\sub\\lk.qel\r\n"), std::string::npos) << file;
  const std::map<std::string, std::string> before = Snapshot();
  ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
  ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, Path("other/m2.qel").c_str())) << Drain();
  Drain();
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(ModelSavingTest, ARenamedLinkedModuleKeepsItsFileAndTheModelKeepsItsOwn) {
  ASSERT_TRUE(QuorvelEngine_SaveFile(handle_, "Lk", Path("sub/lk.qel").c_str())) << Drain();
  ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, Path("m.qel").c_str())) << Drain();
  ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
  ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, Path("m.qel").c_str())) << Drain();
  // The rename is written with the next save, under the linked module's new
  // name in its own file.
  QuorvelEngine_RenameObject(handle_, "Lk", "Lk2");
  ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, nullptr)) << Drain();
  Drain();
  EXPECT_NE(ReadWhole(Path("sub/lk.qel")).find("Linkmodule Lk2"), std::string::npos);
  // A save statement that takes the model file writes the model's file, not
  // the linked module's.
  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "Save All")) << Drain();
  EXPECT_NE(Output().find("Writing DIR/m.qel"), std::string::npos);
  const std::string linked = ReadWhole(Path("sub/lk.qel"));
  EXPECT_EQ(linked.find("Model Savings"), std::string::npos) << linked;
  EXPECT_NE(linked.find("Variable B"), std::string::npos) << linked;
  const std::map<std::string, std::string> before = Snapshot();
  ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
  ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, Path("m.qel").c_str())) << Drain();
  Drain();
  char buffer[256] = {};
  EXPECT_GT(QuorvelEngine_GetAtt(handle_, "Lk2", "Fileinfo", buffer, sizeof buffer), 0);
  EXPECT_EQ(Snapshot().at("B Value"), before.at("B Value"));
}

TEST_F(ModelSavingTest, AFileThatCannotBeWrittenLeavesEveryFileAsItWas) {
  ASSERT_TRUE(QuorvelEngine_SaveFile(handle_, "Lk", Path("sub/lk.qel").c_str())) << Drain();
  ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, Path("m.qel").c_str())) << Drain();
  const std::string model = ReadWhole(Path("m.qel"));
  // The linked file's folder goes away: the save reaches it after the
  // model's own changes are ready to write.
  std::filesystem::remove_all(Path("sub"));
  ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "A", "Title", "new title"));
  ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "B", "Title", "new title"));
  Drain();
  EXPECT_FALSE(QuorvelEngine_SaveModel(handle_, nullptr));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 6);
  EXPECT_EQ(Output(),
            "Evaluation error: \r\nCould not write the file \"DIR/sub/lk.qel\": No such file or directory.\r\n");
  EXPECT_EQ(ReadWhole(Path("m.qel")), model);
  EXPECT_FALSE(std::filesystem::exists(Path("sub")));
  std::vector<std::string> left;
  for (const auto &entry : std::filesystem::directory_iterator(dir_.path())) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"m.qel"}) << "no temporary file is left behind";
}

// A save to a path that cannot be written leaves the module (or the model)
// with the file it had: the next save without a path still writes there.
TEST_F(ModelSavingTest, ASaveToAPathThatCannotBeWrittenKeepsTheFileItHad) {
  ASSERT_TRUE(QuorvelEngine_SaveFile(handle_, "Lk", Path("sub/lk.qel").c_str())) << Drain();
  ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, Path("m.qel").c_str())) << Drain();
  Drain();
  const std::string unwritable = Path("gone/x.qel");
  for (const char *module : {"Lk", "Savings"}) {
    char before[256] = {};
    QuorvelEngine_GetAtt(handle_, module, "Fileinfo", before, sizeof before);
    EXPECT_FALSE(QuorvelEngine_SaveFile(handle_, module, unwritable.c_str())) << module;
    EXPECT_EQ(QuorvelEngine_GetError(handle_), 6);
    EXPECT_EQ(Output(),
              "Evaluation error: \r\nCould not write the file \"DIR/gone/x.qel\": No such file or directory.\r\n");
    char after[256] = {};
    QuorvelEngine_GetAtt(handle_, module, "Fileinfo", after, sizeof after);
    EXPECT_STREQ(after, before) << module;
  }
  ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "B", "Title", "changed"));
  ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "A", "Title", "changed"));
  Drain();
  EXPECT_TRUE(QuorvelEngine_SaveModel(handle_, nullptr));
  EXPECT_EQ(Output(), "\r\nWriting DIR/sub/lk.qel\r\n\r\nClosed DIR/sub/lk.qel\r\n\r\nWriting DIR/m.qel\r\n\r\nClosed DIR/m.qel\r\n");
}

TEST_F(ModelSavingTest, APlainModuleSavedToAPathIsWrittenThereAndReadsBackAsAModule) {
  // A plain module lives in its holder's file: the path gets a copy.
  ASSERT_TRUE(QuorvelEngine_SaveFile(handle_, "Costs", Path("costs.qel").c_str())) << Drain();
  EXPECT_EQ(Output(), "\r\nWriting DIR/costs.qel\r\n\r\nClosed DIR/costs.qel\r\n");
  const std::string copy = ReadWhole(Path("costs.qel"));
  EXPECT_NE(copy.find("Variable Rent\r\n"), std::string::npos) << copy;
  char buffer[256] = {};
  EXPECT_EQ(QuorvelEngine_GetAtt(handle_, "Costs", "Fileinfo", buffer, sizeof buffer), 0) << buffer;

  // Added to another model, the copy computes as it did.
  ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
  ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Other"));
  ASSERT_TRUE(QuorvelEngine_CreateObject(handle_, "Other", "Variable", "A"));
  ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "A", "Definition", "12 * 3"));
  ASSERT_TRUE(QuorvelEngine_AddModule(handle_, Path("costs.qel").c_str(), 0)) << Drain();
  Drain();
  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "(Rent)"));
  EXPECT_EQ(Drain(), "9\r\n");
}

TEST_F(ModelSavingTest, SavingOrAddingWhatIsNotThereFailsWithItsReason) {
  struct Case {
    bool (*call)(void *, const std::string &);
    const char *expected;
  };
  const Case cases[] = {
      {[](void *h, const std::string &p) { return QuorvelEngine_SaveFile(h, "A", p.c_str()); },
       "Syntax error: \r\nNo such module, A.\r\n"},
      {[](void *h, const std::string &p) { return QuorvelEngine_AddModule(h, p.c_str(), 0); },
       "Syntax error: \r\nCannot open the file \"DIR/none.qel\".\r\n"},
  };
  for (const Case &c : cases) {
    EXPECT_FALSE(c.call(handle_, Path("none.qel")));
    EXPECT_EQ(QuorvelEngine_GetError(handle_), 4);
    EXPECT_EQ(Output(), c.expected);
    EXPECT_FALSE(std::filesystem::exists(Path("none.qel")));
  }
}

// A model file without file information gives the opened model its record,
// which the file lacks: a save without a path writes it there.
TEST_F(ModelSavingTest, AModelOpenedWithoutFileInformationIsWrittenByTheNextSave) {
  ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
  const std::string path = Path("hand.qel");
  std::ofstream(path, std::ios::binary) << "Model Hand\nVariable A\nDefinition: 1 + 2\nClose Hand\n";
  ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, path.c_str())) << Drain();
  Drain();
  ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, nullptr)) << Drain();
  EXPECT_EQ(Output(), "\r\nWriting DIR/hand.qel\r\n\r\nClosed DIR/hand.qel\r\n");
  const std::string file = ReadWhole(path);
  EXPECT_NE(file.find("Fileinfo: 0,Model Hand,2,2,0,0," + test::RecordPath(path) + "\r\n"), std::string::npos) << file;
}

TEST_F(ModelSavingTest, AnXmlModelWithoutFileInformationIsSavedAsXml) {
  ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
  const std::string path = WriteHandWrittenXmlModel();
  ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, path.c_str())) << Drain();
  ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "A", "Title", "changed"));
  Drain();
  // Saved in place and to a new path alike, the file stays XML.
  for (const std::string &target : {std::string(), Path("copy.xml")}) {
    ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, target.empty() ? nullptr : target.c_str())) << Drain();
    Drain();
    const std::string file = ReadWhole(target.empty() ? path : target);
    EXPECT_EQ(file.rfind("<?xml", 0), 0u) << file;
    EXPECT_NE(file.find("<title>changed</title>"), std::string::npos) << file;
  }
}

TEST_F(ModelSavingTest, AnXmlModelFindsALinkedFileInAFolderNamedOutsideAscii) {
  ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
  const std::string path = WriteHandWrittenXmlModel();
  ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, path.c_str())) << Drain();
  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "Linkmodule Lm\nVariable Inside\nInside := 5\nClose Lm")) << Drain();
  // A folder whose name holds e acute: the byte 233 to the engine, UTF-8
  // to the system.
  const std::string folder = "caf\xe9";
  std::filesystem::create_directory(dir_.path() / "caf\u00e9");
  ASSERT_TRUE(QuorvelEngine_SaveFile(handle_, "Lm", Path((folder + "/lm.qel").c_str()).c_str())) << Drain();
  ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, nullptr)) << Drain();
  Drain();
  EXPECT_NE(ReadWhole(path).find("caf&#xE9;\\lm.qel"), std::string::npos) << ReadWhole(path);
  ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
  ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, path.c_str())) << Drain();
  Drain();
  char buffer[64] = {};
  EXPECT_EQ(QuorvelEngine_GetAtt(handle_, "Inside", "Value", buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "5");
}

// A save through a link puts its temporary file beside the link's target:
// a target the engine cannot name (a CJK character) is reported, and the
// file stays as it was.
TEST_F(ModelSavingTest, ASaveThroughALinkToANameTheEngineCannotHoldIsRefused) {
  const std::filesystem::path target = dir_.path() / "\u76ee.qel";
  std::ofstream(target, std::ios::binary) << "old";
  std::filesystem::create_symlink(target, dir_.path() / "link.qel");
  ASSERT_TRUE(QuorvelEngine_SaveFile(handle_, "Lk", Path("lk.qel").c_str())) << Drain();
  Drain();
  EXPECT_FALSE(QuorvelEngine_SaveModel(handle_, Path("link.qel").c_str()));
  const std::string out = Output();
  EXPECT_NE(out.find("The system's name DIR/Temp of ?.qel."), std::string::npos) << out;
  EXPECT_EQ(ReadWhole(target.string()), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 4) << "no temporary file is left";
}

// An engine started in a folder whose name it cannot hold (CJK characters)
// refuses a save by a path relative to that folder, naming the character,
// and leaves nothing there: no temporary file, however often it is tried.
TEST_F(ModelSavingTest, ASaveIntoAFolderWhoseNameTheEngineCannotHoldLeavesNothingThere) {
  const std::filesystem::path folder = dir_.path() / "\u65e5\u672c";
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  // The engine takes the process's directory as its own at start; the
  // process's is put back whatever the test finds.
  struct Back {
    const char *folder;
    ~Back() { (void)chdir(folder); }
  } back{previous};
  ASSERT_TRUE(QuorvelEngine_Terminate(&handle_));
  ASSERT_EQ(chdir(folder.c_str()), 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Here"));
  Drain();
  for (const char *path : {"x.qel", "x.qel", "sub/y.qel"}) {
    EXPECT_FALSE(QuorvelEngine_SaveModel(handle_, path)) << path;
    EXPECT_EQ(QuorvelEngine_GetError(handle_), 6) << path;
    const std::string out = Output();
    EXPECT_NE(out.find("holds the character U+65E5"), std::string::npos) << path << ": " << out;
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << path;
  }
}

TEST_F(ModelSavingTest, ALinkedModuleFileWithoutFileInformationIsSavedWhereItCameFrom) {
  struct Case {
    const char *file, *text, *opening;
  } cases[] = {
      {"lt.qel", "Linkmodule Lt\nVariable P\nDefinition: 3\n\nClose Lt\n", "{ Written by"},
      {"lt.xml",
       "<?xml version=\"1.0\"?>\n<qorx><linkmodule name=\"Lt\"><variable name=\"P\">"
       "<definition>3</definition></variable></linkmodule></qorx>\n",
       "<?xml"},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Host"));
    std::ofstream(Path(c.file), std::ios::binary) << c.text;
    ASSERT_TRUE(QuorvelEngine_AddModule(handle_, Path(c.file).c_str(), 0)) << Drain();
    ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "P", "Title", "changed"));
    Drain();
    EXPECT_TRUE(QuorvelEngine_SaveModel(handle_, Path("host.qel").c_str())) << c.file << Drain();
    Drain();
    const std::string linked = ReadWhole(Path(c.file));
    EXPECT_EQ(linked.rfind(c.opening, 0), 0u) << linked;
    EXPECT_NE(linked.find("changed"), std::string::npos) << linked;
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, Path("host.qel").c_str())) << Drain();
    Drain();
    ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "(P)"));
    EXPECT_EQ(Drain(), "3\r\n") << c.file;
  }
}

TEST_F(ModelSavingTest, ALinkedModuleGivenItsFileByATypedLineIsSavedThereNotOverTheModel) {
  ASSERT_TRUE(QuorvelEngine_SaveFile(handle_, "Lk", Path("lk.qel").c_str())) << Drain();
  ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, Path("m.qel").c_str())) << Drain();
  ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
  ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, Path("m.qel").c_str())) << Drain();
  // The model's file is the one opened last; the typed record names another.
  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "Linkmodule Typed\nFileinfo: 0,Linkmodule Typed,2,2,0,0,typed.qel\n"
                                                 "Variable Inside\nInside := 5\nClose Typed\n"))
      << Drain();
  Drain();
  char buffer[256] = {};
  QuorvelEngine_GetAtt(handle_, "Typed", "Fileinfo", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "0,Linkmodule Typed,2,2,0,0,typed.qel");
  ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, nullptr)) << Drain();
  Drain();
  const std::string model = ReadWhole(Path("m.qel"));
  EXPECT_NE(model.find("Model Savings"), std::string::npos) << model;
  EXPECT_NE(model.find("Include 0,Linkmodule Typed,2,2,0,0,typed.qel"), std::string::npos) << model;
  EXPECT_NE(ReadWhole(Path("typed.qel")).find("Variable Inside"), std::string::npos);
  ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
  ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, Path("m.qel").c_str())) << Drain();
  Drain();
  EXPECT_EQ(QuorvelEngine_GetAtt(handle_, "Inside", "Value", buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "5");
  EXPECT_GT(QuorvelEngine_GetAtt(handle_, "A", "Definition", buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "12 * 3");
}

TEST_F(ModelSavingTest, ALinkedModuleWrittenInsideTheModelFileIsSavedToItsOwnFile) {
  ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
  const std::string path = Path("hm.qel");
  std::ofstream(path, std::ios::binary) << "Model Hm\nFileinfo: 0,Model Hm,2,2,0,0,hm.qel\n\nVariable Top\nDefinition: 1\n\n"
                                           "Linkmodule Inl\nFileinfo: 0,Linkmodule Inl,2,2,0,0,inl.qel\n\n"
                                           "Variable Deep\nDefinition: 2\n\nClose Inl\n\nClose Hm\n";
  ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, path.c_str())) << Drain();
  Drain();
  char buffer[256] = {};
  QuorvelEngine_GetAtt(handle_, "Inl", "Fileinfo", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "0,Linkmodule Inl,2,2,0,0,inl.qel");
  ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "Deep", "Title", "changed"));
  ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, nullptr)) << Drain();
  EXPECT_EQ(Output(), "\r\nWriting DIR/inl.qel\r\n\r\nClosed DIR/inl.qel\r\n");
  EXPECT_NE(ReadWhole(path).find("Variable Top"), std::string::npos) << "the model's file is left as it was";
  EXPECT_NE(ReadWhole(Path("inl.qel")).find("Title: changed"), std::string::npos);
}

// A change is marked on the file that holds the object when it is made: the
// kept answer for "which file holds B" must not outlive a move of B or a
// new class for its module.
TEST_F(ModelSavingTest, AChangeMarksTheFileThatHoldsTheObjectNow) {
  const auto changed = [](const char *object) {
    NameText name;
    name.Assign(object);
    return DocumentIsChanged(FindObjectByName(UppercaseNameText(name)));
  };
  const auto saveAll = [&] {
    ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, nullptr)) << Drain();
    Drain();
    ASSERT_FALSE(changed("Savings") || changed("Lk"));
  };
  ASSERT_TRUE(QuorvelEngine_SaveFile(handle_, "Lk", Path("lk.qel").c_str())) << Drain();
  ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, Path("m.qel").c_str())) << Drain();
  Drain();
  ASSERT_FALSE(changed("Savings") || changed("Lk"));
  ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "B", "Title", "in Lk"));
  EXPECT_TRUE(changed("Lk"));
  EXPECT_FALSE(changed("Savings"));
  saveAll();

  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "Move B Savings\n")) << Drain();
  saveAll();
  ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "B", "Title", "in Savings"));
  EXPECT_TRUE(changed("Savings"));
  EXPECT_FALSE(changed("Lk"));
  saveAll();

  // Rent's module becomes a file of its own.
  ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "Rent", "Title", "in Costs"));
  EXPECT_TRUE(changed("Savings"));
  saveAll();
  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "Class Costs: Linkmodule\n")) << Drain();
  Drain();
  ASSERT_TRUE(QuorvelEngine_SaveFile(handle_, "Costs", Path("costs.qel").c_str())) << Drain();
  saveAll();
  ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "Rent", "Title", "in its own file"));
  EXPECT_TRUE(changed("Costs"));
  EXPECT_FALSE(changed("Savings"));
}

// Settings that take a fraction, or any number at all (an infinity, NaN),
// read back as set, not as the whole number the engine works with.
TEST_F(ModelSavingTest, SystemVariablesThatTakeAFractionKeepItInTextAndXml) {
  struct Case {
    const char *commands;
    std::vector<std::pair<const char *, const char *>> values;
  };
  const Case cases[] = {
      {"TimeLimit := 2.5\nRandomseed := 12.25\n", {{"TimeLimit", "2.5"}, {"Randomseed", "12.25"}}},
      {"TimeLimit := 1/0\n", {{"TimeLimit", "INF"}}},
      {"TimeLimit := -1/0\n", {{"TimeLimit", "-INF"}}},
      {"TimeLimit := 0/0\n", {{"TimeLimit", "NAN"}}},
  };
  for (const Case &c : cases) {
    for (const char *name : {"plain.qel", "plain.xml"}) {
      ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
      const std::string path = Path(name);
      if (std::string(name).ends_with(".xml"))
        std::ofstream(path, std::ios::binary) << "<?xml version=\"1.0\"?>\n<qorx><model name=\"Plain\">\n"
                                                 "</model></qorx>\n";
      else
        std::ofstream(path, std::ios::binary) << "Model Plain\nClose Plain\n";
      ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, path.c_str())) << Drain();
      ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, c.commands)) << Drain();
      Drain();
      const std::string copy = Path((std::string("copy-") + name).c_str());
      ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, copy.c_str())) << Drain();
      ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
      ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, copy.c_str())) << Drain();
      Drain();
      for (const auto &[variable, value] : c.values) {
        char buffer[64] = {};
        QuorvelEngine_GetAtt(handle_, variable, "Value", buffer, sizeof buffer);
        EXPECT_STREQ(buffer, value) << name << " " << variable << "\n" << ReadWhole(copy);
      }
      Drain();
    }
  }
}

TEST_F(ModelSavingTest, SystemVariableFractionBelowATenthReadsBackWithoutAWarning) {
  ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
  const std::string path = Path("tenth.qel");
  std::ofstream(path, std::ios::binary) << "Model Tenth\nClose Tenth\n";
  ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, path.c_str())) << Drain();
  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "TimeLimit := 1/81\n")) << Drain();
  const std::string copy = Path("copy-tenth.qel");
  ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, copy.c_str())) << Drain();
  ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
  const bool opened = QuorvelEngine_OpenModel(handle_, copy.c_str());
  const std::string output = Drain();
  EXPECT_TRUE(opened) << output;
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 0) << output << "\n" << ReadWhole(copy);
  EXPECT_EQ(output.find("Too many digits"), std::string::npos) << output;
  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "(TimeLimit * 81 = 1)\n"));
  EXPECT_EQ(Drain(), "1\r\n");
}

}  // namespace
// A copy names the linked module only by its file: a copy that would name
// no file, or a file without the module's unsaved changes, is refused with
// the reason through each save statement that writes one, and the file on
// disk stays. Once the linked file holds the module the copy is written
// and reads back whole from its own folder.
TEST_F(ModelSavingTest, ACopyIsWrittenOnlyWhenItsLinkedModulesAreInTheirFiles) {
  std::filesystem::create_directory(dir_.path() / "other");
  const std::string copy = Path("other/copy.qel");
  std::ofstream(copy, std::ios::binary) << "old";
  const struct {
    const char *statement;
    const char *reason;
  } kRefusals[] = {
      {"Save Model In ", "has no file of its own"},
      {"Save Savings In ", "has no file of its own"},
  };
  for (const auto &r : kRefusals) {
    EXPECT_FALSE(QuorvelEngine_SendCommand(handle_, (std::string(r.statement) + copy).c_str())) << r.statement;
    EXPECT_EQ(QuorvelEngine_GetError(handle_), 4) << r.statement;
    EXPECT_EQ(Output(), std::string("Syntax error: \r\nDIR/other/copy.qel was not written: Linkmodule Lk ") +
                            r.reason + ", and a copy names it only by its file.\r\n")
        << r.statement;
    EXPECT_EQ(ReadWhole(copy), "old") << r.statement;
  }

  ASSERT_TRUE(QuorvelEngine_SaveFile(handle_, "Lk", Path("sub/lk.qel").c_str())) << Drain();
  ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "B", "Title", "not yet in its file"));
  Drain();
  EXPECT_FALSE(QuorvelEngine_SendCommand(handle_, ("Save Model In " + copy).c_str()));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 4);
  EXPECT_NE(Output().find("Linkmodule Lk has changes not saved to its file"), std::string::npos);
  EXPECT_EQ(ReadWhole(copy), "old");

  ASSERT_TRUE(QuorvelEngine_SaveFile(handle_, "Lk", Path("sub/lk.qel").c_str())) << Drain();
  Drain();
  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, ("Save Model In " + copy).c_str())) << Drain();
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 0);
  Drain();
  const std::map<std::string, std::string> before = Snapshot();
  EXPECT_EQ(before.at("B Title"), "not yet in its file");
  ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
  ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, copy.c_str())) << Drain();
  Drain();
  EXPECT_EQ(Snapshot(), before);
}


// The file a module of the model is kept in is that module's only copy: no
// save of anything else writes it, whichever route and spelling names it.
TEST_F(ModelSavingTest, NoSaveWritesTheFileAnotherModuleOfTheModelIsKeptIn) {
  ASSERT_TRUE(QuorvelEngine_SaveFile(handle_, "Lk", Path("sub/lk.qel").c_str())) << Drain();
  ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, Path("m.qel").c_str())) << Drain();
  ASSERT_TRUE(QuorvelEngine_CreateObject(handle_, "Savings", "Linkmodule", "Lk2"));
  ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "A", "Title", "changed since the save"));
  std::filesystem::create_symlink(Path("sub/lk.qel"), Path("alias.qel"));
  Drain();
  const std::string lk = ReadWhole(Path("sub/lk.qel"));
  const std::string model = ReadWhole(Path("m.qel"));
  const std::string lkFile = "Linkmodule Lk, another module of the open model.\r\n";
  const std::string modelFile = "Model Savings, another module of the open model.\r\n";
  const struct {
    std::string statement;  // a command, or "@file MODULE" / "@model" for the C API
    std::string target;
    const std::string &keeper;
  } kRoutes[] = {
      {"Save Model In ", Path("sub/lk.qel"), lkFile},
      {"Save In ", Path("sub/lk.qel"), lkFile},
      {"Save Savings In ", Path("sub/lk.qel"), lkFile},
      {"Save A In ", Path("m.qel"), modelFile},
      {"Save Model In ", Path("sub/../sub/./lk.qel"), lkFile},
      {"Save Model In ", Path("alias.qel"), lkFile},
      {"@file Lk2", Path("sub/lk.qel"), lkFile},
      {"@file Costs", Path("sub/lk.qel"), lkFile},
      {"@file Lk", Path("m.qel"), modelFile},
      {"@model", Path("sub/lk.qel"), lkFile},
  };
  for (const auto &r : kRoutes) {
    const std::string route = r.statement + r.target;
    bool answer = true;
    if (r.statement == "@model") answer = QuorvelEngine_SaveModel(handle_, r.target.c_str());
    else if (r.statement.starts_with("@file "))
      answer = QuorvelEngine_SaveFile(handle_, r.statement.substr(6).c_str(), r.target.c_str());
    else answer = QuorvelEngine_SendCommand(handle_, route.c_str());
    EXPECT_FALSE(answer) << route;
    EXPECT_EQ(QuorvelEngine_GetError(handle_), 4) << route;
    const std::string output = Output();
    EXPECT_NE(output.find(" was not written: it is the file of " + r.keeper), std::string::npos) << route << output;
    EXPECT_EQ(ReadWhole(Path("sub/lk.qel")), lk) << route;
    EXPECT_EQ(ReadWhole(Path("m.qel")), model) << route;
  }
  // The model and the linked module keep the files they had.
  char buffer[256] = {};
  ASSERT_GT(QuorvelEngine_GetAtt(handle_, "Savings", "Fileinfo", buffer, sizeof buffer), 0);
  EXPECT_NE(std::string(buffer).find("m.qel"), std::string::npos) << buffer;
  ASSERT_TRUE(QuorvelEngine_DeleteObject(handle_, "Lk2"));
  ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, nullptr)) << Drain();
  Drain();
  const std::map<std::string, std::string> before = Snapshot();
  ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
  ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, Path("m.qel").c_str())) << Drain();
  Drain();
  EXPECT_EQ(Snapshot(), before);
}

// A result file writes the objects of every module in its rows: unlike a
// model copy it needs no file of the linked module, and is not refused.
TEST_F(ModelSavingTest, AResultFileWritesALinkedModuleWithoutAFileInline) {
  for (const char *writer : {"1", "2", "3"}) {
    const std::string target = Path((std::string("r") + writer + ".txt").c_str());
    const std::string statement = std::string("Save ") + writer + " Model In " + target;
    EXPECT_TRUE(QuorvelEngine_SendCommand(handle_, statement.c_str())) << statement << Drain();
    EXPECT_EQ(QuorvelEngine_GetError(handle_), 0) << statement;
    Drain();
    const std::string file = ReadWhole(target);
    EXPECT_NE(file.find("A + 1"), std::string::npos) << statement << file;  // B's definition, kept in Lk
  }
  // A model copy still names the linked module by its file, which it lacks.
  EXPECT_FALSE(QuorvelEngine_SendCommand(handle_, ("Save Model In " + Path("copy.qel")).c_str()));
  EXPECT_NE(Output().find("has no file of its own"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(Path("copy.qel")));
}

}  // namespace vosk
