// optimum_certificate_test.cpp - the proof that an integer point is optimal,
// offered points through the optimizer library's test hook: the optimum
// is proven, and a point one step worse - whose better neighbour a bound
// summed or compared carelessly would rule out - never is. Programs past
// GLPK's tolerances (a thin wedge whose relaxation GLPK's simplex calls
// infeasible, generated programs with coefficients up to 1e6) beside small
// ones whose bound meets a point's objective exactly.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

#include "tests/optimizer/planted_programs.h"
#include "tests/optimizer/standin_test_hooks.h"
#include "tools/optimizer-standin/voskopt.h"

namespace vosk {
namespace {

// A linear problem as loadlp takes it (dense, column after column).
struct Program {
  int sense;  // 1 minimise, -1 maximise
  std::vector<double> objective;
  std::vector<std::vector<double>> rows;  // rows[row][column]
  std::string senses;
  std::vector<double> rhs, lower, upper;
};

class OptimumCertificateTest : public ::testing::Test {
 protected:
  OptimumCertificateTest() : handle_(dlopen(VOSK_OPTIMIZER_STANDIN, RTLD_NOW | RTLD_LOCAL)) {}

  template <class Function>
  Function Entry(const char *name) const {
    return handle_ == nullptr ? nullptr : reinterpret_cast<Function>(dlsym(handle_, name));
  }

  // Loads the program with every column integer.
  VoskoptProblem Load(const Program &p) const {
    const int n = static_cast<int>(p.objective.size()), m = static_cast<int>(p.rhs.size());
    std::vector<double> matval;
    for (int column = 0; column < n; ++column)
      for (int row = 0; row < m; ++row) matval.push_back(p.rows[row][column]);
    const VoskoptProblem lp = loadlp_("certificate", n, m, p.sense, p.objective.data(), p.rhs.data(), p.senses.data(),
                                      nullptr, nullptr, nullptr, matval.data(), p.lower.data(), p.upper.data(),
                                      nullptr, n, m, n * m);
    EXPECT_NE(lp, VOSKOPT_NO_PROBLEM);
    EXPECT_EQ(loadctype_(lp, std::string(n, 'I').c_str()), VOSKOPT_OK);
    return lp;
  }

  void *handle_;
  decltype(&::loadlp) const loadlp_ = Entry<decltype(&::loadlp)>("loadlp");
  decltype(&::loadctype) const loadctype_ = Entry<decltype(&::loadctype)>("loadctype");
  decltype(&::mipoptimize) const mipoptimize_ = Entry<decltype(&::mipoptimize)>("mipoptimize");
  decltype(&::solution) const solution_ = Entry<decltype(&::solution)>("solution");
  decltype(&::unloadprob) const unloadprob_ = Entry<decltype(&::unloadprob)>("unloadprob");
  const VoskoptTestCertifyOptimum certify_ = Entry<VoskoptTestCertifyOptimum>(VOSKOPT_TEST_CERTIFY_OPTIMUM);
};

constexpr double kNone = VOSKOPT_INFINITY;

// The wedge -68945 x + 68942 y <= -156486, -68944 x + 68942 y >= 654038,
// x - y >= -33 holds one point, even fractional: its apex (810524, 810557).
Program Wedge(bool withUnitColumn) {
  Program p{1, {1, 1}, {{-68945, 68942}, {-68944, 68942}, {1, -1}}, "LGG", {-156486, 654038, -33}, {0, 0},
            {1000000, 2000000}};
  if (withUnitColumn) {
    p.objective.push_back(1);
    for (auto &row : p.rows) row.push_back(0);
    p.lower.push_back(0);
    p.upper.push_back(1);
  }
  return p;
}

TEST_F(OptimumCertificateTest, ProvesTheOptimumAndNeverAPointOneStepWorse) {
  ASSERT_NE(certify_, nullptr) << "the library's test hook is missing";
  const struct {
    const char *name;
    Program program;
    std::vector<double> point;
    int proven;
  } kCases[] = {
      // min x1 + x2 + x3, x1 + x2 >= 3: the relaxation's bound, 3, is
      // exactly one step below (3, 0, 1), whose neighbour (3, 0, 0) it is.
      {"bound at the optimum", {1, {1, 1, 1}, {{1, 1, 0}}, "G", {3}, {0, 0, 0}, {10, 10, 1}}, {3, 0, 0}, 1},
      {"bound one step below", {1, {1, 1, 1}, {{1, 1, 0}}, "G", {3}, {0, 0, 0}, {10, 10, 1}}, {3, 0, 1}, 0},
      // max x1 + x2, 2 x1 + 2 x2 <= 7: the bound 3.5 is within a step of 3.
      {"maximised, bound half a step past", {-1, {1, 1}, {{2, 2}}, "L", {7}, {0, 0}, {10, 10}}, {3, 0}, 1},
      {"maximised, one step worse", {-1, {1, 1}, {{2, 2}}, "L", {7}, {0, 0}, {10, 10}}, {2, 0}, 0},
      // min 0.1 x, x >= 2.5: steps of the double 0.1, not of 1.
      {"steps below one", {1, {0.1}, {{1}}, "G", {2.5}, {0}, {10}}, {3}, 1},
      {"one step of 0.1 worse", {1, {0.1}, {{1}}, "G", {2.5}, {0}, {10}}, {4}, 0},
      // min x, 2 x >= 5 over a column without bounds: the branch x <= 2
      // has no point.
      {"free column", {1, {1}, {{2}}, "G", {5}, {-kNone}, {kNone}}, {3}, 1},
      {"free column, one step worse", {1, {1}, {{2}}, "G", {5}, {-kNone}, {kNone}}, {4}, 0},
      // GLPK's floating simplex calls the wedge's relaxation infeasible.
      {"apex of a thin wedge", Wedge(false), {810524, 810557}, 1},
      {"thin wedge, one step worse", Wedge(true), {810524, 810557, 1}, 0},
      {"thin wedge, optimum", Wedge(true), {810524, 810557, 0}, 1},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.name);
    VoskoptProblem lp = Load(c.program);
    EXPECT_EQ(certify_(lp, c.point.data()), c.proven);
    EXPECT_EQ(unloadprob_(&lp), VOSKOPT_OK);
  }
}

// Generated programs of 20 and 30 columns and rows, coefficients up to 1e6,
// one more column of cost 1 and no rows, minimised and (the objective
// negated) maximised: the solve's optimum, that column at 0, is proven;
// the same point with that column at 1, one step worse, is not, nor is
// the planted point where it is worse than the optimum.
TEST_F(OptimumCertificateTest, GeneratedProgramsAreProvenOnlyAtTheirOptimum) {
  ASSERT_NE(certify_, nullptr) << "the library's test hook is missing";
  for (const int size : {20, 30})
    for (unsigned seed = 1; seed <= 3; ++seed)
      for (const int sense : {1, -1}) {
        SCOPED_TRACE(std::to_string(size) + " x " + std::to_string(size) + ", seed " + std::to_string(seed) +
                     ", sense " + std::to_string(sense));
        const PlantedProgram planted = GeneratePlanted(size, 4.0 / size, seed);
        Program p{sense, {}, {}, "", {}, std::vector<double>(size + 1, 0), std::vector<double>(size + 1, 10)};
        for (long long c : planted.objective) p.objective.push_back(static_cast<double>(sense * c));
        p.objective.push_back(sense);
        p.upper[size] = 1;
        for (int row = 0; row < size; ++row) {
          p.rows.emplace_back(planted.a[row].begin(), planted.a[row].end());
          p.rows.back().push_back(0);
          p.senses += planted.atMost[row] ? 'L' : 'G';
          p.rhs.push_back(static_cast<double>(planted.rhs[row]));
        }
        VoskoptProblem lp = Load(p);
        ASSERT_EQ(mipoptimize_(lp), VOSKOPT_OK);
        int32_t status = 0;
        double objective = 0;
        std::vector<double> x(size + 1);
        ASSERT_EQ(solution_(lp, &status, &objective, x.data(), nullptr, nullptr, nullptr), VOSKOPT_OK);
        EXPECT_EQ(status, VOSKOPT_STATUS_MIP_OPTIMAL);
        x[size] = 0;
        EXPECT_EQ(certify_(lp, x.data()), 1);
        x[size] = 1;
        EXPECT_EQ(certify_(lp, x.data()), 0);
        long long plantedObjective = 0, optimum = 0;
        for (int i = 0; i < size; ++i) {
          plantedObjective += planted.objective[i] * planted.point[i];
          optimum += planted.objective[i] * static_cast<long long>(x[i]);
        }
        if (plantedObjective != optimum) {
          std::vector<double> point(planted.point.begin(), planted.point.end());
          point.push_back(0);
          EXPECT_EQ(certify_(lp, point.data()), 0);
        }
        EXPECT_EQ(unloadprob_(&lp), VOSKOPT_OK);
      }
}

}  // namespace
}  // namespace vosk
