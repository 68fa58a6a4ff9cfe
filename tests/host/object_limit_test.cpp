// object_limit_test.cpp - a model that reaches the engine's limit of objects
// hears of it as the limit it is (a resource error, code 8), not as a fault
// in its statement's syntax.
#include <gtest/gtest.h>

#include <string>

#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

constexpr int32_t kResourceErrorCode = 8;

class ObjectLimitTest : public test::HostApiTest {};

TEST_F(ObjectLimitTest, TheObjectLimitIsAResourceError) {
  ShipHome();
  ASSERT_TRUE(Start());
  ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Full"));
  Drain();
  std::string text;
  for (int i = 0; i < 16000; ++i) text += "Variable V" + std::to_string(i) + "\n";
  EXPECT_FALSE(QuorvelEngine_SendCommand(handle_, text.c_str()));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), kResourceErrorCode);
  const std::string said = Drain();
  EXPECT_NE(said.find("Resource error"), std::string::npos) << said;
  EXPECT_NE(said.find("The maximum number of objects allowed in Vosk has been exceeded."), std::string::npos);
  EXPECT_EQ(said.find("Syntax error"), std::string::npos) << said;
}

}  // namespace
}  // namespace vosk
