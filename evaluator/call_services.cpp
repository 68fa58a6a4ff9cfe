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

void CopyValue(const Value &in, Value &out) { out = in; }
void MissingPluginFunction(ObjectId, const ArrayRef &, Value &, int32_t) { ReportMissingService(); }
void MissingOptimizer(int32_t, const ArrayRef &, Value &) { ReportMissingService(); }
void MissingConsoleProcess(const ArrayRef &, Value &) { ReportMissingService(); }
double SystemTime() { return static_cast<double>(std::time(nullptr)); }

constexpr CallServices kDefaults = {
    CopyValue, MissingPluginFunction, MissingOptimizer, MissingConsoleProcess, SystemTime,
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
  FillDefault(next.deepCopyValue, kDefaults.deepCopyValue);
  FillDefault(next.callPluginFunction, kDefaults.callPluginFunction);
  FillDefault(next.optimizerFunction, kDefaults.optimizerFunction);
  FillDefault(next.runConsoleProcess, kDefaults.runConsoleProcess);
  FillDefault(next.currentTime, kDefaults.currentTime);
  Table() = next;
  return previous;
}

void ResetCallServices() { Table() = kDefaults; }

}  // namespace vosk
