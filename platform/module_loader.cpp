// module_loader.cpp - dlopen, dlsym and dlclose behind the module layer.
#include "platform/module_loader.h"

#include <dlfcn.h>
#include <link.h>

#include "platform/library_trial_load.h"
#include "platform/shared_object_file.h"

namespace vosk::platform {

namespace {

std::string InDirectory(const std::string &path, const std::string &directory) {
  if (!path.empty() && path[0] == '/') return path;
  if (directory.empty()) return "./" + path;  // never a search
  return directory.back() == '/' ? directory + path : directory + "/" + path;
}

// The loader's text with its control characters (a damaged file's bytes
// it quotes, a line end among them) shown as '?'.
std::string OnOneLine(const char *text) {
  std::string line(text);
  for (char &c : line)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return line;
}

}  // namespace

LoadedModule LoadModule(const std::string &path, const std::string &defaultDirectory,
                        std::span<const char *const> exports, std::string &error) {
  LoadedModule module;
  error.clear();
  if (path.empty()) {
    error = "no library named";
    return module;
  }
  const std::string full = InDirectory(path, defaultDirectory);
  // A truncated or foreign file would fault the process inside the loader,
  // a named pipe would block it, and a damaged dynamic section would fault
  // it too: none reaches it.
  std::string why;
  if (!IsCompleteSharedObject(full, why) || !LoadsWithoutHarm(full, exports, why)) {
    error = full + ": " + why;
    return module;
  }
  dlerror();
  void *library = dlopen(full.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (library == nullptr) {
    const char *why = dlerror();
    error = why != nullptr ? OnOneLine(why) : full + ": cannot be loaded";
    return module;
  }
  // dladdr names the load address of the object that holds an address; the
  // library's dynamic section is such an address.
  void *base = nullptr;
  struct link_map *map = nullptr;
  Dl_info info{};
  if (dlinfo(library, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_ld != nullptr &&
      dladdr(map->l_ld, &info) != 0)
    base = info.dli_fbase;
  if (base == nullptr) base = library;
  module.library = library;
  module.base = base;
  return module;
}

void *FindModuleSymbol(const LoadedModule &module, const char *name) {
  if (module.library == nullptr || name == nullptr) return nullptr;
  return dlsym(module.library, name);
}

void FreeModule(LoadedModule &module) {
  if (module.library != nullptr) dlclose(module.library);
  module = LoadedModule{};
}

void *ModuleBaseOf(const void *address) {
  Dl_info info{};
  if (address == nullptr || dladdr(address, &info) == 0) return nullptr;
  return info.dli_fbase;
}

namespace {
thread_local std::string lastError;

void KeepLoaderError() {
  const char *text = dlerror();
  lastError = text != nullptr ? OnOneLine(text) : "";
}
}  // namespace

ModuleHandle LoadModule(const std::string &path, std::span<const char *const> exports) {
  // The checks of a plug-in's file: a path is looked at before the loader
  // sees it; a bare name, which only the loader's search resolves, has its
  // trial load alone (which a file cut short or a pipe fails as well).
  std::string why;
  if ((path.find('/') != std::string::npos && !IsCompleteSharedObject(path, why)) ||
      !LoadsWithoutHarm(path, exports, why)) {
    lastError = path + ": " + why;
    return nullptr;
  }
  ModuleHandle module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) KeepLoaderError();
  return module;
}

void *ModuleSymbol(ModuleHandle module, const char *name) {
  if (module == nullptr || name == nullptr) return nullptr;
  (void)dlerror();
  void *address = dlsym(module, name);
  if (address == nullptr) KeepLoaderError();
  return address;
}

std::string LastModuleError() { return lastError; }

}  // namespace vosk::platform
