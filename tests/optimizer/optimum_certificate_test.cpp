// optimum_certificate_test.cpp - the proof that an integer point is optimal,
// offered points through the optimizer library's test hook: the optimum
// is proven, and a point one step worse - whose better neighbour a bound
// summed or compared carelessly would rule out - never is. Small programs
// whose bound meets a point's objective exactly, beside programs past
// GLPK's tolerances: thin wedges whose relaxation GLPK's simplex calls
// infeasible, generated programs with coefficients up to 1e6.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <random>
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
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.name);
    VoskoptProblem lp = Load(c.program);
    EXPECT_EQ(certify_(lp, c.point.data()), c.proven);
    EXPECT_EQ(unloadprob_(&lp), VOSKOPT_OK);
  }
}

// Thin wedges (rows -(k + d1) x + k y <= -(k + d1) x0 + k y0,
// -(k + d2) x + k y >= -(k + d2) x0 + k y0, x - y >= x0 - y0, d1 > d2 > 0,
// k up to 1e6) hold one point, even fractional: their apex, beside a
// column of cost 1 and no rows. GLPK's floating simplex calls some of their
// relaxations infeasible: a proof that took its word would prove the apex
// with that column at 1, one step worse than with it at 0.
TEST_F(OptimumCertificateTest, ThinWedgesAreProvenAtTheirApexOnly) {
  ASSERT_NE(certify_, nullptr) << "the library's test hook is missing";
  std::mt19937_64 random(20261218);
  auto pick = [&](long long low, long long high) {
    return std::uniform_int_distribution<long long>(low, high)(random);
  };
  for (int trial = 0; trial < 200; ++trial) {
    const long long k = pick(10000, 1000000), d2 = pick(1, 3), d1 = d2 + pick(1, 3);
    const long long x0 = pick(0, 1000000), y0 = pick(0, 1000000);
    Program p{1,
              {static_cast<double>(pick(1, 9) * (pick(0, 1) == 0 ? 1 : -1)),
               static_cast<double>(pick(1, 9) * (pick(0, 1) == 0 ? 1 : -1)), 1},
              {{static_cast<double>(-(k + d1)), static_cast<double>(k), 0},
               {static_cast<double>(-(k + d2)), static_cast<double>(k), 0},
               {1, -1, 0}},
              "LGG",
              {static_cast<double>(-(k + d1) * x0 + k * y0), static_cast<double>(-(k + d2) * x0 + k * y0),
               static_cast<double>(x0 - y0)},
              {0, 0, 0},
              {static_cast<double>(x0 + pick(0, 1000000)), static_cast<double>(y0 + pick(0, 1000000)), 1}};
    SCOPED_TRACE("trial " + std::to_string(trial) + ": k " + std::to_string(k) + ", apex (" + std::to_string(x0) +
                 ", " + std::to_string(y0) + ")");
    VoskoptProblem lp = Load(p);
    const double worse[] = {static_cast<double>(x0), static_cast<double>(y0), 1};
    const double apex[] = {static_cast<double>(x0), static_cast<double>(y0), 0};
    EXPECT_EQ(certify_(lp, worse), 0);
    EXPECT_EQ(certify_(lp, apex), 1);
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
