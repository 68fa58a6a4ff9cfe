// engine_shutdown.cpp - the farewell and the dismantling of the engine.
#include "host/engine_shutdown.h"

#include "evaluator/builtin_table.h"
#include "functions/probability/sampler_state.h"
#include "host/command_channel.h"
#include "host/engine_startup.h"
#include "host/model_state.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/current_module.h"
#include "objects/definition_changes.h"
#include "objects/evaluation_reports.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "objects/object_queries.h"
#include "objects/remembered_objects.h"
#include "objects/system_variables.h"
#include "plugins/host/sensitivity_queries.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/definition_sources.h"
#include "runtime/error_state.h"
#include "runtime/host_hooks.h"
#include "runtime/output_sink.h"
#include "runtime/string_list_catalogue.h"
#include "scripts/io_channels.h"
#include "scripts/model_document.h"
#include "scripts/model_file_header.h"
#include "scripts/script_reading.h"

namespace vosk {

void EngineTerminate() {
  EndOutputLine();
  WriteString(LoadListString(kFarewellLead));
  WriteChar(' ');
  WriteString(RememberedModelName().View());
  WriteChar('.');
  EndOutputLine();
  CloseFileChannels();
  AfterEngineTerminate();
}

void DismantleEngine() {
  // A start that failed after loading plug-ins never reached Terminate:
  // they go first, while the objects they made still exist.
  TheStartupHooks().unloadPlugins();
  // RANGE is held by id beyond the table's own reference; unless that is
  // dropped, the record outlives the reset.
  ReleaseRangeIndex();
  // The table's reset frees records, not their attributes; values held
  // there may keep records alive by id, so the attributes go first.
  TheObjectMap().VisitAll([](const ObjRef &r) { FreeAttributeList(r->id); });
  // The walk never reaches Run, above the ids it visits; Run's definition
  // names the sample size's record and its value holds arrays.
  if (TheObjectMap().IsUsed(kRunObjectId)) FreeAttributeList(kRunObjectId);
  TheObjectMap().Reset();
  ResetClass9Objects();
  ClearBuiltinGroups();
  ClearSystemVariables();
  ForgetTitledObjects();
  ClearCurrentObject();
  ClearFunctionCallChain();
  SetCurrentModule(0);
  SetStartModules(0, 0, 0);
  ResetModelState();
  ResetEvaluationContext();
  ResetModelLifecycle();
  ClearReadFileLists();
  ForgetDefinitionSources();
  SetModuleInputFlag(false);
  SetObfuscationFlag(false);
  SetReadOnlyFlag(false);
  SamplingShutdown();
  // The document forgets the model, so a restarted engine has none to save.
  DocumentClearChanges();
  ResetAllErrors();
  // Nothing is handed out after the shut-down, so the command channel goes
  // too; a library unloaded afterwards leaves nothing behind.
  DestroyCommandChannel();
}

}  // namespace vosk
