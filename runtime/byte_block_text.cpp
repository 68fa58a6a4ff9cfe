/*
** byte_block_text.cpp - hexadecimal text of byte blocks.
*/
#include "runtime/byte_block_text.h"

#include <cstdint>

#include "platform/hex_digits.h"

namespace vosk {

// Positions in the text count from 1, so byte i fills 2i + 2 and 2i + 3: a single byte 0x3F gives
// "(3F)", with the closing parenthesis at 4.
Tex HexTextFromBytes(MemHandle block) {
  const int32_t n = HandleSize(block);
  Tex text = NewTex(2 * n + 2);
  if (text.IsEmpty()) return text;
  const auto *bytes = static_cast<const uint8_t *>(HandleData(block));
  text.SetAt(1, '(');
  for (int32_t i = 0; i < n; ++i) {
    text.SetAt(2 * i + 2, kUpperHexDigits[bytes[i] >> 4]);
    text.SetAt(2 * i + 3, kUpperHexDigits[bytes[i] & 0x0F]);
  }
  text.SetAt(2 * n + 2, ')');
  return text;
}

}  // namespace vosk
