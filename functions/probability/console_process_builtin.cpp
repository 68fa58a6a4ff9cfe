/*
** console_process_builtin.cpp - EvalRunConsoleProcess and its connection.
**
** The four texts lose their trailing blanks, TABs and NULs. The program,
** the command line and the folder are zero-terminated texts, as the
** program's start takes them (a NUL inside ends them); the input text and
** the program's output keep every NUL they hold, since a text holds NULs
** and a program may read or write them (find -print0, say). Program names
** and directories use the file layer's '\' to '/' mapping and reach the
** system in UTF-8, as do the command line's words and the input text; the
** program's output is read as UTF-8 where it is UTF-8 (system_texts.h),
** also when it was cut at the longest a text may hold. A relative name with
** a directory part, and a relative curDir, are taken from the data
** directory.
*/
#include "functions/probability/console_process_builtin.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "evaluator/call_services.h"
#include "language/argument_accessors.h"
#include "platform/command_line_words.h"
#include "platform/console_process.h"
#include "platform/program_search.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/numbered_messages.h"
#include "runtime/paths.h"
#include "runtime/system_names.h"
#include "runtime/system_texts.h"
#include "runtime/tex.h"
#include "runtime/value.h"
#include "scripts/default_directories.h"

namespace vosk {

namespace {

constexpr int32_t kMessageBadShowErr = 40333;   // %1% = the value, as an integer
constexpr int32_t kMessageErrorOutput = 40334;  // %1% = the program, %2% = its error text
constexpr int32_t kMessageCannotLaunch = 40335;  // %1% = the system's reason
constexpr int32_t kMessageOutputUnheldCharacter = 41154;  // %1% program, %2% line, %3% character
constexpr int32_t kMessageOutputCut = 41190;  // %1% program, %2% bytes and %3% characters kept, %4% bytes written

/* Argument positions in the call tuple (the declaration's order). */
constexpr int32_t kArgProgram = 1;
constexpr int32_t kArgCommandLine = 2;
constexpr int32_t kArgInput = 3;
constexpr int32_t kArgBlock = 4;
constexpr int32_t kArgDirectory = 5;
constexpr int32_t kArgPriority = 6;
constexpr int32_t kArgShowErr = 7;

/* What the program's error output becomes. */
enum ShowErr : int32_t { kIgnoreErrors = 0, kErrorsAsError = 1, kErrorsAsWarning = 2 };

/* Argument i without its trailing blanks, TABs and NULs; empty when
** absent. */
std::string ArgumentText(const ArrayRef &arguments, int32_t i) {
  if (!ArgumentPresent(&arguments, i)) return {};
  Value v;
  arguments.GetElement(i, v);
  int32_t length = 0;
  TextValueTrimmedLength(v, length);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  TextValueToCString(v, text.data(), length);
  text.resize(static_cast<size_t>(length));
  return text;
}

/* Argument i as a zero-terminated text: a NUL inside ends it. */
std::string ArgumentCText(const ArrayRef &arguments, int32_t i) {
  std::string text = ArgumentText(arguments, i);
  text.resize(std::strlen(text.c_str()));
  return text;
}

/* The number truncated toward zero as a 32-bit integer. NaN and numbers
** out of range give INT32_MIN, the answer of the processor's own
** conversion, so they stay illegal values instead of undefined behaviour. */
int32_t TruncatedInteger(double x) {
  if (!(x > -2147483649.0 && x < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(std::trunc(x));
}

/* A program's or folder's name as the system names it: '/' separators and
** UTF-8 characters. */
std::string MappedPath(std::string_view path) {
  std::string mapped(path);
  for (char &c : mapped)
    if (c == '\\') c = '/';
  return SystemFileName(mapped);
}

bool IsDirectory(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

/* The data directory as a full path, or the engine's current directory when
** the data directory names none: where the process's current directory
** would have been made. Empty, after OsPath reported it, for a folder whose
** name the engine holds with stand-ins: no program starts in another. */
std::string DataBaseDirectory() {
  std::string data = DataDirectory();
  if (data == kMyDocumentsWord) data = DocumentsFolder();
  if (!data.empty()) {
    std::string full = OsPath(data);
    if (full.empty() || IsDirectory(full)) return full;
  }
  return OsPath(EngineCurrentDirectory());
}

std::string AgainstBase(const std::string &base, const std::string &path) {
  if (!path.empty() && path.front() == '/') return path;
  return base + '/' + path;
}

void ReportLaunchFailure(int error) {
  char buffer[256];
  ReportMessage1(kMessageCannotLaunch, strerror_r(error, buffer, sizeof buffer), MessageClass::EvaluationError);
}

/* Message 40334 with as much of the error text as the message buffer
** holds: a text too long for it would otherwise leave the placeholder
** unfilled. Both texts are filled in one pass, so a placeholder written
** inside the program's name or its error text stays as written. */
void ReportErrorOutput(const std::string &program, std::string_view errorText, MessageClass c) {
  std::string message = LoadMessage(kMessageErrorOutput);
  const size_t at = message.find("%2%");
  if (at != std::string::npos) {
    // Where the error text starts once the program's name is in place.
    std::string head = message.substr(0, at);
    ReplacePlaceholder(head, "%1%", program);
    const size_t room = head.size() < kMessageBufferSize ? kMessageBufferSize - head.size() : 0;
    if (errorText.size() > room) errorText = errorText.substr(0, room);
  }
  FillPlaceholders(message, {{"%1%", program}, {"%2%", errorText}});
  ReportText(message, c);
}

/* The text up to its first NUL: the error text goes into a report, whose
** texts end there. */
std::string_view UpToNul(const std::string &text) {
  return std::string_view(text.data(), std::strlen(text.c_str()));
}

/* Output cut at a byte limit without the UTF-8 character the cut split:
** the bytes up to the last whole character when the rest is UTF-8, else
** all of them (output in single-byte characters has no partial ones). */
std::string_view WithoutSplitCharacter(std::string_view output) {
  size_t lead = output.size();
  size_t continuations = 0;
  while (lead > 0 && continuations < 3 && (static_cast<unsigned char>(output[lead - 1]) & 0xC0) == 0x80) {
    --lead;
    ++continuations;
  }
  if (lead == 0) return output;
  const unsigned char first = static_cast<unsigned char>(output[lead - 1]);
  const size_t needed = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : 0;
  if (needed <= continuations) return output;
  const std::string_view whole = output.substr(0, lead - 1);
  return IsUtf8BeyondAscii(whole) ? whole : output;
}

/* The warning that the output was cut, saying what the text keeps. */
void WarnOutputCut(const std::string &program, size_t keptBytes, size_t keptCharacters, size_t written) {
  std::string text = LoadMessage(kMessageOutputCut);
  FillPlaceholders(text, {{"%1%", program},
                          {"%2%", std::to_string(keptBytes)},
                          {"%3%", std::to_string(keptCharacters)},
                          {"%4%", std::to_string(written)}});
  ReportText(text, MessageClass::Warning);
}

void RunConsoleProcess(Value &result, const std::string &program, const std::string &commandLine, bool block,
                       const std::string &input, const std::string &directory, int32_t showErr) {
  platform::ConsoleProgram child;
  const std::string base = DataBaseDirectory();
  if (base.empty()) return;
  const int error = platform::FindProgram(MappedPath(program), base, std::getenv("PATH"), child.path);
  if (error != 0) {
    ReportLaunchFailure(error);
    return;
  }
  // The words reach the program in UTF-8, as the names it is given are
  // named on the system.
  child.argv = platform::SplitCommandLine(commandLine);
  if (child.argv.empty()) child.argv.push_back(program);
  for (std::string &word : child.argv) word = SystemFileName(word);
  child.directory = directory.empty() ? base : AgainstBase(base, MappedPath(directory));

  const std::string systemInput = Utf8FromEngineText(input);
  if (!block) {
    const int startError = platform::StartDetachedConsoleProgram(child, systemInput);
    if (startError != 0) {
      ReportLaunchFailure(startError);
      return;
    }
    result.SetText(Tex());
    return;
  }
  platform::ConsoleRun run = platform::RunConsoleProgram(child, systemInput, static_cast<size_t>(kTexMaxLength),
                                                         [] { return IsAborted(); });
  switch (run.outcome) {
    case platform::ConsoleRun::Outcome::kStopped: return;
    case platform::ConsoleRun::Outcome::kNotStarted: ReportLaunchFailure(run.error); return;
    case platform::ConsoleRun::Outcome::kFinished: break;
  }
  const std::string_view errorText = UpToNul(run.errorOutput);
  if (showErr != kIgnoreErrors && !errorText.empty()) {
    // A report shows the error text in the engine's characters where it
    // can, else as the bytes the program wrote.
    std::string shownError;
    UnheldCharacter unheldInError;
    if (!EngineTextFromSystem(errorText, shownError, unheldInError)) shownError.assign(errorText);
    ReportErrorOutput(program, shownError,
                      showErr == kErrorsAsError ? MessageClass::EvaluationError : MessageClass::Warning);
    if (showErr == kErrorsAsError) return;
  }
  // Output past the longest text was read and dropped: a result that looks
  // whole must be, so the cut is told. A cut inside a UTF-8 character
  // drops that character's bytes, so the rest still reads as UTF-8.
  const bool cut = run.outputWritten > run.output.size();
  const std::string_view output = cut ? WithoutSplitCharacter(run.output) : std::string_view(run.output);
  // The output is taken in the engine's characters: as UTF-8 where it is
  // UTF-8, so that a name one program prints names the same file to the
  // engine; a character the engine cannot hold refuses the whole output.
  std::string engineOutput;
  UnheldCharacter unheld;
  if (!EngineTextFromSystem(output, engineOutput, unheld)) {
    ReportUnheldCharacter(kMessageOutputUnheldCharacter, program, unheld, MessageClass::EvaluationError);
    return;
  }
  if (cut) WarnOutputCut(program, output.size(), engineOutput.size(), run.outputWritten);
  // Every character counts, a last NUL too.
  result.SetText(TexKeepingChars(engineOutput.data(), static_cast<int32_t>(engineOutput.size())));
}

}  // namespace

void EvalRunConsoleProcess(const ArrayRef &arguments, Value &result) {
  result.Clear();
  const std::string program = ArgumentCText(arguments, kArgProgram);
  const std::string commandLine = ArgumentCText(arguments, kArgCommandLine);
  const std::string input = ArgumentText(arguments, kArgInput);
  const std::string directory = ArgumentCText(arguments, kArgDirectory);
  bool block = true;
  if (ArgumentPresent(&arguments, kArgBlock)) {
    Value v;
    arguments.GetElement(kArgBlock, v);
    block = v.kind == kNumber && ValueAsNumber(v) != 0;
  }
  // The priority is read but selects nothing: every child runs at the
  // normal priority.
  if (ArgumentPresent(&arguments, kArgPriority)) (void)TruncatedInteger(ArgumentNumber(&arguments, kArgPriority));
  const int32_t showErr =
      ArgumentPresent(&arguments, kArgShowErr) ? TruncatedInteger(ArgumentNumber(&arguments, kArgShowErr)) : 1;
  if (showErr < kIgnoreErrors || showErr > kErrorsAsWarning) {
    ReportMessage1(kMessageBadShowErr, std::to_string(showErr).c_str(), MessageClass::EvaluationError);
    return;
  }
  RunConsoleProcess(result, program, commandLine, block, input, directory, showErr);
}

void ConnectConsoleProcess() {
  CallServices services = TheCallServices();
  services.runConsoleProcess = EvalRunConsoleProcess;
  (void)InstallCallServices(services);
}

}  // namespace vosk
