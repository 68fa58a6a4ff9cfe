// parameters.h - the optimizer parameters a problem carries, checked
// against one table of known ids, kinds and ranges.
#ifndef VOSKOPT_PARAMETERS_H
#define VOSKOPT_PARAMETERS_H

#include <cstdint>
#include <map>

namespace voskopt {

// Values set so far; an id not set has its table default.
struct ParameterSet {
  std::map<int32_t, int32_t> integers;
  std::map<int32_t, double> doubles;
};

// True (and the value stored) when the id is a known integer / double
// parameter and the value lies in its range.
bool SetIntegerParameter(ParameterSet &set, int32_t id, int32_t value);
bool SetDoubleParameter(ParameterSet &set, int32_t id, double value);

// The value in force: the one set, else the table default (0 for an
// unknown id).
int32_t IntegerParameter(const ParameterSet &set, int32_t id);
double DoubleParameter(const ParameterSet &set, int32_t id);

}  // namespace voskopt

#endif
