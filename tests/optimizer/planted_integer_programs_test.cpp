// planted_integer_programs_test.cpp - integer programs of a realistic size
// through the engine (LpDefine with the stand-in library): columns in
// 0..10, rows of coefficients up to 1e6, each row through one planted
// point, so every program has a point. The answer is checked against
// glpsol (GLPK's stand-alone solver, run by the test on a file the test
// writes) and every point answered is checked in the model, in integers.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "tests/optimizer/planted_programs.h"
#include "tests/optimizer/optimizer_fixture.h"
#include "tests/optimizer/standin_test_hooks.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

// The program as statements defining P (minimise, integer columns); a
// model holds one program.
std::string Statements(const PlantedProgram &p, const std::string &options = "") {
  auto list = [](const std::vector<long long> &values) {
    std::string text;
    for (long long v : values) {
      if (!text.empty()) text += ',';
      text += std::to_string(v);
    }
    return text;
  };
  std::vector<long long> byColumn;  // Table(V, C): the rows of one column after another
  for (int column = 0; column < p.size; ++column)
    for (int row = 0; row < p.size; ++row) byColumn.push_back(p.a[row][column]);
  std::string senses;
  for (bool atMost : p.atMost) senses += std::string(senses.empty() ? "" : ",") + (atMost ? "'<='" : "'>='");
  const std::string n = std::to_string(p.size);
  return "Index V\nV := 1.." + n + "\nIndex C\nC := 1.." + n + "\nVariable A\nA := Table(V,C)(" + list(byColumn) +
         ")\nVariable R\nR := Table(C)(" + list(p.rhs) + ")\nVariable S\nS := Table(C)(" + senses +
         ")\nVariable P\nP := LpDefine(V, C, Table(V)(" + list(p.objective) + "), A, R, S, 0, 0, 10, 'I'" + options +
         ")\n";
}

class PlantedIntegerProgramTest : public test::OptimizerHostTest {
 protected:
  // Answers the program in a model of its own (the first starts the
  // engine) and its status; a point answered is checked in the model:
  // every row in integers, every column an integer in 0..10.
  int Answer(const PlantedProgram &p, const std::string &options = "") {
    if (!started_) {
      StartWith(VOSK_OPTIMIZER_STANDIN, "Planted", Statements(p, options));
      started_ = true;
    } else {
      QuorvelEngine_CloseModel(handle_);
      EXPECT_TRUE(QuorvelEngine_NewModel(handle_, "Planted"));
      Run(Statements(p, options));
    }
    const std::string status = Run("(LpStatusNum(P))\n");
    if (status.empty()) return -1;
    const int answered = std::stoi(status);
    if (answered == 101 || answered == 105) {
      EXPECT_EQ(Run("(Sum(if (Sum(A * LpSolution(P), V) - R) * (if S = '<=' then 1 else -1) > 0 then 1 else 0, C))\n"
                    "(Sum(if LpSolution(P) <> Round(LpSolution(P)) or LpSolution(P) < 0 or LpSolution(P) > 10 "
                    "then 1 else 0, V))\n"),
                "0\n0\n");
    }
    return answered;
  }

  bool started_ = false;
};

// Each program is answered: a point (checked in the model: every row in
// integers, every column an integer in 0..10) with 101 only at glpsol's
// proven optimum, or, where the search found none, a search that gave up -
// never 203, which belongs to a failure of the library itself. The two
// dense programs of 60 columns made GLPK's simplex fail an assertion of its
// own inside the search, which was answered 203.
TEST_F(PlantedIntegerProgramTest, AnsweredAsGlpsolProvesThemWithEveryPointChecked) {
  ASSERT_EQ(std::system("glpsol --version > /dev/null 2>&1"), 0) << "glpsol (GLPK's utilities) is needed";
  test::TempDir folder;
  const struct {
    int size;
    double density;
    unsigned seed;
  } kPrograms[] = {{20, 0.2, 1}, {20, 0.2, 2}, {30, 0.1, 3}, {30, 0.1, 4}};
  for (const auto &program : kPrograms) {
    SCOPED_TRACE(std::to_string(program.size) + " x " + std::to_string(program.size) + ", seed " +
                 std::to_string(program.seed));
    const PlantedProgram p = GeneratePlanted(program.size, program.density, program.seed);
    const int answered = Answer(p);
    ASSERT_NE(answered, -1);
    EXPECT_NE(answered, 203);
    if (answered != 101 && answered != 105) {
      EXPECT_EQ(answered, 66);
    }
    if (answered != 101) continue;
    const auto [glpsolStatus, glpsolObjective] = Glpsol(p, folder.path().string(), 60);
    EXPECT_EQ(glpsolStatus, "INTEGER OPTIMAL");
    EXPECT_EQ(Run("(LpOpt(P))\n"), glpsolObjective + "\n");
  }
}

// Programs of 20 to 30 columns and rows, coefficients up to 1e6: GLPK's
// search finds their optimum in a fraction of a second but, at that
// scale, judges it within tolerances, so its word was answered 105 even
// where glpsol proves the optimum at once. Wherever glpsol proves one,
// the answer is now 101 at that optimum (the point checked in the model);
// 101 is never answered at another value.
TEST_F(PlantedIntegerProgramTest, ProvenOptimalWhereGlpsolProvesTheOptimum) {
  ASSERT_EQ(std::system("glpsol --version > /dev/null 2>&1"), 0) << "glpsol (GLPK's utilities) is needed";
  test::TempDir folder;
  for (const int size : {20, 25, 30})
    for (unsigned seed = 11; seed <= 16; ++seed) {
      SCOPED_TRACE(std::to_string(size) + " x " + std::to_string(size) + ", seed " + std::to_string(seed));
      const PlantedProgram p = GeneratePlanted(size, 4.0 / size, seed);
      const int answered = Answer(p);
      ASSERT_NE(answered, -1);
      const auto [glpsolStatus, glpsolObjective] = Glpsol(p, folder.path().string(), 60);
      if (glpsolStatus == "INTEGER OPTIMAL") {
        EXPECT_EQ(answered, 101);
      }
      if (answered == 101) {
        EXPECT_EQ(Run("(LpOpt(P))\n"), glpsolObjective + "\n");
      }
    }
}

// GLPK's integer search can fail inside (its simplex fails an assertion of
// its own at nodes of dense programs with coefficients near 1e6); the
// library's test hook makes it fail so at the start of the search of
// programs of 51 columns and rows, past the size the library's own exact
// search takes. CBC then searches the program again: its point, checked,
// is answered 101 at glpsol's optimum where the library's proof closes -
// not the give-up (66) that GLPK's failure alone left.
TEST_F(PlantedIntegerProgramTest, AFailedGlpkSearchIsSearchedAgainByCbc) {
  ASSERT_EQ(std::system("glpsol --version > /dev/null 2>&1"), 0) << "glpsol (GLPK's utilities) is needed";
  test::TempDir folder;
  // The library the engine loads, the same file: dlopen hands back the
  // same copy, which stays loaded with the engine.
  void *library = dlopen(VOSK_OPTIMIZER_STANDIN, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr);
  const auto arm = reinterpret_cast<VoskoptTestGlpkFatal>(dlsym(library, VOSKOPT_TEST_GLPK_FATAL));
  ASSERT_NE(arm, nullptr);
  for (unsigned seed = 1; seed <= 2; ++seed) {
    SCOPED_TRACE("51 x 51, seed " + std::to_string(seed));
    const PlantedProgram p = GeneratePlanted(51, 4.0 / 51, seed);
    arm();
    // A time limit of the caller's is CBC's, in place of its few seconds
    // of its own: the answer does not hang on how fast this machine is.
    EXPECT_EQ(Answer(p, ", timeLimit: 600"), 101);
    const auto [glpsolStatus, glpsolObjective] = Glpsol(p, folder.path().string(), 60);
    EXPECT_EQ(glpsolStatus, "INTEGER OPTIMAL");
    EXPECT_EQ(Run("(LpOpt(P))\n"), glpsolObjective + "\n");
  }
}

}  // namespace
}  // namespace vosk
