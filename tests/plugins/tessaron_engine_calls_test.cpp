// tessaron_engine_calls_test.cpp - Tessaron's functions called by the real
// engine: they give back every object reference they take (the counts of
// the model's objects, its indexes above all, which every array over them
// holds, are the same after a call as before it, also when the call
// fails), and IndexNames names the levels as the value nests them.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "evaluator/call_services.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "runtime/array.h"
#include "runtime/tex.h"
#include "support/plugin_fixture.h"
#include "vosk/vosk.h"

namespace vosk::test {
namespace {

class TessaronEngineCallsTest : public PluginApiTest {
 protected:
  void SetUp() override {
    ListPlugin("Tessaron", std::string(VOSK_TEST_LIBRARY_DIR) + "/tessaron.so");
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
    Run("Index I\nDefinition: [1, 2, 3, 4, 5]\n"
        "Index X\nDefinition: ['a', 'b']\n"
        "Index Y\nDefinition: [1, 2, 3]\n"
        "Index R3\nDefinition: 1..3\n"
        "Index R4\nDefinition: 1..4\n"
        "Index R5\nDefinition: 1..5\n"
        "Index R6\nDefinition: 1..6\n"
        "Index Cols\nDefinition: ['X', 'Y', 'val']\n"
        "Index C2\nDefinition: ['Y', 'val']\n"
        "Variable A\nDefinition: Array(X, [Array(Y, [1, 0, 2]), Array(Y, [0, 3, 4])])\n"
        "Variable U\nDefinition: Array(I, ['a', 'b', 'a', 'c', 'b'])\n"
        "Variable P\nDefinition: 10\n"
        "Variable Q\nDefinition: 20\n"
        "Variable Z\nDefinition: P + 2 * Q\n"
        "Index L\nDefinition: [90%, 110%]\n"
        "Index V\nDefinition: [P, Q]\n");
    ASSERT_EQ(QuorvelEngine_GetError(handle_), 0) << Drain();
  }
  void Run(const char *command) { QuorvelEngine_SendCommand(handle_, command); }
  // Computes every object's value, so that counts are taken with the same
  // cached values each time: WhatIf's changes drop the caches that depend
  // on the variables it sets, and with them their references.
  void ComputeAll() {
    Run("(A)\n(U)\n(Z)\n(I)\n(X)\n(Y)\n(Cols)\n(C2)\n(L)\n(V)\n(R3)\n(R4)\n(R5)\n(R6)\n");
    Drain();
  }

  // The reference count of every live object, by id.
  static std::map<ObjectId, uint32_t> Counts() {
    std::map<ObjectId, uint32_t> counts;
    for (int32_t id = 1; id < kObjectMapCapacity; ++id) {
      if (const ObjectRecord *record = TheObjectMap().Peek(static_cast<ObjectId>(id))) {
        counts[static_cast<ObjectId>(id)] = record->refCount;
      }
    }
    return counts;
  }
};

TEST_F(TessaronEngineCallsTest, EveryCallGivesBackTheReferencesItTakes) {
  struct Call {
    const char *text;
    bool fails;
  };
  const Call calls[] = {
      {"Unique(U, I)", false},
      {"Unique(A, X)", false},
      {"Unique(A, I)", true},
      {"Unique(I * [1, 1], I)", true},
      {"IndexNames(A)", false},
      {"IndexNames([1, 2] * X)", false},
      {"CopyIndex(X)", false},
      {"CopyIndex(A)", true},
      {"CopyIndex(5)", true},
      {"MDArrayToTable(A, R6, Cols)", false},
      {"MDArrayToTable(A, R4, Cols)", false},
      {"MDArrayToTable(A, R3, C2)", false},
      {"MDArrayToTable(A, R5, Cols)", true},
      {"MDArrayToTable(A, R6, ['X', 'Y', 'val'])", true},
      {"MDTable(MDArrayToTable(A, R6, Cols), R6, Cols, [X, Y])", false},
      {"MDTable(MDArrayToTable(A, R6, Cols), R6, Cols)", true},  // texts name no index
      {"MDTable(MDArrayToTable(A, R4, Cols), R4, Cols, [X, Y], 'average', 0)", false},
      {"MDTable(MDArrayToTable(A, R4, Cols), R4, Cols, [X, Y], 'median')", true},
      {"MDTable(Array(R3, [Array(Cols, ['z', 1, 4]), Array(Cols, ['a', 1, 6]), Array(Cols, ['b', 2, 8])]), R3, "
       "Cols)",
       true},
      {"WhatIfAll(Z, V, L * V)", false},
      {"WhatIfAll(Z, ['P', 'Q'], L)", true},  // texts name no variable
      {"WhatIfAll(Z, V, 5)", true},
      {"WhatIfAll(Z, ['P', 'Nothing'], L)", true},
      {"Evaluate('Sum(A, X)')", false},
      {"Evaluate('1 +')", false},
      {"Evaluate(A)", false},
  };
  for (const Call &call : calls) {
    SCOPED_TRACE(call.text);
    ComputeAll();
    const std::map<ObjectId, uint32_t> before = Counts();
    Run(call.text);
    const std::string output = Drain();
    EXPECT_EQ(QuorvelEngine_GetError(handle_) != 0, call.fails) << output;
    ComputeAll();
    const std::map<ObjectId, uint32_t> after = Counts();
    ASSERT_EQ(after.size(), before.size()) << "objects made or freed";
    for (const auto &[id, count] : before) {
      const std::string name(TheObjectMap().Peek(id)->name.View());
      EXPECT_EQ(after.at(id), count) << "object " << id << " " << name;
    }
  }
}

// Values the engine computes are in canonical order, where the unnamed
// dimension is always outermost; a value nested otherwise is named
// outermost first all the same.
TEST_F(TessaronEngineCallsTest, IndexNamesFollowsTheNesting) {
  const ObjectId x = FindObjectByName(NameOf("X"));
  const ObjectId indexNames = FindObjectByName(NameOf("IndexNames"));
  ASSERT_NE(x, 0);
  ASSERT_NE(indexNames, 0);
  ArrayRef outer = MakeArray(2, false);
  outer.SetIndexOid(x);
  for (int32_t k = 1; k <= 2; ++k) {
    ArrayRef list = MakeArray(3, false);
    for (int32_t i = 1; i <= 3; ++i) list.Body()->Element(i).SetNumber(i);
    outer.Body()->Element(k).SetArray(list);
  }
  ArrayRef arguments = MakeArray(1, false);
  arguments.Body()->Element(1).SetArray(outer);
  Value result;
  TheCallServices().callPluginFunction(indexNames, arguments, result, 0);
  ASSERT_EQ(result.kind, kArray) << Drain();
  const ArrayRef names = ValueAsArrayRef(result);
  ASSERT_EQ(names.Length(), 2);
  Value first, second;
  names.GetElement(1, first);
  names.GetElement(2, second);
  char text[21] = {};
  TextValueToCString(first, text, sizeof text);
  EXPECT_STREQ(text, "X");
  EXPECT_EQ(second.kind, kNull);

  Drain();
  Run("IndexNames([1, 2, 3] * X)");
  EXPECT_EQ(Drain(), "[Null,       X]\r\n");
}

}  // namespace
}  // namespace vosk::test
