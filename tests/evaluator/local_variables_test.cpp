// Tests of locals: the store in the call frames (numbering, growth, the
// frame's life, temporary objects kept alive), detaching results from a
// local index, and the declarations, loops and local indexes evaluated from
// definitions on an engine started through the flat C API.
#include "evaluator/local_variables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "evaluator/builtin_families.h"
#include "evaluator/call_stack.h"
#include "evaluator/local_indexes.h"
#include "language/token_stream.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "objects/object_value.h"
#include "objects/record_accessors.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/tex.h"
#include "support/call_fixture.h"
#include "support/evaluator_values.h"
#include "support/host_api_fixture.h"
#include "support/value_fixtures.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

using test::At;
using test::Level;
using test::Number;
using test::NumberIn;
using test::Numbers;

constexpr ObjectId kVariable = 600;
constexpr int16_t kDepth = 3;

ArrayRef FrameTuple() { return CurrentCallArguments(); }

double SlotNumber(int32_t n) {
  Value v;
  FrameTuple().GetElement(n, v);
  return v.kind == kNumber ? v.payload.number : -1;
}

class LocalStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearCallStack(); }
  void TearDown() override { ClearCallStack(); }
};

TEST_F(LocalStoreTest, AVariablesLocalsGetAFrameOfTheirOwnNumberedFromOne) {
  ASSERT_TRUE(PushLocalValue(kVariable, kDepth, Number(5)));
  EXPECT_EQ(CallDepth(), 1);
  EXPECT_TRUE(InnermostCallIs(kVariable, kDepth));
  EXPECT_EQ(InnermostCallArgCount(), 1);
  EXPECT_EQ(FrameTuple().Length(), kLocalTupleStep);
  // A nested local takes the next place; a sibling after it the same again.
  ASSERT_TRUE(PushLocalValue(kVariable, kDepth, Number(6)));
  EXPECT_EQ(InnermostCallArgCount(), 2);
  PopLocalValue();
  EXPECT_EQ(SlotNumber(2), -1);  // emptied
  ASSERT_TRUE(PushLocalValue(kVariable, kDepth, Number(7)));
  EXPECT_EQ(InnermostCallArgCount(), 2);
  EXPECT_EQ(SlotNumber(1), 5);
  EXPECT_EQ(SlotNumber(2), 7);
  // Another key (a nested evaluation) makes a frame of its own.
  ASSERT_TRUE(PushLocalValue(kVariable, kDepth + 1, Number(8)));
  EXPECT_EQ(CallDepth(), 2);
  EXPECT_EQ(SlotNumber(1), 8);
  PopLocalValue();
  PopLocalValue();
  PopLocalValue();
  EXPECT_EQ(CallDepth(), 0);
  PopLocalValue();  // nothing in use: nothing happens
  EXPECT_EQ(CallDepth(), 0);
}

TEST_F(LocalStoreTest, AFunctionsLocalsFollowItsParametersAndLeaveItsFrame) {
  // The call's tuple is shared with whoever built it: it must not change.
  ArrayRef call = ValueAsArrayRef(Numbers(0, {1, 2}));
  ASSERT_TRUE(PushCallFrame(kVariable, kDepth, call, 2));
  ASSERT_TRUE(PushLocalValue(kVariable, kDepth, Number(30)));
  EXPECT_EQ(InnermostCallArgCount(), 3);
  EXPECT_EQ(FrameTuple().Length(), kLocalTupleStep);
  EXPECT_EQ(SlotNumber(1), 1);
  EXPECT_EQ(SlotNumber(2), 2);
  EXPECT_EQ(SlotNumber(3), 30);
  ASSERT_TRUE(PushLocalValue(kVariable, kDepth, Number(40)));
  EXPECT_EQ(InnermostCallArgCount(), 4);
  PopLocalValue();
  ASSERT_TRUE(PushLocalValue(kVariable, kDepth, Number(41)));
  EXPECT_EQ(InnermostCallArgCount(), 4);
  PopLocalValue();
  PopLocalValue();
  EXPECT_EQ(CallDepth(), 1);
  EXPECT_EQ(InnermostCallArgCount(), 2);
  EXPECT_EQ(call.Length(), 2);
  (void)PopCallFrame();
}

TEST_F(LocalStoreTest, TheFrameOfAFunctionWithoutParametersOutlivesItsLocals) {
  ASSERT_TRUE(PushCallFrame(kVariable, kDepth, MakeArray(0, false), 0));
  ASSERT_TRUE(PushLocalValue(kVariable, kDepth, Number(1)));
  EXPECT_EQ(InnermostCallArgCount(), 1);
  PopLocalValue();
  EXPECT_EQ(CallDepth(), 1);
  EXPECT_EQ(InnermostCallArgCount(), 0);
}

TEST_F(LocalStoreTest, TheTupleGrowsBy31PlacesKeepingTheValuesInUse) {
  for (int32_t i = 1; i <= 31; ++i) ASSERT_TRUE(PushLocalValue(kVariable, kDepth, Number(i)));
  EXPECT_EQ(FrameTuple().Length(), 31);
  ASSERT_TRUE(PushLocalValue(kVariable, kDepth, Number(32)));
  EXPECT_EQ(FrameTuple().Length(), 62);
  EXPECT_EQ(InnermostCallArgCount(), 32);
  for (int32_t i = 1; i <= 32; ++i) EXPECT_EQ(SlotNumber(i), i) << i;
  for (int32_t i = 1; i <= 32; ++i) PopLocalValue();
  EXPECT_EQ(CallDepth(), 0);
}

// Engine-level tests: definitions parsed and computed by the real layers.
class LocalsModelTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
    // Identifiers name exactly, as after the script statements that define
    // objects (the host calls leave the lookup mode as they find it).
    SetIdentifierLookupMode(2);
    Define("Index", "I", "[1, 2, 3]");
    Define("Index", "J", "[1, 2]");
    Define("Variable", "B", "I * 10 + J");
    Drain();
  }
  void TearDown() override {
    ResetBuiltinFamilies();
    test::HostApiTest::TearDown();
  }
  static ObjectId Named(const std::string &name) {
    NameText n;
    n.Assign(name.c_str());
    return FindObjectByName(UppercaseNameText(n));
  }
  void Define(const char *cls, const std::string &name, const std::string &definition) {
    ASSERT_TRUE(QuorvelEngine_CreateObject(handle_, "M", cls, name.c_str())) << Drain();
    ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, name.c_str(), "Definition", definition.c_str())) << Drain();
  }
  Value Compute(const std::string &name) {
    Value v;
    ClearErrorState();
    ComputeObjectValue(Named(name), v, false);
    output_ = Drain();
    return v;
  }
public:
  // The value as text: numbers, and arrays as Index[elements] with the
  // indexes named I, J, self (the computed object), 0 or tmp.
  std::string Shape(const Value &v, ObjectId self) {
    switch (v.kind) {
      case kEmpty: return "Empty";
      case kNumber: {
        char text[32];
        std::snprintf(text, sizeof text, "%g", v.payload.number);
        return text;
      }
      case kObjectId: return "#";
      case kArray: {
        if (v.Pointer() == nullptr || ArrayKind(v) != kByIndex) return "tuple";
        const ObjectId id = ArrayIndexOid(v);
        std::string s = id == 0 ? "0" : id == Named("I") ? "I" : id == Named("J") ? "J" : id == self ? "self" : "tmp";
        s += "[";
        for (int32_t i = 1; i <= ArrayLength(v); ++i) {
          if (i > 1) s += ',';
          s += Shape(At(v, i), self);
        }
        return s + "]";
      }
      default: return "kind" + std::to_string(v.kind);
    }
  }
protected:
  // Temporary objects alive in the table.
  static int32_t TemporaryObjects() {
    int32_t n = 0;
    for (ObjectId id = 1; id < kHighestObjectId; ++id) {
      const ObjectRecord *r = TheObjectMap().Peek(id);
      if (r != nullptr && r->temporary != 0) ++n;
    }
    return n;
  }
  std::string output_;
};

TEST_F(LocalsModelTest, DeclarationsEvaluateTheirBodiesWithTheLocalBound) {
  struct Case {
    const char *definition;
    const char *shape;
    const char *name = nullptr;
  } cases[] = {
      {"VAR x := 5 Do x + 1", "6"},
      {"VAR x := 1 Do (VAR y := 2 Do x + y) * 10 + (VAR z := 4 Do x + z)", "35"},
      {"VAR x := 5 Do x := x + 1", "6"},
      {"VAR i := 0 Do (WHILE i < 3 Do i := i + 1)", "3"},
      // Designation I: the body once per element of I.
      {"For j := I Do j * 2", "I[2,4,6]"},
      {"For j := I Do 7", "I[7,7,7]"},
      {"VAR x := B In J Do x * 2", "I[J[22,24],J[42,44],J[62,64]]"},
      {"VAR x[I] := B Do x + 1", "I[J[12,13],J[22,23],J[32,33]]"},
      {"using x := B in each J do x", "I[J[11,12],J[21,22],J[31,32]]"},
      {"For j [] := I Do j * 2", "I[2,4,6]"},
      {"For j [] := [1, 2, 3] Do j * 2", "self[2,4,6]"},
      // A list becomes an index of its own; the result falls back to the
      // null index, which the variable then indexes by itself.
      {"VAR x := [10, 20, 30] Do x + 1", "self[11,21,31]"},
      {"VAR x := [10, 20, 30] Do I + x", "self[I[11,12,13],I[21,22,23],I[31,32,33]]"},
      {"VAR x := [10, 20, 30] Do 4", "4"},
      // INDEXLOCAL's index stays with the result that carries it.
      {"Index K := [1, 2, 3] Do K * 2", "tmp[2,4,6]", "P"},
      {"INDEX K / 'Shown' := [5, 6] do K + I", "I[tmp[6,7],tmp[7,8],tmp[8,9]]", "S"},
      // A designation naming the local index of a value.
      {"VAR x := P In P.K Do x + 1", "tmp[3,5,7]"},
  };
  int32_t n = 0;
  for (const Case &c : cases) {
    std::string name = "V";
    name += std::to_string(++n);
    if (c.name != nullptr) name = c.name;
    Define("Variable", name, c.definition);
    const Value v = Compute(name);
    EXPECT_EQ(Shape(v, Named(name)), c.shape) << c.definition << "\n" << output_;
    EXPECT_EQ(CallDepth(), 0) << c.definition;
  }
  // Only the two INDEXLOCAL indexes live on, held by the cached results.
  EXPECT_EQ(TemporaryObjects(), 2);
  const ObjectRecord *shown = TheObjectMap().Peek(test::LevelId(At(Compute("S"), 1)));
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->name.View(), "SHOWN");
}

TEST_F(LocalsModelTest, ALocalKeepsATemporaryObjectAliveUntilItIsRemoved) {
  ObjRef holder = TheObjectMap().Create(EmptyNameText, kClassIndex, true);
  const ObjectId id = holder->id;
  const uint32_t before = holder->refCount;
  Value local;
  local.SetObjectId(id);
  ASSERT_TRUE(PushLocalValue(kVariable, kDepth, local));
  EXPECT_EQ(holder->refCount, before + 1);
  // The body assigns the local something else: the reference still goes.
  InnermostCallArguments()->Body()->Element(1) = Number(3);
  PopLocalValue();
  EXPECT_EQ(holder->refCount, before);
  holder.Release();
  EXPECT_EQ(TheObjectMap().Peek(id), nullptr);
}

TEST_F(LocalsModelTest, AFullCallStackTakesNoLocal) {
  int32_t pushed = 0;
  while (PushCallFrame(kVariable, static_cast<int16_t>(pushed), MakeArray(0, false), 0)) ++pushed;
  ClearErrorState();
  Drain();
  Value result = Number(1);
  EvalWithLocal(Number(2), Number(3), 0, result);
  EXPECT_EQ(result.kind, kEmpty);
  EXPECT_NE(Drain().find("Too many nested function calls"), std::string::npos);
  EXPECT_EQ(CallDepth(), pushed);
  ClearCallStack();
  ClearErrorState();
}

TEST_F(LocalsModelTest, ARangeLoopsOverItsOwnElements) {
  // "For j := 1 .. 3": the designation is the Sequence built-in's object
  // and the value's own outer index is the loop index.
  Value local;
  local.kind = kParameterRef;
  local.payload.id = 1;
  Value word;
  word.kind = kObjectIdAlt;
  word.payload.id = BuiltinOid(8, 14);
  Value sequence;
  sequence.kind = kObjectId;
  sequence.payload.id = BuiltinOid(4, 25);
  const Value call = test::BuiltinCallOf(68, {local, word, Number(0), test::Node(10, local, Number(2)), sequence});
  Value result;
  EvalLocalDeclaration(68, call, Numbers(0, {1, 2, 3}), 0, result);
  EXPECT_EQ(Shape(result, 0), "0[2,4,6]") << Drain();
  EXPECT_EQ(CallDepth(), 0);
}

TEST_F(LocalsModelTest, FunctionLocalsFollowTheParameters) {
  ASSERT_TRUE(QuorvelEngine_CreateObject(handle_, "M", "Function", "F"));
  SetTextAttribute(Named("F"), kAttrParameterText, TexFromCString("(a, b)"));
  ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "F", "Definition",
                                   "(VAR x := a * 10 Do (VAR y := b Do x + y)) * 100 + (VAR z := b Do z)"))
      << Drain();
  Define("Variable", "X", "F(3, 4)");
  const Value v = Compute("X");
  EXPECT_EQ(Shape(v, Named("X")), "3404") << output_;
  EXPECT_EQ(CallDepth(), 0);
}

// The body sees the local's value: Abs is replaced by a double that
// records its argument and gives back the number of calls.
std::vector<std::string> g_seen;
LocalsModelTest *g_test = nullptr;
void RecordArgument(int32_t, const Value &, const Value &args, Value &result, int32_t) {
  g_seen.push_back(g_test->Shape(args, 0) + (args.kind == kObjectId ? std::to_string(ObjectClass(args.Id())) : ""));
  result.SetNumber(static_cast<double>(g_seen.size()));
}

TEST_F(LocalsModelTest, LoopsBindOneSliceAtATime) {
  g_test = this;
  (void)InstallBuiltinFamily(BuiltinFamily::kElementary, RecordArgument);
  struct Case {
    const char *definition;
    std::vector<std::string> seen;
    const char *shape;
  } cases[] = {
      // The bracket form keeps I whole and iterates J.
      {"VAR x[I] := B Do Abs(x)", {"I[11,21,31]", "I[12,22,32]"}, "J[1,2]"},
      {"For j := I Do Abs(j)", {"1", "2", "3"}, "I[1,2,3]"},
      {"VAR x := B In I Do Abs(x)", {"J[11,12]", "J[21,22]", "J[31,32]"}, "I[1,2,3]"},
      // Without designation the local holds the list's index itself.
      {"VAR x := [7, 8] Do Abs(x)", {"tmp[7,8]"}, "1"},
      {"For j [] := I Do Abs(j)", {"1", "2", "3"}, "I[1,2,3]"},
  };
  int32_t n = 0;
  for (const Case &c : cases) {
    g_seen.clear();
    std::string name = "L";
    name += std::to_string(++n);
    Define("Variable", name, c.definition);
    const Value v = Compute(name);
    EXPECT_EQ(g_seen, c.seen) << c.definition << "\n" << output_;
    EXPECT_EQ(Shape(v, Named(name)), c.shape) << c.definition;
  }
}

// A body that aborts on its second evaluation.
void AbortOnSecond(int32_t, const Value &, const Value &, Value &result, int32_t) {
  g_seen.push_back("call");
  if (g_seen.size() == 2) test::SetAborted(true);
  result.SetNumber(1);
}

TEST_F(LocalsModelTest, AnAbortEndsTheLoopWithNothingLeftBehind) {
  (void)InstallBuiltinFamily(BuiltinFamily::kElementary, AbortOnSecond);
  // A loop stops at the abort with an Empty result; a list's index keeps
  // its value and definition through an abort and still leaves the table.
  struct Case {
    const char *definition;
    size_t calls;
  } cases[] = {{"For j := I Do Abs(j)", 2}, {"VAR x := B in each J Do Abs(x)", 2},
               {"VAR x := [1, 2, 3] Do Abs(x) + Abs(x)", 2}};
  for (const Case &c : cases) {
    g_seen.clear();
    Define("Variable", "X", c.definition);
    Value v = Number(9);
    ClearErrorState();
    ComputeObjectValue(Named("X"), v, false);
    EXPECT_EQ(g_seen.size(), c.calls) << c.definition;
    EXPECT_EQ(v.kind, kEmpty) << c.definition;
    test::SetAborted(false);
    EXPECT_EQ(CallDepth(), 0) << c.definition;
    EXPECT_EQ(TemporaryObjects(), 0) << c.definition;
    ASSERT_TRUE(QuorvelEngine_DeleteObject(handle_, "X"));
    Drain();
  }
}

TEST_F(LocalsModelTest, IndexLocalOfANestedValueIsNoList) {
  Define("Variable", "X", "Index K := B Do K");
  const Value v = Compute("X");
  EXPECT_EQ(v.kind, kEmpty);
  EXPECT_NE(output_.find("The value for the local index is not a list"), std::string::npos) << output_;
  EXPECT_EQ(CallDepth(), 0);
  EXPECT_EQ(TemporaryObjects(), 0);
}

TEST_F(LocalsModelTest, IndexLocalNameMustEvaluateToAText) {
  Define("Variable", "X", "INDEX K / 5 := [1, 2] Do K");
  const Value v = Compute("X");
  EXPECT_EQ(v.kind, kEmpty);
  EXPECT_NE(output_.find("does not evaluate to a single text string"), std::string::npos) << output_;
  EXPECT_EQ(TemporaryObjects(), 0);
}

TEST_F(LocalsModelTest, ListIndexesLeaveNothingBehindAndSharedListsKeepTheirIndex) {
  // The list is B's own cached value, over B: relabelling it for the local
  // must not change B.
  Define("Variable", "C", "[4, 5]");
  Value before = Compute("C");
  ASSERT_EQ(Shape(before, Named("C")), "self[4,5]");
  Define("Variable", "X", "VAR x := [1, 2] Do x");
  EXPECT_EQ(Shape(Compute("X"), Named("X")), "self[1,2]") << output_;
  EXPECT_EQ(Shape(before, Named("C")), "self[4,5]");
  EXPECT_EQ(TemporaryObjects(), 0);
}

TEST_F(LocalsModelTest, DetachingTurnsTheLocalIndexIntoTheNullIndex) {
  ObjRef holder;
  Value elements = Numbers(0, {1, 2});
  const ObjectId k = MakeTemporaryIndex(EmptyNameText, Number(0), elements, holder);
  ASSERT_EQ(test::LevelId(elements), k);
  const ObjectId i = Named("I");
  // Outermost: relabelled.
  Value outer = Level(k, {Number(1), Number(2)});
  DetachLocalIndex(k, outer);
  EXPECT_EQ(test::LevelId(outer), 0);
  // Nested: brought outermost.
  Value nested = Level(i, {Numbers(k, {1, 2}), Numbers(k, {3, 4}), Numbers(k, {5, 6})});
  DetachLocalIndex(k, nested);
  ASSERT_EQ(test::LevelId(nested), 0);
  ASSERT_EQ(ArrayLength(nested), 2);
  EXPECT_EQ(test::LevelId(At(nested, 2)), i);
  EXPECT_EQ(NumberIn(At(At(nested, 2), 3)), 6);
  // Nested under a null index already there: two unnamed dimensions.
  Value clash = Level(0, {Numbers(k, {1, 2}), Numbers(k, {3, 4})});
  ClearErrorState();
  DetachLocalIndex(k, clash);
  EXPECT_EQ(clash.kind, kEmpty);
  EXPECT_NE(Drain().find("Attempt to combine two unindexed arrays"), std::string::npos);
  // Values not over the index are left alone.
  Value other = Numbers(i, {1, 2, 3});
  DetachLocalIndex(k, other);
  EXPECT_EQ(test::LevelId(other), i);
  // The index leaves the table with its last reference, attributes and all.
  elements.Clear();
  SetOrRemoveAttribute(k, kAttrResult, Value());
  holder.Release();
  EXPECT_EQ(TheObjectMap().Peek(k), nullptr);
}

}  // namespace
}  // namespace vosk
