/*
** value_forward_services.cpp - temporary stand-ins (see the header): plain
** malloc for allocation, a bit set for the error state, free() for text
** bodies.
*/
#include "runtime/value_forward_services.h"

#include <cstdlib>

namespace vosk {

namespace {
bool gAborted = false;
uint32_t gErrorClasses = 0;
bool gFailAllocations = false;
int64_t gLiveAllocations = 0;
}  // namespace

void *OperatorNew(size_t size) noexcept {
  if (gFailAllocations) return nullptr;
  void *p = std::malloc(size == 0 ? 1 : size);
  if (p != nullptr) ++gLiveAllocations;
  return p;
}

void OperatorDelete(void *p) noexcept {
  if (p == nullptr) return;
  --gLiveAllocations;
  std::free(p);
}

void CheckMemoryHeadroom(int64_t, bool) noexcept {}

void ReportOutOfMemory() noexcept {
  gErrorClasses |= 1u << kResourceError;
  gAborted = true;
}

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
void StandInSetAllocationFailure(bool failing) noexcept { gFailAllocations = failing; }
int64_t StandInLiveAllocations() noexcept { return gLiveAllocations; }

void TexRepFree(TexRep *rep) noexcept { OperatorDelete(rep); }

xQuorvelException::~xQuorvelException() = default;

}  // namespace vosk
