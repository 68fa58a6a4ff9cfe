// Tests of the message reporter and the error state.
#include "runtime/messages.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "runtime/caught_exceptions.h"

#include "runtime/error_state.h"
#include "runtime/message_services.h"
#include "support/message_fixture.h"

namespace vosk {
namespace {

using test::MessageTest;

constexpr const char *kCrLf = "\r\n";

std::string Line(const std::string &text) { return text + kCrLf; }

class ReportTextTest : public MessageTest {};

// One written message per class on a cleared state: prefix, location,
// caret or ": ", text and ".".
TEST_F(ReportTextTest, WritesEachClassWithItsPrefixAndLocation) {
  // Of the classes below, only EvaluationError puts this name into its prefix.
  InstalledMessageServices().contextObjectName = [] { return std::string("Profit"); };
  InstalledMessageServices().objectLowerTailName = [](int16_t id) {
    return id == 42 ? std::string("Npv") : std::string("?");
  };
  // The declaration prefix looks its function name up from this id: 42 gives Npv, and another id
  // would show as "?".
  EngineErrorState().declarationErrorObject = 42;
  struct Case {
    MessageClass c;
    const char *expected;
  } cases[] = {
      {MessageClass::PlainError, "Error: \r\nboom.\r\n"},
      {MessageClass::Warning, "Warning: \r\nboom.\r\n"},
      {MessageClass::ReadSyntaxError, "Read error at line 7<caret>\r\nboom.\r\n"},
      {MessageClass::CommandError, "Syntax error at line 7: \r\nboom.\r\n"},
      {MessageClass::SyntaxError, "Syntax error at line 7<caret>\r\nboom.\r\n"},
      {MessageClass::EvaluationError, "Evaluation error at line 7 in Profit: \r\nboom.\r\n"},
      {MessageClass::InternalError, "Internal error at line 7: \r\nboom.\r\n"},
      {MessageClass::ResourceError, "Resource error at line 7: \r\nboom.\r\n"},
      {MessageClass::UnknownNameError, "boom.\r\n"},
      {MessageClass::QuietAbort, "boom.\r\n"},
      {MessageClass::DeclarationError,
       "Error encountered in the parameter declaration for Function Npv<caret>\r\nboom.\r\n"},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(static_cast<int>(k.c));
    // A plain clear would not do here: an aborting class silences the messages after it, and a
    // ResourceError outlives ClearErrorState.
    ResetAllErrors();
    ReportText("boom", k.c);
    EXPECT_EQ(TakeOutput(), k.expected);
    EXPECT_TRUE(HasErrorClass(k.c));
    // The abort flag has to agree with ClassAborts for each class, so the Warning row also proves
    // that a warning leaves it unset.
    EXPECT_EQ(IsAbortFlagSet(), ClassAborts(k.c));
  }
}

// UnknownNameError is used because it writes no prefix, which leaves the text and its ending alone
// in the output. An empty text gets the line break but no period, and a period inside the text, as
// in "a.b", does not count as a final one.
TEST_F(ReportTextTest, FinalPeriodOnlyWhenMissing) {
  struct Case {
    const char *text;
    const char *written;
  } cases[] = {{"done.", "done.\r\n"}, {"", "\r\n"}, {"a.b", "a.b.\r\n"}};
  for (const Case &k : cases) {
    // UnknownNameError aborts, so without this clear the next case would write nothing.
    ClearErrorState();
    ReportText(k.text, MessageClass::UnknownNameError);
    EXPECT_EQ(TakeOutput(), k.written) << k.text;
  }
}

TEST_F(ReportTextTest, OnlyTheFirstAbortingMessageIsWritten) {
  ReportText("first", MessageClass::CommandError);
  // TakeOutput empties the captured output, so the check after the second message sees only what
  // that message wrote.
  TakeOutput();
  ReportText("second", MessageClass::EvaluationError);
  EXPECT_EQ(Output(), "");
  // Silence concerns the text only: the class of the unwritten message is still recorded.
  EXPECT_TRUE(HasErrorClass(MessageClass::EvaluationError));
  // A warning while aborted writes its prefix line but not its text.
  ReportText("careful", MessageClass::Warning);
  EXPECT_EQ(Output(), Line("Warning: "));
  EXPECT_TRUE(HasErrorClass(MessageClass::Warning));
}

// The second warning is dropped although a warning does not abort. ClearErrorState is what lets
// the next one through.
TEST_F(ReportTextTest, OnlyTheFirstWarningAfterAClearIsWritten) {
  ReportText("one", MessageClass::Warning);
  ReportText("two", MessageClass::Warning);
  EXPECT_EQ(TakeOutput(), "Warning: \r\none.\r\n");
  EXPECT_TRUE(HasErrorClass(MessageClass::Warning));
  ClearErrorState();
  ReportText("three", MessageClass::Warning);
  EXPECT_EQ(TakeOutput(), "Warning: \r\nthree.\r\n");
}

TEST_F(ReportTextTest, DisabledWarningsLeaveNoTrace) {
  // Warnings can be turned off in two ways, by this variable being 0 or by the warningsSuppressed
  // flag. Each is tried while the other would let the warning pass.
  int32_t variable83 = 0;
  InstalledMessageServices().warningsVariable = [&] { return variable83; };
  ReportText("hidden", MessageClass::Warning);
  // A bare start is tried as well, since the prefix is written before any text: with warnings off
  // it must write nothing and set no class bit.
  StartMessage(MessageClass::Warning);
  variable83 = 1;
  EngineErrorState().warningsSuppressed = true;
  ReportText("hidden", MessageClass::Warning);
  EXPECT_EQ(Output(), "");
  EXPECT_EQ(EngineErrorState().classBits, 0);
  EngineErrorState().warningsSuppressed = false;
  ReportText("shown", MessageClass::Warning);
  EXPECT_EQ(Output(), "Warning: \r\nshown.\r\n");
}

// The suppression hides the text but not the error: the class is recorded and the abort flag set.
// It lasts until ClearErrorState, after which the same name is written again.
TEST_F(ReportTextTest, SuppressedUnknownNameRecordsAndAbortsSilently) {
  SuppressUnknownNameText();
  ReportText("Nosuch", MessageClass::UnknownNameError);
  EXPECT_EQ(Output(), "");
  EXPECT_TRUE(HasErrorClass(MessageClass::UnknownNameError));
  EXPECT_TRUE(IsAbortFlagSet());
  ClearErrorState();
  ReportText("Nosuch", MessageClass::UnknownNameError);
  EXPECT_EQ(Output(), "Nosuch.\r\n");
}

TEST_F(ReportTextTest, HooksAreCalledInOrder) {
  // Each hook notes the output as it stands when called. That shows the start hook running before
  // the prefix is written and the capture hook after the finished line.
  std::string calls;
  InstalledMessageServices().confirmationsEnabled = [] { return true; };
  InstalledMessageServices().onMessageStart = [&] { calls += "start[" + Output() + "]"; };
  InstalledMessageServices().automationCaptureOn = [] { return true; };
  InstalledMessageServices().captureEngineErrorOnce = [&] { calls += "capture[" + Output() + "]"; };
  ReportText("x", MessageClass::PlainError);
  EXPECT_EQ(calls, "start[]capture[Error: \r\nx.\r\n]");
}

// The report boundary is told around the outermost message only: a
// message begun while another is written (nested, or one that writes
// nothing) belongs to it, and the outer one ends the report.
TEST_F(ReportTextTest, TheReportBoundaryIsToldAroundTheOutermostMessage) {
  std::string calls;
  // TakeOutput empties the output at each boundary, so an entry holds just what was written since
  // the one before. The number after "start" is the message class, 0 for PlainError and 1 for
  // Warning.
  InstalledMessageServices().reportBoundary = [&](int32_t messageClass, bool starts) {
    calls += starts ? "start" + std::to_string(messageClass) + "[" + TakeOutput() + "]" : "end[" + TakeOutput() + "]";
  };
  ReportText("x", MessageClass::PlainError);
  EXPECT_EQ(calls, "start0[]end[Error: \r\nx.\r\n]");
  calls.clear();
  ClearErrorState();
  StartMessage(MessageClass::Warning);
  WriteString("outer");
  // This message starts and ends inside the outer one. If its end closed the report, " goes on"
  // would be missing from the single end entry below.
  ReportText("inner", MessageClass::Warning);  // a second warning writes nothing
  WriteString(" goes on");
  EndOutputLine();
  EndMessage();
  EndMessage();  // one too many: nothing
  EXPECT_EQ(calls, "start1[]end[Warning: \r\nouter goes on\r\n]");
  // A message whose writing an exception cut short ends where the
  // exception is caught, and the next report is told as one of its own.
  calls.clear();
  ClearErrorState();
  // This message gets no EndMessage of its own, as when an exception leaves the code that was
  // writing it.
  StartMessage(MessageClass::PlainError);
  WriteString("half");
  try {
    throw std::runtime_error("cut");
  } catch (...) {
    // Reporting the exception closes the open message, which is why the first end entry stops at
    // "half" with no period or line break.
    ReportCaughtException();
  }
  // PlainError aborts, so "next" would stay unwritten without this clear.
  ClearErrorState();
  ReportText("next", MessageClass::PlainError);
  EXPECT_EQ(calls, "start0[]end[Error: \r\nhalf]start0[]end[Error: \r\nnext.\r\n]");
}

TEST_F(ReportTextTest, NumberedMessageFillsEveryOccurrenceOfItsPlaceholders) {
  // 40221 holds "%var"; 40235 holds %1% %2% %3% once each.
  ReportMessage3(40235, "X", "Npv", "first", MessageClass::EvaluationError);
  // The arguments are given as X, Npv, first, but the sentence shows Npv, first, X: the
  // placeholders in the catalogue text decide where each one lands.
  EXPECT_NE(Output().find("In call to function Npv, the first parameter, X, should be numeric."),
            std::string::npos)
      << Output();
}

class ErrorStateTest : public MessageTest {};

// ClearErrorState leaves both the class and the abort flag of a resource error in place. Only
// ResetAllErrors removes them, and that is also the first time the hook runs here: its count is
// still 0 after the report and the clear.
TEST_F(ErrorStateTest, ResourceErrorIsStickyUntilResetAll) {
  int resets = 0;
  InstalledMessageServices().onResourceErrorChanged = [&] { ++resets; };
  ReportText("no memory", MessageClass::ResourceError);
  ClearErrorState();
  EXPECT_TRUE(HasErrorClass(MessageClass::ResourceError));
  EXPECT_TRUE(IsAbortFlagSet());
  EXPECT_EQ(resets, 0);
  ResetAllErrors();
  EXPECT_FALSE(HasErrorClass(MessageClass::ResourceError));
  EXPECT_FALSE(IsAbortFlagSet());
  EXPECT_EQ(resets, 1);
}

TEST_F(ErrorStateTest, PerCallRecordKeepsWhatTheStatementsEndedWith) {
  ReportText("before", MessageClass::CommandError);
  KeepErrorClasses();
  // The CommandError was kept before this point, so it would show up in the record below if
  // beginning a call did not empty it.
  BeginHostCall();  // classes from before the call are not in the record
  ClearErrorState();
  ReportText("bad", MessageClass::SyntaxError);
  KeepErrorClasses();
  ClearErrorState();
  ReportText("note", MessageClass::Warning);
  // The current state holds only what came after the last clear, here the warning, while the
  // per-call record goes on collecting across clears.
  EXPECT_EQ(EngineErrorState().classBits, ClassBit(MessageClass::Warning));
  // Both were written during the call: the record has both.
  EXPECT_EQ(HostCallClasses(), ClassBit(MessageClass::SyntaxError) | ClassBit(MessageClass::Warning));
  EXPECT_TRUE(HostCallHadAbortingClass());

  // A message that was written counts for the call even after a clear; a
  // warning that was not written (only the first after a clear is) does not
  // add to the record by itself.
  BeginHostCall();
  ReportText("shown", MessageClass::SyntaxError);
  ClearErrorState();
  // No KeepErrorClasses ran in this call; writing the message was enough to put its class into the
  // record.
  EXPECT_EQ(HostCallClasses(), ClassBit(MessageClass::SyntaxError));
  EXPECT_TRUE(HostCallHadAbortingClass());
  BeginHostCall();
  ClearErrorState();
  ReportText("note", MessageClass::Warning);
  KeepErrorClasses();
  EXPECT_EQ(HostCallClasses(), ClassBit(MessageClass::Warning));
  // A warning is in the record, but it does not count as an aborting class.
  EXPECT_FALSE(HostCallHadAbortingClass());

  ResetAllErrors();
  EXPECT_EQ(HostCallClasses(), 0);
  EXPECT_EQ(EngineErrorState().classBits, 0);
}

TEST_F(ErrorStateTest, RestoredClassesJoinTheRecordAfterAFullReset) {
  BeginHostCall();
  ReportText("bad", MessageClass::SyntaxError);
  // ResetAllErrors empties the per-call record too, so the value has to be read before the reset
  // and handed back after it.
  const uint16_t recorded = HostCallClasses();
  ResetAllErrors();
  RestoreHostCallClasses(recorded);
  // Restoring fills only the record; the current error state stays clear.
  EXPECT_EQ(EngineErrorState().classBits, 0);
  EXPECT_TRUE(HostCallHadAbortingClass());
  ReportText("note", MessageClass::Warning);
  KeepErrorClasses();
  EXPECT_EQ(HostCallClasses(), ClassBit(MessageClass::SyntaxError) | ClassBit(MessageClass::Warning));
  ResetAllErrors();
}

// The break is noticed by asking: IsAborted polls the service, and when a break is requested it
// records QuietAbort and writes "<esc>" without a line break.
TEST_F(ErrorStateTest, IsAbortedPollsForAUserBreak) {
  bool breakRequested = false;
  InstalledMessageServices().userBreakRequested = [&] { return breakRequested; };
  EXPECT_FALSE(IsAborted());
  breakRequested = true;
  EXPECT_TRUE(IsAborted());
  EXPECT_TRUE(HasErrorClass(MessageClass::QuietAbort));
  EXPECT_EQ(Output(), "<esc>");
}

TEST_F(ErrorStateTest, AbortingClassesTable) {
  for (int n = -1; n <= 12; ++n) {
    // The classes are given as plain numbers, so a change to the enumeration's order shows up
    // here. Within -1 to 12, the values -1, 1 (Warning), 9, 11 and 12 do not abort.
    bool aborts = n == 0 || (n >= 2 && n <= 8) || n == 10;
    EXPECT_EQ(ClassAborts(static_cast<MessageClass>(n)), aborts) << n;
  }
}

class FunctionErrorTest : public MessageTest {};

TEST_F(FunctionErrorTest, WritesItemJoinAndBuiltinNameWithoutCapture) {
  bool captured = false;
  InstalledMessageServices().builtinName = [](int32_t id) { return "Fn" + std::to_string(id); };
  InstalledMessageServices().automationCaptureOn = [] { return true; };
  InstalledMessageServices().captureEngineErrorOnce = [&] { captured = true; };
  InstalledMessageServices().contextObjectName = [] { return std::string("X"); };
  // Function 12 becomes Fn12 through the service above, and item 2 supplies "Bad index". Capture
  // is switched on, yet it must not run for this kind of error, unlike for ReportText.
  ReportFunctionError(12, 2);
  EXPECT_EQ(Output(), "Evaluation error at line 7 in X: \r\nBad index in Fn12.\r\n");
  EXPECT_TRUE(HasErrorClass(MessageClass::EvaluationError));
  EXPECT_FALSE(captured);
}

TEST_F(FunctionErrorTest, SilentForNoBuiltinOrAfterAQuietAbort) {
  ReportFunctionError(kNoBuiltinFunction, 1);
  EXPECT_EQ(EngineErrorState().classBits, 0);
  AbortQuietly();
  // After a quiet abort not even the class is recorded. ReportText differs: it records the class
  // of a message it does not write.
  ReportFunctionError(3, 1);
  EXPECT_EQ(Output(), "");
  EXPECT_FALSE(HasErrorClass(MessageClass::EvaluationError));
}

TEST_F(FunctionErrorTest, ObjectExpectedNamesTheClass) {
  // Only class 21 has a name here. An empty name selects the general text "Object expected."
  // instead of "Expected a ...".
  InstalledMessageServices().classObjectIdentifier = [](int32_t k) {
    return k == 21 ? std::string("Index") : std::string();
  };
  ReportObjectExpected(21);
  EXPECT_EQ(TakeOutput(), "Syntax error at line 7: \r\nExpected a Index.\r\n");
  // The first report aborts, so the second would be silent without this clear.
  ClearErrorState();
  ReportObjectExpected(0);
  EXPECT_EQ(TakeOutput(), "Syntax error at line 7: \r\nObject expected.\r\n");
}

}  // namespace
}  // namespace vosk
