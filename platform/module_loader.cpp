// module_loader.cpp - dlopen and dlsym behind the module interface.
#include "platform/module_loader.h"

#include <dlfcn.h>

namespace vosk::platform {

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
