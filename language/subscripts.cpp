/*
** subscripts.cpp - subscripts X[I = v, ...] with their time-offset form
** X[Time - k], the attribute-of-object form, and the check that certain
** built-ins stand alone as a whole definition.
**
** A subscript with several items nests: the tuple of the first item is
** element 1 of the tuple of the second, so the last item's tuple is the
** outermost. Only the first item may be a time offset, and only inside a
** definition that is a call of Dynamic.
*/
#include "language/parse_codes.h"
#include "language/parser.h"
#include "language/parser_support.h"
#include "language/token_stream.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/record_accessors.h"
#include "objects/remembered_objects.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/numeric_kernel.h"
#include "runtime/value.h"

namespace vosk {

namespace {

/* Classes that may index (7, 9, 17 to 23). */
constexpr int32_t kCategoryIndexNames = 11;
constexpr int32_t kMessageObjectNameExpected = 40125;
constexpr const char *kExpectingEqualOrMinus = "Expecting \"=\" or \"-\"";

/* The object (or local) an identifier just read names, as an index. */
Value IndexOfIdentifier() {
  const ObjectId id = TokenObjectId();
  if (ObjectClass(id) == kClassLocalName) return IdValue(kParameterRef, LinkedObjectId(id));
  return IdValue(kObjectId, id);
}

/* Checks an object used as an index and records it; false after a report. */
bool AcceptIndexObject(Value &index) {
  const ObjectId id = index.Id();
  const int32_t cls = ObjectClass(id);
  if (cls == kClassReservedWord && BuiltinNumber(id) == kWordValueType) {
    index = IdValue(kObjectIdAlt, id);
    return true;
  }
  if (!ClassInCategoryMask(cls, kCategoryIndexNames)) {
    ReportSyntaxError(kParseNotAnIndex.item);
    return false;
  }
  if (cls != kClassLocalName) AddParserReference(id);
  return true;
}

/* Reads Time's offset when the first item is a time offset: "- k", or
** nothing before "]" or ",". */
bool ReadTimeOffset(Value &offset) {
  if (ExpectToken(kTokenMinus)) {
    ParseKeywordFormLevel(offset);
    return true;
  }
  if (PeekToken() == kTokenRightBracket || ExpectToken(kTokenComma)) {
    offset.SetNumber(0);
    return true;
  }
  return false;
}

}  // namespace

void ParseSubscript(Value &io) {
  const Value entry = io;
  const bool subscriptsObject = entry.kind == kObjectId;
  Value current = io;
  bool first = true;
  bool commaBeforeClose = false;
  while (!IsAborted()) {
    ArrayRef tuple(3, false);
    if (tuple.IsNull()) break;
    tuple.Body()->SetElement(1, current);
    Value index;
    TokenKind kind;
    NextToken(kind);
    if (kind == kTokenIdentifier) {
      index = IndexOfIdentifier();
      ParseDotOperator(index);
    } else if (kind == kTokenDot) {
      // X[.I = v] names the local index I of X itself.
      GiveTokenBack(kind);
      index = entry;
      ParseDotOperator(index);
    } else {
      if (!IsAbortFlagSet()) ReportExpectedToken(kTokenIdentifier);
      break;
    }
    if (IsAborted()) break;
    bool timeItem = false;
    Value offset;
    if (index.kind == kObjectId || index.kind == kParameterRef) {
      const ObjectId time = TimeIndexOid();
      if (first && index.kind == kObjectId && time != 0 && index.Id() == time) timeItem = ReadTimeOffset(offset);
      if (IsAborted()) break;
      if (!timeItem && index.kind == kObjectId && !AcceptIndexObject(index)) break;
    }
    if (timeItem) {
      if (!TheParserState().timeOffsetsAllowed) {
        ReportSyntaxError(kParseTimeOffsetOutsideDynamic.item);
        break;
      }
      tuple.SetBuiltinTuple(kBuiltinTimeOffset);
      if (subscriptsObject) {
        if (offset.kind == kNumber && RoundToLong(ValueAsNumber(offset)) == 0)
          AddParserReference(entry.Id());
        else
          AddParserOffsetReference(entry.Id());
      }
    } else {
      if (first && subscriptsObject) AddParserReference(entry.Id());
      if (!ExpectToken(kTokenEqual)) {
        ReportText(kExpectingEqualOrMinus, MessageClass::SyntaxError);
        break;
      }
      ParseSequence(offset);
      if (IsAborted()) break;
      tuple.SetBuiltinTuple(kBuiltinSubscript);
    }
    tuple.Body()->SetElement(2, index);
    tuple.Body()->SetElement(3, offset);
    current = ArrayValueOf(tuple);
    first = false;
    commaBeforeClose = ExpectToken(kTokenComma);
    if (ExpectToken(kTokenRightBracket)) break;
  }
  if (!IsAborted() && commaBeforeClose) ReportSyntaxError(kParseCommaBeforeBracket.item);
  if (IsAborted())
    io.Clear();
  else
    io = current;
}

void ParseAttributeOf(ObjectId attribute, Value &result) {
  ArrayRef tuple(2, false);
  result = ArrayValueOf(tuple);
  if (tuple.IsNull()) return;
  tuple.SetBuiltinTuple(kBuiltinAttribGet);
  tuple.Body()->SetElement(1, IdValue(kObjectId, attribute));
  Value object;
  if (ExpectToken(kTokenLeftParen)) {
    ParsePrimary(object);
    if (!IsAborted()) RequireToken(kTokenRightParen);
  } else {
    AcceptKeyword(kWordOf);
    TokenKind kind;
    NextToken(kind);
    if (kind == kTokenLeftParen) {
      ParseSequence(object);
      if (!IsAborted()) RequireToken(kTokenRightParen);
    } else if (kind == kTokenText || kind == kTokenQuotedText) {
      Tex text;
      TokenTextValue(text);
      object.SetText(text);
    } else if (kind == kTokenIdentifier) {
      const ObjectId id = TokenObjectId();
      object = IndexOfIdentifier();
      if (object.kind == kObjectId && ObjectClass(id) != kClassReservedWord) AddParserReference(id);
    } else {
      GiveTokenBack(kind);
      if (!IsAbortFlagSet()) ReportMessage(kMessageObjectNameExpected, MessageClass::ReadSyntaxError);
    }
  }
  tuple.Body()->SetElement(2, object);
}

void CheckStandaloneBuiltin(ObjectId oid, int32_t id, const Value &result) {
  if (oid == 0 || IsAbortFlagSet() || ObjectClass(oid) != kClassBuiltinFunction || !IsStandaloneBuiltin(id)) return;
  if (id == kBuiltinDynamic && (result.kind != kArray || result.Pointer() == nullptr || ArrayLength(result) < 2)) {
    ReportSyntaxError(kParseDynamicTooFewArguments.item);
    return;
  }
  if (PeekToken() != kTokenEnd && id != kBuiltinList) ReportStandaloneBuiltin(id);
  if (id == kBuiltinDynamic && !IsAborted() && TimeIndexOid() != 0) AddParserReference(TimeIndexOid());
}

}  // namespace vosk
