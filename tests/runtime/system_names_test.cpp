// Tests of file names between the engine's characters and the system's
// UTF-8: every engine byte against the UTF-8 of its Windows-1252 character
// (the table is Python's cp1252 codec, the five bytes it leaves unassigned
// taken as the control characters of the same number), and the names the
// engine cannot hold.
#include "runtime/system_names.h"

#include <gtest/gtest.h>

#include <string>

namespace vosk {
namespace {

// The UTF-8 form of engine bytes 0x80 to 0xFF, in order.
const char *const kHighBytesInUtf8[128] = {
      "\xe2\x82\xac", "\xc2\x81", "\xe2\x80\x9a", "\xc6\x92", "\xe2\x80\x9e", "\xe2\x80\xa6",
      "\xe2\x80\xa0", "\xe2\x80\xa1", "\xcb\x86", "\xe2\x80\xb0", "\xc5\xa0", "\xe2\x80\xb9",
      "\xc5\x92", "\xc2\x8d", "\xc5\xbd", "\xc2\x8f", "\xc2\x90", "\xe2\x80\x98",
      "\xe2\x80\x99", "\xe2\x80\x9c", "\xe2\x80\x9d", "\xe2\x80\xa2", "\xe2\x80\x93", "\xe2\x80\x94",
      "\xcb\x9c", "\xe2\x84\xa2", "\xc5\xa1", "\xe2\x80\xba", "\xc5\x93", "\xc2\x9d",
      "\xc5\xbe", "\xc5\xb8", "\xc2\xa0", "\xc2\xa1", "\xc2\xa2", "\xc2\xa3",
      "\xc2\xa4", "\xc2\xa5", "\xc2\xa6", "\xc2\xa7", "\xc2\xa8", "\xc2\xa9",
      "\xc2\xaa", "\xc2\xab", "\xc2\xac", "\xc2\xad", "\xc2\xae", "\xc2\xaf",
      "\xc2\xb0", "\xc2\xb1", "\xc2\xb2", "\xc2\xb3", "\xc2\xb4", "\xc2\xb5",
      "\xc2\xb6", "\xc2\xb7", "\xc2\xb8", "\xc2\xb9", "\xc2\xba", "\xc2\xbb",
      "\xc2\xbc", "\xc2\xbd", "\xc2\xbe", "\xc2\xbf", "\xc3\x80", "\xc3\x81",
      "\xc3\x82", "\xc3\x83", "\xc3\x84", "\xc3\x85", "\xc3\x86", "\xc3\x87",
      "\xc3\x88", "\xc3\x89", "\xc3\x8a", "\xc3\x8b", "\xc3\x8c", "\xc3\x8d",
      "\xc3\x8e", "\xc3\x8f", "\xc3\x90", "\xc3\x91", "\xc3\x92", "\xc3\x93",
      "\xc3\x94", "\xc3\x95", "\xc3\x96", "\xc3\x97", "\xc3\x98", "\xc3\x99",
      "\xc3\x9a", "\xc3\x9b", "\xc3\x9c", "\xc3\x9d", "\xc3\x9e", "\xc3\x9f",
      "\xc3\xa0", "\xc3\xa1", "\xc3\xa2", "\xc3\xa3", "\xc3\xa4", "\xc3\xa5",
      "\xc3\xa6", "\xc3\xa7", "\xc3\xa8", "\xc3\xa9", "\xc3\xaa", "\xc3\xab",
      "\xc3\xac", "\xc3\xad", "\xc3\xae", "\xc3\xaf", "\xc3\xb0", "\xc3\xb1",
      "\xc3\xb2", "\xc3\xb3", "\xc3\xb4", "\xc3\xb5", "\xc3\xb6", "\xc3\xb7",
      "\xc3\xb8", "\xc3\xb9", "\xc3\xba", "\xc3\xbb", "\xc3\xbc", "\xc3\xbd",
      "\xc3\xbe", "\xc3\xbf",
};

TEST(SystemNamesTest, EveryEngineByteCrossesToItsUtf8CharacterAndBack) {
  for (int b = 0; b < 256; ++b) {
    const std::string engine(1, static_cast<char>(b));
    const std::string expected = b < 128 ? engine : std::string(kHighBytesInUtf8[b - 128]);
    EXPECT_EQ(SystemFileName(engine), expected) << b;
    std::string back;
    uint32_t first = 0;
    EXPECT_TRUE(EngineFileName(expected, back, first)) << b;
    EXPECT_EQ(back, engine) << b;
  }
  EXPECT_EQ(SystemFileName("/tmp/caf\xe9/na\xefve.txt"), "/tmp/caf\xc3\xa9/na\xc3\xafve.txt");
}

TEST(SystemNamesTest, ANameTheEngineCannotHoldIsToldWithItsFirstSuchCharacter) {
  struct Case {
    std::string system;
    bool held;
    std::string engine;
    uint32_t first;
  };
  const Case cases[] = {
      {"a?b", true, "a?b", 0},                                   // a question mark of its own is held
      {"/tmp/dir\xe4\xb8\xad/x", false, "/tmp/dir?/x", 0x4E2D},  // CJK
      {"\xf0\x9f\x98\x80\xe4\xb8\xad", false, "??", 0x1F600},   // beyond the basic plane, then CJK
      {"caf\xe9", false, "caf?", 0xE9},                          // a byte that is no UTF-8
      {"\xc3", false, "?", 0xC3},                                // a sequence cut short
      {"\xc0\xaf", false, "??", 0xC0},                           // an overlong form
      {"\xed\xa0\x80", false, "???", 0xED},                      // a surrogate
      {"\xe2\x82\xac 5", true, "\x80 5", 0},                     // the euro sign is byte 0x80
  };
  for (const Case &c : cases) {
    std::string engine;
    uint32_t first = 0;
    EXPECT_EQ(EngineFileName(c.system, engine, first), c.held) << c.engine;
    EXPECT_EQ(engine, c.engine);
    if (!c.held) {
      EXPECT_EQ(first, c.first) << c.engine;
    }
  }
}

}  // namespace
}  // namespace vosk
