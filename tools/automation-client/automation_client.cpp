// automation_client.cpp - a host that uses the engine only as an
// automation server, late-bound by name, as a scripting client would.
//
//   automation-client ENGINE_LIBRARY WORK_DIRECTORY
//
// It registers the server found in ENGINE_LIBRARY into the settings file
// (VOSK_SETTINGS_FILE), creates "VOSK3.QVEngine" through the registration,
// builds, saves, closes and reopens a small model, and checks every answer.
// It links only the component-object layer. Exit status 0 when every
// check passed.
#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <vector>

#include "vosk/com.h"

using namespace vosk::com;

namespace {

int failures = 0;

void Check(bool ok, const std::string &what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
  if (!ok) ++failures;
}

VARIANT Text(const std::string &s) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = BstrFromAnsi(s);
  return v;
}

std::string AnsiOf(const VARIANT &v) { return v.vt == VT_BSTR ? AnsiFromBstr(v.bstrVal) : "<not a text>"; }

// Calls a member by name; the arguments are given first to last and are
// cleared afterwards. The result's HRESULT is checked.
VARIANT Call(IDispatch *object, const char *name, uint16_t flags, std::vector<VARIANT> arguments = {}) {
  VARIANT result;
  VariantInit(&result);
  BSTR wide = BstrFromAnsi(name);
  DISPID id = -1;
  HRESULT hr = object->GetIDsOfNames(IID_IDispatch, &wide, 1, 0x409, &id);
  SysFreeString(wide);
  Check(hr == S_OK, std::string("GetIDsOfNames ") + name);
  std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
  DISPPARAMS params{reversed.data(), nullptr, static_cast<uint32_t>(reversed.size()), 0};
  hr = object->Invoke(id, IID_IDispatch, 0x409, flags, &params, &result, nullptr, nullptr);
  Check(hr == S_OK, std::string("Invoke ") + name);
  for (VARIANT &v : arguments) VariantClear(&v);
  return result;
}

VARIANT Get(IDispatch *object, const char *name) { return Call(object, name, DISPATCH_PROPERTYGET); }

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: automation-client ENGINE_LIBRARY WORK_DIRECTORY\n");
    return 2;
  }
  const std::string work = argv[2];
  void *library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::fprintf(stderr, "cannot load %s: %s\n", argv[1], dlerror());
    return 2;
  }
  auto registerServer = reinterpret_cast<DllRegisterServerFunction>(dlsym(library, "DllRegisterServer"));
  auto canUnload = reinterpret_cast<DllCanUnloadNowFunction>(dlsym(library, "DllCanUnloadNow"));
  if (registerServer == nullptr || canUnload == nullptr) return 2;
  Check(registerServer() == S_OK, "DllRegisterServer");

  CLSID clsid{};
  BSTR progId = BstrFromAnsi("VOSK3.QVEngine");
  Check(CLSIDFromProgID(progId, &clsid) == S_OK && clsid == CLSID_QVEngine, "CLSIDFromProgID");
  SysFreeString(progId);
  IDispatch *engine = nullptr;
  Check(CoCreateInstance(clsid, nullptr, 1, IID_IDispatch, reinterpret_cast<void **>(&engine)) == S_OK &&
            engine != nullptr,
        "CoCreateInstance");
  if (engine == nullptr) return 1;

  VARIANT r = Call(engine, "CreateModel", DISPATCH_METHOD, {Text("M")});
  Check(r.vt == VT_I2 && r.iVal == 1, "CreateModel answers VT_I2 1");
  r = Call(engine, "Command", DISPATCH_PROPERTYPUT, {Text("Variable X\rX: 1+2\r(X)")});
  r = Call(engine, "Send", DISPATCH_METHOD);
  Check(r.vt == VT_BOOL && r.boolVal == 1, "Send answers VT_BOOL 1");
  r = Get(engine, "OutputBuffer");
  std::string output = AnsiOf(r);
  VariantClear(&r);
  Check(!output.empty() && output.back() == '3', "OutputBuffer ends in 3: [" + output + "]");

  r = Call(engine, "GetObjectByName", DISPATCH_METHOD, {Text("X")});
  Check(r.vt == VT_DISPATCH && r.pdispVal != nullptr, "GetObjectByName gives an object");
  if (r.vt == VT_DISPATCH && r.pdispVal != nullptr) {
    VARIANT name = Get(r.pdispVal, "Name");
    Check(AnsiOf(name) == "X", "its Name reads X");
    VariantClear(&name);
  }
  VariantClear(&r);

  r = Call(engine, "CreateObject", DISPATCH_METHOD, {Text("Y"), Text("var")});
  Check(r.vt == VT_DISPATCH && r.pdispVal == nullptr, "CreateObject of class var gives no object");
  VariantClear(&r);
  r = Get(engine, "ErrorCode");
  Check(r.vt == VT_I2 && r.iVal == 48, "ErrorCode 48");
  r = Get(engine, "ErrorText");
  Check(AnsiOf(r) == "Invalid object class", "ErrorText: " + AnsiOf(r));
  VariantClear(&r);

  const std::string saved = work + "/client model.qel";
  r = Call(engine, "SaveModel", DISPATCH_METHOD, {Text(saved)});
  Check(r.vt == VT_BOOL && r.boolVal == 1, "SaveModel");
  r = Call(engine, "CloseModel", DISPATCH_METHOD);
  Check(r.vt == VT_BOOL && r.boolVal == 1, "CloseModel");
  r = Call(engine, "OpenModel", DISPATCH_METHOD, {Text(saved)});
  Check(AnsiOf(r) == "M", "OpenModel answers M: [" + AnsiOf(r) + "]");
  VariantClear(&r);
  r = Get(engine, "Log");
  Check(r.vt == VT_BSTR, "Log");
  VariantClear(&r);

  Check(canUnload() == S_FALSE, "DllCanUnloadNow while the engine lives");
  engine->Release();
  Check(canUnload() == S_OK, "DllCanUnloadNow after the release");
  std::printf("%d failed\n", failures);
  return failures == 0 ? 0 : 1;
}
