// numbered_messages.h - the engine's numbered messages and placeholders.
//
// Longer messages are numbered texts compiled into the library (generated
// at build time from data/messages.txt). A loaded message has its standard
// placeholders ("%ver", "%date", "%buildNum") filled in; callers fill their
// own ("%1%" to "%5%", "%name%", "%fn", ...) with ReplacePlaceholder before
// reporting it. The same file holds the in-place replacements on short
// (at most 255 characters) texts that catalogue texts use.
#ifndef VOSK_RUNTIME_NUMBERED_MESSAGES_H
#define VOSK_RUNTIME_NUMBERED_MESSAGES_H

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vosk {

// Limits of the message buffer: a loaded message keeps at most 4095
// characters, and replacements never make it longer than 4096.
inline constexpr size_t kMessageBufferSize = 4096;
// At most this many replacements of one placeholder per fill.
inline constexpr int kMaxPlaceholderReplacements = 20;

// Numbered messages the runtime itself reads.
inline constexpr int32_t kMessageUserRoot = 2178;        // user settings root (empty)
inline constexpr int32_t kMessageVersion = 2180;         // "3.1.0"
inline constexpr int32_t kMessageReleaseDate = 2182;     // release date text
inline constexpr int32_t kMessageMachineRoot = 2229;     // machine settings key
inline constexpr int32_t kMessageNanComparison = 40065;     // spelt "Comparision" on purpose
inline constexpr int32_t kMessageCatalogueMissing = 40108;  // "%1%" = the file name
inline constexpr int32_t kMessageExpressionTooDeep = 41001;  // parser nesting limit
inline constexpr int32_t kMessageEvaluationTooDeep = 41002;  // stack reserve reached
inline constexpr int32_t kMessageModulesTooDeep = 41042;     // a module-tree walk's stack spent
inline constexpr int32_t kMessageModelNotClosed = 41003;     // "%1%" = the file name
inline constexpr int32_t kMessageSaveTargetIrregular = 41004;  // "%1%" = the path
inline constexpr int32_t kMessageXmlControlCharacter = 41005;  // "%1%" object, "%2%" attribute
inline constexpr int32_t kMessageCopyLacksLinkedFile = 41031;     // "%1%" the copy, "%2%" the module
inline constexpr int32_t kMessageCopyLacksLinkedChanges = 41032;  // "%1%" the copy, "%2%" the module
inline constexpr int32_t kMessageSaveOntoModuleFile = 41036;      // "%1%" the target, "%2%" the module
inline constexpr int32_t kMessageNulInExactText = 41037;          // "%1%" the attribute and its object
inline constexpr int32_t kMessageLinkedFileNotFound = 41041;      // "%1%" the module, "%2%" where looked for
inline constexpr int32_t kMessageXmlElementPassedOver = 41043;    // "%1%" object, "%2%" attribute, "%3%" element
inline constexpr int32_t kMessageNotAFileRecord = 41044;          // "%1%" the text an include gave
inline constexpr int32_t kMessageXmlChildPassedOver = 41045;     // "%1%" class and object, "%2%" element
inline constexpr int32_t kMessageXmlAttributePassedOver = 41046; // "%1%" object, "%2%" element, "%3%" its attribute
inline constexpr int32_t kMessageXmlTopPassedOver = 41047;       // "%1%" element
inline constexpr int32_t kMessageUnholdableName = 41151;          // "%1%" the name, "%2%" the character
inline constexpr int32_t kMessageNulInScriptLine = 41152;         // "%1%" the file, "%2%" the line
inline constexpr int32_t kMessageInteractiveInFile = 41171;       // Interactive refused while a file is read
inline constexpr int32_t kMessageReadWhileInteractive = 41172;    // "%1%" the file, "%2%" the interactive depth
inline constexpr int32_t kMessageInteractiveOutOfRange = 41173;  // "%1%" the change asked for, "%2%" the depth kept
inline constexpr int32_t kMessageQuitInModelFile = 41174;         // Quit refused while a model or module file is read
inline constexpr int32_t kMessageJoinPastCommandEnd = 41175;      // "%1%" the join mark that ends the line

// The raw text of a message, or none when the table has no such id.
std::optional<std::string_view> MessageResource(int32_t messageId);

// The message with its standard placeholders filled in; the empty text (with
// nothing filled in) for an id without text. Cut at 4095 characters.
std::string LoadMessage(int32_t messageId);

// Message 2180, cut at 254 characters; empty when missing.
std::string VersionText();

// The build number of a ProductVersion-form text ("3, 1, 0, 19"): the
// decimal digits after the third ',' and any blanks; `current` when no
// digits are there.
int32_t BuildNumberFromProductVersion(std::string_view productVersion, int32_t current);

// The build number written for "%buildNum" (1: this build has no product
// version resource to read it from).
int32_t EngineBuildNumber();

// One placeholder of a message and the text that takes its place.
struct PlaceholderFill {
  std::string_view placeholder;
  std::string_view text;
};

// Fills the placeholders of a message in one pass from the beginning: each
// occurrence is replaced by its text (at most 20 per placeholder, the first
// fill listed winning where two could start), and the search goes on after
// the text put in. A filled text is never read again, so texts that quote
// users (names, values, paths) show as they are even when they hold a
// placeholder. A placeholder whose text would not fit in the buffer stays,
// with its later occurrences; the message is cut to 4096 characters. Empty
// placeholders replace nothing; at most 8 fills are taken.
void FillPlaceholders(std::string &buffer, std::span<const PlaceholderFill> fills);
void FillPlaceholders(std::string &buffer, std::initializer_list<PlaceholderFill> fills);

// FillPlaceholders with one placeholder.
void ReplacePlaceholder(std::string &buffer, std::string_view placeholder, std::string_view text);

// "%ver", "%date", "%buildNum" in that order, then byte 0xAE -> 0xA8.
void ExpandStandardPlaceholders(std::string &buffer);

// Replaces the first occurrence of `pattern` in the short text `s`; nothing
// happens when the pattern is empty or absent or the result would exceed 255
// characters. Answers whether it replaced.
bool PStrReplaceFirst(std::string &s, std::string_view pattern, std::string_view replacement);

// Replaces every occurrence. Each search continues after the previous
// replacement, so a replacement that holds the pattern is not replaced again
// and the loop always ends; an occurrence the length limit blocks stays.
void PStrReplaceAll(std::string &s, std::string_view pattern, std::string_view replacement);

// Replaces the first occurrence of placeholder n (catalogue list 900, item n)
// in `s` by `text`.
void SubstituteParameter(std::string &s, uint16_t n, std::string_view text);

}  // namespace vosk

#endif
