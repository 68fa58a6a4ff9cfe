// Checking, coercing and ordering call arguments against declarations.
#include "language/argument_checking.h"
#include "support/argument_check_doubles.h"

#include <gtest/gtest.h>

#include <optional>

#include <cmath>
#include <string>
#include <vector>

#include "language/call_binding.h"
#include "language/parameter_declarations.h"
#include "objects/attribute_store.h"
#include "objects/class_categories.h"
#include "objects/object_store_services.h"
#include "runtime/error_state.h"
#include "runtime/numbered_messages.h"
#include "runtime/value.h"
#include "objects/builtin_objects.h"
#include "support/definition_doubles.h"
#include "support/value_fixtures.h"

namespace vosk::test {
namespace {

// Element list of the index object I of the fixture.
Value gIndexElements;

class ArgumentCheckingTest : public DefinitionTest {
 protected:
  void SetUp() override {
    DefinitionTest::SetUp();
    ObjectStoreServices s = TheObjectStoreServices();
    s.evaluateValue = [](const Value &in, Value &out, int32_t) { out = in; };
    InstallObjectStoreServices(s);
    index_ = Make(kClassIndex, "I");
    variable_ = Make(kClassVariable, "V");
    function_ = Make(kClassUserFunction, "F");
    doubles_.emplace();
    ArgumentCheckServices a = TheArgumentCheckServices();
    a.indexValue = [](ObjectId, Value &out) { out = gIndexElements; };
    InstallArgumentCheckServices(a);
    gIndexElements = Array({Number(1), Number(2), Number(3)});
  }
  void TearDown() override {
    doubles_.reset();
    gIndexElements = Value();
    DefinitionTest::TearDown();
  }
  // The one parameter of a declaration text.
  Value Decl(const char *text) {
    ParameterList list;
    list.FromDeclaration(Text(text), function_);
    return list.Parameter(1);
  }
  static Value Array(std::vector<Value> elements, ObjectId index = 0) {
    ArrayRef ref(static_cast<int32_t>(elements.size()), false);
    Value v;
    v.SetArray(ref);
    if (index != 0) SetArrayIndex(v, index);
    for (size_t i = 0; i < elements.size(); ++i) SetArrayValueElement(v, static_cast<int32_t>(i + 1), elements[i]);
    return v;
  }
  static Value Id(ObjectId id) { return ObjectIdValue(id); }
  static Value Ref(int16_t n) {
    Value v;
    v.InitKind(kParameterRef);
    v.SetObjectId(n);
    return v;
  }
  // Checks the argument; answers the message text written ("" for none).
  std::string Check(const char *decl, const Value &argument, Value &result) {
    const Value d = Decl(decl);
    CheckArguments(d, result, argument, function_, 0);
    std::string out = TakeOutput();
    ClearErrorState();
    return out;
  }
  std::optional<ArgumentCheckDoubles> doubles_;
  ObjectId index_ = 0, variable_ = 0, function_ = 0;
};

// The text of a message with its placeholders as given.
std::string Message(int32_t id, std::vector<std::string> texts) {
  std::string m = LoadMessage(id);
  for (size_t i = 0; i < texts.size(); ++i) {
    std::string placeholder = "%";
    placeholder += std::to_string(i + 1);
    placeholder += '%';
    const size_t at = m.find(placeholder);
    if (at != std::string::npos) m.replace(at, placeholder.size(), texts[i]);
  }
  return m;
}

TEST_F(ArgumentCheckingTest, TypeTestsAndTheirMessages) {
  struct Case {
    const char *decl;
    Value argument;
    int32_t message;  // 0: accepted unchanged
  };
  ArrayRef constant(3, true);
  Value constantNumbers;
  constantNumbers.SetArray(constant);
  ValueAsArray(constantNumbers)->SetConstant(Number(4));
  const Case cases[] = {
      {"x : numeric", Array({Number(1), Number(2), TextOf("a")}), 40235},
      {"x : numeric", constantNumbers, 0},
      {"x : positive", Number(0), 40236},
      {"x : positive", Number(std::nan("")), 40236},
      {"x : positive", Number(0.5), 0},
      {"x : text", Number(1), 40237},
      {"x : reference", Number(1), 40241},
      {"x : sample", Array({Number(1)}), 40239},
      {"x : numeric sample", Array({Number(1), Number(2)}, kRunObjectId), 0},
  };
  for (const Case &c : cases) {
    Value result;
    const std::string out = Check(c.decl, c.argument, result);
    if (c.message == 0) {
      EXPECT_EQ(out, "") << c.decl;
      EXPECT_EQ(result.kind, c.argument.kind) << c.decl;
    } else {
      EXPECT_NE(out.find(Message(c.message, {"x", "F", "first"})), std::string::npos) << c.decl << "\n" << out;
      EXPECT_EQ(result.kind, kEmpty) << c.decl;
    }
  }
}

TEST_F(ArgumentCheckingTest, OmittedOptionalArgumentIsNotEvaluatedOrTested) {
  ObjectStoreServices s = TheObjectStoreServices();
  s.evaluateValue = [](const Value &, Value &, int32_t) { ADD_FAILURE() << "evaluated"; };
  InstallObjectStoreServices(s);
  Value result = Number(9);
  EXPECT_EQ(Check("x : optional positive ascending[I]", Value(), result), "");
  EXPECT_EQ(result.kind, kEmpty);
}

TEST_F(ArgumentCheckingTest, Coercions) {
  struct Case {
    const char *decl;
    Value argument;
    Value expected;  // Empty: a coercion failure (40278 or 40279)
  };
  const Case cases[] = {
      {"x : coerce numeric", TextOf("12"), Number(12)},
      {"x : coerce numeric", Value(), Number(0)},
      {"x : coerce numeric", SharedNullValue(), Number(0)},
      {"x : coerce numeric", TextOf("1+1"), Value()},
      {"x : coerce text", SharedNullValue(), TextOf("Null")},
      {"x : coerce text", Value(), TextOf("")},
      {"x : coerce text", Array({TextOf("a"), SharedNullValue()}), Array({TextOf("a"), TextOf("Null")})},
      {"x : coerce positive", TextOf("0"), Value()},
  };
  for (const Case &c : cases) {
    Value result;
    const std::string out = Check(c.decl, c.argument, result);
    if (c.expected.kind == kEmpty) {
      EXPECT_NE(out.find("could not be coerced"), std::string::npos) << c.decl << "\n" << out;
      EXPECT_EQ(result.kind, kEmpty);
      continue;
    }
    EXPECT_EQ(out, "") << c.decl;
    ASSERT_EQ(result.kind, c.expected.kind) << c.decl;
    if (result.kind == kNumber) {
      EXPECT_EQ(ValueAsNumber(result), ValueAsNumber(c.expected)) << c.decl;
    } else if (result.kind == kText) {
      EXPECT_EQ(ValueAsText(result).View(), ValueAsText(c.expected).View()) << c.decl;
    } else {
      EXPECT_EQ(ValueAsText(*ArrayValueElement(result, 2)).View(), "Null") << c.decl;
    }
  }
  Value number;
  EXPECT_EQ(Check("x : coerce text", Number(3), number), "");
  EXPECT_EQ(number.kind, kText);
  EXPECT_EQ(ValueAsText(number).View().substr(0, 1), "3");

  Value boxed;
  EXPECT_EQ(Check("x : coerce reference", Number(5), boxed), "");
  ASSERT_EQ(boxed.kind, kReference);
  EXPECT_EQ(ValueAsNumber(*ValueAsReference(boxed)), 5);

  RegisterCustomType(Text("Gizmo"), [](const Value *) { return true; });
  Value custom;
  EXPECT_NE(Check("x : coerce gizmo", Number(1), custom).find("not possible to coerce"), std::string::npos);
  ClearCustomTypesForTesting();
}

TEST_F(ArgumentCheckingTest, CoercionLeavesAnUnchangedArrayShared) {
  Value numbers = Array({Number(1), Number(2)});
  Value result;
  EXPECT_EQ(Check("x : coerce numeric", numbers, result), "");
  EXPECT_EQ(result.Pointer(), numbers.Pointer());
  // A changed element copies the array; the argument keeps its elements.
  Value mixed = Array({Number(1), TextOf("2")});
  EXPECT_EQ(Check("x : coerce numeric", mixed, result), "");
  EXPECT_NE(result.Pointer(), mixed.Pointer());
  EXPECT_EQ(ValueAsNumber(*ArrayValueElement(result, 2)), 2);
  EXPECT_EQ(ArrayValueElement(mixed, 2)->kind, kText);
}

TEST_F(ArgumentCheckingTest, IndexVariableAndVectorParameters) {
  Value result;
  EXPECT_NE(Check("J : index", Id(variable_), result).find(Message(40259, {"J", "F", "first"})), std::string::npos);
  EXPECT_EQ(Check("J : index", Id(index_), result), "");
  EXPECT_EQ(result.kind, kObjectId);
  EXPECT_EQ(result.Id(), index_);

  // A local of the caller whose argument is no object.
  ArgumentCheckServices a = TheArgumentCheckServices();
  a.currentCallArguments = [] {
    ArrayRef args(1, false);
    args.Body()->SetElement(1, Number(3));
    return args;
  };
  InstallArgumentCheckServices(a);
  EXPECT_NE(Check("v : variable", Ref(1), result).find(Message(40281, {"first", "F", "v"})), std::string::npos);
  EXPECT_EQ(Check("v : lvartype", Ref(1), result), "");
  EXPECT_EQ(result.kind, kParameterRef);
  EXPECT_NE(Check("v : variable", Number(1), result).find(Message(40280, {"first", "F", "v"})), std::string::npos);
  EXPECT_NE(Check("v : variable numeric", Id(variable_), result).find("should be numeric"), std::string::npos);
  EXPECT_EQ(Check("v : variable coerce numeric", Id(variable_), result), "");
  EXPECT_EQ(result.kind, kNumber);

  for (const Value &bad : {Number(1), Array({Array({Number(1)})})})
    EXPECT_NE(Check("v : vector", bad, result).find(Message(40284, {"first", "F", "v"})), std::string::npos);
  EXPECT_EQ(Check("v : vector", Array({Number(1), Number(2)}), result), "");
}

TEST_F(ArgumentCheckingTest, Ordering) {
  struct Case {
    const char *decl;
    Value argument;
    int32_t message;
  };
  const Case cases[] = {
      {"x : ascending", Array({Number(1), Number(2), Number(2), Number(3)}), 0},
      {"x : ascending", Array({Number(1), Number(3), Number(2)}), 40244},
      {"x : descending", Array({Number(3), Number(1), Number(2)}), 40245},
      {"x : ascending", Array({Array({Number(1)}, index_)}), 40246},
      {"x : ascending", Array({Array({Number(1), Number(2)}, kRunObjectId)}), 0},
      {"x : ascending[I]", Array({Number(1), Number(5), Number(2)}, index_), 40247},
      {"x : ascending[I]", Array({Number(1), Number(5), Number(7)}, index_), 0},
  };
  for (const Case &c : cases) {
    const Value d = Decl(c.decl);
    const bool ok = CheckOrdering(d, c.argument, NullArray(), function_);
    const std::string out = TakeOutput();
    ClearErrorState();
    EXPECT_EQ(ok, c.message == 0) << c.decl;
    if (c.message != 0) {
      std::string expected = Message(c.message, {"x", "F", "first", "I"});
      expected.resize(std::min<size_t>(expected.size(), 40));
      EXPECT_NE(out.find(expected), std::string::npos) << c.decl << "\n" << out;
    }
  }
}

TEST_F(ArgumentCheckingTest, OrdinalWords) {
  const std::pair<int32_t, const char *> cases[] = {{1, "first"},   {12, "twelfth"}, {15, "fifteenth"}, {16, "16th"},
                                                    {21, "21st"},    {22, "22nd"},    {23, "23rd"},       {31, "31st"},
                                                    {111, "111th"}, {112, "112th"}, {213, "213th"},     {101, "101st"}};
  for (const auto &[n, word] : cases) EXPECT_STREQ(OrdinalWord(n), word) << n;
}

TEST_F(ArgumentCheckingTest, CollectArrayObjectIdsTakesObjectEntriesOnly) {
  const ObjectId j = Make(kClassIndex, "J");
  ParameterList list;
  list.FromDeclaration(Text("x : numeric[J, K, I]; K : index"), function_);
  OidList ids;
  CollectArrayObjectIds(list.Parameter(1), ids);
  std::vector<ObjectId> seen;
  ForEachListedObject(ids, [&](ObjectId id) {
    seen.push_back(id);
    return false;
  });
  EXPECT_EQ(seen, (std::vector<ObjectId>{std::min(index_, j), std::max(index_, j)}));
}

}  // namespace
}  // namespace vosk::test
