// Parameter lists: declaration errors across parameters, and binding.
#include "language/call_binding.h"
#include "support/argument_check_doubles.h"

#include <gtest/gtest.h>

#include <optional>

#include <string>
#include <vector>

#include "language/argument_checking.h"
#include "language/parameter_declarations.h"
#include "objects/attribute_store.h"
#include "objects/class_categories.h"
#include "objects/object_store_services.h"
#include "runtime/error_state.h"
#include "runtime/numbered_messages.h"
#include "runtime/value.h"
#include "scripts/line_reader.h"
#include "support/definition_doubles.h"
#include "support/value_fixtures.h"

namespace vosk::test {
namespace {

// What the call evaluation double was handed.
struct BoundCall {
  ObjectId function = 0;
  std::vector<Value> arguments;
  std::vector<BoundParameterIndexes> indexes;
  int calls = 0;
};
BoundCall gCall;

bool RecordBoundCall(ObjectId function, const ArrayRef &bound, const BoundParameterIndexes *indexes, int32_t count,
                     int32_t, Value &result) {
  ++gCall.calls;
  gCall.function = function;
  gCall.arguments.clear();
  for (int32_t i = 1; i <= count; ++i) {
    Value v;
    bound.GetElement(i, v);
    gCall.arguments.push_back(v);
  }
  gCall.indexes.assign(indexes, indexes + count);
  result.SetNumber(42);
  return true;
}

Value Array3(double a, double b, double c) {
  ArrayRef ref(3, false);
  ref.Body()->SetElement(1, Number(a));
  ref.Body()->SetElement(2, Number(b));
  ref.Body()->SetElement(3, Number(c));
  Value v;
  v.SetArray(ref);
  return v;
}

class CallBindingTest : public DefinitionTest {
 protected:
  void SetUp() override {
    DefinitionTest::SetUp();
    doubles_.emplace();
    ObjectStoreServices s = TheObjectStoreServices();
    s.evaluateValue = [](const Value &in, Value &out, int32_t) { out = in; };
    InstallObjectStoreServices(s);
    InstallBoundCallEvaluator(RecordBoundCall);
    gCall = BoundCall{};
    index_ = Make(kClassIndex, "I");
    function_ = Make(kClassUserFunction, "F");
  }
  void TearDown() override {
    InstallBoundCallEvaluator(nullptr);
    gCall = BoundCall{};
    doubles_.reset();
    DefinitionTest::TearDown();
  }
  ParameterList Read(const char *text) {
    ParameterList list;
    list.FromDeclaration(Text(text), function_);
    return list;
  }
  static ArrayRef Args(std::vector<Value> values) {
    ArrayRef args(static_cast<int32_t>(values.size()), false);
    for (size_t i = 0; i < values.size(); ++i) args.Body()->SetElement(static_cast<int32_t>(i + 1), values[i]);
    return args;
  }
  std::optional<test::ArgumentCheckDoubles> doubles_;
  ObjectId index_ = 0, function_ = 0;
};

TEST_F(CallBindingTest, AnIndexListMayNotNameAnOptionalParameter) {
  ParameterList list;
  EXPECT_THROW(list.FromDeclaration(Text("(x : Number[I]; I : optional Index)"), function_), xParameterParseErr);
  const std::string out = TakeOutput();
  std::string expected = LoadMessage(40262);
  for (const auto &[placeholder, text] :
       {std::pair{"%1%", "first"}, {"%2%", "second"}, {"%3%", "x"}, {"%4%", "I"}})
    expected.replace(expected.find(placeholder), 3, text);
  EXPECT_NE(out.find(expected), std::string::npos) << out;
  // The caret stands one past the start of I's qualifier text.
  EXPECT_EQ(LineReader().tokenPosition, 21);
}

TEST_F(CallBindingTest, DeclarationTextJoinsNamesWithCommas) {
  EXPECT_EQ(Read("(x, y : numeric; z)").DeclarationText().View(), "x,y,z");
  const ParameterList none = Read("()");
  EXPECT_EQ(none.Count(), 0);
  EXPECT_EQ(none.DeclarationText().View(), "");
}

TEST_F(CallBindingTest, BindingChecksEveryArgumentAndHandsOverDeclaredIndexes) {
  const ParameterList list = Read("(x : numeric all[J]; J : index; s : optional text; t)");
  Value result;
  list.BindArguments(result, Args({Number(1), ObjectIdValue(index_), Value(), Number(7), Number(99)}), 0);
  EXPECT_EQ(TakeOutput(), "");
  ASSERT_EQ(gCall.calls, 1);
  EXPECT_EQ(gCall.function, function_);
  ASSERT_EQ(gCall.arguments.size(), 4u);  // the extra argument is ignored
  EXPECT_EQ(gCall.arguments[1].Id(), index_);
  EXPECT_EQ(gCall.arguments[2].kind, kEmpty);
  ASSERT_TRUE(gCall.indexes[0].declared);
  EXPECT_TRUE(gCall.indexes[0].all);
  ASSERT_EQ(gCall.indexes[0].ids.count, 1);
  EXPECT_EQ(gCall.indexes[0].ids.ids[0], index_);
  EXPECT_FALSE(gCall.indexes[1].declared);
  EXPECT_EQ(ValueAsNumber(result), 42);
}

TEST_F(CallBindingTest, AFailedCheckStopsBindingWithoutEvaluation) {
  const ParameterList list = Read("(x : numeric; y : ascending)");
  Value result = Number(1);
  list.BindArguments(result, Args({TextOf("a"), Number(2)}), 0);
  EXPECT_NE(TakeOutput().find("should be numeric"), std::string::npos);
  EXPECT_EQ(result.kind, kEmpty);
  EXPECT_EQ(gCall.calls, 0);
  ClearErrorState();

  list.BindArguments(result, Args({Number(1), Array3(3, 1, 2)}), 0);
  EXPECT_NE(TakeOutput().find("ascending order"), std::string::npos);
  EXPECT_EQ(gCall.calls, 0);
  ClearErrorState();

  AbortQuietly();
  list.BindArguments(result, Args({Number(1), Number(2)}), 0);
  EXPECT_EQ(gCall.calls, 0);
}

TEST_F(CallBindingTest, WithoutAnInstalledEvaluationTheCallIsAnInternalError) {
  InstallBoundCallEvaluator(nullptr);
  Value result = Number(1);
  Read("(x)").BindArguments(result, Args({Number(1)}), 0);
  EXPECT_TRUE(HasErrorClass(MessageClass::InternalError));
  EXPECT_EQ(result.kind, kEmpty);
}

}  // namespace
}  // namespace vosk::test
