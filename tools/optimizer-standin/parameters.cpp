// parameters.cpp - the table of parameters the library accepts.
//
// Ranges refuse what a solver could not use (a zero iteration limit, a
// negative tolerance); the defaults are the values in force when nobody set
// one. The load-retry flag (990) is accepted and kept but changes nothing:
// a load here fails only for reasons that a retry cannot change.
#include "parameters.h"

#include <cmath>
#include <limits>

#include "voskopt.h"

namespace voskopt {

namespace {

constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
// The simplex ends the process on a tolerance of 0 or 1 and beyond, so
// tolerances lie strictly inside (0, 1): the smallest normal double and
// the largest double below 1 are the ends accepted.
constexpr double kAboveZero = std::numeric_limits<double>::min();
constexpr double kBelowOne = 1.0 - std::numeric_limits<double>::epsilon() / 2;

struct IntegerRow {
  int32_t id;
  int32_t minimum, maximum, defaultValue;
};
struct DoubleRow {
  int32_t id;
  double minimum, maximum, defaultValue;
};

const IntegerRow kIntegerParameters[] = {
    {VOSKOPT_PARAM_LOAD_RETRY, 0, 1, 0},
    {VOSKOPT_PARAM_KEEP_IIS_DATA, 0, 1, 0},
    {VOSKOPT_PARAM_ITERATION_LIMIT, 1, kIntMax, kIntMax},
    {VOSKOPT_PARAM_MIP_LIMIT, 1, kIntMax, kIntMax},
    {VOSKOPT_PARAM_NODE_LIMIT, 1, kIntMax, kIntMax},
    {VOSKOPT_PARAM_LINEAR_VARIABLES, 0, 1, 0},
    {VOSKOPT_PARAM_DERIVATIVES, 0, 3, 0},
    {VOSKOPT_PARAM_ESTIMATES, 0, 1, 0},
    {VOSKOPT_PARAM_DIRECTION, 0, 1, 0},
    {VOSKOPT_PARAM_SAMPLE_SIZE, 1, kIntMax, 100},
    {VOSKOPT_PARAM_NO_IMPROVEMENT_SECONDS, 1, kIntMax, kIntMax},
};

const DoubleRow kDoubleParameters[] = {
    {VOSKOPT_PARAM_OPTIMALITY_TOLERANCE, kAboveZero, kBelowOne, 1e-7},
    {VOSKOPT_PARAM_TIME_LIMIT, 0, VOSKOPT_INFINITY, VOSKOPT_INFINITY},
    {VOSKOPT_PARAM_PIVOT_TOLERANCE, kAboveZero, kBelowOne, 1e-10},
    {VOSKOPT_PARAM_FEASIBILITY_TOLERANCE, kAboveZero, kBelowOne, 1e-7},
    {VOSKOPT_PARAM_OBJECTIVE_LOWER, -VOSKOPT_INFINITY, VOSKOPT_INFINITY, -VOSKOPT_INFINITY},
    {VOSKOPT_PARAM_OBJECTIVE_UPPER, -VOSKOPT_INFINITY, VOSKOPT_INFINITY, VOSKOPT_INFINITY},
    {VOSKOPT_PARAM_MIP_GAP, 0, 1, 0},
    {VOSKOPT_PARAM_CONVERGENCE, 0, 1, 1e-6},
    {VOSKOPT_PARAM_MULTISTART_BOUND, 0, VOSKOPT_INFINITY, 1e4},
};

template <class Row, size_t N>
const Row *FindRow(const Row (&rows)[N], int32_t id) {
  for (const Row &row : rows)
    if (row.id == id) return &row;
  return nullptr;
}

}  // namespace

bool SetIntegerParameter(ParameterSet &set, int32_t id, int32_t value) {
  const IntegerRow *row = FindRow(kIntegerParameters, id);
  if (row == nullptr || value < row->minimum || value > row->maximum) return false;
  set.integers[id] = value;
  return true;
}

bool SetDoubleParameter(ParameterSet &set, int32_t id, double value) {
  const DoubleRow *row = FindRow(kDoubleParameters, id);
  // A NaN fails both comparisons, so it is refused explicitly.
  if (row == nullptr || std::isnan(value) || value < row->minimum || value > row->maximum) return false;
  set.doubles[id] = value;
  return true;
}

int32_t IntegerParameter(const ParameterSet &set, int32_t id) {
  auto it = set.integers.find(id);
  if (it != set.integers.end()) return it->second;
  const IntegerRow *row = FindRow(kIntegerParameters, id);
  return row != nullptr ? row->defaultValue : 0;
}

int32_t InteriorIterationLimit(const ParameterSet &set) {
  auto it = set.integers.find(VOSKOPT_PARAM_ITERATION_LIMIT);
  return it != set.integers.end() ? it->second : kInteriorIterationDefault;
}

double DoubleParameter(const ParameterSet &set, int32_t id) {
  auto it = set.doubles.find(id);
  if (it != set.doubles.end()) return it->second;
  const DoubleRow *row = FindRow(kDoubleParameters, id);
  return row != nullptr ? row->defaultValue : 0;
}

bool SolutionLimitSet(const ParameterSet &set) {
  return IntegerParameter(set, VOSKOPT_PARAM_MIP_LIMIT) < kIntMax;
}

}  // namespace voskopt
