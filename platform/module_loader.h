// module_loader.h - loading code libraries at run time, in place of the
// LoadLibraryExA, GetProcAddress and FreeLibrary of the original.
//
// A library is opened with every symbol bound at once, its symbols kept to
// itself, and marked never to be unmapped: objects a library made (a
// deferred warning with the library's virtual table) may outlive its
// unloading, and the engine destroys them later through that code. Closing
// a library therefore only drops the loader's reference.
//
// A module handle is the library's load address, so a library that asks
// the loader for its own address gets the handle the engine holds for it.
#ifndef VOSK_PLATFORM_MODULE_LOADER_H
#define VOSK_PLATFORM_MODULE_LOADER_H

#include <string>

namespace vosk::platform {

struct LoadedModule {
  void *library = nullptr;  // the loader's handle; null when nothing is loaded
  void *base = nullptr;     // the load address: the module handle
};

// Loads the library at `path`. A path without a "/" is never searched for
// (no search path, no current directory): it names a file in
// `defaultDirectory`, and so does a relative path. On failure the result
// holds nulls and `error` the loader's reason.
LoadedModule LoadModule(const std::string &path, const std::string &defaultDirectory, std::string &error);

// The address of an exported symbol, or null.
void *FindModuleSymbol(const LoadedModule &module, const char *name);

// Drops the loader's reference; the code stays mapped (see above).
void FreeModule(LoadedModule &module);

// The load address of the library that holds `address`, or null.
void *ModuleBaseOf(const void *address);

}  // namespace vosk::platform

#endif
