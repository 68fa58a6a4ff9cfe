// system_texts.h - texts between the engine's characters and the system's
// UTF-8: file contents, model files, a program's command line and output.
//
// The engine's texts are single bytes of the Windows-1252 set. What comes
// from the system is taken as UTF-8 when it is well-formed UTF-8 and holds
// a byte above 127, else as the engine's own bytes (older files stay as
// they were written); what goes to the system is written in UTF-8. A
// character the engine's set has no place for is never dropped or stood in
// for: the text is refused and the character named where it was met.
// File names cross in system_names.h, on the same character table.
#ifndef VOSK_RUNTIME_SYSTEM_TEXTS_H
#define VOSK_RUNTIME_SYSTEM_TEXTS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/error_state.h"

namespace vosk {

// A character the engine's set cannot hold, and the 1-based line of the
// text it stands on.
struct UnheldCharacter {
  uint32_t code = 0;
  size_t line = 0;
};

// Whether text is well-formed UTF-8 throughout and holds a byte above 127:
// the texts the engine reads as UTF-8.
bool IsUtf8BeyondAscii(std::string_view text);

// The Unicode character of one engine byte (the five bytes the set leaves
// unassigned stand for the control characters of the same number).
uint32_t CharacterOfEngineByte(unsigned char byte);

// The UTF-8 form of a text in the engine's characters.
std::string Utf8FromEngineText(std::string_view engineText);

// The engine's form of a text the system gave: decoded when it is UTF-8
// beyond ASCII (an editor's byte-order mark at its start is no part of
// it), else the bytes as they are. False when a character of the
// UTF-8 has no place in the engine's set: `engineText` is then empty and
// `unheld` names the first such character and its line.
bool EngineTextFromSystem(std::string_view systemText, std::string &engineText, UnheldCharacter &unheld);

// A character as messages show it: "U+4E2D".
std::string CharacterCode(uint32_t code);

// Reports a text refused for a character the engine cannot hold: message
// `messageId` with "%1%" the file or program, "%2%" the line and "%3%" the
// character.
void ReportUnheldCharacter(int32_t messageId, std::string_view subject, const UnheldCharacter &unheld,
                           MessageClass messageClass);

// --- the character codec, shared with system_names.cpp ----------------------

// Stands for a byte that starts no well-formed UTF-8 sequence.
inline constexpr uint32_t kNoCharacter = 0xFFFFFFFFu;

// Appends the UTF-8 form of a character of the basic plane.
void AppendUtf8(uint32_t c, std::string &out);
// The character at text[at], moving past it; kNoCharacter, past one byte,
// for a byte that starts no well-formed UTF-8 sequence.
uint32_t NextUtf8Character(std::string_view text, size_t &at);
// The engine byte of a character, or false when the set has none.
bool EngineByteOf(uint32_t c, char &byte);

}  // namespace vosk

#endif
