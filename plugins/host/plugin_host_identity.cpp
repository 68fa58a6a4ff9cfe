// plugin_host_identity.cpp - the host operations that name the engine and
// the plug-in (slots 1 to 7) and store a plug-in's event callbacks (slots
// 63 to 71).
//
// The callback slots find the record by the module handle passed, not by
// the host they are called on: a plug-in may register on behalf of the
// library it names. A handle of no loaded plug-in stores nothing.
#include <string>

#include "objects/system_variables.h"
#include "plugins/host/plugin_host.h"
#include "plugins/host/plugin_manager.h"
#include "runtime/numbered_messages.h"

namespace vosk {

namespace {

template <class Callback>
void StoreCallback(ModuleHandle module, Callback PluginRecord::*field, Callback callback) {
  if (PluginRecord *record = FindPluginRecord(module)) record->*field = callback;
}

}  // namespace

int32_t PluginHost::InterfaceVersion() { return kPluginInterfaceVersion; }

void PluginHost::EngineVersion(int32_t *major, int32_t *minor, int32_t *revision) {
  int32_t parts[3] = {2, 1, 0};  // the answer when the version text is missing
  const std::string version = VersionText();
  if (!version.empty()) {
    const int16_t length = static_cast<int16_t>(version.size() > 255 ? 255 : version.size());
    int16_t position = -1;
    for (int32_t &part : parts) part = ParseVersionNumber(version.c_str(), position, length);
  }
  if (major != nullptr) *major = parts[0];
  if (minor != nullptr) *minor = parts[1];
  if (revision != nullptr) *revision = parts[2];
}

ModuleHandle PluginHost::EngineModule() { return EngineModuleHandle(); }
ModuleHandle PluginHost::PluginModule() { return module_; }
int32_t PluginHost::Reserved5() { return 0; }
SettingsKeyHandle PluginHost::EngineRegistryKey() { return EngineSettingsKey(); }
SettingsKeyHandle PluginHost::PluginRegistryKey() { return key_; }

void PluginHost::OnNewModel(ModuleHandle module, PluginEventCallback callback) {
  StoreCallback(module, &PluginRecord::newModel, callback);
}
void PluginHost::OnModelOpened(ModuleHandle module, PluginModelOpenedCallback callback) {
  StoreCallback(module, &PluginRecord::modelOpened, callback);
}
void PluginHost::OnModelClosing(ModuleHandle module, PluginEventCallback callback) {
  StoreCallback(module, &PluginRecord::modelClosing, callback);
}
void PluginHost::SetSpareCallback1(ModuleHandle module, PluginEventCallback callback) {
  if (PluginRecord *record = FindPluginRecord(module)) record->spare[0] = callback;
}
void PluginHost::SetSpareCallback2(ModuleHandle module, PluginEventCallback callback) {
  if (PluginRecord *record = FindPluginRecord(module)) record->spare[1] = callback;
}
void PluginHost::SetSpareCallback3(ModuleHandle module, PluginEventCallback callback) {
  if (PluginRecord *record = FindPluginRecord(module)) record->spare[2] = callback;
}
void PluginHost::OnObjectRemoved(ModuleHandle module, PluginObjectRemovedCallback callback) {
  StoreCallback(module, &PluginRecord::objectRemoved, callback);
}
void PluginHost::OnObjectRenamed(ModuleHandle module, PluginObjectRenamedCallback callback) {
  StoreCallback(module, &PluginRecord::objectRenamed, callback);
}
void PluginHost::SetIndexedCallback(ModuleHandle module, int32_t number, PluginEventCallback callback) {
  if (number < 0 || number >= kPluginIndexedCallbacks) return;
  if (PluginRecord *record = FindPluginRecord(module)) record->indexed[number] = callback;
}

}  // namespace vosk
