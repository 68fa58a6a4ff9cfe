// optimizer_problems.cpp - the problem classes: text forms, identifiers,
// memory sizes, the lazy solve and the release.
#include "plugins/host/optimizer_problems.h"

#include "objects/object_map.h"
#include "plugins/host/optimizer_binding.h"
#include "plugins/host/optimizer_problem_registry.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/tex.h"

namespace vosk {

namespace {

// Distinct constants; nothing outside the running engine sees them.
const OpaqueClassId kLpClassId = {{'V', 'o', 's', 'k', 'O', 'p', 't', 'L', 'P', 0x5A, 0x1E, 0x01, 0, 0, 0, 1}};
const OpaqueClassId kQpClassId = {{'V', 'o', 's', 'k', 'O', 'p', 't', 'Q', 'P', 0x5A, 0x1E, 0x02, 0, 0, 0, 2}};
const OpaqueClassId kNlpClassId = {{'V', 'o', 's', 'k', 'O', 'p', 't', 'N', 'L', 'P', 0x1E, 0x03, 0, 0, 0, 3}};

bool SameClass(const OpaqueClassId &a, const OpaqueClassId &b) {
  for (int i = 0; i < 16; ++i)
    if (a.bytes[i] != b.bytes[i]) return false;
  return true;
}

// The printed form: the name between guillemets. The engine's texts are
// Windows-1252, whose guillemets are 0xAB and 0xBB (0xC7 and 0xC8 are the
// guillemets of the Mac character set, and here would read as two accented
// capitals once the output is converted for the system).
Tex GuillemetForm(const char *name) {
  std::string text = "\xAB";
  text += name;
  text += "\xBB";
  return TexFromChars(text.data(), static_cast<int32_t>(text.size()));
}

int32_t DoubleBytes(const std::vector<double> &array) { return static_cast<int32_t>(8 * array.size()); }

// Solution arrays start over at each fetch: nothing of an earlier size is kept.
void Reallocate(std::vector<double> &array, uint32_t count) { array.assign(count, 0.0); }

}  // namespace

LpProblem::~LpProblem() {
  UnregisterProblem(this);
  if (handle != VOSKOPT_NO_PROBLEM) (void)SolverUnloadprob(&handle);
  (void)TheObjectMap().Release(varsIndex);
  (void)TheObjectMap().Release(constraintsIndex);
}

Tex LpProblem::TextForm() const { return GuillemetForm("LP"); }
const OpaqueClassId &LpProblem::ClassIdentifier() const { return kLpClassId; }
int32_t LpProblem::MemorySize() const { return kLpProblemFixedBytes + ArrayBytes(); }

int32_t LpProblem::ArrayBytes() const {
  int32_t bytes = static_cast<int32_t>(senses.size());
  for (const std::vector<double> *array : {&objective, &rightHandSides, &coefficients, &lowerBounds, &upperBounds,
                                           &ranges, &variableValues, &dualValues, &slacks, &reducedCosts})
    bytes += DoubleBytes(*array);
  return bytes;
}

void LpProblem::Solve() {
  if (solved || handle == VOSKOPT_NO_PROBLEM) return;
  // The outcome shows in the status the solution reports.
  (void)(integer ? SolverMipoptimize(handle) : SolverOptimize(handle));
  solved = true;
}

void LpProblem::FetchSolution() {
  if (fetched) return;
  if (handle == VOSKOPT_NO_PROBLEM) {
    ReportMessage(kMessageLpNotDefined, MessageClass::EvaluationError);
    throw xLpException();
  }
  Solve();
  ReadSolution();
}

void LpProblem::ReadSolution() {
  Reallocate(variableValues, variableCount);
  Reallocate(reducedCosts, variableCount);
  Reallocate(dualValues, constraintCount);
  Reallocate(slacks, constraintCount);
  (void)SolverSolution(handle, &status, &objectiveValue, variableValues.data(), dualValues.data(), slacks.data(),
                       reducedCosts.data());
  fetched = true;
}

void LpProblem::KeepIndexes(ObjectId vars, ObjectId constraints) {
  (void)TheObjectMap().AddReference(vars);
  varsIndex = vars;
  (void)TheObjectMap().AddReference(constraints);
  constraintsIndex = constraints;
}

Tex QpProblem::TextForm() const { return GuillemetForm("QP"); }
const OpaqueClassId &QpProblem::ClassIdentifier() const { return kQpClassId; }
int32_t QpProblem::MemorySize() const {
  return kQpProblemFixedBytes + ArrayBytes() + DoubleBytes(initialValues) + DoubleBytes(quadratic);
}

Tex NlpProblem::TextForm() const { return GuillemetForm("NLP"); }
const OpaqueClassId &NlpProblem::ClassIdentifier() const { return kNlpClassId; }
int32_t NlpProblem::MemorySize() const { return kNlpProblemFixedBytes + ArrayBytes(); }

Value MakeProblemValue(LpProblem *problem) {
  Value value;
  value.kind = kOpaque;
  value.SetPointer(static_cast<OpaqueObject *>(problem));
  OpaqueObject::AddReference(problem);
  return value;
}

bool IsLpProblemValue(const Value *value) {
  if (value == nullptr || value->kind != kOpaque || value->Pointer() == nullptr) return false;
  const OpaqueClassId &id = static_cast<const OpaqueObject *>(value->Pointer())->ClassIdentifier();
  return SameClass(id, kLpClassId) || SameClass(id, kQpClassId) || SameClass(id, kNlpClassId);
}

}  // namespace vosk
