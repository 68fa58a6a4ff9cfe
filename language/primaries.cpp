/*
** primaries.cpp - the smallest units of an expression: literals, object
** and local references, parentheses, list literals, the prefix operators
** (unary minus, reference, de-reference) and the postfix dot.
**
** ParsePrimary dispatches on the first token; identifiers go by the class
** of the object they name. Forms that begin with particular words go to
** the reserved-word forms, the subscripts and the call hooks.
*/
#include "language/call_parsing.h"
#include "language/parse_codes.h"
#include "language/parser.h"
#include "language/parser_support.h"
#include "language/token_stream.h"
#include "objects/class_categories.h"
#include "objects/object_map.h"
#include "objects/record_accessors.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/name_text.h"
#include "runtime/tex.h"
#include "runtime/value.h"

namespace vosk {

namespace {

/* Classes that identifiers of expressions may name (2, 4 to 9, 17 to 25, 27). */
constexpr int32_t kCategoryExpressionNames = 15;
/* The most index names the reference operator takes (the dimension limit). */
constexpr int32_t kMaxIndexNames = 15;
constexpr int32_t kMessageReferenceIndexExpected = 40052;
constexpr int32_t kMessageDotNeedsName = 40069;
constexpr int32_t kMessageOfNeedsAttribute = 40176;

void ParseUnaryMinus(Value &result) {
  Value operand;
  ParsePowerLevel(operand);
  if (IsAborted()) return;
  if (operand.kind == kNumber) {
    const double x = ValueAsNumber(operand);
    result.SetNumber(x == 0 ? 0.0 : -x);  // -0 reads as +0
  } else {
    result = UnaryNodeValue(kTokenMinus, operand);
  }
}

/* "\" [ index names ] operand. */
void ParseReferenceOperator(Value &result) {
  Value names[kMaxIndexNames];
  int32_t count = 0;
  const bool hasList = ExpectToken(kTokenLeftBracket);
  if (hasList) {
    while (!IsAborted() && !ExpectToken(kTokenRightBracket)) {
      if (count > 0 && !RequireToken(kTokenComma)) {
        ReportMessage(kMessageCommaBetweenIndexNames, MessageClass::SyntaxError);
        break;
      }
      if (count == kMaxIndexNames) {
        ReportMessage(kMessageTooManyDimensions, MessageClass::SyntaxError);
        break;
      }
      Value name;
      ParsePostfix(name);
      if (IsAborted()) break;
      if (!IsIndexReference(name)) {
        ReportMessage(kMessageReferenceIndexExpected, MessageClass::SyntaxError);
        break;
      }
      // A local named by its object stands for its number.
      if ((name.kind == kObjectId || name.kind == kObjectIdAlt) && ObjectClass(name.Id()) == kClassLocalName)
        name = IdValue(kParameterRef, LinkedObjectId(name.Id()));
      names[count++] = name;
    }
  }
  if (IsAborted()) return;
  ArrayRef list;
  if (hasList) {
    list = ArrayRef(count, false);
    if (list.IsNull()) return;
    for (int32_t i = 0; i < count; ++i) list.Body()->SetElement(i + 1, names[i]);
  }
  Value operand;
  ParsePowerLevel(operand);
  if (IsAborted()) return;
  ExprNodeRef node;
  node.Init(hasList ? 2 : 1);
  node.SetOperator(kTokenReference);
  node.SetOperand(1, operand);
  if (hasList) node.SetOperand(2, ArrayValueOf(list));
  result = ExprValueOf(node);
}

/* A text literal, or the attribute it names when Of follows. Answers false
** when the text named no attribute (the report is made). */
bool ParseTextPrimary(Value &result) {
  Tex text;
  TokenTextValue(text);
  result.SetText(text);
  if (!AcceptKeyword(kWordOf)) return true;
  NameText name;
  name.Assign(text.View());
  const ObjectId attribute = TheObjectMap().FindByName(UppercaseNameText(name), ClassMaskBit(kClassAttribute));
  if (attribute != 0) {
    ParseAttributeOf(attribute, result);
    return true;
  }
  UngetToken(kTokenIdentifier);
  ReportMessage(kMessageOfNeedsAttribute, MessageClass::ReadSyntaxError);
  return false;
}

/* A local: its number, as an attribute holder before Of, or subscripted. */
void ParseLocalPrimary(ObjectId local, Value &result) {
  const Value ref = IdValue(kParameterRef, LinkedObjectId(local));
  result = ref;
  if (AcceptKeyword(kWordOf)) {
    ParseAttributeOf(local, result);
    if (!IsAborted()) SetArrayValueElement(result, 1, ref);
  } else if (ExpectToken(kTokenLeftBracket)) {
    ParseSubscript(result);
  }
}

/* An identifier naming an object; builtin receives the built-in id of a
** built-in function. */
void ParseObjectPrimary(ObjectId oid, TokenKind kind, int32_t &builtin, Value &result) {
  const int32_t cls = ObjectClass(oid);
  if (!ClassInCategoryMask(cls, kCategoryExpressionNames)) {
    if (cls != kClassClassObject) {
      ReportSyntaxError(kParseUnexpectedObject.item);
      return;
    }
    switch (ClassNumberOf(oid)) {
      case kClassChance:  // the old class word reads as the distribution ChanceDist
        WriteParserNote(kParseChanceNote.item);
        ParseBuiltinCall(kBuiltinChanceDist, result);
        return;
      case kClassAttribute: ReportSyntaxError(kParseAttributeClassWord.item); return;
      case kClassIndex: ParseIndexDeclaration(result); return;
      default: ReportSyntaxError(kParseUnexpectedObject.item); return;
    }
  }
  switch (cls) {
    case kClassAttribute: ParseAttributeOf(oid, result); return;
    case kClassBuiltinFunction:
      builtin = FunctionNumberOf(oid);
      ParseBuiltinCall(builtin, result);
      return;
    case kClassPluginFunction:
    case kClassUserFunction:
      result = IdValue(kObjectId, oid);
      AddParserReference(oid);
      ParseFunctionCall(oid, result);
      return;
    case kClassReservedWord: ParseReservedWordPrimary(oid, BuiltinNumber(oid), kind, result); return;
    case kClassLocalName: ParseLocalPrimary(oid, result); return;
    case kClassAlias: return;  // parses nothing
    default:
      result = IdValue(kObjectId, oid);
      if (ExpectToken(kTokenLeftBracket))
        ParseSubscript(result);
      else
        AddParserReference(oid);
      return;
  }
}

}  // namespace

bool IsIndexReference(const Value &v) {
  return v.kind == kObjectId || v.kind == kParameterRef || (v.kind == kExpr && ValueExprOperator(v) == kTokenDot);
}

bool IsStandaloneBuiltin(int32_t id) {
  return id == kBuiltinDynamic || id == kBuiltinList || id == kBuiltinTableForm79 || id == kBuiltinTableForm80 ||
         id == kBuiltinIterate;
}

void ParsePrimary(Value &result) {
  if (IsAborted()) return;
  NestingLevel level;
  if (level.Refused()) return;
  ParserState &p = TheParserState();
  ++p.primaryCount;
  ObjectId oid = 0;
  int32_t builtin = kNoBuiltinFunction;
  TokenKind kind;
  NextToken(kind);
  switch (kind) {
    case kTokenIdentifier:
      oid = TokenObjectId();
      ParseObjectPrimary(oid, kind, builtin, result);
      break;
    case kTokenUnknownName: {
      NameText name;
      TokenLookupName(name);
      if (name.View() == "INDEX") {
        ParseIndexDeclaration(result);
      } else {
        ReportUnknownIdentifier();
        result.Clear();
      }
      break;
    }
    case kTokenNumber: result.SetNumber(TokenNumber()); break;
    case kTokenMinus: ParseUnaryMinus(result); break;
    case kTokenLeftParen:
      ParseSequence(result);
      if (!IsAborted()) RequireToken(kTokenRightParen);
      break;
    case kTokenLeftBracket:
      if (ExpectToken(kTokenRightBracket)) {
        result = ArrayValueOf(ArrayRef(0, false));
      } else {
        ArrayRef list;
        ParseListElements(list, kTokenRightBracket);
        result = ArrayValueOf(list);
      }
      break;
    case kTokenText:
    case kTokenQuotedText:
      if (!ParseTextPrimary(result)) return;
      break;
    case kTokenReference: ParseReferenceOperator(result); break;
    case kTokenHash: {
      Value operand;
      ParsePowerLevel(operand);
      if (!IsAborted()) result = UnaryNodeValue(kTokenHash, operand);
      break;
    }
    default:
      result.Clear();
      if (!IsAbortFlagSet()) ReportSyntaxError(kParseUnexpectedToken.item);
      break;
  }
  CheckStandaloneBuiltin(oid, builtin, result);
}

void ParseDotOperator(Value &result) {
  while (!IsAborted() && ExpectToken(kTokenDot)) {
    if (!ExpectToken(kTokenUnknownName) && !ExpectToken(kTokenIdentifier)) {
      ReportMessage(kMessageDotNeedsName, MessageClass::SyntaxError);
      return;
    }
    NameText name;
    TokenLookupName(name);
    ExprNodeRef node;
    Value holder;
    MakeBinaryNode(node, kTokenDot, holder, result);
    Value text;
    text.SetText(DisplayNameText(name));
    node.SetOperand(2, text);
  }
}

}  // namespace vosk
