// cbc_search.cpp - the program handed to CBC through its C interface.
#include "cbc_search.h"

#include <Cbc_C_Interface.h>

#include <cmath>
#include <exception>
#include <limits>
#include <memory>

#include "parameters.h"

namespace voskopt {

namespace {

struct CbcModelDeleter {
  void operator()(Cbc_Model *model) const { Cbc_deleteModel(model); }
};

// CBC's infinity: the largest double.
constexpr double kNone = std::numeric_limits<double>::max();

// A bound or side at or past VOSKOPT_INFINITY is none.
double Side(double v) {
  if (v >= VOSKOPT_INFINITY) return kNone;
  if (v <= -VOSKOPT_INFINITY) return -kNone;
  return v;
}

}  // namespace

// Turns the dense column-order matrix into CBC's sparse columns, solves, and answers a copy of the
// best point. A refusal, a missing point or an exception all come back as an empty vector, so the
// caller has one case to test.
std::vector<double> SearchWithCbc(const Problem &work, double seconds) {
  const int n = work.variables, m = work.constraints;
  // Written as a negation so that a NaN time limit is refused along with zero and negative ones.
  if (n == 0 || !(seconds > 0)) return {};
  // The objective's bounds would be one more row; CBC is not given it.
  if (DoubleParameter(work.parameters, VOSKOPT_PARAM_OBJECTIVE_LOWER) > -VOSKOPT_INFINITY ||
      DoubleParameter(work.parameters, VOSKOPT_PARAM_OBJECTIVE_UPPER) < VOSKOPT_INFINITY)
    return {};
  try {
    std::vector<int> start, index;
    std::vector<double> value;
    for (int i = 0; i < n; ++i) {
      // Column i's entries run from start[i] up to start[i + 1]: columns with 2, 0 and 3 non-zeros
      // give start 0, 2, 2, 5, the last pushed after the loop.
      start.push_back(static_cast<int>(index.size()));
      for (int j = 0; j < m; ++j) {
        const double a = work.coefficients[static_cast<size_t>(i) * m + j];
        if (a == 0) continue;
        index.push_back(j);
        value.push_back(a);
      }
    }
    start.push_back(static_cast<int>(index.size()));
    std::vector<double> lower(n), upper(n), rowLower(m), rowUpper(m);
    for (int i = 0; i < n; ++i) {
      lower[i] = Side(work.lowerBounds[i]);
      upper[i] = Side(work.upperBounds[i]);
    }
    for (int j = 0; j < m; ++j) {
      const double rhs = Side(work.rightHandSides[j]);
      const char sense = work.senses[j];
      const bool free = std::fabs(work.rightHandSides[j]) >= VOSKOPT_INFINITY;
      // With a right-hand side of 7, 'L' gives -kNone..7, 'G' gives 7..kNone and other letters
      // 7..7; an infinite right-hand side leaves both sides open.
      rowLower[j] = free || sense == 'L' ? -kNone : rhs;
      rowUpper[j] = free || sense == 'G' ? kNone : rhs;
    }
    const std::unique_ptr<Cbc_Model, CbcModelDeleter> model(Cbc_newModel());
    Cbc_setLogLevel(model.get(), 0);
    Cbc_loadProblem(model.get(), n, m, start.data(), index.data(), value.data(), lower.data(), upper.data(),
                    work.objective.data(), rowLower.data(), rowUpper.data());
    Cbc_setObjSense(model.get(), work.objectiveSense == -1 ? -1 : 1);
    for (int i = 0; i < n; ++i)
      if (work.variableTypes[i] != 'C') Cbc_setInteger(model.get(), i);
    Cbc_setMaximumSeconds(model.get(), seconds);
    Cbc_setMaximumNodes(model.get(), kCbcNodes);
    (void)Cbc_solve(model.get());
    // The solve's return code is dropped: what counts is whether a point exists, so one found
    // before a limit stopped the search is still used. The array belongs to the model, hence the
    // copy before the model is deleted.
    const double *x = Cbc_bestSolution(model.get());
    if (x == nullptr) return {};
    std::vector<double> point(x, x + n);
    for (double v : point)
      if (!std::isfinite(v)) return {};
    return point;
  } catch (const std::exception &) {
    return {};
  } catch (...) {
    return {};
  }
}

}  // namespace voskopt
