// engine_startup.cpp - the engine's start, in one ordered table.
//
// Why this order: the command channel comes first so that every later
// message reaches the host; the error state and evaluation context are
// clean before anything reports; the memory reporter is connected before the
// thresholds are set (until then every check would warn); the channels are
// open before anything writes; the file table and character classes exist
// before the lexer and the object store read names; the system objects and
// the attribute table come before the lexer and the reserved words, which
// look objects up; every layer's services are in their seams before the
// first definition is parsed; the system variables (Run among them) exist
// before the built-ins, whose declarations name Run, and the built-ins
// before the reserved words, since WHILE is both; Run's own definition
// (1 to the sample size) is parsed once names and operators are all
// known; the directories are known before the start-up files are
// read; plug-ins load after the start-up files; the start modules are made
// last, so nothing above lands in them.
#include "host/engine_startup.h"
#include "runtime/service_registry.h"

#include <string>

#include "evaluator/builtin_family_connections.h"
#include "evaluator/builtin_table.h"
#include "evaluator/call_connections.h"
#include "evaluator/elementary_connections.h"
#include "evaluator/local_connections.h"
#include "functions/array/array_block_connections.h"
#include "functions/array/array_function_connections.h"
#include "functions/probability/console_process_builtin.h"
#include "functions/probability/probability_connections.h"
#include "functions/probability/sampler_state.h"
#include "host/automation/automation_connections.h"
#include "host/command_channel.h"
#include "host/cross_layer_connections.h"
#include "host/flat_api_services.h"
#include "host/model_saving.h"
#include "host/model_state.h"
#include "host/printer_connections.h"
#include "language/function_calls.h"
#include "language/function_parameters.h"
#include "language/lexer.h"
#include "language/token_stream.h"
#include "objects/attribute_table.h"
#include "objects/builtin_objects.h"
#include "objects/current_module.h"
#include "objects/definition_changes.h"
#include "objects/module_services.h"
#include "objects/object_creation.h"
#include "objects/object_moves.h"
#include "objects/object_queries.h"
#include "objects/object_store_connections.h"
#include "objects/object_store_services.h"
#include "objects/remembered_objects.h"
#include "objects/system_objects.h"
#include "objects/system_variables.h"
#include "plugins/host/optimizer_binding.h"
#include "plugins/host/optimizer_functions.h"
#include "plugins/host/plugin_connections.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/file_services.h"
#include "runtime/file_table.h"
#include "runtime/host_hooks.h"
#include "runtime/memory_headroom.h"
#include "runtime/memory_reporting.h"
#include "runtime/number_format.h"
#include "runtime/numbered_messages.h"
#include "runtime/output_sink.h"
#include "runtime/paths.h"
#include "runtime/pstr255.h"
#include "runtime/settings.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/system_services.h"
#include "runtime/uniform_random.h"
#include "scripts/command_connections.h"
#include "scripts/channel_services.h"
#include "scripts/default_directories.h"
#include "scripts/file_reference_records.h"
#include "scripts/file_specs.h"
#include "scripts/io_channels.h"
#include "scripts/model_document.h"
#include "scripts/model_file_header.h"
#include "scripts/object_statements.h"
#include "scripts/script_reading.h"
#include "scripts/statement_dispatcher.h"
#include "scripts/statement_services.h"

namespace vosk {

namespace {

constexpr int32_t kWelcomeMessage = 2219;
constexpr int32_t kModuleClass = 11;
constexpr int32_t kSystemVariableCategory = 7;
constexpr int32_t kSysvar63 = 63;

int32_t initializedFlag = 0;
uint8_t started = 0;

void NoStep() {}
void NoPath(const char *) {}

StartupHooks hooks{NoStep, NoStep, NoStep, NoStep, NoPath, NoStep};

// --- the services this layer owns, installed in the seams that call them ---
void ReadScriptFileService(int mode, const FileSpec &spec) { ReadScriptFile(mode, spec); }
FileSpec ModelFileSpecService() {
  FileSpec spec;
  CopyModelFilePath(spec);
  return spec;
}

void RefreshFileReferenceService(const Tex &record, FileSpec &spec) {
  int32_t first = 0;
  PStr255 nameText;
  RefreshFileReference(record, first, spec, nameText);
}

void InstallEngineServices() {
  Services().readScriptFile = ReadScriptFileService;
  ChannelServices &channels = InstalledChannelServices();
  channels.engineState = EngineState;
  channels.modelFileSpec = ModelFileSpecService;
  channels.obfuscationFlag = ObfuscationFlag;
  channels.refreshFileReference = RefreshFileReferenceService;
}

void ResetScriptReadingState() {
  ClearReadFileLists();
  SetModuleInputFlag(false);
  SetObfuscationFlag(false);
  SetReadOnlyFlag(false);
}

void ResetModelLifecycleStep() {
  ResetModelLifecycle();
  ResetEngineCurrentDirectory();
}

// Every layer puts its own services into the seams of the layers below it.
void ConnectEngineLayers() {
  ConnectObjectStoreServices();
  ConnectDeclarationServices();
  ConnectCallParsing();
  ConnectStatementDispatcher();
  ConnectModelDocument();
  InstallCallEvaluation();
  ConnectArrayBlocks();
  InstallElementaryEvaluation();
  ConnectFileTextAndTimeBuiltins();
  ConnectModelSaving();
  InstallLocalEvaluation();
  ConnectArrayFunctions();
  ConnectPrinterLayers();
  ConnectConsoleProcess();
  ConnectCrossLayerServices();
  ConnectAutomationServer();
  ConnectOptimizerBinding();
  ConnectScriptCommands();
  ConnectPluginHost();
  ConnectOptimizerFunctions();

  ModuleServices modules = TheModuleServices();
  modules.engineState = EngineState;
  modules.openModelId = OpenModelId;
  InstallModuleServices(modules);
  StatementServices statements = TheStatementServices();
  statements.engineState = EngineState;
  statements.setEngineState = [](int32_t state) { (void)SetEngineState(state); };
  statements.openModelId = OpenModelId;
  statements.setOpenModelObject = SetOpenModelObject;
  InstallStatementServices(statements);
  // A host's deletion is the delete statement's: built-ins and system
  // objects are refused, and users of the object lose their links.
  TheFlatApiServices().deleteObject = DeleteObjectAndReferences;
}

struct StartStep {
  const char *name;
  void (*run)();
  bool reportsProgress;  // the host's start-up progress hook runs before it
};

// The layers' initialisers in start order (see the comment at the top).
const StartStep kStartSteps[] = {
    {"ClearErrorState", ClearErrorState, false},
    {"ResetEvaluationContext", ResetEvaluationContext, false},
    {"InstallEngineServices", InstallEngineServices, false},
    {"LoadNumberStyles", LoadNumberStyles, false},
    {"LoadNumberFillText", LoadNumberFillText, false},
    {"ResetScriptReadingState", ResetScriptReadingState, false},
    {"ConnectMemoryReporting", ConnectMemoryReporting, false},
    {"InitMemoryThresholds", InitMemoryThresholds, false},
    {"InitChannels", InitChannels, false},
    {"ResetUniformGenerator", ResetUniformGenerator, false},
    {"InitFileTable", InitFileTable, false},
    {"InitCharacterClasses", InitCharacterClasses, false},
    {"ResetClass9Objects", ResetClass9Objects, false},
    {"InitOptionFlags", InitOptionFlags, false},
    {"ResetModelState", ResetModelState, false},
    {"ResetModelLifecycle", ResetModelLifecycleStep, false},
    {"CreateSystemObjects", CreateSystemObjects, true},
    {"SetUpAttributeTable", SetUpAttributeTable, true},
    {"InitLexer", InitLexer, true},
    {"ConnectLexerToChannels", ConnectLexerToChannels, false},
    {"ConnectEngineLayers", ConnectEngineLayers, false},
    {"RegisterScriptCommands", RegisterScriptCommands, true},
    {"ResetScriptState", ResetScriptState, false},
    {"BuildSystemVariableSets", BuildSystemVariableSets, true},
    {"RegisterBuiltinFunctions", RegisterBuiltinFunctions, true},
    {"RegisterReservedWords", RegisterReservedWords, true},
    {"DefineSampleIndex", DefineSampleIndex, false},
    {"ResetObjectEditing", ResetObjectEditing, true},
    {"InitModelDirectory", InitModelDirectory, false},
    {"InitDataDirectory", InitDataDirectory, false},
    {"EngineStartSteps", EngineStartSteps, false},
    {"ConnectProbabilityFunctions", ConnectProbabilityFunctions, false},
    {"SamplingInit", SamplingInit, false},
};

// Makes a start module; the module current before stays current. A start
// module stands at the top, outside any module a start-up file left open:
// inside it, it would be deleted with that module when a model closes.
ObjectId MakeStartModule(CatalogueItem item) {
  NameText name;
  SetNameTextFromPStr255(name, PStrFrom(LoadListString(item)));
  ObjectId previous = CurrentModule();
  SetCurrentModule(0);
  try {
    CreateObjectInCurrentModule(kModuleClass, name);
  } catch (...) {
    SetCurrentModule(previous);
    throw;
  }
  // The new module is the current object; a lookup by name could find
  // another object of that name, such as a class.
  const ObjectId made = CurrentObject();
  SetCurrentModule(previous);
  return made;
}

// Runs a start-up file when it exists; answers whether it did.
bool RunStartupFile(CatalogueItem name, const std::string &path) {
  if (LoadListString(name).empty()) return false;  // no string-list file: no name
  FileSpec spec;
  MakeFileSpec(spec, PStrFrom(path), 0, 0);
  if (!FileSpecExists(spec)) return false;
  ReadScriptFile(kReadCommandId, spec);
  return true;
}

}  // namespace

int32_t &EngineInitializedFlag() { return initializedFlag; }
uint8_t EngineStarted() { return started; }
StartupHooks &TheStartupHooks() { return hooks; }

void EngineStartSteps() {
  // The start-up model is the engine's own: a name it lacks is an error in
  // it, not a variable to offer to make.
  const bool offerUnknownNames = TestOptionFlag(kOfferUnknownNamesOption);
  SetOptionFlag(kOfferUnknownNamesOption, false);
  LoadStartupModel();
  ReinstallPendingDefinitions(false);
  SetOptionFlag(kOfferUnknownNamesOption, offerUnknownNames);
  OnStartupStep();
  std::string first = WindowsDirectoryPath(LoadListString(kFirstStartupFile));
  if (RunStartupFile(kFirstStartupFile, first)) {
    FileSpec spec;
    MakeFileSpec(spec, PStrFrom(first), 0, 0);
    DeleteFileSpec(spec);
  }
  RunStartupFile(kSecondStartupFile, HomeDirectoryPath(LoadListString(kSecondStartupFile)));
  OnStartupStep();
}

bool EngineInitialize() {
  BeforeEngineStart();
  CreateCommandChannel();
  OnEngineStarting();
  if (!CanStartEngine()) return false;
  SetQuietMode(1);
  for (const StartStep &step : kStartSteps) {
    if (step.reportsProgress) OnStartupStep();
    step.run();
  }
  hooks.loadRegisteredPlugins();
  OnStartupStep();
  SetSysvar63Object(BuiltinOid(kSystemVariableCategory, kSysvar63));
  ObjectId made[3] = {MakeStartModule(kStartModule3Name), MakeStartModule(kStartModule4Name),
                      MakeStartModule(kStartModule1Name)};
  SetStartModules(made[2], made[0], made[1]);  // start modules 1, 3 and 4
  // What the start-up files left current or flagged ends with them.
  ResetEditingState();
  ResetObjectCount();
  OnEngineStarted();
  WriteString(PStrFrom(LoadMessage(kWelcomeMessage)).View());
  EndOutputLine();
  started = IsAborted() ? 0 : 1;
  hooks.loadSolverLibrary();
  return started != 0;
}

}  // namespace vosk

namespace vosk {
namespace {
// Listed so that a slot left on its stand-in after start can be named.
const StartupHooks kRegisteredDefaults = StartupHooks{NoStep, NoStep, NoStep, NoStep, NoPath, NoStep};
const bool kListed = RegisterServiceTable(
    "StartupHooks", &hooks, &kRegisteredDefaults, sizeof(StartupHooks),
    {
     VOSK_SERVICE_SLOT(StartupHooks, loadRegisteredPlugins),
     VOSK_SERVICE_SLOT(StartupHooks, loadSolverLibrary),
     VOSK_SERVICE_SLOT(StartupHooks, unloadPlugins),
     VOSK_SERVICE_SLOT(StartupHooks, notifyNewModel),
     VOSK_SERVICE_SLOT(StartupHooks, notifyModelOpened),
     VOSK_SERVICE_SLOT(StartupHooks, notifyModelClosing),
    });
}  // namespace
}  // namespace vosk
