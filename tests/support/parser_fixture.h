// parser_fixture.h - parsing definition texts over the engine as it starts,
// with a few model objects and a stand-in for the call parser.
//
// The stand-in reads "(" arguments ")" as a list, labels the tuple with the
// built-in id (TupleOfBuiltin) or the function (TupleOfObject), and makes
// the start check of the built-ins that must stand alone: it reports one
// that is not the first primary and allows time offsets after a Dynamic
// that is.
#ifndef VOSK_TESTS_SUPPORT_PARSER_FIXTURE_H
#define VOSK_TESTS_SUPPORT_PARSER_FIXTURE_H

#include <string>

#include "language/lexer.h"
#include "support/engine_start_fixture.h"
#include "vosk/shared_records.h"

namespace vosk::test {

// Where the parsed text stands: at script level, in a variable's definition,
// or in the definition of a function with parameters P1 and P2 (locals 1, 2).
enum class ParseContext { Script, Variable, Function };

struct ParseOutcome {
  std::string tree;     // TreeText of the result
  std::string refs;     // the reference list, by name
  std::string offsets;  // the offset-reference list
  std::string output;   // what was written
  uint16_t classes = 0; // the error classes recorded
  TokenKind next = kTokenEnd;  // the token after the expression
};

class ParserTest : public EngineStartTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Variables A, B, C, X, Y, Z, V, indexes I, J, the Time index, the
  // function F (class 6, context of ParseContext::Function), the built-ins
  // Dynamic and Sum, and the command word End.
  ParseOutcome Parse(const std::string &text, ParseContext context = ParseContext::Script);
  // Starts reading text (for tests that drive the levels themselves).
  void Input(const std::string &text);
  ObjectId variable_ = 0;
  ObjectId function_ = 0;
};

}  // namespace vosk::test

#endif
