// reopened_model_test.cpp - what a session left is what a fresh engine
// reads back from the saved model: a constant over an input that is gone
// stays unknown, a definition is checked alike on every road and in both
// formats, and a new
// parameter text is the one in force before and after the reopen.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

using test::HostApiTest;

class ReopenedModelTest : public HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    StartWithModel();
  }

  // An engine started with a new model, Kept, its notices drained.
  void StartWithModel() {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Kept"));
    Drain();
  }

  // Runs the statements; answers their output, and their error code in code.
  std::string Run(const std::string &statements, int32_t *code = nullptr) {
    QuorvelEngine_SendCommand(handle_, statements.c_str());
    if (code != nullptr) *code = QuorvelEngine_GetError(handle_);
    return Drain();
  }

  std::string Names(const char *function) {
    char buffer[256] = {};
    QuorvelEngine_GetAtt(handle_, function, "Parametertext", buffer, sizeof buffer);
    Drain();
    return buffer;
  }

  // Saves, ends this engine and opens the file in a fresh one; answers the
  // open's error code.
  int32_t SaveAndReopen() {
    EXPECT_TRUE(QuorvelEngine_SaveModel(handle_, Path("kept.qel").c_str())) << Drain();
    Drain();
    return Reopen("kept.qel");
  }
  // Ends this engine and opens the file in a fresh one; answers the open's
  // error code, and what it wrote in told.
  int32_t Reopen(const std::string &file, std::string *told = nullptr) {
    const std::string path = Path(file);
    EXPECT_TRUE(QuorvelEngine_Terminate(&handle_));
    EXPECT_TRUE(Start());
    EXPECT_TRUE(QuorvelEngine_OpenModel(handle_, path.c_str())) << Drain();
    const int32_t code = QuorvelEngine_GetError(handle_);
    const std::string said = Drain();
    if (told != nullptr) *told = said;
    return code;
  }
  // GetAtt of the object's value, with the error code it left and what it
  // wrote.
  std::string Value(const char *object, int32_t &code, std::string &said) {
    char buffer[256] = {};
    QuorvelEngine_GetAtt(handle_, object, "Value", buffer, sizeof buffer);
    code = QuorvelEngine_GetError(handle_);
    said = Drain();
    return buffer;
  }
};

int Count(const std::string &text, const std::string &what) {
  int count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// No digit in an output: no number was made up.
bool HoldsNoNumber(const std::string &text) { return text.find_first_of("0123456789") == std::string::npos; }

TEST_F(ReopenedModelTest, AConstantOverADeletedInputStaysUnknown) {
  int32_t code = 0;
  EXPECT_EQ(Run("Variable B\nB := 2\nVariable A\nA := B * 3\nConstant C\nC := 7\n(C)", &code), "7\r\n");
  EXPECT_EQ(code, 0);
  // Given over a variable's input, the constant says so and stays.
  Run("C := A * 5 + 3");
  EXPECT_EQ(Run("(C)"), "33\r\n");
  ASSERT_TRUE(QuorvelEngine_DeleteObject(handle_, "B"));
  Drain();
  std::string shown = Run("(C)", &code);
  EXPECT_EQ(code, 9);
  EXPECT_TRUE(HoldsNoNumber(shown)) << shown;
  SaveAndReopen();
  for (int ask = 1; ask <= 3; ++ask) {
    SCOPED_TRACE(ask);
    shown = Run("(C)", &code);
    EXPECT_EQ(code, 9);
    EXPECT_TRUE(HoldsNoNumber(shown)) << shown;
    EXPECT_NE(shown.find("Unknown identifier: B."), std::string::npos) << shown;
  }
}

// A constant's definition over a variable is reported alike whether the host
// sets it or a statement does, and the saved model reopens with no error the
// setting did not report; one over a constant is sound on every road.
TEST_F(ReopenedModelTest, ADefinitionIsCheckedAlikeOnEveryRoad) {
  Run("Variable A\nA := 2\nConstant K\nK := 3\nConstant C\nConstant D\nConstant E");
  EXPECT_FALSE(QuorvelEngine_SetAtt(handle_, "C", "Definition", "A * 5"));
  const int32_t hostCode = QuorvelEngine_GetError(handle_);
  const std::string told = Drain();
  EXPECT_NE(told.find("Definition of Constant C should be a number"), std::string::npos) << told;
  int32_t typedCode = 0;
  Run("D := A * 5", &typedCode);
  EXPECT_EQ(hostCode, typedCode);
  EXPECT_EQ(hostCode, 6);
  EXPECT_TRUE(QuorvelEngine_SetAtt(handle_, "E", "Definition", "K * 5"));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 0);
  Drain();
  EXPECT_EQ(SaveAndReopen(), hostCode);
  EXPECT_EQ(Run("(E)"), "15\r\n");
}

TEST_F(ReopenedModelTest, ANewParameterTextIsTheOneInForce) {
  EXPECT_EQ(Run("Function F(x, y)\nF := x * 10 + y\nVariable V\nV := F(1, 2)\n(V)"), "12\r\n");
  EXPECT_EQ(Run("(Var Q := 0 Do (Parametertext Of F := 'y, x'))"), "y, x\r\n");
  EXPECT_EQ(Names("F"), "y,x");
  const char *const kUses[] = {"(V)", "(F(1, 2))", "Variable W\nW := F(1, 2)\n(W)"};
  for (const char *use : kUses) EXPECT_EQ(Run(use), "21\r\n") << use;
  EXPECT_EQ(SaveAndReopen(), 0);
  EXPECT_EQ(Names("F"), "y,x");
  for (const char *use : {"(V)", "(F(1, 2))", "(W)"}) EXPECT_EQ(Run(use), "21\r\n") << use;

  // The attribute statement of a script file: the quotes are no part of
  // the names.
  const std::string script = Path("names.vsk");
  std::ofstream(script, std::ios::binary) << "Parametertext Of F := 'x, y'\r\n";
  EXPECT_TRUE(QuorvelEngine_ReadFile(handle_, script.c_str())) << Drain();
  Drain();
  EXPECT_EQ(Names("F"), "x,y");
  EXPECT_EQ(Run("(V)"), "12\r\n");
  EXPECT_EQ(SaveAndReopen(), 0);
  EXPECT_EQ(Names("F"), "x,y");
  EXPECT_EQ(Run("(F(1, 2))"), "12\r\n");
}

// A constant over a variable is told once where its definition is given,
// and stands, as typed input's question leaves it by default: the saved
// model, text or XML, tells it once as it opens, and its value is then read
// as the session read it, with no error.
TEST_F(ReopenedModelTest, AConstantOverAVariableOpensAlikeInBothFormats) {
  const std::string fault = "Definition of Constant Co should be a number";
  int32_t typedCode = 0;
  const std::string typed = Run("Variable Va\nVa := 6\nConstant Co\nCo := Va + 1", &typedCode);
  EXPECT_EQ(Count(typed, fault), 1) << typed;
  int32_t code = 0;
  std::string said;
  EXPECT_EQ(Value("Co", code, said), "7");
  EXPECT_EQ(code, 0) << said;
  EXPECT_EQ(Count(said, fault), 0) << said;
  for (const char *file : {"kept.qel", "kept.xml"})
    ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, Path(file).c_str())) << Drain();
  for (const char *file : {"kept.qel", "kept.xml"}) {
    SCOPED_TRACE(file);
    std::string opened;
    EXPECT_EQ(Reopen(file, &opened), typedCode);
    EXPECT_EQ(Count(opened, fault), 1) << opened;
    for (int ask = 1; ask <= 2; ++ask) {
      EXPECT_EQ(Value("Co", code, said), "7");
      EXPECT_EQ(code, 0) << said;
      EXPECT_EQ(Count(said, fault), 0) << said;
    }
    EXPECT_EQ(Run("(Co)", &code), "7\r\n");
    EXPECT_EQ(code, 0);
  }
}

// What the session held is what each saved file reopens to, through the
// host's open and its read of the file, in silence: a class given after a
// definition that waited for an object made later, a module named beside
// the model that holds it (written once), a function that calls itself
// (its file gives the definition before the line that lets it).
TEST_F(ReopenedModelTest, ASavedModelReopensToWhatTheSessionHeld) {
  struct Case {
    const char *label;
    const char *statements;
    const char *files[2];  // each written by a save statement naming it
    const char *saveLead;  // the save statement before the file's name
    std::vector<std::pair<const char *, const char *>> probes;
  };
  const Case cases[] = {
      {"a class given after a waiting definition",
       "Variable D\nD := Normal(Mu, 1)\nClass Of D: Objective\nVariable Mu\nMu := 3",
       {"d.qel", "d.xml"},
       "Save Model In ",
       {{"(Class Of D)", "Objective\r\n"}, {"(Mean(D))", "3\r\n"}}},
      {"a module named beside its model",
       "Module Mx\nVariable Inm1\nInm1 := 4\nClose Mx",
       {"f.qel", "f.xml"},
       "Save Kept, Mx In ",
       {{"(Inm1)", "4\r\n"}, {"(Class Of Mx)", "Module\r\n"}}},
      {"a function that calls itself",
       "Function Fr(n : atomic)\nRecursive of Fr := 1\nDefinition of Fr := if n <= 1 then 1 else n * Fr(n - 1)",
       {"r.qel", "r.xml"},
       "Save In ",
       {{"(Fr(5))", "120\r\n"}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    if (&c != &cases[0]) {  // the first case's engine is the fixture's
      ASSERT_NO_FATAL_FAILURE(StartWithModel());
    }
    Run(c.statements);
    // Saved before any use: a definition that waited is still not installed.
    for (const char *file : c.files) {
      int32_t code = -1;
      Run(std::string(c.saveLead) + Path(file), &code);
      EXPECT_EQ(code, 0) << file;
    }
    for (const auto &[probe, expected] : c.probes) EXPECT_EQ(Run(probe), expected) << probe;
    for (const char *file : c.files) {
      for (const bool read : {false, true}) {
        SCOPED_TRACE(std::string(file) + (read ? " read by ReadFile" : " opened"));
        std::string told;
        int32_t code = 0;
        if (read) {
          EXPECT_TRUE(QuorvelEngine_Terminate(&handle_));
          EXPECT_TRUE(Start());
          EXPECT_TRUE(QuorvelEngine_ReadFile(handle_, Path(file).c_str()));
          code = QuorvelEngine_GetError(handle_);
          told = Drain();
        } else {
          code = Reopen(file, &told);
        }
        EXPECT_EQ(code, 0) << told;
        EXPECT_EQ(told.find("Warning"), std::string::npos) << told;
        EXPECT_EQ(told.find("error"), std::string::npos) << told;
        for (const auto &[probe, expected] : c.probes) EXPECT_EQ(Run(probe, &code), expected) << probe;
        EXPECT_EQ(code, 0);
        EXPECT_EQ(Run("(Inm2)", &code), "Unknown identifier: Inm2.\r\n\r\n");
      }
    }
    EXPECT_TRUE(QuorvelEngine_Terminate(&handle_));
  }
}

// A definition of the wrong type for its class is told once in the session,
// where the definition or the class is given, whichever comes last, and
// stands; each saved file, text or XML, tells it once as it opens, and its
// value is then read with no report, as the session read it.
TEST_F(ReopenedModelTest, ATypeFaultIsToldAsTheSessionToldIt) {
  struct Case {
    const char *statements;
    const char *fault;
    const char *value;
  };
  const Case cases[] = {
      {"Variable Xv\nXv := 5\nClass Of Xv: Index", "Definition of Index Xv should be an index", "5"},
      {"Variable Yv\nYv := 2\nVariable Cv\nCv := Yv + 1\nClass Of Cv: Constant",
       "Definition of Constant Cv should be a number", "3"},
      {"Variable Yv\nYv := 2\nConstant Cv\nStatedata Cv: Table(Self)(1)\nCv := Yv + 1",
       "Definition of Constant Cv should be a number", "3"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.statements);
    if (&c != &cases[0]) {  // the first case's engine is the fixture's
      ASSERT_NO_FATAL_FAILURE(StartWithModel());
    }
    int32_t code = 0;
    const std::string typed = Run(c.statements, &code);
    EXPECT_EQ(Count(typed, c.fault), 1) << typed;
    EXPECT_NE(code, 0);
    const int32_t typedCode = code;
    for (const char *file : {"kept.qel", "kept.xml"})
      ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, Path(file).c_str())) << Drain();
    for (const char *file : {"kept.qel", "kept.xml"}) {
      SCOPED_TRACE(file);
      std::string opened;
      EXPECT_EQ(Reopen(file, &opened), typedCode);
      EXPECT_EQ(Count(opened, c.fault), 1) << opened;
      std::string said;
      const char *object = c.fault[14] == 'I' ? "Xv" : "Cv";
      EXPECT_EQ(Value(object, code, said), c.value);
      EXPECT_EQ(code, 0) << said;
      EXPECT_EQ(Count(said, c.fault), 0) << said;
    }
    EXPECT_TRUE(QuorvelEngine_Terminate(&handle_));
  }
}

// An index given a number while a table is written over it: the table is
// read again by the index as it stands, and its fault is told there, as the
// saved model tells it when it opens; it is never told only on the reopen.
// The table was installed (the index had elements) or waited (the index
// could not be computed when the table was given).
TEST_F(ReopenedModelTest, ATableOverAnIndexGivenANumberIsToldWhereTheIndexChanges) {
  const char *const fault = "second parameter of Builtin Table should be an index";
  const char *const scripts[] = {
      "Variable Nv\nNv := 2\nIndex Iv\nIv := 1..Nv\nVariable Tv\nTv := Table(Iv)(1, 2)\n",
      "Variable Nv\nIndex Iv\nIv := 1..Nv\nVariable Tv\nTv := Table(Iv)(1, 2)\n",
  };
  for (const char *script : scripts) {
    SCOPED_TRACE(script);
    if (script != scripts[0]) {  // the fixture started the first case's engine
      ASSERT_TRUE(Start());
      ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Kept"));
      Drain();
    }
    EXPECT_EQ(Count(Run(script), fault), 0);
    const std::string changed = Run("Iv := 5");
    EXPECT_EQ(Count(changed, "Definition of Index Iv should be an index"), 1) << changed;
    EXPECT_EQ(Count(changed, fault), 1) << changed;
    ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, Path("kept.qel").c_str())) << Drain();
    Drain();
    std::string opened;
    Reopen("kept.qel", &opened);
    EXPECT_EQ(Count(opened, fault), 1) << opened;
    // The table's use tells the same fault on both sides.
    int32_t code = 0;
    std::string said;
    Value("Tv", code, said);
    EXPECT_NE(code, 0);
    EXPECT_EQ(Count(said, fault), 1) << said;
    EXPECT_TRUE(QuorvelEngine_Terminate(&handle_));
  }
}

}  // namespace
}  // namespace vosk
