// call_argument_substitution_test.cpp - parameter references replaced by
// the arguments of the innermost call.
#include <gtest/gtest.h>

#include "objects/call_argument_substitution.h"
#include "objects/value_compute_services.h"
#include "runtime/array.h"
#include "runtime/expr_node.h"
#include "runtime/value.h"
#include "support/engine_start_fixture.h"

namespace vosk::test {
namespace {

// The stub answers 100 plus the parameter number, so parameter 1 becomes 101 and parameter 2
// becomes 102. A result therefore shows which parameter was asked for.
class SubstitutionTest : public EngineStartTest {
 protected:
  void SetUp() override {
    EngineStartTest::SetUp();
    ValueComputeServices s{};
    s.callArgumentValue = [](int32_t parameter, Value &out) { out.SetNumber(100 + parameter); };
    (void)InstallValueComputeServices(s);
  }
  static Value Parameter(int16_t n) {
    Value v;
    v.SetKind(kParameterRef);
    // The whole word is cleared before the number goes in, so nothing else is left in the payload.
    v.payload.word = 0;
    v.payload.id = n;
    return v;
  }
};

TEST_F(SubstitutionTest, ReplacesParametersInsideExpressionsAndArraysAndLeavesTheInputAlone) {
  // Parameter 1 sits two levels down, inside an expression that is itself an array element.
  // Parameter 2 is a direct element.
  ExprNodeRef node;
  node.Init(2);
  node.SetOperator(8);
  node.SetOperand(1, Parameter(1));
  Value two;
  two.SetNumber(2);
  node.SetOperand(2, two);
  Value expr;
  expr.kind = kExpr;
  expr.SetPointer(node.Node());
  // SetPointer is paired with a reference taken by hand, so the value holds one besides that of
  // the node handle.
  ExprNode::AddReference(node.Node());

  Value array;
  ValueFromArrayRef(array, MakeArray(2, false));
  SetArrayValueElement(array, 1, expr);
  SetArrayValueElement(array, 2, Parameter(2));

  Value out;
  SubstituteCallArguments(array, out);
  ASSERT_EQ(out.kind, kArray);
  // A new array is required, since the same one would carry the substitution back into the input.
  // The checks on expr and array below test this at both levels.
  EXPECT_NE(ValueAsArray(out), ValueAsArray(array));
  EXPECT_EQ(ValueAsNumber(*ArrayValueElement(out, 2)), 102);
  const Value &sum = *ArrayValueElement(out, 1);
  ASSERT_EQ(sum.kind, kExpr);
  EXPECT_EQ(ValueExprOperator(sum), 8);
  Value operand;
  ValueExprGetOperand(sum, 1, operand);
  EXPECT_EQ(ValueAsNumber(operand), 101);
  ValueExprGetOperand(expr, 1, operand);
  EXPECT_EQ(operand.kind, kParameterRef) << "the input keeps its parameter";
  EXPECT_EQ(ArrayValueElement(array, 2)->kind, kParameterRef);
}

}  // namespace
}  // namespace vosk::test
