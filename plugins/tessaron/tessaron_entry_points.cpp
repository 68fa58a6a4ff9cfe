/*
** tessaron_entry_points.cpp - Tessaron's exports: loading into an engine,
** unloading, and its entry in the settings.
**
** The library stays mapped after the engine unloads it, and may be loaded
** again by a later engine start: PluginInitialize sets every global afresh
** and PluginUnload leaves none holding engine memory or ids.
*/
#include "plugins/support/plugin_entry.h"
#include "plugins/support/plugin_handles.h"
#include "plugins/support/plugin_memory.h"
#include "plugins/support/self_registration.h"
#include "plugins/tessaron/tessaron_function_table.h"
#include "plugins/tessaron/tessaron_functions.h"

namespace vosk::tessaron {

namespace {

/* The oldest host interface that has every operation Tessaron uses. */
constexpr int32_t kRequiredInterface = 22;
constexpr int32_t kParameterNamesAttribute = 53;
constexpr int16_t kPluginObjectTag = 14;
constexpr const char *kSettingsName = "Tessaron";

[[maybe_unused]] FileNullHandles nullHandles;

int32_t LibraryOf(FunctionKind kind) { return kind == kArrayLibrary ? 1 : 3; }

/* Defines one name of an entry (its name or its alias) with the shared
** attributes; the id, 0 when refused. */
ObjectId DefineName(PluginHostInterface *host, const char *name, const FunctionEntry &entry) {
  const ObjectId id = host->DefineFunction(name, entry.signature, entry.function, entry.description);
  if (id != 0) {
    host->SetAttributeText(id, kParameterNamesAttribute, entry.parameterNames);
    host->RegisterPluginObject(id, kPluginObjectTag);
  }
  return id;
}

}  // namespace

}  // namespace vosk::tessaron

using namespace vosk;
using namespace vosk::tessaron;

VOSK_PLUGIN_EXPORT int32_t PluginInitialize(PluginHostInterface *host) {
  if (!AcceptHost(host, kRequiredInterface)) return 0;
  for (FunctionEntry &entry : functionTable) {
    entry.id = DefineName(host, entry.name, entry);
    if (entry.id != 0) host->AssignBuiltinLibrary(entry.id, LibraryOf(entry.kind));
    entry.aliasId = entry.alias != nullptr ? DefineName(host, entry.alias, entry) : 0;
  }
  return 1;
}

VOSK_PLUGIN_EXPORT int32_t PluginUnload() {
  if (PluginHost() != nullptr) {
    for (FunctionEntry &entry : functionTable) {
      PluginHost()->DeleteFunction(entry.aliasId);  // 0 for no alias: the host ignores it
      PluginHost()->DeleteFunction(entry.id);
      entry.id = entry.aliasId = 0;
    }
  }
  ReleaseReductionArray();
  SetPluginHost(nullptr);
  return 1;
}

VOSK_PLUGIN_EXPORT int32_t PluginInfo() { return 0; }

VOSK_PLUGIN_EXPORT int32_t DllRegisterServer() { return RegisterPluginLibrary(kSettingsName); }
VOSK_PLUGIN_EXPORT int32_t DllUnregisterServer() { return UnregisterPluginLibrary(kSettingsName); }
