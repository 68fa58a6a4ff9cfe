// line_reader.h - line reading: how a line gets into the input line store
// and how the lexer takes its characters from there.
//
// A line comes from the current input channel, with the continuation rules
// of the engine's text formats, or from a text set for scanning. A line end
// is a CR, a CR LF pair or a lone LF. On reading:
//   '~' + line end    a CR is stored and the next line joins this one;
//   '~~' + line end   nothing is stored (the wrap mark of the model writer);
//   '~~x'             stores "~x";  '~x' stores "~x";
//   NUL               reads as a blank, each line of a file holding one
//                     reported once (a warning); ESC aborts quietly.
// While legacy line joining is on, a line end inside open parentheses does
// not end the line either (a CR stands in its place).
//
// Input files are kept as a stack of channels: opening one pushes the
// current input channel, reaching its end pops it.
#ifndef VOSK_SCRIPTS_LINE_READER_H
#define VOSK_SCRIPTS_LINE_READER_H

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/file_spec.h"
#include "runtime/pstr255.h"
#include "runtime/tex.h"
#include "scripts/io_channels.h"
#include "vosk/shared_records.h"

namespace vosk {

// No InputLineScope is open.
inline constexpr IoChannel kNoTextScope = -1;

// The reader's state beside the store (engine-wide).
// A line of the store put aside, with its read state, to be set again.
struct AsideLine {
  IoChannel input = 0;        // the input channel the line came from
  std::string chars;          // the characters of the blocks in use
  int32_t position = 1;
  int32_t blockIndex = 1;
  int32_t blocksInUse = 1;
  int32_t lineLength = 1;
  int32_t lastLineBreak = 1;
  int32_t joinTabs = 0;
  int32_t parenthesisDepth = 0;
};

struct LineReaderState {
  int16_t pushback = 0;             // one character given back by the lexer; 0 none
  int32_t tokenPosition = 0;        // position in its block where the current token began
  int32_t tokenBlock = 1;           // index of that block (1 for a position set from a text)
  int32_t tokenLineStart = 1;       // last line break when it began
  // Minus the parentheses open (legacy joining only). Wider than 16 bits: a
  // line opening 32,768 parentheses would wrap a 16-bit count to a positive
  // one that no closing parenthesis brings back to 0, and every later line
  // of the file would be joined to it.
  int32_t parenthesisDepth = 0;
  int32_t spannedLines = 0;         // line ends read inside the outermost open parenthesis
  bool continuationPromptShown = false;  // the character reader just showed the prompt
  bool legacyLineJoining = false;   // set by the script reader for older files
  // The input channel when the innermost InputLineScope opened, or
  // kNoTextScope: while that channel is current, the text set is all the
  // input there is.
  IoChannel textScopeChannel = kNoTextScope;
  // The input channel when the innermost StatementTextScope opened, or
  // kNoTextScope.
  IoChannel statementTextChannel = kNoTextScope;
  // The line the last InputLineScope found, while the store still holds
  // the text it parsed (InputLineStore::lineAside).
  AsideLine aside;
};

LineReaderState &LineReader();
// Lines of input files in which a NUL was read so far (only grows): a host
// call compares it before and after a read.
uint32_t NulLinesRead();
// Engine start: a fresh reader state.
void ResetLineReader();

// --- reading the store -------------------------------------------------------------
// The next character; at the end of the line (after its NUL was returned)
// the next line is read from the current input channel, except inside an
// InputLineScope, where the end of the text stays the end of the input.
int16_t ReadInputChar(int16_t &c);
int16_t PeekInputChar();
void UnreadInputChar(int16_t c);
bool AtEndOfInputLine();
// The next read returns character 1 of the line again.
void RewindInput();
int32_t InputCharsLeft();
// Clears the store and the parenthesis depth (the scanner's fresh start).
void ResetInputLine();
// Reads past the rest of the line, so that the next read starts a new one.
// The line's characters stay in the store until then: an error reported
// after its statement took the rest of the line still echoes that line.
void DiscardRestOfInputLine();
void MarkTokenStart();
void SetTokenStart(int32_t n);
// The characters of the line from the first one of the token scanned last
// up to the line's end (its NUL left out).
std::string LineFromTokenStart();

// --- reading channels ----------------------------------------------------------------
// The next character of the channel with the handling of control
// characters; end is set (and 0 answered) at the end of the input.
int16_t ReadChannelChar(IoChannel channel, bool &end);
// Reads one line of the channel into the store; count grows by the
// characters stored (the TAB after a joined line excepted).
void ReadChannelLine(IoChannel channel, int32_t &count);
// True for CR and LF; an LF becomes a CR.
bool IsLineEnd(int16_t &c);

// --- text for scanning -----------------------------------------------------------------
// Replaces the line by characters 1..length of a text (its stored form,
// which may end in a NUL). A value's text counts its line one shorter.
void SetInputChars(std::string_view chars, bool valueForm = false);

// Replaces the line by a text for scanning: the first read returns its
// character 1, then its characters and a NUL. The empty text gives a line
// whose first read is its end.
void SetInputText(const Tex &text);
// The same for a Text value (a null body is the empty text); another kind
// throws xTypeMismatch.
void SetInputTextValue(const Value &value);
// The current line and the read state, and their restoration (the line is
// set again, so the break position moves past the blank before it).
void SaveInputText(Tex &line, int32_t &position, int32_t &blockIndex, int32_t &lastLineBreak);
void RestoreInputText(const Tex &line, int32_t position, int32_t blockIndex, int32_t lastLineBreak);

// Clears the store and the parenthesis depth for the life of a text parsed
// or run in the middle of another statement. While one lives, reading past
// the text's end gives NUL again instead of the next line of the input
// channel: that line belongs to the statements after the current one, and
// a parse that overran its text (a text ending in an operator) would
// swallow it. A file read by that text (its input channel is another one)
// is read to its end as usual. Scopes nest.
//
// The line it found is put aside: the store keeps the parsed text (an
// error reported after the parse points into it), and a read past that
// text's end takes the line back where it was read up to, so that the
// statement that asked for the parse (a definition parsed when an argument
// is first computed) reads on in its own line rather than in the next one.
class InputLineScope {
 public:
  InputLineScope();
  ~InputLineScope();
  InputLineScope(const InputLineScope &) = delete;
  InputLineScope &operator=(const InputLineScope &) = delete;

 private:
  IoChannel outerChannel_;
  AsideLine found_;
};

// While one lives, the statement read is a text the engine was given to
// run (EvaluateScript's), not a line of the input current when it began:
// while that input is current, reports name no line of it and no definition
// the statement gives is noted as read there, as when the text is typed.
// A file the statement reads has lines of its own.
class StatementTextScope {
 public:
  StatementTextScope();
  ~StatementTextScope();
  StatementTextScope(const StatementTextScope &) = delete;
  StatementTextScope &operator=(const StatementTextScope &) = delete;

 private:
  IoChannel outerChannel_;
};
bool ReadingStatementText();

// --- reports on the input ----------------------------------------------------------------
// Echoes the line of the current token with a caret under the token (the
// runtime's ShowErrorCaret ends here). Nothing while the input is XML.
void WriteErrorCaret();
// Empty for channel 0 and for a statement text; else (1021, 30) and the
// input's physical line number.
void DescribeInputLine(PStr255 &text);
void SetInputLineNumber(IoChannel channel, int32_t line);
void ErrorCaretHeader(PStr255 &text);
// The current quoted-text token, trailing blanks dropped, at most 255
// characters.
void TokenTextPStr(PStr255 &text);
bool LegacyLineJoiningValue();
void SetLegacyLineJoining(bool on);

// --- input files -------------------------------------------------------------------------
// Opens the file on the lowest closed channel from 2 to 13 and makes it the
// current input; answers the channel, 0 on failure (the current input stays).
IoChannel OpenInputFileChannel(FileSpec &spec);
// Closes the current input file and returns to the previous input.
void CloseInputFileChannel();
// Makes channel 1 (the second command input) the current input; answers 1.
IoChannel OpenSecondCommandInput();
// The file a file-reference record names, or an empty spec when no file
// exists there.
void ResolveInputFileReference(const Tex &record, FileSpec &spec);
// After an error in a file: asks whether to go on; on no (or with a resource
// error pending) closes the file, returns to the previous input and aborts.
void StopReadingAfterError();

}  // namespace vosk

#endif
