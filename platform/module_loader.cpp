// module_loader.cpp - dlopen, dlsym and dlclose behind the module layer.
#include "platform/module_loader.h"

#include <dlfcn.h>
#include <link.h>

#include "platform/shared_object_file.h"

namespace vosk::platform {

namespace {

std::string InDirectory(const std::string &path, const std::string &directory) {
  if (!path.empty() && path[0] == '/') return path;
  if (directory.empty()) return "./" + path;  // never a search
  return directory.back() == '/' ? directory + path : directory + "/" + path;
}

}  // namespace

LoadedModule LoadModule(const std::string &path, const std::string &defaultDirectory, std::string &error) {
  LoadedModule module;
  error.clear();
  if (path.empty()) {
    error = "no library named";
    return module;
  }
  const std::string full = InDirectory(path, defaultDirectory);
  // A truncated or foreign file would fault the process inside the loader,
  // and a named pipe would block it: neither reaches it.
  std::string why;
  if (!IsCompleteSharedObject(full, why)) {
    error = full + ": " + why;
    return module;
  }
  dlerror();
  void *library = dlopen(full.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (library == nullptr) {
    const char *why = dlerror();
    error = why != nullptr ? why : full + ": cannot be loaded";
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
  lastError = text != nullptr ? text : "";
}
}  // namespace

ModuleHandle LoadModule(const std::string &path) {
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
