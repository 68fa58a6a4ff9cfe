// exact_integers.h - the integer arithmetic the optimizer tests check
// answers with: 128-bit integers, floor and ceiling division, and the
// extended greatest common divisor that solves a x + b y = c exactly.
#ifndef VOSK_TESTS_OPTIMIZER_EXACT_INTEGERS_H
#define VOSK_TESTS_OPTIMIZER_EXACT_INTEGERS_H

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

}  // namespace vosk

#endif
