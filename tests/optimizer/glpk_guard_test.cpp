// glpk_guard_test.cpp - a fatal error inside GLPK, provoked through the
// optimizer library's test hook, as its callers see it: every entry point
// doing GLPK work answers its failure code, nothing is printed, the
// problem stays loaded as it was, and the next call in the same process
// solves normally - called directly and through the engine.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "tests/optimizer/optimizer_fixture.h"
#include "tests/optimizer/standin_test_hooks.h"
#include "tools/optimizer-standin/voskopt.h"

namespace vosk {
namespace {

// The library's entry points the tests call, bound by name as hosts bind
// them. The library stays loaded for the life of the process, as the
// engine keeps it: unloading it would strand the environment GLPK keeps
// per thread, and a later load would leave that behind as a leak.
class StandinLibrary {
 public:
  StandinLibrary() : handle_(dlopen(VOSK_OPTIMIZER_STANDIN, RTLD_NOW | RTLD_LOCAL)) {}

  template <class Function>
  Function Entry(const char *name) const {
    return handle_ == nullptr ? nullptr : reinterpret_cast<Function>(dlsym(handle_, name));
  }

 private:
  void *handle_;
};

#define BIND(name) decltype(&::name) const name##_ = library_.Entry<decltype(&::name)>(#name)

class GlpkGuardTest : public ::testing::Test {
 protected:
  // maximize 3x + 2y with x + y <= 4, x + 3y <= 6, 0 <= x, y <= 10:
  // optimum [4, 0], 12 (also with integer columns). `objective` changes
  // the first coefficient.
  VoskoptProblem Load(double objective = 3, bool integer = false) const {
    const double obj[] = {objective, 2}, rhs[] = {4, 6}, matval[] = {1, 1, 1, 3}, lb[] = {0, 0}, ub[] = {10, 10};
    const VoskoptProblem p =
        loadlp_("p", 2, 2, -1, obj, rhs, "LL", nullptr, nullptr, nullptr, matval, lb, ub, nullptr, 2, 2, 4);
    EXPECT_NE(p, VOSKOPT_NO_PROBLEM);
    EXPECT_EQ(setintparam_(p, VOSKOPT_PARAM_KEEP_IIS_DATA, 1), VOSKOPT_OK);
    if (integer) {
      EXPECT_EQ(loadctype_(p, "II"), VOSKOPT_OK);
    }
    return p;
  }

  // Solves p and expects the optimum of Load's problem.
  void ExpectOptimum(VoskoptProblem p, int32_t status) const {
    ASSERT_EQ(optimize_(p), VOSKOPT_OK);
    int32_t stat = 0;
    double objval = 0, x[2] = {-1, -1};
    ASSERT_EQ(solution_(p, &stat, &objval, x, nullptr, nullptr, nullptr), VOSKOPT_OK);
    EXPECT_EQ(stat, status);
    EXPECT_DOUBLE_EQ(objval, 12);
    EXPECT_DOUBLE_EQ(x[0], 4);
    EXPECT_DOUBLE_EQ(x[1], 0);
  }

  StandinLibrary library_;
  BIND(loadlp);
  BIND(loadctype);
  BIND(setintparam);
  BIND(optimize);
  BIND(mipoptimize);
  BIND(solution);
  BIND(findiis);
  BIND(getiis);
  BIND(lpread);
  BIND(lpwrite);
  BIND(iiswrite);
  BIND(unloadprob);
  const VoskoptTestGlpkFatal arm_ = library_.Entry<VoskoptTestGlpkFatal>(VOSKOPT_TEST_GLPK_FATAL);
  test::TempDir dir_;
};

TEST_F(GlpkGuardTest, EachGlpkEntryAnswersItsFailureAndTheProblemSolvesAfterwards) {
  ASSERT_NE(arm_, nullptr);
  ASSERT_NE(loadlp_, nullptr);
  // A problem solved before any failure keeps its outcome through all.
  VoskoptProblem bystander = Load();
  ExpectOptimum(bystander, VOSKOPT_STATUS_OPTIMAL);
  // A file of the same size holding another problem (first coefficient
  // 1: optimum 4), which a failed read must not load.
  const std::string other = (dir_.path() / "other.lp").string();
  VoskoptProblem writer = Load(1);
  ASSERT_EQ(lpwrite_(writer, other.c_str()), VOSKOPT_OK);
  ASSERT_EQ(unloadprob_(&writer), VOSKOPT_OK);
  const std::string out = (dir_.path() / "out.lp").string();

  struct Case {
    const char *entry;
    bool integer;
    std::function<int32_t(VoskoptProblem)> call;
    int32_t code;
  };
  const std::vector<Case> cases = {
      {"optimize", false, [&](VoskoptProblem p) { return optimize_(p); }, VOSKOPT_OK},
      {"mipoptimize", true, [&](VoskoptProblem p) { return mipoptimize_(p); }, VOSKOPT_OK},
      {"findiis", false,
       [&](VoskoptProblem p) {
         int32_t rows = -1, bounds = -1;
         const int32_t code = findiis_(p, &rows, &bounds);
         EXPECT_EQ(rows, -1);
         // No subset was kept to report.
         int32_t stat = -1, room = 2, none = 0;
         EXPECT_EQ(getiis_(p, &stat, nullptr, nullptr, &room, nullptr, nullptr, &none), VOSKOPT_BAD_ARGUMENT);
         return code;
       },
       VOSKOPT_SOLVER_FAILED},
      {"lpwrite", false, [&](VoskoptProblem p) { return lpwrite_(p, out.c_str()); }, VOSKOPT_IO_ERROR},
      {"iiswrite", false, [&](VoskoptProblem p) { return iiswrite_(p, out.c_str()); }, VOSKOPT_IO_ERROR},
      {"lpread into the problem", false,
       [&](VoskoptProblem p) { return lpread_(p, other.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); },
       VOSKOPT_IO_ERROR},
      {"lpread with the null problem", false,
       [&](VoskoptProblem) {
         int32_t sense = 7, n = 7, m = 7, nonzeros = 7;
         const int32_t code = lpread_(VOSKOPT_NO_PROBLEM, other.c_str(), &sense, &n, &m, &nonzeros, nullptr, nullptr);
         EXPECT_EQ(n, 7);
         return code;
       },
       VOSKOPT_IO_ERROR},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.entry);
    VoskoptProblem p = Load(3, c.integer);
    arm_();
    testing::internal::CaptureStdout();
    const int32_t code = c.call(p);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(code, c.code);
    if (c.code == VOSKOPT_OK) {
      // A continuous solve reports the failure in its status, with no
      // outcome; a small integer problem is searched again by the
      // library's own exact search, which finds the optimum.
      int32_t stat = 0;
      double objval = -1, x[2] = {-1, -1};
      ASSERT_EQ(solution_(p, &stat, &objval, x, nullptr, nullptr, nullptr), VOSKOPT_OK);
      EXPECT_EQ(stat, c.integer ? VOSKOPT_STATUS_MIP_OPTIMAL : 203);
      EXPECT_EQ(objval, c.integer ? 12 : 0);
      EXPECT_EQ(x[0], c.integer ? 4 : 0);
    }
    // The same process, the same problem: GLPK works again and the
    // problem is as loaded.
    ExpectOptimum(p, c.integer ? VOSKOPT_STATUS_MIP_OPTIMAL : VOSKOPT_STATUS_OPTIMAL);
    int32_t rows = -1, bounds = -1;
    EXPECT_EQ(findiis_(p, &rows, &bounds), VOSKOPT_OK);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(unloadprob_(&p), VOSKOPT_OK);
  }
  int32_t stat = 0;
  double objval = 0;
  ASSERT_EQ(solution_(bystander, &stat, &objval, nullptr, nullptr, nullptr, nullptr), VOSKOPT_OK);
  EXPECT_EQ(stat, VOSKOPT_STATUS_OPTIMAL);
  EXPECT_DOUBLE_EQ(objval, 12);
  EXPECT_EQ(unloadprob_(&bystander), VOSKOPT_OK);
}

// The engine, bound to the library, meets the failure as a status and
// goes on solving.
class GlpkGuardHostTest : public test::OptimizerHostTest {};

TEST_F(GlpkGuardHostTest, AFailedSolveIsStatus203AndTheNextSolveWorks) {
  StartWith(VOSK_OPTIMIZER_STANDIN, "Lp",
            "Index Vars\nVars := ['x','y']\n"
            "Index Cons\nCons := ['c1','c2']\n"
            "Variable C\nC := if Vars = 'x' then 3 else 2\n"
            "Variable A\nA := if Cons = 'c1' or Vars = 'x' then 1 else 3\n"
            "Variable B\nB := if Cons = 'c1' then 4 else 6\n");
  // The engine's own copy of the library: it is loaded already.
  StandinLibrary library;
  const auto arm = library.Entry<VoskoptTestGlpkFatal>(VOSKOPT_TEST_GLPK_FATAL);
  ASSERT_NE(arm, nullptr);
  const std::string problem = "LpDefine(Vars, Cons, C, A, B, maximize: 1, lb: 0)";
  arm();
  EXPECT_EQ(Run("Variable P\nP := " + problem + "\n(LpStatusNum(P))\n"), "203\n");
  EXPECT_EQ(Run("(LpOpt(" + problem + "))\n"), "12\n");
}

}  // namespace
}  // namespace vosk
