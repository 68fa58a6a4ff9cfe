/*
** value_forward_services.h - temporary stand-ins for the error state, used
** by the values, arrays and lists until those services exist in the engine. Each stand-in has the
** name and contract of the real service so that replacing it is a deletion.
*/
#ifndef VOSK_RUNTIME_VALUE_FORWARD_SERVICES_H
#define VOSK_RUNTIME_VALUE_FORWARD_SERVICES_H

#include <cstddef>
#include <cstdint>

#include "runtime/exceptions.h"  // the exception classes values throw
#include "runtime/tex.h"         // Tex, the text of deferred warnings
#include "vosk/shared_records.h"

namespace vosk {

enum MessageClass : int32_t { kInternalError = 6, kResourceError = 7, kQuietAbort = 9 };
bool IsAborted() noexcept;
bool HasErrorClass(int32_t messageClass) noexcept;
void ClearErrorState() noexcept;
/* Records an internal error (class 6) with its text. */
void ReportInternalError(const char *text) noexcept;

/* Control of the stand-in error state, for tests only. */
void StandInSetAborted(bool aborted) noexcept;
void StandInSetErrorClass(int32_t messageClass, bool on) noexcept;

}  // namespace vosk

#endif  // VOSK_RUNTIME_VALUE_FORWARD_SERVICES_H
