// unbounded_qp_test.cpp - convex quadratic programs that are unbounded by
// construction, solved through the C API with the stand-in library: each
// one answers "objective unbounded" (3), however Ipopt's own run along the
// falling direction ends (far out at its iteration limit, out of remedies,
// calling the rows infeasible, or with iterates it calls diverging), at a
// point that meets its rows and bounds and with LpOpt the objective there.
// The same programs boxed around their point keep the optimal answer (1).
//
// Each program is made around a witness: Q = s B'B with B of low rank (s
// = -1 to maximize, so the program stays convex), a direction d with B d =
// 0 along which c'd falls in the objective's sense, rows and bounds that d
// keeps, and a point x0 that meets them. So from x0 the objective falls
// without end along d. The witness is checked in exact integer arithmetic
// before the engine is asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <random>
#include <string>
#include <vector>

#include "tests/optimizer/optimizer_fixture.h"

namespace vosk {
namespace {

constexpr int kMostColumns = 8;
constexpr int kMostRows = 4;
constexpr long long kFree = 1000000000000000000LL;  // stands for a missing bound

using Matrix = std::vector<std::vector<long long>>;

struct UnboundedQp {
  int columns = 0, rows = 0;
  bool maximize = false;
  std::vector<long long> objective, lower, upper, rhs;  // a missing bound is -kFree / kFree
  Matrix quadratic;  // quadratic[i][k]
  Matrix a;          // a[row][column]
  std::vector<char> senses;  // 'E', 'L', 'G'
  // The witness.
  std::vector<long long> direction, point;
};

long long Dot(const std::vector<long long> &u, const std::vector<long long> &v) {
  long long sum = 0;
  for (size_t i = 0; i < u.size(); ++i) sum += u[i] * v[i];
  return sum;
}

// T is unimodular (a product of integer row operations on the identity)
// with its inverse U; B is T's first r rows, so B times U's last n - r
// columns is 0, and d is a combination of those columns. Q's entries reach
// 1e4 times B'B, c's 1e4 times 5.
UnboundedQp MakeUnbounded(std::mt19937 &random) {
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  UnboundedQp p;
  const int n = p.columns = pick(2, kMostColumns);
  const int rank = pick(1, n - 1);
  p.rows = pick(1, kMostRows);
  p.maximize = pick(0, 1) == 1;
  Matrix t(n, std::vector<long long>(n, 0)), u = t;
  for (int i = 0; i < n; ++i) t[i][i] = u[i][i] = 1;
  for (int step = 0; step < 3 * n; ++step) {
    const int i = pick(0, n - 1), j = pick(0, n - 1), k = pick(-2, 2);
    if (i == j) continue;
    // Row i of T gains k times row j; column j of U loses k times column i.
    for (int c = 0; c < n; ++c) t[i][c] += k * t[j][c];
    for (int c = 0; c < n; ++c) u[c][j] -= k * u[c][i];
  }
  p.direction.assign(n, 0);
  for (int k = rank; k < n; ++k) {
    const int weight = k == rank ? pick(1, 2) : pick(-2, 2);
    for (int i = 0; i < n; ++i) p.direction[i] += weight * u[i][k];
  }
  const long long quadraticScale = std::llround(std::pow(10, pick(0, 4)));
  const long long linearScale = std::llround(std::pow(10, pick(0, 4)));
  const long long sign = p.maximize ? -1 : 1;
  p.quadratic.assign(n, std::vector<long long>(n, 0));
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < n; ++k)
      for (int q = 0; q < rank; ++q) p.quadratic[i][k] += sign * quadraticScale * t[q][i] * t[q][k];
  do {
    p.objective.clear();
    for (int i = 0; i < n; ++i) p.objective.push_back(pick(-5, 5));
  } while (Dot(p.objective, p.direction) == 0);
  // Falling in the objective's sense: c'd < 0 to minimize, > 0 to maximize.
  const long long flip = (Dot(p.objective, p.direction) < 0) == p.maximize ? -1 : 1;
  for (long long &c : p.objective) c *= flip * linearScale;
  for (int i = 0; i < n; ++i) p.point.push_back(pick(-5, 5));
  p.a.assign(p.rows, std::vector<long long>(n));
  for (int j = 0; j < p.rows; ++j) {
    for (int i = 0; i < n; ++i) p.a[j][i] = pick(-3, 3);
    const long long along = Dot(p.a[j], p.direction), at = Dot(p.a[j], p.point);
    const char sense = along < 0 ? 'L' : along > 0 ? 'G' : "ELG"[pick(0, 2)];
    p.senses.push_back(sense);
    p.rhs.push_back(sense == 'L' ? at + pick(0, 3) : sense == 'G' ? at - pick(0, 3) : at);
  }
  // Bounds only on the sides d leaves.
  for (int i = 0; i < n; ++i) {
    const int kind = pick(0, 3);
    const long long d = p.direction[i];
    p.lower.push_back((kind == 1 || kind == 3) && d >= 0 ? p.point[i] - pick(0, 2) : -kFree);
    p.upper.push_back((kind == 2 || kind == 3) && d <= 0 ? p.point[i] + pick(0, 2) : kFree);
  }
  return p;
}

// What fails of the witness, exactly; empty when it proves the program
// unbounded.
std::string WitnessFault(const UnboundedQp &p) {
  bool moves = false;
  for (long long d : p.direction) moves |= d != 0;
  if (!moves) return "d is 0";
  for (int i = 0; i < p.columns; ++i)
    if (Dot(p.quadratic[i], p.direction) != 0) return "Qd is not 0";
  const long long falls = Dot(p.objective, p.direction);
  if (p.maximize ? falls <= 0 : falls >= 0) return "c'd does not fall";
  for (int j = 0; j < p.rows; ++j) {
    const long long along = Dot(p.a[j], p.direction), at = Dot(p.a[j], p.point);
    const char s = p.senses[j];
    if ((s == 'L' && (along > 0 || at > p.rhs[j])) || (s == 'G' && (along < 0 || at < p.rhs[j])) ||
        (s == 'E' && (along != 0 || at != p.rhs[j])))
      return "row " + std::to_string(j + 1) + " fails x0 or d";
  }
  for (int i = 0; i < p.columns; ++i) {
    const long long x = p.point[i], d = p.direction[i];
    if ((p.lower[i] > -kFree && (x < p.lower[i] || d < 0)) || (p.upper[i] < kFree && (x > p.upper[i] || d > 0)))
      return "the bounds of column " + std::to_string(i + 1) + " fail x0 or d";
  }
  return "";
}

std::string Table(const std::string &indexes, const std::vector<std::string> &values) {
  std::string text = "Table(" + indexes + ")(";
  for (size_t k = 0; k < values.size(); ++k) text += (k > 0 ? "," : "") + values[k];
  return text + ")";
}

std::string Bound(long long b) { return b <= -kFree ? "-1e30" : b >= kFree ? "1e30" : std::to_string(b); }

// The indexes' sizes, the data as C, Q, A, R, T, Lb and Ub, and the
// program over W, W2 and K as P, and with a limit of four iterations as Pi
// and of a millisecond as Pt.
std::string Definitions(const UnboundedQp &p) {
  std::vector<std::string> c, q, lhs, r, t, lb, ub;
  for (int i = 0; i < p.columns; ++i) {
    c.push_back(std::to_string(p.objective[i]));
    lb.push_back(Bound(p.lower[i]));
    ub.push_back(Bound(p.upper[i]));
    for (int k = 0; k < p.columns; ++k) q.push_back(std::to_string(p.quadratic[i][k]));
    for (int j = 0; j < p.rows; ++j) lhs.push_back(std::to_string(p.a[j][i]));
  }
  for (int j = 0; j < p.rows; ++j) {
    r.push_back(std::to_string(p.rhs[j]));
    t.push_back(std::string("'") + p.senses[j] + "'");
  }
  const std::string n = std::to_string(p.columns);
  const std::string arguments =
      std::string("W, W2, K, C, Q, A, R, T, ") + (p.maximize ? "1" : "0") + ", Lb, Ub";
  return "W := 1.." + n + "\nW2 := 1.." + n + "\nK := 1.." + std::to_string(p.rows) + "\nC := " + Table("W", c) +
         "\nQ := " + Table("W,W2", q) + "\nA := " + Table("W,K", lhs) + "\nR := " + Table("K", r) +
         "\nT := " + Table("K", t) + "\nLb := " + Table("W", lb) + "\nUb := " + Table("W", ub) +
         "\nP := QpDefine(" + arguments + ")\nPi := QpDefine(" + arguments + ", ItLimit: 4)\nPt := QpDefine(" +
         arguments + ", TimeLimit: 0.001)\n";
}

// The statements that print, for the program named, its status, a space
// and 1 when LpSolution meets every row and bound and LpOpt is the
// objective there, else 0.
//
// A point of integers (every double from 2^52 on is one) is judged
// exactly: each value is split as H 2^32 + Lo, both parts integers, so that
// every sum and product below is an integer under 2^53, exact in doubles;
// such a point must lie within 2^80. Any other point is judged within
// 1e-6 plus 1e-9 of the row's terms' magnitudes, and its bounds within
// 1e-6. LpOpt must be c'x + x'Qx within 1e-9 of the terms' magnitudes.
std::string PointChecks(const std::string &program) {
  const std::string rows =
      "S := LpSolution(" + program + ")\n"
      "H := Round(S / 2^32)\n"
      "Lo := S - H * 2^32\n"
      "Whole := Min(S = Round(S), W) and Max(Abs(S), W) < 2^80\n"
      "High := 2^32 * Sum(A * H, W)\n"
      "Rest := R - Sum(A * Lo, W)\n"
      "Act := Sum(A * S, W)\n"
      "Tol := 1e-6 + 1e-9 * Sum(Abs(A * S), W)\n"
      "Exact := Min(if T = 'E' then High = Rest else if T = 'L' then High <= Rest else High >= Rest, K)\n"
      "Near := Min(if T = 'E' then Abs(Act - R) <= Tol else if T = 'L' then Act <= R + Tol else Act >= R - Tol, "
      "K)\n"
      "Tb := if Whole then 0 else 1e-6\n"
      "Inside := Min((S >= Lb - Tb) * (S <= Ub + Tb), W)\n"
      "Sw := S[W = W2]\n"
      "F := Sum(C * S, W) + Sum(S * Sum(Q * Sw, W2), W)\n"
      "Fm := Sum(Abs(C * S), W) + Sum(Abs(S) * Sum(Abs(Q) * Abs(Sw), W2), W)\n";
  return rows + "(LpStatusNum(" + program + ") & ' ' & ((if Whole then Exact else Near) * Inside * (Abs(LpOpt(" +
         program + ") - F) <= 1e-9 * (1 + Fm))))\n";
}

// The 32 programs are solved in four parts of eight, each a test of its
// own, so that a slow (sanitized, busy) machine spreads them over its
// processors; every part makes the whole series, so each program is the
// same whichever parts run.
constexpr int kPrograms = 32;
constexpr int kParts = 4;
// The series' seed. It makes, at trials 8, 9 and 17, programs on which
// Ipopt's own run ends with iterates it calls diverging, 1e20 and more out
// and off their rows by units or more.
constexpr unsigned kSeed = 2;

constexpr const char *kModel =
    "Index W\nIndex W2\nIndex K\nVariable P\nVariable Pi\nVariable Pt\n"
    "Variable C\nVariable Q\nVariable A\nVariable R\nVariable T\nVariable Lb\nVariable Ub\n"
    "Variable S\nVariable H\nVariable Lo\nVariable Whole\nVariable High\nVariable Rest\nVariable Act\n"
    "Variable Tol\nVariable Exact\nVariable Near\nVariable Tb\nVariable Inside\nVariable Sw\nVariable F\n"
    "Variable Fm\nVariable X0\n";

class UnboundedQpTest : public test::OptimizerHostTest, public ::testing::WithParamInterface<int> {
 protected:
  // The programs of this part, by their place in the whole series.
  std::vector<std::pair<int, UnboundedQp>> Programs() {
    std::mt19937 random(kSeed);
    const int first = GetParam() * (kPrograms / kParts), last = first + kPrograms / kParts;
    std::vector<std::pair<int, UnboundedQp>> programs;
    for (int trial = 0; trial < last; ++trial) {
      UnboundedQp p = MakeUnbounded(random);
      if (trial >= first) programs.emplace_back(trial, std::move(p));
    }
    return programs;
  }
};

TEST_P(UnboundedQpTest, EveryConvexProgramFallingAlongADirectionItsRowsKeepIsUnboundedAtAPointOfItsRows) {
  StartWith(VOSK_OPTIMIZER_STANDIN, "Unbounded", kModel);
  for (const auto &[trial, p] : Programs()) {
    ASSERT_EQ(WitnessFault(p), "") << "trial " << trial;
    const std::string definitions = Definitions(p);
    // A limit that ends Ipopt's run first changes nothing: the answer
    // stands on the witness a linear program finds, not on how far out
    // Ipopt got; and the point answered with it meets the rows, however
    // far out Ipopt stopped.
    EXPECT_EQ(Run(definitions + PointChecks("P") + PointChecks("Pi") + PointChecks("Pt")), "3 1\n3 1\n3 1\n")
        << "trial " << trial << "\n" << definitions;
  }
}

// The same programs with every column boxed within 2 of x0 have an
// optimum, which is answered as such at a point of the rows no worse than
// x0.
TEST_P(UnboundedQpTest, TheSameProgramsBoxedAroundTheirPointAreOptimal) {
  StartWith(VOSK_OPTIMIZER_STANDIN, "Boxed", kModel);
  for (auto [trial, p] : Programs()) {
    for (int i = 0; i < p.columns; ++i) {
      p.lower[i] = std::max(p.lower[i], p.point[i] - 2);
      p.upper[i] = std::min(p.upper[i], p.point[i] + 2);
    }
    std::vector<std::string> x0;
    for (long long v : p.point) x0.push_back(std::to_string(v));
    const std::string definitions = Definitions(p);
    const std::string atPoint = "Sum(C * X0, W) + Sum(X0 * Sum(Q * X0[W = W2], W2), W)";
    EXPECT_EQ(Run(definitions + "X0 := " + Table("W", x0) + "\n" + PointChecks("P") + "(LpOpt(P) " +
                  (p.maximize ? ">=" : "<=") + " " + atPoint + " + " + (p.maximize ? "-" : "") + "1e-6 * (1 + Abs(" +
                  atPoint + ")))\n"),
              "1 1\n1\n")
        << "trial " << trial << "\n" << definitions;
  }
}

INSTANTIATE_TEST_SUITE_P(Parts, UnboundedQpTest, ::testing::Range(0, kParts));

}  // namespace
}  // namespace vosk
