/*
** elementary_connections.cpp - installing elementary math, the If forms,
** deep copy, WHILE and CONDMIN/CONDMAX at engine start.
*/
#include "evaluator/elementary_connections.h"

#include "evaluator/builtin_families.h"
#include "evaluator/call_services.h"
#include "evaluator/deep_copy.h"
#include "evaluator/elementary_functions.h"
#include "evaluator/evaluation_collaborators.h"
#include "evaluator/if_then_else.h"
#include "evaluator/reductions.h"
#include "evaluator/while_loop.h"
#include "functions/probability/sampler_services.h"
#include "runtime/array.h"
#include "runtime/elementary_over_value.h"

namespace vosk {
namespace {

// What stood in each slot before the first installation, kept so that
// UninstallElementaryEvaluation can put it back. The two tables are saved whole, though only the
// entries replaced here are read from them again.
struct Saved {
  bool installed = false;
  ElementaryFunctionHook elementary = nullptr;
  void (*reportMathMessage)(uint16_t item) = nullptr;
  EvaluationCollaborators collaborators{};
  CallServices calls{};
  BuiltinFamilyEvaluator whileFamily = nullptr;
  BuiltinFamilyEvaluator condMinMaxFamily = nullptr;
};
Saved gSaved;

}  // namespace

// Passes on the call as written, not the evaluated arguments; the id is not needed, since the
// family has one evaluator.
void WhileFamily(int32_t, const Value &call, const Value &, Value &result, int32_t mode) {
  EvalWhile(call, result, mode);
}

// The id goes through unchanged, so EvalCondMinMax can tell which of the family's built-ins was
// called.
void CondMinMaxFamily(int32_t id, const Value &, const Value &args, Value &result, int32_t mode) {
  const ArrayRef a = ValueAsArrayRef(args);
  Value data, condition, index;
  a.GetElement(1, data);
  a.GetElement(2, condition);
  a.GetElement(3, index);
  // The index argument counts only when it names an object; any other kind is passed on as index
  // 0.
  const bool names = index.kind == kObjectId || index.kind == kObjectIdAlt || index.kind == kParameterRef;
  EvalCondMinMax(id, data, condition, names ? index.Id() : 0, mode, result);
}

void InstallElementaryEvaluation() {
  // A second call installs again (tests may have reset a table meanwhile)
  // but keeps what the first call saved, so Uninstall still restores the
  // state from before the engine first started.
  const bool first = !gSaved.installed;
  gSaved.installed = true;
  const ElementaryFunctionHook elementary = InstallElementaryFunction(ElementaryFunction);
  // This table is held by reference and changed in place, so the old pointer has to be read before
  // it is overwritten.
  SamplerServices &samplers = CurrentSamplerServices();
  const auto reportMathMessage = samplers.reportMathMessage;
  samplers.reportMathMessage = ReportMathMessage;
  // Works on a copy of the table in force, so collaborators other than these two keep their
  // current functions.
  EvaluationCollaborators collaborators = Collaborators();
  collaborators.evaluateIfThenElse = EvaluateIfThenElse;
  collaborators.copyOidListOfExisting = CopyOidListOfExisting;
  const EvaluationCollaborators previousCollaborators = InstallEvaluationCollaborators(collaborators);
  CallServices calls = TheCallServices();
  calls.deepCopyValue = DeepCopyValue;
  const CallServices previousCalls = InstallCallServices(calls);
  const BuiltinFamilyEvaluator whileFamily = InstallBuiltinFamily(BuiltinFamily::kWhile, WhileFamily);
  const BuiltinFamilyEvaluator condMinMax = InstallBuiltinFamily(BuiltinFamily::kCondMinMax, CondMinMaxFamily);
  // On a repeated call the values just replaced may be this file's own functions; saving them
  // would make the uninstall put those back.
  if (!first) return;
  gSaved.elementary = elementary;
  gSaved.reportMathMessage = reportMathMessage;
  gSaved.collaborators = previousCollaborators;
  gSaved.calls = previousCalls;
  gSaved.whileFamily = whileFamily;
  gSaved.condMinMaxFamily = condMinMax;
}

// Does nothing unless an installation is in force, so the null defaults of gSaved are not
// installed. Clearing the flag lets a later installation save afresh.
void UninstallElementaryEvaluation() {
  if (!gSaved.installed) return;
  gSaved.installed = false;
  (void)InstallElementaryFunction(gSaved.elementary);
  CurrentSamplerServices().reportMathMessage = gSaved.reportMathMessage;
  // Starts from the table as it is now, not from the saved one, so that entries others have
  // changed since the installation survive.
  EvaluationCollaborators collaborators = Collaborators();
  collaborators.evaluateIfThenElse = gSaved.collaborators.evaluateIfThenElse;
  collaborators.copyOidListOfExisting = gSaved.collaborators.copyOidListOfExisting;
  (void)InstallEvaluationCollaborators(collaborators);
  CallServices calls = TheCallServices();
  calls.deepCopyValue = gSaved.calls.deepCopyValue;
  (void)InstallCallServices(calls);
  (void)InstallBuiltinFamily(BuiltinFamily::kWhile, gSaved.whileFamily);
  (void)InstallBuiltinFamily(BuiltinFamily::kCondMinMax, gSaved.condMinMaxFamily);
}

}  // namespace vosk
