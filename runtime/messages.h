// messages.h - reporting messages to the user.
//
// Every user-facing message goes through these calls. A message is reported
// with a MessageClass, which decides its prefix (a catalogue text), whether
// the input location is named or the input line echoed with a caret, and
// whether it aborts. One written message is: the prefix, ": " or the echoed
// line, a line end (only with a prefix), the text, a final "." when the text
// lacks one, and a line end. Only the first aborting message and the first
// warning after a clear are written; every message records its class.
#ifndef VOSK_RUNTIME_MESSAGES_H
#define VOSK_RUNTIME_MESSAGES_H

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/error_state.h"

namespace vosk {

// Built-in id that stands for no built-in function.
inline constexpr int32_t kNoBuiltinFunction = 163;

// The prefix of a class with its location, cut at 255 characters.
std::string MessagePrefix(MessageClass c);

// Records the class and writes the prefix line; the caller then writes its
// own text and line end, and ends the message with EndMessage (every call
// is matched by one, whether or not anything was written). Answers
// nothing: callers that must know whether their text will be shown decide
// it before calling (see ReportText).
void StartMessage(MessageClass c);
// Ends a message begun with StartMessage once its last line is written:
// the host learns where the report ends. Nothing when no report is open.
void EndMessage();
// Ends every message begun and not yet ended: one whose writing an
// exception cut short. The host learns that its report ended, and the next
// report is told as a report of its own.
void EndOpenMessages();
// Reports a message whose text the caller writes: the prefix as ReportText
// writes it for an empty text, recorded and captured alike; the caller
// writes its text and line end, then EndMessage.
void ReportLead(MessageClass c);
// Opens a report of class c that records nothing and writes no prefix: the
// lines the caller writes belong to a report (the place a recorded message
// is about, written around it), so a host that parts reports from results
// finds them there. Ended by EndMessage; a message reported inside it is
// part of the same report.
void OpenReportLines(MessageClass c);

// Reports a complete message.
void ReportText(std::string_view text, MessageClass c);
void ReportCText(const char *text, MessageClass c);
// Reports a complete message whose report opens with a line of its own
// (the input it is about): the line goes with the message, so it is written
// only when the message is, and a host that parts reports from results
// finds it in the report.
void ReportTextAfterLine(std::string_view firstLine, std::string_view text, MessageClass c);
// Numbered messages; the texts replace "%1%" to "%4%" in that order.
void ReportMessage(int32_t messageId, MessageClass c);
void ReportMessage1(int32_t messageId, const char *text1, MessageClass c);
void ReportMessage2(int32_t messageId, const char *text1, const char *text2, MessageClass c);
void ReportMessage3(int32_t messageId, const char *text1, const char *text2, const char *text3,
                    MessageClass c);
void ReportMessage4(int32_t messageId, const char *text1, const char *text2, const char *text3,
                    const char *text4, MessageClass c);

// An EvaluationError about built-in function `builtinId`: catalogue text
// (1019, item), (1026, 3), the built-in's name and ".". Silent for id 163,
// after a quiet abort and while aborted. No automation capture.
void ReportFunctionError(int32_t builtinId, uint16_t item);

// A CommandError saying that an object of class code k was expected.
void ReportObjectExpected(int32_t classCode);

}  // namespace vosk

#endif
