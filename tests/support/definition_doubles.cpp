// definition_doubles.cpp - the tiny parser, evaluator and interaction doubles.
#include "support/definition_doubles.h"

#include <cctype>
#include <memory>

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/attribute_table.h"
#include "objects/definition_changes.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/identifier_lookup.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "objects/object_store_services.h"
#include "objects/record_accessors.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/expr_node.h"
#include "runtime/messages.h"
#include "runtime/value.h"

namespace vosk::test {

namespace {

// Replaces the parser, the evaluator and the questions to the user with versions just large enough
// for tests of definitions, and plugs them into the object store services. A text placed in gLexer
// is turned by Parse into a value, with the objects it names noted on the way, and Evaluate
// reduces such a value to a result. gDoubles holds the answers a test has queued and the log of
// calls and prompts it checks later. The hooks keep their state in these globals, so
// InstallDefinitionDoubles must run before any of them is called.
std::unique_ptr<DefinitionDoubles> gDoubles;

// The whole scanning state, kept in one copyable record so that saving and restoring it is a plain
// assignment.
struct Lexer {
  std::string text;
  size_t pos = 0;
  std::string token;  // the current identifier, upper case
};
Lexer gLexer;
std::vector<Lexer> gSavedLexers;
// The lists behind getParserOidLists and setParserOidLists. Parse does not touch them; it fills
// the lists passed to it.
OidList gParserFirst, gParserSecond;
// Set when a "~" is parsed and kept across parses until clearParsedDistributionCall or a new
// installation resets it.
bool gDistribution = false;

struct BuiltinCall {
  const char *name;
  int32_t id;
};
constexpr BuiltinCall kBuiltinCalls[] = {{"LIST", 67}, {"HOLD", 82}, {"ITERATE", 95}};

std::string NameOf(ObjectId id) { return std::string(ObjectName(id).View()); }

void SkipBlanks() {
  while (gLexer.pos < gLexer.text.size() && gLexer.text[gLexer.pos] == ' ') ++gLexer.pos;
}
// Gives NUL at the end of the text, which Parse uses as its end test. Just spaces are skipped; a
// tab or CR counts as a character.
char Peek() {
  SkipBlanks();
  return gLexer.pos < gLexer.text.size() ? gLexer.text[gLexer.pos] : '\0';
}
bool Accept(char c) {
  if (Peek() != c) return false;
  ++gLexer.pos;
  return true;
}

Value IdValue(int32_t kind, ObjectId id) {
  Value v;
  v.SetKind(kind);
  // The full word is zeroed before the id is stored, so bits the id does not cover are not left
  // undefined.
  v.payload.word = 0;
  v.payload.id = id;
  return v;
}

// Declared ahead because calls and parenthesized terms recurse into it. False means an error has
// been reported, and out may then hold just the left part of the expression.
bool ParseExpression(Value &out, OidList &first);

bool ParseCall(const std::string &name, ObjectId id, Value &out, OidList &first) {
  std::vector<Value> args;
  // The "(" is already consumed. At least one argument is required, so "F()" fails with "term
  // expected".
  do {
    Value arg;
    if (!ParseExpression(arg, first)) return false;
    args.push_back(arg);
  } while (Accept(','));
  if (!Accept(')')) {
    ReportText("')' expected", MessageClass::SyntaxError);
    return false;
  }
  Value tuple;
  ValueFromArrayRef(tuple, MakeArray(static_cast<int32_t>(args.size()), false));
  for (size_t i = 0; i < args.size(); ++i) SetArrayValueElement(tuple, static_cast<int32_t>(i + 1), args[i]);
  // Built-in names are settled before id is looked at, since ParseTerm passes 0 as the id for
  // them.
  for (const BuiltinCall &b : kBuiltinCalls)
    if (name == b.name) {
      SetArrayBuiltinTuple(tuple, b.id);
      out = tuple;
      return true;
    }
  // A user function can be called just after its parameters attribute has been filled, as
  // InstallParameters does for a text that is not empty.
  if (ObjectClass(id) == kClassUserFunction && GetAttributeCopy(id, kAttrParameters).kind == kEmpty) {
    ReportText("function without parameters", MessageClass::SyntaxError);
    return false;
  }
  SetArrayObjectTuple(tuple, id);
  out = tuple;
  return true;
}

bool ParseTerm(Value &out, OidList &first) {
  const char c = Peek();
  if (c == '~') {
    ++gLexer.pos;
    gDistribution = true;
    return ParseTerm(out, first);
  }
  if (c == '(') {
    ++gLexer.pos;
    if (!ParseExpression(out, first)) return false;
    if (Accept(')')) return true;
    ReportText("')' expected", MessageClass::SyntaxError);
    return false;
  }
  if (std::isdigit(static_cast<unsigned char>(c))) {
    size_t used = 0;
    // used receives the number of characters read: "12+3" gives 12 and moves on by 2. An exponent
    // is taken too, so "1e3" is 1000, while ".5" never gets here because a number must begin with
    // a digit.
    const double x = std::stod(gLexer.text.substr(gLexer.pos), &used);
    gLexer.pos += used;
    out.Clear();
    out.SetNumber(x);
    return true;
  }
  if (!std::isalpha(static_cast<unsigned char>(c))) {
    ReportText("term expected", MessageClass::SyntaxError);
    return false;
  }
  std::string name;
  while (gLexer.pos < gLexer.text.size() &&
         (std::isalnum(static_cast<unsigned char>(gLexer.text[gLexer.pos])) || gLexer.text[gLexer.pos] == '_'))
    name += static_cast<char>(std::toupper(static_cast<unsigned char>(gLexer.text[gLexer.pos++])));
  // Recorded before the lookup, so that after an unknown name tokenLookupName can still tell which
  // one it was.
  gLexer.token = name;
  // SELF becomes a reference of the alternative kind and is not entered in the list of objects
  // named.
  if (name == "SELF") {
    out = IdValue(kObjectIdAlt, BuiltinOid(kClassReservedWord, 37));
    return true;
  }
  // The built-in names count just when a "(" follows, and then win over an object of the same
  // name. Without it, LIST is looked up like any identifier.
  const bool call = Accept('(');
  for (const BuiltinCall &b : kBuiltinCalls)
    if (call && name == b.name) return ParseCall(name, 0, out, first);
  NameText key;
  key.Assign(name);
  const ObjectId id = LookupIdentifier(key, kLookupExact, kLookupAnyClass);
  if (id == 0) {
    if (call) --gLexer.pos;  // the "(" stays for the question that follows
    ReportText("unknown identifier", MessageClass::UnknownNameError);
    return false;
  }
  OidListInsert(id, first);
  if (call) return ParseCall(name, id, out, first);
  out = IdValue(kObjectId, id);
  return true;
}

// Each new operator takes everything so far as its left operand, so "5-2-1" becomes (5-2)-1. The
// operators are stored as 8 for plus and 9 for minus, which Evaluate relies on.
bool ParseExpression(Value &out, OidList &first) {
  if (!ParseTerm(out, first)) return false;
  for (;;) {
    const char c = Peek();
    if (c != '+' && c != '-') return true;
    ++gLexer.pos;
    Value right;
    if (!ParseTerm(right, first)) return false;
    ExprNodeRef node;
    node.Init(2);
    node.SetOperator(c == '+' ? 8 : 9);
    node.SetOperand(1, out);
    node.SetOperand(2, right);
    Value expr;
    expr.kind = kExpr;
    expr.SetPointer(node.Node());
    // The pointer was set by hand, so the reference that expr holds has to be counted here, apart
    // from the one node holds.
    ExprNode::AddReference(node.Node());
    out = expr;
  }
}

// Parses from the lexer's current position, so the text must have been set beforehand. On an error
// or on trailing text parsed stays empty, but first keeps the ids met up to that point; second is
// always left empty.
void Parse(Value &parsed, OidList &first, OidList &second) {
  first.Release();
  second.Release();
  parsed.Clear();
  gDoubles->calls.push_back("parse " + gLexer.text);
  Value result;
  if (!ParseExpression(result, first)) return;
  if (Peek() != '\0') {
    ReportText("end expected", MessageClass::SyntaxError);
    return;
  }
  parsed = result;
}

// Numbers and texts give themselves, an object gives its value, and an expression is worked out
// operand by operand: for A-1 with A's result 5, the operands give 5 and 1 and the answer is 4.
// Call tuples, SELF and sums with an operand that is not a number report an error and give an
// empty result.
void Evaluate(const Value &in, Value &result, int32_t) {
  switch (in.kind) {
    case kNumber:
    case kText:
      result.Assign(in);
      return;
    case kObjectId: {
      Value v;
      // A test's objectValue function takes precedence over the stored result. Either value is
      // used as it is, without being evaluated further.
      if (gDoubles->objectValue) gDoubles->objectValue(in.Id(), v);
      else GetAttribute(in.Id(), kAttrResult, v);
      result.Assign(v);
      return;
    }
    case kExpr: {
      Value a, b, x, y;
      ValueExprGetOperand(in, 1, a);
      ValueExprGetOperand(in, 2, b);
      Evaluate(a, x, 0);
      Evaluate(b, y, 0);
      if (x.kind == kNumber && y.kind == kNumber) {
        const double s = ValueExprOperator(in) == 8 ? ValueAsNumber(x) + ValueAsNumber(y)
                                                    : ValueAsNumber(x) - ValueAsNumber(y);
        result.Clear();
        result.SetNumber(s);
        return;
      }
      break;
    }
    default:
      break;
  }
  ReportText("cannot evaluate", MessageClass::EvaluationError);
  result.Clear();
}

void Compute(ObjectId object, Value &result, bool) {
  gDoubles->calls.push_back("compute " + NameOf(object));
  Evaluate(IdValue(kObjectId, object), result, 0);
}

// The whole text becomes the single element of the parameters array; it is not split at commas. An
// empty text is logged but leaves the attribute as it was.
void InstallParameters(ObjectId function, const Tex &text) {
  gDoubles->calls.push_back("install " + NameOf(function));
  if (text.IsEmpty()) return;
  Value declarations;
  ValueFromArrayRef(declarations, MakeArray(1, false));
  SetArrayValueElement(declarations, 1, TextValue(text));
  SetAttribute(function, kAttrParameters, declarations);
}

std::string Joined(const PStr255 &a, const PStr255 &b, const PStr255 &c) {
  return std::string(a.View()) + "|" + std::string(b.View()) + "|" + std::string(c.View());
}

// Queued answers are used in order, one per question; once they run out each question gets its
// fallback.
bool NextAnswer(bool fallback) {
  if (gDoubles->answers.empty()) return fallback;
  const bool yes = gDoubles->answers.front();
  gDoubles->answers.pop_front();
  return yes;
}

}  // namespace

// Starts from clean state whatever an earlier installation left. The reference returned is good
// until the next installation or removal.
DefinitionDoubles &InstallDefinitionDoubles() {
  gDoubles = std::make_unique<DefinitionDoubles>();
  gLexer = Lexer{};
  gSavedLexers.clear();
  gParserFirst.Release();
  gParserSecond.Release();
  gDistribution = false;

  ObjectStoreServices s{};
  s.parseWithContext = Parse;
  s.getParserOidLists = [](OidList &first, OidList &second) {
    first = gParserFirst;
    second = gParserSecond;
  };
  s.setParserOidLists = [](const OidList &first, const OidList &second) {
    gParserFirst = first;
    gParserSecond = second;
  };
  s.installDefinition = InstallParameters;
  s.saveLexerState = [](bool reset) {
    gSavedLexers.push_back(gLexer);
    if (reset) gLexer = Lexer{};
    return static_cast<int32_t>(gSavedLexers.size() - 1);
  };
  // The token is an index into the stack of saved states, and restoring it also discards those
  // saved later: after saves 0 and 1, restoring 0 empties the stack. With keep the current state
  // stays and the saved one is just dropped.
  s.restoreLexerState = [](int32_t token, bool keep) {
    if (!keep) gLexer = gSavedLexers[static_cast<size_t>(token)];
    gSavedLexers.resize(static_cast<size_t>(token));
  };
  s.resetScanner = [] { gLexer = Lexer{}; };
  s.setInputText = [](const Tex &text) {
    gLexer.text = std::string(text.View());
    gLexer.pos = 0;
  };
  s.setInputTextValue = [](const Value &text) {
    gLexer.text = std::string(TexOfValue(text).View());
    gLexer.pos = 0;
  };
  s.tokenLookupName = [] {
    NameText name;
    name.Assign(gLexer.token);
    return name;
  };
  // Can consume the "(" that ParseTerm put back after an unknown name. For another token kind
  // nothing is read.
  s.expectToken = [](int32_t kind) { return kind == kTokenOpenParenthesis && Accept('('); };
  s.parsedDistributionCall = [] { return gDistribution; };
  s.clearParsedDistributionCall = [] { gDistribution = false; };
  // Looks at the direct elements alone; ids inside nested arrays or expressions are not collected.
  s.collectArrayObjectIds = [](const Value &array, OidList &list) {
    for (int32_t i = 1; i <= ArrayLength(array); ++i) {
      const Value &e = *ArrayValueElement(array, i);
      if (e.kind == kObjectId) OidListInsert(e.Id(), list);
    }
  };
  s.evaluateValue = Evaluate;
  s.computeObjectValue = Compute;
  s.askYesNo = [](const PStr255 &prompt, bool defaultYes) {
    gDoubles->prompts.push_back(std::string(prompt.View()));
    return NextAnswer(defaultYes);
  };
  s.askYesNoParts = [](const PStr255 &a, const PStr255 &b, const PStr255 &c, PStr255 &answer) {
    gDoubles->prompts.push_back(Joined(a, b, c));
    // The middle part is the default text and stays the answer unless the test has queued another.
    answer = b;
    if (!gDoubles->answerTexts.empty()) {
      answer = PStrFrom(gDoubles->answerTexts.front());
      gDoubles->answerTexts.pop_front();
    }
    return NextAnswer(true);
  };
  s.newObject = [](int32_t classCode, const NameText &name) {
    const ObjectId id = CreateObject(classCode, 0, name);
    // Outside a module the new object stays unattached. Inside one the link is made both ways, as
    // the object's parent and in the module's contents.
    const ObjectId module = gDoubles->enteredModule;
    if (id == 0 || module == 0) return;
    SetAttribute(id, kAttrParentModule, ObjectIdValue(module));
    AddToAttributeList(module, kAttrContents, id);
  };
  s.afterAttributeChange = [](ObjectId object, int32_t n, const Value &) {
    if (gDoubles->recordUpkeep) gDoubles->calls.push_back("upkeep " + NameOf(object) + " " + std::to_string(n));
  };
  s.enterModule = [](ObjectId module, bool) { gDoubles->enteredModule = module; };
  s.balanceParentheses = [](const Tex &text) {
    std::string t(text.View());
    // Counts the parentheses left open and closes them at the end: "F(G(1" becomes "F(G(1))". With
    // too many closing ones the count is negative and the text is unchanged.
    int open = 0;
    for (char c : t) open += c == '(' ? 1 : c == ')' ? -1 : 0;
    while (open-- > 0) t += ')';
    return TexFromChars(t.data(), static_cast<int32_t>(t.size()));
  };
  s.systemVariable = [](int32_t n) { return gDoubles->systemVariable(n); };
  s.optionFlag = [](int32_t n) {
    for (int32_t f : gDoubles->optionFlags)
      if (f == n) return true;
    return false;
  };
  s.isInteractive = [] { return gDoubles != nullptr && gDoubles->interactive; };
  (void)InstallObjectStoreServices(s);
  return *gDoubles;
}

void RemoveDefinitionDoubles() {
  // The services go first, since the hooks use gDoubles, which is destroyed last.
  ResetObjectStoreServices();
  gParserFirst.Release();
  gParserSecond.Release();
  gSavedLexers.clear();
  gLexer = Lexer{};
  gDoubles.reset();
}

void DefinitionTest::SetUp() {
  EngineStartTest::SetUp();
  doubles_ = &InstallDefinitionDoubles();
}

void DefinitionTest::TearDown() {
  RemoveDefinitionDoubles();
  EngineStartTest::TearDown();
}

ObjectId DefinitionTest::Make(int32_t classCode, const char *name, ObjectId module) {
  NameText n;
  n.Assign(name);
  const ObjectId id = CreateObject(classCode, 0, n);
  if (module != 0) {
    SetAttribute(id, kAttrParentModule, ObjectIdValue(module));
    AddToAttributeList(module, kAttrContents, id);
  }
  return id;
}

void DefinitionTest::Define(ObjectId object, const char *text) {
  SetTextAttribute(object, kAttrDefinitionText, Text(text));
  // The old parsed definition is cleared and the new text is in place before ChangeDefinition,
  // which is given nothing but the object.
  SetAttribute(object, kAttrDefinition, Value());
  ChangeDefinition(object);
}

Tex DefinitionTest::Text(const char *s) { return TexFromCString(s); }
Value DefinitionTest::TextOf(const char *s) { return TextValue(TexFromCString(s)); }
Value DefinitionTest::NumberOf(double x) {
  Value v;
  v.SetNumber(x);
  return v;
}

std::string DefinitionTest::TextAt(ObjectId object, int32_t attribute) {
  return std::string(GetTextAttribute(object, attribute).View());
}

std::vector<ObjectId> DefinitionTest::ListAt(ObjectId object, int32_t attribute) {
  std::vector<ObjectId> ids;
  const OidList list = AttributeOidList(object, attribute);
  for (OidListNode *x = list.First(); x != nullptr; x = x->next) ids.push_back(x->id);
  return ids;
}

}  // namespace vosk::test
