/*
** expr_node.cpp - expression-tree nodes: release, the handle and its Value
** forms.
*/
#include "runtime/expr_node.h"

#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "runtime/memory_headroom.h"
#include "runtime/typed_allocators.h"

namespace vosk {

namespace {

// Implements the counted handle of an expression node and the same operations reached through an
// Expr Value. Operand access goes through ExprNodeRef, which answers a null node or an index
// outside 1 to 3 with 0, Empty or no change instead of failing. The Value forms get their node
// from NodeOf, which throws on a wrong kind, and hold a reference to it in a temporary handle
// during the call.
bool IsOperandIndex(int32_t i) { return i >= 1 && i <= 3; }

ExprNode *NodeOf(const Value &v) {
  if (v.kind != kExpr) throw xTypeMismatch();
  return static_cast<ExprNode *>(v.Pointer());
}

}  // namespace

void ExprNode::Destroy() noexcept {
  // The loop covers all three slots whatever the arity, because a node owns operands beyond it
  // too.
  for (Value *&operandValue : operand) {
    Value::Delete(operandValue, 1);
    operandValue = nullptr;
  }
}

void ExprNode::Delete(ExprNode *node) noexcept { ExprNodeFree(node); }

void ExprNodeNew(ExprNodeRef &ref) noexcept {
  // The pool's allocator fills a fresh handle; the old node is dropped here
  // by this layer's rule (a node already at 0 is freed too).
  ExprNode *node = nullptr;
  // A shortage does not end the function: Adopt still runs, so the handle drops its old node and
  // callers must test for null.
  if (!ExprNodeNew(node)) ReportOutOfMemory();
  ref.Adopt(node);
}

ExprNodeRef ExprNodeRef::Share(ExprNode *node) noexcept {
  ExprNodeRef ref;
  ExprNode::AddReference(node);
  ref.node_ = node;
  return ref;
}

ExprNode *ExprNodeRef::CopyFrom(const ExprNodeRef &other) noexcept {
  // Counted before the old node is released: on self-assignment with one reference the count goes
  // 1, 2, 1, where the reverse order would free the node.
  ExprNode::AddReference(other.node_);
  ExprNode *old = node_;
  node_ = other.node_;
  ExprNode::Release(old);
  return node_;
}

void ExprNodeRef::Adopt(ExprNode *node) noexcept {
  ExprNode *old = node_;
  node_ = node;
  ExprNode::Release(old);
}

void ExprNodeRef::Init(int32_t arity) noexcept {
  ExprNodeNew(*this);
  if (IsAborted() || node_ == nullptr) return;
  node_->arity = arity;
  // Arity 2 clears slots 0 and 1; an arity of 5 is stored as given, but the clearing stops at the
  // third slot.
  for (int32_t i = 1; i <= arity && i <= 3; ++i) node_->operand[i - 1]->Clear();
}

int32_t ExprNodeRef::Arity() const noexcept { return node_ == nullptr ? 0 : node_->arity; }

int32_t ExprNodeRef::OperandCount() const noexcept {
  const int32_t arity = Arity();
  return IsOperandIndex(arity) ? arity : 0;
}

int32_t ExprNodeRef::Operator() const noexcept { return node_ == nullptr ? 0 : node_->op; }

void ExprNodeRef::SetOperator(int32_t code) noexcept {
  if (node_ != nullptr) node_->op = code;
}

void ExprNodeRef::GetOperand(int32_t i, Value &out) const noexcept {
  if (node_ == nullptr || !IsOperandIndex(i) || node_->operand[i - 1] == nullptr) {
    out.Clear();
    return;
  }
  out.Assign(*node_->operand[i - 1]);
}

Value ExprNodeRef::Operand(int32_t i) const noexcept {
  Value result;
  GetOperand(i, result);
  return result;
}

void ExprNodeRef::SetOperand(int32_t i, const Value &v) noexcept {
  const Value copy(v);
  if (node_ == nullptr || !IsOperandIndex(i) || node_->operand[i - 1] == nullptr) return;
  node_->operand[i - 1]->Assign(copy);
}

void ExprNodeRef::CopyHeader(const ExprNodeRef &to) const noexcept {
  if (node_ == nullptr || to.node_ == nullptr) return;
  to.node_->arity = node_->arity;
  to.node_->reserved = node_->reserved;
  to.node_->op = node_->op;
}

ExprNodeRef ValueAsExprNode(const Value &v) { return ExprNodeRef::Share(NodeOf(v)); }
int32_t ValueExprArity(const Value &v) { return ValueAsExprNode(v).Arity(); }
int32_t ValueExprOperandCount(const Value &v) { return ValueAsExprNode(v).OperandCount(); }
int32_t ValueExprOperator(const Value &v) { return ValueAsExprNode(v).Operator(); }
void ValueExprGetOperand(const Value &v, int32_t i, Value &out) { ValueAsExprNode(v).GetOperand(i, out); }
// v is const, yet the node behind it changes, so other Values sharing that node see the new
// operand.
void ValueExprSetOperand(const Value &v, int32_t i, const Value &operand) {
  ValueAsExprNode(v).SetOperand(i, operand);
}
void ValueExprCopyHeader(const Value &from, const Value &to) {
  ExprNode *target = NodeOf(to);
  ValueAsExprNode(from).CopyHeader(ExprNodeRef::Share(target));
}

}  // namespace vosk
