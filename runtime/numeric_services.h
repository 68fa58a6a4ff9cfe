/*
** numeric_services.h - what the numeric kernel needs from the rest of the
** engine: the error state, the warnings switch, warning reports and the
** deferred warning of a NaN comparison.
**
** The kernel sits below the modules that own these services, so it reaches
** them only through this table of hooks. The defaults are neutral: no abort
** is pending, warnings are enabled (the engine's start value), reports go
** nowhere, and a NaN comparison yields plain NaN.
** Those modules install their hooks at start-up; tests install recording
** fakes and put the previous table back afterwards.
*/
#ifndef VOSK_RUNTIME_NUMERIC_SERVICES_H
#define VOSK_RUNTIME_NUMERIC_SERVICES_H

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
};

/* The table in force. Never null members. */
const NumericServices &CurrentNumericServices();

/* Installs `services` (null members take the defaults) and returns the
** table that was in force, so a caller can restore it. */
NumericServices InstallNumericServices(const NumericServices &services);

/* The neutral table described above. */
NumericServices DefaultNumericServices();

}  // namespace vosk

#endif  // VOSK_RUNTIME_NUMERIC_SERVICES_H
