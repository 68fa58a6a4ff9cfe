// optimizer_functions.cpp - the dispatch of the optimization built-ins by
// id. Definitions and queries each live in their own file; ids without an
// owner yet answer as the evaluator does for a call it cannot evaluate.
#include "plugins/host/optimizer_functions.h"

#include "evaluator/call_services.h"
#include "plugins/host/nonlinear_definition.h"
#include "plugins/host/problem_definition.h"
#include "plugins/host/problem_files.h"
#include "plugins/host/sensitivity_queries.h"
#include "plugins/host/solution_queries.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/messages.h"
#include "runtime/string_list_catalogue.h"

namespace vosk {

void CallOptimizerFunction(int32_t id, const ArrayRef &arguments, Value &result) {
  if (id == kLpDefineId) {
    LpDefine(arguments, result);
  } else if (id == kQpDefineId) {
    QpDefine(arguments, result);
  } else if (id == kNlpDefineId) {
    NlpDefine(arguments, result);
  } else if (!RunSolutionQuery(id, arguments, result) && !RunSensitivityQuery(id, arguments, result) &&
             !RunProblemFileFunction(id, arguments, result)) {
    ReportText(LoadListString(kEvalUnevaluableTuple), MessageClass::InternalError);
  }
}

void ConnectOptimizerFunctions() {
  CallServices calls = TheCallServices();
  calls.optimizerFunction = CallOptimizerFunction;
  (void)InstallCallServices(calls);
}

}  // namespace vosk
