// statement_services.h - services of other layers that the statement
// dispatcher, the argument readers and the object statements call.
//
// Each service is one hook with a neutral default, so statements run before
// their owners exist: there is no current object, an input expression is
// read and dropped, display commands show nothing, the model state is "no
// model". The owner of a service installs it once at engine start; tests
// install doubles and put the defaults back with ResetStatementServices.
#ifndef VOSK_SCRIPTS_STATEMENT_SERVICES_H
#define VOSK_SCRIPTS_STATEMENT_SERVICES_H

#include <cstdint>

#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

struct StatementServices {
  // Parses the statement from its start as an expression, evaluates it and
  // prints the result. Default: the rest of the input is read and dropped.
  void (*evaluateInputExpression)();
  // Shows an object (mode, flag) and prints an object's value. Defaults:
  // nothing.
  void (*showObject)(ObjectId object, int32_t mode, int32_t flag);
  void (*valueCommand)(ObjectId object);
  // Writes attribute n of an object in the number format of system variable
  // 1. Default: the stored text of the attribute.
  void (*printAttribute)(ObjectId object, int32_t n);
  // The engine state (0 no model, 1 new, 2 opened), the open model and its
  // setters. Defaults: 0, 0, nothing.
  int32_t (*engineState)();
  void (*setEngineState)(int32_t state);
  ObjectId (*openModelId)();
  void (*setOpenModelObject)(ObjectId object);
  // Completes a new module-like object. Default: nothing.
  void (*newModuleStatement)(ObjectId module, int32_t flag);
  // Moves an object into a module, with the upkeep of its links. Default:
  // the parent and contents attributes are set.
  void (*moveObjectToModule)(ObjectId object, ObjectId module);
  // Deletes a module and everything it contains. Default: the contents
  // first, then the module, with no upkeep beyond the contents lists.
  void (*deleteObjectTree)(ObjectId module);
  // Tells the model document about a new linked module and a deleted one.
  // Defaults: nothing.
  void (*documentSetModule)(ObjectId module);
  void (*documentForgetModule)(ObjectId module);
  // Replaces the text of system variable 63 (when the object it names goes).
  // Default: nothing.
  void (*setSysvar63Text)(const Tex &text);
  // The object system variable 63 names, and the one whose attributes only
  // quiet mode 1 may change (system variable 62). Defaults: 0.
  ObjectId (*sysvar63Object)();
  ObjectId (*sysvar62Object)();
  // Clears the object store's flag of unsaved model changes. Default:
  // nothing.
  void (*clearModelChanged)();
};

StatementServices &TheStatementServices();
// Installs services (null members take the defaults); answers the previous.
StatementServices InstallStatementServices(const StatementServices &services);
void ResetStatementServices();

// The module a statement works in: the current module, or, past the Close
// of the top module in a file read (no module is current there, while the
// model stays open), the open model. A statement there must neither put an
// object outside every module nor save an empty model. 0 when neither is.
ObjectId ModuleStatementsWorkIn();

}  // namespace vosk

#endif
