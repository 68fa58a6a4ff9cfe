/*
** plugin_entry.cpp - the message of a registered function not built yet.
*/
#include "plugins/support/plugin_entry.h"

namespace vosk {

void ThrowNotAvailable(const char *name) { throw xPluginError("%1% is not available yet.", name); }

}  // namespace vosk
