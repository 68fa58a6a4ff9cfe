/*
** call_services.cpp - defaults of the services call evaluation uses.
*/
#include "evaluator/call_services.h"

#include <ctime>

#include "runtime/catalogue_addresses.h"
#include "runtime/messages.h"
#include "runtime/service_tables.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/value.h"

namespace vosk {
namespace {

void ReportMissingService() {
  ReportText(LoadListString(kEvalUnevaluableTuple), MessageClass::InternalError);
}

void CopySubstitution(const Value &in, Value &out) { out = in; }
void NoConstraintCheck(ObjectId, int32_t) {}
void NoDeferredErrors(Value &) {}
bool NoCheckEvaluation() { return false; }
void NoCheckMessage(bool) {}
void CopyValue(const Value &in, Value &out) { out = in; }
void MissingStatementDispatcher() { ReportMissingService(); }
void MissingPluginFunction(ObjectId, const ArrayRef &, Value &, int32_t) { ReportMissingService(); }
void MissingOptimizer(int32_t, const ArrayRef &, Value &) { ReportMissingService(); }
void MissingConsoleProcess(const ArrayRef &, Value &) { ReportMissingService(); }
double SystemTime() { return static_cast<double>(std::time(nullptr)); }

constexpr CallServices kDefaults = {
    CopySubstitution, NoConstraintCheck,          NoDeferredErrors,      NoCheckEvaluation,
    NoCheckMessage,   CopyValue,                  MissingStatementDispatcher, MissingPluginFunction,
    MissingOptimizer, MissingConsoleProcess,      SystemTime,
};

CallServices &Table() {
  static CallServices table = kDefaults;
  return table;
}

}  // namespace

const CallServices &TheCallServices() { return Table(); }

CallServices InstallCallServices(const CallServices &services) {
  CallServices previous = Table();
  CallServices next = services;
  FillDefault(next.substituteCallArguments, kDefaults.substituteCallArguments);
  FillDefault(next.checkObjectConstraint, kDefaults.checkObjectConstraint);
  FillDefault(next.resolveDeferredErrors, kDefaults.resolveDeferredErrors);
  FillDefault(next.inCheckEvaluation, kDefaults.inCheckEvaluation);
  FillDefault(next.setCheckMessageReported, kDefaults.setCheckMessageReported);
  FillDefault(next.deepCopyValue, kDefaults.deepCopyValue);
  FillDefault(next.dispatchScriptStatement, kDefaults.dispatchScriptStatement);
  FillDefault(next.callPluginFunction, kDefaults.callPluginFunction);
  FillDefault(next.optimizerFunction, kDefaults.optimizerFunction);
  FillDefault(next.runConsoleProcess, kDefaults.runConsoleProcess);
  FillDefault(next.currentTime, kDefaults.currentTime);
  Table() = next;
  return previous;
}

void ResetCallServices() { Table() = kDefaults; }

}  // namespace vosk
