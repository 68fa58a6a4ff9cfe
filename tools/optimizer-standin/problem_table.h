// problem_table.h - the problems the library holds, by handle.
//
// Each problem keeps its own copy of everything it was loaded with; solver
// objects are built from it per call, so nothing here depends on a
// solver's own lifetime. Handles are small positive numbers handed out in
// ascending order and never reused while the library is loaded.
#ifndef VOSKOPT_PROBLEM_TABLE_H
#define VOSKOPT_PROBLEM_TABLE_H

#include <cstdint>
#include <vector>

#include "parameters.h"
#include "voskopt.h"

namespace voskopt {

enum class ProblemKind { Linear, Nonlinear };

struct Problem {
  ProblemKind kind = ProblemKind::Linear;
  VoskoptProblem handle = VOSKOPT_NO_PROBLEM;  // set when the table takes it
  int32_t variables = 0;    // n
  int32_t constraints = 0;  // m
  int32_t objectiveSense = 1;
  std::vector<double> objective;     // n (a work array for a non-linear problem)
  std::vector<double> rightHandSides;  // m
  std::vector<char> senses;            // m
  std::vector<double> coefficients;    // m x n, column order
  std::vector<double> lowerBounds, upperBounds;  // n
  std::vector<char> variableTypes;               // n, 'C' until loadctype
  std::vector<double> quadratic;                 // n x n, column order; empty without loadquad
  std::vector<double> initialValues;             // n
  std::vector<char> objectiveNonlinearity;       // n, 'D' until loadnltype
  std::vector<char> constraintNonlinearity;      // n x m, 'D' until loadnltype
  // loadnlp's initial values stay the caller's: read again at every
  // optimize (null: zeros).
  const double *callerInitialValues = nullptr;
  VoskoptEvaluate evaluate = nullptr;
  VoskoptJacobian jacobian = nullptr;
  ParameterSet parameters;
  int32_t status = VOSKOPT_STATUS_NOT_SOLVED;
  bool solving = false;  // a non-linear solve is calling back
  // The outcome of the last solve (empty before it).
  double objectiveValue = 0;
  std::vector<double> values, reducedCosts;  // n
  std::vector<double> duals, slacks;         // m
  // Ranges of the final basis (NaN where none was found; +-1e30 unbounded).
  std::vector<double> objectiveLower, objectiveUpper;  // n
  std::vector<double> rhsLower, rhsUpper;              // m
  // The irreducible infeasible subset of the last findiis (row numbers
  // from 0, ascending); valid only while subsetFound.
  std::vector<int32_t> infeasibleRows;
  bool subsetFound = false;
};

// Adds the problem (taking it over) and answers its handle; 0 when the
// handles are used up.
VoskoptProblem AddProblem(Problem &&problem);
// The problem of a handle; null for 0 and for any handle not held.
Problem *FindProblem(VoskoptProblem handle);
// Drops the problem; false when the handle is not held.
bool RemoveProblem(VoskoptProblem handle);

// Before a solve: the outcome zeroed and the ranges NaN. True when the
// data are unusable: a NaN anywhere (objective, right-hand sides,
// coefficients, bounds or quadratic part) or an infinite objective,
// constraint or quadratic coefficient (bounds and right-hand sides may be
// infinite: no limit). Such a problem is not solved; its status is 201.
bool ResetOutcome(Problem &p);

// True when the data are unusable (as ResetOutcome checks), changing nothing.
bool HoldsUnusableData(const Problem &p);

// True when the caller's progress callback asks the search of p to stop.
bool ProgressAsksToStop(const Problem &p);

// The parameters of the null problem: the defaults of the next load.
ParameterSet &NullProblemParameters();

}  // namespace voskopt

#endif
