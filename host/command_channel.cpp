// command_channel.cpp - the command input stream, the command output
// buffer and the statement loop of a host's command.
#include "host/command_channel.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "host/prompt_hook.h"
#include "runtime/caught_exceptions.h"
#include "runtime/command_streams.h"
#include "runtime/error_state.h"
#include "runtime/file_table.h"
#include "runtime/memory_headroom.h"
#include "runtime/messages.h"
#include "runtime/output_sink.h"
#include "scripts/channel_services.h"
#include "scripts/command_table.h"
#include "scripts/io_channels.h"
#include "scripts/input_line_store.h"
#include "scripts/line_reader.h"

namespace vosk {

namespace {

constexpr int32_t kOutputGrowth = 1024;
// Served once the command text is used up: ESC aborts the statement that
// asked for more, CR ends its line.
constexpr const char kPastEndText[] = "\x1b\r";

CommandInputStream *inputStream = nullptr;
CommandOutputBuffer *outputBuffer = nullptr;

void DiscardOneLine() {
  int32_t count = 0;
  ReadChannelLine(Channels().currentInput, count);
  ResetInputLine();
}

StatementDispatcher installedDispatcher = DiscardOneLine;

// Forgets what is left of the command text: the stream's own text, the
// bytes the file layer has taken from it and the line being read.
void DropCommandInput() {
  inputStream->SetText(nullptr);
  ResetFileBuffer(kCommandInputRef);
  ClearInputBuffer();
}

}  // namespace

// --- input stream ----------------------------------------------------------------

CommandInputStream::~CommandInputStream() { HandleFree(text_); }

void CommandInputStream::SetText(const char *text) {
  // An empty text empties the stream: keeping the old one at position 0
  // would run the previous command again.
  size_t length = text == nullptr ? 0 : std::strlen(text);
  HandleFree(text_);
  text_ = nullptr;
  if (length > 0) {
    text_ = HandleAlloc(static_cast<int32_t>(length));
    if (text_ == nullptr)
      ReportOutOfMemory();  // as every refused request for memory
    else
      std::memcpy(HandleData(text_), text, length);
  }
  position_ = 0;
}

bool CommandInputStream::HasMore() const {
  return text_ != nullptr && position_ < HandleSize(text_);
}

std::string CommandInputStream::Unread() const {
  if (!HasMore()) return std::string();
  return std::string(static_cast<const char *>(HandleData(text_)) + position_,
                     static_cast<size_t>(HandleSize(text_) - position_));
}

void CommandInputStream::Read(unsigned char *buffer, int32_t &count) {
  if (!HasMore()) {
    StartMessage(MessageClass::CommandError);
    AbortQuietly();
    SetText(kPastEndText);
    EndOutputLine();
    EndMessage();
  }
  if (text_ == nullptr) {
    count = 0;
    return;
  }
  int32_t left = HandleSize(text_) - position_;
  if (count > left) count = left;
  if (count < 0) count = 0;
  std::memcpy(buffer, static_cast<const unsigned char *>(HandleData(text_)) + position_,
              static_cast<size_t>(count));
  position_ += count;
}

// --- output buffer -----------------------------------------------------------------

CommandOutputBuffer::~CommandOutputBuffer() { HandleFree(buffer_); }

void CommandOutputBuffer::WriteString(const PStr255 &text) {
  Append(reinterpret_cast<const char *>(text.bytes + 1), text.Length());
}

void CommandOutputBuffer::WriteChar(char c) { Append(&c, 1); }

void CommandOutputBuffer::Append(const char *bytes, int32_t n) {
  if (n <= 0) return;
  if (buffer_ == nullptr) {
    buffer_ = HandleAlloc(kOutputGrowth);
    if (buffer_ == nullptr) {
      ReportOutOfMemory();  // as every refused request for memory
      return;
    }
  }
  int32_t capacity = HandleSize(buffer_);
  if (used_ + n > capacity) {
    // Grow to a multiple of the step that holds the bytes, at least doubling
    // so that collecting a large output copies it a bounded number of times;
    // when the double cannot be had, the first multiple that holds the
    // bytes is all that is asked for.
    const int32_t steps = (used_ + n - capacity + kOutputGrowth - 1) / kOutputGrowth;
    const int32_t needed = capacity + steps * kOutputGrowth;
    const int32_t doubled = capacity <= INT32_MAX / 2 ? capacity * 2 : needed;
    if ((doubled <= needed || !HandleResize(buffer_, doubled)) && !HandleResize(buffer_, needed)) {
      ReportOutOfMemory();  // as every refused request for memory
      return;
    }
  }
  std::memcpy(static_cast<char *>(HandleData(buffer_)) + used_, bytes, static_cast<size_t>(n));
  used_ += n;
}

void CommandOutputBuffer::Reset() {
  used_ = 0;
  pieceIndex_ = 0;
}

int32_t CommandOutputBuffer::ReadChunk(char *buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return 0;
  if (buffer_ == nullptr) {
    buffer[0] = '\0';  // nothing was ever written: an empty string
    return 0;
  }
  const char *data = static_cast<const char *>(HandleData(buffer_));
  if (used_ < size) {
    int32_t n = used_;
    std::memcpy(buffer, data, static_cast<size_t>(n));
    buffer[n] = '\0';
    Reset();
    return n + 1;
  }
  int32_t piece = size - 1;
  if (piece == 0) {
    // A one-byte buffer holds only the terminator: nothing can be handed out.
    buffer[0] = '\0';
    return 0;
  }
  int32_t offset = pieceIndex_ * piece;
  if (pieceIndex_ > used_ / piece) {
    Reset();
    return 0;
  }
  int32_t rest = used_ - offset;
  if (rest < size) {
    std::memcpy(buffer, data + offset, static_cast<size_t>(rest));
    buffer[rest] = '\0';
    Reset();
    return rest;
  }
  std::memcpy(buffer, data + offset, static_cast<size_t>(piece));
  buffer[size - 1] = '\0';
  ++pieceIndex_;
  return size;
}

// --- singletons and the statement loop -------------------------------------------

namespace {

// The file table reaches the streams through the runtime's bridge.
void BridgeRead(unsigned char *buffer, int32_t &count) { inputStream->Read(buffer, count); }
bool BridgePending() { return inputStream->HasMore(); }
void BridgeWriteString(const PStr255 &text) { outputBuffer->WriteString(text); }
void BridgeWriteChar(char character) { outputBuffer->WriteChar(character); }

}  // namespace

void CreateCommandChannel() {
  if (inputStream == nullptr) inputStream = new (std::nothrow) CommandInputStream;
  if (outputBuffer == nullptr) outputBuffer = new (std::nothrow) CommandOutputBuffer;
  // A stream that could not be allocated keeps the bridge's empty default.
  CommandStreams streams{};
  if (inputStream != nullptr) {
    streams.read = BridgeRead;
    streams.pending = BridgePending;
  }
  if (outputBuffer != nullptr) {
    streams.writeString = BridgeWriteString;
    streams.writeChar = BridgeWriteChar;
  }
  InstallCommandStreams(streams);
}

void DestroyCommandChannel() {
  InstallCommandStreams(CommandStreams{});
  delete inputStream;
  delete outputBuffer;
  inputStream = nullptr;
  outputBuffer = nullptr;
}

CommandInputStream *TheCommandInputStream() { return inputStream; }
CommandOutputBuffer *TheCommandOutputBuffer() { return outputBuffer; }

StatementDispatcher InstallStatementDispatcher(StatementDispatcher dispatcher) {
  StatementDispatcher previous = installedDispatcher;
  installedDispatcher = dispatcher != nullptr ? dispatcher : DiscardOneLine;
  return previous;
}

/* A statement that throws is reported here, once, as an error of that
** statement: the loop that runs it (a command, a script, a model file) then
** goes on as after any other failed statement. */
void DispatchOneStatement() {
  try {
    installedDispatcher();
  } catch (...) {
    ReportCaughtException();
  }
}

namespace {

/* The input of a statement that asked a question, set aside while a
** command the prompt hook sent runs: that command reads its own text from
** the command channel, never the asking statement's command text or script
** file, and the statement finds its input as it left it. */
class AskingStatementInput {
 public:
  AskingStatementInput()
      : unread_(inputStream->Unread()), buffer_(SaveReadBuffer(kCommandInputRef)),
        channel_(Channels().currentInput) {
    SaveInputText(line_, position_, block_, lastBreak_);
    ResetFileBuffer(kCommandInputRef);
    Channels().currentInput = kCommandInputChannel;
  }
  ~AskingStatementInput() {
    Channels().currentInput = channel_;
    inputStream->SetText(unread_.c_str());
    RestoreReadBuffer(kCommandInputRef, buffer_);
    RestoreInputText(line_, position_, block_, lastBreak_);
  }
  AskingStatementInput(const AskingStatementInput &) = delete;
  AskingStatementInput &operator=(const AskingStatementInput &) = delete;

 private:
  std::string unread_;
  ReadBufferState buffer_;
  IoChannel channel_;
  Tex line_;
  int32_t position_ = 0, block_ = 0, lastBreak_ = 0;
};

}  // namespace

bool RunCommandText(const char *text) {
  if (inputStream == nullptr) return true;
  std::optional<AskingStatementInput> asking;
  if (PromptHookRunning()) asking.emplace();
  // An OBFUSCATED statement descrambles the rest of the command text that
  // holds it, as it does the rest of a file; every command text starts in
  // clear, or all later commands would be read as scrambled.
  SetScrambling(kCommandInputRef, false, false);
  inputStream->SetText(text);
  // One refill of the command slot takes up to a whole buffer of the text,
  // so statements run while the stream or that buffer still holds some.
  while (inputStream->HasMore() || FileBufferHasUnread(kCommandInputRef)) {
    InstalledChannelServices().resetScanner();
    const uint32_t quits = QuitCount();
    DispatchOneStatement();
    // The next statement's reset clears the error state; the host call's
    // record keeps what this one reported.
    KeepErrorClasses();
    // A statement that quit ended the session: the rest of the command text
    // is not run, as the rest of a script file is not.
    if (QuitCount() != quits) {
      DropCommandInput();
      break;
    }
    // Out of memory ends the command: that error stays pending to the end
    // of the call, so each statement left would stop half-read and what
    // remained of it would be taken for further statements.
    if (HasErrorClass(MessageClass::ResourceError)) {
      DropCommandInput();
      break;
    }
  }
  return true;
}

int32_t GetCommandOutput(char *buffer, int32_t size) {
  return outputBuffer == nullptr ? 0 : outputBuffer->ReadChunk(buffer, size);
}

int32_t CommandOutputSize() {
  int32_t size = 0;
  if (outputBuffer != nullptr) outputBuffer->Size(size);
  return size;
}

void ResetCommandOutput() {
  if (outputBuffer != nullptr) outputBuffer->Reset();
}

}  // namespace vosk
