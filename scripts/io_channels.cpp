// io_channels.cpp - channel tables, opening and closing, the buffered
// writer, model-line wrapping, log echo, progress marks and channel stacks.
#include "scripts/io_channels.h"

#include <errno.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/file_services.h"
#include "runtime/held_output.h"
#include "runtime/host_hooks.h"
#include "runtime/messages.h"
#include "runtime/paths.h"
#include "runtime/string_list_catalogue.h"
#include "scripts/channel_services.h"
#include "scripts/fitted_table_texts.h"
#include "scripts/input_line_store.h"
#include "scripts/line_reader.h"
#include "scripts/output_capture.h"

namespace vosk {

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kWrapMark = '~';
constexpr char kProgressMark = '%';
constexpr char kEscape = 27;

bool IsLogChannel(IoChannel c) { return c >= kFirstLogChannel && c <= kLastLogChannel; }
bool IsUnbufferedChannel(IoChannel c) { return c == kCommandOutputChannel || IsLogChannel(c); }
bool IsCaptureChannel(IoChannel c) { return c == kCaptureChannel || c == kSecondCaptureChannel; }
bool IsTabled(IoChannel c) { return c >= 0 && c < kTabledChannelCount; }
bool IsInputChannel(IoChannel c) { return c >= 0 && c <= kLastInputFileChannel; }
uint32_t Bit(IoChannel c) { return c >= 0 && c < kChannelCount ? (1u << c) : 0u; }

// Output channels whose closing is noted on channel 27 (the text model
// file, the log files and two spare channels).
bool AnnouncesClose(IoChannel c) {
  return c == kTextModelChannel || IsLogChannel(c) || c == 26 || c == kLastOutputChannel;
}

bool QuietFiles() { return InstalledChannelServices().optionFlag(kQuietFilesOptionBit); }

// Writes the first n characters of text to a FileRef; the file layer may
// scramble its argument in place, so it gets a copy.
void WriteToRef(FileRef ref, std::string_view text) {
  if (text.empty()) return;
  PStr255 copy = PStrFrom(text);
  FileWriteString(ref, static_cast<int16_t>(copy.Length()), copy);
}

void WriteCatalogueLine(IoChannel channel, CatalogueItem item) {
  ChannelWriteText(channel, LoadListString(item));
  WriteLineEnd(channel);
}

// A note on channel 27: a line end, the catalogue lead, the file name and a
// line end.
void AnnounceOnCommandOutput(CatalogueItem lead, const PStr255 &name) {
  WriteLineEnd(kCommandOutputChannel);
  ChannelWriteText(kCommandOutputChannel, LoadListString(lead));
  ChannelWriteText(kCommandOutputChannel, name.View());
  WriteLineEnd(kCommandOutputChannel);
}

void AppendToCapture(char c) {
  ChannelState &s = Channels();
  if (!s.stringCapture) {
    if (!HoldCapturedChar(c)) AppendToLineStore(c);
    return;
  }
  if (s.captureString.Length() < 255) {
    unsigned char *raw = s.captureString.bytes;
    raw[++raw[0]] = static_cast<unsigned char>(c);
  }
}

// After a write: the progress counter and the column of channel 15.
// `count` characters were written, `last` is the last of them. Only what
// goes into the file moves its column: a progress mark or a notice on the
// command output while the file is written would otherwise wrap the file's
// lines where the console happened to stand.
void CountAndWrap(IoChannel channel, int32_t count, char last) {
  if (channel != kCommandOutputChannel && channel != kTextModelChannel) return;
  ChannelState &s = Channels();
  s.progressCounter += count;
  if (s.progressCounter > kProgressInterval) {
    s.progressCounter = 0;
    // The mark itself is the first character of the next cycle.
    if (channel == kTextModelChannel && !QuietFiles() && !s.progressMarksOff)
      ChannelWriteChar(kCommandOutputChannel, kProgressMark);
  }
  if (channel != kTextModelChannel || s.currentOutput != kTextModelChannel) return;
  if (last == kCarriageReturn) {
    s.modelColumn = 0;
  } else if (last == kWrapMark && s.modelColumn == kModelLineWidth) {
    // A second '~' after one that filled the line: the pair is text, and
    // the line goes on without a break.
    s.modelColumn = 0;
  } else {
    s.modelColumn = static_cast<int16_t>(s.modelColumn + count);
    // A '~' may fill the line to 70 without a break; whatever follows it
    // then breaks the line, hence "70 or more".
    if (s.modelColumn >= kModelLineWidth && last != kWrapMark) {
      s.modelColumn = 0;
      for (char c : {kWrapMark, kWrapMark, kCarriageReturn, kLineFeed})
        ChannelWriteChar(kTextModelChannel, c);
    }
  }
}

// The engine's output sink: the runtime's writers end in the channels.
class ChannelOutputSink : public OutputSink {
 public:
  void WriteCharToChannel(int channel, char c) override { ChannelWriteChar(channel, c); }
  void WriteStringToChannel(int channel, std::string_view text) override {
    ChannelWriteText(channel, text);
  }
  int CurrentOutputChannel() override { return Channels().currentOutput; }
  int SwitchOutputChannel(int channel) override {
    int previous = Channels().currentOutput;
    Channels().currentOutput = channel;
    return previous;
  }
  int RemainingLineWidth() override { return vosk::RemainingLineWidth(); }
  void ShowErrorCaret() override { WriteErrorCaret(); }
  std::string DescribeInputLine() override {
    PStr255 text;
    vosk::DescribeInputLine(text);
    return std::string(text.View());
  }
  void NotifyAbortOnChannel16() override { NotifyChannel16OfAbort(); }
  void *BeginOutputCapture() override { return BeginCaptureRecord(); }
  void EndOutputCapture(void *record, Tex &receiver) override { EndCaptureRecord(record, receiver); }
};

bool ChannelsAreInteractive() { return IsInteractive(); }
int16_t FileRefOfChannel(int channel) { return ChannelFileRef(channel); }

// The file name part of a path ('\' and '/' both separate).
PStr255 FileNameOf(const PStr255 &path) {
  std::string_view p = path.View();
  size_t cut = p.find_last_of("\\/");
  return PStrFrom(cut == std::string_view::npos ? p : p.substr(cut + 1));
}

// While a model is being opened, a file it names that does not exist is
// looked for in the model file's folder.
void LookInModelFolder(FileSpec &spec, bool existed) {
  ChannelServices &services = InstalledChannelServices();
  if (services.engineState() != 2 || existed || spec.volumeRef != 0) return;
  if (FileExists(spec.path, spec.volumeRef)) return;
  FileSpec model = services.modelFileSpec();
  PStr255 folder;
  FileSpecDirectory(model, folder);
  if (folder.Length() == 0) return;
  std::string candidate(folder.View());
  candidate.append((FileNameOf(spec.path)).View());
  PStr255 path = PStrFrom(candidate);
  if (!FileExists(path, model.volumeRef)) return;
  spec.path = path;
  spec.volumeRef = model.volumeRef;
  spec.directoryRef = model.directoryRef;
  spec.isXml = model.isXml;
}

// Opens one file on the channel's FileRef; false on failure (the FileSpec is
// then emptied and the operation aborted quietly).
bool OpenChannelFile(IoChannel channel, FileSpec &spec, FileOpenMode fileMode, bool existed,
                     std::string_view shownPath = {}) {
  LookInModelFolder(spec, existed);
  bool endFlag = false;
  FileRef ref = 0;
  FileOpen(spec, fileMode, ref, endFlag, shownPath);
  if (FileErrorOccurred()) {
    spec = FileSpec{};
    AbortQuietly();
    return false;
  }
  Channels().channels[channel].fileRef = ref;
  if (channel == kXmlModelChannel) InstalledChannelServices().createXmlWriter();
  return true;
}

bool HasPath(const FileSpec &spec) { return spec.path.Length() > 0; }

}  // namespace

ChannelState &Channels() {
  static ChannelState state;
  return state;
}

void InitChannels() {
  ChannelState &s = Channels();
  s = ChannelState{};
  s.channels[kCommandInputChannel].fileRef = kCommandInputRef;
  s.channels[kSecondCommandInputChannel].fileRef = kSecondCommandInputRef;
  s.channels[kCommandOutputChannel].fileRef = kCommandOutputRef;
  for (IoChannel c = kFirstInputFileChannel; c <= kTextModelChannel; ++c)
    s.channels[c].announceMode = kAnnounceFiles;
  s.openMask = Bit(kCommandInputChannel) | Bit(kCommandOutputChannel);
  s.inputStack[1] = kCommandInputChannel;
  s.outputStack[0] = kCommandOutputChannel;
  ClearInputBuffer();
  ResetLineReader();
  InstallOutputSink(std::make_unique<ChannelOutputSink>());
  Services().isInteractive = ChannelsAreInteractive;
  Services().channelFileRef = FileRefOfChannel;
}

void SetOutputChannel(IoChannel channel) { Channels().currentOutput = channel; }

FileSpec OutputTargetFile() {
  const ChannelRecord &output = Channels().channels[Channels().currentOutput];
  FileSpec written;
  if (output.targetSpec) written = *output.targetSpec;
  return written;
}

bool IsChannelOpen(IoChannel channel) { return (Channels().openMask & Bit(channel)) != 0; }

FileRef ChannelFileRef(IoChannel channel) {
  // Channels 30 and 31 have no table: a FileRef the file layer ignores.
  return IsTabled(channel) ? Channels().channels[channel].fileRef : static_cast<FileRef>(-1);
}

bool IsInteractive() {
  const ChannelState &s = Channels();
  return s.interactiveDepth > 0 || s.currentInput == kCommandInputChannel;
}

bool InputIsChannel1() { return Channels().currentInput == kSecondCommandInputChannel; }

int32_t AdjustInteractiveDepth(int32_t delta) {
  ChannelState &s = Channels();
  s.interactiveDepth += delta;
  if (IsTabled(s.currentInput)) {
    if (s.interactiveDepth > 0)
      s.channels[s.currentInput].announceMode = kAnnounceEcho;
    else if (delta < 0)
      s.channels[s.currentInput].announceMode = kAnnounceFiles;
  }
  return s.interactiveDepth;
}

bool InputFileOpen() {
  for (IoChannel c = kFirstInputFileChannel; c <= kLastInputFileChannel; ++c)
    if (IsChannelOpen(c)) return true;
  return false;
}

void SetChannelMode(int32_t mode, IoChannel channel) {
  if (IsTabled(channel)) Channels().channels[channel].announceMode = mode;
}

void SetQuietMode(uint16_t word) { Channels().quietWord = word; }
uint16_t QuietMode() { return Channels().quietWord; }

uint8_t SetInputIsXml(uint8_t flag) {
  uint8_t previous = Channels().inputIsXml;
  Channels().inputIsXml = flag;
  return previous;
}

uint8_t InputIsXml() { return Channels().inputIsXml; }

void SetChannelPaused(IoChannel channel, bool paused) {
  if (!IsChannelOpen(channel)) return;
  if (paused)
    Channels().pausedMask |= Bit(channel);
  else
    Channels().pausedMask &= ~Bit(channel);
}

void FileTypeCode(int n, PStr255 &code) {
  std::string text = LoadListString(kChannelNames, static_cast<uint16_t>(n));
  PStrAssign(code, std::string_view(text).substr(0, 4));
}

// --- opening and closing ---------------------------------------------------------

bool OpenChannel(IoChannel channel, FileSpec &spec, int32_t &mode, bool &existed) {
  ChannelState &s = Channels();
  bool opened = false;
  if (!IsTabled(channel) || HasErrorClass(MessageClass::QuietAbort)) {
    mode = static_cast<int32_t>(ChannelMode::Failed);
    return false;
  }
  ChannelRecord &record = s.channels[channel];
  if (!HasPath(spec)) {
    // The name comes from the user: from the host's command channels when
    // no interactive prompt is running. The channels in use before come
    // back afterwards: left switched, a file being read would be dropped
    // half read (and stay open), and every such question would leave one
    // more entry on the channel stacks.
    PushCommandChannels();
    InstalledChannelServices().readFileName(mode, spec);
    PopCommandChannels();
  }
  if (!HasErrorClass(MessageClass::QuietAbort) && HasPath(spec)) {
    FileSpec target = spec;
    if (IsInputChannel(channel)) {
      if (mode == static_cast<int32_t>(ChannelMode::Read) ||
          mode == static_cast<int32_t>(ChannelMode::ReadAlso)) {
        opened = OpenChannelFile(channel, target, FileOpenMode::Read, existed);
      } else {
        ReportText(LoadListString(kInputModeRefused), MessageClass::EvaluationError);
      }
    } else if (mode == static_cast<int32_t>(ChannelMode::Replace) ||
               mode == static_cast<int32_t>(ChannelMode::Update)) {
      // Written under a temporary name beside the target, which it replaces
      // when the channel closes: an interrupted write never spoils the file.
      // Messages name the target; a temporary file that does not open is
      // removed at once. A read-only target is kept as its owner marked it,
      // whoever runs the engine (the system would let its super-user
      // replace it).
      const FileOpenMode fileMode =
          mode == static_cast<int32_t>(ChannelMode::Replace) ? FileOpenMode::Create : FileOpenMode::ReadWrite;
      if (IsReadOnlyFile(std::string(target.path.View()).c_str())) {
        ReportOpenFailure(target.path.View(), fileMode, EACCES);
        AbortQuietly();
      } else {
        FileSpec temporary;
        InstalledChannelServices().makeTempPathFor(target, temporary);
        if (fileMode == FileOpenMode::Create && !existed && FileExists(target.path, target.volumeRef))
          existed = true;
        const FileSpec made = temporary;
        // A temporary file that could not be made was reported with its
        // reason; an open of no path would only add a second report.
        if (HasPath(made)) opened = OpenChannelFile(channel, temporary, fileMode, existed, target.path.View());
        else AbortQuietly();
        if (opened) {
          record.targetSpec = target;
          record.temporarySpec = temporary;
        } else if (HasPath(made)) {
          DeleteFileSpec(made);
        }
      }
    } else if (mode == static_cast<int32_t>(ChannelMode::Append)) {
      opened = OpenChannelFile(channel, target, FileOpenMode::Append, existed);
      OnOpenAttempt(1);
    } else {
      ReportText(LoadListString(kOutputModeRefused), MessageClass::EvaluationError);
    }
    if (opened) record.name = spec.path;
  }
  if (!opened) mode = static_cast<int32_t>(ChannelMode::Failed);
  return opened;
}

IoChannel OpenOutputChannel(IoChannel channel, FileSpec &spec, bool &existed) {
  if (IsChannelOpen(channel)) return channel;
  int32_t mode = static_cast<int32_t>(ChannelMode::Replace);
  if (!OpenChannel(channel, spec, mode, existed)) return kCommandOutputChannel;
  ChannelState &s = Channels();
  // A new text model file starts on its first column: the count left by the
  // file before would wrap this one's first line early.
  if (channel == kTextModelChannel) s.modelColumn = 0;
  // A text model file is written in UTF-8, as an editor on this system
  // reads it (input_file_characters.h reads it back).
  if (channel == kTextModelChannel) SetFileWritesUtf8(ChannelFileRef(channel), true);
  const ChannelRecord &record = s.channels[channel];
  if (record.announceMode != kAnnounceNone && !QuietFiles() && record.name)
    AnnounceOnCommandOutput(kFileWritingLead, *record.name);
  if (channel == kTranscriptChannel || IsLogChannel(channel)) s.listenerMask |= Bit(channel);
  s.openMask |= Bit(channel);
  return channel;
}

namespace {

struct HeldReplacement {
  FileSpec temporary;
  FileSpec target;
};
bool gHolding = false;
std::vector<HeldReplacement> gHeld;

}  // namespace

void HoldFileReplacements() {
  gHolding = true;
  gHeld.clear();
}

bool FileReplacementsHeld() { return gHolding; }

void ReleaseHeldReplacements(bool commit) {
  gHolding = false;
  std::vector<HeldReplacement> held;
  held.swap(gHeld);
  for (const HeldReplacement &h : held) {
    if (commit) ReplaceFile(h.temporary, h.target);
    else DeleteFileSpec(h.temporary);
  }
}

void CloseChannelFile(IoChannel channel) {
  if (!IsTabled(channel)) return;
  ChannelRecord &record = Channels().channels[channel];
  FileClose(record.fileRef);
  if (record.name) {
    if (record.targetSpec && record.temporarySpec) {
      FileSpec target = *record.targetSpec;
      FileSpec temporary = *record.temporarySpec;
      record.targetSpec.reset();
      record.temporarySpec.reset();
      // While an abort is pending the file layer deletes the temporary file
      // and keeps the target.
      if (gHolding) gHeld.push_back({temporary, target});
      else ReplaceFile(temporary, target);
    }
    record.name.reset();
  }
  FileClosedHook(record.fileRef);
}

void CloseChannel(IoChannel channel) {
  ChannelState &s = Channels();
  ChannelServices &services = InstalledChannelServices();
  if (channel == kXmlModelChannel && services.xmlWriterExists()) services.closeXmlCurrentTag();
  if (!IsChannelOpen(channel) || !IsTabled(channel)) return;
  FlushChannelBuffer(channel);
  const ChannelRecord &record = s.channels[channel];
  if (record.announceMode != kAnnounceNone && !QuietFiles() && AnnouncesClose(channel) && record.name)
    AnnounceOnCommandOutput(kFileClosedLead, *record.name);
  if (channel == s.currentOutput) s.currentOutput = kCommandOutputChannel;
  if (channel == kCommandOutputChannel) return;
  if (channel != kCommandInputChannel) {
    if (channel == kTranscriptChannel) {
      WriteCatalogueLine(kTranscriptChannel, kTranscriptInputClosed);
      // The note must reach the file before it is closed.
      FlushChannelBuffer(kTranscriptChannel);
    }
    CloseChannelFile(channel);
  }
  // The close note on the command output may have wrapped the line of the
  // text model channel, after its file had its last flush: those characters
  // belong to no file.
  if (s.outputOwner == channel) s.outputLength = 0;
  s.openMask &= ~Bit(channel);
  s.listenerMask &= ~Bit(channel);
  // A model file written: the tables it holds without some of their cells
  // are told of now, on the command output, after the file's own notice.
  if (channel == kTextModelChannel || channel == kXmlModelChannel) TellCellsLeftOut();
}

void CloseFileChannels() {
  for (IoChannel c = kXmlModelChannel; c <= kLastOutputChannel; ++c)
    if (IsChannelOpen(c)) CloseChannel(c);
}

// --- writing ------------------------------------------------------------------------

// The buffered characters go to the channel they were written to, whichever
// channel asks for the flush.
void FlushChannelBuffer(IoChannel) {
  ChannelState &s = Channels();
  if (s.outputLength <= 0) return;
  s.outputBuffer.bytes[0] = static_cast<unsigned char>(s.outputLength);
  FileWriteString(ChannelFileRef(s.outputOwner), static_cast<int16_t>(s.outputLength), s.outputBuffer);
  s.outputLength = 0;
}

namespace {

// Makes room in the shared buffer for a character of the channel; false
// when the channel has no file to receive it (the XML root's end tag of a
// closed channel): such characters are dropped, never left for the next
// file opened on the channel to begin with.
bool ClaimOutputBuffer(ChannelState &s, IoChannel channel) {
  if (!IsChannelOpen(channel)) return false;
  if (s.outputLength >= kOutputBufferSize || (s.outputLength > 0 && s.outputOwner != channel))
    FlushChannelBuffer(s.outputOwner);
  s.outputOwner = channel;
  return true;
}

}  // namespace

void ChannelWriteChar(IoChannel channel, char c) {
  if (HoldOutput(channel, std::string_view(&c, 1))) return;
  ChannelState &s = Channels();
  if (IsUnbufferedChannel(channel)) {
    WriteToRef(ChannelFileRef(channel), std::string_view(&c, 1));
  } else if (IsCaptureChannel(channel)) {
    AppendToCapture(c);
  } else {
    if (ClaimOutputBuffer(s, channel)) s.outputBuffer.bytes[++s.outputLength] = static_cast<unsigned char>(c);
  }
  if (channel == kCommandOutputChannel) {
    for (IoChannel log = kFirstLogChannel; log <= kLastLogChannel; ++log)
      if (IsChannelOpen(log) && (s.pausedMask & Bit(log)) == 0)
        WriteToRef(ChannelFileRef(log), std::string_view(&c, 1));
  }
  CountAndWrap(channel, 1, c);
}

void ChannelWriteText(IoChannel channel, std::string_view text) {
  // Longer texts go as strings of at most 255 characters, the unit of the
  // routing and of the column rule.
  while (text.size() > 255) {
    ChannelWriteText(channel, text.substr(0, 255));
    text.remove_prefix(255);
  }
  if (text.empty()) return;
  if (HoldOutput(channel, text)) return;
  ChannelState &s = Channels();
  if (IsUnbufferedChannel(channel)) {
    WriteToRef(ChannelFileRef(channel), text);
  } else if (IsCaptureChannel(channel)) {
    for (char c : text) AppendToCapture(c);
  } else {
    for (char c : text)
      if (ClaimOutputBuffer(s, channel)) s.outputBuffer.bytes[++s.outputLength] = static_cast<unsigned char>(c);
  }
  if (channel == kCommandOutputChannel) {
    for (IoChannel log = kFirstLogChannel; log <= kLastLogChannel; ++log)
      if (IsChannelOpen(log) && (s.pausedMask & Bit(log)) == 0) WriteToRef(ChannelFileRef(log), text);
  }
  CountAndWrap(channel, static_cast<int32_t>(text.size()), text.back());
}

void WriteStringToChannel(IoChannel channel, const PStr255 &s) {
  ChannelWriteText(channel, s.View());
}

void WriteString(const PStr255 &s) { ChannelWriteText(Channels().currentOutput, s.View()); }

void WriteCString(const char *s) {
  if (s == nullptr) return;
  std::string_view text(s);
  // A PStr255 made with a limit of 255 keeps at most 254 characters.
  ChannelWriteText(Channels().currentOutput, text.substr(0, 254));
}

int16_t RemainingLineWidth() {
  const ChannelState &s = Channels();
  if (s.currentOutput != kTextModelChannel) return 255;
  return static_cast<int16_t>(kModelLineWidth - s.modelColumn);
}

void ResetModelColumn() {
  if (Channels().currentOutput == kTextModelChannel) Channels().modelColumn = 0;
}

bool IsWritingXml() {
  ChannelServices &services = InstalledChannelServices();
  return Channels().currentOutput == kXmlModelChannel && services.xmlWriterExists() &&
         !services.obfuscationFlag();
}

void NotifyChannel16OfAbort() {
  if (!IsChannelOpen(kTranscriptChannel)) return;
  ChannelWriteChar(kTranscriptChannel, kEscape);
  WriteLineEnd(kTranscriptChannel);
}

// --- channel stacks ------------------------------------------------------------------

void PushInputChannel() {
  ChannelState &s = Channels();
  if (s.inputDepth >= kChannelStackSize)
    ReportText(LoadListString(kChannelStackFull), MessageClass::InternalError);
  else
    ++s.inputDepth;
  s.inputStack[s.inputDepth] = s.currentInput;
}

void PushOutputChannel() {
  ChannelState &s = Channels();
  if (s.outputCount >= kChannelStackSize) {
    ReportText(LoadListString(kChannelStackFull), MessageClass::InternalError);
    s.outputStack[kChannelStackSize - 1] = s.currentOutput;
    return;
  }
  s.outputStack[s.outputCount++] = s.currentOutput;
}

IoChannel PopInputChannel() {
  ChannelState &s = Channels();
  IoChannel top = s.inputStack[s.inputDepth];
  if (s.inputDepth > 1)
    --s.inputDepth;
  else
    ReportText(LoadListString(kChannelStackEmpty), MessageClass::InternalError);
  return top;
}

IoChannel PopOutputChannel() {
  ChannelState &s = Channels();
  if (s.outputCount <= 1) {
    ReportText(LoadListString(kChannelStackEmpty), MessageClass::InternalError);
    return s.outputStack[0];
  }
  return s.outputStack[--s.outputCount];
}

void PushCommandChannels() {
  ChannelState &s = Channels();
  if (s.interactiveDepth > 0) return;
  ClearInputBuffer();
  PushInputChannel();
  PushOutputChannel();
  s.currentInput = kCommandInputChannel;
  s.currentOutput = kCommandOutputChannel;
}

void PopCommandChannels() {
  OnUserMessage();
  ChannelState &s = Channels();
  if (s.interactiveDepth > 0) return;
  ClearInputBuffer();
  s.currentInput = PopInputChannel();
  s.currentOutput = PopOutputChannel();
}

// --- current files -------------------------------------------------------------------

void CurrentInputFileName(PStr255 &name) {
  const ChannelState &s = Channels();
  name = PStrFrom("");
  if (IsTabled(s.currentInput) && s.channels[s.currentInput].name) name = *s.channels[s.currentInput].name;
}

void CurrentOutputFileName(PStr255 &name) {
  const ChannelState &s = Channels();
  name = PStrFrom("");
  if (IsTabled(s.currentOutput) && s.channels[s.currentOutput].name)
    name = *s.channels[s.currentOutput].name;
}

void InputFileChain(PStr255 &chain) {
  std::string text;
  for (int level = 3; level <= Channels().inputDepth; ++level) text += "> ";
  PStr255 name;
  CurrentInputFileName(name);
  text.append(name.View());
  PStrAssign(chain, text);
}

int32_t InputProgressPercent() {
  FileRef ref = ChannelFileRef(Channels().currentInput);
  int64_t size = FileSize(ref);
  if (size == 0) return 100;
  return static_cast<int32_t>(std::lround(100.0 * static_cast<double>(FileTell(ref)) /
                                          static_cast<double>(size)));
}

int64_t InputFilePosition() { return FileTell(ChannelFileRef(Channels().currentInput)); }

void SeekInputFile(int64_t position) { FileSeek(ChannelFileRef(Channels().currentInput), position); }

}  // namespace vosk
