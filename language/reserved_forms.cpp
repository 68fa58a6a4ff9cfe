/*
** reserved_forms.cpp - primaries that begin with a reserved word: value
** words, Not, the conditional forms, BEGIN ... End blocks, and the forms
** that declare locals (VAR / using / For, INDEX) or loop (WHILE).
**
** A declared name becomes a class-9 object standing for the next local
** number; references to it parse to a ParameterRef of that number. The
** name is not yet a local while its own definition and restriction are
** parsed (there it names a global object, if any), and it is removed again
** when the parse of its body ends, so that the next declaration reuses the
** number: the evaluator numbers its local slots the same way.
*/
#include "language/call_parsing.h"
#include "language/parse_codes.h"
#include "language/parser.h"
#include "language/parser_support.h"
#include "language/token_stream.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/identifier_lookup.h"
#include "objects/record_accessors.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/value.h"

namespace vosk {

namespace {

/* The most indexes one declaration may list (the dimension limit). */
constexpr int32_t kMaxLocalIndexes = 15;
/* Lookup while a name is declared: mode 1, locals only (class 9). */
constexpr int16_t kDeclarationLookupMode = 1;
constexpr int32_t kLocalsOnlyMask = 1 << kClassLocalName;
constexpr int32_t kMessageIndexNameExpected = 40050;
constexpr int32_t kMessageTwoRestrictions = 40051;
constexpr int32_t kMessageBlockEndExpected = 40114;
constexpr int32_t kMessageExpectedAssign = 40123;

Value WordValue(int32_t number) { return IdValue(kObjectIdAlt, BuiltinOid(kClassReservedWord, number)); }

/* The indexes of a restriction. */
struct IndexList {
  Value entries[kMaxLocalIndexes];
  int32_t count = 0;
};

/* Reads index names: up to "]" in brackets, or after "in each" up to "do"
** or ";" (which are given back). False after a report. */
bool ReadIndexList(IndexList &list, bool inBrackets) {
  list.count = 0;
  while (!IsAborted()) {
    if (inBrackets) {
      if (ExpectToken(kTokenRightBracket)) return true;
    } else {
      if (AcceptKeyword(kWordDo)) {
        UngetToken(kTokenIdentifier);
        return true;
      }
      if (PeekToken() == kTokenSemicolon) return true;
    }
    if (list.count > 0 && !RequireToken(kTokenComma)) {
      ReportMessage(kMessageCommaBetweenIndexNames, MessageClass::SyntaxError);
      return false;
    }
    if (list.count == kMaxLocalIndexes) {
      ReportMessage(kMessageTooManyDimensions, MessageClass::SyntaxError);
      return false;
    }
    Value index;
    ParsePostfix(index);
    if (IsAborted()) return false;
    if (!IsIndexReference(index)) {
      ReportMessage(kMessageIndexNameExpected, MessageClass::SyntaxError);
      return false;
    }
    list.entries[list.count++] = index;
  }
  return false;
}

/* Reads the name being declared: an identifier that names no local yet.
** The lookup modes are the parser's again afterwards. The name is new by
** design, so the unknown-name text is held back for this one token only:
** a name that names nothing later in the same text is still reported,
** unless whoever parses the text had held such texts back already. */
bool ReadDeclaredName(NameText &name) {
  bool &suppressed = EngineErrorState().unknownNameSuppressed;
  const bool wasSuppressed = suppressed;
  SuppressUnknownNameText();
  SetIdentifierLookupMode(kDeclarationLookupMode);
  SetNextLookupMode(kLocalsOnlyMask);
  TokenKind kind;
  NextToken(kind);
  suppressed = wasSuppressed;
  RestoreParserLookupModes();
  if (kind != kTokenUnknownName) {
    if (!IsAbortFlagSet()) ReportExpectedToken(kTokenUnknownName);
    return false;
  }
  TokenLookupName(name);
  return true;
}

/* The body of a declaration: "do" expr, ";" sequence, or a parenthesised
** expression. After For, a body after ";" must begin with "(". */
void ParseDeclarationBody(bool forWord, Value &body) {
  if (AcceptKeyword(kWordDo)) {
    ParseKeywordFormLevel(body);
    return;
  }
  if (ExpectToken(kTokenSemicolon) && !forWord) {
    ParseSequence(body);
    return;
  }
  if (ExpectToken(kTokenLeftParen)) {
    UngetToken(kTokenLeftParen);
    ParseKeywordFormLevel(body);
    return;
  }
  ReportMissingKeyword(kWordDo);
}

/* What a For without brackets records of its definition. */
Value DescribeDefinition(const Value &definition) {
  if (definition.kind == kArray && definition.Pointer() != nullptr && ArrayKind(definition) == kTupleOfBuiltin)
    return IdValue(kObjectId, BuiltinOid(kClassBuiltinFunction, ArrayBuiltinTupleCode(definition)));
  if (definition.kind == kExpr && ValueExprOperator(definition) == kTokenRange)
    return IdValue(kObjectId, BuiltinOid(kClassBuiltinFunction, kBuiltinSequence));
  return definition;
}

/* Declares the local; its ParameterRef, or Empty when it could not be made. */
Value DeclareLocal(const NameText &name, LocalDeclarationScope &scope) {
  scope.local = DefineBuiltinObject(name, kClassLocalName, 0);
  if (scope.local == 0) return Value();
  return IdValue(kParameterRef, LinkedObjectId(scope.local));
}

ArrayRef BuiltinTuple(int32_t id, int32_t count) {
  ArrayRef tuple(count, false);
  if (!tuple.IsNull()) tuple.SetBuiltinTuple(id);
  return tuple;
}

}  // namespace

bool ExpectDefinitionOperator() {
  if (ExpectToken(kTokenColon) || ExpectToken(kTokenAssign) || ExpectToken(kTokenEqual)) return true;
  ReportExpectedToken(kTokenColon);
  return false;
}

void ParseReservedWordPrimary(ObjectId word, int32_t number, TokenKind token, Value &result) {
  if ((number >= 0 && number <= 17) || number == kWordSelf || number == 69) {
    /* A value word that a function shares, followed by "(", calls it. */
    const ObjectId function = FunctionSharingName(word);
    if (function != 0 && ObjectClass(function) == kClassBuiltinFunction && ExpectToken(kTokenLeftParen)) {
      UngetToken(kTokenLeftParen);
      ParseBuiltinCall(FunctionNumberOf(function), result);
      return;
    }
    result = IdValue(kObjectIdAlt, word);
    if (ExpectToken(kTokenLeftBracket)) ParseSubscript(result);
    return;
  }
  switch (number) {
    case 18: case 19: case 20: case kWordUndefined:
    case kWordAllRuns: case kWordMidOnly: case kWordAnyValue: case kWordNull:
      result = IdValue(kObjectIdAlt, word);
      return;
    case kWordEmpty: result.Clear(); return;
    case kWordNot: {
      Value operand;
      ParsePrimary(operand);
      if (!IsAborted()) result = UnaryNodeValue(kTokenNot, operand);
      return;
    }
    case kWordIf:
    case kWordIfAll:
    case kWordIfOne:
      UngetToken(token);
      ParseKeywordForm(result);
      return;
    case kWordUsing:
    case kWordFor:
    case kWordVar: ParseLocalDeclaration(number, result); return;
    case kWordSelectIf:
      WriteParserNote(kParseSelectIfNote.item);
      ParseBuiltinCall(kBuiltinSelectIf, result);
      return;
    case kWordValueOf: ParseBuiltinCall(kBuiltinValueOf, result); return;
    case kWordWhile: ParseWhile(result); return;
    case kWordBegin:
      ParseSequence(result);
      if (!IsAborted() && !AcceptKeyword(kWordEnd))
        ReportMessage(kMessageBlockEndExpected, MessageClass::ReadSyntaxError);
      return;
    default:
      result.Clear();
      ReportMisplacedWord(word);
      return;
  }
}

void ParseLocalDeclaration(int32_t number, Value &result) {
  result.Clear();
  NameText name;
  if (!ReadDeclaredName(name)) return;
  Value restriction;
  IndexList indexes;
  const bool brackets = ExpectToken(kTokenLeftBracket);
  if (brackets) {
    restriction = WordValue(kWordEach);
    if (!ReadIndexList(indexes, true)) return;
  }
  if (!ExpectDefinitionOperator()) {
    ReportMessage(kMessageExpectedAssign, MessageClass::ReadSyntaxError);
    return;
  }
  Value definition;
  if (number == kWordFor && !brackets) {
    // The range of a For: ":=", "&", If forms and ";" need parentheses.
    ParseLogicalLevel(definition);
    if (IsAborted()) return;
    restriction = DescribeDefinition(definition);
    if (definition.kind == kObjectId) AddParserReference(definition.Id());
  } else {
    ParseKeywordFormLevel(definition);
    if (IsAborted()) return;
    if (AcceptKeyword(kWordIn)) {
      if (AcceptKeyword(kWordEach)) {
        if (brackets) {
          ReportMessage(kMessageTwoRestrictions, MessageClass::SyntaxError);
          return;
        }
        restriction = WordValue(kWordEach);
        if (!ReadIndexList(indexes, false)) return;
      } else {
        Value index;
        ParsePostfix(index);
        if (IsAborted()) return;
        if (index.kind == kObjectId)
          AddParserReference(index.Id());
        else if (!IsIndexReference(index)) {
          ReportSyntaxError(kParseKeywordMissing.item);
          return;
        }
        restriction = index;
        indexes.count = 0;
      }
    }
  }
  LocalDeclarationScope scope;
  const Value local = DeclareLocal(name, scope);
  if (scope.local == 0) return;
  Value body;
  ParseDeclarationBody(number == kWordFor, body);
  if (IsAborted()) return;
  const bool restricted = restriction.kind != kEmpty;
  ArrayRef tuple = BuiltinTuple(kBuiltinLocal, restricted ? 5 + indexes.count : 4);
  if (tuple.IsNull()) return;
  ArrayBody &b = *tuple.Body();
  b.SetElement(1, local);
  b.SetElement(2, WordValue(kWordValueType));
  b.SetElement(3, definition);
  b.SetElement(4, body);
  if (restricted) {
    b.SetElement(5, restriction);
    for (int32_t i = 0; i < indexes.count; ++i) b.SetElement(6 + i, indexes.entries[i]);
  }
  result = ArrayValueOf(tuple);
}

void ParseIndexDeclaration(Value &result) {
  result.Clear();
  NameText name;
  if (!ReadDeclaredName(name)) return;
  Value display;
  const bool hasDisplay = ExpectToken(kTokenDivide);
  if (hasDisplay) {
    ParsePrimary(display);
    if (IsAborted()) return;
  }
  if (!ExpectDefinitionOperator()) return;
  Value definition;
  ParseKeywordFormLevel(definition);
  if (IsAborted()) return;
  LocalDeclarationScope scope;
  const Value local = DeclareLocal(name, scope);
  if (scope.local == 0) return;
  Value body;
  ParseDeclarationBody(false, body);
  if (IsAborted()) return;
  ArrayRef tuple = BuiltinTuple(kBuiltinIndexLocal, hasDisplay ? 5 : 4);
  if (tuple.IsNull()) return;
  ArrayBody &b = *tuple.Body();
  b.SetElement(1, local);
  Value text;
  text.SetText(DisplayNameText(name));
  b.SetElement(2, text);
  b.SetElement(3, definition);
  b.SetElement(4, body);
  if (hasDisplay) b.SetElement(5, display);
  result = ArrayValueOf(tuple);
}

void ParseWhile(Value &result) {
  if (IsAborted()) return;
  Value leading;
  TokenKind kind;
  NextToken(kind);
  const ObjectId id = kind == kTokenIdentifier ? TokenObjectId() : 0;
  const int32_t cls = ObjectClass(id);
  const int32_t number = id != 0 ? BuiltinNumber(id) : -1;
  if (cls == kClassClassObject && number == 0)
    leading = IdValue(kObjectId, id);
  else if (cls == kClassReservedWord && (number == kWordAll || number == kWordEach || number == kWordAs))
    leading = IdValue(kObjectIdAlt, id);
  else
    GiveTokenBack(kind);
  Value condition;
  ParseKeywordFormLevel(condition);
  if (IsAborted()) return;
  AcceptKeyword(kWordDo);
  Value body;
  ParseKeywordFormLevel(body);
  if (IsAborted()) return;
  ArrayRef tuple = BuiltinTuple(kBuiltinWhile, leading.kind != kEmpty ? 3 : 2);
  if (tuple.IsNull()) return;
  tuple.Body()->SetElement(1, condition);
  tuple.Body()->SetElement(2, body);
  if (leading.kind != kEmpty) tuple.Body()->SetElement(3, leading);
  result = ArrayValueOf(tuple);
}

}  // namespace vosk
