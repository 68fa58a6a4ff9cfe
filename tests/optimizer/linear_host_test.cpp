// linear_host_test.cpp - LPDEFINE, QPDEFINE and their queries as a host
// sees them, over the fake optimizer libraries that record what reaches
// them: the library each engine start binds, the arrays and options a
// definition passes, the load retry, the single solve and the unload when
// the last value holding a problem goes.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

#include "tests/optimizer/fake_optimizer_log.h"
#include "tests/optimizer/optimizer_fixture.h"
#include "tools/optimizer-standin/voskopt.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

// Lhs coefficient (constraint i, variable j) is 1, 2, 3, 4 in column order,
// so a transposed layout shows.
constexpr const char *kModel =
    "Index Vars\nVars := ['x','y']\n"
    "Index Cons\nCons := ['c1','c2']\n"
    "Variable C\nC := if Vars = 'x' then 3 else 2\n"
    "Variable A\nA := if Vars = 'x' then (if Cons = 'c1' then 1 else 2) else (if Cons = 'c1' then 3 else 4)\n"
    "Variable B\nB := 4\n"
    "Variable S\nS := if Cons = 'c1' then '<' else 'range'\n"
    "Variable Lb\nLb := if Vars = 'x' then -1 else 2\n";

const std::string kPrintedLp = "\xABLP\xBB\n";

class LinearHostTest : public test::OptimizerHostTest {
 protected:
  void StartWith(const char *library) { test::OptimizerHostTest::StartWith(library, "Lp", kModel); }
  // The log of a fake library loaded by an earlier test, or null.
  static test::FakeOptimizerLog *LoadedLog(const char *library) {
    void *loaded = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    if (loaded == nullptr) return nullptr;
    dlclose(loaded);
    return &LogOf(library);
  }
};

TEST_F(LinearHostTest, EveryStartBindsTheNamedLibraryAndAsksItsLimitsInOrder) {
  test::FakeOptimizerLog *earlier = LoadedLog(VOSK_FAKE_OPTIMIZER_ALL);
  const int32_t queries = earlier != nullptr ? earlier->calls[test::kFakeGetproblimits] : 0;
  if (earlier != nullptr) earlier->limitQueries = earlier->limitProblems = 0;
  StartWith(VOSK_FAKE_OPTIMIZER_ALL);
  test::FakeOptimizerLog &log = LogOf(VOSK_FAKE_OPTIMIZER_ALL);
  EXPECT_EQ(log.calls[test::kFakeGetproblimits], queries + 4);
  ASSERT_EQ(log.limitQueries, 4);
  EXPECT_EQ(std::vector<int32_t>(log.limitTypes, log.limitTypes + 4), (std::vector<int32_t>{8, 16, 64, 32}));
  EXPECT_EQ(log.limitProblems, 0);
  EXPECT_EQ(Run("(LpDefine(Vars, Cons, C, A, B))\n"), kPrintedLp);
  EXPECT_EQ(Run("(QpDefine(Vars, Vars, Cons, C, 1, A, B))\n"), "\xABQP\xBB\n");
}

TEST_F(LinearHostTest, WithoutTheLibraryStartSucceedsAndNoProblemCanBeDefined) {
  StartWith((home_.path() / "missing.so").string().c_str());
  for (const char *definition : {"LpDefine(Vars, Cons, C, A, B)", "QpDefine(Vars, Vars, Cons, C, 1, A, B)"}) {
    EXPECT_EQ(Run(std::string("(") + definition + ")\n"), "Evaluation error: \nLP could not be defined.\n\n")
        << definition;
  }
}

TEST_F(LinearHostTest, ALibraryLackingEntriesStillDefinesAndSolves) {
  // The small fake has the loads, the solves and the solution only: the
  // missing setdblparam and getproblimits are skipped without a word.
  StartWith(VOSK_FAKE_OPTIMIZER_SOME);
  EXPECT_EQ(Run("(LpStatusNum(LpDefine(Vars, Cons, C, A, B, TimeLimit: 3)))\n"),
            std::to_string(test::kFakeAnswer) + "\n");
}

TEST_F(LinearHostTest, DefinitionsPassTheirArraysInTheLibrarysLayout) {
  StartWith(VOSK_FAKE_OPTIMIZER_ALL);
  test::FakeOptimizerLog &log = LogOf(VOSK_FAKE_OPTIMIZER_ALL);
  constexpr double kInf = VOSKOPT_INFINITY;
  const struct {
    const char *definition;
    int32_t sense;
    const char *senses;
    double lower[2], upper[2];
  } kCases[] = {
      {"LpDefine(Vars, Cons, C, A, B)", 1, "LL", {-kInf, -kInf}, {kInf, kInf}},
      {"LpDefine(Vars, Cons, C, A, B, maximize: 0)", 1, "LL", {-kInf, -kInf}, {kInf, kInf}},
      // An array gives each variable its bound, a scalar serves every one.
      {"LpDefine(Vars, Cons, C, A, B, S, maximize: 1, lb: Lb, ub: 5)", -1, "LR", {-1, 2}, {5, 5}},
      {"LpDefine(Vars, Cons, C, A, B, 'r', lb: 1)", 1, "RR", {1, 1}, {kInf, kInf}},
      {"QpDefine(Vars, Vars, Cons, C, 1, A, B, '>', maximize: 1)", -1, "GG", {-kInf, -kInf}, {kInf, kInf}},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.definition);
    const std::string out = Run(std::string("(") + c.definition + ")\n");
    ASSERT_TRUE(out == kPrintedLp || out == "\xABQP\xBB\n") << out;
    EXPECT_EQ(log.lpColumns, 2);
    EXPECT_EQ(log.lpRows, 2);
    EXPECT_EQ(log.lpSense, c.sense);
    EXPECT_EQ(std::string(log.lpSenses, 2), c.senses);
    EXPECT_EQ(std::vector<double>(log.lpLower, log.lpLower + 2), std::vector<double>(c.lower, c.lower + 2));
    EXPECT_EQ(std::vector<double>(log.lpUpper, log.lpUpper + 2), std::vector<double>(c.upper, c.upper + 2));
    EXPECT_EQ(std::vector<double>(log.lpCoefficients, log.lpCoefficients + 4), (std::vector<double>{1, 2, 3, 4}));
  }
}

TEST_F(LinearHostTest, OptionsFollowTheLoadInTableOrderWithTheSharedIds) {
  StartWith(VOSK_FAKE_OPTIMIZER_ALL);
  test::FakeOptimizerLog &log = LogOf(VOSK_FAKE_OPTIMIZER_ALL);
  const std::string options =
      "ItLimit: 10.7, NdLimit: 20, MipLimit: 3, TimeLimit: 2.5, OptTolerance: 1e-6, PivotTolerance: 1e-7, "
      "FeasTolerance: 1e-8, GapTolerance: 0.5, OptLb: -5, OptUb: 100, Scaling: 1";
  const int32_t kIntegers[][2] = {{1020, 10}, {2017, 20}, {2015, 3}};
  const double kDoubles[][2] = {{1038, 2.5}, {1014, 1e-6}, {1091, 1e-7}, {1092, 1e-8}, {2009, 0.5}, {2006, -5},
                                {2007, 100}};
  for (const std::string definition : {"LpDefine(Vars, Cons, C, A, B, ", "QpDefine(Vars, Vars, Cons, C, 1, A, B, "}) {
    SCOPED_TRACE(definition);
    // Absent options pass nothing.
    log.intParamCount = log.dblParamCount = 0;
    Run("(" + definition + "ctype: 'C'))\n");
    EXPECT_EQ(log.intParamCount + log.dblParamCount, 0);

    Run("(" + definition + options + "))\n");
    ASSERT_EQ(log.intParamCount, 3);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(log.intParamProblems[k], log.lastHandle) << k;
      EXPECT_EQ(log.intParams[k][0], kIntegers[k][0]) << k;
      EXPECT_EQ(log.intParams[k][1], kIntegers[k][1]) << k;
    }
    ASSERT_EQ(log.dblParamCount, 7);  // Scaling never reaches the library
    for (int k = 0; k < 7; ++k) {
      EXPECT_EQ(log.dblParams[k][0], kDoubles[k][0]) << k;
      EXPECT_EQ(log.dblParams[k][1], kDoubles[k][1]) << k;
    }
  }
}

TEST_F(LinearHostTest, AFailedLoadIsRetriedOnceWithTheRetryFlag) {
  StartWith(VOSK_FAKE_OPTIMIZER_ALL);
  test::FakeOptimizerLog &log = LogOf(VOSK_FAKE_OPTIMIZER_ALL);
  for (int32_t refused : {1, 2}) {
    SCOPED_TRACE(refused);
    log.intParamCount = 0;
    log.refuseLoads = refused;
    const int32_t loads = log.calls[test::kFakeLoadlp];
    const std::string out = Run("(LpDefine(Vars, Cons, C, A, B))\n");
    EXPECT_EQ(out, refused == 1 ? kPrintedLp : "Evaluation error: \nLP could not be defined.\n\n");
    EXPECT_EQ(log.calls[test::kFakeLoadlp], loads + 2);
    // 990 set on the null problem before the second load, cleared on what
    // it answered.
    ASSERT_EQ(log.intParamCount, 2);
    EXPECT_EQ(log.intParamProblems[0], 0);
    EXPECT_EQ(log.intParams[0][0], 990);
    EXPECT_EQ(log.intParams[0][1], 1);
    EXPECT_EQ(log.intParamProblems[1], refused == 1 ? log.lastHandle : 0);
    EXPECT_EQ(log.intParams[1][0], 990);
    EXPECT_EQ(log.intParams[1][1], 0);
  }
}

TEST_F(LinearHostTest, QueriesSolveOnceAndTheLastValueUnloadsTheProblem) {
  StartWith(VOSK_FAKE_OPTIMIZER_ALL);
  test::FakeOptimizerLog &log = LogOf(VOSK_FAKE_OPTIMIZER_ALL);
  const struct {
    const char *definition;
    bool integer;
    const char *types;
  } kCases[] = {
      {"LpDefine(Vars, Cons, C, A, B, ctype: 'C')", false, ""},
      {"LpDefine(Vars, Cons, C, A, B, ctype: if Vars = 'x' then 'integer' else 'C')", true, "IC"},
      {"QpDefine(Vars, Vars, Cons, C, 1, A, B, ctype: 'b')", true, "BB"},
  };
  Run("Variable P\nP := 0\n");
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.definition);
    log.variableTypes[0] = 0;
    const test::FakeOptimizerLog before = log;
    ASSERT_EQ(Run(std::string("P := ") + c.definition + "\n(LpStatusNum(P))\n"),
              std::to_string(test::kFakeAnswer) + "\n");
    const VoskoptProblem handle = log.lastHandle;
    EXPECT_EQ(std::string(log.variableTypes), c.types);
    // The fake writes 1, 2 into the values and 42 as the objective.
    EXPECT_EQ(Run("(LpOpt(P))\n"), "42\n");
    EXPECT_NE(Run("(LpSolution(P))\n").find("[       1,       2]"), std::string::npos);
    // The status query solved, by the integer flag's entry; nothing since.
    EXPECT_EQ(log.calls[test::kFakeOptimize] - before.calls[test::kFakeOptimize], c.integer ? 0 : 1);
    EXPECT_EQ(log.calls[test::kFakeMipoptimize] - before.calls[test::kFakeMipoptimize], c.integer ? 1 : 0);
    EXPECT_EQ(log.calls[test::kFakeSolution] - before.calls[test::kFakeSolution], 1);
    log.unloads = 0;
    EXPECT_EQ(Run("P := 0\n(P)\n"), "0\n");
    ASSERT_EQ(log.unloads, 1);
    EXPECT_EQ(log.unloaded[0], handle);
  }
}

TEST_F(LinearHostTest, EachEngineLifeMakesItsOwnRangeIndex) {
  const std::string ranges =
      "   Range               lower,   upper\n"
      "                [       2,     INF]\n\n";
  StartWith(VOSK_OPTIMIZER_STANDIN);
  const std::string problem = "(LpObjSa(LpDefine(Vars, Cons, C, if Cons = 'c1' or Vars = 'x' then 1 else 3, "
                              "if Cons = 'c1' then 4 else 6, maximize: 1, lb: 0), 'x'))\n";
  EXPECT_EQ(Run(problem), ranges);
  QuorvelEngine_Terminate(&handle_);
  StartWith(VOSK_OPTIMIZER_STANDIN);
  // Objects of the new table take ids the old one had handed out.
  EXPECT_EQ(Run("Index Early\nEarly := [1]\n"), "");
  EXPECT_EQ(Run(problem), ranges);
}

}  // namespace
}  // namespace vosk
