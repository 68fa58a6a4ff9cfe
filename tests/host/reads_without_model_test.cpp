// reads_without_model_test.cpp - a model or module file read while no
// model is open (the host's ReadFile, a typed Read, automation's
// ReadScript) leaves a model that is not the open one; the host's close
// removes it all the same, so the next model starts without its names and
// its saves hold none of its objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/model_state.h"
#include "objects/object_creation.h"
#include "runtime/tex.h"
#include "support/automation_fixture.h"
#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

ObjectId Named(const std::string &name) {
  NameText n;
  n.Assign(name);
  return FindObjectByName(UppercaseNameText(n));
}

// A file that gives Ra the value 11 and the names it makes.
struct LeftFile {
  const char *label;
  const char *file;  // its name: .xml files are written by a save first
  const char *text;
  std::vector<std::string> names;
};

const std::vector<LeftFile> &Files() {
  static const std::vector<LeftFile> files = {
      {"a model", "rm.qel", "Version 3.1.0\nModel Rm\nVariable Ra\nDefinition: 11\nClose Rm\n", {"Rm", "Ra"}},
      {"a model with a module, an index and a table", "nested.qel",
       "Version 3.1.0\nModel Rm\nModule Rn\nIndex Ri\nDefinition: [1, 2]\nVariable Rt\n"
       "Definition: Table(Ri)(4, 7)\nClose Rn\nVariable Ra\nDefinition: Sum(Rt, Ri)\nClose Rm\n",
       {"Rm", "Rn", "Ri", "Rt", "Ra"}},
      {"a module file", "rq.qel", "Module Rq\nVariable Ra\nDefinition: 11\nClose Rq\n", {"Rq", "Ra"}},
      {"a model saved as XML", "rm.xml", nullptr, {"Rm", "Ra"}},
  };
  return files;
}

class ReadsWithoutModelTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
    for (const LeftFile &f : Files())
      if (f.text != nullptr) home_.WriteFile(f.file, f.text);
    // The XML file is what a save of the first model writes.
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Rm"));
    ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "Variable Ra\nRa := 11\n"));
    ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, Path("rm.xml").c_str())) << Drain();
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    Drain();
  }

  bool Send(const std::string &text) { return QuorvelEngine_SendCommand(handle_, text.c_str()); }

  // After the file was read: its objects stand, and the host's close
  // removes every one of them.
  void ExpectClosedAway(const LeftFile &f) {
    EXPECT_EQ(OpenModelId(), 0);
    EXPECT_EQ(EngineState(), kNoModel);
    ASSERT_TRUE(Send("(Ra)")) << Drain();
    EXPECT_EQ(Drain(), "11\r\n");
    EXPECT_TRUE(QuorvelEngine_CloseModel(handle_));
    EXPECT_EQ(QuorvelEngine_GetError(handle_), 0);
    EXPECT_EQ(EngineState(), kNoModel);
    for (const std::string &name : f.names) EXPECT_EQ(Named(name), 0) << name;
    EXPECT_FALSE(Send("(Ra)"));
    EXPECT_EQ(QuorvelEngine_GetError(handle_), 9);
    Drain();
  }

  // The next model makes its own Ra, and its save holds that one alone.
  void ExpectFreshModelOwnsItsNames() {
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Fresh")) << Drain();
    Drain();
    EXPECT_TRUE(Send("Variable Ra\nRa := 5\n"));
    EXPECT_EQ(QuorvelEngine_GetError(handle_), 0);
    EXPECT_EQ(Drain(), "");
    ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, Path("fresh.qel").c_str())) << Drain();
    const std::string saved = test::ReadWhole(Path("fresh.qel"));
    EXPECT_NE(saved.find("Variable Ra\r\nDefinition: 5\r\n"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("Definition: 11"), std::string::npos) << saved;
    EXPECT_EQ(saved.find(" Rm"), std::string::npos) << saved;
    EXPECT_EQ(saved.find(" Rq"), std::string::npos) << saved;
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    Drain();
  }
};

TEST_F(ReadsWithoutModelTest, TheHostsCloseRemovesWhatAReadFileLeft) {
  for (const LeftFile &f : Files()) {
    SCOPED_TRACE(f.label);
    ASSERT_TRUE(QuorvelEngine_ReadFile(handle_, Path(f.file).c_str())) << Drain();
    Drain();
    ExpectClosedAway(f);
    ExpectFreshModelOwnsItsNames();
    // The file reads again as it did the first time.
    ASSERT_TRUE(QuorvelEngine_ReadFile(handle_, Path(f.file).c_str())) << Drain();
    Drain();
    ExpectClosedAway(f);
  }
}

TEST_F(ReadsWithoutModelTest, TheHostsCloseRemovesWhatATypedReadLeft) {
  for (const LeftFile &f : Files()) {
    SCOPED_TRACE(f.label);
    ASSERT_TRUE(Send("Read " + Path(f.file))) << Drain();
    Drain();
    ExpectClosedAway(f);
    ExpectFreshModelOwnsItsNames();
  }
}

// With nothing a model left, the close changes nothing: the objects made
// while no model is open outside every module stay, as do the start modules.
TEST_F(ReadsWithoutModelTest, ACloseWithNothingToCloseChangesNothing) {
  ASSERT_TRUE(Send("Variable Loose\nLoose := 3\n"));
  Drain();
  EXPECT_TRUE(QuorvelEngine_CloseModel(handle_));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 0);
  EXPECT_EQ(Drain(), "");
  ASSERT_TRUE(Send("(Loose)"));
  EXPECT_EQ(Drain(), "3\r\n");
  for (const char *module : {"Main", "Libraries", "Session"}) EXPECT_NE(Named(module), 0) << module;
}

// A script read with no model open (the host's ReadFile, a typed Read)
// leaves objects outside every module. No later model holds them: the
// host's close removes them, and a new model made straight after the read
// is made without them. A model file read so is gone from a new model too.
TEST_F(ReadsWithoutModelTest, ANewModelHoldsNothingAnEarlierReadLeft) {
  home_.WriteFile("ra.vsk", "Variable Ra\nRa := 11\n");
  struct Case {
    const char *file;
    bool typed, closeFirst;
  } cases[] = {{"ra.vsk", false, true}, {"ra.vsk", false, false}, {"ra.vsk", true, true},
               {"ra.vsk", true, false},  {"rm.qel", false, false}, {"rm.qel", true, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.typed ? " typed" : " by ReadFile") + (c.closeFirst ? ", closed" : ""));
    if (c.typed) ASSERT_TRUE(Send("Read " + Path(c.file))) << Drain();
    else ASSERT_TRUE(QuorvelEngine_ReadFile(handle_, Path(c.file).c_str())) << Drain();
    Drain();
    if (c.closeFirst) {
      EXPECT_TRUE(QuorvelEngine_CloseModel(handle_));
      EXPECT_EQ(Named("Ra"), 0);
    }
    ExpectFreshModelOwnsItsNames();
  }
}

// What the reads left goes whatever name it took since, and an object typed
// meanwhile that read one of them keeps no value computed from it: a use
// tells the name it no longer finds, as after a Delete.
TEST_F(ReadsWithoutModelTest, TheReadsObjectsGoRenamedAndTheirReadersForgetThem) {
  home_.WriteFile("ra.vsk", "Variable Ra\nRa := 11\n");
  home_.WriteFile("rb.vsk", "Variable Rb\nRb := 22\n");
  for (const bool closeFirst : {true, false}) {
    SCOPED_TRACE(closeFirst ? "closed, then a new model" : "a new model at once");
    ASSERT_TRUE(QuorvelEngine_ReadFile(handle_, Path("ra.vsk").c_str())) << Drain();
    ASSERT_TRUE(Send("Read " + Path("rb.vsk"))) << Drain();
    ASSERT_TRUE(Send("Rename Ra Rz\nVariable Rt\nRt := Rb + 1\n")) << Drain();
    Drain();
    ASSERT_TRUE(Send("(Rz)\n(Rt)"));
    EXPECT_EQ(Drain(), "11\r\n23\r\n");
    if (closeFirst) {
      EXPECT_TRUE(QuorvelEngine_CloseModel(handle_));
      EXPECT_EQ(Named("Rz"), 0);
      EXPECT_EQ(Named("Rb"), 0);
    }
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Fresh")) << Drain();
    Drain();
    EXPECT_EQ(Named("Rz"), 0);
    EXPECT_EQ(Named("Rb"), 0);
    EXPECT_FALSE(Send("(Rz)"));
    EXPECT_EQ(QuorvelEngine_GetError(handle_), 9);
    EXPECT_NE(Drain().find("Unknown identifier: Rz."), std::string::npos);
    EXPECT_FALSE(Send("(Rt)"));
    EXPECT_NE(QuorvelEngine_GetError(handle_), 0);
    EXPECT_EQ(Drain().find("23"), std::string::npos);
    // The typed object stays, and reads what is given that name again.
    ASSERT_TRUE(Send("Variable Rb\nRb := 40\n")) << Drain();
    Drain();
    ASSERT_TRUE(Send("(Rt)")) << Drain();
    EXPECT_EQ(Drain(), "41\r\n");
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    ASSERT_TRUE(Send("Delete Rt")) << Drain();
    Drain();
  }
}

using ReadsWithoutModelAutomationTest = test::AutomationTest;

// ReadScript, then a new model, with and without the client's CloseModel
// between them: the new model finds none of the file's names.
TEST_F(ReadsWithoutModelAutomationTest, ANewModelFindsNoneOfTheReadModelsNames) {
  home_.WriteFile("rm.qel", Files()[0].text);
  for (const bool closeFirst : {true, false}) {
    SCOPED_TRACE(closeFirst ? "closed first" : "new model at once");
    ASSERT_TRUE(TextCall(&com::_QVEngine::ReadScript, Path("rm.qel"))) << Output();
    if (closeFirst) {
      com::VARIANT_BOOL closed = 0;
      engine_->CloseModel(&closed);
      EXPECT_EQ(closed, 1);
      EXPECT_EQ(Named("Rm"), 0);
    }
    ASSERT_TRUE(TextCall(&com::_QVEngine::CreateModel, "Fresh"));
    EXPECT_EQ(Named("Rm"), 0);
    EXPECT_EQ(Named("Ra"), 0);
    EXPECT_TRUE(SendText("Variable Ra\rRa := 5\r"));
    EXPECT_EQ(Code(), 0);
    EXPECT_EQ(Output(), "");
    EXPECT_TRUE(SendText("(Ra)\r"));
    EXPECT_EQ(Output(), "5");
    com::VARIANT_BOOL closed = 0;
    engine_->CloseModel(&closed);
    EXPECT_EQ(closed, 1);
  }
}

}  // namespace
}  // namespace vosk
