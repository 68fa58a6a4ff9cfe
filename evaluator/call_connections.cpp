/*
** call_connections.cpp - installing call evaluation into the service
** tables at engine start.
*/
#include "evaluator/call_connections.h"

#include "evaluator/builtin_dispatch.h"
#include "evaluator/call_stack.h"
#include "evaluator/callables.h"
#include "evaluator/evaluation_collaborators.h"
#include "evaluator/function_calls.h"
#include "evaluator/reference_over_indexes.h"
#include "language/argument_checking.h"
#include "language/call_binding.h"
#include "evaluator/argument_evaluation.h"
#include "objects/object_store_services.h"
#include "objects/value_compute_services.h"

namespace vosk {
namespace {

struct Saved {
  bool installed = false;
  EvaluationCollaborators collaborators{};
  BoundCallEvaluator bound = nullptr;
  ArrayRef (*checkCallArguments)() = nullptr;
  void (*clearCallStack)() = nullptr;
  void (*reportExpectedType)(ObjectId, int32_t, char) = nullptr;
  void (*callArgumentValue)(int32_t, Value &) = nullptr;
};
Saved gSaved;

ArrayRef CheckCallArguments() { return CurrentCallArguments(); }

/* The substitution's reader of a parameter. With no call in progress there
** is no argument to put in place (a local declared in a definition or a
** typed expression is pushed only when its declaration is evaluated), so
** the reference stays as written: reading the empty stack would warn about
** a call the model never made. */
void ArgumentByNumber(int32_t parameter, Value &out) {
  if (CallDepth() == 0) return;
  Value reference;
  reference.SetKind(kParameterRef);
  reference.SetObjectId(static_cast<int16_t>(parameter));
  CallArgumentValue(reference, out);
}

}  // namespace

void InstallCallEvaluation() {
  // A second call installs again (tests may have reset a table meanwhile)
  // but keeps what the first call saved, so Uninstall still restores the
  // state from before the engine first started.
  const bool first = !gSaved.installed;
  gSaved.installed = true;
  EvaluationCollaborators collaborators = Collaborators();
  collaborators.evalBuiltinCall = EvalBuiltinCall;
  collaborators.evalObjectTuple = EvalObjectTuple;
  collaborators.evalFunctionTuple = EvalFunctionTuple;
  collaborators.evalByIndexArray = EvalByIndexArray;
  collaborators.currentCallArguments = InnermostCallArguments;
  collaborators.referenceOverIndexes = EvalReferenceOverIndexes;
  const EvaluationCollaborators previousCollaborators = InstallEvaluationCollaborators(collaborators);
  const BoundCallEvaluator bound = InstallBoundCallEvaluator(EvaluateBoundCall);
  ArgumentCheckServices &checks = TheArgumentCheckServices();
  const auto checkCallArguments = checks.currentCallArguments;
  checks.currentCallArguments = CheckCallArguments;
  ObjectStoreServices store = TheObjectStoreServices();
  const auto clearCallStack = store.clearCallStack;
  store.clearCallStack = ClearCallStack;
  (void)InstallObjectStoreServices(store);
  ValueComputeServices compute = TheValueComputeServices();
  const auto reportExpectedType = compute.reportExpectedType;
  const auto callArgumentValue = compute.callArgumentValue;
  compute.reportExpectedType = ReportExpectedArgumentType;
  compute.callArgumentValue = ArgumentByNumber;
  (void)InstallValueComputeServices(compute);
  if (!first) return;
  gSaved.collaborators = previousCollaborators;
  gSaved.bound = bound;
  gSaved.checkCallArguments = checkCallArguments;
  gSaved.clearCallStack = clearCallStack;
  gSaved.reportExpectedType = reportExpectedType;
  gSaved.callArgumentValue = callArgumentValue;
}

void UninstallCallEvaluation() {
  if (!gSaved.installed) return;
  gSaved.installed = false;
  EvaluationCollaborators collaborators = Collaborators();
  collaborators.evalBuiltinCall = gSaved.collaborators.evalBuiltinCall;
  collaborators.evalObjectTuple = gSaved.collaborators.evalObjectTuple;
  collaborators.evalFunctionTuple = gSaved.collaborators.evalFunctionTuple;
  collaborators.evalByIndexArray = gSaved.collaborators.evalByIndexArray;
  collaborators.currentCallArguments = gSaved.collaborators.currentCallArguments;
  collaborators.referenceOverIndexes = gSaved.collaborators.referenceOverIndexes;
  (void)InstallEvaluationCollaborators(collaborators);
  (void)InstallBoundCallEvaluator(gSaved.bound);
  TheArgumentCheckServices().currentCallArguments = gSaved.checkCallArguments;
  ObjectStoreServices store = TheObjectStoreServices();
  store.clearCallStack = gSaved.clearCallStack;
  (void)InstallObjectStoreServices(store);
  ValueComputeServices compute = TheValueComputeServices();
  compute.reportExpectedType = gSaved.reportExpectedType;
  compute.callArgumentValue = gSaved.callArgumentValue;
  (void)InstallValueComputeServices(compute);
}

}  // namespace vosk
