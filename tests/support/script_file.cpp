// script_file.cpp - parser of the script-test record format.
//
// The parser is a three-state line machine: between records, in the
// statement lines of a record, and in its expected output. Only an empty
// line ends a record, so that the expected output is taken verbatim; empty
// lines inside a statement or an output are written as "." (see Unescape).
#include "tests/support/script_file.h"

#include <charconv>

namespace vosk::scripttest {
namespace {

// Turns the text of a script test into records, or into one error and no records. Run cuts the
// text into lines and hands each to Line, which acts by state_: a record's first line starts
// record_, Directive checks and stores an '@' line, Options reads what follows '----', and
// EndRecord moves record_ into the result. The first Fail sets result_.error, which stops the
// loop. The functions at the end work on finished records with the same word splitting and
// directive table.
constexpr std::string_view kSeparator = "----";

// Directive words, recognised only on the first line of a record.
struct DirectiveEntry {
  std::string_view word;
  ScriptAction action;
  size_t fewest_words;  // of the argument
  size_t most_words;
};
constexpr size_t kAnyWords = 1000;
constexpr DirectiveEntry kDirectives[] = {
    {"@new-model", ScriptAction::kNewModel, 1, kAnyWords},
    {"@open-model", ScriptAction::kOpenModel, 1, kAnyWords},
    {"@close-model", ScriptAction::kCloseModel, 0, 0},
    {"@save-model", ScriptAction::kSaveModel, 0, 1},
    {"@save-file", ScriptAction::kSaveFile, 1, 2},
    {"@delete-object", ScriptAction::kDeleteObject, 1, 1},
    {"@create-object", ScriptAction::kCreateObject, 3, 3},
    {"@get-att", ScriptAction::kGetAtt, 2, 2},
    {"@set-att", ScriptAction::kSetAtt, 2, kAnyWords},
};

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

std::string_view Trim(std::string_view s) {
  size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  size_t last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

// A line of n dots (n >= 1) stands for n - 1 dots, so "." is an empty line
// and a real line of dots stays expressible.
std::string_view Unescape(std::string_view line) {
  if (!line.empty() && line.find_first_not_of('.') == std::string_view::npos) {
    line.remove_prefix(1);
  }
  return line;
}

// "----" alone or followed by blanks and options.
bool IsSeparator(std::string_view line) {
  // substr stops at the end of a short line, and the size is compared before the index is used, so
  // neither reads past the line. "-----" is no separator: its fifth character is neither a blank
  // nor a tab.
  return line.substr(0, kSeparator.size()) == kSeparator &&
         (line.size() == kSeparator.size() || line[kSeparator.size()] == ' ' ||
          line[kSeparator.size()] == '\t');
}

// Splits the text after a separator or directive word into blank-separated words.
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  while (true) {
    s = Trim(s);
    if (s.empty()) return words;
    size_t end = s.find_first_of(" \t");
    words.push_back(s.substr(0, end));
    if (end == std::string_view::npos) return words;
    s.remove_prefix(end);
  }
}

// "'word'" followed by `rest`. (Built by appending: g++ 12 warns falsely on
// the operator+ chain.)
std::string Quoted(std::string_view prefix, std::string_view word, std::string_view rest) {
  std::string text(prefix);
  text.append("'").append(word).append("'").append(rest);
  return text;
}

class Parser {
 public:
  // Good for one call: result_ is moved out and state_ is not put back, so ParseScriptText makes a
  // new Parser each time.
  ScriptFile Run(std::string_view text) {
    int number = 0;
    while (!text.empty() && !result_.error) {
      size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
      // Files saved with CR LF read the same; a lone CR stays in the line.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      Line(line, ++number);
    }
    // The last record needs no empty line after it. Ending it can still fail on 'noeol', so the
    // records are cleared only afterwards.
    if (!result_.error) EndRecord();
    if (result_.error) result_.records.clear();
    return std::move(result_);
  }

 private:
  enum class State { kBetween, kStatement, kOutput };

  void Fail(int line, std::string message) {
    result_.error = ScriptParseError{line, std::move(message)};
  }

  void Line(std::string_view line, int number) {
    switch (state_) {
      case State::kBetween:
        // IsBlank is true for an empty line too, so front() has a character to read. A '#' starts
        // a comment only here; inside a record it is ordinary text.
        if (IsBlank(line) || line.front() == '#') return;
        if (IsSeparator(line)) return Fail(number, "'----' has no statement before it");
        record_ = ScriptRecord{};
        record_.line = number;
        state_ = State::kStatement;
        if (line.front() == '@') return Directive(line, number);
        record_.text.append(Unescape(line)).push_back('\n');
        return;
      case State::kStatement:
        // A line of blanks is not empty: in a command it stays part of the statement, while
        // between records it is skipped.
        if (line.empty()) return EndRecord();
        if (IsSeparator(line)) return Options(line.substr(kSeparator.size()), number);
        // Only a command may run over several lines. The separator and the empty line are dealt
        // with above, so what arrives here after a directive is an error.
        if (record_.action != ScriptAction::kCommand) {
          return Fail(number, "a directive stands alone: expected '----' or an empty line");
        }
        record_.text.append(Unescape(line)).push_back('\n');
        return;
      case State::kOutput:
        if (line.empty()) return EndRecord();
        record_.expected_output.append(Unescape(line)).push_back('\n');
        return;
    }
  }

  void Directive(std::string_view line, int number) {
    std::string_view word = line.substr(0, line.find_first_of(" \t"));
    std::string_view argument = Trim(line.substr(word.size()));
    for (const DirectiveEntry &entry : kDirectives) {
      if (entry.word != word) continue;
      size_t words = Words(argument).size();
      if (entry.most_words == 0 && words > 0) {
        return Fail(number, Quoted("", word, " takes no argument"));
      }
      if (words < entry.fewest_words) {
        return Fail(number, Quoted("", word, " needs an argument"));
      }
      if (words > entry.most_words) {
        return Fail(number, Quoted("", word, " has too many words"));
      }
      record_.action = entry.action;
      // Stored with the blanks between its words, not as the words counted above, so that
      // DirectiveRest can give back a tail as it was written.
      record_.text = argument;
      return;
    }
    Fail(number, Quoted("unknown directive ", word, ""));
  }

  void Options(std::string_view options, int number) {
    state_ = State::kOutput;
    std::vector<std::string_view> words = Words(options);
    for (size_t i = 0; i < words.size(); ++i) {
      if (words[i] == "noeol") {
        no_final_line_end_ = true;
        // 'noeol' is acted on in EndRecord, once the output is known; the line is kept so that an
        // error names the separator and not the place where the record ended.
        noeol_line_ = number;
      } else if (words[i] == "nomarks") {
        record_.without_marks = true;
      } else if (words[i] == "answer") {
        std::string_view value = i + 1 < words.size() ? words[i + 1] : std::string_view{};
        if (value != "true" && value != "false") {
          return Fail(number, "'answer' needs true or false");
        }
        record_.expected_answer = value == "true";
        ++i;
      } else if (words[i] == "error") {
        int32_t code = 0;
        std::string_view digits = i + 1 < words.size() ? words[i + 1] : std::string_view{};
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
        // The whole word must be a number that fits int32_t: "12x" stops before its end,
        // "2147483648" overflows and "-1" is below 0, so all three are refused.
        if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size() ||
            code < 0) {
          return Fail(number, "'error' needs an error code (a number 0 or above)");
        }
        record_.expected_error = code;
        ++i;
      } else {
        return Fail(number, Quoted("unknown option ", words[i], " after '----'"));
      }
    }
  }

  void EndRecord() {
    if (state_ == State::kBetween) return;
    if (no_final_line_end_) {
      if (record_.expected_output.empty()) {
        return Fail(noeol_line_, "'noeol' needs at least one output line");
      }
      // Drops the LF that Line added after the last output line; the LFs between lines stay. The
      // check above keeps pop_back away from an empty string.
      record_.expected_output.pop_back();
    }
    result_.records.push_back(std::move(record_));
    state_ = State::kBetween;
    no_final_line_end_ = false;
  }

  ScriptFile result_;
  ScriptRecord record_;
  State state_ = State::kBetween;
  bool no_final_line_end_ = false;
  int noeol_line_ = 0;
};

}  // namespace

ScriptFile ParseScriptText(std::string_view text) { return Parser().Run(text); }

std::vector<std::string> DirectiveWords(std::string_view argument) {
  std::vector<std::string> words;
  for (std::string_view w : Words(argument)) words.emplace_back(w);
  return words;
}

std::string DirectiveRest(std::string_view argument, size_t n) {
  std::string_view s = Trim(argument);
  // For "obj Text two  words" and n = 2, the first pass leaves "Text two  words" and the second
  // "two  words", its double blank kept. With fewer than n words the loop ends on an empty view.
  for (size_t i = 0; i < n && !s.empty(); ++i) {
    size_t end = s.find_first_of(" \t");
    s = end == std::string_view::npos ? std::string_view() : Trim(s.substr(end));
  }
  return std::string(s);
}

std::string StatementText(const ScriptRecord &record) {
  for (const DirectiveEntry &entry : kDirectives) {
    // kCommand has no entry in the table, so a command falls out of the loop and its text is
    // returned unchanged.
    if (entry.action != record.action) continue;
    std::string line(entry.word);
    if (!record.text.empty()) line.append(" ").append(record.text);
    return line + "\n";
  }
  return record.text;
}

}  // namespace vosk::scripttest
