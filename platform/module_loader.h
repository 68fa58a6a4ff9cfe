// module_loader.h - loading shared libraries at run time and finding their
// exports by name, in place of the Windows module functions.
//
// A library is opened with every symbol resolved at once and its own
// symbols kept to itself (RTLD_NOW | RTLD_LOCAL). The path goes to the
// dynamic loader as given: a name with a slash is used as that path, a bare
// name is found by the loader's own search order (which never includes the
// current directory unless the environment's library path names it).
#ifndef VOSK_PLATFORM_MODULE_LOADER_H
#define VOSK_PLATFORM_MODULE_LOADER_H

#include <string>

namespace vosk::platform {

// An opened library; null when none.
using ModuleHandle = void *;

// Opens the library; null on failure (LastModuleError tells why).
ModuleHandle LoadModule(const std::string &path);
// The address of the export `name`, or null when the library lacks it (or
// the handle is null).
void *ModuleSymbol(ModuleHandle module, const char *name);
// The loader's text about the last failed load or lookup of this thread;
// empty when there is none.
std::string LastModuleError();

}  // namespace vosk::platform

#endif
