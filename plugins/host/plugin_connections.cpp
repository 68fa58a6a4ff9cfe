// plugin_connections.cpp - installs the plug-in manager in the seams that
// call it.
#include "plugins/host/plugin_connections.h"

#include "evaluator/call_services.h"
#include "host/engine_startup.h"
#include "language/call_parsing.h"
#include "objects/index_elements.h"
#include "objects/object_store_hooks.h"
#include "plugins/host/plugin_calls.h"
#include "plugins/host/plugin_functions.h"
#include "plugins/host/plugin_manager.h"

namespace vosk {

// Fills in the plug-in manager's entries in five hook tables, through which the engine then
// reaches it. Other entries are carried over, so hooks set by other connectors survive.
void ConnectPluginHost() {
  // Held by reference, so these assignments take effect without an install call.
  StartupHooks &startup = TheStartupHooks();
  startup.loadRegisteredPlugins = LoadRegisteredPlugins;
  startup.unloadPlugins = UnloadPlugins;
  startup.notifyNewModel = NotifyNewModel;
  startup.notifyModelOpened = NotifyModelOpened;
  startup.notifyModelClosing = NotifyModelClosing;

  // A local copy: the store sees the two notices only once it is installed.
  ObjectStoreHooks store = TheObjectStoreHooks();
  store.notifyObjectRemoved = NotifyPluginsObjectRemoved;
  store.notifyObjectRenamed = NotifyPluginsObjectRenamed;
  (void)InstallObjectStoreHooks(store);

  // Swapping in an empty table hands back the current one; until the second install the seam has
  // no hooks.
  IndexElementHooks elements = InstallIndexElementHooks({});
  elements.functionListFlag = PluginFunctionListFlag;
  (void)InstallIndexElementHooks(elements);

  CallParsingServices parsing = InstallCallParsingServices({});
  parsing.unloadedPluginOf = UnloadedPluginDefining;
  (void)InstallCallParsingServices(parsing);

  // Copied and reinstalled whole, keeping the evaluator's other services.
  CallServices calls = TheCallServices();
  calls.callPluginFunction = CallPluginFunction;
  calls.callPluginCallback = CallPluginCallback;
  (void)InstallCallServices(calls);
}

}  // namespace vosk
