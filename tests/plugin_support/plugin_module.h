/*
** plugin_module.h - a built plug-in module opened by path for the tests,
** with its exports found by name.
*/
#ifndef VOSK_TESTS_PLUGIN_SUPPORT_PLUGIN_MODULE_H
#define VOSK_TESTS_PLUGIN_SUPPORT_PLUGIN_MODULE_H

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "vosk/plugin_host.h"

namespace vosk::test {

/* Opened once and kept (the engine keeps plug-ins mapped the same way). */
class PluginModule {
 public:
  explicit PluginModule(const std::string &name)
      : path_(std::string(VOSK_PLUGIN_LIBRARY_DIR) + "/" + name + ".so"),
        handle_(dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {}
  ~PluginModule() {
    if (handle_ != nullptr) dlclose(handle_);
  }
  bool Loaded() const { return handle_ != nullptr; }
  const std::string &Path() const { return path_; }
  template <class F>
  F Export(const char *name) const {
    return reinterpret_cast<F>(dlsym(handle_, name));
  }
  int32_t Initialize(PluginHostInterface *host) const {
    return Export<int32_t (*)(PluginHostInterface *)>("PluginInitialize")(host);
  }
  int32_t Unload() const { return Export<int32_t (*)()>("PluginUnload")(); }
  int32_t Register() const { return Export<int32_t (*)()>("DllRegisterServer")(); }
  int32_t Unregister() const { return Export<int32_t (*)()>("DllUnregisterServer")(); }

 private:
  std::string path_;
  void *handle_;
};

}  // namespace vosk::test

#endif
