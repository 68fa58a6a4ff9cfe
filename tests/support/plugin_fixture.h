// plugin_fixture.h - the flat C API with a settings file that lists the
// test plug-ins (built beside the tests), and access to a loaded plug-in's
// log and helpers by name.
#ifndef VOSK_TESTS_SUPPORT_PLUGIN_FIXTURE_H
#define VOSK_TESTS_SUPPORT_PLUGIN_FIXTURE_H

#include <string>

#include "runtime/name_text.h"
#include "support/host_api_fixture.h"
#include "support/temp_dir.h"
#include "vosk/plugin_host.h"

namespace vosk::test {

// The absolute path of a test plug-in variant ("a", "b", "refusing", ...).
std::string PluginPath(const std::string &variant);
// The settings key of a plug-in entry.
std::string PluginKey(const std::string &name);
NameText NameOf(const char *name);

class PluginApiTest : public HostApiTest {
 protected:
  PluginApiTest();
  // Adds an entry with Autoload "True" (entries keep their order).
  void ListPlugin(const std::string &name, const std::string &path);
  void ClearPluginList();
  // The file log every variant appends to, in order across plug-ins.
  std::string SharedLog() const;

 private:
  ScopedEnv log_;
};

// A loaded (or once loaded) variant's export; null when not loaded.
void *PluginSymbol(const std::string &variant, const char *name);
template <class F>
F Symbol(const std::string &variant, const char *name) {
  return reinterpret_cast<F>(PluginSymbol(variant, name));
}
std::string PluginLog(const std::string &variant);
PluginHostInterface *PluginHostOf(const std::string &variant);
// The load address of a variant.
void *LibraryBase(const std::string &variant);

}  // namespace vosk::test

#endif
