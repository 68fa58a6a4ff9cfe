// Tests of texts the system gives taken in the engine's characters: UTF-8
// decoded only when the whole text is UTF-8 beyond ASCII, anything else
// kept byte for byte, and the first character without a place named with
// its line, whatever the line ends.
#include "runtime/system_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace vosk {
namespace {

TEST(SystemTextsTest, AWholeTextIsUtf8OrTheEngineOwnBytes) {
  struct Case {
    std::string system;
    bool held;
    std::string engine;
    UnheldCharacter unheld;
  };
  const Case cases[] = {
      {"plain\r\n", true, "plain\r\n", {}},
      {"caf\xc3\xa9 \xe2\x82\xac", true, "caf\xe9 \x80", {}},
      {"\xef\xbb\xbf" "a\xc3\xaf", true, "a\xef", {}},             // the mark is dropped
      {"\xef\xbb\xbf" "a\xef", true, "\xef\xbb\xbf" "a\xef", {}},   // no UTF-8: every byte kept
      {"caf\xc3\xa9 \xe9", true, "caf\xc3\xa9 \xe9", {}},           // one stray byte keeps them all
      {"a\r\nb\rc\nd\xe4\xb8\xad", false, "", {0x4E2D, 4}},         // CR LF, CR and LF each end a line
      {"\xf0\x9f\x98\x80", false, "", {0x1F600, 1}},                 // beyond the basic plane
  };
  for (const Case &c : cases) {
    std::string engine = "left over";
    UnheldCharacter unheld{9, 9};
    EXPECT_EQ(EngineTextFromSystem(c.system, engine, unheld), c.held) << c.system;
    EXPECT_EQ(engine, c.engine) << c.system;
    EXPECT_EQ(unheld.code, c.unheld.code) << c.system;
    EXPECT_EQ(unheld.line, c.unheld.line) << c.system;
  }
}

TEST(SystemTextsTest, EveryEngineByteComesBackFromItsUtf8) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  std::string back;
  UnheldCharacter unheld;
  ASSERT_TRUE(EngineTextFromSystem(Utf8FromEngineText(all), back, unheld));
  EXPECT_EQ(back, all);
}

}  // namespace
}  // namespace vosk
