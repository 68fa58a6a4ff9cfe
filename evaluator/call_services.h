/*
** call_services.h - services of other layers that call evaluation uses:
** value computation's constraint check, argument substitution and warning
** resolution, deep copy, the statement dispatcher, plug-in functions, the
** optimizer functions and console processes.
**
** Each is one hook. Where an obvious neutral answer exists the default
** gives it (substitution and deep copy copy the value, the constraint
** check and warning resolution do nothing, no check evaluation is active);
** the services whose absence would give a silently wrong result (plug-in,
** optimizer and console-process calls, running a statement) report an
** internal error and leave the result as it was. Owners install theirs at
** engine start; tests install doubles and reset with ResetCallServices.
*/
#ifndef VOSK_EVALUATOR_CALL_SERVICES_H
#define VOSK_EVALUATOR_CALL_SERVICES_H

#include <cstdint>

#include "runtime/array.h"
#include "vosk/shared_records.h"

namespace vosk {

struct CallServices {
  /* A copy of in with every parameter reference replaced by the argument
  ** of the innermost call. */
  void (*substituteCallArguments)(const Value &in, Value &out);
  /* Evaluates the object's attribute-29 check in the mode. */
  void (*checkObjectConstraint)(ObjectId object, int32_t mode);
  /* Replaces every deferred warning inside value by its substitute. */
  void (*resolveDeferredErrors)(Value &value);
  /* True while an attribute-29 check is being evaluated. */
  bool (*inCheckEvaluation)();
  /* Records that a check reported its own message. */
  void (*setCheckMessageReported)(bool on);
  /* A copy sharing nothing with the original. */
  void (*deepCopyValue)(const Value &in, Value &out);
  /* Runs one statement of the current input. */
  void (*dispatchScriptStatement)();
  /* Calls a plug-in function with its evaluated arguments; may throw the
  ** plug-in exceptions. */
  void (*callPluginFunction)(ObjectId function, const ArrayRef &arguments, Value &result, int32_t mode);
  /* The optimizer functions, by built-in id (146 to 161). */
  void (*optimizerFunction)(int32_t id, const ArrayRef &arguments, Value &result);
  /* RUNCONSOLEPROCESS (never through a shell). */
  void (*runConsoleProcess)(const ArrayRef &arguments, Value &result);
  /* Seconds since 1 January 1970 UTC, the clock TODAY reads. */
  double (*currentTime)();
};

/* The installed services; members are never null. */
const CallServices &TheCallServices();
/* Installs services (null members take the defaults); answers the previous
** set. */
CallServices InstallCallServices(const CallServices &services);
void ResetCallServices();

}  // namespace vosk

#endif  // VOSK_EVALUATOR_CALL_SERVICES_H
