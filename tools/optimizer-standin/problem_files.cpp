// problem_files.cpp - problem files in the LP format through GLPK's reader
// and writer: the exports lpread, lpwrite and iiswrite.
//
// Writing names the columns x1..xn and the rows c1..cm. Reading places a
// file's columns by their numbers when their names are exactly x1..xn in
// some order (and its rows likewise by c1..cm), so a written problem reads
// back with every position kept; other names keep the reader's order (the
// order in which the file first mentions them). The LP format through
// GLPK carries no quadratic objective: lpwrite refuses a problem with one,
// and iiswrite, whose file has a zero objective, writes its constraints.
// A file is read whole on every call and nothing of it is kept between
// calls. The LP format holds at least one row and one column, and GLPK
// writes a problem without either as a file of nothing: a placeholder row or
// column (empty, fixed or free, under its own name) is written in its place
// and taken out again on reading. GLPK reads and writes inside the GLPK guard: a fatal error there
// answers VOSKOPT_IO_ERROR, and a problem is changed only after its file
// was read whole.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "c_locale_scope.h"
#include "glpk_guard.h"
#include "infeasible_subset.h"
#include "linear_solver.h"
#include "problem_table.h"
#include "voskopt.h"

using namespace voskopt;

namespace {

// The placeholders written for a problem without rows or without columns.
constexpr const char *kNoConstraints = "no_constraints";
constexpr const char *kNoVariables = "no_variables";

// The place (from 0) a name gives when it is the prefix and a number from
// 1 to count written plainly; -1 otherwise.
int32_t NumberedPlace(const char *name, char prefix, int32_t count) {
  if (name == nullptr || name[0] != prefix || name[1] < '1' || name[1] > '9') return -1;
  char *end = nullptr;
  const long number = std::strtol(name + 1, &end, 10);
  if (*end != '\0' || number < 1 || number > count) return -1;
  return static_cast<int32_t>(number - 1);
}

// The places of count items named by name(k) (k from 1): by their numbers
// when every name is numbered and no two share a number, else in order.
template <class NameOf>
std::vector<int32_t> Places(int32_t count, char prefix, NameOf name) {
  std::vector<int32_t> places(count);
  std::vector<bool> taken(count, false);
  for (int32_t k = 0; k < count; ++k) {
    const int32_t place = NumberedPlace(name(k + 1), prefix, count);
    if (place < 0 || taken[place]) {
      for (int32_t i = 0; i < count; ++i) places[i] = i;
      return places;
    }
    taken[place] = true;
    places[k] = place;
  }
  return places;
}

// A file read into a problem. `loadable` is false when the file holds
// what a problem here cannot carry: a row limited on both sides, or a
// constant term in the objective.
struct ReadFile {
  Problem problem;
  int32_t nonzeros = 0;
  bool loadable = true;
};

// Takes out the placeholder row and column a written file may hold: only
// a sole row or column of its name, empty, and free (a row) or fixed at 0
// with no objective coefficient (a column), which carries nothing.
bool Named(const char *name, const char *wanted) { return name != nullptr && std::strcmp(name, wanted) == 0; }

void DropPlaceholders(glp_prob *lp) {
  const int one[] = {0, 1};
  const bool freeRow = glp_get_num_rows(lp) == 1 &&
                       (glp_get_row_type(lp, 1) == GLP_FR ||
                        (glp_get_row_type(lp, 1) == GLP_UP && glp_get_row_ub(lp, 1) >= VOSKOPT_INFINITY));
  if (freeRow && Named(glp_get_row_name(lp, 1), kNoConstraints) && glp_get_mat_row(lp, 1, nullptr, nullptr) == 0)
    glp_del_rows(lp, 1, one);
  const bool zeroColumn = glp_get_num_cols(lp) == 1 && glp_get_col_type(lp, 1) == GLP_FX &&
                          glp_get_col_lb(lp, 1) == 0 && glp_get_obj_coef(lp, 1) == 0;
  if (zeroColumn && Named(glp_get_col_name(lp, 1), kNoVariables) && glp_get_mat_col(lp, 1, nullptr, nullptr) == 0)
    glp_del_cols(lp, 1, one);
}

// Reads the file into out inside GLPK; false when it cannot be read.
bool ReadInGlpk(const char *path, ReadFile &out) {
  GlpkProblem glpk;
  glp_prob *lp = glpk.lp;
  if (glp_read_lp(lp, nullptr, path) != 0) return false;
  DropPlaceholders(lp);
  Problem &p = out.problem;
  const int32_t n = glp_get_num_cols(lp), m = glp_get_num_rows(lp);
  p.variables = n;
  p.constraints = m;
  p.objectiveSense = glp_get_obj_dir(lp) == GLP_MAX ? -1 : 1;
  out.nonzeros = glp_get_num_nz(lp);
  out.loadable = glp_get_obj_coef(lp, 0) == 0;
  const std::vector<int32_t> columnPlace = Places(n, 'x', [&](int k) { return glp_get_col_name(lp, k); });
  const std::vector<int32_t> rowPlace = Places(m, 'c', [&](int k) { return glp_get_row_name(lp, k); });
  p.objective.assign(n, 0.0);
  p.lowerBounds.assign(n, -VOSKOPT_INFINITY);
  p.upperBounds.assign(n, VOSKOPT_INFINITY);
  p.variableTypes.assign(n, 'C');
  p.rightHandSides.assign(m, VOSKOPT_INFINITY);
  p.senses.assign(m, 'L');
  p.coefficients.assign(static_cast<size_t>(n) * m, 0.0);
  for (int32_t j = 1; j <= m; ++j) {
    const int32_t at = rowPlace[j - 1];
    switch (glp_get_row_type(lp, j)) {
      case GLP_UP: p.rightHandSides[at] = glp_get_row_ub(lp, j); break;
      case GLP_LO: p.senses[at] = 'G'; p.rightHandSides[at] = glp_get_row_lb(lp, j); break;
      case GLP_FX: p.senses[at] = 'E'; p.rightHandSides[at] = glp_get_row_lb(lp, j); break;
      case GLP_DB: out.loadable = false; break;
      default: break;  // free: 'L' with an infinite right-hand side
    }
  }
  std::vector<int> rows(static_cast<size_t>(m) + 1);
  std::vector<double> values(static_cast<size_t>(m) + 1);
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t at = columnPlace[i - 1];
    p.objective[at] = glp_get_obj_coef(lp, i);
    const int type = glp_get_col_type(lp, i);
    if (type == GLP_LO || type == GLP_DB || type == GLP_FX) p.lowerBounds[at] = glp_get_col_lb(lp, i);
    if (type == GLP_UP || type == GLP_DB || type == GLP_FX) p.upperBounds[at] = glp_get_col_ub(lp, i);
    const int kind = glp_get_col_kind(lp, i);
    if (kind == GLP_BV) p.variableTypes[at] = 'B';
    else if (kind == GLP_IV) p.variableTypes[at] = 'I';
    const int count = glp_get_mat_col(lp, i, rows.data(), values.data());
    for (int k = 1; k <= count; ++k)
      p.coefficients[static_cast<size_t>(at) * m + rowPlace[rows[k] - 1]] = values[k];
  }
  return true;
}

// False also when GLPK failed fatally while reading.
bool ReadProblemFile(const char *path, ReadFile &out) {
  const CLocaleScope numbersWithAPoint;
  bool read = false;
  return RunGlpkGuarded([&] { read = ReadInGlpk(path, out); }) && read;
}

// Writes the listed rows of p (all when null), with p's objective or none.
int32_t WriteProblemFile(const Problem &p, const std::vector<int32_t> *rows, bool withObjective,
                         const char *path) {
  int32_t code = VOSKOPT_IO_ERROR;
  const CLocaleScope numbersWithAPoint;
  const bool ran = RunGlpkGuarded([&] {
    GlpkProblem glpk;
    LoadIntoGlpk(p, glpk.lp, rows, withObjective);
    // GLPK's writer leaves free rows out, which would drop a constraint with
    // an infinite right-hand side and renumber the rest: such a row is
    // written with the infinite bound itself, which reads back as free.
    for (int row = 1; row <= glp_get_num_rows(glpk.lp); ++row)
      if (glp_get_row_type(glpk.lp, row) == GLP_FR) glp_set_row_bnds(glpk.lp, row, GLP_UP, 0, VOSKOPT_INFINITY);
    if (glp_get_num_cols(glpk.lp) == 0) {
      const int column = glp_add_cols(glpk.lp, 1);
      glp_set_col_name(glpk.lp, column, kNoVariables);
      glp_set_col_bnds(glpk.lp, column, GLP_FX, 0, 0);
    }
    if (glp_get_num_rows(glpk.lp) == 0) {
      const int row = glp_add_rows(glpk.lp, 1);
      glp_set_row_name(glpk.lp, row, kNoConstraints);
      glp_set_row_bnds(glpk.lp, row, GLP_UP, 0, VOSKOPT_INFINITY);
    }
    if (withObjective) glp_set_obj_name(glpk.lp, "obj");
    code = glp_write_lp(glpk.lp, nullptr, path) == 0 ? VOSKOPT_OK : VOSKOPT_IO_ERROR;
  });
  return ran ? code : VOSKOPT_IO_ERROR;
}

// The problem a file export may write: a known linear one of usable data.
Problem *WritableProblem(VoskoptProblem lp, const char *path) {
  Problem *p = FindProblem(lp);
  if (p == nullptr || path == nullptr || p->kind != ProblemKind::Linear || HoldsUnusableData(*p)) return nullptr;
  return p;
}

}  // namespace

extern "C" {

int32_t lpread(VoskoptProblem lp, const char *filename, int32_t *objsense, int32_t *numcols, int32_t *numrows,
               int32_t *numints, int32_t *, int32_t *) {
  Problem *target = FindProblem(lp);
  if ((lp != VOSKOPT_NO_PROBLEM && target == nullptr) || filename == nullptr) return VOSKOPT_BAD_ARGUMENT;
  if (target != nullptr && target->kind != ProblemKind::Linear) return VOSKOPT_BAD_ARGUMENT;
  try {
    ReadFile file;
    if (!ReadProblemFile(filename, file)) return VOSKOPT_IO_ERROR;
    const Problem &read = file.problem;
    if (target != nullptr) {
      if (!file.loadable || read.variables != target->variables || read.constraints != target->constraints)
        return VOSKOPT_BAD_ARGUMENT;
      target->objectiveSense = read.objectiveSense;
      target->objective = read.objective;
      target->rightHandSides = read.rightHandSides;
      target->senses = read.senses;
      target->coefficients = read.coefficients;
      target->lowerBounds = read.lowerBounds;
      target->upperBounds = read.upperBounds;
      target->variableTypes = read.variableTypes;
      target->quadratic.clear();
      target->status = VOSKOPT_STATUS_NOT_SOLVED;
      target->subsetFound = false;
    }
    if (objsense != nullptr) *objsense = read.objectiveSense;
    if (numcols != nullptr) *numcols = read.variables;
    if (numrows != nullptr) *numrows = read.constraints;
    if (numints != nullptr) *numints = file.nonzeros;
    return VOSKOPT_OK;
  } catch (const std::bad_alloc &) {
    return VOSKOPT_NO_MEMORY;
  }
}

int32_t lpwrite(VoskoptProblem lp, const char *filename) {
  const Problem *p = WritableProblem(lp, filename);
  if (p == nullptr || !p->quadratic.empty()) return VOSKOPT_BAD_ARGUMENT;
  try {
    return WriteProblemFile(*p, nullptr, true, filename);
  } catch (const std::bad_alloc &) {
    return VOSKOPT_NO_MEMORY;
  }
}

int32_t iiswrite(VoskoptProblem lp, const char *filename) {
  Problem *p = WritableProblem(lp, filename);
  if (p == nullptr) return VOSKOPT_BAD_ARGUMENT;
  try {
    const int32_t code = FindInfeasibleSubset(*p);
    // No subset, no file: a failed search answers as a failed write.
    if (code == VOSKOPT_SOLVER_FAILED) return VOSKOPT_IO_ERROR;
    if (code != VOSKOPT_OK) return code;
    return WriteProblemFile(*p, &p->infeasibleRows, false, filename);
  } catch (const std::bad_alloc &) {
    return VOSKOPT_NO_MEMORY;
  }
}

}  // extern "C"
