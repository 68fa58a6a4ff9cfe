// definition_doubles.h - stand-ins for the parser, the evaluator and the
// scripts, installed into the object store's service seams for tests of
// attributes, definitions and dependency lists.
//
// The parser reads a tiny definition language:
//   expression := term (("+" | "-") term)*          (operator nodes 8 and 9)
//   term       := number | "Self" | "~" term | "(" expression ")"
//               | identifier ["(" expression ("," expression)* ")"]
// Identifiers are looked up exactly (mode 2) and collected into the first
// list; an unknown one records an UnknownNameError and stays the current
// token. "Self" is the ObjectIdAlt of reserved word 37; "~" marks a
// distribution call. A call of LIST, HOLD or ITERATE is a tuple of built-in
// 67, 82 or 95; a call of any object is a tuple of that object, and a call
// of a function whose parameters were never installed is a syntax error.
// Parameter texts install as a one-element attribute 7.
//
// The evaluator adds and subtracts numbers, copies texts, reads an object's
// value through a hook and reports anything else as an evaluation error.
// The interaction double answers from queues and records what was asked.
#ifndef VOSK_TESTS_SUPPORT_DEFINITION_DOUBLES_H
#define VOSK_TESTS_SUPPORT_DEFINITION_DOUBLES_H

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "runtime/tex.h"
#include "support/engine_start_fixture.h"
#include "vosk/shared_records.h"

namespace vosk::test {

struct DefinitionDoubles {
  // Interaction.
  bool interactive = true;
  std::deque<bool> answers;             // yes/no answers, the default when empty
  std::deque<std::string> answerTexts;  // texts of AskYesNoParts; the default answer when empty
  std::vector<std::string> prompts;     // every question asked, parts joined with "|"
  // System variables and option flags read by the store.
  std::function<double(int32_t)> systemVariable = [](int32_t) { return 0.0; };
  std::vector<int32_t> optionFlags;     // numbers of the flags that are set
  // Evaluation of an object's value (default: its attribute 0 as it is).
  std::function<void(ObjectId, Value &)> objectValue;
  // Recorded calls.
  std::vector<std::string> calls;       // "install F", "parse X", "compute X", "upkeep X n", ...
  bool recordUpkeep = false;            // record every AfterAttributeChange
  ObjectId enteredModule = 0;
};

// Installs the doubles and answers the one live instance; Remove puts the defaults back.
DefinitionDoubles &InstallDefinitionDoubles();
void RemoveDefinitionDoubles();

// The engine as it starts, with the attribute table, a fresh model state and
// the doubles installed; helpers make tiny models.
class DefinitionTest : public EngineStartTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // An object of the class, in the module when one is given.
  ObjectId Make(int32_t classCode, const char *name, ObjectId module = 0);
  // Sets the definition text and installs it at once.
  void Define(ObjectId object, const char *text);
  static Tex Text(const char *s);
  static Value TextOf(const char *s);
  static Value NumberOf(double x);
  static std::string TextAt(ObjectId object, int32_t attribute);
  // The ids of the OidList attribute, ascending.
  static std::vector<ObjectId> ListAt(ObjectId object, int32_t attribute);
  DefinitionDoubles *doubles_ = nullptr;
};

}  // namespace vosk::test

#endif
