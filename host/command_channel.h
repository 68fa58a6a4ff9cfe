// command_channel.h - the command input stream and the command output
// buffer: the two in-memory objects through which a host talks to the
// script interpreter.
//
// The file layer reads the input stream as the input of its command slots
// (channels 0 and 1) and writes channel 27 into the output buffer, which the
// host drains in pieces. Both are engine-wide singletons made once by
// CreateCommandChannel; they live until the process ends.
#ifndef VOSK_HOST_COMMAND_CHANNEL_H
#define VOSK_HOST_COMMAND_CHANNEL_H

#include <cstdint>
#include <string>

#include "runtime/mem_handle.h"
#include "runtime/pstr255.h"

namespace vosk {

class CommandInputStream {
 public:
  ~CommandInputStream();
  // Hands out up to count bytes into buffer; count becomes the number handed
  // out. Asked for more once the text is used up, the stream records a
  // command error, aborts quietly and serves ESC CR, so the statement that
  // wanted more input ends at once.
  void Read(unsigned char *buffer, int32_t &count);
  // Replaces the held text (null or empty: none) and rewinds.
  void SetText(const char *text);
  bool HasMore() const;
  // The bytes not yet handed out.
  std::string Unread() const;

 private:
  MemHandle text_ = nullptr;  // block size = text length, no terminator
  int32_t position_ = 0;      // bytes already handed out
};

class CommandOutputBuffer {
 public:
  ~CommandOutputBuffer();
  void WriteString(const PStr255 &text);
  void WriteChar(char c);
  // Appends n bytes, growing the buffer in 1024-byte steps; a failed
  // allocation reports a resource error and drops the bytes.
  void Append(const char *bytes, int32_t n);
  void Size(int32_t &size) const { size = used_; }
  // Copies the next piece into the host's buffer of size bytes, always NUL
  // terminated. A result equal to size means more follows; any smaller
  // result ends the output, which is then reset.
  int32_t ReadChunk(char *buffer, int32_t size);
  // Forgets the collected bytes; the memory stays for the next output.
  void Reset();

 private:
  MemHandle buffer_ = nullptr;
  int32_t used_ = 0;
  int32_t pieceIndex_ = 0;  // pieces already handed out by ReadChunk
};

// Makes both singletons (empty) unless they exist; one that cannot be
// allocated stays absent, and the operations below then do nothing.
void CreateCommandChannel();
// Frees both singletons (engine shut-down); the next CreateCommandChannel
// makes them again.
void DestroyCommandChannel();
CommandInputStream *TheCommandInputStream();
CommandOutputBuffer *TheCommandOutputBuffer();

// Places text in the input stream and runs statements while input remains;
// the classes each statement reported are kept in the host call's record.
// Always true: what went wrong is in the error state and the output.
bool RunCommandText(const char *text);
// ReadChunk, Size and Reset of the output singleton.
int32_t GetCommandOutput(char *buffer, int32_t size);
int32_t CommandOutputSize();
void ResetCommandOutput();

// The statement dispatcher that RunCommandText calls once per statement.
// The default reads one line of the current input and discards it, so a
// command is used up even before the dispatcher is installed.
using StatementDispatcher = void (*)();
// Installs a dispatcher (null restores the default); answers the previous.
StatementDispatcher InstallStatementDispatcher(StatementDispatcher dispatcher);
// Runs one statement of the current input through the installed dispatcher
// (the script-file reader's loop uses it too).
void DispatchOneStatement();

}  // namespace vosk

#endif
