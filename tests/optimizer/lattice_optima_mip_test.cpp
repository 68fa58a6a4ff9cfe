// lattice_optima_mip_test.cpp - integer programs whose integer points lie
// on a few lattices, through the C API with the stand-in library: slabs
// of two columns from 1e3 to 1e13, one row over four columns, and binary
// programs with equality rows. Every optimum answered is compared with
// one found independently in exact integers (the slab's lines in closed
// form, a bound every point meets, or an enumeration of the binary
// points), every point is checked against its rows in exact arithmetic
// inside the engine, and a break ends the search.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/break_at_poll.h"
#include "tests/optimizer/exact_integers.h"
#include "tests/optimizer/optimizer_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

struct Row {
  std::vector<long long> a;
  char sense;  // 'E', 'L', 'G'
  long long rhs;
};

struct IntegerProgram {
  std::vector<long long> objective, lower, upper;
  std::vector<Row> rows;
  bool maximize = false;
};

// The best objective over the integer points of a x + b y = k within the
// bounds that meet the other rows (two columns), found in closed form: the
// points are (x0, y0) + t (b/g, -a/g), each row bounds t, and a linear
// objective is best at an end of t's interval.
bool BestOnLine(const IntegerProgram &p, long long a, long long b, long long k, Wide &best, bool &found) {
  IntegerLine line(a, b, k);
  line.BoundX(p.lower[0], p.upper[0]);
  line.BoundY(p.lower[1], p.upper[1]);
  for (const Row &r : p.rows) line.Row(r.a[0], r.a[1], r.sense, r.rhs);
  if (line.Empty()) return false;
  const Wide x0 = line.x0, y0 = line.y0, dx = line.dx, dy = line.dy, low = line.low, high = line.high;
  for (Wide end : {low, high}) {
    const Wide value = p.objective[0] * (x0 + dx * end) + p.objective[1] * (y0 + dy * end);
    if (!found || (p.maximize ? value > best : value < best)) best = value;
    found = true;
  }
  return true;
}

std::string Table(const std::string &indexes, const std::vector<std::string> &values) {
  std::string text = "Table(" + indexes + ")(";
  for (size_t k = 0; k < values.size(); ++k) text += (k > 0 ? "," : "") + values[k];
  return text + ")";
}

// P over W<n> and K<m>, then the status, and 1 when the point S is
// integer, within its bounds and meets every row exactly with LpOpt c'S.
// The engine's sums are exact below 2^53: each value of S (below 2^44)
// and of R is split as H 2^22 plus a rest below 2^21 (H any integer near
// the quotient), so every product and sum of the check stays below that.
std::string DefineAndCheck(const IntegerProgram &p, const std::string &options = "") {
  const int n = static_cast<int>(p.objective.size()), m = static_cast<int>(p.rows.size());
  const std::string w = "W" + std::to_string(n), k = "K" + std::to_string(m);
  std::vector<std::string> c, a, r, t, lb, ub;
  for (int j = 0; j < n; ++j) {
    c.push_back(std::to_string(p.objective[j]));
    lb.push_back(std::to_string(p.lower[j]));
    ub.push_back(std::to_string(p.upper[j]));
    for (int i = 0; i < m; ++i) a.push_back(std::to_string(p.rows[i].a[j]));
  }
  for (const Row &row : p.rows) {
    r.push_back(std::to_string(row.rhs));
    t.push_back(std::string("'") + row.sense + "'");
  }
  const std::string split = "4194304", high = "Round(R / " + split + ")";
  const std::string difference = "((Sum(A * H, " + w + ") - " + high + ") * " + split + " + (Sum(A * (S - H * " +
                                 split + "), " + w + ") - (R - " + high + " * " + split + ")))";
  return "C := " + Table(w, c) + "\nA := " + Table(w + "," + k, a) + "\nR := " + Table(k, r) + "\nT := " + Table(k, t) +
         "\nLb := " + Table(w, lb) + "\nUb := " + Table(w, ub) + "\nP := LpDefine(" + w + ", " + k + ", C, A, R, T, " +
         (p.maximize ? "1" : "0") + ", Lb, Ub, 'I'" + options + ")\nS := LpSolution(P)\nH := Round(S / " + split +
         ")\nD := " + difference + "\n(LpStatusNum(P))\n(Min(S = Round(S), " + w + ") * Min((S >= Lb) * (S <= Ub), " +
         w + ") * Min(if T = 'E' then D = 0 else if T = 'L' then D <= 0 else D >= 0, " + k +
         ") * (LpOpt(P) = Sum(C * S, " + w + ")))\n";
}

std::string Text(Wide v) { return std::to_string(static_cast<long long>(v)); }

class LatticeOptimaMipTest : public test::OptimizerHostTest {
 protected:
  void SetUp() override {
    std::string model;
    for (int n : {2, 4, 24, 30})
      model += "Index W" + std::to_string(n) + "\nW" + std::to_string(n) + " := 1.." + std::to_string(n) + "\n";
    for (int m = 1; m <= 3; ++m)
      model += "Index K" + std::to_string(m) + "\nK" + std::to_string(m) + " := 1.." + std::to_string(m) + "\n";
    for (const char *name : {"C", "A", "R", "T", "Lb", "Ub", "P", "S", "H", "D"})
      model += std::string("Variable ") + name + "\n";
    StartWith(VOSK_OPTIMIZER_STANDIN, "Lattices", model);
  }

  // The status, the point's check and whether LpOpt is the optimum given.
  std::string Solve(const IntegerProgram &p, Wide optimum, const std::string &options = "") {
    return Run(DefineAndCheck(p, options) + "(LpOpt(P) = " + Text(optimum) + ")\n");
  }
};

// A slab b <= a x + c y <= b + w of two columns, w from 0 to 5, written as
// one equality row, or as two rows with the second a multiple of the first
// (an equality written twice at another scale), with or without one more
// row, bounds from 1e3 to 1e13 and every number below 2^53. The integer
// points lie on the w + 1 lines of the slab; the optimum is the best end
// of their intervals. The first three problems are a slab of width 1 whose
// optimum GLPK's search took at (223177436, 2814), an equality written
// twice at different scales, and one whose optimum GLPK answered 51 short,
// taken for optimal by its relative tolerances.
TEST_F(LatticeOptimaMipTest, SlabsOfTwoColumnsAnswerTheirExactOptimum) {
  std::vector<IntegerProgram> problems;
  problems.push_back({{6, -8}, {0, 0}, {100000000000, 100000000000},
                      {{{8171, -9505}, 'L', 1823556082486}, {{8171, -9505}, 'G', 1823556082485},
                       {{6, -1}, 'L', 453564487484}}});
  problems.push_back(
      {{-4, 0}, {0, 0}, {100000, 100000}, {{{11636, 18168}, 'L', 1620812628}, {{5818, 9084}, 'G', 810406314}}});
  problems.push_back({{-954, -903}, {0, 0}, {100000000000, 100000000000},
                      {{{8, 6}, 'L', 183719115698}, {{4, 3}, 'G', 91859557847}}});
  std::mt19937_64 random(20261230);
  auto pick = [&](long long low, long long high) { return std::uniform_int_distribution<long long>(low, high)(random); };
  long long powers[16] = {1};
  for (int e = 1; e < 16; ++e) powers[e] = powers[e - 1] * 10;
  for (int trial = 0; trial < 200; ++trial) {
    IntegerProgram p;
    const long long bound = powers[pick(3, 13)];
    // |a| times the bound stays below 1e15.
    const long long most = std::min<long long>(9999, powers[15] / bound / 4);
    const long long a = pick(1, most), c = (pick(0, 1) == 1 ? -1 : 1) * pick(1, most);
    const long long x = pick(0, bound), y = pick(0, bound), width = pick(0, 5);
    const long long from = a * x + c * y - pick(0, width);
    // Objectives up to 999 where c'x stays below 1e15 (a number of more
    // digits the engine reads with a warning).
    const long long largest = std::min<long long>(999, powers[15] / bound / 4);
    p.objective = {pick(-largest, largest), pick(-largest, largest)};
    p.lower = {0, 0};
    p.upper = {bound, bound};
    p.maximize = pick(0, 1) == 1;
    if (width == 0 && pick(0, 1) == 1) {
      p.rows.push_back({{a, c}, 'E', from});
    } else {
      const long long scale = pick(1, 3), sign = pick(0, 1) == 1 ? -1 : 1;
      p.rows.push_back({{scale * sign * a, scale * sign * c}, sign == 1 ? 'L' : 'G', scale * sign * (from + width)});
      p.rows.push_back({{a, c}, 'G', from});
    }
    if (pick(0, 1) == 1) {
      const long long d = pick(-9, 9), e = pick(-9, 9);
      p.rows.push_back({{d, e}, 'L', d * x + e * y + pick(0, 9)});
    }
    problems.push_back(p);
  }
  for (size_t k = 0; k < problems.size(); ++k) {
    const IntegerProgram &p = problems[k];
    // The slab's lines from its two sides (the first row, of any scale
    // and sign, and the second).
    const long long a = p.rows[0].a[0], c = p.rows[0].a[1];
    long long low = p.rows[0].rhs, high = p.rows[0].rhs;
    long long unitA = a, unitC = c;
    if (p.rows.size() > 1 && p.rows[1].sense == 'G' && p.rows[0].sense != 'E' && p.rows[1].a[0] != 0 &&
        a % p.rows[1].a[0] == 0) {
      const long long scale = a / p.rows[1].a[0];
      unitA = p.rows[1].a[0];
      unitC = p.rows[1].a[1];
      low = p.rows[1].rhs;
      high = (scale > 0 ? FloorDiv(p.rows[0].rhs, scale) : FloorDiv(-p.rows[0].rhs, -scale));
    }
    Wide best = 0;
    bool found = false;
    for (long long line = low; line <= high; ++line) (void)BestOnLine(p, unitA, unitC, line, best, found);
    ASSERT_TRUE(found) << "problem " << k;
    const std::string out = Solve(p, best);
    // The point is the optimum; "optimal" is claimed only with a proof
    // that no integer point beats it, which the three problems above have
    // and a slab of another width may lack (then 105: not proven).
    const bool unproven = k >= 3 && out == "105\n1\n1\n";
    if (!unproven) {
      EXPECT_EQ(out, "101\n1\n1\n") << "problem " << k << ", optimum " << Text(best) << "\n" << DefineAndCheck(p);
    }
  }
}

// One row over four columns with bounds of 1e13: the points that minimize
// a + b + c + d meet the relaxation's bound 424091000825422 / 100 rounded
// up to an integer, and (6, 4240910008249, 0, 0) attains it.
TEST_F(LatticeOptimaMipTest, OneRowOverFourColumnsAt1e13AnswersTheOptimumItsBoundProves) {
  const long long bound = 10000000000000;
  const IntegerProgram p{{1, 1, 1, 1}, {0, 0, 0, 0}, {bound, bound, bound, bound},
                         {{{87, 100, -81, 65}, 'E', 424091000825422}}};
  EXPECT_EQ(Solve(p, 4240910008255), "101\n1\n1\n");
}

// The best objective over the binary points of the rows, by meeting the
// two halves of the columns in the middle (2^15 points each); false when
// no point meets them.
bool BestBinaryPoint(const IntegerProgram &p, long long &best) {
  const int n = static_cast<int>(p.objective.size()), half = n / 2;
  using Sums = std::vector<long long>;
  auto sums = [&](int from, int to, std::map<Sums, long long> &out) {
    for (long mask = 0; mask < (1L << (to - from)); ++mask) {
      Sums key(p.rows.size(), 0);
      long long value = 0;
      for (int j = from; j < to; ++j)
        if (mask >> (j - from) & 1) {
          value += p.objective[j];
          for (size_t i = 0; i < p.rows.size(); ++i) key[i] += p.rows[i].a[j];
        }
      auto at = out.find(key);
      if (at == out.end() || value < at->second) out[key] = value;
    }
  };
  std::map<Sums, long long> first, second;
  sums(0, half, first);
  sums(half, n, second);
  bool found = false;
  for (const auto &[key, value] : first) {
    Sums rest(key.size());
    for (size_t i = 0; i < key.size(); ++i) rest[i] = p.rows[i].rhs - key[i];
    const auto other = second.find(rest);
    if (other == second.end()) continue;
    if (!found || value + other->second < best) best = value + other->second;
    found = true;
  }
  return found;
}

// Binary columns under equality rows of coefficients 0 to 99: thirty
// columns with right-hand sides 700 and 640, and twenty-four with three
// rows whose right-hand sides are drawn (mostly without a point). GLPK's
// search of such rows ran for minutes; the lattice of the rows' integer
// points ends each search with the enumerated optimum, or with 103 where
// the enumeration finds no point. Without limits every call ends; with a
// node limit of 2 to 10 too, at that limit or with a proven answer.
TEST_F(LatticeOptimaMipTest, BinaryEqualityRowsEndAtTheEnumeratedOptimumOrItsAbsence) {
  std::mt19937_64 random(20261231);
  auto pick = [&](long long low, long long high) { return std::uniform_int_distribution<long long>(low, high)(random); };
  for (int trial = 0; trial < 24; ++trial) {
    const bool wide = trial % 3 != 2;
    const int n = wide ? 30 : 24, m = wide ? 2 : 3;
    IntegerProgram p;
    p.lower.assign(n, 0);
    p.upper.assign(n, 1);
    for (int j = 0; j < n; ++j) p.objective.push_back(pick(-20, 20));
    for (int i = 0; i < m; ++i) {
      Row row{{}, 'E', wide ? (i == 0 ? 700 : 640) : pick(500, 700)};
      for (int j = 0; j < n; ++j) row.a.push_back(pick(0, 99));
      p.rows.push_back(row);
    }
    // No optimum where there is no point: LpOpt, 0 then, is not it.
    long long best = 1;
    const bool feasible = BestBinaryPoint(p, best);
    const std::string nodes = ", 1e9, " + std::to_string(pick(2, 10));
    const std::string out = Solve(p, best), limited = Solve(p, best, nodes);
    SCOPED_TRACE(testing::Message() << "trial " << trial << (feasible ? ", optimum " + Text(best) : ", no point")
                                    << "\n" << DefineAndCheck(p) << out << limited);
    EXPECT_EQ(out, feasible ? "101\n1\n1\n" : "103\n0\n0\n");
    const std::string status = limited.substr(0, limited.find('\n'));
    if (status == "101" || status == "103") EXPECT_EQ(limited, out);
    else if (status == "105") EXPECT_EQ(limited.substr(4, 2), "1\n");
    else EXPECT_EQ(status, "106");
  }
}

// A break asked during such a search, at a counted poll midway through it
// and at its last poll, ends the query within a few polls as aborted: each
// step of the search, GLPK's and the library's own, polls the engine
// between bounded pieces of work. The first problem's search once stayed
// in one simplex of the exact search, which never polled, for good.
TEST_F(LatticeOptimaMipTest, ABreakEndsTheSearchOfBinaryEqualityRows) {
  std::vector<IntegerProgram> problems;
  problems.push_back({{11, -8, -11, 17, 9, 17, 8, -2, 15, 2, 7, -12, -10, 18, -14, 14, 0, 2, 11, 12, 19, -8, -1, -11, 2,
                       13, -2, 12, -16, 12},
                      std::vector<long long>(30, 0),
                      std::vector<long long>(30, 1),
                      {{{29, 47, 48, 16, 24, 90, 5, 10, 17, 31, 64, 26, 51, 82, 3, 58, 62, 58, 49, 63, 73, 24, 51, 11, 62,
                         29, 97, 2, 89, 34},
                        'E',
                        700},
                       {{66, 52, 60, 48, 92, 14, 84, 33, 12, 8, 49, 79, 48, 13, 84, 7, 43, 30, 88, 11, 63, 83, 66, 26, 74,
                         18, 77, 8, 69, 4},
                        'E',
                        640}}});
  std::mt19937_64 random(20261232);
  auto pick = [&](long long low, long long high) { return std::uniform_int_distribution<long long>(low, high)(random); };
  while (problems.size() < 6) {
    IntegerProgram p;
    p.lower.assign(30, 0);
    p.upper.assign(30, 1);
    for (int j = 0; j < 30; ++j) p.objective.push_back(pick(-20, 20));
    for (long long rhs : {700, 640}) {
      Row row{{}, 'E', rhs};
      for (int j = 0; j < 30; ++j) row.a.push_back(pick(0, 99));
      p.rows.push_back(row);
    }
    problems.push_back(p);
  }
  for (size_t trial = 0; trial < problems.size(); ++trial) {
    const IntegerProgram &p = problems[trial];
    const std::string definitions = DefineAndCheck(p);
    const std::string define = definitions.substr(0, definitions.find("S := "));
    // LpDefine makes the problem; the first query solves it.
    (void)Run(define);
    const test::PolledCall whole = test::SendAndBreakAtPoll(handle_, "(LpStatusNum(P))\n");
    Drain();
    ASSERT_TRUE(whole.answer) << "trial " << trial;
    for (int at : {whole.polls / 2, whole.polls - 1}) {
      if (at < 1) continue;
      (void)Run(define);
      const test::PolledCall call = test::SendAndBreakAtPoll(handle_, "(LpStatusNum(P))\n", at);
      Drain();
      EXPECT_FALSE(call.answer) << "trial " << trial << ", poll " << at;
      EXPECT_EQ(call.error, 10) << "trial " << trial << ", poll " << at;
      EXPECT_LE(call.polls, at + 10) << "trial " << trial << ", poll " << at;
      // A break left over from the call ends nothing after it.
      (void)QuorvelEngine_SendCommand(handle_, "(0)\n");
      Drain();
    }
  }
  EXPECT_EQ(Run("(1 + 2)\n"), "3\n");
}

}  // namespace
}  // namespace vosk
