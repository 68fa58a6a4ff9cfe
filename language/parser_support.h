/*
** parser_support.h - small helpers shared by the parser's files: giving
** tokens back, peeking, and Values of new nodes and tuples.
*/
#ifndef VOSK_LANGUAGE_PARSER_SUPPORT_H
#define VOSK_LANGUAGE_PARSER_SUPPORT_H

#include "language/lexer.h"
#include "language/token_stream.h"
#include "runtime/array.h"
#include "runtime/expr_node.h"
#include "runtime/name_text.h"
#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

/* Numbered messages reported from more than one form. */
inline constexpr int32_t kMessageCommaBetweenIndexNames = 40049;
/* An index list longer than an array may have dimensions. */
inline constexpr int32_t kMessageTooManyDimensions = 40115;

/* Gives back a token that NextToken answered with kind. An identifier goes
** back with its stored kind 0, so it keeps its name and is looked up again
** when it is read next. */
inline void GiveTokenBack(TokenKind kind) {
  UngetToken(kind == kTokenUnknownName ? kTokenIdentifier : kind);
}

/* Reads the next token and gives it back: its kind. */
inline TokenKind PeekToken() {
  TokenKind kind;
  NextToken(kind);
  GiveTokenBack(kind);
  return kind;
}

/* An Expr Value sharing the node. */
inline Value ExprValueOf(const ExprNodeRef &node) {
  Value v;
  v.kind = kExpr;
  v.SetPointer(node.Node());
  ExprNode::AddReference(node.Node());
  return v;
}

/* An Array Value sharing the array (Empty for the NullArray). */
inline Value ArrayValueOf(const ArrayRef &array) {
  Value v;
  v.SetArray(array);
  return v;
}

/* A Text of a name in display form: the first character as it stands, the
** rest lower case, without the padding. */
inline Tex DisplayNameText(const NameText &name) {
  const NameText display = name.LowerTail();
  return TexFromChars(display.Chars(), display.Length());
}

/* The Expr of a one-operand node. */
inline Value UnaryNodeValue(int32_t op, const Value &operand) {
  ExprNodeRef node;
  node.Init(1);
  node.SetOperator(op);
  node.SetOperand(1, operand);
  return ExprValueOf(node);
}

/* A Value of a kind that carries an id (ObjectId, ObjectIdAlt, ParameterRef). */
inline Value IdValue(int32_t kind, ObjectId id) {
  Value v;
  v.kind = kind;
  v.payload.id = id;
  return v;
}

}  // namespace vosk

#endif  // VOSK_LANGUAGE_PARSER_SUPPORT_H
