// optimizer_functions.h - the one dispatch by built-in id of the
// optimization built-ins (ids 146 to 161), installed as the evaluator's
// optimizer hook at engine start.
#ifndef VOSK_PLUGINS_HOST_OPTIMIZER_FUNCTIONS_H
#define VOSK_PLUGINS_HOST_OPTIMIZER_FUNCTIONS_H

#include <cstdint>

#include "runtime/array.h"
#include "vosk/shared_records.h"

namespace vosk {

// Runs built-in id on its bound arguments; an id not built yet reports
// "This kind of call cannot be evaluated" as an internal error.
void CallOptimizerFunction(int32_t id, const ArrayRef &arguments, Value &result);

// Installs CallOptimizerFunction into the call services.
void ConnectOptimizerFunctions();

}  // namespace vosk

#endif
