// client.cpp - creating a server object from its registration.
//
// The registration lies in the settings file's machine scope under
// SOFTWARE\Classes (what HKEY_CLASSES_ROOT held): the ProgID key's "Clsid"
// names the class id, and the class key's "InProcServer32" the library
// that serves it. The library is loaded once and stays loaded.
#include <dlfcn.h>

#include <string>

#include "platform/settings_store.h"
#include "vosk/com.h"

namespace vosk::com {

namespace {

using platform::ReadSetting;
using platform::SettingsScope;
using platform::SettingValue;

std::string DefaultValue(const std::string &key) {
  std::optional<SettingValue> v = ReadSetting(SettingsScope::Machine, key, "");
  return v && v->type == SettingValue::Type::String ? v->text : std::string();
}

}  // namespace

HRESULT CLSIDFromString(const OLECHAR *text, CLSID *clsid) {
  if (text == nullptr || clsid == nullptr) return E_INVALIDARG;
  std::u16string_view wide(text);
  for (char16_t c : wide)
    if (c > 0x7F) return CO_E_CLASSSTRING;
  return GuidFromString(WideToAnsi(wide), clsid) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT CLSIDFromProgID(const OLECHAR *progId, CLSID *clsid) {
  if (progId == nullptr || clsid == nullptr) return E_INVALIDARG;
  std::string name = WideToAnsi(progId);
  if (name.empty() || name.find('\\') != std::string::npos) return CO_E_CLASSSTRING;
  std::string text = DefaultValue(std::string(kClassesRootKey) + "\\" + name + "\\Clsid");
  return GuidFromString(text, clsid) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT CoCreateInstance(const CLSID &clsid, IUnknown *outer, uint32_t, const IID &iid, void **out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  std::string path = DefaultValue(std::string(kClassesRootKey) + "\\CLSID\\" + GuidToRegistryString(clsid) +
                                  "\\InProcServer32");
  if (path.empty()) return REGDB_E_CLASSNOTREG;
  void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return REGDB_E_CLASSNOTREG;
  auto getClassObject = reinterpret_cast<DllGetClassObjectFunction>(dlsym(library, "DllGetClassObject"));
  if (getClassObject == nullptr) return REGDB_E_CLASSNOTREG;
  IClassFactory *factory = nullptr;
  HRESULT hr = getClassObject(&clsid, &IID_IClassFactory, reinterpret_cast<void **>(&factory));
  if (!Succeeded(hr)) return hr;
  hr = factory->CreateInstance(outer, iid, out);
  factory->Release();
  return hr;
}

}  // namespace vosk::com
