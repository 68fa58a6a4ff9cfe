/*
** numeric_services.h - what the numeric kernel needs from the rest of the
** engine: the error state, the warnings switch, warning reports and the
** deferred warning of a NaN comparison.
**
** The kernel reaches them only through this table of hooks, so tests can
** install recording fakes (and put the previous table back afterwards). The
** defaults are the engine's own services: the error state's abort flag and
** warnings switch, the message reporter, and a NanComparisonWarning. The
** one service that lives above the runtime, the object store's
** deferred-error flag, defaults to doing nothing until the object store
** installs its setter.
*/
#ifndef VOSK_RUNTIME_NUMERIC_SERVICES_H
#define VOSK_RUNTIME_NUMERIC_SERVICES_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

struct NumericServices {
  /* True while an abort is pending in the error state. */
  bool (*abortPending)();
  /* True while warnings are shown: not inside an IGNOREWARNINGS argument
  ** and the warnings system variable is non-zero. */
  bool (*warningsEnabled)();
  /* Reports the overflow of e^x (catalogue text (1030, 9)) as a Warning. */
  void (*reportExpOverflow)();
  /* Makes `result` (whose payload is already released) a Warning value
  ** holding a new NaN-comparison report object, which raises the
  ** deferred-error flag. */
  void (*makeNanComparisonWarning)(Value &result);
  /* Sets the object store's deferred-error flag (raised by every new
  ** deferred warning). */
  void (*setDeferredErrorFlag)(uint8_t flag);
};

/* The table in force. Never null members. */
const NumericServices &CurrentNumericServices();

/* Installs `services` (null members take the defaults) and returns the
** table that was in force, so a caller can restore it. */
NumericServices InstallNumericServices(const NumericServices &services);

/* The engine's table described above. */
NumericServices DefaultNumericServices();

}  // namespace vosk

#endif  // VOSK_RUNTIME_NUMERIC_SERVICES_H
