/*
** plugin_entry.h - what every plug-in's entry points share: the export
** attribute and the stand-in for a registered function not built yet.
*/
#ifndef VOSK_PLUGINS_SUPPORT_PLUGIN_ENTRY_H
#define VOSK_PLUGINS_SUPPORT_PLUGIN_ENTRY_H

#include "vosk/plugin_host.h"

/* Only the entry points leave a plug-in library; everything else, the
** support library included, is hidden. */
#define VOSK_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace vosk {

/* The first step of every PluginInitialize: stores the host (before any
** other call, which may allocate through it) and asks its interface
** version. Below `required` the plug-in refuses: the host pointer is
** cleared again, as the engine drops a refused plug-in's host at once. */
bool AcceptHost(PluginHostInterface *host, int32_t required);

/* Throws xPluginError "<name> is not available yet.". */
[[noreturn]] void ThrowNotAvailable(const char *name);

/* A registered callback for the function named by entry I of a plug-in's
** table, until its real code lands. Names is the table's name array. */
template <const char *const *Names, int I>
Value *PendingFunction(Value *result, ArrayRef *) {
  ThrowNotAvailable(Names[I]);
  return result;
}

}  // namespace vosk

#endif
