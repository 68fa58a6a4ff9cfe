// system_names.cpp - the engine's 8-bit file names against UTF-8, on the
// character codec of system_texts.h.
#include "runtime/system_names.h"

#include "runtime/file_services.h"
#include "runtime/numbered_messages.h"
#include "runtime/system_texts.h"

namespace vosk {

// Names go out to UTF-8 by plain conversion; the way back can lose characters, so it also yields a
// flag and the first loss, which the report puts into words.
std::string SystemFileName(std::string_view engineName) {
  return Utf8FromEngineText(engineName);
}

bool EngineFileName(std::string_view systemName, std::string &engineName, uint32_t &first) {
  engineName.clear();
  first = 0;
  bool held = true;
  // No step here: NextUtf8Character itself moves `at` on, so `start` keeps where a bad byte stood.
  for (size_t at = 0; at < systemName.size();) {
    const size_t start = at;
    const uint32_t c = NextUtf8Character(systemName, at);
    char byte = '?';
    if (c != kNoCharacter && EngineByteOf(c, byte)) {
      engineName += byte;
      continue;
    }
    // Tested before `held` is cleared, so later losses never replace the first: "a", U+4E2D, "b"
    // gives "a?b", 0x4E2D and false.
    if (held) first = c != kNoCharacter ? c : static_cast<unsigned char>(systemName[start]);
    held = false;
    engineName += '?';
  }
  return held;
}

void ReportUnholdableName(std::string_view shown, uint32_t first) {
  std::string text = LoadMessage(kMessageUnholdableName);
  ReplacePlaceholder(text, "%1%", std::string(shown));
  ReplacePlaceholder(text, "%2%", CharacterCode(first));
  Services().reportText(text, MessageClass::EvaluationError);
}

}  // namespace vosk
