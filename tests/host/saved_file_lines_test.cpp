// saved_file_lines_test.cpp - what a save writes never depends on what the
// console showed before it: after console output of every length the
// header stays one line and the file is the same, for the save statements
// typed and read from a script file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

using test::ReadWhole;
using test::WithoutDates;

class SavedFileLinesTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Q7"));
    for (const char *line : {"Index P", "P := [0.05, 0.25, 0.5, 0.75, 0.95]", "Variable Fr", "Fr := P * 1000"})
      ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, line)) << Drain();
    // Lines that end one column short of the wrap, most of the file: a
    // character counted in the file that is not in it would break them.
    for (int n = 1; n <= 12; ++n) {
      const std::string name = std::string("V").append(std::to_string(n));
      ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, ("Variable " + name).c_str())) << Drain();
      ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, name.c_str(), "Title", std::string(61, 't').c_str())) << Drain();
    }
    Drain();
  }
};

// The console's output before each save grows by one character, so that
// the engine's count of the characters it writes (the cycle of its
// progress marks) stands at another place each time the file is written.
TEST_F(SavedFileLinesTest, NoConsoleOutputBeforeASaveChangesTheFile) {
  const std::string file = Path("q7.qel");
  const std::string script = Path("save.vsk");
  const std::string statements[] = {"Save In " + file, "Save Model In " + file, "Read " + script};
  std::ofstream(script, std::ios::binary) << "(Fr)\r\nSave In " << file << "\r\n";
  for (const std::string &statement : statements) {
    SCOPED_TRACE(statement);
    std::string first;
    for (size_t pad = 0; pad < 40; ++pad) {
      ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, ("(\"" + std::string(pad, 'x') + "\")").c_str()));
      ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "(Fr)"));
      ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, statement.c_str())) << Drain();
      Drain();
      const std::string text = WithoutDates(ReadWhole(file));
      ASSERT_EQ(text.rfind("{ Written by ", 0), 0u) << text;
      const size_t end = text.find("\r\n");
      ASSERT_NE(end, std::string::npos);
      EXPECT_EQ(text.substr(end - 1, 3), "}\r\n") << pad << ": " << text.substr(0, end + 2);
      if (first.empty()) first = text;
      ASSERT_EQ(text, first) << "after " << pad << " characters more";
    }
  }
}

}  // namespace
}  // namespace vosk
