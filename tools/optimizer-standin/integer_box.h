// integer_box.h - the points of a small box of integer columns, one by
// one.
//
// A search over relaxations proves an integer optimum only as far as its
// floating-point relaxations and their tolerances allow; a box of a few
// thousand integer points needs no proof of that kind: every point is
// tried, and each row and the objective are judged at it exactly. Any
// solver of the library may take a box this small that way (the linear
// and quadratic ones judge their rows in exact arithmetic, box_search.h;
// a non-linear one can evaluate its rows at each point).
#ifndef VOSKOPT_INTEGER_BOX_H
#define VOSKOPT_INTEGER_BOX_H

#include <functional>
#include <vector>

#include "problem_table.h"

namespace voskopt {

// The most points a box may hold to be tried one by one: ten thousand
// points of a few rows are judged exactly in some milliseconds.
inline constexpr long kSmallBoxPoints = 10000;

// The number of points of p's box when every column is an integer or
// binary one with finite bounds, or a continuous one fixed (lower bound
// equal to its upper), and there are at most kSmallBoxPoints of them
// (binary columns within [0, 1] and their bounds, integer bounds closed in
// on the integers inside, as the solvers take them); 0 for an empty box;
// -1 when p's box is not such a box or holds more points.
long SmallBoxPoints(const Problem &p);

// True when some integer or binary column holds no integer within its
// bounds (taken as SmallBoxPoints takes them): p has no integral point,
// whatever its other columns and its rows.
bool SomeColumnHoldsNoInteger(const Problem &p);

// The range of each column of a box SmallBoxPoints counts (a fixed
// column's low equal to its high); false, with nothing set, for any other.
bool BoxRanges(const Problem &p, std::vector<double> &low, std::vector<double> &high);

// Calls visit with each point of the box of SmallBoxPoints in turn, the
// first column changing fastest (a fixed column at its bound, the others
// at integers), until visit answers false. Nothing is visited for a box
// SmallBoxPoints does not count.
void ForEachBoxPoint(const Problem &p, const std::function<bool(const std::vector<double> &)> &visit);

}  // namespace voskopt

#endif
