// Expression nodes through their handle: operand access and its bounds,
// operands taken from the same node, building while aborted.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/expr_node.h"
#include "runtime/value.h"
#include "support/value_fixtures.h"

namespace vosk {
namespace {

using test::Number;

TEST(ExprNode, OperandsOutsideOneToThreeAreEmpty) {
  ExprNodeRef ref;
  ref.Init(3);
  for (int32_t i = 1; i <= 3; ++i) ref.SetOperand(i, Number(i));
  ref.SetOperand(4, Number(9));  // changes nothing
  EXPECT_EQ(ref.Operand(0).kind, kEmpty);
  EXPECT_EQ(ref.Operand(4).kind, kEmpty);
  EXPECT_EQ(ValueAsNumber(ref.Operand(3)), 3);

  Value out = Number(5);
  ref.GetOperand(4, out);
  EXPECT_EQ(out.kind, kEmpty);
}

TEST(ExprNode, SetOperandMayTakeAValueFromInsideTheSameNode) {
  ExprNodeRef inner;
  inner.Init(1);
  inner.SetOperand(1, Number(4));
  Value innerValue;
  innerValue.kind = kExpr;
  innerValue.SetPointer(inner.Node());
  ExprNode::AddReference(inner.Node());

  ExprNodeRef outer;
  outer.Init(1);
  outer.SetOperand(1, innerValue);
  innerValue.Clear();
  inner = ExprNodeRef();  // the inner node lives only as outer's operand 1
  // Replace operand 1 by the inner node's own operand 1.
  const Value &deep = *static_cast<ExprNode *>(outer.Operand(1).Pointer())->operand[0];
  outer.SetOperand(1, deep);
  EXPECT_EQ(ValueAsNumber(outer.Operand(1)), 4);
}

TEST(ExprNode, HeaderAndOperandCount) {
  ExprNodeRef a;
  a.Init(2);
  a.SetOperator(34);
  a.Node()->reserved = 1;
  ExprNodeRef b;
  b.Init(1);
  a.CopyHeader(b);
  EXPECT_EQ(b.Arity(), 2);
  EXPECT_EQ(b.Operator(), 34);
  EXPECT_EQ(b.Node()->reserved, 1);
  b.Node()->arity = 7;
  EXPECT_EQ(b.OperandCount(), 0);
}

TEST(ExprNode, InitWhileAbortedLeavesTheArityUnset) {
  test::CleanErrorState clean;
  test::SetAborted(true);
  ExprNodeRef ref;
  ref.Init(2);
  ASSERT_NE(ref.Node(), nullptr);
  EXPECT_EQ(ref.Node()->refCount, 1u);
  EXPECT_NE(ref.Arity(), 2);
}

TEST(ExprNode, ValueFormsRejectOtherKinds) {
  Value number = Number(1);
  Value out;
  EXPECT_THROW(ValueExprArity(number), xTypeMismatch);
  EXPECT_THROW(ValueExprGetOperand(number, 1, out), xTypeMismatch);
  EXPECT_THROW(ValueExprSetOperand(number, 1, out), xTypeMismatch);
}

}  // namespace
}  // namespace vosk

namespace vosk {
namespace {

// The node's count is wider than the original 16 bits: more than 65,535
// sharers must not wrap it and free the node under the remaining ones.
TEST(ExprNode, CountDoesNotWrapPastSixteenBits) {
  ExprNodeRef first;
  first.Init(1);
  first.SetOperand(1, test::Number(8));
  std::vector<ExprNodeRef> sharers(70000);
  for (ExprNodeRef &ref : sharers) ref.CopyFrom(first);
  EXPECT_EQ(first.Node()->refCount, 70001u);
  sharers.clear();
  EXPECT_EQ(first.Node()->refCount, 1u);
  EXPECT_EQ(ValueAsNumber(first.Operand(1)), 8);
}

}  // namespace
}  // namespace vosk
