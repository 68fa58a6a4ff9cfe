// exact_text_nul_test.cpp - an exact text in a model file that holds "\x00"
// is refused with a message when the file is read, in both formats: the
// text store ends a text at a NUL, so kept it would be a shorter text (a
// definition "1\x00+2" would be 1) with no word of it.
#include <gtest/gtest.h>

#include <string>

#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

const char kTextModel[] =
    "{ hand }\r\nVersion 3.2.0\r\n\r\nModel Nul\r\n\r\n"
    "Variable A\r\nTitle: \"abcd\\x00\"\r\nDefinition: \"1\\x00+2\"\r\nUnits: \"u\\x01\"\r\n\r\n"
    "Variable B\r\nDefinition: 5\r\n\r\nClose Nul\r\n";
const char kXmlModel[] =
    "<?xml version=\"1.0\"?>\n<qorx><model name=\"Nul\"><variable name=\"A\">"
    "<title exact=\"1\">abcd\\x00</title><definition exact=\"1\">1\\x00+2</definition>"
    "<units exact=\"1\">u\\x01</units></variable>"
    "<variable name=\"B\"><definition>5</definition></variable></model></qorx>\n";

class ExactTextNulTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
  }
  std::string Attribute(const char *object, const char *attribute) {
    char buffer[256] = {};
    const int32_t n = QuorvelEngine_GetAtt(handle_, object, attribute, buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
  }
};

TEST_F(ExactTextNulTest, ANulInAnExactTextIsRefusedAndTheReadGoesOn) {
  for (const auto &[name, text] : {std::pair{"nul.qel", kTextModel}, std::pair{"nul.xml", kXmlModel}}) {
    const std::string path = home_.WriteFile(name, text).string();
    // The model opens; what error class the call keeps for the faults of
    // the file read is the file reader's matter, not this test's.
    QuorvelEngine_OpenModel(handle_, path.c_str());
    const std::string output = Drain();
    for (const char *what : {"Title A", "Definition A"})
      EXPECT_NE(output.find(std::string("The text of ") + what + " holds \\x00, a NUL character no text can keep"),
                std::string::npos)
          << name << output;
    // Neither text is kept cut short; the texts around them are read.
    EXPECT_EQ(Attribute("A", "Title"), "") << name;
    EXPECT_EQ(Attribute("A", "Definition"), "") << name;
    EXPECT_EQ(Attribute("A", "Units"), "u\x01") << name;
    EXPECT_EQ(Attribute("B", "Definition"), "5") << name;
    // Saved again, the file holds no NUL byte.
    const std::string saved = (home_.path() / (std::string("saved_") + name)).string();
    ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, saved.c_str())) << Drain();
    EXPECT_EQ(test::ReadWhole(saved).find('\0'), std::string::npos) << name;
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    Drain();
  }
}

}  // namespace
}  // namespace vosk
