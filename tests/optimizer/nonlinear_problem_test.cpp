// nonlinear_problem_test.cpp - NLPDEFINE through the C API: what reaches
// the optimizer library (a fake one recording its calls), and solves with
// the stand-in library that call back into the model (the model's values
// afterwards, a user break during the search).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/settings_store.h"
#include "plugins/host/optimizer_binding.h"
#include "runtime/host_hooks.h"
#include "runtime/settings.h"
#include "support/host_api_fixture.h"
#include "tests/optimizer/fake_optimizer_log.h"
#include "tests/optimizer/optimizer_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

constexpr const char *kIndexes =
    "Index Vars\nVars := ['a','b']\n"
    "Index Cons\nCons := ['c1','c2','c3']\n"
    "Index NoCons\nNoCons := []\n";

class NonlinearHostTest : public test::OptimizerHostTest {
 protected:
  // Starts the engine with the optimizer library at the path and a new
  // model holding the indexes.
  void StartWith(const char *library) { test::OptimizerHostTest::StartWith(library, "Nlp", kIndexes); }
  void TearDown() override {
    QuorvelEngine_SetPromptHook(nullptr, nullptr);
    TestHooks().pollUserBreak = nullptr;
    test::OptimizerHostTest::TearDown();
  }
};

// --- what reaches the library ----------------------------------------------

TEST_F(NonlinearHostTest, ArgumentsTypesAndOptionsReachTheLibraryInItsLayouts) {
  StartWith(VOSK_FAKE_OPTIMIZER_ALL);
  test::FakeOptimizerLog &log = LogOf(VOSK_FAKE_OPTIMIZER_ALL);
  log.intParamCount = log.dblParamCount = 0;
  // Constraint types differ by variable and constraint, so a transposed
  // layout shows: variable a is linear everywhere, b non-linear in c2.
  Run("Variable X\nX := 0\n"
      "Variable Guess\nGuess := if Vars = 'a' then 3 else 4\n"
      "Variable ObjNl\nObjNl := if Vars = 'a' then 'l' else 'n'\n"
      "Variable LhsNl\nLhsNl := if Vars = 'a' then 'L' else if Cons = 'c2' then 'N' else 'D'\n"
      "Variable P\n"
      "P := NlpDefine(Vars, Cons, X, Sum(X, Vars), 1, 1, '>=', 1, ctype: 'i', guess: Guess, "
      "objnl: ObjNl, lhsnl: LhsNl, itLimit: 10.7, timeLimit: 2.5, LinVar: -3, "
      "DerivMethod: 'CeNtRaL  ', EstimMethod: 'Quadratic', DirecMethod: 'conjugate gradient')\n");
  // The fake library answers every status with its mark.
  EXPECT_EQ(Run("(LpStatusNum(P))\n"), std::to_string(test::kFakeAnswer) + "\n");
  EXPECT_EQ(log.nlpColumns, 2);
  EXPECT_EQ(log.nlpRows, 3);
  EXPECT_EQ(log.nlpSense, -1);
  EXPECT_EQ(log.nlpHasJacobian, 0);
  EXPECT_EQ(log.nlpInitial[0], 3);
  EXPECT_EQ(log.nlpInitial[1], 4);
  EXPECT_EQ(std::string(log.objectiveTypes, 2), "LN");
  // Place (j - 1) n + i for variable i, constraint j.
  EXPECT_EQ(std::string(log.constraintTypes, 6), "LDLNLD");
  EXPECT_EQ(std::string(log.variableTypes, 2), "II");
  const int32_t kIntegers[][2] = {{VOSKOPT_PARAM_ITERATION_LIMIT, 10},
                                  {VOSKOPT_PARAM_LINEAR_VARIABLES, 1},
                                  {VOSKOPT_PARAM_DERIVATIVES, 1},
                                  {VOSKOPT_PARAM_ESTIMATES, 1},
                                  {VOSKOPT_PARAM_DIRECTION, 1}};
  ASSERT_EQ(log.intParamCount, 5);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(log.intParams[k][0], kIntegers[k][0]) << k;
    EXPECT_EQ(log.intParams[k][1], kIntegers[k][1]) << k;
  }
  ASSERT_EQ(log.dblParamCount, 1);
  EXPECT_EQ(log.dblParams[0][0], VOSKOPT_PARAM_TIME_LIMIT);
  EXPECT_EQ(log.dblParams[0][1], 2.5);
}

TEST_F(NonlinearHostTest, OnlyTheGivenTypesAndBothDerivativesReachTheLibrary) {
  StartWith(VOSK_FAKE_OPTIMIZER_ALL);
  test::FakeOptimizerLog &log = LogOf(VOSK_FAKE_OPTIMIZER_ALL);
  Run("Variable X\nX := 0\n");
  const int32_t typeLoads = log.calls[test::kFakeLoadnltype];
  Run("(LpStatusNum(NlpDefine(Vars, NoCons, X, Sum(X, Vars), 0, 0, gradient: 1, jacobian: 0, lhsnl: 'n')))\n");
  EXPECT_EQ(log.nlpRows, 0);
  EXPECT_EQ(log.nlpHasJacobian, 1);
  EXPECT_EQ(log.calls[test::kFakeLoadnltype], typeLoads + 1);
  EXPECT_EQ(log.objectiveTypes[0], 0);  // not given: null
  Run("(LpStatusNum(NlpDefine(Vars, NoCons, X, Sum(X, Vars), 0, 0, LinVar: 0.5)))\n");
  EXPECT_EQ(log.calls[test::kFakeLoadnltype], typeLoads + 1);
  EXPECT_EQ(log.intParams[log.intParamCount - 1][0], VOSKOPT_PARAM_LINEAR_VARIABLES);
  EXPECT_EQ(log.intParams[log.intParamCount - 1][1], 0);
}

// --- solves that call back ---------------------------------------------------

TEST_F(NonlinearHostTest, EveryObjectOfTheChainHasItsValueFromBeforeAfterTheSolve) {
  StartWith(VOSK_OPTIMIZER_STANDIN);
  Run("Variable X\nX := if Vars = 'a' then 3 else 4\n"
      "Variable Y\nY := X * 2\n"
      "Variable W\nW := Y + 1\n"
      "Variable Obj\nObj := Sum((W - 5)^2, Vars)\n"
      "Variable P\nP := NlpDefine(Vars, NoCons, X, Obj, 0, 0)\n");
  const std::string before = Run("(X)\n(Y)\n(W)\n(Obj)\n");
  EXPECT_EQ(Run("(round(LpSolution(P) * 1e6) / 1e6)\n"), "   Vars                    a,       b\n"
                                                       "                [       2,       2]\n\n");
  EXPECT_EQ(Run("(X)\n(Y)\n(W)\n(Obj)\n"), before);
  EXPECT_NE(before.find("[       7,       9]"), std::string::npos) << before;
}

// Counts the questions the objective asks; the engine's next poll for a
// user break after question breakAt finds one.
struct Breaker {
  int asked = 0;
  int breakAt = 0;  // 0: never
  bool broke = false;
};
Breaker breaker;

bool AnswerZero(void *, const char *, const char *, const char *, int32_t, int32_t, char *answer, int32_t capacity) {
  ++breaker.asked;
  std::strncpy(answer, "0", static_cast<size_t>(capacity));
  return true;
}

void BreakAfterQuestion(bool &breakRequested) {
  if (breaker.breakAt != 0 && breaker.asked >= breaker.breakAt && !breaker.broke) {
    breaker.broke = true;
    breakRequested = true;
  }
}

// A broken-off search leaves the problem unsolved: the query it ran for
// answers nothing, and the next query solves the problem again from the
// start rather than answer the interrupted run's "user interrupted". So for
// Ipopt's run and for a small box of integer points tried one by one.
TEST_F(NonlinearHostTest, AUserBreakStopsTheSearchAndTheNextQuerySolvesAgain) {
  StartWith(VOSK_OPTIMIZER_STANDIN);
  QuorvelEngine_SetPromptHook(AnswerZero, nullptr);
  TestHooks().pollUserBreak = BreakAfterQuestion;
  Run("Variable X\nX := 0\nVariable P\n");
  const struct {
    const char *options;
    const char *solved;
  } kForms[] = {{"", "1\noptimal solution found\n"}, {", lb: 0, ub: 3, ctype: 'I'", "101\nMIP optimal solution found\n"}};
  for (const auto &form : kForms) {
    SCOPED_TRACE(form.solved);
    breaker = Breaker{0, 3, false};
    Run(std::string("P := NlpDefine(Vars, NoCons, X, Sum((X - 1)^2, Vars) + (if AskMsgText('tick') = 'x' then 1 "
                    "else 0), 0, 0") + form.options + ")\n");
    EXPECT_EQ(Run("(LpStatusNum(P))\n"), "\n");
    EXPECT_TRUE(breaker.broke);
    // The search stopped at the break: no question after it.
    EXPECT_EQ(breaker.asked, 3);
    breaker.breakAt = 0;
    EXPECT_EQ(Run("(LpStatusNum(P))\n(LpStatusText(P))\n"), form.solved);
    EXPECT_GT(breaker.asked, 3);
    // Solved now: asked again, the problem answers without a new run.
    const int asked = breaker.asked;
    EXPECT_EQ(Run("(round(Sum(LpSolution(P), Vars)))\n"), "2\n");
    EXPECT_EQ(breaker.asked, asked);
  }
  TestHooks().pollUserBreak = nullptr;
}

}  // namespace
}  // namespace vosk
