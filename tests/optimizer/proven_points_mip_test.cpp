// proven_points_mip_test.cpp - small integer programs with large values,
// solved through the C API with the stand-in library: every problem is
// made around a hidden integer point, so none may be answered infeasible;
// every point answered must meet its rows exactly (all numbers here are
// integers far below 2^53, so the engine's own sums are exact) with LpOpt
// the objective at that point, and an optimum is no worse than the hidden
// point. Equality rows whose coefficients share a factor that the
// right-hand side lacks have no integer point and are answered so at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/optimizer/optimizer_fixture.h"

namespace vosk {
namespace {

constexpr int kMostColumns = 4;
constexpr int kMostRows = 3;

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", v);
  return text;
}

std::string Table(const std::string &indexes, const std::vector<std::string> &values) {
  std::string text = "Table(" + indexes + ")(";
  for (size_t k = 0; k < values.size(); ++k) text += (k > 0 ? "," : "") + values[k];
  return text + ")";
}

struct SmallMip {
  int columns = 0, rows = 0;
  bool maximize = false;
  std::vector<double> objective, lower, upper, rhs;
  std::vector<std::vector<double>> a;  // a[row][column]
  std::vector<char> senses;            // 'E', 'L', 'G'
  double hiddenObjective = 0;

  // Appended rather than concatenated: GCC 12 warns falsely on "W" + string.
  std::string W() const { return std::string("W").append(std::to_string(columns)); }
  std::string K() const { return std::string("K").append(std::to_string(rows)); }

  // The definitions of C, A, R, T, Lb, Ub and P over W<n> and K<m>.
  std::string Definitions(const std::string &seconds = "1e9") const {
    std::vector<std::string> c, lhs, r, t, lb, ub;
    for (int j = 0; j < columns; ++j) {
      c.push_back(Number(objective[j]));
      lb.push_back(Number(lower[j]));
      ub.push_back(Number(upper[j]));
      for (int i = 0; i < rows; ++i) lhs.push_back(Number(a[i][j]));
    }
    for (int i = 0; i < rows; ++i) {
      r.push_back(Number(rhs[i]));
      t.push_back(std::string("'") + senses[i] + "'");
    }
    return "C := " + Table(W(), c) + "\nA := " + Table(W() + "," + K(), lhs) + "\nR := " + Table(K(), r) +
           "\nT := " + Table(K(), t) + "\nLb := " + Table(W(), lb) + "\nUb := " + Table(W(), ub) + "\nP := LpDefine(" +
           W() + ", " + K() + ", C, A, R, T, " + (maximize ? "1" : "0") + ", Lb, Ub, 'I', 1e9, 1e9, 1e9, " + seconds +
           ")\n";
  }
};

// Coefficients up to 9, a hidden point up to 1e9 and bounds up to 1e12
// around it; each row holds at the hidden point (an equality exactly, an
// inequality with up to 9 to spare).
SmallMip MakeFeasible(std::mt19937_64 &random) {
  auto pick = [&](long long low, long long high) {
    return static_cast<double>(std::uniform_int_distribution<long long>(low, high)(random));
  };
  SmallMip p;
  p.columns = static_cast<int>(pick(2, kMostColumns));
  p.rows = static_cast<int>(pick(1, kMostRows));
  p.maximize = pick(0, 1) == 1;
  std::vector<double> hidden(p.columns);
  for (int j = 0; j < p.columns; ++j) {
    const double scale = pick(0, 1) == 1 ? 1e9 : 1e3;
    hidden[j] = pick(-static_cast<long long>(scale), static_cast<long long>(scale));
    p.objective.push_back(pick(-9, 9));
    p.lower.push_back(hidden[j] - pick(0, pick(0, 1) == 1 ? 1e12 - 1e9 : 10));
    p.upper.push_back(hidden[j] + pick(0, pick(0, 1) == 1 ? 1e12 - 1e9 : 10));
    p.hiddenObjective += p.objective[j] * hidden[j];
  }
  p.a.assign(p.rows, std::vector<double>(p.columns));
  for (int i = 0; i < p.rows; ++i) {
    double at = 0;
    for (int j = 0; j < p.columns; ++j) {
      p.a[i][j] = pick(-9, 9);
      at += p.a[i][j] * hidden[j];
    }
    const int kind = static_cast<int>(pick(0, 2));
    p.senses.push_back("ELG"[kind]);
    p.rhs.push_back(kind == 0 ? at : kind == 1 ? at + pick(0, 9) : at - pick(0, 9));
  }
  return p;
}

class ProvenPointsMipTest : public test::OptimizerHostTest {
 protected:
  void SetUp() override {
    std::string model =
        "Index W2\nW2 := 1..2\nIndex W3\nW3 := 1..3\nIndex W4\nW4 := 1..4\n"
        "Index K1\nK1 := 1..1\nIndex K2\nK2 := 1..2\nIndex K3\nK3 := 1..3\n";
    for (const char *name : {"C", "A", "R", "T", "Lb", "Ub", "P", "S"}) model += std::string("Variable ") + name + "\n";
    StartWith(VOSK_OPTIMIZER_STANDIN, "Proven", model);
  }

  void ExpectProvenPoints(const std::string &seconds);
};

// Solves the generated problems with the given time limit in seconds;
// without one ("1e9") every problem must end with its optimum.
void ProvenPointsMipTest::ExpectProvenPoints(const std::string &seconds) {
  const bool limited = seconds != "1e9";
  // Seed 2 makes, at trial 17, integer points in a thin wedge between two
  // inequality rows at values near 1e9, which no search of the columns'
  // bounds reached within its limits.
  for (unsigned seed : {20261217u, 2u}) {
    std::mt19937_64 random(seed);
    for (int trial = 0; trial < 150; ++trial) {
      const SmallMip p = MakeFeasible(random);
      const std::string w = p.W(), k = p.K();
      // The status and whether it comes with a point; then 1 when S is
      // integer, within its bounds, meets every row and LpOpt is c'S; then 1
      // when an optimum is no worse than the hidden point. A status without
      // a point answers zeros, which are not held to the rows.
      const std::string activity = "Sum(A * S, " + w + ")";
      const std::string rows = "Min(if T = 'E' then " + activity + " = R else if T = 'L' then " + activity +
                               " <= R else " + activity + " >= R, " + k + ")";
      const std::string checks =
          "S := LpSolution(P)\n(LpStatusNum(P) & ' ' & (LpStatusText(P) = 'MIP "
          "optimal solution found' or "
          "LpStatusNum(P) = 105 or LpStatusNum(P) = 107))\n(Min(S = "
          "Round(S), " +
          w + ") * Min((S >= Lb) * (S <= Ub), " + w + ") * " + rows + " * (LpOpt(P) = Sum(C * S, " + w + ")))\n" +
          "(LpStatusNum(P) <> 101 or LpOpt(P) " + (p.maximize ? ">=" : "<=") + " " + Number(p.hiddenObjective) + ")\n";
      // A search of GLPK's may run long at these values; the time limit ends
      // it.
      const std::string out = Run(p.Definitions(seconds) + checks);
      const std::string status = out.substr(0, out.find(' '));
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", trial " << trial << "\n" << p.Definitions(seconds) << out);
      // Each problem has its hidden point: the answer is an optimum, a
      // point found before a limit ended the search, or the time limit's
      // word that the search ended before it proved a point (how far a
      // search gets in two seconds is the machine's; that it never calls
      // the problem infeasible is not).
      if (limited) EXPECT_TRUE(status == "101" || status == "105" || status == "107" || status == "108");
      else EXPECT_EQ(status, "101");
      if (out.find(" 1\n") != std::string::npos) {
        EXPECT_EQ(out.substr(out.find('\n') + 1), "1\n1\n");
      }
    }
  }
}

TEST_F(ProvenPointsMipTest, EveryPointAnsweredMeetsItsRowsExactlyAndNoFeasibleProblemIsCalledInfeasible) {
  ExpectProvenPoints("2");
}

// Without a time limit every search of GLPK's has a budget of its own
// (counted in nodes, not seconds): each problem, small enough for the
// exact search, ends with its proven optimum.
TEST_F(ProvenPointsMipTest, WithoutATimeLimitEveryProblemEndsWithItsOptimum) { ExpectProvenPoints("1e9"); }

// 3a + 6b = 40 (and its kin with more columns and other factors) has no
// integer point, whatever the bounds; the answer is 103 with no point.
TEST_F(ProvenPointsMipTest, EqualityRowsWhoseFactorTheRightHandSideLacksHaveNoIntegerPoint) {
  std::mt19937_64 random(17);
  const char *bounds[] = {"1e6", "1e9", "1e12", "1e16", "1e20"};
  for (int trial = 0; trial < 150; ++trial) {
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    SmallMip p;
    p.columns = pick(2, kMostColumns);
    p.rows = pick(1, kMostRows);
    p.maximize = pick(0, 1) == 1;
    const int factor = pick(2, 4);
    const std::string bound = bounds[trial % 5];
    p.a.assign(p.rows, std::vector<double>(p.columns));
    for (int j = 0; j < p.columns; ++j) {
      p.objective.push_back(pick(-9, 9));
      p.lower.push_back(pick(0, 1) == 1 ? 0 : -std::stod(bound));
      p.upper.push_back(std::stod(bound));
    }
    for (int i = 0; i < p.rows; ++i) {
      for (int j = 0; j < p.columns; ++j) p.a[i][j] = (i == 0 ? factor : 1) * pick(-3, 3);
      if (i == 0 && p.a[0][0] == 0) p.a[0][0] = factor;
      p.senses.push_back(i == 0 ? 'E' : "LG"[pick(0, 1)]);
      p.rhs.push_back(i == 0 ? factor * pick(-1000, 1000) + pick(1, factor - 1) : pick(-9, 9));
    }
    const std::string out = Run(p.Definitions() + "(LpStatusNum(P))\n(Sum(Abs(LpSolution(P)), " + p.W() + "))\n");
    EXPECT_EQ(out, "103\n0\n") << "trial " << trial << "\n" << p.Definitions() << out;
  }
}

// The best objective over the integer points of a line a x + b y = r
// (gcd(a, b) divides r) within [0, ub]^2 that meet c x + d y <= e, by
// enumeration in exact integers; false when there is none.
bool BestOnLine(long long a, long long b, long long r, long long ub, long long c, long long d, long long e,
                long long cx, long long cy, bool maximize, long long &best) {
  bool found = false;
  for (long long x = 0; x <= ub; ++x) {
    const __int128 rest = static_cast<__int128>(r) - static_cast<__int128>(a) * x;
    if (rest % b != 0) continue;
    const __int128 y = rest / b;
    if (y < 0 || y > ub || static_cast<__int128>(c) * x + static_cast<__int128>(d) * y > e) continue;
    const long long value = cx * x + cy * static_cast<long long>(y);
    if (!found || (maximize ? value > best : value < best)) best = value;
    found = true;
  }
  return found;
}

// An equality written as two inequality rows (a x + b y <= r and
// a x + b y >= r, or its negation -a x - b y >= -r) with coefficients in
// the thousands and bounds of 1e5, so that the rows run to 1e9: GLPK's
// relative tolerances took such problems for infeasible. Every problem is
// made around a hidden point; the answer is the optimum, which enumeration
// over the line in exact integers gives.
TEST_F(ProvenPointsMipTest, AnEqualityWrittenAsTwoRowsIsSolvedToItsExactOptimum) {
  std::mt19937_64 random(20261218);
  auto pick = [&](long long low, long long high) {
    return std::uniform_int_distribution<long long>(low, high)(random);
  };
  const long long ub = 100000;
  for (int trial = 0; trial < 40; ++trial) {
    SmallMip p;
    p.columns = 2;
    p.rows = 3;
    p.maximize = pick(0, 1) == 1;
    const long long a = pick(1000, 9999), b = pick(1000, 9999), x0 = pick(0, ub), y0 = pick(0, ub);
    const long long c = pick(-9, 9), d = pick(-9, 9), e = c * x0 + d * y0 + pick(0, 9);
    const long long cx = pick(-9, 9), cy = pick(-9, 9);
    const bool negated = pick(0, 1) == 1;
    const double sign = negated ? -1 : 1;
    const double r = static_cast<double>(a * x0 + b * y0);
    p.objective = {static_cast<double>(cx), static_cast<double>(cy)};
    p.lower = {0, 0};
    p.upper = {static_cast<double>(ub), static_cast<double>(ub)};
    p.a = {{static_cast<double>(a), static_cast<double>(b)},
           {sign * a, sign * b},
           {static_cast<double>(c), static_cast<double>(d)}};
    p.senses = {'L', negated ? 'L' : 'G', 'L'};
    p.rhs = {r, sign * r, static_cast<double>(e)};
    long long best = 0;
    ASSERT_TRUE(BestOnLine(a, b, a * x0 + b * y0, ub, c, d, e, cx, cy, p.maximize, best));
    const std::string w = p.W(), activity = "Sum(A * S, " + w + ")";
    // The status; LpOpt against the enumerated optimum; every row held (the
    // first two together exactly); S integer, within its bounds, and LpOpt
    // c'S.
    const std::string out =
        Run(p.Definitions() + "S := LpSolution(P)\n(LpStatusNum(P))\n(LpOpt(P) = " + std::to_string(best) +
            ")\n(Min(if T = 'L' then " + activity + " <= R else " + activity + " >= R, " + p.K() +
            "))\n(Min(S = Round(S), " + w + ") * Min((S >= Lb) * (S <= Ub), " + w + ") * (LpOpt(P) = Sum(C * S, " +
            w + ")))\n");
    EXPECT_EQ(out, "101\n1\n1\n1\n") << "trial " << trial << "\n" << p.Definitions();
  }
}

// A thin wedge whose one integer point is its apex (x0, y0): the rows
// -(k + d1) x + k y <= -(k + d1) x0 + k y0, -(k + d2) x + k y >=
// -(k + d2) x0 + k y0 (d1 > d2 > 0) and x - y >= x0 - y0 leave nothing
// else, even fractional, and at k near 1e5 and values near 1e6 GLPK's
// simplex called the relaxation infeasible. The answer is the apex.
TEST_F(ProvenPointsMipTest, AThinWedgeIsAnsweredAtItsApex) {
  std::mt19937_64 random(20261219);
  auto pick = [&](long long low, long long high) {
    return std::uniform_int_distribution<long long>(low, high)(random);
  };
  for (int trial = 0; trial < 30; ++trial) {
    SmallMip p;
    p.columns = 2;
    p.rows = 3;
    p.maximize = pick(0, 1) == 1;
    const long long k = pick(10000, 99999), d2 = pick(1, 3), d1 = d2 + pick(1, 3);
    const long long x0 = pick(0, 1000000), y0 = pick(0, 1000000);
    p.objective = {static_cast<double>(pick(-9, 9)), static_cast<double>(pick(-9, 9))};
    p.lower = {0, 0};
    p.upper = {static_cast<double>(x0 + pick(0, 1000000)), static_cast<double>(y0 + pick(0, 1000000))};
    p.a = {{static_cast<double>(-(k + d1)), static_cast<double>(k)},
           {static_cast<double>(-(k + d2)), static_cast<double>(k)},
           {1, -1}};
    p.senses = {'L', 'G', 'G'};
    p.rhs = {static_cast<double>(-(k + d1) * x0 + k * y0), static_cast<double>(-(k + d2) * x0 + k * y0),
             static_cast<double>(x0 - y0)};
    const std::string out = Run(p.Definitions() + "S := LpSolution(P)\n(LpStatusNum(P))\n(S[" + p.W() +
                                " = 1] = " + std::to_string(x0) + " and S[" + p.W() + " = 2] = " +
                                std::to_string(y0) + ")\n");
    EXPECT_EQ(out, "101\n1\n")
        << "trial " << trial << "\n" << p.Definitions();
  }
}

// One equality row over two to four integer columns, coefficients in the
// hundreds and bounds up to 1e12 (every number below 1e15, so that the
// definitions print it exactly), with no node limit set: each problem has
// its hidden point, so neither "no feasible integer solution" (103) nor a
// node limit (106) the caller never set is an answer, and the lattice of
// the row's integer points leaves the search no reason to give up (66); a
// point answered is exact and no worse than the hidden one (105 comes with
// a point the search proved before it stopped).
TEST_F(ProvenPointsMipTest, OneRowOverAFewColumnsIsNeverAnsweredInfeasibleNorAtANodeLimit) {
  std::mt19937_64 random(20261220);
  auto pick = [&](long long low, long long high) {
    return static_cast<double>(std::uniform_int_distribution<long long>(low, high)(random));
  };
  for (int trial = 0; trial < 60; ++trial) {
    SmallMip p;
    p.columns = static_cast<int>(pick(2, kMostColumns));
    p.rows = 1;
    p.maximize = pick(0, 1) == 1;
    p.a.assign(1, {});
    double at = 0;
    for (int j = 0; j < p.columns; ++j) {
      const double hidden = pick(-1e11, 1e11);
      p.objective.push_back(pick(-999, 999));
      p.lower.push_back(hidden - pick(0, 1e12));
      p.upper.push_back(hidden + pick(0, 1e12));
      p.hiddenObjective += p.objective[j] * hidden;
      p.a[0].push_back(pick(-999, 999));
      at += p.a[0][j] * hidden;
    }
    p.senses = {'E'};
    p.rhs = {at};
    // No option after the column types: no node, solution or time limit.
    std::string definitions = p.Definitions();
    definitions.replace(definitions.find("'I', "), std::string::npos, "'I')\n");
    const std::string w = p.W(), activity = "Sum(A * S, " + w + ")";
    const std::string out = Run(
        definitions + "S := LpSolution(P)\n(LpStatusNum(P))\n(Min(S = Round(S), " + w +
        ") * Min((S >= Lb) * (S <= Ub), " + w + ") * Min(" + activity + " = R, " + p.K() +
        ") * (LpOpt(P) = Sum(C * S, " + w + ")) * (LpOpt(P) " + (p.maximize ? ">=" : "<=") + " " +
        Number(p.hiddenObjective) + "))\n");
    EXPECT_TRUE(out == "101\n1\n" || out == "105\n1\n") << "trial " << trial << "\n" << definitions << out;
  }
}

}  // namespace
}  // namespace vosk
