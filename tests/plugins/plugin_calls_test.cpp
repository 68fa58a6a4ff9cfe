// plugin_calls_test.cpp - plug-in functions called by the engine: the host
// operations as a function sees them from inside a real call (mode,
// innermost user call, evaluating object), the failures of the call road,
// and the references a call leaves behind.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <string>

#include "evaluator/call_services.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/class_categories.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "plugins/host/plugin_calls.h"
#include "plugins/host/plugin_functions.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/tex.h"
#include "scripts/default_directories.h"
#include "support/plugin_fixture.h"
#include "vosk/vosk.h"

namespace vosk::test {
namespace {

// What the probe function does inside its call; it answers the number the
// probe gives back.
std::function<double(ArrayRef *)> probe;
// Expectations inside a probe pass silently if the probe never runs, so tests also check this
// count.
int probeCalls = 0;

// With no probe set the answer is 0; calling an empty std::function would throw instead.
Value *Probe(Value *result, ArrayRef *arguments) {
  ++probeCalls;
  result->SetNumber(probe ? probe(arguments) : 0);
  return result;
}

Value *Throwing(Value *, ArrayRef *) { throw xPluginError("probe failed"); }

// Read by value: the payload of a packed Value may sit off its alignment.
double NumberOf(const Value &v) {
  const double n = v.payload.number;
  return n;
}

// Each test puts its checks in probe and then makes the engine evaluate a call of Probe, so that
// the host is asked from inside a real call. Some tests go through the call services directly
// instead.
class PluginCallTest : public PluginApiTest {
 protected:
  void SetUp() override {
    ListPlugin("A", PluginPath("a"));
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
    host_ = PluginHostOf("a");
    ASSERT_NE(host_, nullptr);
    probeFn_ = host_->DefineFunction("Probe", "C", Probe, nullptr);
    // The counter is a global and would otherwise carry over from the test before.
    probeCalls = 0;
    Run("Index I\nDefinition: [1, 2, 3]\nVariable T\nDefinition: I * 2\n");
    Drain();
  }
  // Probes capture locals of the test body by reference. Dropping the probe first keeps a call
  // during the shutdown from reaching variables that are gone.
  void TearDown() override {
    probe = nullptr;
    PluginApiTest::TearDown();
  }
  void Run(const char *command) { QuorvelEngine_SendCommand(handle_, command); }
  // The output of a statement, its line ends dropped.
  std::string Out(const char *command) {
    Run(command);
    std::string text = Drain();
    // Carriage returns go first, so that an ending of "\r\n" is seen as a plain line end: "7\r\n"
    // becomes "7". Line ends inside the text stay.
    std::erase(text, '\r');
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }
  static ObjectId Id(const char *name) { return FindObjectByName(NameOf(name)); }
  static uint32_t Refs(ObjectId id) { return TheObjectMap().Peek(id)->refCount; }

  PluginHostInterface *host_ = nullptr;
  ObjectId probeFn_ = 0;
};

TEST_F(PluginCallTest, ObjectNamesAndAttributeTexts) {
  probe = [&](ArrayRef *) {
    const ObjectId t = Id("T");
    char buffer[21];
    std::memset(buffer, '#', sizeof buffer);
    // With size 0 nothing is written, and the answer only says that the object exists: it is 1
    // here and also 1 for the three-letter LOC below.
    EXPECT_EQ(host_->GetObjectName(t, buffer, 0), 1);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(host_->GetObjectName(t, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "T");
    // No object has the number 30000. With room in the buffer the answer is 0 and the text is made
    // empty; with size 0 or a null buffer nothing is touched.
    EXPECT_EQ(host_->GetObjectName(30000, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    buffer[0] = '#';
    EXPECT_EQ(host_->GetObjectName(30000, buffer, 0), 0);
    EXPECT_EQ(host_->GetObjectName(30000, nullptr, 5), 0);
    EXPECT_EQ(buffer[0], '#');

    std::memset(buffer, '#', sizeof buffer);
    // An attribute that is not set leaves the buffer as it was, unlike the name of a missing
    // object, which empties it.
    EXPECT_EQ(host_->GetAttributeText(t, kAttrDescription, buffer, sizeof buffer), 0);  // none given
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(host_->GetAttributeText(t, kAttrDefinition, buffer, 4), 5);  // "(I*2)" printed, then cut
    EXPECT_STREQ(buffer, "(I*2");
    return 0.0;
  };
  EXPECT_EQ(Out("Probe(1)"), "0");
  EXPECT_EQ(probeCalls, 1);

  // An index made during an evaluation is local: its name shows a period.
  ObjRef local = TheObjectMap().Create(NameOf("LOC"), kClassIndex, true);
  char buffer[21];
  EXPECT_EQ(host_->GetObjectName(local->id, buffer, 0), 1);
  // The count is that of LOC alone; the period is written but not counted.
  EXPECT_EQ(host_->GetObjectName(local->id, buffer, sizeof buffer), 3);
  EXPECT_STREQ(buffer, ".LOC");
}

TEST_F(PluginCallTest, TheEvaluationInProgress) {
  Run("Variable Uses\nDefinition: Probe(1)\n");
  Drain();
  const ObjectId uses = Id("USES"), t = Id("T");
  // The evaluation under way is that of Uses, whose definition calls Probe. T is computed from
  // within it, over the three elements of I, and the call goes on.
  probe = [&](ArrayRef *) {
    EXPECT_EQ(host_->CurrentEvalObject(), uses);
    EXPECT_EQ(host_->EvaluatingObject(), uses);
    EXPECT_EQ(host_->HasAttribute(t, kAttrDefinition), 1);
    EXPECT_EQ(host_->HasAttribute(t, kAttrDescription), 0);
    const Value value = host_->GetObjectValue(t, 0);
    EXPECT_EQ(ArrayLength(value), 3);
    EXPECT_EQ(host_->IsAborted(), 0);
    return 5.0;
  };
  EXPECT_EQ(Out("(Uses)"), "5");
  EXPECT_EQ(probeCalls, 1);
  // Once the statement is done, no object is being evaluated.
  EXPECT_EQ(host_->CurrentEvalObject(), 0);

  // A result stored by the plug-in is the object's value.
  Value stored;
  stored.SetNumber(8);
  // The stored 8 takes the place of the array I * 2, and reading the value does not bring the
  // definition's result back.
  host_->SetComputedValue(t, &stored, 0);
  EXPECT_EQ(NumberOf(host_->GetObjectValue(t, 0)), 8);
}

TEST_F(PluginCallTest, FixedAnswersAndPaths) {
  EXPECT_EQ(host_->AttributeObjectId(13), 364);
  EXPECT_EQ(host_->UsesDegrees(), 1);
  // The bits are compared because a NaN is unequal even to itself; this also fixes the sign bit.
  EXPECT_EQ(std::bit_cast<uint64_t>(host_->NaN()), 0xFFF8000000000000ull);
  EXPECT_EQ(host_->Infinity(), std::numeric_limits<double>::infinity());
  EXPECT_EQ(host_->Reserved46() + host_->Reserved47() + host_->Reserved73() + host_->Reserved78() +
                host_->Reserved93() + host_->Reserved105() + host_->Reserved57() + host_->Reserved58() +
                host_->Reserved59(),
            0);
  EXPECT_EQ(host_->ObjectTable(), static_cast<void *>(&TheObjectMap()));
  EXPECT_EQ(host_->GetObjectClass(Id("T")), kClassVariable);
  EXPECT_EQ(host_->GetObjectClass(30000), 0);
  EXPECT_EQ(host_->Reserved50("t", 7), 0);  // reserved: finds no object by a text
  EXPECT_EQ(host_->Reserved50("Nothing", 0), 0);
  const ObjectId made = host_->CreateObject(kClassVariable, "Made");
  EXPECT_NE(made, 0);
  EXPECT_EQ(Id("MADE"), made);
  EXPECT_EQ(host_->CreateObject(kClassVariable, "Made"), 0);  // the name is taken
  // The refused second creation must not leave an error or output to the checks that follow.
  ResetAllErrors();
  Drain();

  struct Row {
    const char *directory;
    std::string base;
  };
  // The bracketed names are taken in small and in capital letters; a directory without brackets is
  // used as it stands.
  const Row rows[] = {{"[curdata]", DataDirectory()}, {"[CURMODEL]", ModelDirectory()}, {"/tmp", "/tmp"}};
  for (const Row &row : rows) {
    SCOPED_TRACE(row.directory);
    const Tex path = host_->ResolvePath(row.directory, "x.lp");
    std::string expected = row.base;
    // A slash is added only where the base lacks one: "/tmp" gives "/tmp/x.lp". The base must not
    // be empty, as back() needs a character.
    if (expected.back() != '/') expected += '/';
    EXPECT_EQ(std::string(path.View()), expected + "x.lp");
  }
}

TEST_F(PluginCallTest, ObjectsDenotedByValuesAndParsedTexts) {
  Run("Variable A\nDefinition: I + 1\n");
  Drain();
  probe = [&](ArrayRef *) {
    Value id;
    id.SetObjectId(Id("T"));
    EXPECT_EQ(host_->ValueToObjectId(&id), Id("T"));
    const Value named = host_->MakeText("t");
    // A text denotes the object of that name whatever the case of its letters; an unknown name or
    // a number denotes 0.
    EXPECT_EQ(host_->ValueToObjectId(&named), Id("T"));
    const Value unnamed = host_->MakeText("Nothing");
    EXPECT_EQ(host_->ValueToObjectId(&unnamed), 0);
    const Value number = host_->MakeNumber(1);
    EXPECT_EQ(host_->ValueToObjectId(&number), 0);
    // A is defined as I + 1 and so runs over I; the parsed "A.I" denotes that index, not A.
    const Value dot = host_->ParseText("A.I");
    EXPECT_EQ(host_->ValueToObjectId(&dot), Id("I"));

    // A text that cannot be parsed gives a null value and leaves no abort flag, so the next parse
    // in the same call still works.
    const Value broken = host_->ParseText("1 +");
    EXPECT_EQ(broken.kind, kNull);
    EXPECT_FALSE(IsAbortFlagSet());
    const Value sum = host_->ParseText("1 + 2");
    EXPECT_EQ(sum.kind, kExpr);
    const Value three = host_->EvaluateValue(sum, 0);
    EXPECT_EQ(three.kind, kNumber);
    EXPECT_EQ(NumberOf(three), 3);
    return 0.0;
  };
  // The parser's own report of the broken text stays in the output; the
  // call goes on with a clear error state.
  const std::string out = Out("Probe(1)");
  EXPECT_NE(out.find("Syntax error"), std::string::npos);
  // The last line is the 0 that the probe answered, which shows that the statement was finished
  // after the report.
  EXPECT_EQ(out.substr(out.size() - 2), "\n0");
  EXPECT_EQ(probeCalls, 1);
}

TEST_F(PluginCallTest, InnermostUserCallArguments) {
  // UF adds x after calling Probe(x), so a change of its argument made inside the probe shows in
  // the sum: 0 + 100 = 100 when argument 1 is replaced, 0 + 5 = 5 when nothing is.
  Run("Function UF(x)\nUF := Probe(x) + x\nFunction UG(K : Index)\nUG := Probe(K)\n");
  Drain();
  struct Row {
    int32_t argument;
    const char *expected;
  };
  // Argument 0 and arguments beyond the count change nothing.
  const Row rows[] = {{1, "100"}, {0, "5"}, {2, "5"}};
  for (const Row &row : rows) {
    SCOPED_TRACE(row.argument);
    probe = [&](ArrayRef *) {
      const Value replacement = host_->MakeNumber(100);
      host_->SetCallArgument(row.argument, &replacement);
      return 0.0;
    };
    EXPECT_EQ(Out("UF(5)"), row.expected);
  }

  // The start value -1 differs from both expected answers, so a probe that did not run is noticed.
  ObjectId seen = -1;
  probe = [&](ArrayRef *) {
    Value reference;
    reference.InitKind(kParameterRef);
    reference.payload.id = 1;
    seen = host_->ValueToObjectId(&reference);
    return 0.0;
  };
  Out("UG(I)");
  EXPECT_EQ(seen, Id("I"));
  // Outside any user call a parameter reference denotes nothing.
  Out("Probe(1)");
  EXPECT_EQ(seen, 0);
}

TEST_F(PluginCallTest, CallModeIsSetBeforeEachCallAndKept) {
  Run("SampleSize := 2\nVariable U\nDefinition: Probe(Normal(1, 0))\n");
  Drain();
  // Neither mode checked below is 9, so the value must have come from the probe.
  uint8_t during = 9;
  probe = [&](ArrayRef *) {
    during = host_->CallMode();
    return 0.0;
  };
  Out("Sample(U)");
  EXPECT_EQ(during, 1);
  EXPECT_EQ(host_->CallMode(), 1);  // between calls: the last call's mode
  Out("Probe(1)");
  EXPECT_EQ(during, 0);
  EXPECT_EQ(host_->CallMode(), 0);
}

TEST_F(PluginCallTest, ModelOperationsRunThePluginCallbacks) {
  auto log = [] { return PluginLog("a"); };
  const std::string path = (home_.path() / "saved.qel").string();
  // Saved first, so that there is a file to open after the model is closed.
  ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, path.c_str()));
  host_->CloseModel();
  EXPECT_NE(log().find("A:closing"), std::string::npos);
  // A path of 300 characters is refused with a command error, and the plug-in's callback for
  // opened models must not run.
  host_->OpenModel(std::string(300, 'x').c_str());  // refused, nothing opened
  EXPECT_TRUE(HasErrorClass(MessageClass::CommandError));
  EXPECT_EQ(log().find("A:opened"), std::string::npos);
  ResetAllErrors();
  host_->OpenModel(path.c_str());
  EXPECT_NE(log().find("A:opened:"), std::string::npos);
  host_->CloseModel();
  host_->NewModel();
  EXPECT_NE(log().find("A:new"), std::string::npos);
  Drain();
}

TEST_F(PluginCallTest, EdgesOfTheCallRoad) {
  // Taking the engine's own entry for plug-in calls lets the test hand over argument lists
  // directly, without a statement that is parsed and evaluated first.
  const auto call = TheCallServices().callPluginFunction;
  Value result;
  // The 7 shows that the failing call itself empties the result.
  result.SetNumber(7);

  // A list function handed no list.
  const ObjectId list = host_->DefineFunction("ProbeList", "!C", Probe, nullptr);
  call(list, NullArray(), result, 0);
  EXPECT_EQ(result.kind, kEmpty);
  EXPECT_NE(Drain().find("Internal Error: Plugin not being internally passed a list of arguments."), std::string::npos);
  ResetAllErrors();

  // A function whose node lost its callback.
  FindPluginFunctionNode(probeFn_)->callback = nullptr;
  ArrayRef arguments = MakeArray(1, false);
  arguments.Body()->Element(1).SetNumber(1);
  result.SetNumber(7);
  call(probeFn_, arguments, result, 1);
  EXPECT_EQ(result.kind, kEmpty);
  EXPECT_EQ(PluginCallMode(), 1);  // set before the callback is looked at
  EXPECT_NE(Drain().find("Internal Error: Plugin function does not have a callback routine."), std::string::npos);
  EXPECT_TRUE(HasErrorClass(MessageClass::EvaluationError));
  // Put back because the calls below need the callback again.
  FindPluginFunctionNode(probeFn_)->callback = Probe;
  ResetAllErrors();

  // A tuple where a level is iterated; an expression operand is never
  // passed to the function.
  ArrayRef tuple = MakeArray(2, false);
  tuple.SetObjectTuple(Id("T"));
  arguments.Body()->Element(1).SetArray(tuple);
  call(probeFn_, arguments, result, 0);
  EXPECT_EQ(result.kind, kEmpty);
  EXPECT_NE(Drain().find("Unexpected tuple type encountered where array expected."), std::string::npos);
  ResetAllErrors();
  const Value expression = host_->ParseText("I + 1");
  ASSERT_EQ(expression.kind, kExpr);
  // The expression I + 1 replaces the tuple. The result is empty again, but this time without the
  // abort flag.
  arguments.Body()->Element(1) = expression;
  call(probeFn_, arguments, result, 0);
  EXPECT_EQ(result.kind, kEmpty);
  // The count starts at 0 for each test, so this covers all four calls above: none of them reached
  // Probe.
  EXPECT_EQ(probeCalls, 0);
  EXPECT_FALSE(IsAbortFlagSet());

  // No arguments at all: one call with an empty list.
  int32_t size = -1;
  probe = [&](ArrayRef *list) {
    size = host_->ArraySize(*list);
    return 4.0;
  };
  call(probeFn_, NullArray(), result, 0);
  // The function gets a real array of size 0 and not the null array, which would answer a
  // different size.
  EXPECT_EQ(size, 0);
  EXPECT_EQ(NumberOf(result), 4);
}

// Every method gives back what it took: argument bodies and index
// references, also when the function throws.
TEST_F(PluginCallTest, CallsLeaveReferenceCountsAsTheyFoundThem) {
  const ObjectId i = Id("I");
  // The five functions differ in how the call treats their arguments: plain, throwing, as a list,
  // and two with a leading "@", one of which also takes the index as a parameter.
  const ObjectId thrower = host_->DefineFunction("ProbeThrow", "C", Throwing, nullptr);
  const ObjectId byList = host_->DefineFunction("ProbeByList", "!A", Probe, nullptr);
  const ObjectId bySignature = host_->DefineFunction("ProbeBySig", "@E", Probe, nullptr);
  const ObjectId slicing = host_->DefineFunction("ProbeSlice", "@AI", Probe, nullptr);
  ArrayRef overI = MakeArray(3, false);
  overI.SetIndexOid(i);
  for (int32_t k = 1; k <= 3; ++k) overI.Body()->Element(k).SetNumber(k);
  Value argument;
  argument.SetArray(overI);
  Value index;
  index.SetObjectId(i);

  for (ObjectId function : {probeFn_, thrower, byList, bySignature, slicing}) {
    SCOPED_TRACE(function);
    ArrayRef arguments = MakeArray(2, false);
    arguments.Body()->Element(1) = argument;
    arguments.Body()->Element(2) = index;
    // Read after the argument list is built, since filling it takes references of its own.
    const uint32_t bodyRefs = overI.Body()->refCount, listRefs = arguments.Body()->refCount, indexRefs = Refs(i);
    Value result;
    TheCallServices().callPluginFunction(function, arguments, result, 0);
    // The result could hold a reference too, so it is cleared before the counts are compared.
    result.Clear();
    EXPECT_EQ(overI.Body()->refCount, bodyRefs);
    EXPECT_EQ(arguments.Body()->refCount, listRefs);
    EXPECT_EQ(Refs(i), indexRefs);
    // The throwing function's error must not be pending when the next function is called.
    ResetAllErrors();
  }
  Drain();
}

}  // namespace
}  // namespace vosk::test
