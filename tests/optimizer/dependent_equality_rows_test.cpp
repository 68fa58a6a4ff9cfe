// dependent_equality_rows_test.cpp - quadratic and non-linear programs
// whose equality rows repeat, scale or combine one another, fewer or more
// of them than columns, solved through the C API with the stand-in library.
//
// The continuous programs minimize |x - t|^2 over A x = b, made around
// their answer: b = A x* for an integer x*, and t = x* + B'l with B the
// independent rows the others combine, so x* is the projection of t, the
// one optimum, and |B'l|^2 its value, both exact. A row of such a program
// moved off (its right-hand side no longer the combination's) leaves no
// point. The integer programs are small enough to be searched point by
// point.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/optimizer/optimizer_fixture.h"

namespace vosk {
namespace {

using Row = std::vector<long long>;

long long Dot(const Row &u, const Row &v) {
  long long sum = 0;
  for (size_t i = 0; i < u.size(); ++i) sum += u[i] * v[i];
  return sum;
}

// The rank of integer rows, by fraction-free elimination (entries stay
// small enough for 128-bit integers at these sizes).
int Rank(const std::vector<Row> &rows) {
  std::vector<std::vector<__int128>> m;
  for (const Row &r : rows) m.emplace_back(r.begin(), r.end());
  int rank = 0;
  const size_t n = rows.empty() ? 0 : rows[0].size();
  for (size_t c = 0; c < n && rank < static_cast<int>(m.size()); ++c) {
    size_t pivot = rank;
    while (pivot < m.size() && m[pivot][c] == 0) ++pivot;
    if (pivot == m.size()) continue;
    std::swap(m[rank], m[pivot]);
    for (size_t r = rank + 1; r < m.size(); ++r) {
      const __int128 f = m[r][c], g = m[rank][c];
      for (size_t k = 0; k < n; ++k) m[r][k] = m[r][k] * g - m[rank][k] * f;
      __int128 common = 0;
      for (size_t k = 0; k < n; ++k) {
        __int128 a = m[r][k] < 0 ? -m[r][k] : m[r][k], b = common;
        while (b != 0) {
          const __int128 t = a % b;
          a = b;
          b = t;
        }
        common = a;
      }
      if (common > 1)
        for (size_t k = 0; k < n; ++k) m[r][k] /= common;
    }
    ++rank;
  }
  return rank;
}

struct Program {
  int columns = 0;
  std::vector<Row> a;  // a[row][column]
  Row b;
  bool contradicted = false;  // one row moved off its combination
  // Continuous: the target t and the answer x* with its value.
  Row target, answer;
  long long optimum = 0;
};

std::string List(const Row &v) {
  std::string text;
  for (size_t k = 0; k < v.size(); ++k) {
    if (k > 0) text += ',';
    text += std::to_string(v[k]);
  }
  return text;
}

std::string Matrix(const std::vector<Row> &rows) {
  std::string text;
  for (const Row &r : rows) {
    if (!text.empty()) text += ',';
    text += List(r);
  }
  return text;
}

// Independent rows B, then rows that repeat one of them, scale it (by
// -3 to 3, 1000 or 1e6) or add two of them, in a shuffled order; b = A x*.
Program MakeRows(std::mt19937 &random, int columns, int rank, int rows, int entries) {
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  Program p;
  p.columns = columns;
  std::vector<Row> base;
  do {
    base.assign(rank, Row(columns));
    for (Row &r : base)
      for (long long &v : r) v = pick(-entries, entries);
  } while (Rank(base) < rank);
  std::vector<std::pair<Row, int>> made;  // a row and the base row it stands for, -1 for a combination
  for (int k = 0; k < rank; ++k) made.emplace_back(base[k], k);
  while (static_cast<int>(made.size()) < rows) {
    const Row &first = base[pick(0, rank - 1)], &second = base[pick(0, rank - 1)];
    const int kind = pick(0, 3);
    const long long factor = kind == 0 ? 1 : kind == 1 ? (pick(0, 1) ? 1000000 : 1000) : std::vector<long long>{-3, -2, 2, 3}[pick(0, 3)];
    Row r(columns);
    for (int i = 0; i < columns; ++i) r[i] = factor * first[i] + (kind == 3 ? second[i] : 0);
    bool zero = true;
    for (long long v : r) zero &= v == 0;
    if (!zero) made.emplace_back(r, -1);
  }
  std::shuffle(made.begin(), made.end(), random);
  for (auto &[r, k] : made) p.a.push_back(r);
  p.answer.resize(columns);
  for (long long &v : p.answer) v = pick(-5, 5);
  for (const Row &r : p.a) p.b.push_back(Dot(r, p.answer));
  p.target = p.answer;
  for (const Row &r : base) {
    const long long l = pick(-3, 3);
    for (int i = 0; i < columns; ++i) p.target[i] += l * r[i];
  }
  for (int i = 0; i < columns; ++i) p.optimum += (p.target[i] - p.answer[i]) * (p.target[i] - p.answer[i]);
  return p;
}

// Moves one right-hand side off. Every row lies in the span of the others
// (the rows outnumber the rank), so no point holds them all.
void Contradict(std::mt19937 &random, Program &p) {
  std::vector<Row> others;
  for (size_t moved = 0;; moved = std::uniform_int_distribution<size_t>(0, p.a.size() - 1)(random)) {
    others = p.a;
    others.erase(others.begin() + moved);
    if (Rank(others) == Rank(p.a)) {
      p.b[moved] += 1;
      break;
    }
  }
  p.contradicted = true;
}

constexpr const char *kModel =
    "Index V\nIndex W\nIndex K\nVariable X\nVariable A\nVariable Bt\nVariable T\nVariable Xs\nVariable Lb\n"
    "Variable Ub\nVariable C\nVariable Q\nVariable N\nVariable P\nVariable S\n";

// V, W and K, the rows as A and Bt, and the answer as Xs.
std::string Data(const Program &p) {
  const std::string n = std::to_string(p.columns);
  return "V := 1.." + n + "\nW := 1.." + n + "\nK := 1.." + std::to_string(p.a.size()) + "\nX := 0\nA := Table(K,V)(" +
         Matrix(p.a) + ")\nBt := Table(K)(" + List(p.b) + ")\nXs := Table(V)(" + List(p.answer) + ")\n";
}

// Prints the status of program P, and 1 when it is 1 with the answer's
// point and value (the value less c, within 1e-7 of the terms' size),
// else 0.
std::string AnswerCheck(long long optimum, const std::string &shift) {
  const std::string f = std::to_string(optimum);
  return "(LpStatusNum(P) & ' ' & (LpStatusNum(P) = 1 and Max(Abs(LpSolution(P) - Xs), V) <= 1e-5 * (1 + "
         "Max(Abs(Xs), V)) and Abs(LpOpt(P) - (" + f + shift + ")) <= 1e-7 * (1 + Abs(" + f + "))))\n";
}

class DependentRowsTest : public test::OptimizerHostTest {};

// Rank 1 to n over 2 to 12 columns, 1 to n + 3 rows more than the rank; a
// quarter of them contradicted, which must be answered infeasible (2).
// Beyond 6 columns the non-linear program takes central differences:
// forward ones leave Ipopt short of its tolerance there, whatever the rows.
TEST_F(DependentRowsTest, ContinuousProgramsWithDependentRowsAnswerTheProjectionOrInfeasible) {
  StartWith(VOSK_OPTIMIZER_STANDIN, "Dependent", kModel);
  std::mt19937 random(7);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (int trial = 0; trial < 64; ++trial) {
    const int n = pick(2, 12), rank = pick(1, n);
    Program p = MakeRows(random, n, rank, rank + pick(1, n + 3), 4);
    if (trial % 4 == 3) Contradict(random, p);
    const std::string data = Data(p) + "T := Table(V)(" + List(p.target) + ")\n";
    Row t2(1, 0);
    for (long long v : p.target) t2[0] += v * v;
    const std::string nlp =
        std::string("P := NlpDefine(V, K, X, Sum((X - T)^2, V), Sum(A * X, V), Bt, '='") +
        (n > 6 ? ", DerivMethod: 'central'" : "") + ")\n";
    const std::string qp = "Q := If V = W Then 1 Else 0\nP := QpDefine(V, W, K, -2 * T, Q, A, Bt, '=')\n";
    const std::string expected = p.contradicted ? "2 0\n" : "1 1\n";
    EXPECT_EQ(Run(data + nlp + AnswerCheck(p.optimum, "")), expected) << "NLP, trial " << trial << "\n" << data;
    EXPECT_EQ(Run(data + qp + AnswerCheck(p.optimum, " - " + std::to_string(t2[0]))), expected)
        << "QP, trial " << trial << "\n" << data;
  }
}

// Curved rows beside linear ones: x^2 = 1 with x = -1 in either order
// (one column, two rows), and x^2 = 4 with x + y = 1 written twice and
// scaled, x kept non-negative: each the one point of its rows.
TEST_F(DependentRowsTest, CurvedRowsBesideDependentLinearRowsAreNotCalledInfeasible) {
  StartWith(VOSK_OPTIMIZER_STANDIN, "Curved", kModel);
  struct Case {
    const char *data, *program, *expected;
  };
  const Case cases[] = {
      {"V := 1..1\nK := 1..2\nX := 0\nXs := Table(V)(-1)\n",
       "P := NlpDefine(V, K, X, Sum(X^2 + 3 * X, V), Array(K, [Sum(X^2, V), Sum(X, V)]), Table(K)(1, -1), '=')\n",
       "1 1\n"},
      {"V := 1..1\nK := 1..2\nX := 0\nXs := Table(V)(-1)\n",
       "P := NlpDefine(V, K, X, Sum(X^2 + 3 * X, V), Array(K, [Sum(X, V), Sum(X^2, V)]), Table(K)(-1, 1), '=')\n",
       "1 1\n"},
      {"V := 1..2\nK := 1..3\nX := 0\nXs := Table(V)(2, -1)\n",
       "P := NlpDefine(V, K, X, Sum((X - Table(V)(3, 0))^2, V), Array(K, [X[V = 1]^2, Sum(X, V), 2 * Sum(X, V)]), "
       "Table(K)(4, 1, 2), '=', lb: Table(V)(0, -10))\n",
       "1 1\n"},
  };
  const long long optima[] = {-2, -2, 2};
  for (size_t k = 0; k < std::size(cases); ++k)
    EXPECT_EQ(Run(std::string(cases[k].data) + cases[k].program + AnswerCheck(optima[k], "")), cases[k].expected)
        << cases[k].program;
}

// Integer programs over the box [-10, 10]^n (n = 2 or 3) minimizing
// c'x + x'Dx, D diagonal of 1 to 3, with one or two rows and copies of
// them (repeated, scaled, added): the answer is the least value a search
// of every point finds (101), at a point of the rows; contradicted rows
// and rows no integer point holds answer 103.
TEST_F(DependentRowsTest, IntegerProgramsWithRepeatedRowsAnswerTheSearchedOptimum) {
  StartWith(VOSK_OPTIMIZER_STANDIN, "Integer", kModel);
  std::mt19937 random(11);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  constexpr int kBox = 10;
  for (int trial = 0; trial < 32; ++trial) {
    const int n = pick(2, 3), rank = pick(1, n - 1);
    Program p = MakeRows(random, n, rank, rank + pick(1, 3), 4);
    if (trial % 4 == 3) Contradict(random, p);
    Row c(n), d(n);
    for (int i = 0; i < n; ++i) {
      c[i] = pick(-10, 10);
      d[i] = pick(1, 3);
    }
    bool found = false;
    long long best = 0;
    Row x(n, -kBox);
    for (;;) {
      bool holds = true;
      for (size_t j = 0; j < p.a.size(); ++j) holds &= Dot(p.a[j], x) == p.b[j];
      if (holds) {
        long long f = Dot(c, x);
        for (int i = 0; i < n; ++i) f += d[i] * x[i] * x[i];
        if (!found || f < best) best = f;
        found = true;
      }
      int i = 0;
      while (i < n && x[i] == kBox) x[i++] = -kBox;
      if (i == n) break;
      ++x[i];
    }
    ASSERT_EQ(found, !p.contradicted) << "trial " << trial;
    const std::string data = Data(p) + "C := Table(V)(" + List(c) + ")\nQ := If V = W Then Table(V)(" + List(d) +
                             ") Else 0\nLb := -" + std::to_string(kBox) + "\nUb := " + std::to_string(kBox) + "\n";
    const std::string program =
        "P := QpDefine(V, W, K, C, Q, A, Bt, '=', 0, Lb + 0 * C, Ub + 0 * C, 'I')\nS := LpSolution(P)\n";
    // The point: integers in the box, every row exact, its value LpOpt.
    const std::string check =
        "(LpStatusNum(P) & ' ' & (Min(S = Round(S) and S >= Lb and S <= Ub, V) and Min(Sum(A * S, V) = Bt, K) and "
        "LpOpt(P) = Sum(C * S, V) + Sum(Sum(Q * S[V = W], W) * S, V) and LpOpt(P) = " +
        std::to_string(best) + "))\n";
    EXPECT_EQ(Run(data + program + check), found ? "101 1\n" : "103 0\n") << "trial " << trial << "\n" << data;
  }
}

}  // namespace
}  // namespace vosk
