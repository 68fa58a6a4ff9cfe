// integer_lattice.cpp - the integer solution of equality rows and the
// problem left in the lattice's free columns.
#include "integer_lattice.h"

#include "lattice_basis.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace voskopt {

namespace {

using Wide = __int128;

constexpr double kTwoTo53 = 9007199254740992.0;
// Coefficients of the integer columns up to this size keep every product
// and sum below within 128 bits.
constexpr double kLargestCoefficient = 2147483648.0;
// Intermediate values past this end the reduction (the problem is searched
// as it stands). Products are formed exactly whatever their size
// (ExactSum), so only the values kept need to fit.
constexpr Wide kLargestWide = static_cast<Wide>(1) << 124;
// The elimination keeps a square matrix over the integer columns and works
// on it row by row: beyond this many columns a large problem (an
// assignment of a few thousand binary columns) would pay more for it than
// GLPK's own search, whose failures it mends only for small problems.
constexpr int kMostIntegerColumns = 200;

bool IsInteger(double v, double limit) { return std::fabs(v) < limit && v == std::trunc(v); }
bool IsInfinite(double v) { return std::fabs(v) >= VOSKOPT_INFINITY; }
Wide Magnitude(Wide v) { return v < 0 ? -v : v; }
bool FitsDouble(Wide v) { return Magnitude(v) < static_cast<Wide>(kTwoTo53); }

// A sum of products formed exactly: each product's factors are checked
// for size before it is formed in 128 bits, and one that could pass them
// is formed in GMP's integers, as is the sum from then on. The terms of an
// extended-gcd step (s a + t b) and of a column combination may be far
// larger than their sum, which is what must fit.
class ExactSum {
 public:
  explicit ExactSum(Wide start = 0) : small_(start) {}
  ~ExactSum() {
    if (wide_) mpz_clear(big_);
  }
  ExactSum(const ExactSum &) = delete;
  ExactSum &operator=(const ExactSum &) = delete;

  void Add(Wide a, Wide b) {
    constexpr Wide kSafeFactor = static_cast<Wide>(1) << 62;
    if (!wide_ && Magnitude(a) < kSafeFactor && Magnitude(b) < kSafeFactor && Magnitude(small_) < kSafeFactor * kSafeFactor) {
      small_ += a * b;  // below 2^124 + 2^124
      return;
    }
    if (!wide_) {
      mpz_init(big_);
      ToMpz(big_, small_);
      wide_ = true;
    }
    mpz_t x, y;
    mpz_inits(x, y, nullptr);
    ToMpz(x, a);
    ToMpz(y, b);
    mpz_addmul(big_, x, y);
    mpz_clears(x, y, nullptr);
  }

  // The sum, when it lies within kLargestWide in magnitude.
  bool Get(Wide &out) const {
    Wide v = small_;
    if (wide_ && !FromMpz(big_, v)) return false;
    if (Magnitude(v) > kLargestWide) return false;
    out = v;
    return true;
  }

 private:
  Wide small_;
  bool wide_ = false;
  mpz_t big_;
};

// Extended Euclid: g = s a + t b with g = gcd(a, b) >= 0.
Wide ExtendedGcd(Wide a, Wide b, Wide &s, Wide &t) {
  Wide s0 = 1, s1 = 0, t0 = 0, t1 = 1;
  while (b != 0) {
    const Wide q = a / b;
    Wide r = a - q * b;
    a = b;
    b = r;
    r = s0 - q * s1;
    s0 = s1;
    s1 = r;
    r = t0 - q * t1;
    t0 = t1;
    t1 = r;
  }
  if (a < 0) {
    a = -a;
    s0 = -s0;
    t0 = -t0;
  }
  s = s0;
  t = t0;
  return a;
}

struct Matrix {
  int rows = 0, columns = 0;
  std::vector<Wide> cells;
  Matrix(int r, int c) : rows(r), columns(c), cells(static_cast<size_t>(r) * c) {}
  Wide &at(int r, int c) { return cells[static_cast<size_t>(r) * columns + c]; }
  Wide at(int r, int c) const { return cells[static_cast<size_t>(r) * columns + c]; }
};

// Columns u and v of m become s u + t v and w u + z v (a unimodular step);
// false when an entry grows past kLargestWide.
bool CombineColumns(Matrix &m, int u, int v, Wide s, Wide t, Wide w, Wide z) {
  for (int r = 0; r < m.rows; ++r) {
    const Wide a = m.at(r, u), b = m.at(r, v);
    ExactSum first, second;
    first.Add(s, a);
    first.Add(t, b);
    second.Add(w, a);
    second.Add(z, b);
    if (!first.Get(m.at(r, u)) || !second.Get(m.at(r, v))) return false;
  }
  return true;
}

bool IsLatticeRow(const Problem &p, int j) {
  if ((p.senses[j] != 'E' && p.senses[j] != 'R') || !IsInteger(p.rightHandSides[j], kTwoTo53)) return false;
  bool any = false;
  for (int i = 0; i < p.variables; ++i) {
    const double a = p.coefficients[static_cast<size_t>(i) * p.constraints + j];
    if (a == 0) continue;
    if (p.variableTypes[i] == 'C' || !IsInteger(a, kLargestCoefficient)) return false;
    any = true;
  }
  return any;
}

// The columns' box: each integer column's weight is the widest finite
// range over its own (at least 1; a column without a finite range, or one
// of the last lastColumns, counts as the widest or the narrowest), and the
// target the middle of its range (its one finite bound, or 0).
void ShortenBasis(const Problem &p, const std::vector<int> &ints, int lastColumns, int next, Matrix &u,
                  std::vector<Wide> &origin) {
  const int ni = static_cast<int>(ints.size()), q = ni - next;
  if (q == 0) return;
  std::vector<double> widths(ni, 0);
  double widest = 1;
  for (int k = 0; k < ni; ++k) {
    const double lb = p.lowerBounds[ints[k]], ub = p.upperBounds[ints[k]];
    widths[k] = IsInfinite(lb) || IsInfinite(ub) ? VOSKOPT_INFINITY : std::fmax(1.0, ub - lb);
    if (widths[k] < VOSKOPT_INFINITY) widest = std::fmax(widest, widths[k]);
  }
  // Weights past 2^40 add nothing to the reduction but size.
  constexpr double kLargestWeight = 1099511627776.0;
  std::vector<Wide> weights(ni);
  std::vector<long double> target(ni, 0);
  for (int k = 0; k < ni; ++k) {
    const double width = ints[k] >= p.variables - lastColumns ? 1.0 : widths[k];
    weights[k] = width >= VOSKOPT_INFINITY ? 1 : static_cast<Wide>(std::fmin(kLargestWeight, std::round(widest / width)));
    if (weights[k] < 1) weights[k] = 1;
    const double lb = p.lowerBounds[ints[k]], ub = p.upperBounds[ints[k]];
    if (!IsInfinite(lb) && !IsInfinite(ub)) target[k] = (static_cast<long double>(lb) + ub) / 2;
    else if (!IsInfinite(lb)) target[k] = lb;
    else if (!IsInfinite(ub)) target[k] = ub;
  }
  std::vector<std::vector<Wide>> vectors(q, std::vector<Wide>(ni));
  for (int c = 0; c < q; ++c)
    for (int k = 0; k < ni; ++k) vectors[c][k] = u.at(k, next + c);
  if (ReduceLatticeBasis(vectors, weights, kLargestWide))
    for (int c = 0; c < q; ++c)
      for (int k = 0; k < ni; ++k) u.at(k, next + c) = vectors[c][k];
  MoveOriginTowards(origin, vectors, weights, target, kLargestWide);
}

}  // namespace

Lattice ReduceByLattice(const Problem &p, LatticeReduction &out, int lastColumns, bool shortBasis) {
  const int n = p.variables, m = p.constraints;
  std::vector<int> &ints = out.integerColumns, &conts = out.continuousColumns;
  ints.clear();
  conts.clear();
  for (int i = 0; i < n; ++i) (p.variableTypes[i] == 'C' ? conts : ints).push_back(i);
  std::vector<int> latticeRows, otherRows;
  for (int j = 0; j < m; ++j) (IsLatticeRow(p, j) ? latticeRows : otherRows).push_back(j);
  if (latticeRows.empty()) return Lattice::None;
  // The widest columns first: the elimination mixes the columns it meets
  // first, and once their greatest common divisor divides a later column's
  // coefficient, that column stays a lattice column of its own, its bounds
  // plain bounds, so the search steps through a narrow column's few values
  // instead of slicing across them.
  auto width = [&p, lastColumns](int i) {
    if (i >= p.variables - lastColumns) return -1.0;
    const double lb = p.lowerBounds[i], ub = p.upperBounds[i];
    return IsInfinite(lb) || IsInfinite(ub) ? VOSKOPT_INFINITY : ub - lb;
  };
  std::stable_sort(ints.begin(), ints.end(), [&width](int x, int y) { return width(x) > width(y); });
  const int ni = static_cast<int>(ints.size());
  if (ni > kMostIntegerColumns) return Lattice::None;
  auto a = [&](int j, int k) { return p.coefficients[static_cast<size_t>(ints[k]) * m + j]; };

  // Column operations bring the lattice rows to lower triangular form
  // M = A U, the same operations on U (from the identity) keep A U = M.
  const int rows = static_cast<int>(latticeRows.size());
  Matrix rowsM(rows, ni), u(ni, ni);
  for (int r = 0; r < rows; ++r)
    for (int k = 0; k < ni; ++k) rowsM.at(r, k) = static_cast<Wide>(a(latticeRows[r], k));
  for (int k = 0; k < ni; ++k) u.at(k, k) = 1;
  std::vector<int> pivot(rows, -1);
  int next = 0;
  for (int r = 0; r < rows && next < ni; ++r) {
    for (int k = next + 1; k < ni; ++k) {
      const Wide x = rowsM.at(r, next), y = rowsM.at(r, k);
      if (y == 0) continue;
      Wide s = 1, t = 0, g = Magnitude(x);
      if (x == 0 || y % x != 0) g = ExtendedGcd(x, y, s, t);
      else if (x < 0) s = -1;
      // [s -y/g; t x/g] has determinant (s x + t y) / g = 1.
      if (!CombineColumns(rowsM, next, k, s, t, -y / g, x / g) || !CombineColumns(u, next, k, s, t, -y / g, x / g))
        return Lattice::None;
    }
    if (rowsM.at(r, next) != 0) pivot[r] = next++;
  }
  // Forward substitution: y for the pivot columns, integers or no point.
  std::vector<Wide> y(ni, 0);
  for (int r = 0; r < rows; ++r) {
    ExactSum restSum(static_cast<Wide>(p.rightHandSides[latticeRows[r]]));
    for (int k = 0; k < next; ++k)
      if (k != pivot[r]) restSum.Add(-rowsM.at(r, k), y[k]);
    Wide rest = 0;
    if (!restSum.Get(rest)) return Lattice::None;
    if (pivot[r] < 0) {
      if (rest != 0) return Lattice::NoIntegerPoint;
      continue;
    }
    const Wide d = rowsM.at(r, pivot[r]);
    if (rest % d != 0) return Lattice::NoIntegerPoint;
    y[pivot[r]] = rest / d;
  }
  // The rows have integer points; the problem in z needs every number it
  // takes over to be an integer (the objective's constant c'x0 is left
  // out, so no objective bound may be set).
  if (!IsInfinite(DoubleParameter(p.parameters, VOSKOPT_PARAM_OBJECTIVE_LOWER)) ||
      !IsInfinite(DoubleParameter(p.parameters, VOSKOPT_PARAM_OBJECTIVE_UPPER)))
    return Lattice::None;
  for (int k = 0; k < ni; ++k) {
    if (!IsInteger(p.objective[ints[k]], kLargestCoefficient)) return Lattice::None;
    for (int j = 0; j < m; ++j)
      if (!IsInteger(a(j, k), kLargestCoefficient)) return Lattice::None;
  }
  for (int j : otherRows)
    if (!IsInfinite(p.rightHandSides[j]) && !IsInteger(p.rightHandSides[j], kTwoTo53)) return Lattice::None;
  std::vector<Wide> origin(ni, 0);
  for (int k = 0; k < ni; ++k) {
    ExactSum sum;
    for (int c = 0; c < next; ++c) sum.Add(u.at(k, c), y[c]);
    if (!sum.Get(origin[k])) return Lattice::None;
  }
  const int q = ni - next;
  if (shortBasis) ShortenBasis(p, ints, lastColumns, next, u, origin);
  for (int k = 0; k < ni; ++k)
    if (!FitsDouble(origin[k])) return Lattice::None;
  out.latticeColumns = q;
  out.origin.assign(ni, 0);
  out.basis.assign(static_cast<size_t>(ni) * q, 0);
  for (int k = 0; k < ni; ++k) {
    out.origin[k] = static_cast<double>(origin[k]);
    for (int c = 0; c < q; ++c) {
      if (!FitsDouble(u.at(k, next + c))) return Lattice::None;
      out.basis[static_cast<size_t>(k) * q + c] = static_cast<double>(u.at(k, next + c));
    }
  }

  // The problem in z and the continuous columns.
  Problem &r = out.reduced;
  r = p;
  const int nr = q + static_cast<int>(conts.size());
  r.variables = nr;
  r.objective.assign(nr, 0);
  r.variableTypes.assign(nr, 'C');
  r.lowerBounds.assign(nr, -VOSKOPT_INFINITY);
  r.upperBounds.assign(nr, VOSKOPT_INFINITY);
  for (int c = 0; c < q; ++c) {
    r.variableTypes[c] = 'I';
    ExactSum exact;
    for (int k = 0; k < ni; ++k) exact.Add(static_cast<Wide>(p.objective[ints[k]]), u.at(k, next + c));
    Wide sum = 0;
    if (!exact.Get(sum) || !FitsDouble(sum)) return Lattice::None;
    r.objective[c] = static_cast<double>(sum);
  }
  for (size_t c = 0; c < conts.size(); ++c) {
    r.objective[q + c] = p.objective[conts[c]];
    r.lowerBounds[q + c] = p.lowerBounds[conts[c]];
    r.upperBounds[q + c] = p.upperBounds[conts[c]];
  }
  // Rows: the other rows of p, then each integer column's bounds that are
  // no plain bound of one lattice column.
  std::vector<std::vector<double>> rowCoefficients;
  std::vector<double> rhs;
  std::vector<char> senses;
  for (int j : otherRows) {
    std::vector<double> row(nr, 0);
    Wide shift = 0;
    for (int c = 0; c < q; ++c) {
      ExactSum exact;
      for (int k = 0; k < ni; ++k) exact.Add(static_cast<Wide>(a(j, k)), u.at(k, next + c));
      Wide sum = 0;
      if (!exact.Get(sum) || !FitsDouble(sum)) return Lattice::None;
      row[c] = static_cast<double>(sum);
    }
    ExactSum shiftSum;
    for (int k = 0; k < ni; ++k) shiftSum.Add(static_cast<Wide>(a(j, k)), origin[k]);
    if (!shiftSum.Get(shift)) return Lattice::None;
    for (size_t c = 0; c < conts.size(); ++c) row[q + c] = p.coefficients[static_cast<size_t>(conts[c]) * m + j];
    double side = p.rightHandSides[j];
    if (!IsInfinite(side)) {
      const Wide moved = static_cast<Wide>(side) - shift;
      if (!FitsDouble(moved)) return Lattice::None;
      side = static_cast<double>(moved);
    }
    rowCoefficients.push_back(row);
    rhs.push_back(side);
    senses.push_back(p.senses[j]);
  }
  for (int k = 0; k < ni; ++k) {
    int only = -1, count = 0;
    for (int c = 0; c < q; ++c)
      if (u.at(k, next + c) != 0) {
        only = c;
        ++count;
      }
    const double lb = p.lowerBounds[ints[k]], ub = p.upperBounds[ints[k]];
    const double low = IsInfinite(lb) ? -VOSKOPT_INFINITY : static_cast<double>(static_cast<Wide>(lb) - origin[k]);
    const double high = IsInfinite(ub) ? VOSKOPT_INFINITY : static_cast<double>(static_cast<Wide>(ub) - origin[k]);
    if ((!IsInfinite(lb) && !FitsDouble(static_cast<Wide>(lb) - origin[k])) ||
        (!IsInfinite(ub) && !FitsDouble(static_cast<Wide>(ub) - origin[k])))
      return Lattice::None;
    if (count == 0) {
      if (low > 0 || high < 0) return Lattice::NoIntegerPoint;
      continue;
    }
    const Wide unit = u.at(k, next + only);
    if (count == 1 && Magnitude(unit) == 1) {
      // x_k = x0_k + unit z: a bound of z.
      const double zLow = unit > 0 ? low : -high, zHigh = unit > 0 ? high : -low;
      r.lowerBounds[only] = std::fmax(r.lowerBounds[only], zLow);
      r.upperBounds[only] = std::fmin(r.upperBounds[only], zHigh);
      continue;
    }
    std::vector<double> row(nr, 0);
    for (int c = 0; c < q; ++c) row[c] = static_cast<double>(u.at(k, next + c));
    for (int side = 0; side < 2; ++side) {
      const double value = side == 0 ? low : high;
      if (IsInfinite(value)) continue;
      rowCoefficients.push_back(row);
      rhs.push_back(value);
      senses.push_back(side == 0 ? 'G' : 'L');
    }
  }
  for (int c = 0; c < q; ++c)
    if (r.lowerBounds[c] > r.upperBounds[c]) return Lattice::NoIntegerPoint;
  const int mr = static_cast<int>(rhs.size());
  r.constraints = mr;
  r.rightHandSides = rhs;
  r.senses = senses;
  r.coefficients.assign(static_cast<size_t>(nr) * mr, 0);
  for (int j = 0; j < mr; ++j)
    for (int c = 0; c < nr; ++c) r.coefficients[static_cast<size_t>(c) * mr + j] = rowCoefficients[j][c];
  return Lattice::Reduced;
}

bool RowsLeaveOneIntegerPoint(const Problem &p) {
  Problem rows = p;
  rows.quadratic.clear();
  rows.parameters.doubles.erase(VOSKOPT_PARAM_OBJECTIVE_LOWER);
  rows.parameters.doubles.erase(VOSKOPT_PARAM_OBJECTIVE_UPPER);
  LatticeReduction lattice;
  return ReduceByLattice(rows, lattice) == Lattice::Reduced && lattice.reduced.variables == 0;
}

bool EqualityRowsHaveNoIntegerPoint(const Problem &p) {
  LatticeReduction unused;
  return ReduceByLattice(p, unused) == Lattice::NoIntegerPoint;
}

std::vector<double> LatticePoint(const LatticeReduction &r, const std::vector<double> &z) {
  const int ni = static_cast<int>(r.integerColumns.size()), q = r.latticeColumns;
  std::vector<double> x(ni + r.continuousColumns.size());
  for (int k = 0; k < ni; ++k) {
    Wide sum = static_cast<Wide>(r.origin[k]);
    for (int c = 0; c < q; ++c)
      sum += static_cast<Wide>(r.basis[static_cast<size_t>(k) * q + c]) * static_cast<Wide>(std::llround(z[c]));
    x[r.integerColumns[k]] = static_cast<double>(sum);
  }
  for (size_t c = 0; c < r.continuousColumns.size(); ++c) x[r.continuousColumns[c]] = z[q + c];
  return x;
}

}  // namespace voskopt
