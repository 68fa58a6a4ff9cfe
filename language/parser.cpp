/*
** parser.cpp - the precedence levels of the expression parser, from the
** ";" sequence down to "^", the parser state and the keyword test.
**
** Each level parses the next higher level into the result and then runs
** its own tail. The binary levels share one table (kBinaryLevels): its rows
** say which tokens a level takes and whether it repeats. The levels whose
** shape differs (sequence, conditional forms, assignment, power) have their
** own tails below.
*/
#include "language/parser.h"

#include "language/parse_codes.h"
#include "language/parser_support.h"
#include "language/token_stream.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/definition_texts.h"
#include "objects/object_store_services.h"
#include "objects/record_accessors.h"
#include "runtime/error_state.h"
#include "runtime/stack_guard.h"
#include "runtime/value.h"

namespace vosk {

ParserState &TheParserState() {
  static ParserState state;
  return state;
}

NestingLevel::NestingLevel() {
  const int32_t depth = ++TheParserState().nesting;
  if (IsAborted()) return;
  if (depth > kMaxExpressionNesting || StackReserveReached()) {
    refused_ = true;
    ReportTooDeeplyNested(NestingKind::Parse);
  }
}

void SetParserOidLists(const OidList &references, const OidList &offsetReferences) {
  ParserState &p = TheParserState();
  p.references = references;
  p.offsetReferences = offsetReferences;
}

void GetParserOidLists(OidList &references, OidList &offsetReferences) {
  const ParserState &p = TheParserState();
  references = p.references;
  offsetReferences = p.offsetReferences;
}

void AddParserReference(ObjectId id) { OidListInsert(id, TheParserState().references); }
void AddParserOffsetReference(ObjectId id) { OidListInsert(id, TheParserState().offsetReferences); }

void ParseExpression(Value &result) {
  ParserState &p = TheParserState();
  p.primaryCount = 0;
  p.timeOffsetsAllowed = false;
  p.distributionCall = false;
  ParseSequence(result);
}

void MakeBinaryNode(ExprNodeRef &node, int32_t op, Value &holder, Value &left) {
  node.Init(2);
  holder = ExprValueOf(node);
  node.SetOperator(op);
  node.SetOperand(1, left);
  left = holder;
}

bool AcceptKeyword(int32_t n) {
  TokenKind kind;
  NextToken(kind);
  if (kind == kTokenIdentifier) {
    const ObjectId id = TokenObjectId();
    if (ObjectClass(id) == kClassReservedWord && BuiltinNumber(id) == n) return true;
    if (n == kWordEnd && id == BuiltinOid(kClassCommandWord, kCommandWordEnd)) return true;
  }
  GiveTokenBack(kind);
  return false;
}

namespace {

/* One node of operator op over left and a right operand parsed by right. */
void AppendBinary(Value &left, int32_t op, void (*right)(Value &)) {
  ExprNodeRef node;
  Value holder;
  MakeBinaryNode(node, op, holder, left);
  Value operand;
  right(operand);
  node.SetOperand(2, operand);
}

/* A binary level: the tokens it takes, in the order they are tried (a
** reserved word is written as its negative number), with the node each
** makes, the higher level that parses both operands, and whether further
** operators of the level are taken. */
struct BinaryOperator {
  int32_t token;  // TokenKind, or -n for reserved word n
  int32_t node;
};
struct BinaryLevel {
  BinaryOperator operators[6];
  int32_t count;
  void (*operand)(Value &);
  bool repeats;
};

enum LevelRow { kConcatenationRow, kLogicalRow, kComparisonRow, kRangeRow, kAdditiveRow, kMultiplicativeRow };

const BinaryLevel kBinaryLevels[] = {
    /* & */ {{{kTokenAmpersand, kTokenAmpersand}}, 1, ParseLogicalLevel, true},
    /* And before Or */ {{{-kWordAnd, kTokenAnd}, {-kWordOr, kTokenOr}}, 2, ParseComparisonLevel, true},
    /* comparisons: one operator at most */
    {{{kTokenEqual, kTokenEqual},
      {kTokenNotEqual, kTokenNotEqual},
      {kTokenGreater, kTokenGreater},
      {kTokenGreaterEqual, kTokenGreaterEqual},
      {kTokenLess, kTokenLess},
      {kTokenLessEqual, kTokenLessEqual}},
     6, ParseRangeLevel, false},
    /* .. : one operator at most */ {{{kTokenRange, kTokenRange}}, 1, ParseAdditiveLevel, false},
    {{{kTokenPlus, kTokenPlus}, {kTokenMinus, kTokenMinus}}, 2, ParseMultiplicativeLevel, true},
    {{{kTokenTimes, kTokenTimes}, {kTokenDivide, kTokenDivide}}, 2, ParsePowerLevel, true},
};

/* The node of the level's operator that follows, consumed; 0 (and the
** token given back) when none does. */
int32_t AcceptBinaryOperator(const BinaryLevel &level) {
  for (int32_t i = 0; i < level.count; ++i)
    if (level.operators[i].token < 0 && AcceptKeyword(-level.operators[i].token)) return level.operators[i].node;
  TokenKind kind;
  NextToken(kind);
  for (int32_t i = 0; i < level.count; ++i)
    if (level.operators[i].token == kind) return level.operators[i].node;
  GiveTokenBack(kind);
  return 0;
}

void ParseBinaryLevel(LevelRow row, Value &result) {
  if (IsAborted()) return;
  const BinaryLevel &level = kBinaryLevels[row];
  level.operand(result);
  while (!IsAborted()) {
    const int32_t op = AcceptBinaryOperator(level);
    if (op == 0) return;
    AppendBinary(result, op, level.operand);
    if (!level.repeats) return;
  }
}

void ParseSequenceTail(Value &result) {
  if (IsAborted()) return;
  TokenKind kind;
  NextToken(kind);
  if (kind != kTokenSemicolon) {
    GiveTokenBack(kind);
    return;
  }
  // A ";" before the end, a closing bracket or the end of a block is dropped.
  NextToken(kind);
  GiveTokenBack(kind);
  if (kind == kTokenEnd || kind == kTokenRightParen || kind == kTokenRightBracket) return;
  if (AcceptKeyword(kWordEnd)) {
    UngetToken(kTokenIdentifier);
    return;
  }
  // The rest of the sequence is the right operand: one level deeper.
  NestingLevel level;
  if (level.Refused()) return;
  AppendBinary(result, kTokenSemicolon, ParseSequence);
}

/* May the global object be assigned in the definition being parsed? */
bool GlobalAssignable(ObjectId object) {
  const ObjectId context = ContextObject();
  return context == 0 || ObjectClass(context) == kClassUserFunction ||
         object == BuiltinOid(kClassSystemVariable, kAssignableSystemVariable);
}

bool IsAttributeTuple(const Value &v) {
  return v.kind == kArray && v.Pointer() != nullptr && ArrayKind(v) == kTupleOfBuiltin &&
         ArrayBuiltinTupleCode(v) == kBuiltinAttribGet;
}

void ParseAssignmentTail(Value &result) {
  while (!IsAborted()) {
    if (result.kind == kObjectId) {
      if (!ExpectToken(kTokenAssign)) return;
      if (!GlobalAssignable(result.Id())) {
        ReportAssignmentToNonLocal(result.Id());
        return;
      }
    } else if (result.kind == kParameterRef) {
      if (!ExpectToken(kTokenAssign)) return;
    } else if (IsAttributeTuple(result)) {
      const ObjectId context = ContextObject();
      if (context != 0 && ObjectClass(context) != kClassUserFunction) return;
      if (!ExpectToken(kTokenAssign)) return;
    } else {
      return;
    }
    AppendBinary(result, kTokenAssign, ParseKeywordFormLevel);
  }
}

}  // namespace

void ParseSequence(Value &result) {
  if (IsAborted()) return;
  ParseKeywordFormLevel(result);
  ParseSequenceTail(result);
}

void ParseKeywordFormLevel(Value &result) {
  if (IsAborted()) return;
  ParseAssignmentLevel(result);
  ParseKeywordForm(result);
}

void ParseKeywordForm(Value &result) {
  // After an error no token is read: at the end of a command line the scan
  // would fetch the next line, which the reset after the error then drops.
  if (IsAborted()) return;
  int32_t op;
  if (AcceptKeyword(kWordIf))
    op = kTokenIfForm;
  else if (AcceptKeyword(kWordIfAll))
    op = kTokenForm41;
  else if (AcceptKeyword(kWordIfOne))
    op = kTokenForm42;
  else
    return;
  NestingLevel level;
  if (level.Refused()) return;
  ExprNodeRef node;
  node.Init(3);
  node.SetOperator(op);
  result = ExprValueOf(node);
  Value operand;
  ParseKeywordFormLevel(operand);
  node.SetOperand(1, operand);
  if (IsAborted()) return;
  if (!AcceptKeyword(kWordThen)) {
    ReportMissingKeyword(kWordThen);
    return;
  }
  operand.Clear();
  ParseKeywordFormLevel(operand);
  node.SetOperand(2, operand);
  if (IsAborted()) return;
  operand.Clear();
  if (AcceptKeyword(kWordElse))
    ParseKeywordFormLevel(operand);
  else if (op == kTokenForm42)
    ReportMissingKeyword(kWordElse);
  node.SetOperand(3, operand);
}

void ParseAssignmentLevel(Value &result) {
  if (IsAborted()) return;
  ParseConcatenationLevel(result);
  ParseAssignmentTail(result);
}

void ParseConcatenationLevel(Value &result) { ParseBinaryLevel(kConcatenationRow, result); }
void ParseLogicalLevel(Value &result) { ParseBinaryLevel(kLogicalRow, result); }
void ParseComparisonLevel(Value &result) { ParseBinaryLevel(kComparisonRow, result); }
void ParseRangeLevel(Value &result) { ParseBinaryLevel(kRangeRow, result); }
void ParseAdditiveLevel(Value &result) { ParseBinaryLevel(kAdditiveRow, result); }
void ParseMultiplicativeLevel(Value &result) { ParseBinaryLevel(kMultiplicativeRow, result); }

void ParsePowerLevel(Value &result) {
  if (IsAborted()) return;
  ParsePostfix(result);
  // The right operand of "^" is one primary without a dot operator.
  while (!IsAborted() && ExpectToken(kTokenPower)) AppendBinary(result, kTokenPower, ParsePrimary);
}

void ParsePostfix(Value &result) {
  if (IsAborted()) return;
  ParsePrimary(result);
  ParseDotOperator(result);
}

namespace {

void SeamGetParserOidLists(OidList &first, OidList &second) { GetParserOidLists(first, second); }
void SeamSetParserOidLists(const OidList &first, const OidList &second) { SetParserOidLists(first, second); }

}  // namespace

void InstallParserServices() {
  ObjectStoreServices services = TheObjectStoreServices();
  services.getParserOidLists = SeamGetParserOidLists;
  services.setParserOidLists = SeamSetParserOidLists;
  InstallObjectStoreServices(services);
}

}  // namespace vosk
