/*
** expr_node.h - the counted handle of an expression-tree node, and the Value
** forms of its operations (which work on the node of an Expr Value and throw
** xTypeMismatch for any other kind).
**
** A node always owns three heap operand Values, also beyond its arity (they
** are then Empty). Operator codes are token kinds.
*/
#ifndef VOSK_RUNTIME_EXPR_NODE_H
#define VOSK_RUNTIME_EXPR_NODE_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

class ExprNodeRef {
 public:
  ExprNodeRef() noexcept : node_(nullptr) {}
  ExprNodeRef(const ExprNodeRef &other) noexcept : node_(other.node_) { ExprNode::AddReference(node_); }
  ExprNodeRef &operator=(const ExprNodeRef &other) noexcept {
    CopyFrom(other);
    return *this;
  }
  ~ExprNodeRef() { ExprNode::Release(node_); }

  /* A handle adding one reference to node (which may be null). */
  static ExprNodeRef Share(ExprNode *node) noexcept;
  /* Shares the other handle's node (one more reference); the old one drops. */
  ExprNode *CopyFrom(const ExprNodeRef &other) noexcept;
  /* Takes node over with the reference the caller holds; the old one drops. */
  void Adopt(ExprNode *node) noexcept;

  ExprNode *Node() const noexcept { return node_; }

  /* Gives the handle a new node; unless the evaluation is aborted, sets the
  ** arity and empties operands 1 to arity. */
  void Init(int32_t arity) noexcept;
  int32_t Arity() const noexcept;
  /* The arity when it is 1, 2 or 3, else 0. */
  int32_t OperandCount() const noexcept;
  int32_t Operator() const noexcept;
  void SetOperator(int32_t code) noexcept;
  /* out := operand i (1-3); any other i makes out Empty. */
  void GetOperand(int32_t i, Value &out) const noexcept;
  /* A copy of operand i (1-3); Empty for any other i. */
  Value Operand(int32_t i) const noexcept;
  /* Copies v first, then assigns the copy to operand i (1-3), so v may come
  ** from inside the same node; any other i changes nothing. */
  void SetOperand(int32_t i, const Value &v) noexcept;
  /* Copies arity, the reserved byte and the operator code to another node. */
  void CopyHeader(const ExprNodeRef &to) const noexcept;

 private:
  ExprNode *node_;
};

/* Allocates a node with the reserved byte 0 and three Empty operands and
** gives it to ref, which then holds its only reference; the node ref held
** before loses one. When memory is short, ref is left null (reported). */
void ExprNodeNew(ExprNodeRef &ref) noexcept;

/* The node of an Expr Value as a handle with one more reference. */
ExprNodeRef ValueAsExprNode(const Value &v);
int32_t ValueExprArity(const Value &v);
int32_t ValueExprOperandCount(const Value &v);
int32_t ValueExprOperator(const Value &v);
void ValueExprGetOperand(const Value &v, int32_t i, Value &out);
void ValueExprSetOperand(const Value &v, int32_t i, const Value &operand);
void ValueExprCopyHeader(const Value &from, const Value &to);

}  // namespace vosk

#endif  // VOSK_RUNTIME_EXPR_NODE_H
