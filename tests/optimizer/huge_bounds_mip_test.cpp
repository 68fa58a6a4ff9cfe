// huge_bounds_mip_test.cpp - mixed-integer programs whose columns carry
// huge finite bounds that never bind, solved through the C API with the
// stand-in library and checked against an enumeration written here: a
// bound that does not constrain the answer must not change it, however
// far out it lies (a row's activity range summed over such a bound loses
// every small term of the row).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/optimizer/optimizer_fixture.h"

namespace vosk {
namespace {

constexpr int kColumns = 4;
// The row that keeps every column inside a small range whatever its own
// huge bound says, first (GLPK's preprocessing takes rows last to first,
// so the others are seen while the huge bounds still stand), and three
// random rows.
constexpr int kRows = 4;

// A huge bound as the script spells it and as a number.
struct HugeBound {
  const char *text;
  double value;
};
constexpr HugeBound kHuge[] = {{"1e16", 1e16}, {"3e16", 3e16}, {"1e17", 1e17}, {"1e18", 1e18},
                               {"1e20", 1e20}, {"1e23", 1e23}, {"1e29", 1e29}};

enum class Sense { Less, Greater, Equal };

struct RandomMip {
  bool maximize = false;
  double objective[kColumns] = {};
  double rows[kRows][kColumns] = {};  // rows[i][j]: row i, column j
  double rhs[kRows] = {};
  Sense senses[kRows] = {};
  bool integer[kColumns] = {};
  // The bounds as given to the engine, and where none is huge the same
  // numbers; a huge side is the enumeration's to narrow through the first row.
  std::string lowerText[kColumns], upperText[kColumns];
  double lower[kColumns] = {}, upper[kColumns] = {};
  bool hugeLower[kColumns] = {}, hugeUpper[kColumns] = {};
};

double Activity(const double (&row)[kColumns], const double (&x)[kColumns]) {
  double sum = 0;
  for (int j = 0; j < kColumns; ++j) sum += row[j] * x[j];
  return sum;
}

// Fifteen digits at most: the engine warns about more.
std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", v);
  return text;
}

// Columns have small true ranges [lo, lo + 1..4]; some get a huge upper
// bound (the first row, sum w_j x_j <= T, holds them) or, in other
// problems, a huge lower bound (the first row is then >=). The random rows
// are made to hold at a point inside the ranges, so every problem has an
// integer point.
RandomMip MakeProblem(std::mt19937 &random) {
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  RandomMip p;
  p.maximize = pick(0, 1) == 1;
  const bool hugeAbove = pick(0, 1) == 1;
  const bool allInteger = pick(0, 3) == 0;
  const int continuous = allInteger ? -1 : pick(0, kColumns - 1);
  double point[kColumns], weight[kColumns], low[kColumns], high[kColumns];
  int hugeCount = 0;
  for (int j = 0; j < kColumns; ++j) {
    p.integer[j] = j != continuous;
    p.objective[j] = pick(-4, 4);
    low[j] = pick(-2, 0);
    high[j] = low[j] + pick(1, 4);
    point[j] = pick(static_cast<int>(low[j]), static_cast<int>(high[j]));
    if (!p.integer[j] && point[j] < high[j]) point[j] += 0.5;
    weight[j] = pick(1, 3);
    p.lower[j] = low[j];
    p.upper[j] = high[j];
    p.lowerText[j] = Number(low[j]);
    p.upperText[j] = Number(high[j]);
    if (pick(0, 1) == 1 || (j == kColumns - 1 && hugeCount == 0)) {
      ++hugeCount;
      const HugeBound &huge = kHuge[pick(0, static_cast<int>(std::size(kHuge)) - 1)];
      if (hugeAbove) {
        p.hugeUpper[j] = true;
        p.upper[j] = huge.value;
        p.upperText[j] = huge.text;
      } else {
        p.hugeLower[j] = true;
        p.lower[j] = -huge.value;
        p.lowerText[j] = std::string("-") + huge.text;
      }
    }
  }
  for (int i = 1; i < kRows; ++i) {
    for (int j = 0; j < kColumns; ++j) p.rows[i][j] = pick(0, 2) == 0 ? 0 : pick(-3, 3);
    const double at = Activity(p.rows[i], point);
    switch (pick(0, 4)) {
      case 0: p.senses[i] = Sense::Equal; p.rhs[i] = at; break;
      case 1: case 2: p.senses[i] = Sense::Less; p.rhs[i] = at + pick(0, 3); break;
      default: p.senses[i] = Sense::Greater; p.rhs[i] = at - pick(0, 3); break;
    }
  }
  double total = 0;
  for (int j = 0; j < kColumns; ++j) {
    p.rows[0][j] = weight[j];
    total += weight[j] * (hugeAbove ? high[j] : low[j]);
  }
  p.senses[0] = hugeAbove ? Sense::Less : Sense::Greater;
  p.rhs[0] = total;
  return p;
}

bool Holds(Sense sense, double activity, double rhs) {
  constexpr double kTolerance = 1e-9;
  switch (sense) {
    case Sense::Less: return activity <= rhs + kTolerance;
    case Sense::Greater: return activity >= rhs - kTolerance;
    default: return std::fabs(activity - rhs) <= kTolerance;
  }
}

// The optimum by enumeration: every integer column over the range the
// bounds and the first row leave it, the continuous column (at most one)
// placed at the better end of the interval the rows leave it. NaN when no
// point is feasible.
double Enumerate(const RandomMip &p) {
  // The range of each column: a huge side is narrowed by the first row,
  // which with every other column at its finite far side still holds.
  const double(&box)[kColumns] = p.rows[0];
  double from[kColumns], to[kColumns];
  for (int j = 0; j < kColumns; ++j) {
    from[j] = p.lower[j];
    to[j] = p.upper[j];
    double others = 0;
    for (int k = 0; k < kColumns; ++k)
      if (k != j) others += box[k] * (p.hugeUpper[j] ? p.lower[k] : p.upper[k]);
    if (p.hugeUpper[j]) to[j] = std::floor((p.rhs[0] - others) / box[j]);
    if (p.hugeLower[j]) from[j] = std::ceil((p.rhs[0] - others) / box[j]);
  }
  int continuous = -1;
  for (int j = 0; j < kColumns; ++j)
    if (!p.integer[j]) continuous = j;
  double best = std::nan("");
  double x[kColumns];
  // An odometer over the integer columns.
  for (int j = 0; j < kColumns; ++j) x[j] = p.integer[j] ? from[j] : 0;
  for (;;) {
    double low = continuous >= 0 ? p.lower[continuous] : 0, high = continuous >= 0 ? p.upper[continuous] : 0;
    bool feasible = true;
    for (int i = 0; i < kRows && feasible; ++i) {
      const double rest = Activity(p.rows[i], x);  // the continuous column is 0 in x
      const double a = continuous >= 0 ? p.rows[i][continuous] : 0;
      if (a == 0) {
        feasible = Holds(p.senses[i], rest, p.rhs[i]);
        continue;
      }
      const double limit = (p.rhs[i] - rest) / a;
      // a x <= r - rest: x <= limit for a > 0, x >= limit for a < 0.
      const bool upperSide = (p.senses[i] == Sense::Less) == (a > 0);
      if (p.senses[i] == Sense::Equal || upperSide) high = std::min(high, limit);
      if (p.senses[i] == Sense::Equal || !upperSide) low = std::max(low, limit);
      feasible = low <= high + 1e-9;
    }
    if (feasible) {
      double value = Activity(p.objective, x);
      if (continuous >= 0) {
        const double c = p.objective[continuous];
        const bool toHigh = (c > 0) == p.maximize;
        value += c * (c == 0 ? 0 : toHigh ? high : low);
      }
      if (std::isnan(best) || (p.maximize ? value > best : value < best)) best = value;
    }
    int j = 0;
    for (; j < kColumns; ++j) {
      if (!p.integer[j]) continue;
      if (x[j] < to[j]) {
        ++x[j];
        break;
      }
      x[j] = from[j];
    }
    if (j == kColumns) break;
  }
  return best;
}

std::string Table(const char *indexes, const std::vector<std::string> &values) {
  std::string text = std::string("Table(") + indexes + ")(";
  for (size_t k = 0; k < values.size(); ++k) text += (k > 0 ? "," : "") + values[k];
  return text + ")";
}

std::string Definition(const RandomMip &p) {
  std::vector<std::string> objective, lhs, rhs, senses, lower, upper, types;
  for (int j = 0; j < kColumns; ++j) {
    objective.push_back(Number(p.objective[j]));
    for (int i = 0; i < kRows; ++i) lhs.push_back(Number(p.rows[i][j]));
    lower.push_back(p.lowerText[j]);
    upper.push_back(p.upperText[j]);
    types.push_back(p.integer[j] ? "'I'" : "'C'");
  }
  for (int i = 0; i < kRows; ++i) {
    rhs.push_back(Number(p.rhs[i]));
    senses.push_back(p.senses[i] == Sense::Less ? "'<='" : p.senses[i] == Sense::Greater ? "'>='" : "'='");
  }
  return "P := LpDefine(W, K, " + Table("W", objective) + ", " + Table("W,K", lhs) + ", " + Table("K", rhs) +
         ", " + Table("K", senses) + ", " + (p.maximize ? "1" : "0") + ", " + Table("W", lower) + ", " +
         Table("W", upper) + ", " + Table("W", types) + ")\n";
}

class HugeBoundsMipTest : public test::OptimizerHostTest {};

TEST_F(HugeBoundsMipTest, TheSearchAgreesWithAnEnumerationWhateverTheUnusedBounds) {
  StartWith(VOSK_OPTIMIZER_STANDIN, "Huge", "Index W\nW := 1..4\nIndex K\nK := 1..4\nVariable P\n");
  std::mt19937 random(20261216);
  for (int trial = 0; trial < 300; ++trial) {
    const RandomMip p = MakeProblem(random);
    const double expected = Enumerate(p);
    ASSERT_FALSE(std::isnan(expected)) << "trial " << trial << ": made without a feasible point";
    const std::string definition = Definition(p);
    // Compared inside the engine, which shows a number to four digits.
    const std::string out = Run(definition + "(LpStatusNum(P))\n(Abs(LpOpt(P) - (" + Number(expected) +
                                ")) <= 1e-6 * " + Number(1 + std::fabs(expected)) + ")\n(LpOpt(P))\n");
    EXPECT_EQ(out.substr(0, out.find('\n', out.find('\n') + 1) + 1), "101\n1\n")
        << "trial " << trial << ", optimum " << expected << "\n" << definition << out;
  }
}

// A problem file with such a bound reads and solves the same way: the
// program of the script test huge_bounds.test, p's upper bound 1e20.
TEST_F(HugeBoundsMipTest, AProblemFileWithAHugeBoundSolvesToTheSameOptimum) {
  StartWith(VOSK_OPTIMIZER_STANDIN, "HugeFile", "");
  const std::string file = (home_.path() / "huge.lp").string();
  std::ofstream(file) << "Maximize\n obj: + 3 x1 + 2 x2 + 4 x3 + x4\n"
                         "Subject To\n c1: + x1 + x2 + x3 <= 4\n c2: + 2 x1 + x3 + 4 x4 >= 7\n"
                         " c3: + 3 x2 + x3 + 2 x4 <= 9\n"
                         "Bounds\n 0 <= x1 <= 1e+20\n 0 <= x2 <= 5\n 0 <= x3 <= 1\n 0 <= x4 <= 3\n"
                         "Generals\n x1\n x2\n x4\nEnd\n";
  EXPECT_EQ(Run("Variable R\nR := LpRead('" + file + "')\n(LpStatusText(R))\n(LpOpt(R))\n(LpSolution(R))\n"),
            "MIP optimal solution found\n16\n   Varindex                1,       2,       3,       4\n"
            "                [       3,       0,       1,       3]\n\n");
}

}  // namespace
}  // namespace vosk
