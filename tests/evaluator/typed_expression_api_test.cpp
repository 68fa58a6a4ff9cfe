// typed_expression_api_test.cpp - an expression a host types runs once: its
// side effects on files happen once, also now that its text is kept as
// the definition of SysvarObjects.
#include <gtest/gtest.h>

#include <string>

#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

class TypedExpressionApiTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Typed"));
    Drain();
  }
  std::string Command(const std::string &text) {
    QuorvelEngine_SendCommand(handle_, text.c_str());
    return Drain();
  }
};

TEST_F(TypedExpressionApiTest, AFileWrittenByATypedExpressionIsWrittenOnce) {
  const std::string path = (home_.path() / "once.txt").string();
  const std::string answer = path + "\r\n";
  EXPECT_EQ(Command("(WriteTextFile('" + path + "', 'x'))"), answer);
  EXPECT_EQ(Command("(WriteTextFile('" + path + "', 'a', 1))"), answer);
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 0);
  EXPECT_EQ(home_.ReadFile("once.txt"), "xa");
  // SysvarObjects keeps the text without running it.
  EXPECT_EQ(Command("Definition Sysvarobjects"), "Writetextfile('" + path + "','a',1)\r\n");
  EXPECT_EQ(home_.ReadFile("once.txt"), "xa");
}

}  // namespace
}  // namespace vosk
