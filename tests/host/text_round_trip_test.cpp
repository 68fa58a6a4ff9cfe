// text_round_trip_test.cpp - a host saves texts of every kind through the
// flat C API (blanks and tabs at either end, line ends of each form, every
// byte from 1 to 255), closes the model and opens it again, in the text and
// the XML format: every text comes back byte for byte. Files written before
// texts were kept exactly read as they always did.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

using test::HostApiTest;
using test::ReadWhole;
using test::Shown;

constexpr int kRandomTexts = 800;

// Texts of 1 to 160 bytes, a third of them blanks, tabs, CRs and LFs, the
// rest any byte from 1 to 255; then texts that look like the exact form of
// a text model file, which once the file holds exact texts must not be
// taken for it.
std::vector<std::string> Texts() {
  std::mt19937 random(20261216);
  std::uniform_int_distribution<int> length(1, 160), pick(0, 2), blankish(0, 3), byte(1, 255);
  const char kBlankish[] = {' ', '\t', '\r', '\n'};
  std::vector<std::string> texts;
  for (int i = 0; i < kRandomTexts; ++i) {
    std::string text;
    for (int n = length(random); n > 0; --n)
      text += pick(random) == 0 ? kBlankish[blankish(random)] : static_cast<char>(byte(random));
    texts.push_back(text);
  }
  for (const char *text : {"\"quoted\"", "\"\"", "\"", "\"a\\tb\"", "a\\x41", "\\"}) texts.push_back(text);
  return texts;
}

class TextRoundTripTest : public HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
  }
  std::string Attribute(const std::string &object, const char *attribute) { return AttributeText(object, attribute); }
  // An empty model of the format the file's name gives, opened.
  void OpenEmptyModel(const std::string &name) {
    const std::string path = Path(name);
    if (name.ends_with(".xml"))
      home_.WriteFile(name, "<?xml version=\"1.0\"?>\n<qorx><model name=\"Texts\">\n</model></qorx>\n");
    else
      home_.WriteFile(name, "Model Texts\nClose Texts\n");
    ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, path.c_str())) << Drain();
    Drain();
  }
};

std::string VariableName(size_t i) { return std::string("V").append(std::to_string(i)); }

TEST_F(TextRoundTripTest, EveryTextComesBackExactlyInBothFormats) {
  const std::vector<std::string> texts = Texts();
  for (const std::string name : {"texts.qel", "texts.xml"}) {
    OpenEmptyModel(name);
    for (size_t i = 0; i < texts.size(); ++i) {
      const std::string object = VariableName(i);
      ASSERT_TRUE(QuorvelEngine_CreateObject(handle_, "Texts", "Variable", object.c_str())) << Drain();
      ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, object.c_str(), "Description", texts[i].c_str())) << Drain();
    }
    Drain();
    const std::string copy = Path(std::string("copy-").append(name));
    ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, copy.c_str())) << Drain();
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, copy.c_str())) << Drain();
    Drain();
    int wrong = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
      const std::string back = Attribute(VariableName(i), "Description");
      if (back != texts[i]) {
        ++wrong;
        ADD_FAILURE() << name << " V" << i << ": " << Shown(texts[i]) << " came back as " << Shown(back);
      }
    }
    EXPECT_EQ(wrong, 0) << name << "\n" << ReadWhole(copy);
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    Drain();
  }
}

// Texts that look like the exact form, in files that do not say they hold
// it, read as they stand; a file that says so reads them in the exact form.
TEST_F(TextRoundTripTest, FilesWrittenBeforeReadAsTheyDid) {
  const std::string title = "\"quoted \\t text\"";
  const std::string description = "back\\slash \\x41 \\n";
  const struct {
    const char *name, *content, *title, *description;
  } files[] = {
      {"versioned.qel",
       "Version 3.1.0\r\n\r\nModel Old\r\n\r\nVariable A\r\nTitle: \"quoted \\t text\"\r\n"
       "Description: back\\slash \\x41 \\n\r\n\r\nClose Old\r\n",
       title.c_str(), description.c_str()},
      {"unversioned.qel",
       "Model Old\nVariable A\nTitle: \"quoted \\t text\"\nDescription: back\\slash \\x41 \\n\nClose Old\n",
       title.c_str(), description.c_str()},
      {"old.xml",
       "<?xml version=\"1.0\"?>\n<qorx><model name=\"Old\"><variable name=\"A\">"
       "<title>\"quoted \\t text\"</title><description>back\\slash \\x41 \\n</description>"
       "</variable></model></qorx>\n",
       title.c_str(), description.c_str()},
      // Escapes that are none stand for themselves.
      {"declared.qel",
       "Version 3.1.0\r\n\r\nModel Old\r\n\r\nVersion 3.2.0\r\n\r\nVariable A\r\n"
       "Title: \"quoted \\t text\"\r\nDescription: \"a\\qb\\x4\"\r\n\r\nClose Old\r\n",
       "quoted \t text", "a\\qb\\x4"},
      {"declared.xml",
       "<?xml version=\"1.0\"?>\n<qorx><model name=\"Old\"><variable name=\"A\">"
       "<title exact=\"1\">\"quoted \\t text\"</title><description>back\\slash \\x41 \\n</description>"
       "</variable></model></qorx>\n",
       "\"quoted \t text\"", description.c_str()},
  };
  for (const auto &file : files) {
    home_.WriteFile(file.name, file.content);
    ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, Path(file.name).c_str())) << file.name << Drain();
    EXPECT_EQ(QuorvelEngine_GetError(handle_), 0) << file.name << Drain();
    EXPECT_EQ(Attribute("A", "Title"), file.title) << file.name;
    EXPECT_EQ(Attribute("A", "Description"), file.description) << file.name;
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    Drain();
  }
}

}  // namespace
}  // namespace vosk
