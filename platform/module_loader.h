// module_loader.h - loading code libraries at run time and finding their
// exports by name, in place of the Windows module functions
// (LoadLibraryExA, GetProcAddress, FreeLibrary).
//
// Every library is opened with all symbols bound at once and its own
// symbols kept to itself (RTLD_NOW | RTLD_LOCAL). Two ways in:
//   - plug-ins (LoadModule with a default directory) are never searched
//     for: a relative path names a file in that directory. The file is
//     checked to be a complete shared object for this machine, and tried
//     once in a child process, before the loader sees it (see
//     shared_object_file.h and library_trial_load.h). They are marked
//     never to be unmapped: objects a plug-in made (a deferred warning with
//     its virtual table) may outlive its unloading, and the engine destroys
//     them later through that code, so closing only drops the loader's
//     reference. A module handle is the library's load address, so a
//     library that asks the loader for its own address gets the handle the
//     engine holds for it.
//   - the optimizer library (LoadModule with the path alone) goes to the
//     loader as given: a name with a slash is that path, a bare name is
//     found by the loader's own search order (which never includes the
//     current directory unless the environment's library path names it).
//     It has the same checks (a bare name its trial load alone). It is
//     never closed.
#ifndef VOSK_PLATFORM_MODULE_LOADER_H
#define VOSK_PLATFORM_MODULE_LOADER_H

#include <span>
#include <string>

namespace vosk::platform {

struct LoadedModule {
  void *library = nullptr;  // the loader's handle; null when nothing is loaded
  void *base = nullptr;     // the load address: the module handle
};

// Loads the plug-in library at `path` (see above); `exports` are the names
// the caller will look up, which the trial load looks up first. On failure
// the result holds nulls and `error` the reason on one line (the loader's
// texts may quote bytes of a damaged file: control characters show as '?').
LoadedModule LoadModule(const std::string &path, const std::string &defaultDirectory,
                        std::span<const char *const> exports, std::string &error);

// The address of an exported symbol, or null.
void *FindModuleSymbol(const LoadedModule &module, const char *name);

// Drops the loader's reference; the code stays mapped (see above).
void FreeModule(LoadedModule &module);

// The load address of the library that holds `address`, or null.
void *ModuleBaseOf(const void *address);

// An opened library of the second way; null when none.
using ModuleHandle = void *;

// Opens the library as the loader finds it, `exports` as above; null on
// failure (LastModuleError tells why).
ModuleHandle LoadModule(const std::string &path, std::span<const char *const> exports);
// The address of the export `name`, or null when the library lacks it (or
// the handle is null).
void *ModuleSymbol(ModuleHandle module, const char *name);
// The loader's text about the last failed load or lookup of this thread;
// empty when there is none.
std::string LastModuleError();

}  // namespace vosk::platform

#endif
