// Tests of the array shape tests and the scoped system-variable override.
#include "evaluator/shape_predicates.h"

#include <gtest/gtest.h>

#include <map>

#include "objects/system_variables.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/message_services.h"
#include "runtime/tex.h"
#include "support/engine_start_fixture.h"
#include "support/value_fixtures.h"

namespace vosk {
namespace {

using test::Number;

// Checks predicates that classify arrays by shape, then the scoped override of a system variable
// and the live reading of the warnings switch. ArrayOf builds the arrays and Tuple marks one of
// them as the call of a built-in, so the tables of cases can nest both freely. A constant array
// stores one element whatever its count. The later tests change state shared by the whole process
// and put it back before they end.
Value ArrayOf(std::initializer_list<Value> elements, bool constant = false) {
  Value v;
  v.SetArray(MakeArray(static_cast<int32_t>(elements.size()), constant));
  int32_t i = 0;
  // Elements are numbered from 1, hence the increment before the access.
  for (const Value &e : elements) static_cast<ArrayBody *>(v.Pointer())->Element(++i) = e;
  return v;
}

Value Tuple(int32_t builtin, std::initializer_list<Value> arguments, bool constant = false) {
  Value v = ArrayOf(arguments, constant);
  SetArrayBuiltinTuple(v, builtin);
  return v;
}

Value Text() {
  Value v;
  v.SetText(TexFromCString("t"));
  return v;
}

TEST(ShapePredicates, TableCallsAreTableFormsEndingInAnIndexedArray) {
  test::CleanErrorState clean;
  const Value cells = ArrayOf({Number(1), Number(2)});  // over the unnamed dimension
  Value constantTuple = Tuple(80, {cells}, true);
  // The count goes to 3 while one element is stored, so the last argument has to be found through
  // that single stored element.
  static_cast<ArrayBody *>(constantTuple.Pointer())->count = 3;
  struct Case {
    const char *what;
    Value v;
    bool table;
  };
  // The last argument decides: a number followed by cells passes, cells followed by a number does
  // not. A last argument that is itself a tuple is refused although it is an array underneath, and
  // a tuple without arguments has no last one to look at.
  const Case cases[] = {
      {"table with cells", Tuple(46, {Number(1), cells}), true},
      {"form 79", Tuple(79, {cells}), true},
      {"constant tuple of form 80", constantTuple, true},
      {"table ending in a number", Tuple(46, {cells, Number(1)}), false},
      {"table ending in a tuple", Tuple(46, {Tuple(46, {cells})}), false},
      {"other built-in", Tuple(47, {cells}), false},
      {"plain array", ArrayOf({cells}), false},
      {"empty table tuple", Tuple(46, {}), false},
      {"number", Number(46), false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IsTableCall(c.v), c.table);
  }
}

TEST(ShapePredicates, UniformKindsAndOneLevelArrays) {
  test::CleanErrorState clean;
  const Value nested = ArrayOf({ArrayOf({Number(1)}), Number(2)});
  struct Case {
    const char *what;
    Value v;
    bool uniform;
    int32_t kind;  // -1: not written
    bool oneLevel;
  };
  // The kind comes from the first element and is written even when the answer is false, as for a
  // number followed by a text. An empty array counts as uniform with no kind written; a plain
  // number is neither uniform nor one level.
  const Case cases[] = {
      {"numbers", ArrayOf({Number(1), Number(2)}), true, kNumber, true},
      {"number and text", ArrayOf({Number(1), Text()}), false, kNumber, true},
      {"empty array", ArrayOf({}), true, -1, true},
      {"constant", ArrayOf({Text()}, true), true, kText, true},
      {"holding an array", nested, false, kArray, false},
      {"constant array of arrays", ArrayOf({ArrayOf({})}, true), true, kArray, false},
      {"number", Number(1), false, -1, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Reset for every row, so a call that writes nothing still shows -1.
    int32_t kind = -1;
    EXPECT_EQ(UniformElementKind(c.v, kind), c.uniform);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(IsOneLevelArray(c.v), c.oneLevel);
  }
}

class SystemVariableOverrideTest : public test::EngineStartTest {};

TEST_F(SystemVariableOverrideTest, RestoresTheValueBefore) {
  const int32_t before = GetSystemVariable(83);
  // The starting value 1 differs from both overrides, 0 and 5, so a restore that put back the
  // wrong level would show.
  SetSystemVariableNumber(83, 1);
  {
    SystemVariableOverride off(83, 0);
    EXPECT_EQ(GetSystemVariable(83), 0);
    {
      // Overrides nest and unwind in reverse order, each returning to the value it found: 1, 0, 5,
      // then 0 and 1 again.
      SystemVariableOverride on(83, 5);
      EXPECT_EQ(GetSystemVariable(83), 5);
    }
    EXPECT_EQ(GetSystemVariable(83), 0);
  }
  EXPECT_EQ(GetSystemVariable(83), 1);
  SetSystemVariableNumber(83, before);
}

// Warnings count only while system variable 83 is non-zero and no
// IGNOREWARNINGS evaluation suppresses them; the variable is read afresh
// every time.
TEST(EvaluationSwitches, WarningsEnabledReadsLiveState) {
  int32_t variable83 = 1;
  // The reader holds a reference to a local variable, so it must be uninstalled before this test
  // returns; ResetMessageServices at the end does that.
  InstalledMessageServices().warningsVariable = [&variable83] { return variable83; };
  EngineErrorState().warningsSuppressed = false;
  EXPECT_TRUE(WarningsEnabled());
  variable83 = 0;
  EXPECT_FALSE(WarningsEnabled());
  variable83 = 2;
  EXPECT_TRUE(WarningsEnabled());
  // Suppression wins although the variable still reads 2.
  EngineErrorState().warningsSuppressed = true;
  EXPECT_FALSE(WarningsEnabled());
  EngineErrorState().warningsSuppressed = false;
  ResetMessageServices();
}

}  // namespace
}  // namespace vosk
