// plugin_connections.h - joining the plug-in manager to the engine at start:
// loading and unloading plug-ins, the model events, the object store's
// removal and rename notices and the list flag of plug-in functions.
#ifndef VOSK_PLUGINS_HOST_PLUGIN_CONNECTIONS_H
#define VOSK_PLUGINS_HOST_PLUGIN_CONNECTIONS_H

namespace vosk {

// Called once by the engine's start, with the other layers' connectors.
void ConnectPluginHost();

}  // namespace vosk

#endif
