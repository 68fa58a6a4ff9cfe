// Byte blocks as hexadecimal text.
#include "runtime/byte_block_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/value_fixtures.h"

namespace vosk {
namespace {

// Checks the text form of a byte block: two upper-case hexadecimal digits for each byte, inside
// one pair of parentheses. Blocks are built from byte lists, and the test that builds one also
// frees it, since the conversion leaves the handle with its caller.
MemHandle Block(const std::vector<uint8_t> &bytes) {
  MemHandle h = HandleAlloc(static_cast<int32_t>(bytes.size()));
  // An empty vector may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!bytes.empty()) std::memcpy(HandleData(h), bytes.data(), bytes.size());
  return h;
}

TEST(ByteBlockText, HexDigitsInParentheses) {
  const struct {
    std::vector<uint8_t> bytes;
    const char *text;
  } cases[] = {
      {{0x0A, 0xFF}, "(0AFF)"},
      {{}, "()"},
      {{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x00}, "(0123456789ABCDEF00)"},
  };
  for (const auto &c : cases) {
    MemHandle h = Block(c.bytes);
    Tex text = HexTextFromBytes(h);
    EXPECT_EQ(text.View(), c.text);
    // Two digits for each byte plus the parentheses: nine bytes give 20.
    EXPECT_EQ(text.StoredLength(), static_cast<int32_t>(2 * c.bytes.size() + 2));
    HandleFree(h);
  }
  EXPECT_EQ(HexTextFromBytes(nullptr).View(), "()");
}

TEST(ByteBlockText, ResourceErrorGivesTheEmptyText) {
  test::CleanErrorState clean;
  test::SetResourceErrorPending(true);
  MemHandle h = Block({1, 2});
  EXPECT_TRUE(HexTextFromBytes(h).IsEmpty());
  HandleFree(h);
}

}  // namespace
}  // namespace vosk
