/*
** value_forward_services.cpp - temporary stand-ins (see the header): a bit
** set for the error state.
*/
#include "runtime/value_forward_services.h"

namespace vosk {

namespace {
bool gAborted = false;
uint32_t gErrorClasses = 0;
}  // namespace

bool IsAborted() noexcept { return gAborted; }
bool HasErrorClass(int32_t messageClass) noexcept { return (gErrorClasses >> messageClass) & 1u; }

void ClearErrorState() noexcept {
  if (HasErrorClass(kResourceError)) return;
  gErrorClasses = 0;
  gAborted = false;
}

void ReportInternalError(const char *) noexcept { gErrorClasses |= 1u << kInternalError; }

void StandInSetAborted(bool aborted) noexcept { gAborted = aborted; }
void StandInSetErrorClass(int32_t messageClass, bool on) noexcept {
  if (on) gErrorClasses |= 1u << messageClass;
  else gErrorClasses &= ~(1u << messageClass);
}

}  // namespace vosk
