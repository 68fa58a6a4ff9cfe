// script_check.cpp - runs the records of a script file and reports misses.
#include "tests/script_runner/script_check.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "tests/support/script_file.h"

namespace vosk::scripttest {
namespace {

// The word at i of a directive's argument, empty when it has fewer.
std::string Word(const std::vector<std::string> &words, size_t i) { return i < words.size() ? words[i] : ""; }

// Runs the record's action; a read attribute's text goes to `shown`,
// followed by a line end, ahead of the engine's output.
bool RunAction(const ScriptRecord &record, ScriptEngine &engine, std::string &shown) {
  // The words serve only the directives that take separate arguments; a command, a new model's
  // name and an opened model's path go to the engine as the unsplit record text.
  const std::vector<std::string> w = DirectiveWords(record.text);
  switch (record.action) {
    case ScriptAction::kCommand: return engine.SendCommand(record.text);
    case ScriptAction::kNewModel: return engine.NewModel(record.text);
    case ScriptAction::kOpenModel: return engine.OpenModel(record.text);
    case ScriptAction::kCloseModel: return engine.CloseModel();
    case ScriptAction::kSaveModel: return engine.SaveModel(Word(w, 0));
    case ScriptAction::kSaveFile: return engine.SaveFile(Word(w, 0), Word(w, 1));
    case ScriptAction::kDeleteObject: return engine.DeleteObject(Word(w, 0));
    case ScriptAction::kCreateObject: return engine.CreateObject(Word(w, 0), Word(w, 1), Word(w, 2));
    case ScriptAction::kSetAtt: return engine.SetAtt(Word(w, 0), Word(w, 1), DirectiveRest(record.text, 2));
    case ScriptAction::kGetAtt: {
      std::string text;
      bool answer = engine.GetAtt(Word(w, 0), Word(w, 1), text);
      // The line end is added even when no text came, so a record that reads an empty attribute
      // must expect one empty line.
      shown = text + "\n";
      return answer;
    }
  }
  return false;
}

// 1-based number of the first line where the two texts differ.
int FirstDifferentLine(std::string_view a, std::string_view b) {
  // Counts the line ends in the common prefix: "a\nb" against "a\nc" gives 2. Where one text is
  // the start of the other, the answer is the line on which the shorter one stops.
  int line = 1;
  for (size_t i = 0; i < a.size() && i < b.size() && a[i] == b[i]; ++i) {
    if (a[i] == '\n') ++line;
  }
  return line;
}

// Works out again which of the three comparisons missed, so these tests must stay in step with the
// pass condition in RunScriptText; a miss judged only there would be reported without a reason.
void ReportRecord(std::ostream &report, std::string_view name, const ScriptRecord &record,
                  std::string_view actual, int32_t actual_error, bool answer) {
  bool output_differs = actual != record.expected_output;
  bool error_differs = actual_error != record.expected_error;
  // A record that states no expected answer is not judged by the call's result.
  bool answer_differs = record.expected_answer && *record.expected_answer != answer;
  report << name << ':' << record.line << ": ";
  if (output_differs) {
    report << "output differs (first in output line "
           << FirstDifferentLine(actual, record.expected_output) << ")";
  }
  if (output_differs && error_differs) report << "; ";
  if (error_differs) {
    report << "error code " << actual_error << ", expected " << record.expected_error;
  }
  if (answer_differs) {
    if (output_differs || error_differs) report << "; ";
    report << "the call answered " << (answer ? "true" : "false");
  }
  report << "\n  statement:\n" << ShowText(StatementText(record));
  report << "  expected output:\n" << ShowText(record.expected_output);
  report << "  actual output:\n" << ShowText(actual);
}

}  // namespace

// Looks one character ahead and drops only a CR directly before an LF, so "\r\r\n" becomes "\r\n"
// and a CR at the very end stays.
std::string NormalizeLineEnds(std::string_view output) {
  std::string text;
  text.reserve(output.size());
  for (size_t i = 0; i < output.size(); ++i) {
    if (output[i] == '\r' && i + 1 < output.size() && output[i + 1] == '\n') continue;
    text.push_back(output[i]);
  }
  return text;
}

/* A save's progress marks count every character shown before them, full
** paths and the user's name included, so where they fall depends on the
** machine: a line made of marks alone is taken as empty. */
std::string WithoutProgressMarks(std::string_view output) {
  // Only the marks go, not their line end: "%%%\nok\n" becomes "\nok\n", while a line such as
  // "50%" is kept whole.
  std::string text;
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string_view::npos) end = output.size();
    std::string_view line = output.substr(start, end - start);
    if (line.find_first_not_of('%') != std::string_view::npos) text.append(line);
    // A last line without a line end must not gain one here, or the comparison would miss that
    // difference.
    if (end < output.size()) text += '\n';
    start = end + 1;
  }
  return text;
}

// The separator is part of the prefix, so with folder "/tmp/x" the path "/tmp/x/a" becomes "./a"
// but "/tmp/xy/a" stays. Each search resumes two characters on, just behind the replacement.
std::string FolderRelative(std::string_view output, std::string_view folder) {
  std::string text(output);
  // An empty folder would leave "/" as the prefix and turn "a/b" into "a./b".
  if (folder.empty()) return text;
  // File-reference records write the same path with '\\'.
  std::string backslashed(folder);
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  for (const auto &[prefix, shown] : {std::pair{std::string(folder) + "/", std::string("./")},
                                      std::pair{backslashed + "\\", std::string(".\\")}})
    for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 2))
      text.replace(at, prefix.size(), shown);
  return text;
}

std::string ShowText(std::string_view text) {
  if (text.empty()) return "    (nothing)\n";
  std::string shown;
  // The margin is written only when a character follows, so a final line end does not produce an
  // extra empty line.
  bool line_start = true;
  for (char c : text) {
    if (line_start) shown += "    | ";
    line_start = c == '\n';
    // Plain char may be signed; without the cast, bytes from 0x80 up would compare below 0x20 and
    // UTF-8 text would come out escaped.
    auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      shown += '\n';
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (c == '\\') {
      // Doubled so that a backslash followed by "r" in the output cannot be mistaken for an
      // escaped CR.
      shown += "\\\\";
    } else if (byte < 0x20 || byte == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      shown += escaped;
    } else {
      shown += c;
    }
  }
  if (!line_start) shown += "\n    (no line end)\n";
  return shown;
}

ScriptTally RunScriptText(std::string_view name, std::string_view text, ScriptEngine &engine,
                          std::ostream &report) {
  ScriptTally tally;
  ScriptFile file = ParseScriptText(text);
  // Parsing comes before Initialize, so a malformed file returns with no engine to shut down.
  if (file.error) {
    report << name << ':' << file.error->line << ": malformed script file: "
           << file.error->message << "\n";
    ++tally.failed;
    return tally;
  }
  if (!engine.Initialize()) {
    int32_t code = engine.ErrorCode();
    report << name << ": the engine failed to start (error code " << code << ")\n"
           << "  output:\n"
           << ShowText(NormalizeLineEnds(engine.DrainOutput()));
    ++tally.failed;
    return tally;
  }
  // What the engine writes while it starts is no record's output.
  engine.DrainOutput();
  // If the current folder cannot be read, an empty one is passed below and paths are compared as
  // written.
  std::error_code failed;
  const std::string folder = std::filesystem::current_path(failed).string();
  for (const ScriptRecord &record : file.records) {
    std::string shown;
    bool answer = RunAction(record, engine, shown);
    // Read straight after the action and ahead of the drain, so the code belongs to this record.
    int32_t actual_error = engine.ErrorCode();
    std::string actual = FolderRelative(NormalizeLineEnds(shown + engine.DrainOutput()), failed ? "" : folder);
    // Needs the line ends normalized first: a CR left behind the marks would make the line count
    // as text.
    if (record.without_marks) actual = WithoutProgressMarks(actual);
    bool answer_fits = !record.expected_answer || *record.expected_answer == answer;
    if (actual == record.expected_output && actual_error == record.expected_error && answer_fits) {
      ++tally.passed;
    } else {
      ReportRecord(report, name, record, actual, actual_error, answer);
      ++tally.failed;
    }
  }
  // Reached after failed records too. Three matching records and a failed shutdown give 3 passed,
  // 1 failed.
  if (!engine.Terminate()) {
    report << name << ": the engine failed to shut down\n";
    ++tally.failed;
  }
  return tally;
}

}  // namespace vosk::scripttest
