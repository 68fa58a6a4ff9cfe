// script_file.h - the record format of script tests: parsing a file into records.
//
// A script test file is a sequence of records. Each record is one engine
// action (a command text, or a directive that calls another host entry
// point) and the exact output and host error code that the action must give.
// tests/scripts/README.md describes the format for the people who write it;
// this parser is its one definition.
#ifndef VOSK_TESTS_SUPPORT_SCRIPT_FILE_H
#define VOSK_TESTS_SUPPORT_SCRIPT_FILE_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vosk::scripttest {

// What a record asks the engine to do. Everything but kCommand comes from a
// directive line ("@new-model Name" and so on).
enum class ScriptAction {
  kCommand,     // send `text` as one command text
  kNewModel,    // create a model named `text`
  kOpenModel,   // open the model file at path `text`
  kCloseModel,  // close the open model; `text` is empty
  kSaveModel,     // save the model, to path `text` when it is not empty
  kSaveFile,      // save module `text`'s first word, to its second (a path) when given
  kDeleteObject,  // delete the object named `text`
  kCreateObject,  // create object: `text` holds module, class and name
  kGetAtt,        // read an attribute: `text` holds object and attribute
  kSetAtt,        // set an attribute: `text` holds object, attribute and the text
};

struct ScriptRecord {
  ScriptAction action = ScriptAction::kCommand;
  // For kCommand the statement lines, each ended by LF, exactly as sent;
  // for a directive its argument.
  std::string text;
  // The output the action must write, with LF line ends (the engine's CR LF
  // are turned into LF before the comparison).
  std::string expected_output;
  int32_t expected_error = 0;  // the host error code the action must leave
  // The bool the host call must answer, when the record says ("answer").
  std::optional<bool> expected_answer;
  // Progress marks are left out ("nomarks"): a line of the output made of
  // '%' alone is taken as empty.
  bool without_marks = false;
  int line = 0;                // line of the record's first statement line
};

struct ScriptParseError {
  int line = 0;
  std::string message;
};

struct ScriptFile {
  std::vector<ScriptRecord> records;
  std::optional<ScriptParseError> error;  // set when the file is malformed
};

// Parses the whole text of a script file. A malformed file gives the error
// of its first bad line and no records: none of it is run.
ScriptFile ParseScriptText(std::string_view text);

// The record's statement as its file writes it: the command text, or the
// directive line.
std::string StatementText(const ScriptRecord &record);

// The blank-separated words of a directive's argument.
std::vector<std::string> DirectiveWords(std::string_view argument);
// What follows the first n words of a directive's argument, the blanks
// after them skipped and the rest kept as written (empty when none is left).
std::string DirectiveRest(std::string_view argument, size_t n);

}  // namespace vosk::scripttest

#endif  // VOSK_TESTS_SUPPORT_SCRIPT_FILE_H
