// Tests of value and expression-node evaluation: dispatch by kind,
// parameters, reserved words, time credit, assignment, the dot and the
// reference operators.
#include "evaluator/expr_evaluation.h"
#include "evaluator/value_evaluation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <thread>

#include "evaluator/evaluation_collaborators.h"
#include "evaluator/shape_predicates.h"
#include "language/lexer.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/definition_texts.h"
#include "objects/object_map.h"
#include "objects/object_store_services.h"
#include "objects/system_variables.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/output_sink.h"
#include "runtime/sampler_seed.h"
#include "runtime/tex.h"
#include "runtime/value_text.h"
#include "support/engine_start_fixture.h"
#include "support/evaluator_values.h"
#include "support/value_fixtures.h"

namespace vosk {
namespace {

using test::At;
using test::Level;
using test::Node;
using test::Number;
using test::Numbers;
using test::TextOf;

// The argument tuple the collaborator double answers as the innermost call.
ArrayRef g_arguments;
// Hands out the address of the shared tuple, not a copy, so an assignment to a parameter changes
// g_arguments itself and a test can read it back.
ArrayRef *CallArguments() { return &g_arguments; }
// What the object-computation double gives, and how long it takes.
std::map<ObjectId, double> g_computed;
// Stays 0, meaning no delay, except in the test of time credit; TearDown sets it back.
int g_computeMilliseconds = 0;
void ComputeDouble(ObjectId object, Value &result, bool) {
  if (g_computeMilliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(g_computeMilliseconds));
  // An object without a value set for it gives -1, so a wrongly chosen object shows up in the
  // result. Asking count first keeps the lookup from inserting an entry.
  result.SetNumber(g_computed.count(object) ? g_computed[object] : -1);
}
// Starts at -1, which differs from the style a test expects, so a match also proves that the
// printer ran.
int32_t g_printStyle = -1;
// The printer double: a number as an integer, anything else as "L"; it
// records the array output style (system variable 41) it ran with.
void PrintDouble(const Value &value, int32_t) {
  // Read while printing, because the style in force during the call may be put back before the
  // test can look.
  g_printStyle = GetSystemVariable(41);
  // The cast makes 3.0 print as "3"; std::to_string on the double would give "3.000000".
  WriteString(value.kind == kNumber ? std::to_string(static_cast<int>(value.payload.number)) : std::string("L"));
}

// Evaluation runs here on a started engine with three groups of hooks replaced: the innermost
// call's arguments, the printer and the computation of objects. TearDown undoes these and also the
// file-wide variables and current-object ids that single tests change.
class EvaluationTest : public test::EngineStartTest {
 protected:
  void SetUp() override {
    test::EngineStartTest::SetUp();
    EvaluationCollaborators c{};
    c.currentCallArguments = CallArguments;
    // Plain arrays here hold evaluated elements: evaluation copies them.
    c.evalByIndexArray = [](const Value &array, Value &result, int32_t) { result = array; };
    InstallEvaluationCollaborators(c);
    ValueTextServices text{};
    text.printValue = PrintDouble;
    previousText_ = InstallValueTextServices(text);
    ObjectStoreServices s{};
    s.computeObjectValue = ComputeDouble;
    previousServices_ = InstallObjectStoreServices(s);
  }
  void TearDown() override {
    InstallObjectStoreServices(previousServices_);
    (void)InstallValueTextServices(previousText_);
    ResetEvaluationCollaborators();
    // The tuple lives in a file-wide variable and would otherwise outlast the engine, so it is
    // released before the base class stops it.
    g_arguments.Release();
    g_computed.clear();
    g_computeMilliseconds = 0;
    // Tests set these to simulate work inside a definition. Left in place, they would make a later
    // assignment at command level look like one inside a definition.
    SetContextObject(0);
    SetCurrentEvalObject(0);
    test::EngineStartTest::TearDown();
  }
  // Gives back only the id and lets go of the record. A temporary object needs its record held, so
  // a test that uses one calls Create itself.
  ObjectId NewObject(const char *name, int32_t classCode, bool temporary = false) {
    NameText n;
    n.Assign(name);
    return TheObjectMap().Create(n, classCode, temporary)->id;
  }
  // The result begins as a fresh value. Tests of whether an old result survives call EvaluateValue
  // with a result of their own instead.
  Value Evaluate(const Value &v) {
    Value result;
    EvaluateValue(v, result, 0);
    return result;
  }
  // Builds a level without an index, marks it as a tuple and makes it the innermost call's
  // arguments, replacing the earlier ones.
  void SetArguments(std::initializer_list<Value> arguments) {
    Value tuple = Level(0, arguments);
    SetArrayObjectTuple(tuple, 1);
    g_arguments = ValueAsArrayRef(tuple);
  }
  ObjectStoreServices previousServices_{};
  ValueTextServices previousText_{};
};

Value Id(ObjectId id, int32_t kind = kObjectId) {
  Value v;
  v.AssignObjectId(id);
  // Set after AssignObjectId so that the requested kind is the one that stays. With kParameterRef
  // the id is an argument position counted from 1, not an object.
  v.kind = kind;
  return v;
}

TEST_F(EvaluationTest, ResultsAreCopiedNullArrayAndAbortLeaveTheResult) {
  EXPECT_EQ(test::NumberIn(Evaluate(Number(4))), 4);
  EXPECT_EQ(test::TextIn(Evaluate(TextOf("t"))), "t");
  Value nullArray;
  nullArray.kind = kArray;
  // The 8 is a marker: if it is still there after the call, evaluation left the result alone.
  Value result = Number(8);
  EvaluateValue(nullArray, result, 0);
  EXPECT_EQ(test::NumberIn(result), 8);
  test::SetAborted(true);
  EvaluateValue(Number(1), result, 0);
  EXPECT_EQ(test::NumberIn(result), 8);
  test::SetAborted(false);
}

// Here the old result does not survive: the 1 is replaced by Empty along with the message, whereas
// a null array leaves it alone.
TEST_F(EvaluationTest, TupleCodedArraysAreAnInternalError) {
  Value tuple = Numbers(0, {1});
  SetArrayKind(tuple, kTupleCoded);
  Value result = Number(1);
  EvaluateValue(tuple, result, 0);
  EXPECT_EQ(result.kind, kEmpty);
  EXPECT_NE(TakeOutput().find("This kind of call cannot be evaluated"), std::string::npos);
  EXPECT_TRUE(HasErrorClass(MessageClass::InternalError));
}

// Reserved words have four outcomes as operands: 20 silently keeps the old result, 58 gives Null,
// 37 keeps the old result but writes a message, and 5 is reported as a type word.
TEST_F(EvaluationTest, ReservedWordsAsOperands) {
  Value result = Number(3);
  EvaluateValue(Id(BuiltinOid(kClassReservedWord, 20), kObjectIdAlt), result, 0);
  EXPECT_EQ(test::NumberIn(result), 3);
  EXPECT_EQ(TakeOutput(), "");
  EvaluateValue(Id(BuiltinOid(kClassReservedWord, 58), kObjectIdAlt), result, 0);
  EXPECT_EQ(result.kind, kNull) << "NULL reads back as Null";
  Value equal;
  // NULL does not compare equal to the number 0, so the comparison itself gives 0.
  EvaluateValue(Node(kTokenEqual, Id(BuiltinOid(kClassReservedWord, 58), kObjectIdAlt), Number(0)), equal, 0);
  EXPECT_EQ(test::NumberIn(equal), 0);

  // The result holds Null from the steps above; a number is needed to show that the next word
  // leaves it alone.
  result = Number(3);
  EvaluateValue(Id(BuiltinOid(kClassReservedWord, 37), kObjectIdAlt), result, 0);
  EXPECT_EQ(test::NumberIn(result), 3);
  EXPECT_NE(TakeOutput().find("The object itself has no value here"), std::string::npos);
  // Clears what the message left behind, so the next word is evaluated from a clean error state.
  ClearErrorState();
  EvaluateValue(Id(BuiltinOid(kClassReservedWord, 5), kObjectIdAlt), result, 0);
  EXPECT_NE(TakeOutput().find("is a type word"), std::string::npos);
}

TEST_F(EvaluationTest, ParameterReferences) {
  const ObjectId variable = NewObject("Va", kClassVariable);
  const ObjectId function = NewObject("Fx", kClassUserFunction);
  g_computed[variable] = 42;
  // Positions 1 to 3 exist, so the references 0 and 4 below fall just outside on either side and
  // give Empty. A variable argument is computed to 42, while a function argument comes back as its
  // own id.
  SetArguments({Number(1), Id(variable), Id(function)});
  EXPECT_EQ(Evaluate(Id(0, kParameterRef)).kind, kEmpty);
  EXPECT_EQ(Evaluate(Id(4, kParameterRef)).kind, kEmpty);
  EXPECT_EQ(test::NumberIn(Evaluate(Id(1, kParameterRef))), 1);
  EXPECT_EQ(test::NumberIn(Evaluate(Id(2, kParameterRef))), 42) << "a variable argument is computed";
  const Value stays = Evaluate(Id(3, kParameterRef));
  EXPECT_EQ(stays.kind, kObjectId);
  EXPECT_EQ(stays.Id(), function);
}

TEST_F(EvaluationTest, TheCallersOwnTimeExcludesTheObjectsItReads) {
  const ObjectId a = NewObject("Aa", kClassVariable);
  const ObjectId b = NewObject("Bb", kClassVariable);
  SetCurrentEvalObject(a);
  g_computeMilliseconds = 30;
  Evaluate(Id(b));
  // The time spent on Bb is subtracted from the object that reads it. Nothing else is timed for
  // Aa, so its own time drops to about -30 milliseconds. The sleep lasts at least 30, and the
  // bound of -25 leaves room for clock granularity.
  EXPECT_LE(TheObjectMap().Peek(a)->selfTime, -25);
}

TEST_F(EvaluationTest, UnaryNodesReferenceAndMalformedNodes) {
  const Value negated = Evaluate(Node(kTokenMinus, Numbers(600, {1, -2})));
  EXPECT_EQ(test::LevelId(negated), 600);
  EXPECT_EQ(test::NumberIn(At(negated, 1)), -1);
  const Value x = Numbers(600, {5});
  const Value ref = Evaluate(Node(kTokenReference, x));
  ASSERT_EQ(ref.kind, kReference);
  EXPECT_TRUE(test::SameValue(*static_cast<Value *>(ref.Pointer()), x));
  // Compares the array pointers, not the contents: following a reference yields the same array
  // that was referred to, not a copy.
  EXPECT_EQ(Evaluate(Node(kTokenHash, Node(kTokenReference, x))).Pointer(), x.Pointer());

  for (int32_t arity : {0, 4}) {
    Value node = Node(kTokenPlus, Number(1), Number(2));
    // The node is built with two operands and then given a count that does not fit, as 0 and 4 are
    // both refused. The old result of 1 must become Empty.
    static_cast<ExprNode *>(node.Pointer())->arity = arity;
    Value result = Number(1);
    EvaluateValue(node, result, 0);
    EXPECT_EQ(result.kind, kEmpty) << arity;
    EXPECT_NE(TakeOutput().find("Malformed expression"), std::string::npos);
    ClearErrorState();
  }
}

TEST_F(EvaluationTest, AssignmentToAParameterReplacesTheArgument) {
  SetArguments({Number(1), Number(2)});
  EXPECT_EQ(test::NumberIn(Evaluate(Node(kTokenAssign, Id(2, kParameterRef), Number(5)))), 5);
  Value second;
  // Reads the tuple itself, which shows that the argument was replaced and not merely that the
  // assignment returned 5.
  g_arguments.GetElement(2, second);
  EXPECT_EQ(test::NumberIn(second), 5);
  // The tuple has two arguments, so position 3 cannot be assigned and the result is Empty.
  EXPECT_EQ(Evaluate(Node(kTokenAssign, Id(3, kParameterRef), Number(5))).kind, kEmpty);
}

TEST_F(EvaluationTest, CommandLevelAssignmentStoresTheDefinitionInTheTableCallStyle) {
  const ObjectId v = NewObject("Vv", kClassVariable);
  // Set to 3 so that it differs from the style 1 that the printer must see. The check on system
  // variable 41 below then proves that the 3 was put back after printing.
  const int32_t style = ExchangeSystemVariable41(3);
  // The definition text is the printer's output, captured.
  std::unique_ptr<OutputSink> sink = InstallOutputSink(std::make_unique<BufferOutputSink>());
  const Value result = Evaluate(Node(kTokenAssign, Id(v), Node(kTokenPlus, Number(1), Number(2))));
  (void)InstallOutputSink(std::move(sink));
  EXPECT_EQ(test::NumberIn(result), 3);
  // The stored text is that of the evaluated value, "3", not of the expression 1 + 2.
  EXPECT_EQ(GetTextAttribute(v, kAttrDefinitionText).View(), "3");
  EXPECT_EQ(g_printStyle, 1);
  EXPECT_EQ(GetSystemVariable(41), 3);
  (void)ExchangeSystemVariable41(style);
}

TEST_F(EvaluationTest, AssignmentInsideADefinition) {
  const ObjectId owner = NewObject("Owner", kClassVariable);
  // A context object other than 0 is what makes the following assignments count as being inside a
  // definition.
  SetContextObject(owner);
  // A literal assigned to a system-variable object seeds the generator.
  for (ObjectId target : {ObjectId{450}, ObjectId{541}, kRunObjectId}) {
    // Zeroed for each target, so a nonzero seed afterwards must come from this assignment.
    SamplerSeed() = 0;
    Evaluate(Node(kTokenAssign, Id(target), Number(7)));
    EXPECT_NE(SamplerSeed(), 0) << target;
    EXPECT_EQ(TakeOutput(), "") << target;
  }
  // Object 450 took a literal above; an expression on the right is refused for the same target.
  Evaluate(Node(kTokenAssign, Id(450), Node(kTokenPlus, Number(1), Number(2))));
  EXPECT_NE(TakeOutput().find("cannot be on the left hand of an assignment"), std::string::npos);
  ClearErrorState();
  NameText name;
  name.Assign("VAR542");
  // Creates the object when the id is free, so the refusal below concerns an existing variable. Id
  // 541 was accepted above, which puts 542 just past the last accepted one of that run.
  if (!TheObjectMap().IsUsed(542)) TheObjectMap().CreateAt(542, name, kClassVariable, false);
  Evaluate(Node(kTokenAssign, Id(542), Number(7)));
  EXPECT_NE(TakeOutput().find("cannot be on the left hand"), std::string::npos);
}

TEST_F(EvaluationTest, DotFindsTheLocalIndexFirstWithoutRegardToCase) {
  const ObjectId global = NewObject("Ind", kClassIndex);
  NameText localName;
  localName.Assign("IND");
  const ObjRef localRecord = TheObjectMap().Create(localName, kClassIndex, true);  // a temporary lives while held
  const ObjectId local = localRecord->id;
  const ObjectId other = NewObject("Other", kClassIndex);
  // Only the local index gets a value. The global Ind would compute to -1, so the 7 below proves
  // which of the two was found, even though the global one is the outer level.
  g_computed[local] = 7;
  const Value a = Level(global, {Level(local, {Numbers(other, {1})})});
  Value result;
  EvalDotOperator(a, TextOf("ind"), result, true);
  EXPECT_EQ(result.Id(), local);
  EXPECT_EQ(test::NumberIn(Evaluate(Node(kTokenDot, a, TextOf("Ind")))), 7);
  EvalDotOperator(a, TextOf("other"), result, true);
  EXPECT_EQ(result.Id(), other);

  EvalDotOperator(a, Number(1), result, false);
  EXPECT_NE(TakeOutput().find("A dot operator must be followed by a name"), std::string::npos);
  ClearErrorState();
  EvalDotOperator(a, TextOf("Nope"), result, false);
  EXPECT_EQ(result.kind, kEmpty);
  const std::string shown = TakeOutput();
  EXPECT_NE(shown.find("The value is not indexed by Nope"), std::string::npos) << shown;
}

TEST_F(EvaluationTest, ReferenceIndexListsNameAtMostFifteenIndexes) {
  const ObjectId i = NewObject("Ri", kClassIndex);
  IndexIdSet ids;
  EXPECT_TRUE(CollectReferenceIndexes(Level(0, {Id(i)}), ids));
  EXPECT_EQ(ids.count, 1);
  EXPECT_EQ(ids.ids[0], i);
  // All sixteen entries name the same index, so the limit applies to the entries as written and
  // repeats are not merged first.
  std::vector<Value> sixteen(16, Id(i));
  EXPECT_FALSE(CollectReferenceIndexes(Level(0, sixteen), ids));
  EXPECT_NE(TakeOutput().find("at most 15 indexes"), std::string::npos);
  ClearErrorState();
  EXPECT_FALSE(CollectReferenceIndexes(Level(0, {Node(kTokenPlus, Number(1), Number(2))}), ids));
  ClearErrorState();
  SetArguments({Number(1)});
  // The parameter reference is followed to its argument, which is the number 1 and so cannot name
  // an index.
  EXPECT_FALSE(CollectReferenceIndexes(Level(0, {Id(1, kParameterRef)}), ids)) << "an argument that is no object";
}

}  // namespace
}  // namespace vosk
