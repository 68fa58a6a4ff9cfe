// problem_table.cpp - problems by handle.
#include "problem_table.h"

#include <limits>
#include <map>

namespace voskopt {

namespace {

struct Table {
  std::map<VoskoptProblem, Problem> problems;
  VoskoptProblem lastHandle = 0;
  ParameterSet nullProblem;
};

Table &TheTable() {
  static Table table;
  return table;
}

}  // namespace

VoskoptProblem AddProblem(Problem &&problem) {
  Table &table = TheTable();
  if (table.lastHandle == std::numeric_limits<VoskoptProblem>::max()) return VOSKOPT_NO_PROBLEM;
  const VoskoptProblem handle = ++table.lastHandle;
  table.problems.emplace(handle, std::move(problem));
  return handle;
}

Problem *FindProblem(VoskoptProblem handle) {
  if (handle == VOSKOPT_NO_PROBLEM) return nullptr;
  auto &problems = TheTable().problems;
  auto it = problems.find(handle);
  return it != problems.end() ? &it->second : nullptr;
}

bool RemoveProblem(VoskoptProblem handle) {
  return handle != VOSKOPT_NO_PROBLEM && TheTable().problems.erase(handle) == 1;
}

ParameterSet &NullProblemParameters() { return TheTable().nullProblem; }

}  // namespace voskopt
