/*
** pecuvel_entry_points.cpp - Pecuvel's exports: loading into an engine,
** unloading, and its entry in the settings.
**
** The library stays mapped after the engine unloads it, and may be loaded
** again by a later engine start: PluginInitialize sets every global afresh
** and PluginUnload leaves none holding engine memory or ids. The library
** object stays in the engine after unloading, as the engine keeps it.
*/
#include "plugins/pecuvel/pecuvel_function_table.h"
#include "plugins/support/plugin_entry.h"
#include "plugins/support/plugin_handles.h"
#include "plugins/support/plugin_memory.h"
#include "plugins/support/self_registration.h"

namespace vosk::pecuvel {

namespace {

/* The oldest host interface that parses parameter declarations. */
constexpr int32_t kRequiredInterface = 26;
constexpr int32_t kVersionRequiredAttribute = 90;
constexpr double kVersionRequired = 2.0;
constexpr int16_t kPluginObjectTag = 14;
constexpr const char *kSettingsName = "Pecuvel";

[[maybe_unused]] FileNullHandles nullHandles;
ObjectId libraryId = 0;
ObjectId functionIds[kFunctionCount] = {};

}  // namespace

}  // namespace vosk::pecuvel

using namespace vosk;
using namespace vosk::pecuvel;

VOSK_PLUGIN_EXPORT int32_t PluginInitialize(PluginHostInterface *host) {
  if (!AcceptHost(host, kRequiredInterface)) return 0;
  libraryId = host->NewPluginLibrary(financialLibrary.title, financialLibrary.identifier,
                                     financialLibrary.description);
  for (int i = 0; i < kFunctionCount; ++i) {
    const FinancialFunction &f = functionTable[i];
    // Made whatever id came back: the host ignores an id of 0.
    const ObjectId id = host->DefineFunctionByDeclaration(f.name, f.declaration, f.function, f.description);
    functionIds[i] = id;
    host->AddToLibrary(id, libraryId);
    host->RegisterPluginObject(id, kPluginObjectTag);
    host->SetAttribute(id, kVersionRequiredAttribute, host->MakeNumber(kVersionRequired));
  }
  return 1;
}

VOSK_PLUGIN_EXPORT int32_t PluginUnload() {
  if (PluginHost() != nullptr)
    for (ObjectId &id : functionIds) {
      PluginHost()->DeleteFunction(id);
      id = 0;
    }
  libraryId = 0;
  SetPluginHost(nullptr);
  return 1;
}

VOSK_PLUGIN_EXPORT int32_t PluginInfo() { return 0; }

VOSK_PLUGIN_EXPORT int32_t DllRegisterServer() { return RegisterPluginLibrary(kSettingsName); }
VOSK_PLUGIN_EXPORT int32_t DllUnregisterServer() { return UnregisterPluginLibrary(kSettingsName); }
