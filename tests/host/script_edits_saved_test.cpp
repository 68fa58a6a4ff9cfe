// script_edits_saved_test.cpp - what a script file changes in a linked
// module is saved to that module's file, as a typed change is: read by the
// host (ReadFile) or by a Read statement, saved, and opened again by a
// fresh engine.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

using test::HostApiTest;
using test::ReadWhole;

class ScriptEditsSavedTest : public HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    Write("l.qel", "Linkmodule L\r\n\r\nVariable B\r\nDefinition: 1\r\n\r\nClose L\r\n");
    Write("m.qel",
          "Model M\r\n\r\nInclude 0,Linkmodule L,2,2,0,0,l.qel\r\n\r\nVariable A\r\nDefinition: 10\r\n\r\n"
          "Close M\r\n");
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, Path("m.qel").c_str())) << Drain();
    Drain();
  }

  std::string Path(const char *name) { return (dir_.path() / name).string(); }
  void Write(const char *name, const std::string &text) { std::ofstream(Path(name), std::ios::binary) << text; }

  std::string Value(const char *expression) {
    EXPECT_TRUE(QuorvelEngine_SendCommand(handle_, expression));
    return Drain();
  }

  // Closes this engine and opens the model in a fresh one.
  void Reopen() {
    ASSERT_TRUE(QuorvelEngine_Terminate(&handle_));
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, Path("m.qel").c_str())) << Drain();
    Drain();
  }

  test::TempDir dir_{test::TempBase::kShort};
};

TEST_F(ScriptEditsSavedTest, AScriptsEditsOfALinkedModuleReachItsFile) {
  // Each road a script is read by: the host's ReadFile and a Read statement.
  for (const bool byStatement : {false, true}) {
    SCOPED_TRACE(byStatement ? "Read statement" : "ReadFile");
    // The script saves before its read ends, as a user's script does.
    Write("edit.vsk", byStatement ? "B := 4\r\nUnits B: g\r\nSave Model\r\n"
                                  : "B := 3\r\nUnits B: kg\r\nSave Model\r\n");
    if (byStatement)
      ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, ("Read " + Path("edit.vsk")).c_str())) << Drain();
    else
      ASSERT_TRUE(QuorvelEngine_ReadFile(handle_, Path("edit.vsk").c_str())) << Drain();
    Drain();
    EXPECT_NE(ReadWhole(Path("l.qel")).find(byStatement ? "Units: g\r\n" : "Units: kg\r\n"), std::string::npos)
        << ReadWhole(Path("l.qel"));
    Reopen();
    EXPECT_EQ(Value("(A + B)"), byStatement ? "14\r\n" : "13\r\n");
    EXPECT_EQ(Value("Units B"), byStatement ? "g\r\n" : "kg\r\n");
  }
}

// A model and its linked module read into the model change nothing: a save
// right after the open has no changes of the linked module to write.
TEST_F(ScriptEditsSavedTest, OpeningAndAddingRecordNoChange) {
  const std::string linked = ReadWhole(Path("l.qel"));
  Write("n.qel", "Linkmodule N\r\n\r\nVariable C\r\nDefinition: 2\r\n\r\nClose N\r\n");
  ASSERT_TRUE(QuorvelEngine_AddModule(handle_, Path("n.qel").c_str(), 0)) << Drain();
  const std::string added = ReadWhole(Path("n.qel"));
  ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, nullptr)) << Drain();
  EXPECT_EQ(ReadWhole(Path("l.qel")), linked);
  EXPECT_EQ(ReadWhole(Path("n.qel")), added);
}

}  // namespace
}  // namespace vosk
