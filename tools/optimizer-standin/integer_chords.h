// integer_chords.h - a stronger relaxation of integer quadratic programs
// for the branch-and-bound search.
//
// For an integer column i whose square can be split off the minimized
// objective with weight w_i > 0 (the rest of its quadratic part staying
// positive semi-definite), a node's relaxation replaces w_i x_i^2 by w_i t_i,
// t_i a new variable held above the chords of x^2 between consecutive
// integers of the node's range l..u:
//   t_i >= (2k + 1) x_i - k (k + 1),   k = l .. u - 1.
// At an integer x_i the highest chord is x_i^2 itself, and between two
// integers the chords lie above the square: every integer point keeps its
// objective, so the relaxation's optimum is still a bound of the node, but
// it rises to what integer points can reach. Without it, a separable
// objective such as x^2 - x bounds every node by the fractional 1/2 and the
// search visits every combination of the columns.
#ifndef VOSKOPT_INTEGER_CHORDS_H
#define VOSKOPT_INTEGER_CHORDS_H

#include <vector>

#include "problem_table.h"

namespace voskopt {

// The split weights (n entries, 0 for a column not split) for p's
// minimized quadratic part s (n x n, column order, symmetric): on the
// integer columns the diagonal of s when what is left stays positive
// semi-definite, else the smallest eigenvalue of s when that is positive.
// All 0 for a problem without integer columns, a quadratic part that is
// not convex, or one too large to test.
std::vector<double> SplitWeights(const Problem &p, const std::vector<double> &s);

// t >= slope x - offset, t the column's chord variable.
struct Chord {
  int column;  // of x, from 0
  int extra;   // the chord variable, from 0 among the node's extra variables
  double slope, offset;
};

// The chords of one node: the columns split there (their extra variables in
// this order), and every chord. A column is split where its weight is
// positive and its node range holds 2 to 65 integers; elsewhere its square
// stays in the objective.
struct NodeChords {
  std::vector<int> columns;
  std::vector<double> weights;  // n: the weight of each column split here, else 0
  // n: the node's bounds, a split column's closed in on its integers
  // (nothing of an integer point is cut off).
  std::vector<double> lower, upper;
  std::vector<Chord> chords;
};

NodeChords ChordsForNode(const Problem &p, const std::vector<double> &weights, const std::vector<double> &lower,
                         const std::vector<double> &upper);

}  // namespace voskopt

#endif
