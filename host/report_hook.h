// report_hook.h - the report hook a host installs through the C API: told
// where each error or warning report begins and ends in the output, with
// the host error code of its class.
#ifndef VOSK_HOST_REPORT_HOOK_H
#define VOSK_HOST_REPORT_HOOK_H

#include <cstdint>

#include "runtime/error_state.h"

namespace vosk {

// Host error codes: the first class set in this order gives the code of a
// call (QuorvelEngine_GetError). A read error (text that does not scan:
// "(@)") is a syntax error to the host: it fails the call as one does.
struct ErrorCodeRule {
  MessageClass messageClass;
  int32_t code;
};
inline constexpr ErrorCodeRule kErrorCodes[] = {
    {MessageClass::ResourceError, 8},   {MessageClass::InternalError, 7},
    {MessageClass::SyntaxError, 5},     {MessageClass::ReadSyntaxError, 5},
    {MessageClass::CommandError, 4},    {MessageClass::EvaluationError, 6},
    {MessageClass::UnknownNameError, 9}, {MessageClass::Warning, 2},
    {MessageClass::QuietAbort, 10},
};
// The code a report of a class shows the host: its error code, or 1 for
// an error that the error code does not count (an error in a function's
// parameter declaration).
inline constexpr int32_t kUncountedErrorCode = 1;

// The message reporter's boundary service: a report of messageClass starts
// (starts true) or ends; passed on to the host's hook when one is set.
void TellHostOfReport(int32_t messageClass, bool starts);

}  // namespace vosk

#endif
