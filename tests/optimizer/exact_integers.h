// exact_integers.h - the integer arithmetic the optimizer tests check
// answers with: 128-bit integers, floor and ceiling division, the extended
// greatest common divisor, and the integer points of a x + b y = k.
#ifndef VOSK_TESTS_OPTIMIZER_EXACT_INTEGERS_H
#define VOSK_TESTS_OPTIMIZER_EXACT_INTEGERS_H

#include <algorithm>

namespace vosk {

using Wide = __int128;

inline Wide FloorDiv(Wide a, Wide b) {
  const Wide q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
inline Wide CeilDiv(Wide a, Wide b) { return -FloorDiv(-a, b); }

// g = s a + t b, g = gcd(a, b) > 0 (a, b not both 0).
inline Wide ExtendedGcd(Wide a, Wide b, Wide &s, Wide &t) {
  if (b == 0) {
    s = a < 0 ? -1 : 1;
    t = 0;
    return a < 0 ? -a : a;
  }
  Wide s1, t1;
  const Wide g = ExtendedGcd(b, a - FloorDiv(a, b) * b, s1, t1);
  s = t1;
  t = s1 - FloorDiv(a, b) * t1;
  return g;
}

// The integer points of a x + b y = k: (x0, y0) + t (dx, dy) for the
// integers t in [low, high], which each bound or row narrows. None when
// gcd(a, b) does not divide k, or once low > high.
struct IntegerLine {
  Wide x0 = 0, y0 = 0, dx = 0, dy = 0;
  Wide low = -(static_cast<Wide>(1) << 100), high = static_cast<Wide>(1) << 100;
  bool solvable = false;

  IntegerLine(Wide a, Wide b, Wide k) {
    Wide s, t;
    const Wide g = ExtendedGcd(a, b, s, t);
    if (k % g != 0) return;
    solvable = true;
    x0 = s * (k / g);
    y0 = t * (k / g);
    dx = b / g;
    dy = -a / g;
  }
  bool Empty() const { return !solvable || low > high; }
  // coefficient t + constant <= limit
  void AtMost(Wide coefficient, Wide constant, Wide limit) {
    if (coefficient == 0) {
      if (constant > limit) high = low - 1;
    } else if (coefficient > 0) {
      high = std::min(high, FloorDiv(limit - constant, coefficient));
    } else {
      low = std::max(low, CeilDiv(limit - constant, coefficient));
    }
  }
  // lower <= x <= upper and lower <= y <= upper.
  void BoundX(Wide lower, Wide upper) {
    AtMost(dx, x0, upper);
    AtMost(-dx, -x0, -lower);
  }
  void BoundY(Wide lower, Wide upper) {
    AtMost(dy, y0, upper);
    AtMost(-dy, -y0, -lower);
  }
  // ra x + rb y (sense 'L' <=, 'G' >=, 'E' =) rk.
  void Row(Wide ra, Wide rb, char sense, Wide rk) {
    const Wide coefficient = ra * dx + rb * dy, constant = ra * x0 + rb * y0;
    if (sense != 'G') AtMost(coefficient, constant, rk);
    if (sense != 'L') AtMost(-coefficient, -constant, -rk);
  }
};

}  // namespace vosk

#endif
