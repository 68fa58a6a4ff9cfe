// output_capture.cpp - captures of output into texts and strings.
#include "scripts/output_capture.h"

#include <string>
#include <vector>

#include "runtime/host_hooks.h"
#include "scripts/channel_services.h"
#include "scripts/input_line_store.h"
#include "scripts/io_channels.h"

namespace vosk {

namespace {

struct CaptureRecord {
  void *lexerState;   // from the lexer, handed back at the end
  IoChannel previous; // output channel to restore
  bool nested;        // started while another capture was collecting
  std::string outer;  // the outer capture's characters so far
  int shelterDepth;   // shelters open when the capture began
};

bool IsCaptureChannel(IoChannel c) { return c == kCaptureChannel || c == kSecondCaptureChannel; }

IoChannel OtherCaptureChannel(IoChannel current) {
  return current == kCaptureChannel ? kSecondCaptureChannel : kCaptureChannel;
}

// Stores the terminating NUL and answers the length of the captured text
// with it: (blocks in use - 1) x 255 + the NUL's position.
int32_t TerminateCapture() {
  AppendToLineStore('\0');
  const InputLineStore &s = LineStore();
  return AbsoluteLinePosition(s.blocksInUse, s.position - 1);
}

// The characters appended since the store was last cleared.
std::string CapturedSoFar() {
  const InputLineStore &s = LineStore();
  int32_t end = AbsoluteLinePosition(s.blocksInUse, s.position - 1);
  std::string text;
  LineStoreReader reader(1);
  for (int32_t at = 1; at <= end; ++at) text.push_back(static_cast<char>(reader.Next()));
  return text;
}

/* Shelters open since the current capture began: the first one opened
** inside a capture keeps what the capture has collected, even when
** shelters were already open before the capture began (a statement run
** from a text opens one, then captures what the statement writes). */
int gShelterDepth = 0;
/* The depths of the captures begun on the output channel stack. */
std::vector<int> gStackedShelterDepths;

/* Captures into the store that are collecting now (either kind of begin). */
int gCaptureDepth = 0;

/* The capture held aside by a CaptureHeldAcrossRead: its depth (0 = none)
** and what it has collected since. */
struct HeldCapture {
  int depth = 0;
  std::string text;
};
HeldCapture gHeld;

/* The capture a keeping shelter gave its store to: its depth (0 = none)
** and what it has collected since. The store is the parse's then, and the
** parse reads it from its position on, where a character appended would
** land in the text being read. */
HeldCapture gSheltered;

bool CollectingIntoStore() {
  const ChannelState &channels = Channels();
  return IsCaptureChannel(channels.currentOutput) && !channels.stringCapture;
}

/* The current capture is the one held aside: the store is not its own. */
bool CurrentCaptureHeld() { return gHeld.depth != 0 && gHeld.depth == gCaptureDepth; }

/* The current capture collects aside while a shelter lends its store. */
bool CurrentCaptureSheltered() { return gSheltered.depth != 0 && gSheltered.depth == gCaptureDepth; }

int StartShelterCount() {
  const int outer = gShelterDepth;
  gShelterDepth = 0;
  return outer;
}

}  // namespace

CaptureShelter::CaptureShelter() {
  if (gShelterDepth++ == 0 && CollectingIntoStore() && !CurrentCaptureHeld()) {
    keeping_ = true;
    kept_ = CapturedSoFar();
    outerSheltered_ = gSheltered.depth;
    outerWritten_ = std::move(gSheltered.text);
    gSheltered = HeldCapture{gCaptureDepth, {}};
  }
}

CaptureShelter::~CaptureShelter() {
  --gShelterDepth;
  if (!keeping_) return;
  std::string written = std::move(gSheltered.text);
  gSheltered = HeldCapture{outerSheltered_, std::move(outerWritten_)};
  ClearInputBuffer();
  for (char c : kept_) AppendToLineStore(c);
  for (char c : written) AppendToLineStore(c);
}

void *BeginCaptureRecord() {
  ChannelServices &services = InstalledChannelServices();
  ChannelState &channels = Channels();
  auto *record = new CaptureRecord{services.saveLexerState(), channels.currentOutput, false, {}, 0};
  // The scanner reset clears the store, which also holds what an outer
  // capture has collected; that is kept aside and put back at the end.
  // A capture held aside keeps its own text: the store holds a file's line.
  if (CollectingIntoStore() && !CurrentCaptureHeld()) {
    record->nested = true;
    record->outer = CapturedSoFar();
  }
  services.resetScanner();
  channels.currentOutput = OtherCaptureChannel(channels.currentOutput);
  record->shelterDepth = StartShelterCount();
  ++gCaptureDepth;
  return record;
}

void EndCaptureRecord(void *handle, Tex &receiver) {
  auto *record = static_cast<CaptureRecord *>(handle);
  receiver = TexFromLineStore(TerminateCapture());
  --gCaptureDepth;
  gShelterDepth = record->shelterDepth;
  Channels().currentOutput = record->previous;
  if (record->nested) {
    ClearInputBuffer();
    for (char c : record->outer) AppendToLineStore(c);
  }
  InstalledChannelServices().restoreLexerState(record->lexerState);
  delete record;
}

void BeginOutputCapture() {
  InstalledChannelServices().resetScanner();
  PushOutputChannel();
  Channels().currentOutput = OtherCaptureChannel(Channels().currentOutput);
  gStackedShelterDepths.push_back(StartShelterCount());
  ++gCaptureDepth;
}

void EndOutputCapture(Tex &receiver) {
  receiver = TexFromLineStore(TerminateCapture());
  --gCaptureDepth;
  if (!gStackedShelterDepths.empty()) {
    gShelterDepth = gStackedShelterDepths.back();
    gStackedShelterDepths.pop_back();
  }
  Channels().currentOutput = PopOutputChannel();
}

CaptureHeldAcrossRead::CaptureHeldAcrossRead() {
  // A sheltered capture collects aside already: the lines read cannot
  // clear what it holds.
  if (!CollectingIntoStore() || gHeld.depth != 0 || gCaptureDepth == 0 || CurrentCaptureSheltered()) return;
  holding_ = true;
  kept_ = CapturedSoFar();
  gHeld.depth = gCaptureDepth;
  gHeld.text.clear();
}

CaptureHeldAcrossRead::~CaptureHeldAcrossRead() {
  if (!holding_) return;
  std::string held = std::move(gHeld.text);
  gHeld = HeldCapture{};
  ClearInputBuffer();
  for (char c : kept_) AppendToLineStore(c);
  for (char c : held) AppendToLineStore(c);
}

bool HoldCapturedChar(char c) {
  if (CurrentCaptureHeld()) {
    gHeld.text.push_back(c);
    return true;
  }
  if (CurrentCaptureSheltered()) {
    gSheltered.text.push_back(c);
    return true;
  }
  return false;
}

Tex TexFromLineStore(int32_t n) {
  if (n <= 1) return Tex();
  Tex text = NewTex(n);
  if (text.IsEmpty()) return text;
  std::string chars(static_cast<size_t>(n), '\0');
  CopyFromLineStore(chars.data(), n);
  // Characters behind an early NUL stay NUL rather than unset.
  for (int32_t i = 1; i <= n; ++i) text.SetAt(i, chars[static_cast<size_t>(i - 1)]);
  TexFilledHook(text);
  return text;
}

void BeginStringCapture() {
  ChannelState &s = Channels();
  s.stringCapture = true;
  s.captureString = PStr255{};
  PStrAssign(s.captureString, "");
  if (s.stringCaptureCount < kChannelStackSize) s.stringCaptureStack[s.stringCaptureCount++] = s.currentOutput;
  s.currentOutput = OtherCaptureChannel(s.currentOutput);
}

void EndStringCapture(PStr255 &captured) {
  ChannelState &s = Channels();
  captured = s.captureString;
  s.stringCapture = false;
  if (s.stringCaptureCount > 0) s.currentOutput = s.stringCaptureStack[--s.stringCaptureCount];
}

}  // namespace vosk
