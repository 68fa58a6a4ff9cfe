/*
** call_services.cpp - defaults of the services call evaluation uses.
*/
#include "evaluator/call_services.h"
#include "runtime/service_registry.h"

#include <ctime>
#include <limits>

#include "runtime/array.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/messages.h"
#include "runtime/service_tables.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/value.h"

namespace vosk {
namespace {

// Call evaluation reaches later layers through one table of function pointers kept here, which
// starts as a copy of kDefaults. InstallCallServices replaces the table and fills its null
// members, so callers can call through TheCallServices without testing a pointer. The plain copy,
// the clock and KeepNumbers work by themselves; the other defaults only report an error and do not
// touch the result.
void ReportMissingService() {
  ReportText(LoadListString(kEvalUnevaluableTuple), MessageClass::InternalError);
}

void CopyValue(const Value &in, Value &out) { out = in; }
void MissingPluginFunction(ObjectId, const ArrayRef &, Value &, int32_t) { ReportMissingService(); }
void MissingOptimizer(int32_t, const ArrayRef &, Value &) { ReportMissingService(); }
void MissingConsoleProcess(const ArrayRef &, Value &) { ReportMissingService(); }
double SystemTime() { return static_cast<double>(std::time(nullptr)); }

/* Numbers and warnings stay; every other scalar becomes NaN. An array is
** copied on its first change and keeps its constancy. */
bool KeepNumbers(const Value &v, ObjectId function, int16_t parameter, Value &out) {
  // Set before any test, so out holds a complete value even when the answer is false. The element
  // loop below depends on this when it stores an unchanged e.
  out = v;
  if (v.kind == kNumber || v.kind == kWarning) return false;
  if (v.kind != kArray) {
    out.SetNumber(std::numeric_limits<double>::quiet_NaN());
    return true;
  }
  ArrayBody *body = ValueAsArray(v);
  if (body == nullptr) return false;
  // A constant array stores one element for its whole length: five equal entries need one visit, a
  // constant array of length 0 none.
  const int32_t stored = body->IsConstant() ? (body->count > 0 ? 1 : 0) : body->count;
  ArrayRef copy;
  for (int32_t i = 1; i <= stored; ++i) {
    Value e;  // the element itself when it needs no change
    const bool changed = KeepNumbers(body->Element(i), function, parameter, e);
    // With (1, text, 3) nothing is allocated at i = 1. At i = 2 the copy is made and element 1
    // brought over, and from then on each element is stored, changed or not.
    if (changed && copy.IsNull()) {
      copy = MakeArray(body->count, body->IsConstant());
      if (copy.IsNull()) return false;
      ArrayRef(ValueAsArrayRef(v)).CopyDescriptorTo(copy);
      for (int32_t j = 1; j < i; ++j) copy.Body()->Element(j).Assign(body->Element(j));
    }
    if (!copy.IsNull()) copy.Body()->Element(i).Assign(e);
  }
  if (copy.IsNull()) return false;
  ValueFromArrayRef(out, copy);
  return true;
}

constexpr CallServices kDefaults = {
    CopyValue,  MissingPluginFunction, MissingPluginFunction, MissingOptimizer, MissingConsoleProcess,
    SystemTime, KeepNumbers,
};

// Built on first use, because the registration at the end of the file takes its address during
// static initialisation.
CallServices &Table() {
  static CallServices table = kDefaults;
  return table;
}

}  // namespace

const CallServices &TheCallServices() { return Table(); }

// A null member goes back to the default, not to what was installed. To change one hook, start
// from a copy of TheCallServices(). Passing the answer back later restores the earlier set.
CallServices InstallCallServices(const CallServices &services) {
  CallServices previous = Table();
  CallServices next = services;
  FillDefault(next.deepCopyValue, kDefaults.deepCopyValue);
  FillDefault(next.callPluginFunction, kDefaults.callPluginFunction);
  FillDefault(next.callPluginCallback, kDefaults.callPluginCallback);
  FillDefault(next.optimizerFunction, kDefaults.optimizerFunction);
  FillDefault(next.runConsoleProcess, kDefaults.runConsoleProcess);
  FillDefault(next.currentTime, kDefaults.currentTime);
  FillDefault(next.checkNumericArgument, kDefaults.checkNumericArgument);
  Table() = next;
  return previous;
}

// Assigns into the same object, so a reference obtained earlier from TheCallServices sees the
// defaults too.
void ResetCallServices() { Table() = kDefaults; }

}  // namespace vosk

namespace vosk {
namespace {
// Listed so that a slot left on its stand-in after start can be named.
const bool kListed = RegisterServiceTable(
    "CallServices", &Table(), &kDefaults, sizeof(CallServices),
    {
     VOSK_SERVICE_SLOT(CallServices, deepCopyValue),
     VOSK_SERVICE_SLOT(CallServices, callPluginFunction),
     VOSK_SERVICE_SLOT(CallServices, callPluginCallback),
     VOSK_SERVICE_SLOT(CallServices, optimizerFunction),
     VOSK_SERVICE_SLOT(CallServices, runConsoleProcess),
     VOSK_OWNED_SLOT(CallServices, currentTime),
     VOSK_SERVICE_SLOT(CallServices, checkNumericArgument),
    });
}  // namespace
}  // namespace vosk
