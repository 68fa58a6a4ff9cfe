/*
** interpolation.cpp - the interpolation kernel: B's levels walked down to
** the one over A's index, the node data prepared once there, and every
** point of x read off the table by the method's rule.
*/
#include "functions/array/interpolation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "evaluator/deep_copy.h"
#include "functions/array/dimensions.h"
#include "functions/array/reorder_dimensions.h"
#include "runtime/array.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "runtime/messages.h"
#include "runtime/numeric_kernel.h"
#include "runtime/value.h"

namespace vosk {

namespace {

/* A long array of points polls for an abort this often. */
constexpr int32_t kPointPollInterval = 8192;
/* The spline's step where two abscissae coincide. */
constexpr double kSplineZeroStep = 1e-6;
constexpr double kOneSixth = 0.16666666666666666;
/* The inverse search: most rounds, relative tolerance, the least shrink of
** a step before it is stretched, and the stretch. */
constexpr int32_t kInverseRounds = 500;
constexpr double kInverseTolerance = 0.00001;
constexpr double kSlowShrink = 0.95;
constexpr double kStretch = 3.0;

bool HasBody(const Value &v) { return v.kind == kArray && v.Pointer() != nullptr; }

/* Node i (1-based) of a span, NaN outside it. */
double At(std::span<const double> s, int32_t i) {
  return i >= 1 && static_cast<size_t>(i) <= s.size() ? s[static_cast<size_t>(i - 1)] : EngineNaN();
}

/* True when the list has no NaN and never decreases: then halving finds
** the same segment as a scan from the start. */
bool SortedNodes(std::span<const double> u) {
  for (size_t i = 0; i < u.size(); ++i) {
    if (std::isnan(u[i]) || (i > 0 && u[i] < u[i - 1])) return false;
  }
  return true;
}

double CubicValue(std::span<const double> u, std::span<const double> p, double x, bool sorted);
double InverseCubic(std::span<const double> p, std::span<const double> u, double level, bool sorted);

/* The table at the innermost level: numbers read once, node data computed
** once, for every point of x. */
struct Table {
  int32_t code = 0;
  std::vector<double> a;
  std::vector<double> b;
  std::vector<double> d;
  bool sorted = false;  // b without NaN and never decreasing (the inverse curve's values)
  ArrayRef ordinates;  // whole elements for the step method
};

void PrepareTable(int32_t code, const Value &A, const Value &B, Table &t) {
  t.code = code;
  const int32_t n = ArrayLength(A);
  t.a.resize(static_cast<size_t>(n));
  t.b.resize(static_cast<size_t>(n));
  for (int32_t i = 1; i <= n; ++i) {
    t.a[static_cast<size_t>(i - 1)] = ElementAsNumber(A, i);
    t.b[static_cast<size_t>(i - 1)] = ElementAsNumber(B, i);
  }
  t.ordinates = ValueAsArrayRef(B);
  if (code == kInterpolateInverseCumulative) t.sorted = SortedNodes(t.b);
  t.d.clear();
  if (code == kInterpolateQuadratic && n > 0) {
    /* d[i] is the slope dA/dB at node i; the curve starts flat. */
    t.d.assign(static_cast<size_t>(n), 0.0);
    for (size_t i = 1; i < static_cast<size_t>(n); ++i) {
      t.d[i] = GuardedDivide(2 * (t.a[i] - t.a[i - 1]), t.b[i] - t.b[i - 1]) - t.d[i - 1];
    }
  } else if (code == kInterpolateSpline) {
    t.d.assign(static_cast<size_t>(n), 0.0);
    SplineSecondDerivatives(t.a, t.b, t.d);
  }
}

double QuadraticValue(const Table &t, int32_t lo, int32_t hi, double x) {
  const double xl = At(t.a, lo), xh = At(t.a, hi), yl = At(t.b, lo), yh = At(t.b, hi);
  if (x <= xl) return yl;
  if (x >= xh) return yh;
  const double pl = At(t.d, lo), ph = At(t.d, hi);
  const double c = xl - x;
  const double k = (ph - pl) / (2 * (yh - yl));
  if (!std::isfinite(k)) return yl;
  if (NearlyEqual(ph, pl) && pl != 0 && ph != 0) return yl - c / pl;
  /* The quadratic reaches x twice; the answer is the root between yl and
  ** yh. On a rising segment that is the one with the positive square root;
  ** a falling segment is its mirror image and takes the other one, so
  ** negating the ordinates negates the result. */
  const double root = std::sqrt(pl * pl - 4 * c * k);
  return yl + ((yh < yl ? -root : root) - pl) / (2 * k);
}

double LinearValue(const Table &t, int32_t lo, int32_t hi, double x) {
  /* A NaN point has no place in the table: its value is NaN, not a node's. */
  if (std::isnan(x)) return EngineNaN();
  const double xl = At(t.a, lo), xh = At(t.a, hi), yl = At(t.b, lo), yh = At(t.b, hi);
  if (x <= xl) return yl;
  if (x >= xh) return yh;
  if (NearlyEqual(xh, xl)) return yl;
  const double s = (x - xl) / (xh - xl);
  return (1 - s) * yl + s * yh;
}

void InterpolatePoint(const Table &t, double x, Value &r) {
  r.Clear();
  if (t.a.empty()) return;
  int32_t lo = 1, hi = 1;
  switch (t.code) {
    case kInterpolateLinear:
      BracketPosition(t.a, x, lo, hi);
      r.SetNumber(LinearValue(t, lo, hi, x));
      return;
    case kInterpolateQuadratic:
      BracketPosition(t.a, x, lo, hi);
      r.SetNumber(QuadraticValue(t, lo, hi, x));
      return;
    case kInterpolateSpline:
      if (IsAborted()) {
        r.SetNumber(0);
        return;
      }
      r.SetNumber(SplineValue(t.a, t.b, t.d, x));
      return;
    case kInterpolateStep: {
      BracketPosition(t.a, x, lo, hi);
      Value element;
      t.ordinates.GetElement(At(t.a, lo) >= x ? lo : hi, element);  // bounded: a short B reads Empty
      DeepCopyValue(element, r);
      return;
    }
    case kInterpolateInverseCumulative:
      r.SetNumber(InverseCubic(t.a, t.b, x, t.sorted));
      return;
    default: return;
  }
}

void InterpolateAt(const Table &t, const Value &x, Value &r) {
  if (x.kind == kNumber) {
    InterpolatePoint(t, x.payload.number, r);
    return;
  }
  r.Clear();
  if (!HasBody(x)) return;
  const ArrayRef points = ValueAsArrayRef(x);
  ArrayBody *body = points.Body();
  ArrayRef out = MakeArray(body->count, body->IsConstant());
  if (out.IsNull()) return;
  points.CopyDescriptorTo(out);
  if (IsAborted()) return;
  const int32_t stored = body->IsConstant() ? std::min(body->count, 1) : body->count;
  for (int32_t i = 1; i <= stored; ++i) {
    if (i % kPointPollInterval == 0 && IsAborted()) return;
    InterpolateAt(t, body->Element(i), out.Body()->Element(i));
  }
  ValueFromArrayRef(r, out);
}

void InterpolateOverLevels(int32_t code, const Value &A, const Value &B, const Value &x, Value &r) {
  r.Clear();
  if (!HasBody(B)) return;
  if (ArrayIndexOid(B) == ArrayIndexOid(A)) {
    Table t;
    PrepareTable(code, A, B, t);
    InterpolateAt(t, x, r);
    return;
  }
  ArrayBody *body = ValueAsArray(B);
  ArrayRef out = MakeArray(body->count, body->IsConstant());
  if (out.IsNull()) return;
  out.SetIndexOid(ArrayIndexOid(B));
  const int32_t stored = body->IsConstant() ? std::min(body->count, 1) : body->count;
  for (int32_t j = 1; j <= stored; ++j) {
    InterpolateOverLevels(code, A, body->Element(j), x, out.Body()->Element(j));
    if (IsAborted()) return;
  }
  ValueFromArrayRef(r, out);
}

/* B's elements under A's index, in a body of its own (B's may be shared). */
void RelabelOnto(const Value &A, Value &B) {
  const ArrayRef from = ValueAsArrayRef(B);
  ArrayBody *body = from.Body();
  ArrayRef own = MakeArray(body->count, body->IsConstant());
  if (own.IsNull()) return;
  const int32_t stored = body->IsConstant() ? std::min(body->count, 1) : body->count;
  for (int32_t i = 1; i <= stored; ++i) own.Body()->Element(i) = body->Element(i);
  own.SetIndexOid(ArrayIndexOid(A));
  ValueFromArrayRef(B, own);
}

double SecantAt(std::span<const double> u, std::span<const double> p, int32_t k) {
  const int32_t m = static_cast<int32_t>(u.size());
  if (k < 1 || k + 1 > m) return 0;
  return (At(p, k + 1) - At(p, k)) / (At(u, k + 1) - At(u, k));
}

/* The first i (1 <= i < m) with u[i] <= x < u[i+1], or 0 when none. */
int32_t FirstSegment(std::span<const double> u, double x, bool sorted) {
  const int32_t m = static_cast<int32_t>(u.size());
  if (sorted) {
    const int32_t last = static_cast<int32_t>(std::upper_bound(u.begin(), u.end(), x) - u.begin());
    return last >= 1 && last < m ? last : 0;
  }
  for (int32_t i = 1; i < m; ++i) {
    if (At(u, i) <= x && x < At(u, i + 1)) return i;
  }
  return 0;
}

/* Node slope from a central difference and the shape weight. */
double ShapedSlope(double central, double weight) {
  return central * PowerGuarded(weight > 0 ? 1.5 : 2.0, weight);
}

}  // namespace

double ElementAsNumber(const Value &array, int32_t i) {
  if (array.kind != kArray) throw xTypeMismatch();
  Value element;
  ValueAsArrayRef(array).GetElement(i, element);
  return element.kind == kNumber ? element.payload.number : EngineNaN();
}

void BracketPosition(std::span<const double> a, double x, int32_t &lo, int32_t &hi) {
  lo = 1;
  hi = static_cast<int32_t>(a.size());
  if (hi < 1) hi = 1;
  while (hi - lo > 1) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (At(a, mid) > x) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
}

void SplineSecondDerivatives(std::span<const double> a, std::span<const double> b, std::span<double> d) {
  const size_t n = std::min({a.size(), b.size(), d.size()});
  if (n == 0) return;
  std::vector<double> u(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
  std::copy(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n), d.begin());
  d[0] = 0;
  u[0] = 0;
  for (size_t i = 1; i + 1 < n; ++i) {
    const double sig = (a[i] - a[i - 1]) / (a[i + 1] - a[i - 1]);
    const double q = sig * d[i - 1] + 2;
    d[i] = (sig - 1) / q;
    u[i] = (6 * ((b[i + 1] - b[i]) / (a[i + 1] - a[i]) - (b[i] - b[i - 1]) / (a[i] - a[i - 1])) /
                (a[i + 1] - a[i - 1]) -
            sig * u[i - 1]) /
           q;
  }
  d[n - 1] = 0;
  for (size_t k = n - 1; k-- > 0;) d[k] = d[k] * d[k + 1] + u[k];
}

double SplineValue(std::span<const double> a, std::span<const double> b, std::span<const double> d, double x) {
  if (IsAborted()) return 0;
  int32_t lo = 1, hi = 1;
  BracketPosition(a, x, lo, hi);
  if (x <= At(a, lo)) return At(b, lo);
  if (x >= At(a, hi)) return At(b, hi);
  double h = At(a, hi) - At(a, lo);
  if (h == 0) h = kSplineZeroStep;
  const double p = (At(a, hi) - x) / h;
  const double q = (x - At(a, lo)) / h;
  return p * At(b, lo) + q * At(b, hi) +
         ((PowerGuarded(p, 3) - p) * At(d, lo) + (PowerGuarded(q, 3) - q) * At(d, hi)) * PowerGuarded(h, 2) *
             kOneSixth;
}

double HermiteSegment(double x0, double y0, double m0, double x1, double y1, double m1, double x) {
  if (x <= x0) return y0;
  if (x >= x1) return y1;
  if (y0 == y1) return y0;
  const double h = (x - x0) / (x1 - x0);
  const double r = (x1 - x0) / (y1 - y0);
  const double a0 = r * m0;
  const double a1 = r * m1;
  return y0 + h * (y1 - y0) * (a0 + h * (3 - 2 * a0 - a1 + h * (a0 + a1 - 2)));
}

namespace {

double CubicValue(std::span<const double> u, std::span<const double> p, double x, bool sorted) {
  const int32_t m = static_cast<int32_t>(u.size());
  if (std::isnan(x) || x < At(u, 1)) return At(p, 1);
  const int32_t i = FirstSegment(u, x, sorted);
  if (i == 0) return At(p, m);
  if (x == At(u, i)) return At(p, i);
  const double s2 = SecantAt(u, p, i - 2), s1 = SecantAt(u, p, i - 1), s0 = SecantAt(u, p, i);
  const double t1 = SecantAt(u, p, i + 1), t2 = SecantAt(u, p, i + 2);
  const double c0 = i > 1 ? (At(p, i + 1) - At(p, i - 1)) / (At(u, i + 1) - At(u, i - 1)) : 0;
  const double c1 = i < m - 1 ? (At(p, i + 2) - At(p, i)) / (At(u, i + 2) - At(u, i)) : 0;
  const double w0 = (s0 - t1 + s1 - s2) / (s2 + s1 + s0 + t1);
  const double w1 = (t1 - t2 + s0 - s1) / (t2 + t1 + s0 + s1);
  double g0 = ShapedSlope(c0, w0);
  double g1 = ShapedSlope(c1, w1);
  if (At(p, i) == 0 || At(p, i) == 1) g0 = 0;
  if (At(p, i + 1) == 0 || At(p, i + 1) == 1) g1 = 0;
  g0 = std::min(g0, 3 * s0);
  g1 = std::min(g1, 3 * s0);
  return HermiteSegment(At(u, i), At(p, i), g0, At(u, i + 1), At(p, i + 1), g1, x);
}

double InverseCubic(std::span<const double> p, std::span<const double> u, double level, bool sorted) {
  const int32_t m = static_cast<int32_t>(u.size());
  double ul = At(u, 1), pl = At(p, 1), uh = At(u, m), ph = At(p, m);
  if (pl == ph) return ul;
  double e = ul;
  const double tol = (uh - ul) * kInverseTolerance;
  double previous = 0;
  for (int32_t round = 1; round <= kInverseRounds; ++round) {
    if (ul + tol >= uh) break;
    const double l = ul + (uh - ul) * (level - pl) / (ph - pl);
    if (e - tol < l && l < e + tol) break;
    const double d = l - e;
    double next = l;
    if (round > 1 && kSlowShrink * std::fabs(previous) < std::fabs(d)) {
      /* A stretched step that would land on or past a bracket end is not
      ** taken: clamped there, the following estimates would alternate
      ** between the two ends and never close in on the root. */
      const double stretched = e + kStretch * d;
      if (stretched > ul && stretched < uh) next = stretched;
    }
    previous = d;
    e = next;
    const double v = CubicValue(u, p, e, sorted);
    if (level >= v) {
      ul = e;
      pl = v;
    } else {
      uh = e;
      ph = v;
    }
  }
  return e;
}

}  // namespace

double MonotoneCubicValue(std::span<const double> u, std::span<const double> p, double x) {
  return CubicValue(u, p, x, SortedNodes(u));
}

double InverseMonotoneCubic(std::span<const double> p, std::span<const double> u, double level) {
  return InverseCubic(p, u, level, SortedNodes(u));
}

void EvalInterpolation(int32_t code, const Value &A, Value &B, const Value &x, Value &result) {
  result.Clear();
  const Value points = x;
  const Value abscissae = A;
  if (DimensionCount(B) >= 2 && HasBody(abscissae)) {
    MoveDimension(B, ArrayIndexOid(abscissae), B, kMoveInnermost);
  } else if (!HasBody(abscissae) || !HasBody(B)) {
    ReportFunctionError(code, kTablesDoNotAlign.item);
    return;
  } else if (ArrayIndexOid(abscissae) != ArrayIndexOid(B)) {
    if (ArrayLength(abscissae) != ArrayLength(B)) {
      ReportFunctionError(code, kTablesDoNotAlign.item);
      return;
    }
    RelabelOnto(abscissae, B);
  }
  if (IsAborted()) return;
  Value r;
  InterpolateOverLevels(code, abscissae, B, points, r);
  if (IsAborted()) return;
  SortDimensions(r, result);
}

}  // namespace vosk
