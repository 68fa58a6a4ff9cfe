// line_reader.cpp - the line reader, the text setters, the caret echo and
// the input file stack.
#include "scripts/line_reader.h"

#include <string>
#include <utility>
#include <vector>

#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "runtime/file_table.h"
#include "runtime/host_hooks.h"
#include "runtime/messages.h"
#include "runtime/numbered_messages.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/system_services.h"
#include "scripts/channel_services.h"
#include "scripts/input_line_store.h"
#include "scripts/output_capture.h"

namespace vosk {

namespace {

constexpr int16_t kNul = 0;
constexpr int16_t kTab = 9;
constexpr int16_t kLineFeed = 10;
constexpr int16_t kCarriageReturn = 13;
constexpr int16_t kEscape = 27;
constexpr int16_t kBlank = ' ';
constexpr int16_t kTilde = '~';
constexpr int16_t kCaret = '^';

uint32_t Bit(IoChannel c) { return 1u << c; }

bool QuietFiles() { return InstalledChannelServices().optionFlag(kQuietFilesOptionBit); }

void WriteText(IoChannel channel, std::string_view text) { ChannelWriteText(channel, text); }

void WriteCurrent(std::string_view text) { ChannelWriteText(Channels().currentOutput, text); }

void LineEndCurrent() { WriteLineEnd(Channels().currentOutput); }

// End of input with a parenthesis still open in a legacy file: a warning,
// then where the joined lines began and how many were joined.
void WarnOpenParenthesisAtEnd(IoChannel channel) {
  LineReaderState &r = LineReader();
  ReportText(LoadListString(kOpenParenthesisAtEnd), MessageClass::Warning);
  std::string text = LoadListString(kJoinedLinesLead);
  text += std::to_string(Channels().channels[channel].logicalLine);
  text += ", ";
  text += std::to_string(r.spannedLines);
  text += LoadListString(r.spannedLines == 1 ? kJoinedLineSingular : kJoinedLinePlural);
  text += LoadListString(kJoinedLinesTail);
  WriteCurrent(text);
  LineEndCurrent();
  LineEndCurrent();
  WriteCurrent(LoadListString(kMissingParenthesisAdvice));
  LineEndCurrent();
  LineEndCurrent();
}

// Notes that an input file was closed: on the transcript when it listens,
// and on the command output unless the channel is silent.
void AnnounceInputClosed(IoChannel channel, const std::optional<PStr255> &name) {
  ChannelState &s = Channels();
  if ((s.listenerMask & Bit(kTranscriptChannel)) != 0 &&
      (s.pausedMask & Bit(kTranscriptChannel)) == 0) {
    WriteText(kTranscriptChannel, LoadListString(kTranscriptInputClosed));
    WriteLineEnd(kTranscriptChannel);
  }
  if (s.channels[channel].announceMode != kAnnounceNone && !QuietFiles() && name) {
    WriteLineEnd(kCommandOutputChannel);
    WriteText(kCommandOutputChannel, LoadListString(kFileClosedLead));
    WriteText(kCommandOutputChannel, (*name).View());
    WriteLineEnd(kCommandOutputChannel);
  }
}

// Closes the current input file and pops the input stack. The store is
// left to the caller: the line reader keeps the last line of a file that
// ends without a line end.
void LeaveInputFile() {
  ChannelState &s = Channels();
  IoChannel channel = s.currentInput;
  // The name is still needed for the closing note.
  std::optional<PStr255> name = s.channels[channel].name;
  if (channel != kCommandInputChannel && channel != kSecondCommandInputChannel)
    CloseChannelFile(channel);
  s.openMask &= ~Bit(channel);
  AnnounceInputClosed(channel, name);
  s.currentInput = PopInputChannel();
}

// Lines of input files in which a NUL was read, over the session.
uint32_t nulLinesRead = 0;

// A NUL in a file reads as a blank, which changes the statement around it
// (a number split in two, a name cut short): each line of a file that holds
// one is reported once, naming the file and the line, and counted for the
// host call that read it.
void ReportNulInFile(IoChannel channel) {
  if (channel < kFirstInputFileChannel || channel > kLastInputFileChannel) return;
  ChannelRecord &record = Channels().channels[channel];
  const int32_t line = record.physicalLine + 1;
  if (record.nulToldLine == line) return;
  record.nulToldLine = line;
  ++nulLinesRead;
  std::string text = LoadMessage(kMessageNulInScriptLine);
  ReplacePlaceholder(text, "%1%", record.name ? std::string((*record.name).View()) : std::string());
  ReplacePlaceholder(text, "%2%", std::to_string(line));
  ReportText(text, MessageClass::Warning);
}

void Store(int16_t c, int32_t &count) {
  AppendToLineStore(static_cast<char>(c));
  ++count;
}

// The TAB after a joined line end: stored, not counted in the line's
// length, but remembered so that readers of the rest of the line reach its
// true end.
void StoreJoinTab() {
  AppendToLineStore(static_cast<char>(kTab));
  ++LineStore().joinTabs;
}

}  // namespace

uint32_t NulLinesRead() { return nulLinesRead; }

LineReaderState &LineReader() {
  static LineReaderState state;
  return state;
}

void ResetLineReader() { LineReader() = LineReaderState{}; }

// --- lines put aside -----------------------------------------------------------------

namespace {

AsideLine CurrentLine() {
  const InputLineStore &s = LineStore();
  AsideLine line;
  line.input = Channels().currentInput;
  line.position = s.position;
  line.blockIndex = s.blockIndex;
  line.blocksInUse = s.blocksInUse;
  line.lineLength = s.lineLength;
  line.lastLineBreak = s.lastLineBreak;
  line.joinTabs = s.joinTabs;
  line.parenthesisDepth = LineReader().parenthesisDepth;
  const LineBlock *block = s.head;
  for (int32_t b = 1; b <= line.blocksInUse && block != nullptr; ++b, block = block->next)
    line.chars.append(reinterpret_cast<const char *>(block->chars + 1), kLineBlockChars);
  return line;
}

void SetLine(const AsideLine &line) {
  ClearInputBuffer();
  for (char c : line.chars) AppendToLineStore(c);
  InputLineStore &s = LineStore();
  s.current = s.head;
  for (int32_t b = 1; b < line.blockIndex && s.current->next != nullptr; ++b) s.current = s.current->next;
  s.position = line.position;
  s.blockIndex = line.blockIndex;
  s.blocksInUse = line.blocksInUse;
  s.lineLength = line.lineLength;
  s.lastLineBreak = line.lastLineBreak;
  s.joinTabs = line.joinTabs;
  LineReader().parenthesisDepth = line.parenthesisDepth;
}

// Sets the line put aside again when it came from the current input; true
// when it did.
bool TakeBackAsideLine() {
  LineReaderState &r = LineReader();
  if (!LineStore().lineAside || r.aside.input != Channels().currentInput) return false;
  const AsideLine line = std::move(r.aside);
  r.aside = AsideLine{};
  SetLine(line);
  return true;
}

}  // namespace

// --- reading the store ---------------------------------------------------------------

int16_t ReadInputChar(int16_t &c) {
  LineReaderState &r = LineReader();
  InputLineStore &s = LineStore();
  if (r.pushback != 0) {
    c = r.pushback;
    r.pushback = 0;
    return c;
  }
  if (s.position == 0) {
    s.position = 1;
  } else if (s.position <= kLineBlockChars && s.current->chars[s.position] == kNul) {
    // The statement that asked for a parse reads on in its own line.
    if (TakeBackAsideLine()) return ReadInputChar(c);
    // A text parsed mid-statement ends here, unless it opened a file since.
    if (Channels().currentInput == r.textScopeChannel) return c = kNul;
    ReadChannelLine(Channels().currentInput, s.lineLength);
    s.position = 1;
    s.blockIndex = 1;
    s.current = s.head;
  } else if (s.position >= kLineBlockChars) {
    // Every line ends in a NUL, so a full block always has a successor;
    // a missing one reads as the end of the line. A cursor one past a full
    // block (where the store's writer leaves it) reads on in the same way,
    // never beyond the block.
    if (s.current->next == nullptr) return c = kNul;
    s.current = s.current->next;
    ++s.blockIndex;
    s.position = 1;
  } else {
    ++s.position;
  }
  c = s.current->chars[s.position];
  if (c == kCarriageReturn) s.lastLineBreak = AbsoluteLinePosition(s.blockIndex, s.position);
  return c;
}

namespace {

// The character under the cursor; a cursor one past a full block stands
// before the next block's first character (none: the end of the line).
unsigned char CharAtCursor(const InputLineStore &s) {
  if (s.position <= kLineBlockChars) return s.current->chars[s.position];
  return s.current->next == nullptr ? static_cast<unsigned char>(kNul) : s.current->next->chars[1];
}

}  // namespace

int16_t PeekInputChar() {
  const LineReaderState &r = LineReader();
  const InputLineStore &s = LineStore();
  if (r.pushback != 0) return r.pushback;
  if (s.position == 0) return 0;
  if (CharAtCursor(s) == kNul && TakeBackAsideLine()) return PeekInputChar();
  return CharAtCursor(s);
}

void UnreadInputChar(int16_t c) { LineReader().pushback = c; }

bool AtEndOfInputLine() {
  const InputLineStore &s = LineStore();
  return LineReader().pushback == 0 && CharAtCursor(s) == kNul;
}

void RewindInput() {
  // The line is read again from its first character: a character given
  // back by the reading that went before (the second dot of "1..5") is not
  // ahead of that first character and would be read twice.
  LineReader().pushback = 0;
  InputLineStore &s = LineStore();
  s.position = 0;
  s.blockIndex = 1;
  s.lastLineBreak = 1;
  s.current = s.head;
}

int32_t InputCharsLeft() {
  const InputLineStore &s = LineStore();
  return s.lineLength + s.joinTabs - (s.blockIndex * kLineBlockChars + s.position) + 256;
}

void DiscardRestOfInputLine() {
  int16_t c = 0;
  while (PeekInputChar() != 0) ReadInputChar(c);
}

void ResetInputLine() {
  ClearInputBuffer();
  LineReader().parenthesisDepth = 0;
}

void MarkTokenStart() {
  LineReader().tokenPosition = LineStore().position;
  LineReader().tokenBlock = LineStore().blockIndex;
  LineReader().tokenLineStart = LineStore().lastLineBreak;
}

void SetTokenStart(int32_t n) {
  LineReader().tokenPosition = n;
  LineReader().tokenBlock = 1;
  LineReader().tokenLineStart = 1;
}

std::string LineFromTokenStart() {
  const LineReaderState &r = LineReader();
  LineStoreReader reader(AbsoluteLinePosition(r.tokenBlock, r.tokenPosition));
  std::string text;
  for (unsigned char c = reader.Next(); c != kNul; c = reader.Next()) text += static_cast<char>(c);
  return text;
}

// --- reading channels ------------------------------------------------------------------

bool IsLineEnd(int16_t &c) {
  if (c == kLineFeed) c = kCarriageReturn;
  return c == kCarriageReturn;
}

int16_t ReadChannelChar(IoChannel channel, bool &end) {
  LineReaderState &r = LineReader();
  ChannelRecord &record = Channels().channels[channel];
  r.continuationPromptShown = false;
  end = false;
  for (;;) {
    int16_t c = 0;
    bool endFlag = false;
    FileReadChar(record.fileRef, c, endFlag);
    if (endFlag) {
      record.lastWasCarriageReturn = false;
      end = true;
      if (r.legacyLineJoining && r.parenthesisDepth < 0 && !IsInteractive()) {
        WarnOpenParenthesisAtEnd(channel);
        r.parenthesisDepth = 0;
      }
      return 0;
    }
    bool afterCarriageReturn = record.lastWasCarriageReturn;
    record.lastWasCarriageReturn = c == kCarriageReturn;
    switch (c) {
      case kLineFeed:
        // The LF of a CR LF pair belongs to the CR's line end; a lone LF is
        // a line end of its own.
        if (afterCarriageReturn) continue;
        c = kCarriageReturn;
        [[fallthrough]];
      case kCarriageReturn:
        ++record.physicalLine;
        if (r.legacyLineJoining && r.parenthesisDepth < 0) {
          ++r.spannedLines;
          // The line goes on. The continuation prompt is no result, so the
          // output gets none; the mark keeps a "~" join on this line from
          // storing a second join TAB.
          if (IsInteractive()) r.continuationPromptShown = true;
        }
        return c;
      case kNul:
        ReportNulInFile(channel);
        return kBlank;
      case kEscape:
        NotifyChannel16OfAbort();
        AbortQuietly();
        if (IsInteractive()) WriteLineEnd(kCommandOutputChannel);
        ClearInputBuffer();
        r.parenthesisDepth = 0;
        return c;
      case '(':
        if (r.legacyLineJoining) {
          if (r.parenthesisDepth == 0) r.spannedLines = 0;
          --r.parenthesisDepth;
        }
        return c;
      case ')':
        if (r.legacyLineJoining && r.parenthesisDepth < 0) {
          ++r.parenthesisDepth;
          if (r.parenthesisDepth == 0) {
            record.logicalLine += r.spannedLines;
            r.spannedLines = 0;
          }
        }
        return c;
      default:
        return c;
    }
  }
}

void ReadChannelLine(IoChannel channel, int32_t &count) {
  LineReaderState &r = LineReader();
  ChannelRecord &record = Channels().channels[channel];
  ++record.logicalLine;
  ClearInputBuffer();
  bool endReached = false;
  bool complete = false;
  std::vector<int16_t> readAhead;  // read past and given back, last first
  int16_t lastRead = kCarriageReturn;  // the channel's last character before its end
  auto next = [&]() {
    if (!readAhead.empty()) {
      int16_t c = readAhead.back();
      readAhead.pop_back();
      return c;
    }
    bool end = false;
    int16_t c = ReadChannelChar(channel, end);
    endReached = endReached || end;
    if (!end) lastRead = c;
    if (!end && record.announceMode == kAnnounceEcho) ChannelWriteChar(kCommandOutputChannel, static_cast<char>(c));
    return c;
  };
  // The next character, read past any wrap mark ("~~" and a line end).
  auto nextPastWraps = [&]() {
    for (;;) {
      int16_t e = next();
      if (e != kTilde) return e;
      int16_t f = next();
      if (f != kTilde) {
        readAhead.push_back(f);
        return e;
      }
      int16_t g = next();
      if (IsLineEnd(g)) continue;
      readAhead.push_back(g);
      readAhead.push_back(f);
      return e;
    }
  };
  bool holdsText = false;  // a character other than the line's final NUL was stored
  auto store = [&](int16_t c) {
    Store(c, count);
    if (c == kNul) complete = true;  // only the end of input gives a NUL
    else holdsText = true;
  };
  auto lineEnd = [&]() {
    if (r.parenthesisDepth == 0) {
      store(kNul);
    } else {
      store(kCarriageReturn);
      if (IsInteractive()) StoreJoinTab();
    }
  };
  auto joinLines = [&]() {
    store(kCarriageReturn);
    if (IsInteractive() && !r.continuationPromptShown) StoreJoinTab();
  };
  // A join mark at the end of a line of the host's command text that holds
  // no next line: reading on would meet the end of the text, which refuses
  // the statement without a word. It is refused here, saying why.
  auto joinsPastCommandEnd = [&](std::string_view mark) {
    if (channel != kCommandInputChannel && channel != kSecondCommandInputChannel) return false;
    if (!readAhead.empty() || CommandInputPending() || FileBufferHasUnread(record.fileRef)) return false;
    ReportMessage1(kMessageJoinPastCommandEnd, std::string(mark).c_str(), MessageClass::CommandError);
    AbortQuietly();
    ClearInputBuffer();
    store(kNul);
    return true;
  };
  while (!complete) {
    int16_t c = next();
    if (IsLineEnd(c)) {
      lineEnd();
    } else if (c == kTilde) {
      int16_t d = next();
      if (IsLineEnd(d)) {
        if (!joinsPastCommandEnd("~")) joinLines();
      } else if (d == kTilde) {
        int16_t e = next();
        if (!IsLineEnd(e)) {
          store(kTilde);
          store(e);
        } else {
          (void)joinsPastCommandEnd("~~");
        }
      } else if (d == kBlank) {
        // A blank between a "~" and the line end (or the "~" that joins the
        // line) only keeps that "~" from being read as a line mark: the
        // writer puts it after an odd run of "~" that ends a line of text.
        int16_t e = nextPastWraps();
        int16_t f = e == kTilde ? next() : kNul;
        if (IsLineEnd(e)) {
          store(kTilde);
          lineEnd();
        } else if (e == kTilde && IsLineEnd(f)) {
          store(kTilde);
          joinLines();
        } else {
          store(kTilde);
          store(kBlank);
          if (e == kTilde) readAhead.push_back(f);
          readAhead.push_back(e);
        }
      } else {
        store(kTilde);
        store(d);
      }
    } else {
      store(c);
    }
  }
  if (endReached) {
    // A file's last line that has no line end is still the file's: its
    // statement runs with the file as the current input (not as input typed
    // at the command channel, with its notes, questions and rules), and an
    // error in it names its own line. The file closes at the next read,
    // which meets the end at once, as it does after a final line end.
    const bool lastLineOfFile =
        holdsText && channel >= kFirstInputFileChannel && channel <= kLastInputFileChannel;
    if (!lastLineOfFile) LeaveInputFile();
    else if (lastRead != kCarriageReturn) ++record.physicalLine;  // the end of the file ended it
  }
  if (Channels().interactiveDepth > 0) AppendToLineStore(static_cast<char>(kNul));
}

// --- text for scanning -------------------------------------------------------------------

void SetInputChars(std::string_view chars, bool valueForm) {
  ClearInputBuffer();
  InputLineStore &s = LineStore();
  if (chars.empty()) {
    // A line of one NUL that the next read returns.
    RewindInput();
    return;
  }
  int32_t length = static_cast<int32_t>(chars.size());
  s.lineLength = valueForm ? length : length + 1;
  AppendToLineStore(static_cast<char>(kBlank));
  for (char c : chars) AppendToLineStore(c);
  if (chars.back() != 0) {
    if (!valueForm) ++s.lineLength;
    AppendToLineStore(static_cast<char>(kNul));
  }
  s.position = 1;
  s.blockIndex = 1;
  s.lastLineBreak = 1;
  s.current = s.head;
}

namespace {

// The stored characters of a text, its final NUL included when it has one.
std::string StoredChars(const Tex &text) {
  std::string chars(text.View());
  if (text.StoredLength() > text.Length()) chars.push_back('\0');
  return chars;
}

}  // namespace

void SetInputText(const Tex &text) {
  SetInputChars(StoredChars(text));
  if (!text.IsEmpty()) {
    Tex filled = text;
    TexFilledHook(filled);
  }
}

void SetInputTextValue(const Value &value) {
  if (value.kind != kText) throw xTypeMismatch();
  TexRep *body = static_cast<TexRep *>(value.payload.pointer);
  SetInputChars(body == nullptr ? std::string() : StoredChars(Tex::Borrow(body)), true);
}

void SaveInputText(Tex &line, int32_t &position, int32_t &blockIndex, int32_t &lastLineBreak) {
  InputLineStore &s = LineStore();
  position = s.position;
  blockIndex = s.blockIndex;
  lastLineBreak = s.lastLineBreak;
  LineBlock *current = s.current;
  line = TexFromLineStore(s.lineLength + 1);
  // Copying moved the store's cursor; saving must not disturb the reading.
  s.current = current;
  s.position = position;
}

void RestoreInputText(const Tex &line, int32_t position, int32_t blockIndex, int32_t lastLineBreak) {
  SetInputText(line);
  LineReader().spannedLines = 0;
  InputLineStore &s = LineStore();
  s.lastLineBreak = lastLineBreak + 1;
  s.position = position;
  s.blockIndex = blockIndex;
  s.current = s.head;
  for (int32_t b = 1; b < blockIndex && s.current->next != nullptr; ++b) s.current = s.current->next;
}

InputLineScope::InputLineScope() : outerChannel_(LineReader().textScopeChannel) {
  // A line an earlier parse of the same statement put aside is the one to
  // keep, not that parse's text.
  (void)TakeBackAsideLine();
  found_ = CurrentLine();
  ResetInputLine();
  LineReader().textScopeChannel = Channels().currentInput;
}

InputLineScope::~InputLineScope() {
  LineReaderState &r = LineReader();
  r.textScopeChannel = outerChannel_;
  // A text that left another input current (a file it opened and did not
  // finish) owns the store now.
  if (Channels().currentInput != found_.input) return;
  r.aside = std::move(found_);
  LineStore().lineAside = true;
}

StatementTextScope::StatementTextScope() : outerChannel_(LineReader().statementTextChannel) {
  LineReader().statementTextChannel = Channels().currentInput;
}

StatementTextScope::~StatementTextScope() { LineReader().statementTextChannel = outerChannel_; }

bool ReadingStatementText() { return LineReader().statementTextChannel == Channels().currentInput; }

// --- reports on the input --------------------------------------------------------------------

void WriteErrorCaret() {
  if (InputIsXml() != 0) return;
  const LineReaderState &r = LineReader();
  int32_t start = r.tokenLineStart;
  unsigned char first = LineStoreCharAt(start);
  // The line starts after the line break it was counted from, in the next
  // block when that break fills the last position of its own.
  if (first == kNul || first == kCarriageReturn) ++start;
  IoChannel out = Channels().currentOutput;
  WriteText(out, LoadListString(kErrorCaretLead));
  WriteLineEnd(out);
  std::string piece;
  for (LineStoreReader reader(start);;) {
    unsigned char c = reader.Next();
    if (c == kNul || c == kCarriageReturn) break;
    piece.push_back(static_cast<char>(c));
    if (piece.size() == 255) {
      WriteText(out, piece);
      piece.clear();
    }
  }
  WriteText(out, piece);
  WriteLineEnd(out);
  // The caret goes under the token, counted from the block the token began
  // in: a line longer than a block has blocks after the token's.
  int32_t n = AbsoluteLinePosition(r.tokenBlock, r.tokenPosition) - start;
  if (n > 0) WriteText(out, std::string(static_cast<size_t>(n), ' '));
  ChannelWriteChar(out, static_cast<char>(kCaret));
}

void DescribeInputLine(PStr255 &text) {
  const ChannelState &s = Channels();
  if (s.currentInput == kCommandInputChannel || ReadingStatementText()) {
    text = PStrFrom("");
    return;
  }
  std::string described = LoadListString(kInputLineLead);
  described += std::to_string(s.channels[s.currentInput].physicalLine);
  PStrAssign(text, described);
}

void SetInputLineNumber(IoChannel channel, int32_t line) {
  if (channel >= 0 && channel <= kLastInputFileChannel) Channels().channels[channel].physicalLine = line;
}

void ErrorCaretHeader(PStr255 &text) { PStrAssign(text, LoadListString(kErrorCaretLead)); }

void TokenTextPStr(PStr255 &text) {
  Tex token = InstalledChannelServices().tokenText();
  std::string_view chars = token.View();
  while (!chars.empty() && chars.back() == ' ') chars.remove_suffix(1);
  PStrAssign(text, chars);
}

bool LegacyLineJoiningValue() { return LineReader().legacyLineJoining; }

void SetLegacyLineJoining(bool on) { LineReader().legacyLineJoining = on; }

// --- input files ------------------------------------------------------------------------------

IoChannel OpenInputFileChannel(FileSpec &spec) {
  ClearInputBuffer();
  // A push on a full input stack takes the place of the top entry: the file
  // that entry held is never read on nor closed, and its channel stays
  // taken for the rest of the session. So a file is refused while the
  // stack has room for no more than one push, which the command channels
  // need when a question is put in the middle of the innermost file.
  if (Channels().inputDepth >= kChannelStackSize - 1) {
    ReportText(LoadListString(kChannelStackFull), MessageClass::InternalError);
    return 0;
  }
  IoChannel channel = 0;
  for (IoChannel c = kFirstInputFileChannel; c <= kLastInputFileChannel && channel == 0; ++c)
    if (!IsChannelOpen(c)) channel = c;
  if (channel == 0) {
    ReportText(LoadListString(kTooManyInputFiles), MessageClass::EvaluationError);
    return 0;
  }
  int32_t mode = static_cast<int32_t>(ChannelMode::Read);
  bool existed = false;
  OpenChannel(channel, spec, mode, existed);
  ChannelState &s = Channels();
  ChannelRecord &record = s.channels[channel];
  record.physicalLine = 0;
  // The count of a channel used before would run on into this file.
  record.logicalLine = 0;
  record.nulToldLine = 0;
  record.lastWasCarriageReturn = false;
  if (mode == static_cast<int32_t>(ChannelMode::Failed)) return 0;
  if (record.announceMode != kAnnounceNone && !QuietFiles()) {
    WriteLineEnd(kCommandOutputChannel);
    WriteText(kCommandOutputChannel, LoadListString(kInputFileOpenedLead));
    if (record.name) WriteText(kCommandOutputChannel, (*record.name).View());
    WriteLineEnd(kCommandOutputChannel);
  }
  if ((s.listenerMask & Bit(kTranscriptChannel)) != 0 &&
      (s.pausedMask & Bit(kTranscriptChannel)) == 0) {
    WriteText(kTranscriptChannel, LoadListString(kTranscriptInputOpened));
    WriteLineEnd(kTranscriptChannel);
  }
  PushInputChannel();
  s.currentInput = channel;
  s.openMask |= Bit(channel);
  return channel;
}

void CloseInputFileChannel() {
  ClearInputBuffer();
  LeaveInputFile();
}

IoChannel OpenSecondCommandInput() {
  ClearInputBuffer();
  ResetFileBuffer(kSecondCommandInputRef);
  ChannelState &s = Channels();
  ChannelRecord &record = s.channels[kSecondCommandInputChannel];
  record.name = PStrFrom(LoadListString(kSecondCommandInputName));
  PushInputChannel();
  s.currentInput = kSecondCommandInputChannel;
  s.openMask |= Bit(kSecondCommandInputChannel);
  record.physicalLine = 0;
  return kSecondCommandInputChannel;
}

void ResolveInputFileReference(const Tex &record, FileSpec &spec) {
  FileSpec resolved;
  InstalledChannelServices().refreshFileReference(record, resolved);
  spec = resolved;
  if (!FileExists(spec.path, spec.volumeRef)) spec = FileSpec{};
}

void StopReadingAfterError() {
  if (!HasErrorClass(MessageClass::ResourceError)) {
    PStr255 chain;
    InputFileChain(chain);
    PushCommandChannels();
    ClearErrorState();
    LineEndCurrent();
    std::string prompt = LoadListString(kStopReadingQuestion);
    prompt.append(chain.View());
    bool goOn = InstalledChannelServices().askYesNo(PStrFrom(prompt), true);
    if (IsAbortFlagSet()) goOn = false;
    PopCommandChannels();
    if (goOn) return;
  }
  ClearInputBuffer();
  LeaveInputFile();
  AbortQuietly();
}

}  // namespace vosk
