/*
** plugin_entry.cpp - accepting a host, and the message of a registered
** function not built yet.
*/
#include "plugins/support/plugin_entry.h"

#include "plugins/support/plugin_memory.h"

namespace vosk {

bool AcceptHost(PluginHostInterface *host, int32_t required) {
  SetPluginHost(host);
  if (host->InterfaceVersion() >= required) return true;
  SetPluginHost(nullptr);
  return false;
}

void ThrowNotAvailable(const char *name) { throw xPluginError("%1% is not available yet.", name); }

}  // namespace vosk
