// output_sink.h - the one output interface of the runtime.
//
// Messages and other runtime output go to the current output channel through
// these calls. The I/O channels of the script layer install their own sink;
// until then (and in unit tests) the default sink keeps every channel's
// characters in a buffer, with channel 27 (the command output) current.
#ifndef VOSK_RUNTIME_OUTPUT_SINK_H
#define VOSK_RUNTIME_OUTPUT_SINK_H

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace vosk {

class Tex;

// Channel of the command output that the host drains.
inline constexpr int kCommandOutputChannel = 27;

class OutputSink {
 public:
  virtual ~OutputSink() = default;
  // One character / a run of characters to a channel, with its routing.
  virtual void WriteCharToChannel(int channel, char c) = 0;
  virtual void WriteStringToChannel(int channel, std::string_view text);
  // Number of the current output channel.
  virtual int CurrentOutputChannel() = 0;
  // Makes `channel` current and answers the previous one (used by captures).
  virtual int SwitchOutputChannel(int channel) = 0;
  // Ends a line on a channel: CR LF.
  virtual void WriteLineEnd(int channel);
  // Characters the current output channel takes before its line is full
  // (text model files wrap their lines). Default: 255.
  virtual int RemainingLineWidth() { return 255; }
  // Writes the caret lead-in, the current input line and a caret under the
  // error position. Default: nothing (no input line store).
  virtual void ShowErrorCaret() {}
  // The input location ((1021, 30) and the line number), empty when input
  // comes from channel 0. Default: empty.
  virtual std::string DescribeInputLine() { return std::string(); }
  // Tells channel 16 about a user break. Default: nothing.
  virtual void NotifyAbortOnChannel16() {}
  // Starts diverting the current output channel into a text (channel 17, or
  // 18 when 17 is current); answers the record EndOutputCapture needs.
  // Default: switches the channel and captures nothing.
  virtual void *BeginOutputCapture();
  // Ends the capture begun with `record` and hands over what was written,
  // as a text ending in a NUL (the empty text when nothing was).
  virtual void EndOutputCapture(void *record, Tex &receiver);
};

// The default sink: every channel's output collected in a buffer.
class BufferOutputSink : public OutputSink {
 public:
  // A channel's output is held while an output hold of it lives (held_output.h).
  void WriteCharToChannel(int channel, char c) override;
  void WriteStringToChannel(int channel, std::string_view text) override;
  int CurrentOutputChannel() override { return current_; }
  int SwitchOutputChannel(int channel) override;
  void *BeginOutputCapture() override;
  void EndOutputCapture(void *record, Tex &receiver) override;
  // Takes (and empties) what was written to a channel.
  std::string Take(int channel = kCommandOutputChannel);
  const std::string &Peek(int channel = kCommandOutputChannel) { return buffers_[channel]; }

 private:
  std::map<int, std::string> buffers_;
  int current_ = kCommandOutputChannel;
};

// The installed sink (the default BufferOutputSink until one is installed).
OutputSink &CurrentOutputSink();
// Installs a sink; null restores the default. Answers the previous one when
// it was installed by a caller (null for the default).
std::unique_ptr<OutputSink> InstallOutputSink(std::unique_ptr<OutputSink> sink);
// The default sink (for tests reading channel 27).
BufferOutputSink &DefaultOutputSink();

// Writes to the current output channel.
void WriteString(std::string_view text);
void WriteChar(char c);
int CurrentOutputChannel();
int RemainingOutputWidth();
void WriteCharToChannel(int channel, char c);
void WriteStringToChannel(int channel, std::string_view text);
void WriteLineEnd(int channel);
// CR LF on the current output channel.
void EndOutputLine();
// min(n, 80) blanks on the current output channel; nothing for n <= 0.
void WriteSpaces(int n);
void ShowErrorCaret();
std::string DescribeInputLine();
void NotifyAbortOnChannel16();

// While alive, output of the current channel goes to a capture channel (17,
// or 18 when 17 is already current); the destructor hands the captured text
// to `receiver` and restores the previous channel. With the engine's
// channels, constructing one also resets the scanner: the unread input line
// is discarded and the error state cleared.
class OutputCapture {
 public:
  explicit OutputCapture(Tex &receiver);
  ~OutputCapture();
  OutputCapture(const OutputCapture &) = delete;
  OutputCapture &operator=(const OutputCapture &) = delete;

 private:
  Tex &receiver_;
  void *record_;
};

}  // namespace vosk

#endif
