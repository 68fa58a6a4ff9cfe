/*
** input_text.cpp - the rest of the input line as a text.
*/
#include "scripts/input_text.h"

#include <algorithm>
#include <string>

#include "runtime/error_state.h"
#include "scripts/input_line_store.h"
#include "scripts/line_reader.h"

namespace vosk {

void ReadInputText(Tex &out, int32_t limit) {
  out = Tex();
  int16_t c = PeekInputChar();
  while (c == ' ' || c == '\t') ReadInputChar(c);
  if (c == 0 || IsAborted()) return;

  // m counts the characters from the current one to the line end, the
  // line end included.
  int32_t m = InputCharsLeft();
  if (limit > 0 && limit < m) m = limit;
  m = std::min(m, kTexMaxLength);
  std::string chars;
  if (m > 1) {
    chars.reserve(static_cast<size_t>(m - 1));
    chars += static_cast<char>(c);
    while (static_cast<int32_t>(chars.size()) < m - 1) {
      ReadInputChar(c);
      chars += static_cast<char>(c);
    }
  }
  DiscardRestOfInputLine();
  // A resource error leaves TexFromChars empty.
  out = TexFromChars(chars.data(), static_cast<int32_t>(chars.size()));
}

}  // namespace vosk
