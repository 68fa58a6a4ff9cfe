/*
** array_block_services.cpp - the placeholders behind the services of the
** array building blocks.
*/
#include "functions/array/array_block_services.h"
#include "runtime/service_registry.h"

#include "runtime/catalogue_addresses.h"
#include "runtime/messages.h"
#include "runtime/service_tables.h"
#include "runtime/string_list_catalogue.h"

namespace vosk {
namespace {

/* An owner that has not been installed: an internal error, Empty result. */
void ReportMissing(Value &result) {
  ReportText(LoadListString(kArrayServiceMissing), MessageClass::InternalError);
  result.Clear();
}

void MissingReduction(int32_t, const Value &, ObjectId, Value &result) { ReportMissing(result); }
void MissingIfThenElse(const Value &, const Value &, const Value &, Value &result) { ReportMissing(result); }
void MissingKernel(const Value &, const Value &, Value &result) { ReportMissing(result); }
void MissingDistribution(const Value &, const Value &, Value &result, int32_t, uint8_t) {
  ReportMissing(result);
}
void MissingCurve(const Value &, const Value &, Value &result, uint8_t) { ReportMissing(result); }
void MissingCumulativeCurve(const Value &, const Value &, Value &result, uint8_t, int32_t) {
  ReportMissing(result);
}
// There is no result to clear here, so the caller gets false after the error is reported.
bool MissingDiscreteTest(ObjectId) {
  ReportText(LoadListString(kArrayServiceMissing), MessageClass::InternalError);
  return false;
}
bool NotParsing() { return false; }

// The one source for the initial table, for null members at installation and for the reset. A new
// service needs an entry here, a FillDefault line below and a slot in the registration list.
constexpr ArrayBlockServices kDefaults = {
    .reduceOverIndex = MissingReduction,
    .evaluateIfThenElse = MissingIfThenElse,
    .builtin15Kernel = MissingKernel,
    .builtin64Kernel = MissingKernel,
    .twoParameterDistribution = MissingDistribution,
    .densityCurveKernel = MissingCurve,
    .cumulativeCurveKernel = MissingCumulativeCurve,
    .isDiscreteVariable = MissingDiscreteTest,
    .isParsingStoredResult = NotParsing,
};
// Initialised from a constant, so the table is ready before dynamic initialisers run and an early
// installation is not overwritten.
ArrayBlockServices gServices = kDefaults;

}  // namespace

// Refers to the live table, so a kept reference sees later installations. Copy it to hold a fixed
// set.
const ArrayBlockServices &BlockServices() { return gServices; }

ArrayBlockServices InstallArrayBlockServices(const ArrayBlockServices &services) {
  // Copied before the overwrite, so the caller can install the returned set again to restore the
  // earlier state.
  const ArrayBlockServices previous = gServices;
  gServices = services;
  FillDefault(gServices.reduceOverIndex, kDefaults.reduceOverIndex);
  FillDefault(gServices.evaluateIfThenElse, kDefaults.evaluateIfThenElse);
  FillDefault(gServices.builtin15Kernel, kDefaults.builtin15Kernel);
  FillDefault(gServices.builtin64Kernel, kDefaults.builtin64Kernel);
  FillDefault(gServices.twoParameterDistribution, kDefaults.twoParameterDistribution);
  FillDefault(gServices.densityCurveKernel, kDefaults.densityCurveKernel);
  FillDefault(gServices.cumulativeCurveKernel, kDefaults.cumulativeCurveKernel);
  FillDefault(gServices.isDiscreteVariable, kDefaults.isDiscreteVariable);
  FillDefault(gServices.isParsingStoredResult, kDefaults.isParsingStoredResult);
  return previous;
}

// Drops the functions of all owners at once, so those still needed must be installed again
// afterwards.
void ResetArrayBlockServices() { gServices = kDefaults; }

}  // namespace vosk

namespace vosk {
namespace {
// Listed so that a slot left on its stand-in after start can be named.
const bool kListed = RegisterServiceTable(
    "ArrayBlockServices", &gServices, &kDefaults, sizeof(ArrayBlockServices),
    {
     VOSK_SERVICE_SLOT(ArrayBlockServices, reduceOverIndex),
     VOSK_SERVICE_SLOT(ArrayBlockServices, evaluateIfThenElse),
     VOSK_SERVICE_SLOT(ArrayBlockServices, builtin15Kernel),
     VOSK_SERVICE_SLOT(ArrayBlockServices, builtin64Kernel),
     VOSK_SERVICE_SLOT(ArrayBlockServices, twoParameterDistribution),
     VOSK_SERVICE_SLOT(ArrayBlockServices, densityCurveKernel),
     VOSK_SERVICE_SLOT(ArrayBlockServices, cumulativeCurveKernel),
     VOSK_SERVICE_SLOT(ArrayBlockServices, isDiscreteVariable),
     VOSK_SERVICE_SLOT(ArrayBlockServices, isParsingStoredResult),
    });
}  // namespace
}  // namespace vosk
