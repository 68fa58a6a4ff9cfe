// parameters.h - the optimizer parameters a problem carries, checked
// against one table of known ids, kinds and ranges.
#ifndef VOSKOPT_PARAMETERS_H
#define VOSKOPT_PARAMETERS_H

#include <cstdint>
#include <map>

#include "voskopt.h"

namespace voskopt {

// Values set so far; an id not set has its table default.
struct ParameterSet {
  std::map<int32_t, int32_t> integers;
  std::map<int32_t, double> doubles;
  // The caller's progress callback (setmipcallbackfunc), asked at every
  // branch-and-bound node whether to go on; null asks nothing.
  VoskoptProgress progress = nullptr;
};

// Ipopt's iteration bound when none was set. A search that converges takes
// tens of iterations, seldom some hundreds; one that runs away (an
// unbounded objective creeping outwards, a step at a time) ends after
// about half a second with an iteration-limit or unbounded status instead
// of never. A model that needs more sets 1020. The simplex needs no such
// bound: it ends by itself, so 1020 unset leaves it unbounded.
inline constexpr int32_t kInteriorIterationDefault = 1000;

// The iteration limit of an interior-point run: the one set, else
// kInteriorIterationDefault.
int32_t InteriorIterationLimit(const ParameterSet &set);

// True (and the value stored) when the id is a known integer / double
// parameter and the value lies in its range.
bool SetIntegerParameter(ParameterSet &set, int32_t id, int32_t value);
bool SetDoubleParameter(ParameterSet &set, int32_t id, double value);

// The value in force: the one set, else the table default (0 for an
// unknown id).
int32_t IntegerParameter(const ParameterSet &set, int32_t id);
double DoubleParameter(const ParameterSet &set, int32_t id);

// Whether the caller asked an integer search to stop after a number of
// solutions (2015): the search's own order of points then decides, and a
// small box is searched like any other.
bool SolutionLimitSet(const ParameterSet &set);

}  // namespace voskopt

#endif
