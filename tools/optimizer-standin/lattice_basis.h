// lattice_basis.h - a short, nearly orthogonal basis for the integer points
// of equality rows, and an origin near the middle of the columns' box.
//
// The extended-gcd elimination (integer_lattice.h) gives some basis U and
// origin x0 of the rows' integer points x = x0 + U z, but its entries grow
// with the coefficients and the right-hand side: 87a + 100b - 81c + 65d =
// 4.2e14 leaves an origin far past 2^53 and basis vectors pointing along
// the box's long diagonal, so that a search over z slices across long
// thin regions one unit at a time. Reduced by LLL (fplll) in the metric of
// the box - each coordinate scaled by the inverse of its column's range -
// the same lattice has a basis whose vectors are short across the box;
// the origin moved by the nearest integer combination of them towards the
// box's centre keeps every number small. Both are exact: the lattice and
// the set of points x0 + U z stay the same.
#ifndef VOSKOPT_LATTICE_BASIS_H
#define VOSKOPT_LATTICE_BASIS_H

#include <gmp.h>

#include <vector>

namespace voskopt {

using WideInteger = __int128;

// v as a GMP integer (out initialized by the caller).
void ToMpz(mpz_t out, WideInteger v);
// out = v; false when v does not fit below 2^126.
bool FromMpz(const mpz_t v, WideInteger &out);

// vectors: q basis vectors of one lattice, each of dimension n; weights:
// n positive scale factors of the coordinates. Replaces the vectors by an
// LLL-reduced basis of the same lattice in the scaled metric. False, and
// the vectors unchanged, when the reduction fails or some entry of the
// new basis passes limit in magnitude.
bool ReduceLatticeBasis(std::vector<std::vector<WideInteger>> &vectors, const std::vector<WideInteger> &weights,
                        WideInteger limit);

// Moves origin (n entries) by an integer combination of the vectors
// towards target, in the scaled metric (rounding of the least-squares
// combination, repeated while it moves and at most a few times); a step
// that would take some entry past limit is not made.
void MoveOriginTowards(std::vector<WideInteger> &origin, const std::vector<std::vector<WideInteger>> &vectors,
                       const std::vector<WideInteger> &weights, const std::vector<long double> &target,
                       WideInteger limit);

}  // namespace voskopt

#endif
