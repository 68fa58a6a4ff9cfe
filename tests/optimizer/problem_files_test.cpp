// problem_files_test.cpp - problem files and infeasible subsets as a host
// sees them: models driven through the flat C API over our own optimizer
// library, files in a temporary data directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <fstream>
#include <iterator>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "objects/object_map.h"
#include "platform/settings_store.h"
#include "plugins/host/optimizer_binding.h"
#include "plugins/host/optimizer_functions.h"
#include "plugins/host/optimizer_problems.h"
#include "plugins/host/problem_files.h"
#include "runtime/error_state.h"
#include "runtime/tex.h"
#include "runtime/settings.h"
#include "scripts/default_directories.h"
#include "support/comma_locale.h"
#include "support/host_api_fixture.h"
#include "tests/optimizer/optimizer_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

// Two variables x, y over Vars and the problems the round trips use:
// Lp1 (maximize 3x + 2y, optimum [4, 0] and 12), Mip (integer, [4, 0] and
// 20), Mixed (">=", "=" and a lower bound on y, [3, 2] and 12), Qp (a
// quadratic objective), Inf and Tight (infeasible over Rows and Three),
// Bin (binary variables without bounds of their own, [1, 1] and 2), Loose
// (c1 with an infinite right-hand side, so only c2 binds: 4).
constexpr const char *kModel =
    "Index Vars\nVars := ['x','y']\n"
    "Index Vars2\nVars2 := ['x2','y2']\n"
    "Index Cons\nCons := ['c1','c2']\n"
    "Index Rows\nRows := ['c1','c2','c3']\n"
    "Index Three\nThree := ['a','b','c']\n"
    "Variable C\nC := if Vars = 'x' then 3 else 2\n"
    "Variable A\nA := if Cons = 'c1' or Vars = 'x' then 1 else 3\n"
    "Variable B\nB := if Cons = 'c1' then 4 else 6\n"
    "Variable Lp1\nLp1 := LpDefine(Vars, Cons, C, A, B, maximize: 1, lb: 0)\n"
    "Variable C3\nC3 := if Vars = 'x' then 5 else 4\n"
    "Variable A3\nA3 := if Cons = 'c1' then (if Vars = 'x' then 6 else 4) else (if Vars = 'x' then 1 else 2)\n"
    "Variable B3\nB3 := if Cons = 'c1' then 24 else 6\n"
    "Variable Mip\nMip := LpDefine(Vars, Cons, C3, A3, B3, maximize: 1, lb: 0, ctype: 'integer')\n"
    "Variable Cm\nCm := if Vars = 'x' then 2 else 3\n"
    "Variable Am\nAm := if Cons = 'c1' or Vars = 'x' then 1 else -1\n"
    "Variable Bm\nBm := if Cons = 'c1' then 4 else 1\n"
    "Variable Sm\nSm := if Cons = 'c1' then '>=' else '='\n"
    "Variable Lm\nLm := if Vars = 'y' then 2 else 0\n"
    "Variable Mixed\nMixed := LpDefine(Vars, Cons, Cm, Am, Bm, Sm, lb: Lm, ub: 10)\n"
    "Variable Q\nQ := if (Vars = 'x' and Vars2 = 'x2') or (Vars = 'y' and Vars2 = 'y2') then 1 else 0\n"
    "Variable Qp\nQp := QpDefine(Vars, Vars2, Cons, C, Q, A, B)\n"
    "Variable Ai\nAi := if Rows = 'c2' and Vars = 'y' then -1 else 1\n"
    "Variable Bi\nBi := if Rows = 'c1' then 1 else if Rows = 'c2' then 5 else 3\n"
    "Variable Si\nSi := if Rows = 'c3' then '>=' else '<='\n"
    "Variable Inf\nInf := LpDefine(Vars, Rows, 0, Ai, Bi, Si, lb: 0)\n"
    "Variable At\nAt := if Three = 'a' then 1 else if Three = 'b' then (Vars = 'x') else (Vars = 'y')\n"
    "Variable Bt\nBt := if Three = 'a' then 3 else 1\n"
    "Variable St\nSt := if Three = 'a' then '>=' else '<='\n"
    "Variable Tight\nTight := LpDefine(Vars, Three, 0, At, Bt, St, lb: 0)\n"
    "Variable Feasible\nFeasible := LpDefine(Vars, Rows, 0, Ai, Bi, '<=', lb: 0)\n"
    "Variable Bin\nBin := LpDefine(Vars, Cons, 1, 1, 10, maximize: 1, ctype: 'B')\n"
    "Variable Loose\nLoose := LpDefine(Vars, Cons, 1, 1, if Cons = 'c1' then 1e30 else 4, maximize: 1, lb: 0)\n";

// Live objects of the engine with the identifier (stored upper case).
int CountObjectsNamed(const char *identifier) {
  int count = 0;
  for (int32_t id = 1; id < 15359; ++id) {
    const ObjectRecord *record = TheObjectMap().Peek(static_cast<ObjectId>(id));
    if (record != nullptr && record->id == id && record->name.View() == identifier) ++count;
  }
  return count;
}

class ProblemFileTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    UseSolver(Library());
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Files"));
    std::filesystem::create_directory(data_);
    SetDataDirectory(data_.string().c_str());
    Send(kModel);
    ASSERT_EQ(QuorvelEngine_GetError(handle_), 0) << Drain();
    Drain();
  }
  void TearDown() override {
    // Later tests find the binding without a library, as they would alone.
    UseSolver((home_.path() / "no-such-library.so").string());
    (void)LoadSolverLibrary();
    HostApiTest::TearDown();
  }
  virtual const char *Library() const { return VOSK_OPTIMIZER_STANDIN; }
  static void UseSolver(const std::string &path) {
    platform::WriteSettingString(platform::SettingsScope::Machine, MachineVersionRoot(), kSettingSolverDll, path);
  }
  void Send(const std::string &text) { (void)QuorvelEngine_SendCommand(handle_, text.c_str()); }
  // The output of evaluating an expression, CR LF turned into LF.
  std::string Eval(const std::string &expression) {
    Send("(" + expression + ")\n");
    std::string out = Drain(), plain;
    for (char c : out)
      if (c != '\r') plain += c;
    return plain;
  }
  // The printed values of an array result, without its index heading.
  std::string Values(const std::string &expression) {
    const std::string out = Eval(expression);
    const size_t line = out.find('\n');
    return line == std::string::npos ? out : out.substr(line + 1);
  }
  std::string InData(const std::string &name) const { return (data_ / name).string(); }

  std::filesystem::path data_ = home_.path() / "data";
};

TEST_F(ProblemFileTest, WrittenProblemsReadBackWithTheSameSolutionStatusAndOrder) {
  for (const char *problem : {"Lp1", "Mip", "Mixed", "Bin", "Loose"}) {
    SCOPED_TRACE(problem);
    const std::string file = std::string(problem) + ".lp";
    EXPECT_EQ(Eval("LpWrite(" + std::string(problem) + ", '" + file + "')"), InData(file) + "\n");
    ASSERT_TRUE(std::filesystem::exists(InData(file)));
    Send("Variable Read" + std::string(problem) + "\nRead" + problem + " := LpRead('" + file + "')\n");
    const std::string read = "Read" + std::string(problem);
    EXPECT_EQ(Values("LpSolution(" + read + ")"), Values("LpSolution(" + std::string(problem) + ")"));
    EXPECT_EQ(Eval("LpOpt(" + read + ")"), Eval("LpOpt(" + std::string(problem) + ")"));
    EXPECT_EQ(Eval("LpStatusNum(" + read + ")"), Eval("LpStatusNum(" + std::string(problem) + ")"));
    EXPECT_EQ(Values("LpShadow(" + read + ")"), Values("LpShadow(" + std::string(problem) + ")"));
  }
  EXPECT_EQ(Values("LpSolution(ReadLp1)"), "                [       4,       0]\n\n");
  EXPECT_EQ(Eval("LpOpt(ReadMip)"), "20\n");
  EXPECT_EQ(Eval("LpOpt(ReadMixed)"), "12\n");
  EXPECT_EQ(Eval("LpOpt(ReadBin)"), "2\n");
  EXPECT_EQ(Eval("LpOpt(ReadLoose)"), "4\n");
}

TEST_F(ProblemFileTest, ANamedPipeIsRefusedBeforeTheLibraryWouldWaitOnIt) {
  const std::string pipe = (data_ / "problem.lp").string();
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(Eval("LpRead('problem.lp')"),
            "Evaluation error: \nLpRead cannot read " + pipe +
                ": it is not a regular file (a named pipe, a socket or a device).\n\n");
}

TEST_F(ProblemFileTest, ReadingWithoutIndexesMakesLocalOnesThatGoWithTheProblem) {
  Eval("LpWrite(Lp1, 'lp1.lp')");
  Send("Variable R\nR := LpRead('lp1.lp')\n");
  EXPECT_EQ(Eval("LpSolution(R)"), "   Varindex                1,       2\n                [       4,       0]\n\n");
  EXPECT_EQ(Eval("LpOpt(R)"), "12\n");
  EXPECT_EQ(CountObjectsNamed("VARINDEX"), 1);
  EXPECT_EQ(CountObjectsNamed("CONSTRAINTINDEX"), 1);
  // Given indexes of the file's lengths carry the results.
  EXPECT_EQ(Eval("LpSlack(LpRead('lp1.lp', Vars, Cons))"), "   Cons                   c1,      c2\n                [       0,       2]\n\n");
  ASSERT_TRUE(QuorvelEngine_DeleteObject(handle_, "R"));
  Drain();
  EXPECT_EQ(CountObjectsNamed("VARINDEX"), 0);
  EXPECT_EQ(CountObjectsNamed("CONSTRAINTINDEX"), 0);
}

TEST_F(ProblemFileTest, AFileWithOtherNamesKeepsTheReadersOrder) {
  home_.WriteFile("data/own.lp",
                  "Minimize\n cost: 2 b + 3 a\nSubject To\n first: a + b >= 4\n second: a - b = 1\nEnd\n");
  // b comes first in the file: min 5b + 3 with b >= 1.5.
  EXPECT_EQ(Values("LpSolution(LpRead('own.lp'))"), "                [     1.5,     2.5]\n\n");
  EXPECT_EQ(Eval("LpOpt(LpRead('own.lp'))"), "10.5\n");
}

TEST_F(ProblemFileTest, FailuresReportTheirMessageAndGiveEmpty) {
  Eval("LpWrite(Lp1, 'lp1.lp')");
  home_.WriteFile("data/garbage.lp", "this is no problem file\n");
  const std::string longName(300, 'n');
  const struct {
    std::string call, message;
  } kCases[] = {
      {"LpRead('lp1.lp', Three)",
       "Number of variables in the file passed to LpRead is not the same as the length of varIndex."},
      {"LpRead('lp1.lp', Vars, Three)",
       "Number of constraints in the file passed to LpRead is not the same as the length of constraintIndex"},
      {"LpRead('none.lp')", "LpRead cannot open or parse the file " + InData("none.lp")},
      {"LpRead('garbage.lp')", "LpRead cannot open or parse the file " + InData("garbage.lp")},
      {"LpRead('" + longName + "')", "LpRead cannot open or parse the file " + longName},
      {"LpWrite(Lp1, 'no/such/dir.lp')",
       "An I/O error occurred when trying to open or write the file " + InData("no/such/dir.lp") +
           " in function LpWrite: No such file or directory."},
      {"LpWrite(Lp1, '" + longName + "')",
       "An I/O error occurred when trying to open or write the file " + longName +
           " in function LpWrite: File name too long."},
      {"LpWriteIIS(Inf, 'no/such/dir.lp')",
       "An I/O error occurred when trying to open or write the file " + InData("no/such/dir.lp") +
           " in function LpWriteIIS: No such file or directory."},
      {"LpWrite(Qp, 'qp.lp')", "Bad parameter to Lpwrite"},
      {"LpWriteIIS(LpDefine(Vars, Cons, C, 1/0, B), 'inf.lp')", "Bad parameter to LpWriteIIS."},
      // An infinite coefficient would be written as a word no reader takes.
      {"LpWrite(LpDefine(Vars, Cons, C, 1/0, B), 'inf.lp')", "Bad parameter to Lpwrite"},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.call);
    const std::string out = Eval(c.call);
    EXPECT_NE(out.find("Evaluation error"), std::string::npos) << out;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_EQ(CountObjectsNamed("VARINDEX"), 0);
    EXPECT_EQ(CountObjectsNamed("CONSTRAINTINDEX"), 0);
  }
  EXPECT_FALSE(std::filesystem::exists(InData("qp.lp")));
  EXPECT_FALSE(std::filesystem::exists(InData("inf.lp")));
  std::error_code error;
  EXPECT_FALSE(std::filesystem::exists(data_ / longName, error));
}

// A file-size limit stands for a full disk: the write fails midway, and
// the file it was to replace stays as it was, byte for byte, with nothing
// left beside it. Each file that would be written is over the limit.
TEST_F(ProblemFileTest, AFailedWriteLeavesTheOldFileWhole) {
  Send("Index Many\nMany := 1..3000\nIndex Two\nTwo := 1..2\n"
       "Variable Big\nBig := LpDefine(Many, Two, Many, (Many > Two) + 1, Two, maximize: 1, lb: 0)\n"
       "Variable BigInf\nBigInf := LpDefine(Many, Two, 0, 1, if Two = 1 then 1 else 5, "
       "if Two = 1 then '<=' else '>=', lb: 0)\n");
  const std::string old = "\\ the old problem\nMaximize\n obj: x1\nSubject To\n c1: x1 <= 1\nEnd\n";
  for (const char *name : {"p.lp", "iis.lp"}) home_.WriteFile(std::string("data/") + name, old);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limited = saved;
  limited.rlim_cur = 4096;
  void (*savedSignal)(int) = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const std::string written = Eval("LpWrite(Big, 'p.lp')"), subset = Eval("LpWriteIIS(BigInf, 'iis.lp')");
  (void)setrlimit(RLIMIT_FSIZE, &saved);
  (void)std::signal(SIGXFSZ, savedSignal);
  EXPECT_NE(written.find("An I/O error occurred when trying to open or write the file " + InData("p.lp") +
                         " in function LpWrite: File too large."),
            std::string::npos)
      << written;
  EXPECT_NE(subset.find("An I/O error occurred when trying to open or write the file " + InData("iis.lp") +
                        " in function LpWriteIIS: File too large."),
            std::string::npos)
      << subset;
  std::vector<std::string> files;
  for (const auto &entry : std::filesystem::directory_iterator(data_)) files.push_back(entry.path().filename());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"iis.lp", "p.lp"}));
  for (const char *name : {"p.lp", "iis.lp"}) {
    std::ifstream in(InData(name), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old) << name;
  }
  // A file the user may not write stays as it was, as it did when written
  // in place.
  std::filesystem::permissions(InData("p.lp"), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  if (access(InData("p.lp").c_str(), W_OK) != 0) {  // root may write it all the same
    EXPECT_NE(Eval("LpWrite(Big, 'p.lp')").find("in function LpWrite: Permission denied."), std::string::npos);
    std::ifstream in(InData("p.lp"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old);
  }
  std::filesystem::permissions(InData("p.lp"), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  // Without the limit both are written and replace the old files.
  EXPECT_EQ(Eval("LpWrite(Big, 'p.lp')"), InData("p.lp") + "\n");
  EXPECT_EQ(Eval("LpWriteIIS(BigInf, 'iis.lp')"), InData("iis.lp") + "\n");
  EXPECT_GT(std::filesystem::file_size(InData("p.lp")), 4096u);
  EXPECT_GT(std::filesystem::file_size(InData("iis.lp")), 4096u);
}

// The same engine over the fake library that answers everything with 7.
class BadLibraryFileTest : public ProblemFileTest {
 protected:
  const char *Library() const override { return VOSK_FAKE_OPTIMIZER_ALL; }
};

TEST_F(BadLibraryFileTest, BadAnswersOfTheLibraryAreReportedNotUsed) {
  // Seven rows in the subset, and none of their numbers written.
  std::string out = Eval("LpFindIIS(Lp1)");
  EXPECT_NE(out.find("Internal error"), std::string::npos) << out;
  EXPECT_NE(out.find("LpFindIIS"), std::string::npos) << out;
  // Any file parses, and then fails to load into the problem.
  out = Eval("LpRead('f.lp')");
  EXPECT_NE(out.find("LpRead cannot load coefficients from file."), std::string::npos) << out;
  EXPECT_EQ(CountObjectsNamed("VARINDEX"), 0);
  EXPECT_EQ(CountObjectsNamed("CONSTRAINTINDEX"), 0);
}

// The same engine over a library that solves but cannot find a subset.
class PartialLibraryFileTest : public ProblemFileTest {
 protected:
  const char *Library() const override { return VOSK_FAKE_OPTIMIZER_SOME; }
};

TEST_F(PartialLibraryFileTest, NoSubsetIsClaimedWithoutTheLibrarysSearch) {
  EXPECT_EQ(Eval("LpFindIIS(Lp1)"),
            "Evaluation error: \nLpFindIIS cannot be used because the optimizer library is not available.\n\n");
  EXPECT_EQ(Eval("LpStatusNum(Lp1)"), "7\n");  // the problem itself was loaded and solved
}

// A row a·(x, y) <= or >= b; x, y >= 0 always hold.
struct Row {
  double a, b, rhs;
  bool atLeast;
};

bool Satisfies(const Row &r, double x, double y) {
  const double lhs = r.a * x + r.b * y;
  return r.atLeast ? lhs >= r.rhs - 1e-9 : lhs <= r.rhs + 1e-9;
}

// Feasibility by vertex enumeration: a non-empty region inside x, y >= 0
// has a vertex, where two of the lines (rows or axes) meet.
bool Feasible(const std::vector<Row> &rows) {
  std::vector<Row> lines = rows;
  lines.push_back({1, 0, 0, false});
  lines.push_back({0, 1, 0, false});
  for (size_t i = 0; i < lines.size(); ++i)
    for (size_t j = i + 1; j < lines.size(); ++j) {
      const double det = lines[i].a * lines[j].b - lines[j].a * lines[i].b;
      if (std::fabs(det) < 1e-12) continue;
      const double x = (lines[i].rhs * lines[j].b - lines[j].rhs * lines[i].b) / det;
      const double y = (lines[i].a * lines[j].rhs - lines[j].a * lines[i].rhs) / det;
      bool inside = x >= -1e-9 && y >= -1e-9;
      for (const Row &r : rows) inside = inside && Satisfies(r, x, y);
      if (inside) return true;
    }
  return false;
}

// The rows of the mask.
std::vector<Row> Subset(const std::vector<Row> &rows, unsigned mask) {
  std::vector<Row> out;
  for (size_t k = 0; k < rows.size(); ++k)
    if ((mask >> k) & 1U) out.push_back(rows[k]);
  return out;
}

// The irreducible infeasible subsets, as masks: infeasible, and feasible
// with any one row dropped.
std::vector<unsigned> IrreducibleSubsets(const std::vector<Row> &rows) {
  std::vector<unsigned> found;
  for (unsigned mask = 1; mask < (1U << rows.size()); ++mask) {
    bool irreducible = !Feasible(Subset(rows, mask));
    for (size_t k = 0; k < rows.size() && irreducible; ++k)
      if ((mask >> k) & 1U) irreducible = Feasible(Subset(rows, mask & ~(1U << k)));
    if (irreducible) found.push_back(mask);
  }
  return found;
}

TEST_F(ProblemFileTest, TheInfeasibleSubsetListsTheNeededConstraintsInOrder) {
  const struct {
    const char *problem;
    std::vector<Row> rows;
    std::vector<const char *> labels;
    const char *printed;
  } kCases[] = {
      {"Inf", {{1, 1, 1, false}, {1, -1, 5, false}, {1, 1, 3, true}}, {"c1", "c2", "c3"}, "[      c1,      c3]\n"},
      {"Tight", {{1, 1, 3, true}, {1, 0, 1, false}, {0, 1, 1, false}}, {"a", "b", "c"}, "[       a,       b,       c]\n"},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.problem);
    const std::vector<unsigned> subsets = IrreducibleSubsets(c.rows);
    ASSERT_EQ(subsets.size(), 1u);
    std::string expected = "[";
    for (size_t k = 0; k < c.rows.size(); ++k)
      if ((subsets[0] >> k) & 1U)
        expected += std::string(expected.size() > 1 ? "," : "") + std::string(8 - std::strlen(c.labels[k]), ' ') +
                    c.labels[k];
    EXPECT_EQ(expected + "]\n", c.printed);
    EXPECT_EQ(Eval("LpFindIIS(" + std::string(c.problem) + ")"), c.printed);
  }
  EXPECT_EQ(Eval("LpFindIIS(Feasible)"), "[]\n");
}

TEST_F(ProblemFileTest, TheWrittenSubsetReadsBackAsAnInfeasibleProblemOfItsRows) {
  EXPECT_EQ(Eval("LpWriteIIS(Inf, 'iis.lp')"), InData("iis.lp") + "\n");
  Send("Variable Back\nBack := LpRead('iis.lp')\n");
  EXPECT_EQ(Eval("LpStatusNum(Back)"), "2\n");
  EXPECT_EQ(Eval("LpSlack(Back)").substr(0, 37), "   Constraintindex         1,       2");
  EXPECT_EQ(Eval("LpFindIIS(Back)"), "[       1,       2]\n");
}

// The file format needs a row and a column; a problem without either is
// still written whole and reads back with an empty index in its place.
TEST_F(ProblemFileTest, ProblemsWithoutConstraintsOrVariablesReadBackAsWritten) {
  Send("Index None\nNone := []\n"
       "Variable Boxed\nBoxed := LpDefine(Vars, None, C, 1, 1, lb: if Vars = 'x' then 1 else 3, ub: 7, ctype: 'I')\n"
       "Variable Bare\nBare := LpDefine(None, Cons, 0, 0, if Cons = 'c1' then 1 else -1, '>=')\n");
  EXPECT_EQ(Eval("LpWrite(Boxed, 'boxed.lp')"), InData("boxed.lp") + "\n");
  EXPECT_EQ(Eval("LpWrite(Bare, 'bare.lp')"), InData("bare.lp") + "\n");
  Send("Variable ReadBoxed\nReadBoxed := LpRead('boxed.lp')\nVariable ReadBare\nReadBare := LpRead('bare.lp')\n");
  EXPECT_EQ(Values("LpSolution(ReadBoxed)"), "                [       1,       3]\n\n");
  EXPECT_EQ(Eval("LpOpt(ReadBoxed)"), "9\n");
  EXPECT_EQ(Eval("LpSlack(ReadBoxed)"), "   Constraintindex  \n                []\n\n");
  EXPECT_EQ(Eval("LpStatusText(ReadBare)"), "no feasible solution\n");
  EXPECT_EQ(Eval("LpSolution(ReadBare)"), "   Varindex         \n                []\n\n");
  EXPECT_EQ(Eval("LpFindIIS(ReadBare)"), "[       1]\n");
}

// The built-ins over the fake libraries, called as the evaluator calls
// them: what a missing entry point, a non-linear problem, a problem
// without handle and a library's bad answers give.
// A host that has set a C locale with a decimal comma still gets problem
// files in the LP format, with "." in their numbers, and reads them back.
class ProblemFileCommaLocaleTest : public ProblemFileTest {
 protected:
  void SetUp() override {
    std::string whyNot;
    if (!locale_.Set(whyNot)) GTEST_SKIP() << whyNot;
    ProblemFileTest::SetUp();
  }
  test::CommaLocale locale_;
};

TEST_F(ProblemFileCommaLocaleTest, FractionsAreWrittenAndReadWithAPoint) {
  Send("Variable Half\nHalf := LpDefine(Vars, Cons, C / 2, A / 2, B, maximize: 1, lb: 0)\n");
  EXPECT_EQ(Eval("LpWrite(Half, 'half.lp')"), InData("half.lp") + "\n");
  const std::string file = test::ReadWhole(InData("half.lp"));
  EXPECT_NE(file.find("obj: + 1.5 x1 + x2\n"), std::string::npos) << file;
  EXPECT_NE(file.find("c1: + 0.5 x2 + 0.5 x1 <= 4\n"), std::string::npos) << file;
  Send("Variable ReadHalf\nReadHalf := LpRead('half.lp')\n");
  EXPECT_EQ(Eval("LpOpt(ReadHalf)"), "12\n");
  EXPECT_EQ(Values("LpSolution(ReadHalf)"), "                [       8,       0]\n\n");
}

class ProblemFileCallTest : public test::OptimizerTest {
 protected:
  // With the built-in table, so that a local index's definition parses.
  void SetUp() override { sink_ = test::StartEngineForTest(true); }
  // A linear problem of two variables and two constraints loaded into the
  // library, or a non-linear one, or one without handle; held by the Value.
  static Value Problem(LpProblem *p, bool load = true) {
    const double zeros[4] = {0, 0, 0, 0};
    if (load)
      p->handle = SolverLoadlp("t", 2, 2, 1, zeros, zeros, "LL", nullptr, nullptr, nullptr, zeros, zeros, zeros,
                               nullptr, 2, 2, 4);
    p->variableCount = p->constraintCount = 2;
    return MakeProblemValue(p);
  }
  // Runs a built-in on the arguments; its result, the output in out.
  Value Call(int32_t id, const std::vector<Value> &arguments, std::string &out) {
    ArrayRef array(static_cast<int32_t>(arguments.size()), false);
    for (size_t k = 0; k < arguments.size(); ++k) array.Body()->Element(static_cast<int32_t>(k + 1)) = arguments[k];
    ClearErrorState();
    Value result;
    result.SetNumber(1);
    CallOptimizerFunction(id, array, result);
    out = TakeOutput();
    ClearErrorState();
    return result;
  }
  static Value Text(const char *text) {
    Value v;
    v.SetText(TexFromCString(text));
    return v;
  }
};

TEST_F(ProblemFileCallTest, WithoutTheEntryPointNoFileIsClaimed) {
  for (const char *library : {VOSK_FAKE_OPTIMIZER_SOME, VOSK_FAKE_OPTIMIZER_NONE}) {
    SCOPED_TRACE(library);
    ASSERT_TRUE(LoadWithSetting(library));
    const Value lp = Problem(new LpProblem);
    const struct {
      int32_t id;
      std::vector<Value> arguments;
      const char *name;
    } kCases[] = {{kLpWriteId, {lp, Text("f.lp")}, "LpWrite"},
                  {kLpWriteIisId, {lp, Text("f.lp")}, "LpWriteIIS"},
                  {kLpReadId, {Text("f.lp")}, "LpRead"}};
    for (const auto &c : kCases) {
      std::string out;
      EXPECT_EQ(Call(c.id, c.arguments, out).kind, kEmpty) << c.name;
      EXPECT_NE(out.find(std::string(c.name) + " cannot be used because the optimizer library is not available."),
                std::string::npos)
          << out;
    }
    EXPECT_EQ(CountObjectsNamed("VARINDEX"), 0);
  }
}

TEST_F(ProblemFileCallTest, ProblemsTheBuiltinsCannotTakeAreRefused) {
  ASSERT_TRUE(LoadWithSetting(VOSK_FAKE_OPTIMIZER_ALL));
  const Value nonlinear = Problem(new NlpProblem);
  for (const auto &[id, name] : {std::pair{kLpWriteId, "LpWrite"}, std::pair{kLpWriteIisId, "LpWriteIIS"},
                                 std::pair{kLpFindIisId, "LpFindIIS"}}) {
    std::string out;
    EXPECT_EQ(Call(id, {nonlinear, Text("f.lp")}, out).kind, kEmpty) << name;
    EXPECT_NE(out.find(std::string(name) + " cannot be used on a non-linear optimization definition.  It can only "
                                           "be used on optimization problems defined using LpDefine."),
              std::string::npos)
        << out;
  }
  std::string out;
  EXPECT_EQ(Call(kLpFindIisId, {Problem(new LpProblem, false)}, out).kind, kEmpty);
  EXPECT_NE(out.find("Cannot compute because the LP has not been successfully defined"), std::string::npos) << out;
}

TEST(ProblemFileHelpers, SequenceTextAndObjectIdArguments) {
  EXPECT_EQ(SequenceText(1, 25).View(), "sequence(1,25)");
  EXPECT_EQ(SequenceText(1, 0).View(), "sequence(1,0)");
  ArrayRef arguments(2, false);
  arguments.Body()->Element(1).AssignObjectId(7);
  arguments.Body()->Element(2).SetNumber(7);
  EXPECT_EQ(ArgumentObjectIdValue(arguments, 1).Id(), 7);
  EXPECT_EQ(ArgumentObjectIdValue(arguments, 2).Id(), 0);
  EXPECT_EQ(ArgumentObjectIdValue(arguments, 3).Id(), 0);
  EXPECT_EQ(ArgumentObjectIdValue(arguments, 3).kind, kObjectId);
}

}  // namespace
}  // namespace vosk
