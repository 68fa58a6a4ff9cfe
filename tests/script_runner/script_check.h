// script_check.h - running the records of a script file and reporting misses.
#ifndef VOSK_TESTS_SCRIPT_RUNNER_SCRIPT_CHECK_H
#define VOSK_TESTS_SCRIPT_RUNNER_SCRIPT_CHECK_H

#include <ostream>
#include <string>
#include <string_view>

#include "tests/script_runner/script_engine.h"

namespace vosk::scripttest {

// Records that matched and records (or whole files) that did not. A file
// that is malformed, or whose engine fails to start or to shut down, counts
// as one failure of its own.
struct ScriptTally {
  int passed = 0;
  int failed = 0;
};

// Runs the script file `name` whose text is `text` on a fresh engine:
// Initialize, every record in order, Terminate. Every failure is written to
// `report` as "name:line: ..." with the statement and the expected and
// actual output shown with visible line ends; a failing record does not
// stop the file.
ScriptTally RunScriptText(std::string_view name, std::string_view text, ScriptEngine &engine,
                          std::ostream &report);

// The engine writes CR LF; records hold LF. Only CR LF pairs become LF, so a
// stray CR the engine wrote stays for the comparison (and the report) to see.
std::string NormalizeLineEnds(std::string_view output);
// The output with every path in `folder` (the file's own folder, where the
// runner runs) written from "./", and from ".\" where a file-reference
// record writes it with backslashes, so that expected output does not
// depend on where the checkout lies.
std::string FolderRelative(std::string_view output, std::string_view folder);

// `text` as indented lines for a report, with CR, tabs and other control
// characters escaped and a missing final line end stated.
std::string ShowText(std::string_view text);

}  // namespace vosk::scripttest

#endif  // VOSK_TESTS_SCRIPT_RUNNER_SCRIPT_CHECK_H
