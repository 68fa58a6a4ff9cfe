/*
** text_fields.cpp - texts written as fields through a line buffer.
*/
#include "runtime/text_fields.h"

#include <algorithm>

#include "runtime/output_sink.h"

namespace vosk {

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kContinuationMark = '~';
constexpr char kQuote = '\'';

void WriteMarks(int32_t count, PStr255 &buffer) {
  for (int32_t i = 0; i < count; ++i) BufferedWriteChar(kContinuationMark, buffer);
}

/* Where a run of "~" ends, as the text model reader sees it. */
enum class RunEnd { BeforeCharacter, BeforeBlank, BeforeLineEnd };

/* Writes a run of m "~" escaped for the text model reader, which reads
** "~~x" as "~x", "~~~" as "~~", "~" + line end as a line join, and "~" +
** blank before a line end (or before the "~" that joins it) as a "~" whose
** blank only guards it. So every run reads back exactly: before a line end
** an odd run takes the guard, and before a blank an odd run is written as
** "~~" groups so that the blank is never taken for a guard. */
void WriteEscapedRun(int32_t m, RunEnd end, PStr255 &buffer) {
  const int32_t pairs = m / 2;
  const bool odd = m % 2 == 1;
  switch (end) {
    case RunEnd::BeforeCharacter:
      WriteMarks(m + pairs, buffer);
      return;
    case RunEnd::BeforeBlank:
      WriteMarks(3 * pairs + (odd ? 2 : 0), buffer);
      return;
    case RunEnd::BeforeLineEnd:
      WriteMarks(3 * pairs + (odd ? 1 : 0), buffer);
      if (odd) BufferedWriteChar(' ', buffer);
      return;
  }
}

}  // namespace

void FlushLineBuffer(PStr255 &buffer) {
  if (buffer.Length() > 0) WriteString(buffer.View());
  buffer.SetLength(0);
}

void BufferedWriteChar(char c, PStr255 &buffer) {
  if (buffer.Length() < kPStrMaxLength) PStrAppendChar(buffer, c);
  // ">=" rather than "==": the text model channel can report no room or
  // less (its column may pass 70 after a "~"), and the buffer must still
  // go out a piece at a time.
  if (c == kCarriageReturn || buffer.Length() >= RemainingOutputWidth()) {
    FlushLineBuffer(buffer);
    if (c == kCarriageReturn) WriteChar(kLineFeed);
  }
}

void WriteTextField(const Tex &text, int32_t width, bool quote, bool continuation) {
  if (text.IsEmpty()) {
    WriteString("''");
    return;
  }
  const int32_t t = text.TrimmedLength();
  int32_t count = t;
  int32_t blanksBefore = 0;
  int32_t blanksAfter = 0;
  if (width > 0 && width <= kTexMaxLength) {
    if (width <= t) count = width;
    else blanksAfter = width - t;
  } else if (width < 0) {
    // In 64 bits: the most negative width has no 32-bit negation.
    const int64_t wanted = -static_cast<int64_t>(width);
    if (wanted <= t) count = static_cast<int32_t>(wanted);
    else blanksBefore = static_cast<int32_t>(std::min<int64_t>(wanted - t, kTexMaxLength));
  }
  const bool escapeRuns = continuation && CurrentOutputChannel() == kTextModelOutputChannel;

  WriteSpaces(blanksBefore);
  PStr255 buffer;
  if (quote) BufferedWriteChar(kQuote, buffer);
  int32_t run = 0;  // "~" seen but not yet written (escaping only)
  for (int32_t i = 1; i <= count; ++i) {
    const char c = text.At(i);
    // A captured line end is CR LF; the writer ends the line at the CR
    // with both, so the LF of the pair is not written again.
    if (c == kLineFeed && i > 1 && text.At(i - 1) == kCarriageReturn) continue;
    if (escapeRuns && c == kContinuationMark) {
      ++run;
      continue;
    }
    if (run > 0) {
      const RunEnd end = c == kCarriageReturn || c == kLineFeed ? RunEnd::BeforeLineEnd
                         : c == ' '                                ? RunEnd::BeforeBlank
                                                                   : RunEnd::BeforeCharacter;
      WriteEscapedRun(run, end, buffer);
      run = 0;
    }
    // Every line end inside the text, a lone LF as much as a CR, is written
    // as a continued line: a bare one would end the field's line, and the
    // rest of the text would be read as statements. The reader gives each
    // continued line end back as a CR, the engine's own line end in texts.
    const bool lineEnd = c == kCarriageReturn || c == kLineFeed;
    if (lineEnd && continuation) {
      BufferedWriteChar(kContinuationMark, buffer);
      BufferedWriteChar(kCarriageReturn, buffer);
      continue;
    }
    BufferedWriteChar(c, buffer);
  }
  // A closing quote is a character after the run; otherwise the line ends.
  if (run > 0) WriteEscapedRun(run, quote ? RunEnd::BeforeCharacter : RunEnd::BeforeLineEnd, buffer);
  if (quote) BufferedWriteChar(kQuote, buffer);
  FlushLineBuffer(buffer);
  WriteSpaces(blanksAfter);
}

void WriteQuotedTextAsIs(const Tex &text) {
  if (text.IsEmpty()) {
    WriteString("''");
    return;
  }
  WriteChar(kQuote);
  WriteString(text.View().substr(0, static_cast<size_t>(text.TrimmedLength())));
  WriteChar(kQuote);
}

void WriteSeparator() { WriteChar(SeparatorChar()); }

}  // namespace vosk
