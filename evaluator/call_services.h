/*
** call_services.h - services of later layers that call evaluation uses:
** deep copy, plug-in functions, the optimizer functions, console processes
** and the clock TODAY reads.
**
** Each is one hook. Deep copy defaults to a plain copy (values the
** evaluator hands it are not changed in place afterwards); the services
** whose absence would give a silently wrong result (plug-in, optimizer and
** console-process calls) report an internal error and leave the result as
** it was. The numeric check defaults to keeping numbers and warnings and
** making every other scalar NaN. Owners install theirs at
** engine start; tests install doubles and reset with ResetCallServices.
*/
#ifndef VOSK_EVALUATOR_CALL_SERVICES_H
#define VOSK_EVALUATOR_CALL_SERVICES_H

#include <cstdint>

#include "runtime/array.h"
#include "vosk/shared_records.h"

namespace vosk {

struct CallServices {
  /* A copy sharing nothing with the original. */
  void (*deepCopyValue)(const Value &in, Value &out);
  /* Calls a plug-in function with its evaluated arguments; may throw the
  ** plug-in exceptions. */
  void (*callPluginFunction)(ObjectId function, const ArrayRef &arguments, Value &result, int32_t mode);
  /* Calls a plug-in function's callback once with arguments already bound
  ** by its declared parameters: the binding has done the abstraction, so
  ** the plug-in sees the arguments as they are. May throw the plug-in
  ** exceptions. */
  void (*callPluginCallback)(ObjectId function, const ArrayRef &arguments, Value &result, int32_t mode);
  /* The optimizer functions, by built-in id (146 to 161). */
  void (*optimizerFunction)(int32_t id, const ArrayRef &arguments, Value &result);
  /* RUNCONSOLEPROCESS (never through a shell). */
  void (*runConsoleProcess)(const ArrayRef &arguments, Value &result);
  /* Seconds since 1 January 1970 UTC, the clock TODAY reads. */
  double (*currentTime)();
  /* out := v with its non-numeric parts replaced, for the numeric
  ** signature letters; true when something was replaced. */
  bool (*checkNumericArgument)(const Value &v, ObjectId function, int16_t parameter, Value &out);
};

/* The installed services; members are never null. */
const CallServices &TheCallServices();
/* Installs services (null members take the defaults); answers the previous
** set. */
CallServices InstallCallServices(const CallServices &services);
void ResetCallServices();

}  // namespace vosk

#endif  // VOSK_EVALUATOR_CALL_SERVICES_H
