// parser_fixture.cpp - parsing texts over the started engine.
#include "support/parser_fixture.h"

#include "language/call_parsing.h"
#include "language/parser.h"
#include "language/token_stream.h"
#include "language/parse_codes.h"
#include "objects/builtin_objects.h"
#include "objects/definition_changes.h"
#include "objects/class_categories.h"
#include "objects/definition_texts.h"
#include "objects/object_creation.h"
#include "objects/record_accessors.h"
#include "objects/remembered_objects.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/pstr255.h"
#include "runtime/tex.h"
#include "scripts/line_reader.h"
#include "support/parse_tree_text.h"
#include "support/test_names.h"

namespace vosk::test {

namespace {

// Parses expressions over the started engine with a few known objects and two doubles in place of
// the real call parser. Both doubles read the bracketed arguments here and then label the list
// with the called id, which is what the tree text shows. Parse sets the context object, loads the
// text through Input, runs ParseExpression and gathers everything a test may compare. All of this
// works on the engine's global parser state, so Parse clears errors and lists first and TearDown
// resets what was installed.
void ReadArguments(Value &result) {
  result.Clear();
  if (!RequireToken(kTokenLeftParen)) return;
  ArrayRef arguments(0, false);
  // A right parenthesis straight away leaves the list empty, so "F()" becomes a tuple with no
  // elements.
  if (!ExpectToken(kTokenRightParen)) ParseListElements(arguments, kTokenRightParen);
  result.SetArray(arguments);
}

void BuiltinCallDouble(int32_t id, Value &result) {
  ParserState &p = TheParserState();
  if (IsStandaloneBuiltin(id)) {
    // Checked before the arguments are read, so nothing inside them can influence the outcome. A
    // report does not end the call; its arguments are still read.
    if (p.primaryCount != 1)
      ReportStandaloneBuiltin(id);
    else if (id == 47)
      p.timeOffsetsAllowed = true;
  }
  ReadArguments(result);
  // Without a left parenthesis the result stays empty, and there is no array to label.
  if (!IsAborted() && result.kind == kArray) SetArrayBuiltinTuple(result, id);
}

void FunctionCallDouble(ObjectId function, Value &result) {
  ReadArguments(result);
  // An object tuple, so a call of F with 3 reads "O:F(3)" in the tree text.
  if (!IsAborted() && result.kind == kArray) SetArrayObjectTuple(result, function);
}

}  // namespace

void ParserTest::SetUp() {
  EngineStartTest::SetUp();
  InitLexer();
  InstallCallParsingServices({BuiltinCallDouble, FunctionCallDouble, nullptr, nullptr});
  for (const char *name : {"A", "B", "C", "X", "Y", "Z"}) CreateObject(kClassVariable, 0, Name(name));
  variable_ = CreateObject(kClassVariable, 0, Name("V"));
  CreateObject(kClassIndex, 0, Name("I"));
  CreateObject(kClassIndex, 0, Name("J"));
  // Identifiers are looked up in upper case.
  if (ObjectClass(TimeIndexOid()) == 0)
    CreateObject(kClassIndex, TimeIndexOid(), Name("TIME"));
  else
    RenameObject(TimeIndexOid(), TexFromCString("TIME"));
  function_ = CreateObject(kClassUserFunction, 0, Name("F"));
  RegisterBuiltinFunction(Name("DYNAMIC"), 47, PStr255());
  RegisterBuiltinFunction(Name("SUM"), 24, PStr255());
  // The command word that also ends a block, as the shipped catalogue names it.
  const std::string word = LoadListString(kCommandWordsList, kCommandWordEnd + 1);
  // Only the part before the colon is the name; without a colon, find returns npos and substr
  // keeps the whole item.
  CreateCommandObject(Name(word.substr(0, word.find(':')).c_str()), kClassCommandWord, kCommandWordEnd);
  SetConfirmationsEnabled(false);
}

void ParserTest::TearDown() {
  SetContextObject(0);
  ResetCallParsingServices();
  SetParserOidLists(OidList(), OidList());
  EngineStartTest::TearDown();
}

void ParserTest::Input(const std::string &text) {
  ResetScanner();
  SetInputText(TexFromCString(text.c_str()));
  RestoreParserLookupModes();
  // Starts with empty lists, so the references Parse reports come from this text alone.
  SetParserOidLists(OidList(), OidList());
  TakeOutput();
}

ParseOutcome ParserTest::Parse(const std::string &text, ParseContext context) {
  ResetAllErrors();
  ResetClass9Objects();
  SetContextObject(context == ParseContext::Script ? 0 : context == ParseContext::Variable ? variable_ : function_);
  ObjectId parameters[2] = {0, 0};
  if (context == ParseContext::Function) {
    // The parameters must exist before the text is scanned, or their names would not be found. P1
    // comes first to be local 1.
    parameters[0] = DefineBuiltinObject(Name("P1"), kClassLocalName, 0);
    parameters[1] = DefineBuiltinObject(Name("P2"), kClassLocalName, 0);
  }
  Input(text);
  Value result;
  ParseExpression(result);
  ParseOutcome out;
  out.tree = TreeText(result);
  OidList refs, offsets;
  GetParserOidLists(refs, offsets);
  out.refs = OidListText(refs);
  out.offsets = OidListText(offsets);
  // Output and classes are taken before the next token is read, so a message caused by that token
  // is not counted against the expression.
  out.output = TakeOutput();
  out.classes = EngineErrorState().classBits;
  TokenKind next;
  NextToken(next);
  out.next = next;
  // Removed only after the look at the next token, which may itself be a parameter name. The other
  // contexts leave both ids 0, and nothing is removed.
  for (ObjectId p : parameters)
    if (p != 0) RemoveClass9Object(p);
  SetContextObject(0);
  return out;
}

}  // namespace vosk::test
