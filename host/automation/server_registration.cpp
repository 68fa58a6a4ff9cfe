// server_registration.cpp - DllRegisterServer and DllUnregisterServer:
// the automation server's entries in the settings file.
//
// What the registry's HKEY_CLASSES_ROOT held lies in the machine scope
// under SOFTWARE\Classes; a key's default value is the value with the
// empty name. The entries stand or fall together: a write that fails (a
// full disk) undoes the others, and one line on standard error names the
// settings file and the system's reason.
#include <string>
#include <vector>

#include "host/automation/server_entry_points.h"
#include "platform/directories.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "runtime/settings.h"
#include "vosk/com.h"
#include "vosk/vosk.h"

namespace vosk {

namespace {

using platform::SettingsScope;

constexpr const char *kVersion = "3.1";
constexpr const char *kServerName = "Quorvel C++ Engine Server";
constexpr const char *kCategory = "{50FC6ED5-2438-11CF-A3DB-080036F12502}";

struct RegisteredClass {
  const char *progId;
  const com::GUID *classId;
  const char *versionKey;  // spelled as the original spelled it
};
const RegisteredClass kEngineClass = {"VOSK3.QVEngine", &com::CLSID_QVEngine, "Version"};
// In the order the registration writes them.
const RegisteredClass kHandedOutClasses[] = {
    {"VOSK3.QVIndex", &com::IID_QVIndex, "Version"},
    {"VOSK3.QVObject", &com::IID_QVObject, "version"},
    {"VOSK3.QVTable", &com::IID_QVTable, "Version"},
};

constexpr const char *kFailureCaption = "Vosk registration";
constexpr const char *kNotRegistered = "Error: Nothing was registered: ";
constexpr const char *kNotUnregistered = "Error: Nothing was unregistered: ";

// Ends a change of the settings: kept when no write failed, else undone
// and told.
com::HRESULT Conclude(platform::SettingsChangeSet &change, const char *undone) {
  const std::string failure = platform::TakeSettingsWriteFailure();
  if (failure.empty()) {
    change.Keep();
    return com::S_OK;
  }
  platform::ShowMessageBox(kFailureCaption, undone + failure);
  return com::E_UNEXPECTED;
}

std::string Classes(const std::string &path) { return std::string(com::kClassesRootKey) + "\\" + path; }

bool SetDefault(const std::string &key, const std::string &text) {
  return platform::WriteSettingString(SettingsScope::Machine, key, "", text);
}

void MakeKey(const std::string &key) { (void)platform::CreateSettingsKey(SettingsScope::Machine, key); }

void RemoveKey(const std::string &key) { (void)platform::DeleteSettingsKey(SettingsScope::Machine, key); }

std::string ClassKey(const RegisteredClass &c) { return Classes("CLSID\\" + com::GuidToRegistryString(*c.classId)); }

void RegisterClass(const RegisteredClass &c) {
  const std::string key = ClassKey(c);
  SetDefault(key + "\\" + c.versionKey, kVersion);
  SetDefault(key + "\\TypeLib", com::GuidToRegistryString(com::LIBID_VOSK3));
  MakeKey(key + "\\Programmable");
  SetDefault(key + "\\ProgID", c.progId);
  MakeKey(key + "\\Implemented Categories\\" + kCategory);
}

// The subkeys first, then the key, as the registry demands.
void UnregisterClass(const RegisteredClass &c, bool withServer) {
  const std::string key = ClassKey(c);
  std::vector<std::string> subkeys;
  if (withServer) subkeys.push_back("InProcServer32");
  for (const char *sub : {"TypeLib", "Programmable", "ProgID", c.versionKey}) subkeys.emplace_back(sub);
  subkeys.push_back(std::string("Implemented Categories\\") + kCategory);
  subkeys.emplace_back("Implemented Categories");
  for (const std::string &sub : subkeys) RemoveKey(key + "\\" + sub);
  RemoveKey(key);
}

}  // namespace

}  // namespace vosk

using namespace vosk;

extern "C" {

VOSK_API com::HRESULT DllRegisterServer() {
  platform::SettingsChangeSet change;
  const std::string library = platform::EngineLibraryPath();
  const std::string libraryId = com::GuidToRegistryString(com::LIBID_VOSK3);
  SetDefault(Classes(std::string(kEngineClass.progId) + "\\Clsid"), com::GuidToRegistryString(*kEngineClass.classId));
  for (const RegisteredClass &c : kHandedOutClasses)
    SetDefault(Classes(std::string(c.progId) + "\\Clsid"), com::GuidToRegistryString(*c.classId));
  RegisterClass(kEngineClass);
  for (const RegisteredClass &c : kHandedOutClasses) RegisterClass(c);
  const std::string server = ClassKey(kEngineClass) + "\\InProcServer32";
  SetDefault(server, library);
  platform::WriteSettingString(SettingsScope::Machine, server, "ThreadingModel", "Apartment");
  SetDefault(Classes(std::string(kServerName) + "\\CLSID"), com::GuidToRegistryString(com::CLSID_QVEngine));
  SetDefault(Classes("TypeLib\\" + libraryId + "\\" + kVersion), kServerName);
  SetDefault(Classes("TypeLib\\" + libraryId + "\\" + kVersion + "\\0\\win32"), library);
  // The engine's home is its data directory (installed, the library lies
  // in lib/ while the data files lie in share/vosk).
  platform::WriteSettingString(SettingsScope::Machine, MachineVersionRoot(), kSettingVoskHome,
                               platform::EngineDataDirectory());
  return Conclude(change, kNotRegistered);
}

VOSK_API com::HRESULT DllUnregisterServer() {
  platform::SettingsChangeSet change;
  UnregisterClass(kEngineClass, true);
  const std::string libraryId = com::GuidToRegistryString(com::LIBID_VOSK3);
  RemoveKey(Classes(std::string(kServerName) + "\\CLSID"));
  RemoveKey(Classes(kServerName));
  const std::string library = Classes("TypeLib\\" + libraryId);
  for (const char *sub : {"\\3.1\\0\\win32", "\\3.1\\0", "\\3.1", ""}) RemoveKey(library + sub);
  for (const RegisteredClass &c : kHandedOutClasses) UnregisterClass(c, false);
  for (const RegisteredClass &c : {kEngineClass, kHandedOutClasses[0], kHandedOutClasses[1], kHandedOutClasses[2]}) {
    RemoveKey(Classes(std::string(c.progId) + "\\Clsid"));
    RemoveKey(Classes(c.progId));
  }
  return Conclude(change, kNotUnregistered);
}

}  // extern "C"
