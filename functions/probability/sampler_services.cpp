/*
** sampler_services.cpp - the default services behind the sampler.
*/
#include "functions/probability/sampler_services.h"
#include "runtime/service_registry.h"

#include <cmath>

#include "runtime/catalogue_addresses.h"
#include "runtime/messages.h"
#include "runtime/string_list_catalogue.h"

namespace vosk {

namespace {

struct StandInVariable {
  int32_t number;
  double defaultValue;
  double value;
};

// The variables the sampler and its helpers read, at their defaults; any
// other number reads 0 and ignores stores.
StandInVariable g_variables[] = {
    {kSampleSizeVariable, 100.0, 100.0},
    {kSamplingMethodVariable, 0.0, 0.0},
    {kRandomSeedVariable, 99.0, 99.0},
    {kUniformGeneratorVariable, 0.0, 0.0},
};

StandInVariable *FindVariable(int32_t n) {
  for (StandInVariable &v : g_variables) {
    if (v.number == n) return &v;
  }
  return nullptr;
}

double StandInGet(int32_t n) {
  const StandInVariable *v = FindVariable(n);
  return v == nullptr ? 0.0 : v->value;
}

void StandInSet(int32_t n, double value) {
  StandInVariable *v = FindVariable(n);
  if (v != nullptr) v->value = value;
}

void ReportMathWarning(uint16_t item) {
  ReportText(LoadListString(kMathMessages, item), MessageClass::Warning);
}

bool NoResultYet() { return true; }

constexpr SamplerServices kDefaults = {
    StandInGet,         // systemVariable: GetSystemVariable (stand-in)
    StandInSet,         // setSystemVariable: SetSystemVariable on the variable's object (stand-in)
    ReportMathWarning,  // reportMathMessage: ReportMathMessage (stand-in)
    NoResultYet,        // currentObjectHasNoResult: CurrentObjectHasNoResult (stand-in)
};

SamplerServices g_services = kDefaults;

}  // namespace

SamplerServices &CurrentSamplerServices() { return g_services; }
const SamplerServices &DefaultSamplerServices() { return kDefaults; }

void ResetStandInSystemVariables() {
  for (StandInVariable &v : g_variables) v.value = v.defaultValue;
}

int32_t SampleSize() {
  const double n = SamplerVariable(kSampleSizeVariable);
  if (!(n > 0.0)) return 0;
  if (n > 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(n);
}

int32_t SamplingMethod() {
  const double m = SamplerVariable(kSamplingMethodVariable);
  if (!(m > -1e9 && m < 1e9)) return -1;
  return static_cast<int32_t>(m);
}

}  // namespace vosk

namespace vosk {
namespace {
// Listed so that a slot left on its stand-in after start can be named.
const bool kListed = RegisterServiceTable(
    "SamplerServices", &g_services, &kDefaults, sizeof(SamplerServices),
    {
     VOSK_SERVICE_SLOT(SamplerServices, systemVariable),
     VOSK_SERVICE_SLOT(SamplerServices, setSystemVariable),
     VOSK_SERVICE_SLOT(SamplerServices, reportMathMessage),
     VOSK_SERVICE_SLOT(SamplerServices, currentObjectHasNoResult),
    });
}  // namespace
}  // namespace vosk
