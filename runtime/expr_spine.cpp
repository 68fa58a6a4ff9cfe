/*
** expr_spine.cpp - expression trees walked and rebuilt along their left
** spine without recursion.
*/
#include "runtime/expr_spine.h"

#include "runtime/array.h"
#include "runtime/expr_node.h"

namespace vosk {

namespace {

ExprNode *NodeOfExpr(const Value &v) {
  return v.kind == kExpr ? static_cast<ExprNode *>(v.Pointer()) : nullptr;
}

}  // namespace

int32_t SpineOperandCount(const ExprNode *node) {
  return node != nullptr && node->arity >= 1 && node->arity <= 3 ? node->arity : 0;
}

const Value &SpineOperand(const ExprNode *node, int32_t i) {
  static const Value kNone;
  if (i < 1 || i > SpineOperandCount(node) || node->operand[i - 1] == nullptr) return kNone;
  return *node->operand[i - 1];
}

std::vector<ExprNode *> LeftSpine(const Value &v) {
  std::vector<ExprNode *> spine;
  for (ExprNode *node = NodeOfExpr(v); node != nullptr; node = NodeOfExpr(SpineOperand(node, 1)))
    spine.push_back(node);
  return spine;
}

void RebuildExprTree(const Value &v, Value &out, RebuildOperand operand) {
  const std::vector<ExprNode *> spine = LeftSpine(v);
  Value built;  // the rebuilt tree below the node being built
  for (auto from = spine.rbegin(); from != spine.rend(); ++from) {
    ExprNodeRef to;
    ExprNodeNew(to);  // reports a shortage itself
    if (to.Node() == nullptr) {
      out.Clear();
      return;
    }
    to.Node()->arity = (*from)->arity;
    to.Node()->reserved = (*from)->reserved;
    to.Node()->op = (*from)->op;
    const int32_t count = SpineOperandCount(*from);
    for (int32_t i = 1; i <= count; ++i) {
      Value rebuilt;
      if (i == 1 && from != spine.rbegin())
        rebuilt = built;  // the node just built below: operand 1 lies on the spine
      else
        operand(SpineOperand(*from, i), rebuilt);
      to.SetOperand(i, rebuilt);
    }
    built.Clear();
    built.kind = kExpr;
    built.SetPointer(to.Node());
    ExprNode::AddReference(to.Node());
  }
  out = built;
}

bool AnyPartHolds(const Value &v, PartTest holds, int32_t maxDepth) {
  if (maxDepth < 0) return false;
  if (v.kind == kExpr) {
    for (const ExprNode *node : LeftSpine(v))
      for (int32_t i = 1; i <= SpineOperandCount(node); ++i) {
        const Value &operand = SpineOperand(node, i);
        // Operand 1 of a spine node is the next node, walked by the loop.
        if ((i > 1 || operand.kind != kExpr) && AnyPartHolds(operand, holds, maxDepth - 1)) return true;
      }
    return false;
  }
  if (holds(v)) return true;
  const ArrayBody *body = v.kind == kArray ? ValueAsArray(v) : nullptr;
  if (body == nullptr) return false;
  const int32_t n = body->IsConstant() ? 1 : body->count;
  for (int32_t k = 1; k <= n; ++k)
    if (AnyPartHolds(*ArrayValueElement(v, k), holds, maxDepth - 1)) return true;
  return false;
}

}  // namespace vosk
