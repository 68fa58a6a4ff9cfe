/*
** plugin_memory.h - a plug-in's link to its host: the host pointer, the
** allocation route and the release of index references.
**
** Every record a plug-in makes or frees in the engine's layouts (heap
** Values, element blocks, array, text, list and node bodies) goes
** through PluginAllocate and PluginFree. Until PluginInitialize stores the
** host they use the process heap, afterwards the host's allocator (slots 87
** and 88). Nothing is allocated during static initialisation, so a block
** never changes allocator during its life; a plug-in that is unloaded must
** have given back every block of the host's before it clears the pointer.
**
** The plug-in's global operator new and delete are NOT replaced: in a
** shared library on this platform that would either interpose for the
** whole process or mismatch the standard library's own out-of-line
** allocations. Records of the shared layouts use the explicit calls above;
** the plug-in's polymorphic objects (report, opaque and cache objects) the
** class-level operators of SharedRecordAllocation (see plugin_memory.cpp).
*/
#ifndef VOSK_PLUGINS_SUPPORT_PLUGIN_MEMORY_H
#define VOSK_PLUGINS_SUPPORT_PLUGIN_MEMORY_H

#include <cstddef>

#include "vosk/plugin_host.h"

namespace vosk {

/* The host this plug-in was initialised with, or null before
** PluginInitialize and after PluginUnload. */
PluginHostInterface *PluginHost() noexcept;
void SetPluginHost(PluginHostInterface *host) noexcept;

/* A block of `bytes` bytes, or null when memory is short. */
void *PluginAllocate(size_t bytes) noexcept;
/* Gives back a block of PluginAllocate; null is ignored. */
void PluginFree(void *block) noexcept;

/* The last reference to an array over the index `id` went: the host drops
** its reference to the index (slot 99). Without a host nothing is done. */
void ReleaseIndexRef(ObjectId id) noexcept;

}  // namespace vosk

#endif
