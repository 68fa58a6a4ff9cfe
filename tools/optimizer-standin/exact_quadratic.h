// exact_quadratic.h - a convex quadratic program over a few continuous
// columns, solved and proven in exact rationals.
//
// Minimize 1/2 y'My + g'y over linear sides a'y <= b and a'y = b, M
// positive semidefinite (proven here first, convexity.h; otherwise the
// answer is Unknown). Every answer carries its proof, checked here
// exactly:
//  - optimal: a point meeting every side, and multipliers of the sides
//    it holds at their limit, of the right sign, with My + g + sum a mu = 0
//    (sufficient for a convex objective over linear sides);
//  - unbounded: a point of the sides, and a direction d with Md = 0,
//    g'd < 0, a'd <= 0 on every side (= 0 on equalities): the objective
//    falls without end along it;
//  - infeasible: the caller's proof, or every set of at most k sides held
//    at their limit (k the number of columns) tried, none leaving a point
//    of the sides. A
//    polyhedron that is not empty has a face that is an affine set, cut
//    out by such a set of sides, and any solution of those sides lies on
//    it; so the search is a proof.
// A bounded-below convex program over a non-empty polyhedron attains its
// minimum, and the optimal set has such a face too (the multipliers then
// resting on independent sides), so the same enumeration of active sets
// reaches an optimum; where the work allowed runs out first the answer
// is Unknown, and nothing is claimed.
#ifndef VOSKOPT_EXACT_QUADRATIC_H
#define VOSKOPT_EXACT_QUADRATIC_H

#include <gmpxx.h>

#include <functional>
#include <vector>

namespace voskopt {

struct ExactSide {
  std::vector<mpq_class> a;  // k
  mpq_class b;
  bool equality = false;
  // Sides sharing a group (the two ends of a ranged row or a column's
  // bounds) are never held at their limit together.
  int group = 0;
};

struct ExactQuadratic {
  int columns = 0;                  // k
  std::vector<mpq_class> curvature;  // M, k x k, symmetric, column order
  std::vector<mpq_class> gradient;   // g, k
  std::vector<ExactSide> sides;
};

enum class ExactQuadraticStatus { Optimal, Infeasible, Unbounded, Unknown };

struct ExactQuadraticAnswer {
  ExactQuadraticStatus status = ExactQuadraticStatus::Unknown;
  std::vector<mpq_class> y;  // k: the optimum, or a point of the sides where unbounded
};

// The active set an optimum was last proven with: tried first by the next
// solve of a program of the same sides (another integer point, say).
struct ActiveSetHint {
  std::vector<int> active;       // inequality sides held at their limit
  std::vector<int> multipliers;  // those of them carrying a multiplier
  bool valid = false;
};

// What a proof elsewhere (an exact simplex, say) knows of whether the
// sides hold a point.
enum class SidesHold { NoPoint, SomePoint, Unknown };

// Solves qp, spending one of systems (the work allowed, shared by the
// caller's solves) on each linear system tried: Unknown once none is left.
// Where the hint's active set does not prove an optimum, holds (when
// given) is asked first whether the sides hold a point: its NoPoint is
// the answer Infeasible, and spares the enumeration that would prove it.
ExactQuadraticAnswer SolveExactQuadratic(const ExactQuadratic &qp, ActiveSetHint &hint, long &systems,
                                         const std::function<SidesHold()> &holds = nullptr);

}  // namespace voskopt

#endif
