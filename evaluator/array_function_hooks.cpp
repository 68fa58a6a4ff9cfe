/*
** array_function_hooks.cpp - the placeholders of the array-function hooks.
*/
#include "evaluator/array_function_hooks.h"
#include "runtime/service_registry.h"

#include "runtime/catalogue_addresses.h"
#include "runtime/messages.h"
#include "runtime/string_list_catalogue.h"

namespace vosk {

namespace {

void ReportMissingOwner() {
  ReportText(LoadListString(kEvalUnevaluableTuple), MessageClass::InternalError);
}

bool MissingAllNearlyEqual(const Value &, double) {
  ReportMissingOwner();
  return false;
}

// Leaves the out value as the caller passed it; only the report shows that no fold took place.
void MissingFold(const Value &, int32_t, Value &) { ReportMissingOwner(); }

constexpr ArrayFunctionHooks kPlaceholders = {MissingAllNearlyEqual, MissingFold};

// The function-local static is set up from a constant, so the table is usable even by code that
// runs during static initialisation, such as the registration below.
ArrayFunctionHooks &Table() {
  static ArrayFunctionHooks table = kPlaceholders;
  return table;
}

}  // namespace

// Refers to the live table, so a reference kept by a caller sees later installs and resets.
const ArrayFunctionHooks &TheArrayFunctionHooks() { return Table(); }

ArrayFunctionHooks InstallArrayFunctionHooks(const ArrayFunctionHooks &hooks) {
  // Copied before the table is overwritten; installing this copy again restores the earlier set.
  const ArrayFunctionHooks previous = Table();
  ArrayFunctionHooks next = hooks;
  // A null member falls back to the placeholder, not to the hook installed before: {f, nullptr}
  // also removes an earlier fold.
  if (next.allNearlyEqual == nullptr) next.allNearlyEqual = kPlaceholders.allNearlyEqual;
  if (next.foldArrayElements == nullptr) next.foldArrayElements = kPlaceholders.foldArrayElements;
  Table() = next;
  return previous;
}

void ResetArrayFunctionHooks() { Table() = kPlaceholders; }

}  // namespace vosk

namespace vosk {
namespace {
// Listed so that a slot left on its stand-in after start can be named.
const bool kListed = RegisterServiceTable(
    "ArrayFunctionHooks", &Table(), &kPlaceholders, sizeof(ArrayFunctionHooks),
    {
     VOSK_SERVICE_SLOT(ArrayFunctionHooks, allNearlyEqual),
     VOSK_SERVICE_SLOT(ArrayFunctionHooks, foldArrayElements),
    });
}  // namespace
}  // namespace vosk
