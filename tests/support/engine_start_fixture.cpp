// engine_start_fixture.cpp - engine-start steps for tests.
#include "support/engine_start_fixture.h"

#include <memory>

#include "evaluator/builtin_table.h"
#include "evaluator/elementary_connections.h"
#include "language/parameter_declarations.h"
#include "language/lexer.h"
#include "objects/attribute_store.h"
#include "objects/attribute_table.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/current_module.h"
#include "objects/definition_changes.h"
#include "objects/evaluation_reports.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "objects/object_store_connections.h"
#include "objects/object_store_hooks.h"
#include "objects/object_moves.h"
#include "objects/object_store_services.h"
#include "objects/module_services.h"
#include "objects/remembered_objects.h"
#include "objects/system_objects.h"
#include "objects/system_variables.h"
#include "objects/object_queries.h"
#include "objects/index_elements.h"
#include "objects/value_compute_services.h"
#include "runtime/error_state.h"
#include "runtime/message_services.h"
#include "runtime/pstr255.h"

namespace vosk::test {

// Brings the engine up on clean process-wide state and takes it apart again. StartEngineForTest
// resets what an earlier run may have left, then runs the start steps in engine order and hands
// back the capturing sink, which the fixture keeps in sink_ and TakeOutput empties.
// StopEngineForTest undoes the same globals, so each start needs its stop before the next test.
CapturingSink *StartEngineForTest(bool builtins) {
  auto sink = std::make_unique<CapturingSink>();
  // Taken before the move, which leaves sink null; the installed sink is the owner from then on.
  CapturingSink *captured = sink.get();
  InstallOutputSink(std::move(sink));
  ResetMessageServices();
  InstallCatalogueForTesting(ShippedCatalogue());
  EngineErrorState() = ErrorState{};
  ResetAllErrors();
  ResetObjectStoreHooks();

  // Engine start, in its order.
  ClearErrorState();
  InitOptionFlags();
  ResetEvaluationContext();
  InitCharacterClasses();
  ResetClass9Objects();
  ResetObjectEditing();
  ResetModelState();
  CreateSystemObjects();
  SetUpAttributeTable();
  InitLexer();
  BuildSystemVariableSets();
  if (builtins) RegisterBuiltinFunctions();
  RegisterReservedWords();
  // Stays after the steps that make system objects and built-ins, so that the reset covers them
  // too.
  ResetObjectCount();
  return captured;
}

void StopEngineForTest() {
  // The table's reset frees records, not their attributes; values held there
  // may also keep records alive by id (an array over its own object).
  TheObjectMap().VisitAll([](const ObjRef &r) { FreeAttributeList(r->id); });
  // Has to follow the visit above: once the map is emptied there are no ids left to reach the
  // attribute lists by.
  TheObjectMap().Reset();
  ClearBuiltinGroups();
  ClearCustomTypesForTesting();
  ResetModelState();
  ForgetTitledObjects();
  ClearCurrentObject();
  ClearSystemVariables();
  ResetSystemVariableHooks();
  ResetIndexElementHooks();
  ResetObjectStoreServices();
  ResetValueComputeServices();
  ResetModuleServices();
  ClearFunctionCallChain();
  ResetClass9Objects();
  ResetEvaluationContext();
  SetCurrentModule(0);
  SetDeferredErrorFlag(0);  // raised by the warnings a test made
  DisconnectObjectStoreServices();
  UninstallElementaryEvaluation();
  ResetObjectStoreHooks();
  // Replaces the capturing sink, so the pointer StartEngineForTest returned must not be read from
  // here on.
  InstallOutputSink(nullptr);
  ResetMessageServices();
  UnloadCatalogueForTesting();
  EngineErrorState() = ErrorState{};
  ResetAllErrors();
}

// The swap leaves the sink empty, so a second call returns just what was written since the first.
std::string EngineStartTest::TakeOutput() {
  std::string text;
  text.swap(sink_->text);
  return text;
}

}  // namespace vosk::test
