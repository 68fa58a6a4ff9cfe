// io_channels.h - the 32 numbered I/O channels through which the engine
// reads and writes all its text.
//
// A channel is bound to a FileRef of the file layer. Channel 0 reads the
// host's command text and channel 27 writes the host's command output; both
// are open for the life of the engine. Channels 2-13 read script and model
// files, 14 writes XML model files, 15 text model files (wrapped at 70
// columns, with progress marks on 27), 16 is the transcript, 17 and 18
// capture output into the input line store, and 21-23 are log channels that
// copy everything written to 27. Channels 0-13 are input channels, 14-29
// output channels; 30 and 31 have bits in the masks only.
//
// Writing goes through the calls of runtime/output_sink.h (WriteChar,
// WriteString, WriteCharToChannel ...), which reach this layer once
// InitChannels has installed it as the engine's output sink.
#ifndef VOSK_SCRIPTS_IO_CHANNELS_H
#define VOSK_SCRIPTS_IO_CHANNELS_H

#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/file_spec.h"
#include "runtime/file_table.h"
#include "runtime/output_sink.h"
#include "runtime/pstr255.h"

namespace vosk {

using IoChannel = int32_t;

inline constexpr IoChannel kCommandInputChannel = 0;
inline constexpr IoChannel kSecondCommandInputChannel = 1;
inline constexpr IoChannel kFirstInputFileChannel = 2;
inline constexpr IoChannel kLastInputFileChannel = 13;
inline constexpr IoChannel kXmlModelChannel = 14;
inline constexpr IoChannel kTextModelChannel = 15;
inline constexpr IoChannel kTranscriptChannel = 16;
inline constexpr IoChannel kCaptureChannel = 17;
inline constexpr IoChannel kSecondCaptureChannel = 18;
inline constexpr IoChannel kFirstLogChannel = 21;
inline constexpr IoChannel kLastLogChannel = 23;
inline constexpr IoChannel kLastOutputChannel = 29;
// A channel that reads a script or text model file.
inline constexpr bool IsInputFileChannel(IoChannel c) {
  return c >= kFirstInputFileChannel && c <= kLastInputFileChannel;
}
// Channels with file tables: 0-29.
inline constexpr int kTabledChannelCount = 30;
inline constexpr int kChannelCount = 32;
// Entries of each channel stack.
inline constexpr int kChannelStackSize = 10;
// Width of a text model file line.
inline constexpr int kModelLineWidth = 70;
// Characters written to channels 15 and 27 between two progress marks.
inline constexpr int32_t kProgressInterval = 400;
// Characters of the shared output buffer.
inline constexpr int32_t kOutputBufferSize = 255;
// Option flag that silences file notes and progress marks.
inline constexpr int kQuietFilesOptionBit = 4;

// Open modes of OpenChannel.
enum class ChannelMode : int32_t {
  Read = 0,        // input: the file as it is
  ReadAlso = 1,    // input: the same
  Replace = 2,     // output: written under a temporary name, replaces the file at close
  Append = 3,      // output: added at the end of the file
  Update = 4,      // output: read/write under a temporary name, replaces the file at close
  Failed = 5,      // what a failed open leaves
};

// Announce modes of a channel.
inline constexpr int32_t kAnnounceNone = 0;
inline constexpr int32_t kAnnounceFiles = 1;   // notes when a file opens or closes
inline constexpr int32_t kAnnounceEcho = 2;    // as 1, and input is echoed to 27

// One channel's table entry.
struct ChannelRecord {
  FileRef fileRef = 0;                   // file-layer slot
  std::optional<PStr255> name;           // file name, set by the first successful open
  std::optional<FileSpec> targetSpec;    // file asked for, replaced at close
  std::optional<FileSpec> temporarySpec; // file actually written
  int32_t announceMode = kAnnounceNone;
  int32_t physicalLine = 0;              // line ends read (input channels)
  int32_t logicalLine = 0;               // lines returned plus lines joined inside parentheses
  int32_t nulToldLine = 0;               // the physical line whose NUL was last reported (0 none)
  bool lastWasCarriageReturn = false;    // an LF that follows belongs to the same line end
};

// The engine-wide channel state.
struct ChannelState {
  ChannelRecord channels[kTabledChannelCount];
  uint32_t openMask = 0;       // bit n while channel n is open
  uint32_t pausedMask = 0;     // bit n while channel n (16, 21-23) is paused
  uint32_t listenerMask = 0;   // 16, 21-23 once opened as files; bit 16 enables input notes on 16
  IoChannel currentOutput = kCommandOutputChannel;
  IoChannel currentInput = kCommandInputChannel;
  int32_t interactiveDepth = 0;  // nesting of interactive prompts; positive means interactive
  IoChannel inputStack[kChannelStackSize + 1] = {};  // entries 1..depth
  int16_t inputDepth = 1;
  IoChannel outputStack[kChannelStackSize] = {};     // entries 0..count-1
  int32_t outputCount = 1;
  PStr255 outputBuffer{};      // shared by the buffered channels
  int32_t outputLength = 0;
  // The channel whose characters the buffer holds: the buffer is emptied
  // into it before another buffered channel writes, so a note to the
  // transcript never lands in a model file being written, nor the reverse.
  IoChannel outputOwner = kCommandOutputChannel;
  int16_t modelColumn = 0;     // characters on the current line of channel 15
  int32_t progressCounter = 0; // characters written to 15 and 27 since the last mark
  bool progressMarksOff = false; // a host's save: no marks in the host's output
  uint16_t quietWord = 1;      // 1 silences the confirmations of creation and deletion
  uint8_t inputIsXml = 0;      // the current input file is an XML model file
  bool stringCapture = false;  // BeginStringCapture is collecting into captureString
  PStr255 captureString{};
  IoChannel stringCaptureStack[kChannelStackSize] = {};
  int32_t stringCaptureCount = 0;
};

ChannelState &Channels();

// --- state ------------------------------------------------------------------------
// Engine start: fresh tables, channels 0 and 27 open, the stacks at their
// base entries, an empty input line store; installs this layer as the
// engine's output sink and as the file layer's channel services.
void InitChannels();
void SetOutputChannel(IoChannel channel);
// The file the current output channel writes (the file asked for, not its
// temporary stand-in); empty when the output is no file.
FileSpec OutputTargetFile();
bool IsChannelOpen(IoChannel channel);
FileRef ChannelFileRef(IoChannel channel);
// Interactive depth above 0, or input from channel 0 (the host's commands).
bool IsInteractive();
bool InputIsChannel1();
// Adds delta (0 only reads) and answers the new depth; see io_channels.cpp.
int32_t AdjustInteractiveDepth(int32_t delta);
// Some input file channel (2-13) is open: a script or model file is being
// read, here or in a file that reads this one.
bool InputFileOpen();
void SetChannelMode(int32_t mode, IoChannel channel);
void SetQuietMode(uint16_t word);
uint16_t QuietMode();
uint8_t SetInputIsXml(uint8_t flag);
uint8_t InputIsXml();
// Sets or clears the paused bit of an open channel; a closed one is ignored.
void SetChannelPaused(IoChannel channel, bool paused);
// The first four characters of catalogue item (1020, n) as a PStr255.
void FileTypeCode(int n, PStr255 &code);

// --- opening and closing ------------------------------------------------------------
// Opens spec's file on a channel. mode is a ChannelMode; it becomes Failed
// when the open fails. existed is set when a replaced file already existed.
bool OpenChannel(IoChannel channel, FileSpec &spec, int32_t &mode, bool &existed);
// An open channel is answered as it is; otherwise the file is opened to be
// replaced at close, announced, and the channel answered. A failed open
// answers 27, so the caller's output goes to the command output.
IoChannel OpenOutputChannel(IoChannel channel, FileSpec &spec, bool &existed);
void CloseChannel(IoChannel channel);
// Every open channel from 14 to 29 (engine termination).
void CloseFileChannels();
// Closes the channel's file; a file written under a temporary name replaces
// its target (and is deleted instead while an abort is pending).
void CloseChannelFile(IoChannel channel);
// While replacements are held, a closing output channel leaves its
// temporary file beside the target instead of putting it in place, so that
// several files are replaced together or not at all. Releasing puts every
// held file in place, in the order they were closed (commit), or deletes
// them all and leaves every target as it was; holding then stops.
void HoldFileReplacements();
void ReleaseHeldReplacements(bool commit);
bool FileReplacementsHeld();

// --- writing ------------------------------------------------------------------------
// The routing, log echo, progress marks and model-line wrapping of one
// character or one string; the free calls of output_sink.h end here.
void ChannelWriteChar(IoChannel channel, char c);
void ChannelWriteText(IoChannel channel, std::string_view text);
void WriteStringToChannel(IoChannel channel, const PStr255 &s);
void WriteString(const PStr255 &s);
// At most 254 characters of a terminated string.
void WriteCString(const char *s);
// Writes and empties the shared output buffer to the channel's file.
void FlushChannelBuffer(IoChannel channel);
// 70 minus the column of channel 15 while 15 is current, else 255.
int16_t RemainingLineWidth();
void ResetModelColumn();
// Channel 14 is current, an XML writer exists and the file is not obfuscated.
bool IsWritingXml();
// ESC and a line end on channel 16 when it is open.
void NotifyChannel16OfAbort();

// --- channel stacks ------------------------------------------------------------------
// Pushes the current input channel (input stack) / output channel (output
// stack); at 10 entries the internal error (1021, 15) is reported and the
// top entry replaced.
void PushInputChannel();
void PushOutputChannel();
// Answers the top entry and drops it; at the base entry the internal error
// (1021, 16) is reported and the base entry answered.
IoChannel PopInputChannel();
IoChannel PopOutputChannel();
// Switch to and back from the host's command channels (0 and 27), unless
// the interactive depth is positive.
void PushCommandChannels();
void PopCommandChannels();

// --- current files -------------------------------------------------------------------
void CurrentInputFileName(PStr255 &name);
void CurrentOutputFileName(PStr255 &name);
// The input file name preceded by "> " once per input stack level above 2.
void InputFileChain(PStr255 &chain);
int32_t InputProgressPercent();
int64_t InputFilePosition();
void SeekInputFile(int64_t position);

}  // namespace vosk

#endif
