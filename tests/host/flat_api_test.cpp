// flat_api_test.cpp - the exported C functions over a started engine.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/model_state.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/current_module.h"
#include "objects/module_readers.h"
#include "objects/class_categories.h"
#include "objects/object_creation.h"
#include "objects/record_accessors.h"
#include "objects/remembered_objects.h"
#include "platform/message_box.h"
#include "runtime/numbered_messages.h"
#include "runtime/pool_allocator.h"
#include "runtime/system_services.h"
#include "runtime/tex.h"
#include "support/host_api_fixture.h"
#include "support/test_block_source.h"
#include "support/temp_dir.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

using test::HostApiTest;

ObjectId Named(const char *name) {
  NameText n;
  n.Assign(name);
  return FindObjectByName(UppercaseNameText(n));
}

TEST(FlatApiWithoutEngine, AnswersNotInitialisedAndTheSmokeTest) {
  EXPECT_EQ(QuorvelEngine_GetError(nullptr), 20);
  int32_t zero = 0;
  EXPECT_EQ(QuorvelEngine_GetError(&zero), 20);
  EXPECT_FALSE(QuorvelEngine_SendCommand(&zero, "1"));
  EXPECT_FALSE(QuorvelEngine_NewModel(nullptr, "M"));
  char buffer[8] = "x";
  EXPECT_EQ(QuorvelEngine_GetAtt(&zero, "A", "B", buffer, 8), 0);
  EXPECT_STREQ(buffer, "") << "the caller's buffer is always terminated";
  std::strcpy(buffer, "stale");
  EXPECT_EQ(QuorvelEngine_GetOutput(&zero, buffer, 8), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(QuorvelEngine_GetOutputSize(&zero), 0);
  EXPECT_FALSE(QuorvelEngine_HasQuit(&zero));
  void *handle = nullptr;
  EXPECT_FALSE(QuorvelEngine_Terminate(&handle));
  EXPECT_EQ(TryIt(3, 7), 307);
  EXPECT_EQ(WEP(0), 1);
}

TEST(BuildNumber, ComesFromTheFourthFieldOfTheProductVersion) {
  struct Case {
    const char *text;
    int32_t expected;
  } cases[] = {
      {"3, 1, 0, 19", 19}, {"3,1,0,7", 7},   {"3, 1, 0,   42x", 42},
      {"3, 1, 0", 5},      {"3, 1, 0, ", 5}, {"3, 1, 0, x", 0},
  };
  for (const Case &c : cases) EXPECT_EQ(BuildNumberFromProductVersion(c.text, 5), c.expected) << c.text;
}

TEST_F(HostApiTest, StartsWithTheWelcomeAndLeavesTheCurrentModule) {
  ShipHome();
  ObjectId before = CurrentModule();
  ASSERT_TRUE(QuorvelEngine_Initialize(&handle_));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 0);
  EXPECT_NE(Drain().find("Vosk 3.1.0 build 1\r\n"), std::string::npos);
  EXPECT_EQ(CurrentModule(), before);
  // The three start modules are modules, whatever else shares a name with
  // them.
  EXPECT_EQ(StartModule1(), Named("Main"));
  EXPECT_EQ(StartModule3(), Named("Libraries"));
  EXPECT_EQ(StartModule4(), Named("Session"));
  for (ObjectId module : {StartModule1(), StartModule3(), StartModule4()}) {
    ASSERT_NE(module, 0);
    EXPECT_EQ(ObjectClass(module), kClassModule);
  }
  // A second Initialize keeps the engine and closes the model.
  ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
  void *again = nullptr;
  EXPECT_TRUE(QuorvelEngine_Initialize(&again));
  EXPECT_EQ(again, handle_);
  EXPECT_EQ(EngineState(), kNoModel);
  EXPECT_EQ(Named("M"), 0);
}

// A start-up file that leaves a module open holds none of the start
// modules: they outlive the close of a model, which deletes that module.
TEST_F(HostApiTest, AModuleAStartupFileLeavesOpenHoldsNoStartModule) {
  ShipHome();
  home_.WriteFile("startup.vsk", "Module Tools\nVariable Tv\n");
  ASSERT_TRUE(Start());
  EXPECT_EQ(CurrentModule(), 0);
  ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
  ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
  EXPECT_EQ(StartModule1(), Named("Main"));
  EXPECT_EQ(StartModule3(), Named("Libraries"));
  EXPECT_EQ(StartModule4(), Named("Session"));
  for (ObjectId module : {StartModule1(), StartModule3(), StartModule4()}) EXPECT_TRUE(ObjectExists(module));
}

// The start-up model is the engine's own: a name it lacks is reported as an
// error in it, and no offer to make it is put.
TEST_F(HostApiTest, TheStartupModelOffersToMakeNoNameItLacks) {
  ShipHome();
  home_.WriteFile("startup.qel", "Definition StatsList: [0.05, 0.25, 0.5, 0.75, Zzunknown]\n");
  ASSERT_TRUE(QuorvelEngine_Initialize(&handle_));
  const std::string out = Drain();
  EXPECT_NE(out.find("Unknown identifier: Zzunknown."), std::string::npos) << out;
  EXPECT_EQ(out.find("create the Variable"), std::string::npos) << out;
}

TEST_F(HostApiTest, MissingStartupModelOrStringListFailsTheStartCleanly) {
  EXPECT_FALSE(QuorvelEngine_Initialize(&handle_));  // an empty home: no string-list file
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 20);
  ShipDataFile("quorvel.i");
  EXPECT_FALSE(QuorvelEngine_Initialize(&handle_));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 20);
  // The next start, with the model shipped, begins afresh.
  ShipDataFile("startup.qel");
  EXPECT_TRUE(QuorvelEngine_Initialize(&handle_));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 0);
  EXPECT_NE(Drain().find("Vosk 3.1.0"), std::string::npos);
}

// A fault in the string-list file fails the start, whose output no host can
// drain: the fault is shown as a message box, naming the file and the line.
TEST_F(HostApiTest, FaultyStringListFileIsShownWhenTheStartFails) {
  ShipHome();
  const std::filesystem::path catalogue = home_.path() / "quorvel.i";
  std::ofstream(catalogue, std::ios::app) << "\n@\n";
  std::string shown;
  platform::MessageBoxHook previous = platform::SetMessageBoxHook(
      [&](const std::string &caption, const std::string &text) { shown += caption + "|" + text + "\n"; });
  EXPECT_FALSE(QuorvelEngine_Initialize(&handle_));
  platform::SetMessageBoxHook(previous);
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 20);
  const std::string expected = "Fatal Error: Qel not properly installed|" + catalogue.string() + ": Error in line ";
  EXPECT_EQ(shown.rfind(expected, 0), 0u) << shown;
  EXPECT_NE(shown.find(": Illegal character: @\n"), std::string::npos) << shown;
  EXPECT_EQ(shown.find('\n'), shown.size() - 1) << "shown more than once: " << shown;
}

TEST_F(HostApiTest, OneModelAtATime) {
  ShipHome();
  ASSERT_TRUE(Start());
  EXPECT_TRUE(QuorvelEngine_CloseModel(handle_));  // no model: nothing changes
  EXPECT_EQ(EngineState(), kNoModel);
  EXPECT_FALSE(QuorvelEngine_NewModel(handle_, ""));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 4);
  ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
  EXPECT_EQ(EngineState(), kNewModelState);
  EXPECT_EQ(OpenModelId(), Named("M"));
  Drain();
  EXPECT_FALSE(QuorvelEngine_NewModel(handle_, "Other"));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 4);
  EXPECT_NE(Drain().find("Only one model may be open at a time"), std::string::npos);
  EXPECT_TRUE(QuorvelEngine_CloseModel(handle_));
  EXPECT_EQ(EngineState(), kNoModel);
  EXPECT_EQ(Named("M"), 0);
  EXPECT_TRUE(QuorvelEngine_NewModel(handle_, "Other"));
}

// A name the model cannot take refuses the model: the answer is false with
// a command error, and no model is left open, so the host's next NewModel
// or OpenModel is not refused for one it was told was never made.
TEST_F(HostApiTest, ARefusedNewModelLeavesNoModel) {
  ShipHome();
  ASSERT_TRUE(Start());
  test::TempDir dir;
  const std::string file = dir.WriteFile("m.qel", "Model Kept\n\nClose Kept\n").string();
  for (const char *name : {"a b", "1ab", "a-b", "x.y"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(QuorvelEngine_NewModel(handle_, name));
    EXPECT_EQ(QuorvelEngine_GetError(handle_), 4);
    EXPECT_EQ(EngineState(), kNoModel);
    EXPECT_EQ(Named("Untitled"), 0);
    Drain();
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Next")) << Drain();
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, file.c_str())) << Drain();
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    Drain();
  }
}

// A Quit line inside a model or module file does not cut the file short: it is refused at its line with a command error, the lines
// after it are read, the session goes on, and a save writes the whole model.
TEST_F(HostApiTest, AQuitInAModelOrModuleFileIsRefusedAndTheFileReadWhole) {
  ShipHome();
  ASSERT_TRUE(Start());
  test::TempDir dir;
  const std::string body = "Variable A\nDefinition: 1\n\nQuit\n\nVariable B\nDefinition: 2\n\n";
  const std::string model = dir.WriteFile("quit.qel", "Model Q\n\n" + body + "Close Q\n").string();
  const std::string module = dir.WriteFile("part.qel", "Module Part\n\n" + body + "Close Part\n").string();
  const std::string saved = (dir.path() / "saved.qel").string();
  for (const bool added : {false, true}) {
    SCOPED_TRACE(added ? "module added" : "model opened");
    if (added) {
      ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
      EXPECT_TRUE(QuorvelEngine_AddModule(handle_, module.c_str(), 0));
    } else {
      EXPECT_TRUE(QuorvelEngine_OpenModel(handle_, model.c_str()));
    }
    EXPECT_EQ(QuorvelEngine_GetError(handle_), 4);
    const std::string shown = Drain();
    EXPECT_NE(shown.find("at line 6"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Quit does not end the reading of a model or module file"), std::string::npos) << shown;
    EXPECT_FALSE(QuorvelEngine_HasQuit(handle_));
    EXPECT_TRUE(QuorvelEngine_SendCommand(handle_, "(A + B)"));
    EXPECT_EQ(Drain(), "3\r\n");
    ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, saved.c_str())) << Drain();
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, saved.c_str())) << Drain();
    Drain();
    EXPECT_TRUE(QuorvelEngine_SendCommand(handle_, "(A + B)"));
    EXPECT_EQ(Drain(), "3\r\n");
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    Drain();
  }
}

// A Quit statement ends the model state and leaves the model object: a
// second Initialize, like CloseModel, still closes it.
TEST_F(HostApiTest, InitializeAgainClosesAModelAQuitLeftStanding) {
  ShipHome();
  ASSERT_TRUE(Start());
  ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "Variable Kept\nQuit\n"));
  EXPECT_EQ(EngineState(), kNoModel);
  ASSERT_NE(Named("Kept"), 0);
  EXPECT_TRUE(QuorvelEngine_Initialize(&handle_));
  EXPECT_EQ(OpenModelId(), 0);
  EXPECT_EQ(Named("M"), 0);
  EXPECT_EQ(Named("Kept"), 0);
  EXPECT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
}

TEST_F(HostApiTest, OpenModelOfAMissingFileOrOneWithoutAModelFails) {
  ShipHome();
  ASSERT_TRUE(Start());
  std::string missing = (home_.path() / "none.qel").string();
  EXPECT_FALSE(QuorvelEngine_OpenModel(handle_, missing.c_str()));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 4);
  EXPECT_NE(Drain().find("none.qel"), std::string::npos);
  std::string empty = home_.WriteFile("empty.qel", "").string();
  EXPECT_FALSE(QuorvelEngine_OpenModel(handle_, empty.c_str()));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 4);
  EXPECT_EQ(EngineState(), kNoModel);
  EXPECT_EQ(OpenModelId(), 0);
  std::string tooLong(300, 'a');
  EXPECT_FALSE(QuorvelEngine_OpenModel(handle_, tooLong.c_str()));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 4);
}

class HostApiModelTest : public HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
    ASSERT_TRUE(QuorvelEngine_CreateObject(handle_, "M", "Variable", "X"));
    ASSERT_TRUE(QuorvelEngine_CreateObject(handle_, "M", "Variable", "Y"));
    Drain();
  }
};

TEST_F(HostApiModelTest, CreateObjectNamesWhatIsMissing) {
  struct Case {
    const char *module, *className, *lead;
  } cases[] = {{"Nowhere", "Variable", "No such module, Nowhere"},
               {"M", "Gadget", "No such class, Gadget"}};
  for (const Case &c : cases) {
    EXPECT_FALSE(QuorvelEngine_CreateObject(handle_, c.module, c.className, "Z"));
    EXPECT_EQ(QuorvelEngine_GetError(handle_), 4);
    EXPECT_NE(Drain().find(c.lead), std::string::npos) << c.lead;
  }
  EXPECT_FALSE(QuorvelEngine_DeleteObject(handle_, "Nobody"));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 9);
  EXPECT_TRUE(QuorvelEngine_DeleteObject(handle_, "Y"));
  EXPECT_EQ(Named("Y"), 0);
}

// A name that is no identifier (a blank inside one among them) makes no
// object; the host is told as the statement making the object tells it,
// with the name as the host wrote it.
TEST_F(HostApiModelTest, CreateObjectRefusesNamesThatAreNoIdentifiers) {
  const struct {
    const char *name, *shown;
  } cases[] = {{"a b18", "a b18"}, {"Two words", "Two words"}, {"1st", "1st"}, {"x+y", "x+y"}};
  for (const auto &c : cases) {
    EXPECT_FALSE(QuorvelEngine_CreateObject(handle_, "M", "Variable", c.name)) << c.name;
    EXPECT_EQ(QuorvelEngine_GetError(handle_), 4) << c.name;
    EXPECT_EQ(Drain(),
              std::string("Syntax error: \r\nCannot name the new Variable ") + c.shown + ": not a valid identifier.\r\n");
    EXPECT_EQ(Named(c.name), 0) << c.name;
  }
  EXPECT_EQ(Named("A"), 0);
  EXPECT_EQ(Named("Two"), 0);
}

// An object renamed while its definition's fault stands takes the name (the
// call answers true) and the fault is told under it, its class in the error
// code, as a model saved now tells it when opened.
TEST_F(HostApiModelTest, ARenameTellsAStandingFaultUnderTheNewName) {
  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "Index I6\nConstant C6\nX := 2"));
  for (const char *faulty : {"I6 := 5", "C6 := X + 1"}) EXPECT_FALSE(QuorvelEngine_SendCommand(handle_, faulty));
  Drain();
  const struct {
    const char *from, *to, *told;
    bool byAttribute;
  } cases[] = {{"I6", "I9", "Definition of Index I9 should be an index.", false},
               {"I9", "I10", "Definition of Index I10 should be an index.", true},
               {"C6", "C7", "Definition of Constant C7 should be a number (optional).", false},
               {"C7", "C8", "Definition of Constant C8 should be a number (optional).", true}};
  for (const auto &c : cases) {
    EXPECT_TRUE(c.byAttribute ? QuorvelEngine_SetAtt(handle_, c.from, "Identifier", c.to)
                              : QuorvelEngine_RenameObject(handle_, c.from, c.to))
        << c.to;
    EXPECT_EQ(QuorvelEngine_GetError(handle_), 6) << c.to;
    EXPECT_EQ(Drain(), std::string("Evaluation error: \r\n") + c.told + "\r\n") << c.to;
    EXPECT_NE(Named(c.to), 0) << c.to;
  }
  // A fault that does not name the object is not told again.
  QuorvelEngine_SendCommand(handle_, "Y := 1 + * 2");
  Drain();
  EXPECT_TRUE(QuorvelEngine_RenameObject(handle_, "Y", "Y2"));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 0);
  EXPECT_EQ(Drain(), "");
}

// The lines of a script file do what the same lines sent as a command do: a
// distribution makes a chance variable on both roads, and in a model file,
// which is a file like any other.
TEST_F(HostApiModelTest, AScriptFileMakesTheClassACommandMakes) {
  const std::string script = home_.WriteFile("chance.vsk", "Variable Vd\nVd := Normal(10, 2)\n").string();
  auto classOf = [this](const std::string &object) {
    Drain();
    EXPECT_TRUE(QuorvelEngine_SendCommand(handle_, ("Class " + object + "\n").c_str()));
    return Drain();
  };
  ASSERT_TRUE(QuorvelEngine_ReadFile(handle_, script.c_str())) << Drain();
  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "Variable Vc\nVc := Normal(10, 2)\n")) << Drain();
  EXPECT_EQ(classOf("Vd"), "Chance \r\n");
  EXPECT_EQ(classOf("Vc"), "Chance \r\n");
  ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
  const std::string model =
      home_.WriteFile("kept.qel", "Model Kept\nVariable Vk\nDefinition: Normal(10, 2)\nClose Kept\n").string();
  ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, model.c_str())) << Drain();
  EXPECT_EQ(classOf("Vk"), "Chance \r\n");
}

// Blanks after a host's name only pad it: the object is the one its plain
// name finds, whichever call made or renamed it, and a save writes the
// plain name, which reads back.
TEST_F(HostApiModelTest, BlanksAfterAHostsNameOnlyPadIt) {
  ASSERT_TRUE(QuorvelEngine_CreateObject(handle_, "M", "Variable", "Tail  ")) << Drain();
  ASSERT_TRUE(QuorvelEngine_RenameObject(handle_, "X", "Renamed \t")) << Drain();
  ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "Y", "Identifier", "Set  ")) << Drain();
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 0) << Drain();
  for (const char *plain : {"Tail", "Renamed", "Set"}) {
    ASSERT_NE(Named(plain), 0) << plain;
    ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, plain, "Definition", "7")) << plain;
  }
  const std::string path = Path("padded.qel");
  ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, path.c_str())) << Drain();
  ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
  ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, path.c_str())) << Drain();
  Drain();
  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "(Tail + Renamed + Set)"));
  EXPECT_EQ(Drain(), "21\r\n");
}

// The words after a declaration's name are never dropped: a command
// refuses them as extra text, and so does a file read, which runs only an
// attribute line of the object there as its next statement.
TEST_F(HostApiModelTest, TextAfterADeclarationIsRefusedButForAnAttributeLineInAFile) {
  const std::string script =
      home_.WriteFile("rest.vsk", "Variable Fa Title: First\nVariable Fb 7\nVariable Fc b18\n").string();
  EXPECT_FALSE(QuorvelEngine_ReadFile(handle_, script.c_str()));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 4);
  const std::string read = Drain();
  EXPECT_EQ(read.find("\r\n7\r\n"), std::string::npos) << read;
  EXPECT_EQ(read.find("b18"), std::string::npos) << read;
  size_t extra = read.find("Extra text after the end of the statement.");
  ASSERT_NE(extra, std::string::npos) << read;
  EXPECT_NE(read.find("Extra text after the end of the statement.", extra + 1), std::string::npos) << read;
  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "Title Fa"));
  EXPECT_EQ(Drain(), "First\r\n");
  for (const char *statement : {"Variable Ta b18", "Variable Tb 7", "Variable Tc,d"}) {
    EXPECT_FALSE(QuorvelEngine_SendCommand(handle_, statement)) << statement;
    EXPECT_EQ(QuorvelEngine_GetError(handle_), 4) << statement;
    EXPECT_EQ(Drain(), "Syntax error: \r\nExtra text after the end of the statement.\r\n") << statement;
  }
  EXPECT_NE(Named("Tc"), 0);
}

TEST_F(HostApiModelTest, GetAttHandsOutLongTextsInPieces) {
  std::string text;
  for (int i = 0; i < 600; ++i) text.push_back(static_cast<char>('a' + i % 26));
  // The description first: the long text names no object, and the failed
  // install it reports stops what is asked next outside a host call.
  SetTextAttribute(Named("X"), kAttrDescription, TexFromCString("short"));
  SetTextAttribute(Named("X"), kAttrDefinitionText, TexFromCString(text.c_str()));
  char buffer[256];
  std::string got;
  EXPECT_EQ(QuorvelEngine_GetAtt(handle_, "X", "Definition", buffer, 256), 256);
  got += buffer;
  EXPECT_EQ(QuorvelEngine_GetAtt(handle_, "X", "Definition", buffer, 256), 256);
  got += buffer;
  EXPECT_EQ(QuorvelEngine_GetAtt(handle_, "X", "Definition", buffer, 256), 90);
  got += buffer;
  EXPECT_EQ(got, text);
  // Another attribute between two pieces starts afresh.
  EXPECT_EQ(QuorvelEngine_GetAtt(handle_, "X", "Definition", buffer, 256), 256);
  EXPECT_EQ(QuorvelEngine_GetAtt(handle_, "X", "Description", buffer, 256), 5);
  EXPECT_STREQ(buffer, "short");
  EXPECT_EQ(QuorvelEngine_GetAtt(handle_, "X", "Definition", buffer, 256), 256);
  EXPECT_EQ(std::string(buffer), text.substr(0, 255));
  // A one-byte buffer amid the pieces takes nothing and ends them: the next
  // call starts afresh.
  EXPECT_EQ(QuorvelEngine_GetAtt(handle_, "X", "Definition", buffer, 1), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(QuorvelEngine_GetAtt(handle_, "X", "Definition", buffer, 256), 256);
  EXPECT_EQ(std::string(buffer), text.substr(0, 255));
  // A buffer too small for one character gives nothing rather than endless pieces.
  EXPECT_EQ(QuorvelEngine_GetAtt(handle_, "X", "Description", buffer, 1), 0);
  EXPECT_EQ(QuorvelEngine_GetAtt(handle_, "X", "Nonsense", buffer, 256), 0);
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 4);
  EXPECT_EQ(QuorvelEngine_GetAtt(handle_, "Nobody", "Definition", buffer, 256), 0);
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 9);
}

TEST_F(HostApiModelTest, SetAttKeepsAtMost255Characters) {
  std::string fits(255, 'q');
  EXPECT_TRUE(QuorvelEngine_SetAtt(handle_, "X", "Description", fits.c_str()));
  EXPECT_EQ(std::string(GetTextAttribute(Named("X"), kAttrDescription).View()), fits);
  std::string tooLong(256, 'q');
  EXPECT_FALSE(QuorvelEngine_SetAtt(handle_, "X", "Description", tooLong.c_str()));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 4);
  EXPECT_NE(Drain().find("Attribute longer than 255 characters"), std::string::npos);
  EXPECT_TRUE(QuorvelEngine_SetAtt(handle_, "X", "Description", ""));
  EXPECT_EQ(FindAttributeNode(Named("X"), kAttrDescription), nullptr);
}

TEST_F(HostApiModelTest, RenameToANameInUseIsTrueWithTheRenamesClass) {
  EXPECT_TRUE(QuorvelEngine_RenameObject(handle_, "X", "Y"));
  EXPECT_NE(QuorvelEngine_GetError(handle_), 0);
  EXPECT_FALSE(QuorvelEngine_RenameObject(handle_, "Nobody", "Z"));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 9);
  EXPECT_TRUE(QuorvelEngine_RenameObject(handle_, "X", "Z"));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 0);
  EXPECT_NE(Named("Z"), 0);
}

// A host's rename has no statement to read a name from: an empty name is
// refused, and a word a failed command left unread names nothing.
TEST_F(HostApiModelTest, RenameToAnEmptyNameIsRefusedAndReadsNoInput) {
  EXPECT_FALSE(QuorvelEngine_SendCommand(handle_, "Show Nosuchthing Leftover\n"));
  Drain();
  for (const char *empty : {"", static_cast<const char *>(nullptr)}) {
    EXPECT_TRUE(QuorvelEngine_RenameObject(handle_, "X", empty));
    EXPECT_EQ(QuorvelEngine_GetError(handle_), 4);
    EXPECT_EQ(Drain(), "Syntax error: \r\nNot a valid identifier, ''.\r\n");
    EXPECT_NE(Named("X"), 0);
  }
  EXPECT_EQ(Named("Leftover"), 0);
}

// Nor does a read without a path run a file such a word names.
TEST_F(HostApiModelTest, AReadWithoutAPathRunsNoFileAFailedCommandNamed) {
  test::TempDir dir;
  const std::string script = dir.WriteFile("say.vsk", "(111)\n").string();
  for (const char *empty : {"", static_cast<const char *>(nullptr)}) {
    EXPECT_FALSE(QuorvelEngine_SendCommand(handle_, ("Show Nosuchthing " + script + "\n").c_str()));
    Drain();
    EXPECT_FALSE(QuorvelEngine_ReadFile(handle_, empty));
    EXPECT_EQ(QuorvelEngine_GetError(handle_), 4);
    EXPECT_EQ(Drain(), "Syntax error: \r\nCannot open the file \"\".\r\n");
  }
}

// Nor does a host's new function take its parameters from such a word.
TEST_F(HostApiModelTest, ANewFunctionTakesNoParametersFromAFailedCommand) {
  EXPECT_FALSE(QuorvelEngine_SendCommand(handle_, "Show Nosuchthing(a, b)\n"));
  ASSERT_TRUE(QuorvelEngine_CreateObject(handle_, "M", "Function", "F"));
  Drain();
  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "Show F\n"));
  EXPECT_EQ(Drain(), "Function F''\r\n\r\n");
}

TEST_F(HostApiModelTest, SavesThatCannotWriteFail) {
  EXPECT_FALSE(QuorvelEngine_SaveFile(handle_, "Nowhere", nullptr));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 4);
  EXPECT_NE(Drain().find("No such module, Nowhere"), std::string::npos);
  EXPECT_FALSE(QuorvelEngine_SaveModel(handle_, nullptr));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 4);
}

// A Quit read from a file ends the session where it stands: nothing more of
// that file, or of the file that read it, runs, and the host is told. A
// host that goes on all the same finds a later file stopped at its own Quit.
TEST_F(HostApiModelTest, AQuitInAFileEndsItsReadingAndTellsTheHost) {
  EXPECT_FALSE(QuorvelEngine_HasQuit(handle_));
  test::TempDir dir;
  const std::string inner = dir.WriteFile("inner.vsk", "Variable In_inner\nQuit\nVariable Past_quit\n").string();
  const std::string outer =
      dir.WriteFile("outer.vsk", "Variable In_outer\nRead " + inner + "\nVariable Past_read\n").string();
  const std::string later = dir.WriteFile("later.vsk", "Variable In_later\nquit\nVariable Past_later\n").string();
  EXPECT_TRUE(QuorvelEngine_ReadFile(handle_, outer.c_str()));
  EXPECT_TRUE(QuorvelEngine_HasQuit(handle_));
  EXPECT_EQ(EngineState(), kNoModel);
  for (const char *made : {"In_outer", "In_inner"}) EXPECT_NE(Named(made), 0) << made;
  for (const char *skipped : {"Past_quit", "Past_read"}) EXPECT_EQ(Named(skipped), 0) << skipped;
  EXPECT_TRUE(QuorvelEngine_ReadFile(handle_, later.c_str()));
  EXPECT_NE(Named("In_later"), 0);
  EXPECT_EQ(Named("Past_later"), 0);
  EXPECT_TRUE(QuorvelEngine_HasQuit(handle_));
  ASSERT_TRUE(QuorvelEngine_Terminate(&handle_));
  EXPECT_FALSE(QuorvelEngine_HasQuit(handle_));
  ASSERT_TRUE(QuorvelEngine_Initialize(&handle_));
  EXPECT_FALSE(QuorvelEngine_HasQuit(handle_)) << "a new start is a new session";
}

// A command text is one more input the Quit ends: its later lines are not
// run, as a file's are not, and the host is told.
TEST_F(HostApiModelTest, AQuitInACommandTextEndsItsReading) {
  EXPECT_TRUE(QuorvelEngine_SendCommand(handle_, "Variable Before_quit\nQuit\nVariable Past_quit\n"));
  EXPECT_TRUE(QuorvelEngine_HasQuit(handle_));
  EXPECT_NE(Named("Before_quit"), 0);
  EXPECT_EQ(Named("Past_quit"), 0);
  EXPECT_TRUE(QuorvelEngine_SendCommand(handle_, "quit\nVariable After_second\n"));
  EXPECT_EQ(Named("After_second"), 0) << "a second quit stops its own command text too";
}

// The host learns what ended the session: the user's own Quit, wherever it
// stands, or a statement that closed the top module at the command input,
// whatever its first word. In a file the Close ends nothing.
TEST_F(HostApiModelTest, TheHostLearnsWhatEndedTheSession) {
  test::TempDir dir;
  const std::string closes = dir.WriteFile("closes.vsk", "Close M\n").string();
  const std::string quits = dir.WriteFile("quits.vsk", "Quit\n").string();
  struct Case {
    std::string command;
    int32_t end;
  } cases[] = {{"Quit", 1},
               {"(EvaluateScript('Quit'))", 1},
               {"Read " + quits, 1},
               {"Close M", 2},
               {"close m", 2},
               {"(EvaluateScript('Close M'))", 2},
               {"Read " + closes, 0},
               {"(1)", 0}};
  for (const Case &c : cases) {
    ASSERT_TRUE(QuorvelEngine_Terminate(&handle_));
    EXPECT_EQ(QuorvelEngine_SessionEnd(handle_), 0);
    ASSERT_TRUE(QuorvelEngine_Initialize(&handle_));
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
    EXPECT_EQ(QuorvelEngine_SessionEnd(handle_), 0) << "a new start is a new session";
    EXPECT_TRUE(QuorvelEngine_SendCommand(handle_, (c.command + "\nVariable Past_end\n").c_str())) << c.command;
    EXPECT_EQ(QuorvelEngine_SessionEnd(handle_), c.end) << c.command;
    EXPECT_EQ(QuorvelEngine_HasQuit(handle_), c.end != 0) << c.command;
    EXPECT_EQ(Named("Past_end") == 0, c.end != 0) << c.command;
  }
  EXPECT_TRUE(QuorvelEngine_ReadFile(handle_, closes.c_str()));
  EXPECT_EQ(QuorvelEngine_SessionEnd(handle_), 0) << "a Close read from a file ends nothing";
}

// The first end stands: what a host sends after it (another Quit, a Close
// of the top module) changes neither answer.
TEST_F(HostApiModelTest, TheFirstEndOfTheSessionStands) {
  struct Case {
    const char *first, *then;
    int32_t end;
  } cases[] = {{"Close M", "Quit", 2},
               {"Quit", "Close M", 1},
               {"Close M", "(EvaluateScript('Quit'))", 2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.first) + " / " + c.then);
    ASSERT_TRUE(QuorvelEngine_Terminate(&handle_));
    ASSERT_TRUE(QuorvelEngine_Initialize(&handle_));
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
    (void)QuorvelEngine_SendCommand(handle_, c.first);
    EXPECT_EQ(QuorvelEngine_SessionEnd(handle_), c.end);
    (void)QuorvelEngine_SendCommand(handle_, c.then);
    EXPECT_EQ(QuorvelEngine_SessionEnd(handle_), c.end);
    EXPECT_TRUE(QuorvelEngine_HasQuit(handle_));
  }
}

TEST_F(HostApiModelTest, TerminateAndStartAgainBeginsAfresh) {
  ASSERT_TRUE(QuorvelEngine_Terminate(&handle_));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 20);
  ASSERT_TRUE(QuorvelEngine_Initialize(&handle_));
  EXPECT_NE(Drain().find("Vosk 3.1.0 build 1"), std::string::npos);
  EXPECT_EQ(Named("X"), 0);
  EXPECT_EQ(EngineState(), kNoModel);
  EXPECT_TRUE(QuorvelEngine_SendCommand(handle_, "{ a comment }\n"));
  EXPECT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
}

// Pieces a host left unread belong to the object they were cut from: an
// object of a later model that takes over its id, once the ids came round,
// gets its own text from its start.
TEST_F(HostApiModelTest, PiecesLeftUnreadEndWithTheirObject) {
  // Texts of 300 characters, quotes included.
  auto quoted = [](char c) {
    std::string text(300, c);
    text.front() = text.back() = '\'';
    return text;
  };
  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, ("X := " + quoted('a')).c_str()));
  char piece[256];
  ASSERT_EQ(QuorvelEngine_GetAtt(handle_, "X", "Definition", piece, sizeof piece), 256);
  const ObjectId x = Named("X");
  ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
  ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Next"));
  // New objects take fresh ids up to the last one, then the freed ones from
  // the top down: X's comes round as the map fills.
  auto numbered = [](int n) {
    std::string name("N");
    name += std::to_string(n);
    return name;
  };
  std::string taker;
  for (int batch = 0; taker.empty() && batch < 160; ++batch) {
    std::string command;
    for (int i = 0; i < 100; ++i) command += "Variable " + numbered(batch * 100 + i) + "\n";
    QuorvelEngine_SendCommand(handle_, command.c_str());
    for (int i = 0; i < 100 && taker.empty(); ++i)
      if (Named(numbered(batch * 100 + i).c_str()) == x) taker = numbered(batch * 100 + i);
  }
  Drain();
  ASSERT_FALSE(taker.empty()) << "no object took X's id";
  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, (taker + " := " + quoted('b')).c_str()));
  ASSERT_EQ(QuorvelEngine_GetAtt(handle_, taker.c_str(), "Definition", piece, sizeof piece), 256);
  EXPECT_EQ(std::string(piece), quoted('b').substr(0, 255));
}

// A break asked for while nothing runs stops the next evaluation of that
// engine only: one no evaluation took neither fails the shut-down nor the
// next engine's start, also when it was asked for before that start.
TEST_F(HostApiModelTest, ABreakNoEvaluationTookEndsWithItsEngine) {
  QuorvelEngine_RequestBreak();
  EXPECT_FALSE(QuorvelEngine_SendCommand(handle_, "(1 + 1)\n"));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 10);
  Drain();
  QuorvelEngine_RequestBreak();
  EXPECT_TRUE(QuorvelEngine_Terminate(&handle_));
  QuorvelEngine_RequestBreak();
  ASSERT_TRUE(QuorvelEngine_Initialize(&handle_));
  EXPECT_NE(Drain().find("Vosk 3.1.0 build 1"), std::string::npos);
  EXPECT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
  Drain();
  EXPECT_TRUE(QuorvelEngine_SendCommand(handle_, "(1 + 1)\n"));
  EXPECT_EQ(Drain(), "2\r\n");
}

// The farewell goes to the log files before they close; the name it greets
// is the user's, as NewModel remembered it.
TEST_F(HostApiModelTest, TerminateSaysGoodbyeToTheUserInTheLog) {
  test::TempDir dir;
  const std::string log = (dir.path() / "log.txt").string();
  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, ("Writeobjects " + log + "\n").c_str()));
  ASSERT_TRUE(QuorvelEngine_Terminate(&handle_));
  PStr255 user;
  CurrentUserName(user);
  const std::string farewell = "Engine stopped. Goodbye, " + std::string(user.View()) + ".\r\n";
  const std::string text = dir.ReadFile("log.txt");
  ASSERT_GE(text.size(), farewell.size()) << text;
  EXPECT_EQ(text.substr(text.size() - farewell.size()), farewell);
  ASSERT_TRUE(QuorvelEngine_Initialize(&handle_));
}

// Running out of memory fails the call that met it, and only that call: the
// engine shuts down and starts again as after any other call.
TEST_F(HostApiModelTest, OutOfMemoryIsLeftBehindByTheNextCall) {
  EXPECT_FALSE(QuorvelEngine_SendCommand(handle_, "Sequence(1, 2147483647)\n"));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 8);
  EXPECT_NE(Drain().find("Out of memory."), std::string::npos);
  // Shutting down straight after the failing call still succeeds.
  EXPECT_FALSE(QuorvelEngine_SendCommand(handle_, "Sequence(1, 2147483647)\n"));
  ASSERT_TRUE(QuorvelEngine_Terminate(&handle_));
  ASSERT_TRUE(QuorvelEngine_Initialize(&handle_));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 0);
  EXPECT_TRUE(QuorvelEngine_SendCommand(handle_, "(1 + 1)\n"));
}

}  // namespace
}  // namespace vosk

namespace vosk {
namespace {

// Definitions read from a file wait until the read ends, but an expression
// later in the same file that calls a function of the file still sees its
// parameters.
// Adding a module file for a host while no model is open and a top-level
// module is current: the file's module goes into the current one, and the
// current module, named again inside it, stays where it is rather than
// closing a loop of parents (which later calls walked forever).
TEST_F(HostApiTest, AModuleReadIntoItsOwnDescendantStaysAtTheTop) {
  ShipHome();
  ASSERT_TRUE(Start());
  const std::string file =
      home_.WriteFile("sub.qel", "Module Sub\nModule Inner\nVariable H\nClose Inner\nClose Sub\n").string();
  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "Module Inner\n")) << Drain();
  const ObjectId inner = Named("Inner");
  ASSERT_EQ(CurrentModule(), inner);
  QuorvelEngine_AddModule(handle_, file.c_str(), 1);
  Drain();
  const ObjectId sub = Named("Sub");
  ASSERT_NE(sub, 0);
  EXPECT_EQ(ParentModule(sub), inner);
  EXPECT_EQ(ParentModule(inner), 0);
  EXPECT_TRUE(QuorvelEngine_CreateObject(handle_, "Sub", "Variable", "Later")) << Drain();
  EXPECT_EQ(ParentModule(Named("Later")), sub);
  EXPECT_TRUE(QuorvelEngine_SendCommand(handle_, "Delete Inner\n")) << Drain();
  EXPECT_EQ(ParentModule(sub), 0);
}

TEST_F(HostApiTest, AScriptCallsAFunctionItDefinedEarlier) {
  ShipHome();
  ASSERT_TRUE(QuorvelEngine_Initialize(&handle_));
  ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
  Drain();
  test::TempDir dir;
  const std::string path =
      dir.WriteFile("calls.vsk", "Function H\nArgumentnames: (a, b)\nDefinition: a - b\n(H(10, 3))\n").string();
  ASSERT_TRUE(QuorvelEngine_ReadFile(handle_, path.c_str()));
  const std::string out = Drain();
  EXPECT_NE(out.find("\r\n7\r\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("Syntax error"), std::string::npos) << out;
}

}  // namespace
}  // namespace vosk

namespace vosk {
namespace {

// Hosts name objects as users write them: the case of the letters does not
// matter, whether the object was made by the host or by a statement.
TEST_F(HostApiTest, NamesInAnyCaseFindTheObject) {
  ShipHome();
  ASSERT_TRUE(QuorvelEngine_Initialize(&handle_));
  ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
  ASSERT_TRUE(QuorvelEngine_CreateObject(handle_, "M", "Variable", "Probs"));
  EXPECT_TRUE(QuorvelEngine_SetAtt(handle_, "Probs", "Definition", "2 + 3")) << Drain();
  EXPECT_TRUE(QuorvelEngine_SetAtt(handle_, "PROBS", "Title", "Chances")) << Drain();
  char buffer[64] = "";
  EXPECT_GT(QuorvelEngine_GetAtt(handle_, "probs", "Title", buffer, 64), 0);
  EXPECT_STREQ(buffer, "Chances");
  Drain();
  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "(Probs)\n"));
  EXPECT_EQ(Drain(), "5\r\n");
  // A failed call leaves nothing behind for the next definition.
  EXPECT_FALSE(QuorvelEngine_SetAtt(handle_, "Nobody", "Definition", "1"));
  Drain();
  EXPECT_TRUE(QuorvelEngine_SetAtt(handle_, "Probs", "Definition", "(4)")) << Drain();
  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "(Probs)\n"));
  EXPECT_EQ(Drain(), "4\r\n");
}

// Declarations that run out of memory are told as any request the memory
// refuses, a resource error, and never as an internal fault; the engine
// goes on once memory is back.
TEST_F(HostApiModelTest, ADeclarationWithoutMemoryIsAResourceError) {
  std::string told;
  int32_t code = 0;
  {
    // The engine's records get no new memory; the host's command text and
    // the output (fixed blocks) still do.
    testing::ResetTestSource();
    testing::TestSource().failAbove = 0;
    const BlockSource previous = EnginePoolAllocator().ReplaceSource(testing::CountingBlockSource());
    for (int i = 0; i < 100000 && code == 0; ++i) {
      if (!QuorvelEngine_SendCommand(handle_, ("Variable Q" + std::to_string(i) + "\n").c_str())) {
        code = QuorvelEngine_GetError(handle_);
        told = Drain();
      }
    }
    EnginePoolAllocator().ReplaceSource(previous);
    testing::ResetTestSource();
  }
  EXPECT_EQ(code, 8) << told;
  EXPECT_NE(told.find("Out of memory."), std::string::npos) << told;
  EXPECT_EQ(told.find("Internal error"), std::string::npos) << told;
  EXPECT_EQ(told.find("is not the name of any object"), std::string::npos) << told;
  Drain();
  EXPECT_TRUE(QuorvelEngine_SendCommand(handle_, "Variable Later\nLater := 2\n(Later + 1)\n"));
  EXPECT_EQ(Drain(), "3\r\n");
}

}  // namespace
}  // namespace vosk
