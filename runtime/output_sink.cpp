// output_sink.cpp - the installed output sink and the default buffer sink.
#include "runtime/output_sink.h"

#include <algorithm>

#include "runtime/definition_sources.h"
#include "runtime/held_output.h"
#include "runtime/tex.h"

namespace vosk {

namespace {

// Stays alive while another sink is installed, so its buffers and current channel are found
// unchanged when it comes back into use.
BufferOutputSink g_defaultSink;
// Owns the installed sink; null means that the default one is in use.
std::unique_ptr<OutputSink> g_installedSink;

// Capture channels; their characters are taken from the sink when the
// capture ends.
constexpr int kCaptureChannel = 17;
constexpr int kSecondCaptureChannel = 18;

}  // namespace

// Goes through the virtual character call, so a sink that overrides only that one still routes
// strings correctly.
void OutputSink::WriteStringToChannel(int channel, std::string_view text) {
  for (char c : text) WriteCharToChannel(channel, c);
}

void OutputSink::WriteLineEnd(int channel) {
  WriteCharToChannel(channel, '\r');
  WriteCharToChannel(channel, '\n');
}

void BufferOutputSink::WriteCharToChannel(int channel, char c) {
  // Output that HoldOutput accepts must not reach the buffer as well. The view covers the
  // parameter c and is valid only during this call.
  if (HoldOutput(channel, std::string_view(&c, 1))) return;
  buffers_[channel] += c;
}

void BufferOutputSink::WriteStringToChannel(int channel, std::string_view text) {
  if (HoldOutput(channel, text)) return;
  buffers_[channel].append(text);
}

int BufferOutputSink::SwitchOutputChannel(int channel) {
  int previous = current_;
  current_ = channel;
  return previous;
}

std::string BufferOutputSink::Take(int channel) {
  std::string text;
  // The swap leaves an empty string behind, so a second Take without writes in between answers
  // nothing.
  text.swap(buffers_[channel]);
  return text;
}

OutputSink &CurrentOutputSink() {
  // Looked up at each call. A reference kept across InstallOutputSink may dangle, since the
  // replaced sink dies with the pointer returned there.
  return g_installedSink ? *g_installedSink : static_cast<OutputSink &>(g_defaultSink);
}

std::unique_ptr<OutputSink> InstallOutputSink(std::unique_ptr<OutputSink> sink) {
  // Moved out first, because assigning over the pointer would destroy the old sink instead of
  // returning it.
  std::unique_ptr<OutputSink> previous = std::move(g_installedSink);
  g_installedSink = std::move(sink);
  return previous;
}

BufferOutputSink &DefaultOutputSink() { return g_defaultSink; }

void WriteString(std::string_view text) {
  OutputSink &sink = CurrentOutputSink();
  sink.WriteStringToChannel(sink.CurrentOutputChannel(), text);
}

void WriteChar(char c) {
  OutputSink &sink = CurrentOutputSink();
  sink.WriteCharToChannel(sink.CurrentOutputChannel(), c);
}

int CurrentOutputChannel() { return CurrentOutputSink().CurrentOutputChannel(); }
int RemainingOutputWidth() { return CurrentOutputSink().RemainingLineWidth(); }

void WriteCharToChannel(int channel, char c) { CurrentOutputSink().WriteCharToChannel(channel, c); }

void WriteStringToChannel(int channel, std::string_view text) {
  CurrentOutputSink().WriteStringToChannel(channel, text);
}

void WriteLineEnd(int channel) { CurrentOutputSink().WriteLineEnd(channel); }

void EndOutputLine() {
  OutputSink &sink = CurrentOutputSink();
  sink.WriteLineEnd(sink.CurrentOutputChannel());
}

void WriteSpaces(int n) {
  // Must precede the cast below, where a negative count would turn into a huge size.
  if (n <= 0) return;
  WriteString(std::string(static_cast<size_t>(std::min(n, 80)), ' '));
}

void ShowErrorCaret() { CurrentOutputSink().ShowErrorCaret(); }

std::string DescribeInputLine() {
  // A definition parsed long after it was read is located where it was read.
  const std::string &definition = ParsedDefinitionLocation();
  return definition.empty() ? CurrentOutputSink().DescribeInputLine() : definition;
}

void NotifyAbortOnChannel16() { CurrentOutputSink().NotifyAbortOnChannel16(); }

namespace {

// What the buffer sink keeps between the two ends of a capture.
struct BufferCapture {
  // Kept in the record because the current channel may differ by the time the capture ends.
  int channel;
  int previous;
};

}  // namespace

void *OutputSink::BeginOutputCapture() {
  int channel = CurrentOutputChannel() == kCaptureChannel ? kSecondCaptureChannel : kCaptureChannel;
  // The channel is chosen before the switch: from 27 the capture goes to 17, and one begun inside
  // it goes to 18. The record is owned by the caller until EndOutputCapture deletes it, so each
  // must be ended exactly once.
  return new BufferCapture{channel, SwitchOutputChannel(channel)};
}

void OutputSink::EndOutputCapture(void *record, Tex &receiver) {
  auto *capture = static_cast<BufferCapture *>(record);
  receiver = Tex();
  SwitchOutputChannel(capture->previous);
  delete capture;
}

void *BufferOutputSink::BeginOutputCapture() {
  void *record = OutputSink::BeginOutputCapture();
  Take(static_cast<BufferCapture *>(record)->channel);  // what an earlier capture left
  return record;
}

void BufferOutputSink::EndOutputCapture(void *record, Tex &receiver) {
  // Taken before the base call, which deletes the record that names the channel.
  std::string text = Take(static_cast<BufferCapture *>(record)->channel);
  // Also empties the receiver, so the text can be stored only afterwards. For "abc" the length
  // passed is 4, counting the NUL that c_str supplies.
  OutputSink::EndOutputCapture(record, receiver);
  // The characters and a NUL, as a captured text always ends.
  if (!text.empty()) receiver = TexFromChars(text.c_str(), static_cast<int32_t>(text.size()) + 1);
}

OutputCapture::OutputCapture(Tex &receiver)
    : receiver_(receiver), record_(CurrentOutputSink().BeginOutputCapture()) {}

// Looks the sink up again, so the sink that began the capture must still be installed here, and
// the receiver must outlive this object.
OutputCapture::~OutputCapture() { CurrentOutputSink().EndOutputCapture(record_, receiver_); }

}  // namespace vosk
