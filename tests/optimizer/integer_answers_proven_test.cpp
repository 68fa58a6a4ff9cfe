// integer_answers_proven_test.cpp - one integer program written four ways
// (LpDefine, QpDefine with Q = 0, QpDefine with a convex Q, NlpDefine with
// ctype 'I'), solved through the C API with the stand-in library, every
// answer held to the truth found here in exact integers: by enumerating a
// small box, or in closed form for programs whose rows pair their columns
// (the integer points of one equality row over two columns are a line,
// each other row of the pair bounds its parameter, and a convex objective
// along a line is best at an end or next to its real minimum).
//
// The programs have equality and inequality rows, scaled and repeated
// rows, coefficients up to 2^31, bounds up to 1e12, binary and general
// integer columns. An answer is held to what it claims: "optimal" only at
// a point of the optimum's objective, any status with a point only at an
// integer point within its bounds that meets every row exactly (checked
// here in 128-bit integers from its decimal digits), "infeasible" only
// where no integer point exists. The linear forms must decide; the others
// may also say that their search gave up. No call has a time limit, so
// every search ends by a bound of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/optimizer/exact_integers.h"
#include "tests/optimizer/optimizer_fixture.h"

namespace vosk {
namespace {

struct Program {
  int n = 0;
  std::vector<long long> lower, upper, c;
  std::vector<char> types;                // 'I', 'B' or 'C'
  std::vector<std::vector<long long>> q;  // n x n symmetric (positive semidefinite but for Form::QpIndefinite), or empty
  std::vector<std::vector<long long>> a;  // a[row][column]
  std::vector<char> senses;               // 'E', 'L', 'G'
  std::vector<long long> rhs;
  bool maximize = false;  // only without q
  // The rows are written as a / divisor and rhs / divisor: decimal data
  // (10), or binary fractions (2), whose points are those of the integer
  // rows a x = rhs.
  int divisor = 1;
  // Columns (2k, 2k + 1) form a pair that the rows never mix with others,
  // and each pair's first row is an equality over both.
  bool paired = false;
};

struct Truth {
  bool feasible = false;
  Wide best = 0;
};

Wide Objective(const Program &p, const std::vector<Wide> &x) {
  Wide f = 0;
  for (int i = 0; i < p.n; ++i) {
    f += static_cast<Wide>(p.c[i]) * x[i];
    if (!p.q.empty())
      for (int k = 0; k < p.n; ++k) f += x[i] * p.q[i][k] * x[k];
  }
  return f;
}

bool Better(const Program &p, Wide f, Wide than) { return p.maximize ? f > than : f < than; }

bool MeetsRows(const Program &p, const std::vector<Wide> &x) {
  for (int i = 0; i < p.n; ++i)
    if (x[i] < p.lower[i] || x[i] > p.upper[i]) return false;
  for (size_t j = 0; j < p.a.size(); ++j) {
    Wide s = 0;
    for (int i = 0; i < p.n; ++i) s += static_cast<Wide>(p.a[j][i]) * x[i];
    const Wide r = p.rhs[j];
    if (p.senses[j] == 'E' ? s != r : p.senses[j] == 'L' ? s > r : s < r) return false;
  }
  return true;
}

Truth Enumerate(const Program &p) {
  Truth truth;
  std::vector<Wide> x(p.lower.begin(), p.lower.end());
  while (true) {
    if (MeetsRows(p, x)) {
      const Wide f = Objective(p, x);
      if (!truth.feasible || Better(p, f, truth.best)) truth.best = f;
      truth.feasible = true;
    }
    int i = 0;
    while (i < p.n && x[i] == p.upper[i]) x[i] = p.lower[i], ++i;
    if (i == p.n) return truth;
    ++x[i];
  }
}

// The best of one pair (columns u, u + 1): the points of its first row
// are (x0, y0) + t (dx, dy); every row and bound of the pair bounds t.
bool BestOfPair(const Program &p, int u, Wide &best) {
  std::vector<size_t> rows;
  for (size_t j = 0; j < p.a.size(); ++j)
    if (p.a[j][u] != 0 || p.a[j][u + 1] != 0) rows.push_back(j);
  IntegerLine line(p.a[rows[0]][u], p.a[rows[0]][u + 1], p.rhs[rows[0]]);
  line.BoundX(p.lower[u], p.upper[u]);
  line.BoundY(p.lower[u + 1], p.upper[u + 1]);
  for (size_t r = 1; r < rows.size(); ++r)
    line.Row(p.a[rows[r]][u], p.a[rows[r]][u + 1], p.senses[rows[r]], p.rhs[rows[r]]);
  if (line.Empty()) return false;
  const Wide x0 = line.x0, y0 = line.y0, dx = line.dx, dy = line.dy, low = line.low, high = line.high;
  auto at = [&](Wide step) {
    std::vector<Wide> x(p.n, 0);
    x[u] = x0 + step * dx;
    x[u + 1] = y0 + step * dy;
    Program pair = p;
    for (int i = 0; i < p.n; ++i)
      if (i != u && i != u + 1) pair.c[i] = 0;
    return Objective(pair, x);
  };
  // f(x0 + t d) = A t^2 + B t + const, A >= 0: the ends and the integers
  // beside the real minimum -B / 2A.
  std::vector<Wide> steps = {low, high};
  if (!p.q.empty()) {
    const Wide A = dx * dx * p.q[u][u] + 2 * dx * dy * p.q[u][u + 1] + dy * dy * p.q[u + 1][u + 1];
    const Wide B = p.c[u] * dx + p.c[u + 1] * dy +
                   2 * (x0 * (p.q[u][u] * dx + p.q[u][u + 1] * dy) + y0 * (p.q[u + 1][u] * dx + p.q[u + 1][u + 1] * dy));
    if (A > 0)
      for (Wide m : {FloorDiv(-B, 2 * A), CeilDiv(-B, 2 * A)}) steps.push_back(std::clamp(m, low, high));
  }
  best = at(steps[0]);
  for (Wide step : steps)
    if (Better(p, at(step), best)) best = at(step);
  return true;
}

Truth TruthOf(const Program &p) {
  if (!p.paired) return Enumerate(p);
  Truth truth{true, 0};
  for (int u = 0; u < p.n; u += 2) {
    Wide best;
    if (!BestOfPair(p, u, best)) return Truth{};
    truth.best += best;
  }
  return truth;
}

// The integer points of the box, counted up to a little past kSmallBox.
constexpr long long kSmallBox = 10000;
long long BoxPoints(const Program &p) {
  long long points = 1;
  for (int i = 0; i < p.n; ++i) {
    const long long width = p.upper[i] - p.lower[i] + 1;
    if (width > kSmallBox) return kSmallBox + 1;
    points = std::min(points * width, kSmallBox + 1);
  }
  return points;
}

long long Pick(std::mt19937_64 &random, long long low, long long high) {
  return std::uniform_int_distribution<long long>(low, high)(random);
}

// A coefficient: small, or near 2^31 in magnitude.
long long Coefficient(std::mt19937_64 &random, bool large) {
  if (!large) return Pick(random, -9, 9);
  const long long v = Pick(random, 1LL << 30, (1LL << 31) - 1);
  return Pick(random, 0, 1) == 1 ? v : -v;
}

// A row through the hidden point: an equality, or an inequality with a
// little to spare; one time in four an equality is moved off by one.
void AddRow(std::mt19937_64 &random, Program &p, std::vector<long long> row, const std::vector<long long> &hidden,
            char sense) {
  Wide at = 0;
  for (int i = 0; i < p.n; ++i) at += static_cast<Wide>(row[i]) * hidden[i];
  long long rhs = static_cast<long long>(at);
  if (sense == 'E' && Pick(random, 0, 3) == 0) rhs += Pick(random, 0, 1) == 1 ? 1 : -1;
  if (sense == 'L') rhs += Pick(random, 0, 5);
  if (sense == 'G') rhs -= Pick(random, 0, 5);
  p.a.push_back(std::move(row));
  p.senses.push_back(sense);
  p.rhs.push_back(rhs);
}

// A copy of the last row: repeated, or scaled (small coefficients only).
void CopyLastRow(std::mt19937_64 &random, Program &p, bool large) {
  const long long k = large ? 1 : std::vector<long long>{-3, -1, 1, 2, 3}[Pick(random, 0, 4)];
  std::vector<long long> row = p.a.back();
  for (long long &v : row) v *= k;
  char sense = p.senses.back();
  if (k < 0 && sense != 'E') sense = sense == 'L' ? 'G' : 'L';
  p.a.push_back(std::move(row));
  p.senses.push_back(sense);
  p.rhs.push_back(p.rhs.back() * k);
}

// A symmetric positive semidefinite Q = B'B from small B, or a diagonal.
std::vector<std::vector<long long>> ConvexQ(std::mt19937_64 &random, int n) {
  std::vector<std::vector<long long>> b(n, std::vector<long long>(n)), q(n, std::vector<long long>(n, 0));
  for (auto &row : b)
    for (long long &v : row) v = Pick(random, -2, 2);
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < n; ++k)
      for (int r = 0; r < n; ++r) q[i][k] += b[r][i] * b[r][k];
  if (Pick(random, 0, 2) == 0)
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < n; ++k) q[i][k] = i == k ? Pick(random, 0, 3) : 0;
  return q;
}

// Two to four columns in a box of at most 11^4 points, binary or general,
// one to three rows (each possibly copied) through a hidden point.
Program MakeSmallBox(std::mt19937_64 &random) {
  Program p;
  p.n = static_cast<int>(Pick(random, 2, 4));
  const bool binary = Pick(random, 0, 2) == 0, large = Pick(random, 0, 1) == 1;
  std::vector<long long> hidden;
  for (int i = 0; i < p.n; ++i) {
    p.types.push_back(binary ? 'B' : 'I');
    p.lower.push_back(binary ? 0 : -Pick(random, 0, 5));
    p.upper.push_back(binary ? 1 : Pick(random, 0, 5));
    hidden.push_back(Pick(random, p.lower[i], p.upper[i]));
    p.c.push_back(Pick(random, -9, 9));
  }
  const int rows = static_cast<int>(Pick(random, 1, 3));
  for (int r = 0; r < rows; ++r) {
    std::vector<long long> row(p.n);
    for (long long &v : row) v = Coefficient(random, large);
    AddRow(random, p, row, hidden, "ELG"[Pick(random, 0, 2)]);
    if (Pick(random, 0, 2) == 0) CopyLastRow(random, p, large);
  }
  return p;
}

// Two to four columns in a box of at most 10,000 points, some fixed (lower
// bound equal to the upper), and one or two rows with coefficients near
// 2^31 or near 1e9: the second nearly parallel to the first (its
// coefficients a few units off), a copy at another scale, or a row of its
// own; each through a hidden point or one unit past it, so that a thin
// sliver of the box, or none of it, is left.
Program MakeLargeRows(std::mt19937_64 &random) {
  Program p;
  p.n = static_cast<int>(Pick(random, 2, 4));
  std::vector<long long> hidden;
  for (int i = 0; i < p.n; ++i) {
    p.types.push_back('I');
    const long long low = -Pick(random, 0, 4), high = Pick(random, 0, 5);
    const bool fixed = Pick(random, 0, 4) == 0;
    hidden.push_back(Pick(random, low, high));
    p.lower.push_back(fixed ? hidden[i] : low);
    p.upper.push_back(fixed ? hidden[i] : high);
    p.c.push_back(Pick(random, -9, 9));
  }
  const bool nearBillion = Pick(random, 0, 1) == 1;
  std::vector<long long> row(p.n);
  for (long long &v : row) {
    v = nearBillion ? 1000000000 + Pick(random, -20, 20) : Coefficient(random, true);
    if (nearBillion && Pick(random, 0, 1) == 1) v = -v;
    // Now and then a small coefficient beside the large ones.
    if (Pick(random, 0, 3) == 0) v = Pick(random, -9, 9);
  }
  AddRow(random, p, row, hidden, "ELG"[Pick(random, 0, 2)]);
  switch (Pick(random, 0, 3)) {
    case 0: break;
    case 1: {
      std::vector<long long> near = row;
      for (long long &v : near) v += Pick(random, -3, 3);
      AddRow(random, p, near, hidden, "LG"[Pick(random, 0, 1)]);
      break;
    }
    case 2: {
      const long long k = std::vector<long long>{-2, -1, 2, 3}[Pick(random, 0, 3)];
      std::vector<long long> scaled = row;
      for (long long &v : scaled) v *= k;
      char sense = p.senses.back();
      if (k < 0 && sense != 'E') sense = sense == 'L' ? 'G' : 'L';
      p.a.push_back(std::move(scaled));
      p.senses.push_back(sense);
      // One unit past the scaled side now and then: a thin sliver or none.
      p.rhs.push_back(p.rhs.back() * k + (Pick(random, 0, 2) == 0 ? Pick(random, -1, 1) : 0));
      break;
    }
    default: {
      std::vector<long long> other(p.n);
      for (long long &v : other) v = Coefficient(random, true);
      AddRow(random, p, other, hidden, "LG"[Pick(random, 0, 1)]);
      break;
    }
  }
  return p;
}

// One or two pairs of columns; each pair an equality row through a hidden
// point, bounds up to 1e12 wide, and perhaps an inequality, a second
// equality (one point) or a copy of the equality. Coefficients near 2^31
// keep the hidden point below 2^17, so that every right-hand side has at
// most 15 digits (as many as a number of the modelling language holds).
Program MakePairs(std::mt19937_64 &random) {
  Program p;
  p.paired = true;
  p.n = Pick(random, 0, 1) == 1 ? 4 : 2;
  const bool large = Pick(random, 0, 2) == 0;
  const long long scales[] = {1000, 1000000, 1000000000, 1000000000000};
  std::vector<long long> hidden;
  for (int i = 0; i < p.n; ++i) {
    const long long scale = scales[Pick(random, 0, 3)];
    const long long h = Pick(random, 0, large ? (1 << 17) : std::min(scale, 1LL << 40));
    hidden.push_back(h);
    p.types.push_back('I');
    p.lower.push_back(Pick(random, 0, 1) == 1 ? 0 : std::max(0LL, h - Pick(random, 0, scale)));
    p.upper.push_back(std::max(h, Pick(random, 0, 1) == 1 ? scale : h + Pick(random, 0, scale)));
    p.c.push_back(Pick(random, -9, 9));
  }
  for (int u = 0; u < p.n; u += 2) {
    std::vector<long long> row(p.n, 0);
    while (row[u] == 0 || row[u + 1] == 0) {
      row[u] = large ? Coefficient(random, true) : Pick(random, -99, 99);
      row[u + 1] = large ? Coefficient(random, true) : Pick(random, -99, 99);
    }
    AddRow(random, p, row, hidden, 'E');
    switch (Pick(random, 0, 3)) {
      case 0: break;
      case 1: {
        std::vector<long long> other(p.n, 0);
        other[u] = Pick(random, -9, 9);
        other[u + 1] = Pick(random, -9, 9);
        AddRow(random, p, other, hidden, "LG"[Pick(random, 0, 1)]);
        break;
      }
      case 2: {
        std::vector<long long> other(p.n, 0);
        other[u] = Pick(random, 1, 99);
        other[u + 1] = -Pick(random, 1, 99);
        AddRow(random, p, other, hidden, 'E');
        break;
      }
      default: CopyLastRow(random, p, large); break;
    }
  }
  return p;
}

// A block-diagonal convex Q over the pairs, for MakePairs.
std::vector<std::vector<long long>> PairedConvexQ(std::mt19937_64 &random, int n) {
  std::vector<std::vector<long long>> q(n, std::vector<long long>(n, 0));
  for (int u = 0; u < n; u += 2) {
    const long long d1 = Pick(random, 0, 3), d2 = Pick(random, 0, 3);
    long long off = Pick(random, -2, 2);
    while (off * off > d1 * d2) off /= 2;
    q[u][u] = d1;
    q[u + 1][u + 1] = d2;
    q[u][u + 1] = q[u + 1][u] = off;
  }
  return q;
}

std::string Table(const std::string &indexes, const std::vector<std::string> &values) {
  std::string text = "Table(" + indexes + ")(";
  for (size_t k = 0; k < values.size(); ++k) text += (k > 0 ? "," : "") + values[k];
  return text + ")";
}

enum class Form { Lp, QpZero, QpConvex, QpIndefinite, Nlp };

const char *FormName(Form form) {
  switch (form) {
    case Form::Lp: return "LpDefine";
    case Form::QpZero: return "QpDefine, Q = 0";
    case Form::QpConvex: return "QpDefine, convex Q";
    case Form::QpIndefinite: return "QpDefine, indefinite Q";
    case Form::Nlp: return "NlpDefine";
  }
  return "";
}

// The statements that define P in the form and print its status, whether
// its point is integral, and the point's sign and digits in base 10^4
// (each part printed exactly). The parts of an integral point are whole
// hundred-millions and ten-thousands: each rounded from half a step
// below, which no rounding of the quotient reaches.
// A bound's text: kNoBound (either sign) is an infinite bound.
constexpr long long kNoBound = 1000000000000000000LL;
std::string BoundText(long long v) {
  if (v >= kNoBound) return "1e30";
  if (v <= -kNoBound) return "-1e30";
  return std::to_string(v);
}

// With scale other than 1 the point is printed times scale, rounded, and
// the integral line tells whether scale x lies within 1e-3 of an integer.
std::string Statements(const Program &p, Form form, int scale = 1) {
  // Appended rather than concatenated: GCC 12 warns falsely on "W" + string.
  const std::string w = std::string("W").append(std::to_string(p.n));
  const std::string k = std::string("K").append(std::to_string(p.a.size()));
  const std::string w2 = std::string("V").append(std::to_string(p.n));
  std::vector<std::string> c, lhs, r, t, lb, ub, ty, q;
  for (int i = 0; i < p.n; ++i) {
    c.push_back(std::to_string(p.c[i]));
    lb.push_back(BoundText(p.lower[i]));
    ub.push_back(BoundText(p.upper[i]));
    ty.push_back(std::string("'") + p.types[i] + "'");
    for (size_t j = 0; j < p.a.size(); ++j) lhs.push_back(std::to_string(p.a[j][i]));
    for (int l = 0; l < p.n; ++l) q.push_back(std::to_string(p.q.empty() ? 0 : p.q[i][l]));
  }
  for (size_t j = 0; j < p.a.size(); ++j) {
    r.push_back(std::to_string(p.rhs[j]));
    t.push_back(std::string("'") + p.senses[j] + "'");
  }
  const std::string tenths = p.divisor != 1 ? " / " + std::to_string(p.divisor) : "";
  std::string text = "C := " + Table(w, c) + "\nA := " + Table(w + "," + k, lhs) + tenths + "\nR := " + Table(k, r) + tenths +
                     "\nT := " + Table(k, t) + "\nLb := " + Table(w, lb) + "\nUb := " + Table(w, ub) +
                     "\nTy := " + Table(w, ty) + "\nQ := " + Table(w + "," + w2, q) + "\n";
  const std::string sense = p.maximize ? "1" : "0";
  switch (form) {
    case Form::Lp: text += "P := LpDefine(" + w + ", " + k + ", C, A, R, T, " + sense + ", Lb, Ub, Ty)\n"; break;
    case Form::QpZero:
      text += "P := QpDefine(" + w + ", " + w2 + ", " + k + ", C, 0, A, R, T, " + sense + ", Lb, Ub, Ty)\n";
      break;
    case Form::QpConvex:
    case Form::QpIndefinite:
      text += "P := QpDefine(" + w + ", " + w2 + ", " + k + ", C, Q, A, R, T, " + sense + ", Lb, Ub, Ty)\n";
      break;
    case Form::Nlp:
      text += "X := 0\nP := NlpDefine(" + w + ", " + k + ", X, Sum(C * X, " + w + ") + Sum(Sum(Q * X * X[" + w +
              " = " + w2 + "], " + w2 + "), " + w + "), Sum(A * X, " + w + "), R, T, " + sense + ", Lb, Ub, Ty)\n";
      break;
  }
  const std::string point = scale == 1 ? "S := LpSolution(P)\nN := Abs(S)\n"
                                       : "S := LpSolution(P) * " + std::to_string(scale) + "\nN := Abs(Round(S))\n";
  const std::string integral =
      scale == 1 ? "(Min(S = Round(S), " + w + "))\n" : "(Max(Abs(S - Round(S)), " + w + ") <= 1e-3)\n";
  return text + point + "H := Round(N / 1e8 - 0.5 + 0.5e-8)\n" + "M := Round((N - H * 1e8) / 1e4 - 0.5 + 0.5e-4)\n" +
         "(LpStatusNum(P))\n(LpStatusText(P))\n" + integral + "(if S < 0 then -1 else 1)\n(H)\n(M)\n" +
         "(N - H * 1e8 - M * 1e4)\n";
}

// The numbers of the printed arrays, in order.
std::vector<std::vector<long long>> ArraysIn(const std::string &out) {
  std::vector<std::vector<long long>> arrays;
  size_t at = 0;
  while ((at = out.find('[', at)) != std::string::npos) {
    const size_t end = out.find(']', at);
    std::string inside = out.substr(at + 1, end - at - 1);
    std::replace(inside.begin(), inside.end(), ',', ' ');
    std::istringstream numbers(inside);
    std::vector<long long> values;
    double v;
    while (numbers >> v) values.push_back(static_cast<long long>(v));
    arrays.push_back(values);
    at = end;
  }
  return arrays;
}

bool HasPoint(int status) {
  for (int s : {1, 5, 7, 12, 101, 102, 104, 105, 107})
    if (status == s) return true;
  return false;
}

class IntegerAnswersProvenTest : public test::OptimizerHostTest {
 protected:
  void SetUp() override {
    std::string model;
    auto index = [&model](const char *name, int size) {
      const std::string id = std::string(name).append(std::to_string(size));
      model.append("Index ").append(id).append("\n").append(id).append(" := 1..").append(std::to_string(size)).append("\n");
    };
    for (int i = 1; i <= 5; ++i) {
      index("W", i);
      index("V", i);
    }
    for (int j = 1; j <= 6; ++j) index("K", j);
    for (const char *name : {"C", "A", "R", "T", "Lb", "Ub", "Ty", "Q", "X", "P", "S", "N", "H", "M"})
      model += std::string("Variable ") + name + "\n";
    StartWith(VOSK_OPTIMIZER_STANDIN, "Proven", model);
  }

  // Whether the linear forms, and every form on a small box, must answer
  // 101 or 103; otherwise only what they claim is held to the truth.
  bool mustDecide_ = true;

  // Solves p in the form and holds the answer to the truth.
  void ExpectProven(const Program &p, const Truth &truth, Form form) {
    const std::string statements = Statements(p, form);
    const std::string out = Run(statements);
    SCOPED_TRACE(testing::Message() << FormName(form) << "\n" << statements << out);
    std::istringstream lines(out);
    std::string statusLine, text, integral;
    std::getline(lines, statusLine);
    std::getline(lines, text);
    std::getline(lines, integral);
    ASSERT_TRUE(!statusLine.empty() && statusLine.find_first_not_of("0123456789") == std::string::npos)
        << "no status";
    const int status = std::stoi(statusLine);
    if (status == 105) {
      EXPECT_EQ(text, "feasible integer solution found, not proven optimal");
    }
    const std::vector<std::vector<long long>> arrays = ArraysIn(out);
    ASSERT_EQ(arrays.size(), 4u);
    if (HasPoint(status)) {
      EXPECT_EQ(integral, "1") << "the point is not integral";
      std::vector<Wide> x(p.n);
      for (int i = 0; i < p.n; ++i) {
        ASSERT_TRUE(arrays[2][i] >= 0 && arrays[2][i] < 10000 && arrays[3][i] >= 0 && arrays[3][i] < 10000);
        x[i] = arrays[0][i] * (static_cast<Wide>(arrays[1][i]) * 100000000 + arrays[2][i] * 10000 + arrays[3][i]);
      }
      EXPECT_TRUE(MeetsRows(p, x)) << "the point breaks a row or a bound";
      if (status == 101 || status == 1) {
        ASSERT_TRUE(truth.feasible);
        EXPECT_TRUE(Objective(p, x) == truth.best) << "optimal claimed off the optimum: "
                                                   << static_cast<double>(Objective(p, x)) << " against "
                                                   << static_cast<double>(truth.best);
      }
    } else if (status == 103 || status == 2) {
      EXPECT_FALSE(truth.feasible) << "infeasible claimed where an integer point exists";
    }
    // Every program here is bounded.
    EXPECT_NE(status, 3) << "unbounded claimed over a bounded box";
    // The linear forms take the linear road, which decides; so does every
    // form over a box small enough to try each point (the non-linear one
    // evaluates its rows at each).
    if (mustDecide_ && (form == Form::Lp || form == Form::QpZero || BoxPoints(p) <= kSmallBox)) {
      EXPECT_EQ(status, truth.feasible ? 101 : 103);
    }
    // Its rows are linear, so the linear road's point of them, checked
    // through the callbacks, is at hand wherever one exists.
    if (form == Form::Nlp && truth.feasible) {
      EXPECT_TRUE(HasPoint(status)) << "no point where the linear forms find one";
    }
  }

  // The non-linear form, whose searches evaluate the model at every
  // point, is left out where withNlp is false to keep the test short.
  void ExpectAllForms(const Program &linear, const Program &convex, bool withNlp = true) {
    const Truth linearTruth = TruthOf(linear), convexTruth = TruthOf(convex);
    ExpectProven(linear, linearTruth, Form::Lp);
    ExpectProven(linear, linearTruth, Form::QpZero);
    ExpectProven(convex, convexTruth, Form::QpConvex);
    if (withNlp) ExpectProven(convex, convexTruth, Form::Nlp);
  }

  // Trials of a generated family: each program maximized or minimized in
  // the linear forms, minimized under a convex Q of makeQ's in the others;
  // the non-linear form every other trial where withNlp.
  void ExpectFamily(unsigned seed, int trials, Program (*make)(std::mt19937_64 &),
                    std::vector<std::vector<long long>> (*makeQ)(std::mt19937_64 &, int), bool withNlp) {
    std::mt19937_64 random(seed);
    for (int trial = 0; trial < trials; ++trial) {
      SCOPED_TRACE(testing::Message() << "trial " << trial);
      Program linear = make(random);
      linear.maximize = Pick(random, 0, 1) == 1;
      Program convex = linear;
      convex.maximize = false;
      convex.q = makeQ(random, linear.n);
      ExpectAllForms(linear, convex, withNlp && trial % 2 == 0);
    }
  }
};

// Boxes of binary and small general columns, rows with coefficients up to
// 9 or near 2^31, some scaled or repeated; the truth by enumeration.
TEST_F(IntegerAnswersProvenTest, SmallBoxesAnswerTheEnumeratedTruthInEveryForm) {
  ExpectFamily(1121, 24, MakeSmallBox, ConvexQ, true);
}

// Small boxes, some columns fixed, under rows near 2^31 or 1e9 that are
// nearly parallel, scaled copies or rows of their own, maximized and
// minimized: every linear and quadratic form answers the enumerated truth,
// optimal or infeasible, and never gives up.
TEST_F(IntegerAnswersProvenTest, SmallBoxesUnderLargeRowsAnswerTheTruthWithoutGivingUp) {
  ExpectFamily(1123, 40, MakeLargeRows, ConvexQ, false);
}

// The programs of large rows with one more column, continuous in 0..1 to
// 0..3, that only the objective holds: the exact search's optimum then
// has no objective step to be proven by. The linear forms claim "optimal"
// only at the truth, found by enumeration (the column is best at an end
// of its range, an integer, whatever the others); where the proof gives
// up they may say that they hold a point, or nothing.
TEST_F(IntegerAnswersProvenTest, AContinuousColumnInTheObjectiveIsOptimalOnlyAtTheTruth) {
  mustDecide_ = false;
  std::mt19937_64 random(1125);
  for (int trial = 0; trial < 30; ++trial) {
    SCOPED_TRACE(testing::Message() << "trial " << trial);
    Program p = MakeLargeRows(random);
    p.maximize = Pick(random, 0, 1) == 1;
    p.types.push_back('C');
    p.lower.push_back(0);
    p.upper.push_back(Pick(random, 1, 3));
    p.c.push_back(Pick(random, 0, 1) == 1 ? Pick(random, 1, 9) : -Pick(random, 1, 9));
    for (std::vector<long long> &row : p.a) row.push_back(0);
    ++p.n;
    const Truth truth = TruthOf(p);
    ExpectProven(p, truth, Form::Lp);
    ExpectProven(p, truth, Form::QpZero);
  }
}

// The best vertex of a continuous program of two columns: each pair of
// its lines (rows and bounds) meets at most at one point, x = xn / d and
// y = yn / d, kept where it meets every row and bound (compared in 128-bit
// integers: coefficients near 2^31 and sides near 2^33 stay below 2^100).
// The objective's value is a quotient of such integers, taken in long
// double to choose and to compare. False where no vertex holds (a bounded
// program then has no point).
bool BestVertex(const Program &p, long double &best) {
  struct Line {
    Wide a, b, r;
    char sense;
  };
  std::vector<Line> lines;
  for (size_t j = 0; j < p.a.size(); ++j) lines.push_back({p.a[j][0], p.a[j][1], p.rhs[j], p.senses[j]});
  lines.push_back({1, 0, p.lower[0], 'G'});
  lines.push_back({1, 0, p.upper[0], 'L'});
  lines.push_back({0, 1, p.lower[1], 'G'});
  lines.push_back({0, 1, p.upper[1], 'L'});
  bool found = false;
  for (size_t u = 0; u < lines.size(); ++u)
    for (size_t v = u + 1; v < lines.size(); ++v) {
      Wide d = lines[u].a * lines[v].b - lines[v].a * lines[u].b;
      if (d == 0) continue;
      Wide xn = lines[u].r * lines[v].b - lines[v].r * lines[u].b;
      Wide yn = lines[u].a * lines[v].r - lines[v].a * lines[u].r;
      if (d < 0) d = -d, xn = -xn, yn = -yn;
      bool holds = true;
      for (const Line &l : lines) {
        const Wide lhs = l.a * xn + l.b * yn, rhs = l.r * d;
        holds = holds && (l.sense == 'E' ? lhs == rhs : l.sense == 'L' ? lhs <= rhs : lhs >= rhs);
      }
      if (!holds) continue;
      const long double value =
          (static_cast<long double>(p.c[0]) * static_cast<long double>(xn) +
           static_cast<long double>(p.c[1]) * static_cast<long double>(yn)) /
          static_cast<long double>(d);
      if (!found || (p.maximize ? value > best : value < best)) best = value;
      found = true;
    }
  return found;
}

// Two continuous columns in a box, under two nearly parallel rows near
// 2^31 (the second the first's opposite, each coefficient a few units
// off) through a hidden point, with a little to spare or a little short:
// a thin sliver of the box, or none of it. Never unbounded.
Program MakeSliver(std::mt19937_64 &random) {
  Program p;
  p.n = 2;
  std::vector<long long> hidden;
  for (int i = 0; i < 2; ++i) {
    p.types.push_back('C');
    p.lower.push_back(0);
    p.upper.push_back(Pick(random, 1, 9));
    hidden.push_back(Pick(random, 0, p.upper[i]));
    p.c.push_back(Pick(random, -9, 9));
  }
  std::vector<long long> row = {Coefficient(random, true), Coefficient(random, true)};
  AddRow(random, p, row, hidden, 'L');
  std::vector<long long> near = {-row[0] + Pick(random, -3, 3), -row[1] + Pick(random, -3, 3)};
  AddRow(random, p, near, hidden, 'L');
  p.rhs.back() -= Pick(random, 0, 8);
  return p;
}

// The continuous forms of slivers: "optimal" at the best vertex's value,
// "infeasible" only where no vertex holds, never "unbounded".
TEST_F(IntegerAnswersProvenTest, ContinuousSliversOfABoundedBoxAnswerTheirBestVertex) {
  std::mt19937_64 random(1124);
  for (int trial = 0; trial < 30; ++trial) {
    Program p = MakeSliver(random);
    p.maximize = Pick(random, 0, 1) == 1;
    long double best = 0;
    const bool feasible = BestVertex(p, best);
    char value[64];
    std::snprintf(value, sizeof value, "%.15Lg", best);
    const std::string statements = Statements(p, Form::Lp) + "(Abs(LpOpt(P) - (" + value + ")) <= 1e-9 * (if Abs(" +
                                   value + ") > 1 then Abs(" + value + ") else 1))\n";
    const std::string out = Run(statements);
    SCOPED_TRACE(testing::Message() << "trial " << trial << "\n" << statements << out);
    const int status = std::atoi(out.c_str());
    EXPECT_EQ(status, feasible ? 1 : 2);
    if (status == 1) {
      EXPECT_EQ(out.substr(out.rfind('\n', out.size() - 2) + 1), "1\n") << "off the best vertex";
    }
  }
}

// Pairs of columns with bounds up to 1e12 on equality rows (coefficients
// up to 2^31, some rows off by one, so without an integer point), with an
// inequality, a second equality or a copy beside; the truth in closed form.
TEST_F(IntegerAnswersProvenTest, LinesWithLargeBoundsAnswerTheClosedFormTruthInEveryForm) {
  ExpectFamily(1122, 24, MakePairs, PairedConvexQ, true);
}

// Boxes of at most 10,000 integer points for the non-linear form, which
// must answer each exactly: rows with coefficients near 1e9 or 2^31 (some
// scaled or repeated, near-parallel pairs among them), fixed columns, and
// linear objectives maximised or minimised or a convex one minimised.
TEST_F(IntegerAnswersProvenTest, NonLinearProgramsOnSmallBoxesAnswerTheEnumeratedTruth) {
  std::mt19937_64 random(1123);
  for (int trial = 0; trial < 40; ++trial) {
    SCOPED_TRACE(testing::Message() << "trial " << trial);
    Program p;
    p.n = static_cast<int>(Pick(random, 1, 4));
    std::vector<long long> hidden;
    for (int i = 0; i < p.n; ++i) {
      p.types.push_back('I');
      const long long low = -Pick(random, 0, 4), high = Pick(random, 0, 5);
      hidden.push_back(Pick(random, low, high));
      // One column in three is fixed, at the hidden point or beside it.
      const bool fixed = Pick(random, 0, 2) == 0;
      p.lower.push_back(fixed ? hidden[i] + Pick(random, -1, 0) * Pick(random, 0, 1) : low);
      p.upper.push_back(fixed ? p.lower[i] : high);
      p.c.push_back(Pick(random, -9, 9));
    }
    const int family = static_cast<int>(Pick(random, 0, 2));
    auto coefficient = [&] {
      if (family == 0) return Coefficient(random, true);
      const long long v = 1000000000 + Pick(random, -9, 9);
      return Pick(random, 0, 1) == 1 ? v : -v;
    };
    const int rows = static_cast<int>(Pick(random, 1, 2));
    for (int r = 0; r < rows; ++r) {
      std::vector<long long> row(p.n);
      for (long long &v : row) v = family == 2 && r > 0 ? p.a[0][&v - row.data()] + Pick(random, -1, 1) : coefficient();
      AddRow(random, p, row, hidden, "ELG"[Pick(random, 0, 2)]);
      if (Pick(random, 0, 3) == 0) CopyLastRow(random, p, true);
    }
    if (Pick(random, 0, 3) == 0) {
      p.q = ConvexQ(random, p.n);
    } else {
      p.maximize = Pick(random, 0, 1) == 1;
    }
    ASSERT_LE(BoxPoints(p), kSmallBox);
    ExpectProven(p, TruthOf(p), Form::Nlp);
  }
}

// Mixed programs: two integer columns in a box of at most 400 points and
// a continuous column y (the last), bounded, bounded on one side or free,
// whose coefficient in every row is 0, +-1, +-2 or +-3, so that six times
// y is an integer at every vertex: with all else integral, the truth and
// each answer's point (times 6) are judged exactly in integers.
enum class MixedKind { Optimal, Infeasible, Unbounded };

struct MixedTruth {
  MixedKind kind = MixedKind::Infeasible;
  // 6 times the optimum; under a convex Q, 36 q_yy times the optimum (at
  // the real minimum -3 c_y / q_yy of 6y that is an integer too).
  Wide best = 0;
};

// 6 times c'x at a point given times 6.
Wide ObjectiveTimesSix(const Program &p, const std::vector<Wide> &x6) {
  Wide f = 0;
  for (int i = 0; i < p.n; ++i) f += static_cast<Wide>(p.c[i]) * x6[i];
  return f;
}

// Whether xs (a point times scale) holds integer columns at integers,
// every bound and every row, exactly.
bool MixedPointHolds(const Program &p, const std::vector<Wide> &xs, int scale = 6) {
  for (int i = 0; i < p.n; ++i) {
    if (p.types[i] != 'C' && xs[i] % scale != 0) return false;
    if (p.lower[i] > -kNoBound && xs[i] < static_cast<Wide>(p.lower[i]) * scale) return false;
    if (p.upper[i] < kNoBound && xs[i] > static_cast<Wide>(p.upper[i]) * scale) return false;
  }
  for (size_t j = 0; j < p.a.size(); ++j) {
    Wide lhs = 0;
    for (int i = 0; i < p.n; ++i) lhs += static_cast<Wide>(p.a[j][i]) * xs[i];
    const Wide r = static_cast<Wide>(p.rhs[j]) * scale;
    if (p.senses[j] == 'E' ? lhs != r : p.senses[j] == 'L' ? lhs > r : lhs < r) return false;
  }
  return true;
}

// The scaled point the statements printed as four arrays: its signs and
// its magnitude in three groups of digits.
std::vector<Wide> ScaledPointIn(const std::vector<std::vector<long long>> &arrays, int n) {
  std::vector<Wide> xs(n);
  for (int i = 0; i < n; ++i)
    xs[i] = arrays[0][i] * (static_cast<Wide>(arrays[1][i]) * 100000000 + arrays[2][i] * 10000 + arrays[3][i]);
  return xs;
}

// A statement printing 1 when LpOpt(P) is within 1e-9 of value, relatively.
std::string OptimumNear(long double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.18Lg", value);
  return std::string("(Abs(LpOpt(P) - (") + text + ")) <= 1e-9 * (1 + Abs(" + text + ")))\n";
}

// Each integer point's range of 6y from the rows (exact: the coefficient
// of y divides 6 times every right-hand side left), and the best end.
MixedTruth TruthOfMixed(const Program &p) {
  MixedTruth truth;
  const int y = p.n - 1;
  const bool minimize = !p.maximize;
  for (long long x0 = p.lower[0]; x0 <= p.upper[0]; ++x0)
    for (long long x1 = p.lower[1]; x1 <= p.upper[1]; ++x1) {
      bool lowOpen = p.lower[y] <= -kNoBound, highOpen = p.upper[y] >= kNoBound, holds = true;
      Wide low = lowOpen ? 0 : static_cast<Wide>(p.lower[y]) * 6, high = highOpen ? 0 : static_cast<Wide>(p.upper[y]) * 6;
      for (size_t j = 0; j < p.a.size() && holds; ++j) {
        const Wide r = 6 * (static_cast<Wide>(p.rhs[j]) - static_cast<Wide>(p.a[j][0]) * x0 -
                            static_cast<Wide>(p.a[j][1]) * x1);
        const long long ay = p.a[j][y];
        const char sense = p.senses[j];
        if (ay == 0) {
          holds = sense == 'E' ? r == 0 : sense == 'L' ? r >= 0 : r <= 0;
          continue;
        }
        const Wide bound = r / ay;  // ay divides 6
        const bool upperSide = sense == 'E' || (sense == 'L') == (ay > 0);
        const bool lowerSide = sense == 'E' || (sense == 'G') == (ay > 0);
        if (upperSide && (highOpen || bound < high)) high = bound, highOpen = false;
        if (lowerSide && (lowOpen || bound > low)) low = bound, lowOpen = false;
      }
      if (!holds || (!lowOpen && !highOpen && low > high)) continue;
      const long long cy = p.c[y];
      const Wide base = 6 * (static_cast<Wide>(p.c[0]) * x0 + static_cast<Wide>(p.c[1]) * x1);
      if (!p.q.empty()) {
        // Minimized: q Y^2 + 6 c_y Y + 36 (c x + q_0 x0^2 + q_1 x1^2) over
        // Y = 6y in its range, times q = q_yy > 0, at the clamped real
        // minimum Y* = -3 c_y / q.
        const Wide q = p.q[y][y];
        const Wide fixed = 6 * base + 36 * (p.q[0][0] * static_cast<Wide>(x0) * x0 + p.q[1][1] * static_cast<Wide>(x1) * x1);
        Wide value;
        if (!lowOpen && 3 * cy * -1 < low * q) value = q * (q * low * low + 6 * cy * low + fixed);
        else if (!highOpen && -3 * cy > high * q) value = q * (q * high * high + 6 * cy * high + fixed);
        else value = -9 * static_cast<Wide>(cy) * cy + q * fixed;
        if (truth.kind == MixedKind::Infeasible || value < truth.best) truth.best = value;
        truth.kind = MixedKind::Optimal;
        continue;
      }
      // Minimizing pushes y down where cy > 0; maximizing, up.
      const bool down = cy != 0 && ((cy > 0) == minimize);
      if (cy != 0 && (down ? lowOpen : highOpen)) {
        truth.kind = MixedKind::Unbounded;
        return truth;
      }
      const Wide y6 = cy == 0 ? 0 : down ? low : high;
      const Wide value = base + cy * y6;
      if (truth.kind == MixedKind::Infeasible || (minimize ? value < truth.best : value > truth.best))
        truth.best = value;
      truth.kind = MixedKind::Optimal;
    }
  return truth;
}

// Two integer columns (boxes of 4 to 400 points) and y; one to three rows
// through a hidden point (y an integer there) with coefficients near 2^31
// or small, a near-opposite row now and then making a thin sliver or none.
Program MakeMixed(std::mt19937_64 &random) {
  Program p;
  p.n = 3;
  std::vector<long long> hidden;
  for (int i = 0; i < 2; ++i) {
    p.types.push_back('I');
    p.lower.push_back(-Pick(random, 0, 3));
    p.upper.push_back(p.lower[i] + Pick(random, 1, 19));
    hidden.push_back(Pick(random, p.lower[i], p.upper[i]));
    p.c.push_back(Pick(random, -9, 9));
  }
  p.types.push_back('C');
  switch (Pick(random, 0, 3)) {
    case 0: p.lower.push_back(-Pick(random, 0, 5)), p.upper.push_back(Pick(random, 1, 9)); break;
    case 1: p.lower.push_back(0), p.upper.push_back(kNoBound); break;
    case 2: p.lower.push_back(-kNoBound), p.upper.push_back(Pick(random, 0, 5)); break;
    default: p.lower.push_back(-kNoBound), p.upper.push_back(kNoBound); break;
  }
  hidden.push_back(std::clamp(Pick(random, 0, 4), p.lower[2], p.upper[2]));
  p.c.push_back(Pick(random, -9, 9));
  const long long yCoefficients[] = {1, -1, 2, -2, 3, -3, 0};
  const int rows = static_cast<int>(Pick(random, 1, 3));
  for (int r = 0; r < rows; ++r) {
    const bool large = Pick(random, 0, 2) != 0;
    std::vector<long long> row = {Coefficient(random, large), Coefficient(random, large), yCoefficients[Pick(random, 0, 6)]};
    AddRow(random, p, row, hidden, "ELG"[Pick(random, 0, 2)]);
    if (large && Pick(random, 0, 3) == 0) {
      std::vector<long long> near = {-row[0] + Pick(random, -2, 2), -row[1] + Pick(random, -2, 2), -row[2]};
      AddRow(random, p, near, hidden, 'L');
      p.rhs.back() -= Pick(random, 0, 3);
    }
  }
  p.maximize = Pick(random, 0, 1) == 1;
  return p;
}

// Mixed programs with a small integer part answer the truth, never giving
// up: 101 at the optimum (a linear form's point, times 6, meeting every
// row exactly), 103 where no integer point leaves y a value, 3 where y
// runs away from some point of the rows; under a convex Q that holds y
// too, 101 at the optimum's value, or 103.
TEST_F(IntegerAnswersProvenTest, MixedProgramsWithASmallIntegerPartAnswerTheExactTruth) {
  std::mt19937_64 random(1126);
  int kinds[3] = {0, 0, 0};
  for (int trial = 0; trial < 80; ++trial) {
    const Program linear = MakeMixed(random);
    const MixedTruth linearTruth = TruthOfMixed(linear);
    ++kinds[static_cast<int>(linearTruth.kind)];
    Program convex = linear;
    convex.maximize = false;
    convex.q = {{Pick(random, 0, 3), 0, 0}, {0, Pick(random, 0, 3), 0}, {0, 0, Pick(random, 1, 3)}};
    const MixedTruth convexTruth = TruthOfMixed(convex);
    for (Form form : {Form::Lp, Form::QpZero, Form::QpConvex}) {
      const Program &p = form == Form::QpConvex ? convex : linear;
      const MixedTruth &truth = form == Form::QpConvex ? convexTruth : linearTruth;
      std::string statements = Statements(p, form, 6);
      if (form == Form::QpConvex && truth.kind == MixedKind::Optimal)
        statements += OptimumNear(static_cast<long double>(truth.best) / (36.0L * static_cast<long double>(p.q[2][2])));
      const std::string out = Run(statements);
      SCOPED_TRACE(testing::Message() << "trial " << trial << ", " << FormName(form) << "\n" << statements << out);
      const int status = std::atoi(out.c_str());
      const int expected = truth.kind == MixedKind::Optimal ? 101 : truth.kind == MixedKind::Infeasible ? 103 : 3;
      EXPECT_EQ(status, expected);
      if (status != 101 && status != 3) continue;
      std::istringstream lines(out);
      std::string line;
      std::getline(lines, line);
      std::getline(lines, line);
      std::getline(lines, line);
      if (form != Form::QpConvex) {
        EXPECT_EQ(line, "1") << "6 y is no vertex's";
      }
      const std::vector<std::vector<long long>> arrays = ArraysIn(out);
      ASSERT_EQ(arrays.size(), 4u);
      const std::vector<Wide> x6 = ScaledPointIn(arrays, p.n);
      if (form == Form::QpConvex) {
        // y at the real minimum is no multiple of 1/6: the library's point
        // check holds its rows; the optimum is held here.
        EXPECT_EQ(out.substr(out.rfind('\n', out.size() - 2) + 1), "1\n") << "optimal claimed off the optimum";
        continue;
      }
      EXPECT_TRUE(MixedPointHolds(p, x6)) << "the point breaks a row, a bound or integrality";
      if (status == 101 && truth.kind == MixedKind::Optimal) {
        EXPECT_TRUE(ObjectiveTimesSix(p, x6) == truth.best) << "optimal claimed off the optimum";
      }
    }
  }
  // The family reaches every kind of answer.
  for (int count : kinds) EXPECT_GE(count, 3);
}

// Programs whose continuous columns y (two or three) are joined by Q: s =
// T y with T integral, lower triangular, ones on its diagonal and s_1 =
// y_1, so y_1's bounds bound s_1 (bounded, on one side, or free) and the
// other columns are free. Each row holds one s_i beside the integer
// columns, and the objective is sum a_i s_i^2 + (g_i + d_i'x) s_i plus a
// part in the integer columns x: at each integer point every s_i has a
// range and a parabola of its own, whose best value is its vertex clamped
// into the range (a line: an end, or no end where it falls towards an
// open side). With a_i in 0..3 and row coefficients of s_i dividing 6, 12
// s_i is an integer at every vertex and end, so the truth is exact in
// integers: 144 times the minimum.
struct Joined {
  Program p;
  int integers = 0, k = 0;
  std::vector<std::vector<long long>> t;  // k x k
  std::vector<long long> a, g;            // k
  std::vector<std::vector<long long>> d;  // k x integers
  std::vector<long long> cx, qx;          // the integer columns' part: cx x + qx x^2
  // Each row: the s_i it holds, its coefficient e, integer coefficients,
  // sense and right-hand side.
  struct Row {
    int s = 0;
    long long e = 0;
    std::vector<long long> x;
    char sense = 'E';
    long long rhs = 0;
  };
  std::vector<Row> rows;
  long long lower1 = -kNoBound, upper1 = kNoBound;  // y_1's bounds
};

Joined MakeJoined(std::mt19937_64 &random) {
  Joined j;
  j.integers = static_cast<int>(Pick(random, 1, 2));
  j.k = static_cast<int>(Pick(random, 2, 3));
  j.t.assign(j.k, std::vector<long long>(j.k, 0));
  bool joined = false;
  for (int r = 0; r < j.k; ++r) {
    j.t[r][r] = 1;
    for (int c = 0; c < r; ++c) joined |= (j.t[r][c] = Pick(random, -1, 1)) != 0;
  }
  if (!joined) j.t[1][0] = 1;
  std::vector<long long> hiddenX, hiddenS;
  for (int i = 0; i < j.integers; ++i) {
    const long long low = -Pick(random, 0, 2);
    j.p.lower.push_back(low);
    j.p.upper.push_back(low + Pick(random, 1, 4));
    hiddenX.push_back(Pick(random, j.p.lower[i], j.p.upper[i]));
    j.cx.push_back(Pick(random, -9, 9));
    j.qx.push_back(Pick(random, 0, 2));
  }
  for (int i = 0; i < j.k; ++i) {
    j.a.push_back(Pick(random, 0, 4) == 0 ? 0 : Pick(random, 1, 3));
    j.g.push_back(Pick(random, -9, 9));
    std::vector<long long> di;
    for (int c = 0; c < j.integers; ++c) di.push_back(Pick(random, -3, 3));
    j.d.push_back(di);
    hiddenS.push_back(Pick(random, -4, 4));
  }
  switch (Pick(random, 0, 3)) {
    case 0: j.lower1 = hiddenS[0] - Pick(random, 0, 5), j.upper1 = hiddenS[0] + Pick(random, 0, 5); break;
    case 1: j.lower1 = hiddenS[0] - Pick(random, 0, 5); break;
    case 2: j.upper1 = hiddenS[0] + Pick(random, 0, 5); break;
    default: break;
  }
  // Up to two rows on each s_i (one at least in all), through the hidden
  // point or a little off it (an equality off by one leaves some points
  // none).
  const long long es[] = {1, -1, 2, -2, 3, -3};
  for (int i = 0; i < j.k; ++i)
    for (int r = static_cast<int>(Pick(random, 0, 2)); r > 0 || (i == j.k - 1 && j.rows.empty()); --r) {
      Joined::Row row;
      row.s = i;
      row.e = es[Pick(random, 0, 5)];
      row.sense = "ELG"[Pick(random, 0, 2)];
      Wide at = row.e * hiddenS[i];
      for (int c = 0; c < j.integers; ++c) {
        row.x.push_back(Pick(random, -3, 3));
        at += row.x[c] * hiddenX[c];
      }
      row.rhs = static_cast<long long>(at);
      if (row.sense == 'E' && Pick(random, 0, 3) == 0) row.rhs += 1;
      if (row.sense == 'L') row.rhs += Pick(random, 0, 3);
      if (row.sense == 'G') row.rhs -= Pick(random, 0, 3);
      j.rows.push_back(row);
    }
  // The program in x and y.
  Program &p = j.p;
  p.n = j.integers + j.k;
  p.types.assign(j.integers, 'I');
  p.types.resize(p.n, 'C');
  p.lower.push_back(j.lower1);
  p.upper.push_back(j.upper1);
  for (int i = 1; i < j.k; ++i) p.lower.push_back(-kNoBound), p.upper.push_back(kNoBound);
  p.c = j.cx;
  p.q.assign(p.n, std::vector<long long>(p.n, 0));
  for (int c = 0; c < j.integers; ++c) p.q[c][c] = j.qx[c];
  for (int b = 0; b < j.k; ++b) {
    long long cy = 0;
    for (int i = 0; i < j.k; ++i) cy += j.g[i] * j.t[i][b];
    p.c.push_back(cy);
    for (int e = 0; e < j.k; ++e)
      for (int i = 0; i < j.k; ++i) p.q[j.integers + b][j.integers + e] += j.t[i][b] * j.a[i] * j.t[i][e];
    for (int c = 0; c < j.integers; ++c)
      for (int i = 0; i < j.k; ++i) p.q[c][j.integers + b] += j.d[i][c] * j.t[i][b];
  }
  for (const Joined::Row &row : j.rows) {
    std::vector<long long> a = row.x;
    for (int b = 0; b < j.k; ++b) a.push_back(row.e * j.t[row.s][b]);
    p.a.push_back(a);
    p.senses.push_back(row.sense);
    p.rhs.push_back(row.rhs);
  }
  // Maximizing the negated program now and then.
  if (Pick(random, 0, 2) == 0) {
    p.maximize = true;
    for (long long &v : p.c) v = -v;
    for (auto &r : p.q)
      for (long long &v : r) v = -v;
  }
  return j;
}

// The truth of MakeJoined's program, minimized (its maximized form's is
// the negation): best is 144 times the minimum.
MixedTruth TruthOfJoined(const Joined &j) {
  MixedTruth truth;
  std::vector<long long> x(j.p.lower.begin(), j.p.lower.begin() + j.integers);
  while (true) {
    bool holds = true;
    Wide value = 0;
    for (int c = 0; c < j.integers; ++c) value += 144 * (static_cast<Wide>(j.cx[c]) * x[c] + j.qx[c] * x[c] * x[c]);
    bool unbounded = false;
    for (int i = 0; i < j.k && holds; ++i) {
      // 12 s_i's range.
      bool lowOpen = true, highOpen = true;
      Wide low = 0, high = 0;
      if (i == 0) {
        if (j.lower1 > -kNoBound) lowOpen = false, low = 12 * static_cast<Wide>(j.lower1);
        if (j.upper1 < kNoBound) highOpen = false, high = 12 * static_cast<Wide>(j.upper1);
      }
      for (const Joined::Row &row : j.rows) {
        if (row.s != i) continue;
        Wide r = row.rhs;
        for (int c = 0; c < j.integers; ++c) r -= static_cast<Wide>(row.x[c]) * x[c];
        const Wide bound = 12 * r / row.e;  // e divides 12
        const bool upperSide = row.sense == 'E' || (row.sense == 'L') == (row.e > 0);
        const bool lowerSide = row.sense == 'E' || (row.sense == 'G') == (row.e > 0);
        if (upperSide && (highOpen || bound < high)) high = bound, highOpen = false;
        if (lowerSide && (lowOpen || bound > low)) low = bound, lowOpen = false;
      }
      if (!lowOpen && !highOpen && low > high) {
        holds = false;
        break;
      }
      // a S^2 + 12 g S over S = 12 s_i.
      Wide g = j.g[i];
      for (int c = 0; c < j.integers; ++c) g += static_cast<Wide>(j.d[i][c]) * x[c];
      const Wide a = j.a[i];
      Wide best;
      if (a == 0) {
        if ((g > 0 && lowOpen) || (g < 0 && highOpen)) {
          unbounded = true;
          continue;
        }
        best = g > 0 ? low : g < 0 ? high : 0;
        if (g == 0 && !lowOpen) best = low;
      } else {
        best = -6 * g / a;  // a divides 6
        if (!lowOpen) best = std::max(best, low);
        if (!highOpen) best = std::min(best, high);
      }
      value += a * best * best + 12 * g * best;
    }
    if (holds && unbounded) {
      truth.kind = MixedKind::Unbounded;
      return truth;
    }
    if (holds && (truth.kind == MixedKind::Infeasible || value < truth.best)) {
      truth.best = value;
      truth.kind = MixedKind::Optimal;
    }
    int c = 0;
    while (c < j.integers && x[c] == j.p.upper[c]) x[c] = j.p.lower[c], ++c;
    if (c == j.integers) return truth;
    ++x[c];
  }
}

// The objective at a point given times 12, times 144.
Wide ObjectiveTimes144(const Program &p, const std::vector<Wide> &x12) {
  Wide f = 0;
  for (int i = 0; i < p.n; ++i) {
    f += 12 * static_cast<Wide>(p.c[i]) * x12[i];
    for (int k = 0; k < p.n; ++k) f += x12[i] * p.q[i][k] * x12[k];
  }
  return f;
}

// A convex Q joining two or three continuous columns beside a small
// integer box: 101 at the optimum (its value, and a point that, where it
// lies on twelfths, holds every row exactly at the optimum's objective),
// 103 where no integer point leaves the continuous columns a point, 3
// where the objective falls without end from some point of the rows.
TEST_F(IntegerAnswersProvenTest, ConvexQJoiningContinuousColumnsAnswersTheExactTruth) {
  std::mt19937_64 random(2718);
  int kinds[3] = {0, 0, 0};
  for (int trial = 0; trial < 90; ++trial) {
    const Joined j = MakeJoined(random);
    const Program &p = j.p;
    const MixedTruth truth = TruthOfJoined(j);
    ++kinds[static_cast<int>(truth.kind)];
    std::string statements = Statements(p, Form::QpConvex, 12);
    if (truth.kind == MixedKind::Optimal)
      statements += OptimumNear((p.maximize ? -1 : 1) * static_cast<long double>(truth.best) / 144);
    const std::string out = Run(statements);
    SCOPED_TRACE(testing::Message() << "trial " << trial << "\n" << statements << out);
    const int status = std::atoi(out.c_str());
    const int expected = truth.kind == MixedKind::Optimal ? 101 : truth.kind == MixedKind::Infeasible ? 103 : 3;
    EXPECT_EQ(status, expected);
    if (status != 101 || truth.kind != MixedKind::Optimal) continue;
    EXPECT_EQ(out.substr(out.rfind('\n', out.size() - 2) + 1), "1\n") << "optimal claimed off the optimum";
    std::istringstream lines(out);
    std::string line;
    for (int skip = 0; skip < 3; ++skip) std::getline(lines, line);
    if (line != "1") continue;  // a flat part left the point off the twelfths
    const std::vector<std::vector<long long>> arrays = ArraysIn(out);
    ASSERT_EQ(arrays.size(), 4u);
    const std::vector<Wide> x12 = ScaledPointIn(arrays, p.n);
    EXPECT_TRUE(MixedPointHolds(p, x12, 12)) << "the point breaks a row, a bound or integrality";
    EXPECT_TRUE(ObjectiveTimes144(p, x12) == (p.maximize ? -truth.best : truth.best)) << "not the optimum's objective";
  }
  // The family reaches every kind of answer.
  for (int count : kinds) EXPECT_GE(count, 3);
}

// The programs users met: a row near 2^31 without an integer point, two
// rows whose only point lies near 1e12, and rows of which one is -3 times
// another, under a convex objective.
TEST_F(IntegerAnswersProvenTest, ProgramsOnceAnsweredWronglyAnswerTheirTruth) {
  Program line;
  line.n = 2;
  line.paired = true;
  line.lower = {0, 0};
  line.upper = {3, 3};
  line.types = {'I', 'I'};
  line.c = {4, 8};
  line.a = {{1078328610, -2112552923}};
  line.senses = {'E'};
  line.rhs = {1078328611};
  Program lineQ = line;
  lineQ.q = {{1, 0}, {0, 1}};
  ExpectAllForms(line, lineQ);

  Program point = line;
  point.upper = {1000000000000, 1000000000000};
  point.a = {{42, 19}, {46, -76}};
  point.senses = {'E', 'E'};
  point.rhs = {57969621361526, -18400345357756};
  Program pointQ = point;
  pointQ.q = {{1, 0}, {0, 2}};
  ExpectAllForms(point, pointQ);

  Program repeated;
  repeated.n = 4;
  repeated.lower = {-5, -5, -5, -5};
  repeated.upper = {5, 5, 5, 5};
  repeated.types = {'I', 'I', 'I', 'I'};
  repeated.c = {1, -2, 3, 0};
  repeated.a = {{12, 12, -3, 6}, {-4, -3, 2, 0}, {-4, -4, 1, -2}};
  repeated.senses = {'E', 'E', 'E'};
  repeated.rhs = {69, -23, -23};
  Program repeatedQ = repeated;
  repeatedQ.q = {{2, 1, 0, 0}, {1, 2, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 3}};
  ExpectAllForms(repeated, repeatedQ);
}

// Rows in tenths (coefficients -9.9 to 9.9, right-hand sides through a
// hidden point or a tenth beside it) over boxes under and over 10,000
// points: each form answers the truth of the decimals written, where
// 0.1 x = 1 holds at x = 10, not that of their binary doubles.
TEST_F(IntegerAnswersProvenTest, RowsOfDecimalDataAnswerTheTruthOfTheirDecimals) {
  std::mt19937_64 random(1126);
  for (int trial = 0; trial < 40; ++trial) {
    SCOPED_TRACE(testing::Message() << "trial " << trial);
    Program p;
    p.divisor = 10;
    p.n = static_cast<int>(Pick(random, 2, 3));
    const long long width = trial % 2 == 0 ? 6 : 40;  // up to 2,197 points, or 1,681 to 68,921
    std::vector<long long> hidden;
    for (int i = 0; i < p.n; ++i) {
      p.types.push_back('I');
      p.lower.push_back(-Pick(random, 0, width / 2));
      p.upper.push_back(p.lower[i] + width);
      hidden.push_back(Pick(random, p.lower[i], p.upper[i]));
      p.c.push_back(Pick(random, -9, 9));
    }
    const int rows = static_cast<int>(Pick(random, 1, 2));
    for (int r = 0; r < rows; ++r) {
      std::vector<long long> row(p.n);
      for (long long &v : row)
        while (v % 10 == 0) v = Pick(random, -99, 99);
      AddRow(random, p, row, hidden, "ELG"[Pick(random, 0, 2)]);
    }
    p.maximize = Pick(random, 0, 1) == 1;
    Program convex = p;
    convex.maximize = false;
    convex.q = ConvexQ(random, p.n);
    const Truth truth = TruthOf(p);
    ExpectProven(p, truth, Form::Lp);
    ExpectProven(p, truth, Form::QpZero);
    ExpectProven(convex, TruthOf(convex), Form::QpConvex);
  }
}

// An integer column over 20,000 to 100,000 points and a continuous one
// in 0..1 on a row near 2^31 in halves, A/2 x - y = B/2 (A odd,
// -1073741823.5 and alike: exact in binary and in decimals), minimising y:
// 2y = A x - B, so the optimum is the one x that puts A x - B in 0..2
// (none where it lies a unit outside). The exact simplex the searches
// confirm their claims with reads each such number as it is, not as a
// simple fraction near it (which answered 103 where the point exists).
TEST_F(IntegerAnswersProvenTest, MixedRowsInHalvesAnswerTheirExactOptimum) {
  auto half = [](long long odd) {  // odd / 2, written exactly
    std::string text = std::to_string(std::llabs(odd) / 2);
    if (odd % 2 != 0) text += ".5";
    if (odd < 0) text.insert(0, 1, '-');
    return text;
  };
  std::mt19937_64 random(1129);
  for (int trial = 0; trial < 40; ++trial) {
    const long long a = Coefficient(random, true) | 1, x = Pick(random, -40000, 40000), t = Pick(random, -1, 3);
    const long long b = a * x - t, lower = x - Pick(random, 0, 40000), upper = x + Pick(random, 20000, 60000);
    const std::string statements = "P := LpDefine(W2, K1, Table(W2)(0,1), Table(W2,K1)(" + half(a) + ",-1), " +
                                   half(b) + ", '=', 0, Table(W2)(" + std::to_string(lower) + ",0), Table(W2)(" +
                                   std::to_string(upper) + ",1), Table(W2)('I','C'))\nS := LpSolution(P)\n" +
                                   "(LpStatusNum(P))\n(S[W2 = 1] - (" + std::to_string(x) + "))\n(2 * S[W2 = 2])\n";
    const std::string out = Run(statements);
    SCOPED_TRACE(testing::Message() << "trial " << trial << "\n" << statements << out);
    // A search past the small box may give up (66), but claims nothing
    // then.
    const int status = std::atoi(out.c_str());
    if (status == 101) {
      EXPECT_EQ(out, "101\n0\n" + std::to_string(t) + "\n") << "optimal claimed off the optimum";
    } else if (status == 103) {
      EXPECT_TRUE(t < 0 || t > 2) << "infeasible claimed where an integer point exists";
    } else {
      EXPECT_EQ(status, 66);
    }
  }
}

// An objective that is not convex over boxes of 10,001 to 29,000 points,
// past those tried point by point: a search whose relaxations are not
// convex proves no optimum, so "optimal" only at the enumerated truth, a
// point only where it meets every row, "infeasible" only where none does.
TEST_F(IntegerAnswersProvenTest, IndefiniteObjectivesPastTheSmallBoxAreOptimalOnlyAtTheTruth) {
  mustDecide_ = false;
  std::mt19937_64 random(1127);
  for (int trial = 0; trial < 16; ++trial) {
    SCOPED_TRACE(testing::Message() << "trial " << trial);
    Program p;
    p.n = 2;
    std::vector<long long> hidden;
    for (int i = 0; i < 2; ++i) {
      p.types.push_back('I');
      p.lower.push_back(-Pick(random, 0, 10));
      p.upper.push_back(p.lower[i] + Pick(random, 101, 169));
      hidden.push_back(Pick(random, p.lower[i], p.upper[i]));
      p.c.push_back(Pick(random, -9, 9));
    }
    std::vector<long long> row = {Pick(random, 1, 9), -Pick(random, 1, 9)};
    AddRow(random, p, row, hidden, "ELG"[Pick(random, 0, 2)]);
    const long long off = Pick(random, 2, 4);
    p.q = {{-Pick(random, 1, 3), off}, {off, Pick(random, 0, 3)}};
    p.maximize = Pick(random, 0, 1) == 1;
    ASSERT_GT(BoxPoints(p), kSmallBox);
    ExpectProven(p, TruthOf(p), Form::QpIndefinite);
  }
}

// Two integer columns and a continuous one that a row near 2^31 holds
// (a1 x1 + a2 x2 - y = b, y within a few units): a status with a point only
// where the point meets the row (within 1e-3, far above the rounding of
// sums of 1e10) and its integer columns hold integers, "infeasible" only
// where no integer point leaves y within its bounds, under a convex and an
// indefinite Q.
TEST_F(IntegerAnswersProvenTest, MixedProgramsAnswerOnlyPointsThatMeetTheirRows) {
  std::mt19937_64 random(1128);
  for (int trial = 0; trial < 20; ++trial) {
    SCOPED_TRACE(testing::Message() << "trial " << trial);
    const long long a1 = Coefficient(random, true), a2 = Coefficient(random, true);
    const long long u1 = Pick(random, 5, 15), u2 = Pick(random, 5, 15), ly = -Pick(random, 0, 4),
                    uy = Pick(random, 0, 2);
    const Wide b = static_cast<Wide>(a1) * Pick(random, 0, u1) + static_cast<Wide>(a2) * Pick(random, 0, u2) -
                   Pick(random, ly - 2, uy + 2);
    bool feasible = false;
    for (long long x1 = 0; x1 <= u1; ++x1)
      for (long long x2 = 0; x2 <= u2; ++x2) {
        const Wide y = static_cast<Wide>(a1) * x1 + static_cast<Wide>(a2) * x2 - b;
        feasible = feasible || (y >= ly && y <= uy);
      }
    for (const char *q : {"Table(W3,V3)(1,0,0,0,1,0,0,0,1)", "Table(W3,V3)(1,2,0,2,-1,0,0,0,0)"}) {
      const std::string statements =
          "P := QpDefine(W3, V3, K1, Table(W3)(-4,-6,-1), " + std::string(q) + ", Table(W3,K1)(" +
          std::to_string(a1) + "," + std::to_string(a2) + ",-1), " + std::to_string(static_cast<long long>(b)) +
          ", '=', 0, Table(W3)(0,0," + std::to_string(ly) + "), Table(W3)(" + std::to_string(u1) + "," +
          std::to_string(u2) + "," + std::to_string(uy) + "), Table(W3)('I','I','C'))\nS := LpSolution(P)\n" +
          "(LpStatusNum(P))\n(Abs(Sum(Sum(A * S, W3), K1) - " + std::to_string(static_cast<long long>(b)) +
          ") <= 1e-3 and S[W3 = 1] = Round(S[W3 = 1]) and S[W3 = 2] = Round(S[W3 = 2]))\n";
      const std::string out = Run("A := Table(W3,K1)(" + std::to_string(a1) + "," + std::to_string(a2) + ",-1)\n" +
                                  statements);
      SCOPED_TRACE(testing::Message() << statements << out);
      const int status = std::atoi(out.c_str());
      if (HasPoint(status)) {
        EXPECT_EQ(out.substr(out.find('\n') + 1), "1\n") << "a point that breaks the row";
      }
      if (status == 103 || status == 2) {
        EXPECT_FALSE(feasible) << "infeasible claimed where an integer point exists";
      }
      EXPECT_NE(status, 3) << "unbounded claimed over a bounded box";
    }
  }
}

}  // namespace
}  // namespace vosk
