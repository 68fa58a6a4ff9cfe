// messages.cpp - the message reporter.
#include "runtime/messages.h"

#include <iterator>
#include <span>

#include "runtime/catalogue_addresses.h"
#include "runtime/message_services.h"
#include "runtime/numbered_messages.h"
#include "runtime/output_sink.h"
#include "runtime/report_lines.h"
#include "runtime/string_list_catalogue.h"

namespace vosk {

namespace {

constexpr size_t kMaxPrefixLength = 255;
constexpr const char *kDeclarationErrorLead =
    "Error encountered in the parameter declaration for Function ";

// Prefix text per class 0-7; 3 and 4 share one.
constexpr CatalogueItem kPrefixOfClass[] = {
    kMessagePrefixPlainError,       kMessagePrefixWarning,       kMessagePrefixReadSyntaxError,
    kMessagePrefixCommandError,     kMessagePrefixCommandError,  kMessagePrefixEvaluationError,
    kMessagePrefixInternalError,    kMessagePrefixResourceError,
};

// Appends like PStrConcat: the result never grows beyond 255 characters.
void AppendCut(std::string &text, std::string_view piece) {
  if (text.size() >= kMaxPrefixLength) return;
  text.append(piece.substr(0, kMaxPrefixLength - text.size()));
}

bool EchoesInputLine(MessageClass c) {
  return c == MessageClass::ReadSyntaxError || c == MessageClass::SyntaxError ||
         c == MessageClass::DeclarationError;
}

// Whether ReportText would write its text now: decided before anything is
// recorded, because recording may raise the abort flag.
bool TextWillBeWritten(MessageClass c) {
  const ErrorState &state = EngineErrorState();
  if (state.abortFlag) return false;
  if (c == MessageClass::UnknownNameError && state.unknownNameSuppressed) return false;
  if (c == MessageClass::Warning && !state.warningOnce) return false;
  return true;
}

void WriteMessageText(std::string_view text) {
  WriteString(text);
  /* A text that ends in a period, trailing blanks or not, gets no other. */
  const size_t last = text.find_last_not_of(' ');
  if (last != std::string_view::npos && text[last] != '.') WriteChar('.');
  EndOutputLine();
}

}  // namespace

std::string MessagePrefix(MessageClass c) {
  std::string prefix;
  int n = static_cast<int>(c);
  if (n >= 0 && n <= 7) {
    AppendCut(prefix, LoadListString(kPrefixOfClass[n]));
    if (n >= 2) {
      AppendCut(prefix, LoadListString(kMessageLocationLead));
      AppendCut(prefix, DescribeInputLine());
    }
    // An expression typed as a statement belongs to no object.
    const std::string object = c == MessageClass::EvaluationError ? ServiceContextObjectName() : std::string();
    if (!object.empty()) {
      AppendCut(prefix, " in ");
      AppendCut(prefix, object);
    }
  } else if (c == MessageClass::DeclarationError) {
    AppendCut(prefix, kDeclarationErrorLead);
    AppendCut(prefix, ServiceObjectLowerTailName(EngineErrorState().declarationErrorObject));
  }
  return prefix;
}

namespace {
// The channels an output capture diverts into (a capture inside a capture
// takes the other one); the runtime's sink owns them.
constexpr int kOutputCaptureChannel = 17;
constexpr int kNestedOutputCaptureChannel = 18;
bool WritingIntoCapture() {
  const int channel = CurrentOutputChannel();
  return channel == kOutputCaptureChannel || channel == kNestedOutputCaptureChannel;
}
}  // namespace

namespace {
// Messages begun and not yet ended: a report written while another is
// being written (a catalogue text found missing) nests inside it. The host
// is told of the outermost report written into its output, at the depth
// kept in gReportDepth (0: none is open).
int gMessageDepth = 0;
int gReportDepth = 0;
}  // namespace

namespace {
// StartMessage with a line of the caller's written first, inside the report
// and only when the report is written (the input it is about, say).
void StartMessageAfterLine(MessageClass c, std::string_view firstLine) {
  ++gMessageDepth;
  ErrorState &state = EngineErrorState();
  if (c == MessageClass::Warning && !WarningsEnabled()) return;
  state.classBits |= ClassBit(c);
  if (ClassAborts(c)) {
    if (state.abortFlag) return;
    state.abortFlag = true;
  }
  if (c == MessageClass::Warning && !state.warningOnce) return;
  if (c == MessageClass::UnknownNameError && state.unknownNameSuppressed) return;
  // A message the user sees counts for the host's call even when a later
  // statement or answer clears it from the standing state; one written into
  // a capture (a text the engine builds from output) is the capturer's.
  if (!WritingIntoCapture()) state.hostCallClasses |= ClassBit(c);
  std::string prefix = MessagePrefix(c);
  if (ServiceConfirmationsEnabled()) ServiceOnMessageStart();
  // The host may part reports from results as they are written; a report
  // written into a capture becomes a text of the engine's, no report.
  if (!WritingIntoCapture() && gReportDepth == 0) {
    gReportDepth = gMessageDepth;
    ServiceReportBoundary(static_cast<int32_t>(c), true);
  }
  if (!firstLine.empty()) {
    WriteString(firstLine);
    EndOutputLine();
  }
  WriteString(prefix);
  if (EchoesInputLine(c)) {
    ShowErrorCaret();
  } else if (!prefix.empty()) {
    WriteString(": ");
  }
  if (!prefix.empty()) EndOutputLine();
  if (c == MessageClass::Warning && state.warningOnce) state.warningOnce = false;
}
}  // namespace

void StartMessage(MessageClass c) { StartMessageAfterLine(c, std::string_view()); }

void EndMessage() {
  if (gMessageDepth == 0) return;
  if (gMessageDepth == gReportDepth) {
    gReportDepth = 0;
    ServiceReportBoundary(-1, false);
  }
  --gMessageDepth;
}

ReportLines::ReportLines(MessageClass c) {
  ++gMessageDepth;
  if (!WritingIntoCapture() && gReportDepth == 0) {
    gReportDepth = gMessageDepth;
    ServiceReportBoundary(static_cast<int32_t>(c), true);
  }
}

ReportLines::~ReportLines() { EndMessage(); }

void EndOpenMessages() {
  while (gMessageDepth > 0) EndMessage();
}

namespace {
void ReportOpen(std::string_view text, MessageClass c, std::string_view firstLine = std::string_view()) {
  bool write = TextWillBeWritten(c);
  StartMessageAfterLine(c, firstLine);
  if (!write) return;
  WriteMessageText(text);
}
}  // namespace

void ReportText(std::string_view text, MessageClass c) { ReportTextAfterLine(std::string_view(), text, c); }

void ReportTextAfterLine(std::string_view firstLine, std::string_view text, MessageClass c) {
  if (c == MessageClass::Warning && !WarningsEnabled()) return;
  ReportOpen(text, c, firstLine);
  EndMessage();
  if (ServiceAutomationCaptureOn()) ServiceCaptureEngineErrorOnce();
}

void ReportLead(MessageClass c) {
  // Nothing is written, but the caller's EndMessage still ends a message.
  if (c == MessageClass::Warning && !WarningsEnabled()) {
    ++gMessageDepth;
    return;
  }
  ReportOpen(std::string_view(), c);
  if (ServiceAutomationCaptureOn()) ServiceCaptureEngineErrorOnce();
}

void ReportCText(const char *text, MessageClass c) {
  ReportText(text ? std::string_view(text) : std::string_view(), c);
}

namespace {

void ReportNumbered(int32_t messageId, const char *const *texts, int count, MessageClass c) {
  static constexpr const char *kPlaceholders[] = {"%1%", "%2%", "%3%", "%4%"};
  std::string message = LoadMessage(messageId);
  PlaceholderFill fills[std::size(kPlaceholders)];
  for (int i = 0; i < count; ++i) fills[i] = {kPlaceholders[i], texts[i] ? texts[i] : ""};
  FillPlaceholders(message, std::span<const PlaceholderFill>(fills, static_cast<size_t>(count)));
  ReportText(message, c);
}

}  // namespace

void ReportMessage(int32_t messageId, MessageClass c) { ReportNumbered(messageId, nullptr, 0, c); }

void ReportMessage1(int32_t messageId, const char *text1, MessageClass c) {
  const char *texts[] = {text1};
  ReportNumbered(messageId, texts, 1, c);
}

void ReportMessage2(int32_t messageId, const char *text1, const char *text2, MessageClass c) {
  const char *texts[] = {text1, text2};
  ReportNumbered(messageId, texts, 2, c);
}

void ReportMessage3(int32_t messageId, const char *text1, const char *text2, const char *text3,
                    MessageClass c) {
  const char *texts[] = {text1, text2, text3};
  ReportNumbered(messageId, texts, 3, c);
}

void ReportMessage4(int32_t messageId, const char *text1, const char *text2, const char *text3,
                    const char *text4, MessageClass c) {
  const char *texts[] = {text1, text2, text3, text4};
  ReportNumbered(messageId, texts, 4, c);
}

void ReportFunctionError(int32_t builtinId, uint16_t item) {
  if (builtinId == kNoBuiltinFunction || HasErrorClass(MessageClass::QuietAbort) ||
      IsAbortFlagSet()) {
    return;
  }
  StartMessage(MessageClass::EvaluationError);
  WriteString(LoadListString(kFunctionErrorList, item));
  WriteString(LoadListString(kFunctionErrorJoin));
  WriteString(ServiceBuiltinName(builtinId));
  WriteChar('.');
  EndOutputLine();
  EndMessage();
}

void ReportObjectExpected(int32_t classCode) {
  std::string text;
  if (classCode == 0) {
    text = LoadListString(kObjectExpectedAny);
  } else {
    text = LoadListString(kObjectExpectedOfClass);
    AppendCut(text, ServiceClassObjectIdentifier(classCode));
  }
  ReportText(text, MessageClass::CommandError);
}

}  // namespace vosk
