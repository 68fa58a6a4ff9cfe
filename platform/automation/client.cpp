// client.cpp - creating a server object and loading a type library from
// their registrations.
//
// The registration lies in the settings file's machine scope under
// SOFTWARE\Classes (what HKEY_CLASSES_ROOT held): the ProgID key's "Clsid"
// names the class id, and the class key's "InProcServer32" the library
// that serves it. The library is loaded once and stays loaded. A type
// library's file is the default value of the key
// TypeLib\{GUID}\<major>.<minor>\<locale>\win32 (numbers in hexadecimal).
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// "major.minor" in hexadecimal; false for anything else.
bool ParseVersion(const std::string &text, uint32_t &major, uint32_t &minor) {
  const size_t dot = text.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == text.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (i != dot && std::strchr("0123456789abcdefABCDEF", text[i]) == nullptr) return false;
  if (dot > 4 || text.size() - dot - 1 > 4) return false;
  major = static_cast<uint32_t>(std::strtoul(text.substr(0, dot).c_str(), nullptr, 16));
  minor = static_cast<uint32_t>(std::strtoul(text.substr(dot + 1).c_str(), nullptr, 16));
  return true;
}

std::string Hex(uint32_t n) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", n);
  return text;
}

// The file registered for the library: the highest version with this major
// number and at least this minor one; the locale, its primary language,
// else the neutral locale. Empty when none is registered.
std::string RegisteredLibraryFile(const GUID &guid, uint16_t major, uint16_t minor, LCID lcid) {
  const std::string key = std::string(kClassesRootKey) + "\\TypeLib\\" + GuidToRegistryString(guid);
  std::string best;
  uint32_t bestMinor = 0;
  for (const std::string &version : platform::ListSettingSubkeys(SettingsScope::Machine, key)) {
    uint32_t ma = 0, mi = 0;
    if (!ParseVersion(version, ma, mi) || ma != major || mi < minor) continue;
    if (best.empty() || mi > bestMinor) {
      best = version;
      bestMinor = mi;
    }
  }
  if (best.empty()) return {};
  for (const std::string &locale : {Hex(lcid), Hex(lcid & 0x3FF), std::string("0")}) {
    std::string file = DefaultValue(key + "\\" + best + "\\" + locale + "\\win32");
    if (!file.empty()) return file;
  }
  return {};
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

HRESULT LoadRegTypeLib(const GUID &guid, uint16_t major, uint16_t minor, LCID lcid, ITypeLib **library) {
  if (library == nullptr) return E_POINTER;
  *library = nullptr;
  const std::string file = RegisteredLibraryFile(guid, major, minor, lcid);
  if (file.empty()) return TYPE_E_LIBNOTREGISTERED;
  ITypeLib *loaded = nullptr;
  HRESULT hr = LoadTypeLib(AnsiToWide(file).c_str(), &loaded);
  if (!Succeeded(hr)) return hr;
  TLIBATTR *attributes = nullptr;
  hr = loaded->GetLibAttr(&attributes);
  const bool same = Succeeded(hr) && attributes->guid == guid;
  if (attributes != nullptr) loaded->ReleaseTLibAttr(attributes);
  if (!same) {
    loaded->Release();
    return TYPE_E_LIBNOTREGISTERED;
  }
  *library = loaded;
  return S_OK;
}

}  // namespace vosk::com
