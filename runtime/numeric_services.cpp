/*
** numeric_services.cpp - the hook table of the numeric kernel and its
** defaults, the engine's own services.
*/
#include "runtime/numeric_services.h"
#include "runtime/service_registry.h"

#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/nan_comparison_warning.h"
#include "runtime/string_list_catalogue.h"

namespace vosk {

namespace {

void ReportExpOverflow() { ReportText(LoadListString(kExpOverflow), MessageClass::Warning); }

/* Until the object store installs its flag. */
void NoDeferredErrorFlag(uint8_t) {}

const NumericServices kDefaults = {
    IsAborted, WarningsEnabled, ReportExpOverflow, StoreNanComparisonWarning, NoDeferredErrorFlag,
};

NumericServices gServices = kDefaults;

template <class Hook>
Hook Or(Hook hook, Hook fallback) {
  return hook != nullptr ? hook : fallback;
}

}  // namespace

const NumericServices &CurrentNumericServices() { return gServices; }

NumericServices DefaultNumericServices() { return kDefaults; }

NumericServices InstallNumericServices(const NumericServices &services) {
  NumericServices previous = gServices;
  gServices.abortPending = Or(services.abortPending, kDefaults.abortPending);
  gServices.warningsEnabled = Or(services.warningsEnabled, kDefaults.warningsEnabled);
  gServices.reportExpOverflow = Or(services.reportExpOverflow, kDefaults.reportExpOverflow);
  gServices.makeNanComparisonWarning =
      Or(services.makeNanComparisonWarning, kDefaults.makeNanComparisonWarning);
  gServices.setDeferredErrorFlag =
      Or(services.setDeferredErrorFlag, kDefaults.setDeferredErrorFlag);
  return previous;
}

}  // namespace vosk

namespace vosk {
namespace {
// Listed so that a slot left on its stand-in after start can be named.
const bool kListed = RegisterServiceTable(
    "NumericServices", &gServices, &kDefaults, sizeof(NumericServices),
    {
     VOSK_OWNED_SLOT(NumericServices, abortPending),
     VOSK_OWNED_SLOT(NumericServices, warningsEnabled),
     VOSK_OWNED_SLOT(NumericServices, reportExpOverflow),
     VOSK_OWNED_SLOT(NumericServices, makeNanComparisonWarning),
     VOSK_SERVICE_SLOT(NumericServices, setDeferredErrorFlag),
    });
}  // namespace
}  // namespace vosk
