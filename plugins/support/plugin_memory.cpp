/*
** plugin_memory.cpp - the plug-in's host pointer and its allocation route.
*/
#include "plugins/support/plugin_memory.h"

#include <cstdlib>

namespace vosk {

namespace {
/* Constant-initialised: no code runs for it at load time. */
PluginHostInterface *theHost = nullptr;
}  // namespace

PluginHostInterface *PluginHost() noexcept { return theHost; }
void SetPluginHost(PluginHostInterface *host) noexcept { theHost = host; }

void *PluginAllocate(size_t bytes) noexcept {
  if (theHost == nullptr) return std::malloc(bytes);
  try {
    return theHost->Allocate(bytes);
  } catch (...) {
    return nullptr;  // a host that throws on exhaustion: the callers test for null
  }
}

void PluginFree(void *block) noexcept {
  if (block == nullptr) return;
  if (theHost == nullptr) {
    std::free(block);
    return;
  }
  theHost->Free(block);
}

void ReleaseIndexRef(ObjectId id) noexcept {
  if (theHost == nullptr) return;
  try {
    theHost->ReleaseObjectRef(id);
  } catch (...) {
    // A release runs inside destructors: a reference the host cannot drop
    // stays counted, which only keeps the index alive.
  }
}

/* Report, opaque and cache objects are only ever freed through their own
** virtual deleting destructor, that is by the class that made them; so the
** plug-in's objects keep to the process heap. A Warning the engine still
** holds when this plug-in is unloaded is then freed where it came from,
** while the host route would have changed under it. */
void *SharedRecordAllocation::operator new(size_t size) noexcept { return std::malloc(size); }
void SharedRecordAllocation::operator delete(void *p) noexcept { std::free(p); }

}  // namespace vosk
