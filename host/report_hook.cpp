// report_hook.cpp - the report hook a host installs through the C API: the
// message reporter's boundaries, forwarded to the host's C function.
#include "host/report_hook.h"

#include "vosk/vosk.h"

namespace vosk {
namespace {

QuorvelEngine_ReportHook gHook = nullptr;
void *gContext = nullptr;

int32_t CodeOfClass(int32_t messageClass) {
  for (const ErrorCodeRule &rule : kErrorCodes)
    if (static_cast<int32_t>(rule.messageClass) == messageClass) return rule.code;
  return kUncountedErrorCode;
}

}  // namespace

void TellHostOfReport(int32_t messageClass, bool starts) {
  if (gHook == nullptr) return;
  // The hook is the host's code: nothing it throws may unwind the
  // reporter, which never fails.
  try {
    gHook(gContext, starts ? CodeOfClass(messageClass) : 0);
  } catch (...) {
  }
}

}  // namespace vosk

extern "C" {

void QuorvelEngine_SetReportHook(QuorvelEngine_ReportHook hook, void *context) {
  vosk::gHook = hook;
  vosk::gContext = hook != nullptr ? context : nullptr;
}

}  // extern "C"
