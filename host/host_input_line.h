// host_input_line.h - the input line of a host's call.
//
// While one lives, the scanner reads only the text a host call gives, never
// what a command left unread, so that a refusal echoes that text; the line
// being read comes back afterwards (the host may call from a question's
// hook, amid a statement).
#ifndef VOSK_HOST_HOST_INPUT_LINE_H
#define VOSK_HOST_HOST_INPUT_LINE_H

#include <cstdint>

#include "language/token_stream.h"
#include "runtime/tex.h"
#include "scripts/line_reader.h"

namespace vosk {

class HostInputLine {
 public:
  explicit HostInputLine(const Tex &text) {
    SaveInputText(line_, position_, block_, lastBreak_);
    ResetScannerKeepingErrors();
    SetInputText(text);
    MarkTokenStart();
  }
  explicit HostInputLine(const char *text) : HostInputLine(TexFromCString(text)) {}
  ~HostInputLine() { RestoreInputText(line_, position_, block_, lastBreak_); }
  HostInputLine(const HostInputLine &) = delete;
  HostInputLine &operator=(const HostInputLine &) = delete;

 private:
  Tex line_;
  int32_t position_ = 0, block_ = 0, lastBreak_ = 0;
};

}  // namespace vosk

#endif  // VOSK_HOST_HOST_INPUT_LINE_H
