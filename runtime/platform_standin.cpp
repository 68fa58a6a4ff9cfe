// platform_standin.cpp - temporary weak stand-ins for the platform layer's
// settings store, directories and message boxes, so the runtime links before
// that layer is merged. The real definitions replace these (weak symbols
// yield to strong ones); this file goes once the platform layer is in.
#include <dlfcn.h>

#include <iostream>
#include <optional>
#include <string>

#include "platform/directories.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "vosk_build_config.h"

namespace vosk::platform {

__attribute__((weak)) std::optional<SettingValue> ReadSetting(SettingsScope, std::string_view,
                                                              std::string_view) {
  return std::nullopt;
}

__attribute__((weak)) void ShowMessageBox(const std::string &caption, const std::string &text) {
  std::cerr << caption << ": " << text << '\n';
}

__attribute__((weak)) std::string EngineDataDirectory() {
  Dl_info info;
  if (!dladdr(reinterpret_cast<void *>(&EngineDataDirectory), &info) || !info.dli_fname) return {};
  std::string path = info.dli_fname;
  size_t cut = path.rfind('/');
  return cut == std::string::npos ? std::string(".") : path.substr(0, cut);
}

__attribute__((weak)) std::string InstalledDataDirectory() { return VOSK_INSTALL_DATADIR; }

}  // namespace vosk::platform
