// object_limit_test.cpp - a model as large as the object table allows is
// saved and opened again whole, and the object that would pass the limit is
// refused when it is made, not lost when the model is read back.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

using test::HostApiTest;
using test::ReadWhole;

constexpr int kAsked = 15000;

class ObjectLimitTest : public HostApiTest {
 protected:
  std::string Value(const std::string &name) {
    char buffer[64] = {};
    QuorvelEngine_GetAtt(handle_, name.c_str(), "Value", buffer, sizeof buffer);
    Drain();
    return buffer;
  }
  static int Count(const std::string &text, const std::string &piece) {
    int n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
  }
};

TEST_F(ObjectLimitTest, AModelAtTheLimitSavesAndReopensWhole) {
  ShipHome();
  ASSERT_TRUE(Start());
  ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Big"));
  Drain();
  int made = 0;
  std::string refusal;
  for (; made < kAsked; ++made) {
    const std::string number = std::to_string(made);
    std::string statement = "Variable V";
    statement.append(number).append("\nV").append(number).append(" := ").append(number);
    if (!QuorvelEngine_SendCommand(handle_, statement.c_str())) {
      refusal = Drain();
      EXPECT_EQ(QuorvelEngine_GetError(handle_), 8);  // a limit of the engine: a resource error
      break;
    }
  }
  Drain();
  // The table holds 15,358 ids, the built-in objects' among them: the
  // variable that does not fit is refused as it is made.
  ASSERT_LT(made, kAsked);
  EXPECT_GT(made, 14000);
  EXPECT_EQ(refusal.rfind("Resource error: \r\nThe maximum number of objects allowed in Vosk has been exceeded.", 0), 0u)
      << refusal;

  const std::string path = (home_.path() / "big.qel").string();
  ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, path.c_str())) << Drain();
  Drain();
  // The model's own line comes before every object it holds, and every
  // object is written once, with its definition.
  const std::string file = ReadWhole(path);
  const size_t model = file.find("\r\nModel Big\r\n");
  ASSERT_NE(model, std::string::npos);
  EXPECT_EQ(file.find("\r\nVariable "), file.find("\r\nVariable V0\r\nDefinition: 0\r\n")) << file.substr(0, 600);
  EXPECT_LT(model, file.find("\r\nVariable V0\r\n"));
  EXPECT_EQ(Count(file, "\r\nVariable V"), made);
  const std::string lastNumber = std::to_string(made - 1);
  const std::string last = std::string("V").append(lastNumber);
  EXPECT_NE(file.find(std::string("\r\nVariable ").append(last).append("\r\nDefinition: ").append(lastNumber)),
            std::string::npos);

  ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
  Drain();
  ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, path.c_str())) << Drain();
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 0);
  const std::string opened = Drain();
  EXPECT_EQ(opened.find("Warning"), std::string::npos) << opened.substr(0, 600);
  EXPECT_EQ(Value("V0"), "0");
  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, std::string("(").append(last).append(" = ").append(lastNumber).append(")").c_str()));
  EXPECT_EQ(Drain(), "1\r\n");
  // Saved again, the reopened model writes the same objects.
  const std::string again = (home_.path() / "again.qel").string();
  ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, again.c_str())) << Drain();
  Drain();
  EXPECT_EQ(Count(ReadWhole(again), "\r\nVariable V"), made);
}

// A model file holding more objects than the table takes is refused with the
// code of the same limit reached by statements, and leaves no model open.
TEST_F(ObjectLimitTest, AFileBeyondTheLimitIsAResourceError) {
  ShipHome();
  const std::string path = (home_.path() / "beyond.qel").string();
  {
    std::string text = "Model Beyond\r\n\r\n";
    for (int n = 0; n < 16000; ++n) text.append("Variable V").append(std::to_string(n)).append("\r\nDefinition: 1\r\n\r\n");
    text.append("Close Beyond\r\n");
    std::ofstream(path, std::ios::binary) << text;
  }
  ASSERT_TRUE(Start());
  EXPECT_FALSE(QuorvelEngine_OpenModel(handle_, path.c_str()));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 8);
  const std::string said = Drain();
  EXPECT_NE(said.find("The maximum number of objects allowed in Vosk has been exceeded."), std::string::npos);
  EXPECT_NE(said.find("No model was created."), std::string::npos) << said;
  EXPECT_EQ(said.find("Not enough memory"), std::string::npos) << said;
  EXPECT_TRUE(QuorvelEngine_NewModel(handle_, "After")) << Drain();
}

}  // namespace
}  // namespace vosk
