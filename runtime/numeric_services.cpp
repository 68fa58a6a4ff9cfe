/*
** numeric_services.cpp - the hook table of the numeric kernel and its
** neutral defaults.
*/
#include "runtime/numeric_services.h"

#include "runtime/numeric_kernel.h"

namespace vosk {

namespace {

bool NoAbortPending() { return false; }
bool WarningsOn() { return true; }
void ReportNothing() {}

void PlainNanInstead(Value &result) {
  result.kind = kNumber;
  result.payload.number = EngineNaN();
}

const NumericServices kDefaults = {
    NoAbortPending, WarningsOn, ReportNothing, PlainNanInstead,
};

NumericServices gServices = kDefaults;

}  // namespace

const NumericServices &CurrentNumericServices() { return gServices; }

NumericServices DefaultNumericServices() { return kDefaults; }

NumericServices InstallNumericServices(const NumericServices &services) {
  NumericServices previous = gServices;
  gServices.abortPending = services.abortPending ? services.abortPending : kDefaults.abortPending;
  gServices.warningsEnabled =
      services.warningsEnabled ? services.warningsEnabled : kDefaults.warningsEnabled;
  gServices.reportExpOverflow =
      services.reportExpOverflow ? services.reportExpOverflow : kDefaults.reportExpOverflow;
  gServices.makeNanComparisonWarning = services.makeNanComparisonWarning
                                           ? services.makeNanComparisonWarning
                                           : kDefaults.makeNanComparisonWarning;
  return previous;
}

}  // namespace vosk
