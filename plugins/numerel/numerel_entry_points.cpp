/*
** numerel_entry_points.cpp - Numerel's exports: loading into an engine,
** unloading, and its entry in the settings.
**
** The library stays mapped after the engine unloads it, and may be loaded
** again by a later engine start: PluginInitialize sets every global afresh
** and PluginUnload leaves none holding engine memory or ids. The library
** object and SVDINDEX stay in the engine after unloading, as the engine
** keeps them.
*/
#include "plugins/numerel/numerel_function_table.h"
#include "plugins/support/plugin_entry.h"
#include "plugins/support/plugin_handles.h"
#include "plugins/support/plugin_memory.h"
#include "plugins/support/self_registration.h"

namespace vosk::numerel {

namespace {

/* The oldest host interface that parses parameter declarations. */
constexpr int32_t kRequiredInterface = 23;
constexpr int32_t kVersionRequiredAttribute = 90;
constexpr int16_t kPluginFunctionTag = 14;
constexpr int16_t kPluginIndexTag = 13;
constexpr const char *kSettingsName = "Numerel";

[[maybe_unused]] FileNullHandles nullHandles;
ObjectId libraryId = 0;
ObjectId functionIds[kFunctionCount] = {};
ObjectId svdIndexId = 0;

}  // namespace

ObjectId SvdIndex() { return svdIndexId; }

}  // namespace vosk::numerel

using namespace vosk;
using namespace vosk::numerel;

VOSK_PLUGIN_EXPORT int32_t PluginInitialize(PluginHostInterface *host) {
  ForgetItemIndex(false);
  if (!AcceptHost(host, kRequiredInterface)) return 0;
  libraryId = host->NewPluginLibrary(mathLibrary.title, mathLibrary.identifier, mathLibrary.description);
  for (int i = 0; i < kFunctionCount; ++i) {
    const MathFunction &f = mathFunctionTable[i];
    // No returned id is tested: the host ignores an id of 0.
    const ObjectId id = host->DefineFunctionByDeclaration(f.name, f.declaration, f.function, f.description);
    functionIds[i] = id;
    if (f.libraryCode >= 1 && f.libraryCode <= 7)
      host->AssignBuiltinLibrary(id, static_cast<int32_t>(f.libraryCode) - 1);
    else if (f.libraryCode == kOwnLibrary)
      host->AddToLibrary(id, libraryId);
    host->RegisterPluginObject(id, kPluginFunctionTag);
    if (f.versionRequired != 0)
      host->SetAttribute(id, kVersionRequiredAttribute, host->MakeNumber(static_cast<double>(f.versionRequired)));
  }
  svdIndexId = host->DefineIndex("SVDINDEX", "['U','W','V']");
  host->RegisterPluginObject(svdIndexId, kPluginIndexTag);
  return 1;
}

VOSK_PLUGIN_EXPORT int32_t PluginUnload() {
  if (PluginHost() != nullptr)
    for (ObjectId &id : functionIds) {
      PluginHost()->DeleteFunction(id);
      id = 0;
    }
  libraryId = 0;
  svdIndexId = 0;
  ForgetItemIndex(true);
  SetPluginHost(nullptr);
  return 1;
}

VOSK_PLUGIN_EXPORT int32_t PluginInfo() { return 0; }

VOSK_PLUGIN_EXPORT int32_t DllRegisterServer() { return RegisterPluginLibrary(kSettingsName); }
VOSK_PLUGIN_EXPORT int32_t DllUnregisterServer() { return UnregisterPluginLibrary(kSettingsName); }
