// automation_client.cpp - a host that uses the engine only as an
// automation server, late-bound by name, as a scripting client would.
//
//   automation-client ENGINE_LIBRARY WORK_DIRECTORY
//
// It registers the server found in ENGINE_LIBRARY into the settings file
// (VOSK_SETTINGS_FILE), creates "VOSK3.QVEngine" through the registration,
// builds, saves, closes and reopens a small model, and checks every answer.
// It loads the registered type library by its GUID and lists the members of
// each interface, checking that the live objects answer the same DISPIDs.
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

// A failed check is counted and the run goes on, so one run reports as much as it can. Code that
// needs the checked value afterwards has to test it again itself.
void Check(bool ok, const std::string &what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
  if (!ok) ++failures;
}

// The VARIANT owns the new text. Handing it to Call or List hands over that ownership, since both
// clear what they are given.
VARIANT Text(const std::string &s) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = BstrFromAnsi(s);
  return v;
}

// Any other type gives a placeholder, so a wrong answer fails the comparison and shows in the
// message instead of being read as a text pointer. The VARIANT still belongs to the caller.
std::string AnsiOf(const VARIANT &v) { return v.vt == VT_BSTR ? AnsiFromBstr(v.bstrVal) : "<not a text>"; }

// Calls a member by name; the arguments are given first to last and are
// cleared afterwards. The result's HRESULT is checked.
VARIANT Call(IDispatch *object, const char *name, uint16_t flags, std::vector<VARIANT> arguments = {}) {
  // Starts as VT_EMPTY, so a call that writes no result fails the callers' type checks. The caller
  // clears the result when it holds a text, an array or an object; plain numbers and booleans own
  // nothing.
  VARIANT result;
  VariantInit(&result);
  BSTR wide = BstrFromAnsi(name);
  DISPID id = -1;
  HRESULT hr = object->GetIDsOfNames(IID_IDispatch, &wide, 1, 0x409, &id);
  SysFreeString(wide);
  Check(hr == S_OK, std::string("GetIDsOfNames ") + name);
  // Invoke expects the arguments last to first: for (6, list) the list is element 0 and 6 is
  // element 1. These are shallow copies that share texts and arrays with the originals, so only
  // the originals are cleared below.
  std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
  DISPPARAMS params{reversed.data(), nullptr, static_cast<uint32_t>(reversed.size()), 0};
  hr = object->Invoke(id, IID_IDispatch, 0x409, flags, &params, &result, nullptr, nullptr);
  Check(hr == S_OK, std::string("Invoke ") + name);
  for (VARIANT &v : arguments) VariantClear(&v);
  return result;
}

VARIANT Get(IDispatch *object, const char *name) { return Call(object, name, DISPATCH_PROPERTYGET); }

VARIANT Number(double x) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_R8;
  v.dblVal = x;
  return v;
}

// A VARIANT holding a one-dimensional VARIANT array of the items (owned).
VARIANT List(std::vector<VARIANT> items) {
  // The lower bound is 1, so three items get the indices 1 to 3; the loop's 1 + i matches this.
  SAFEARRAYBOUND bound{static_cast<uint32_t>(items.size()), 1};
  SAFEARRAY *a = SafeArrayCreate(VT_VARIANT, 1, &bound);
  for (size_t i = 0; i < items.size(); ++i) {
    const int32_t at = 1 + static_cast<int32_t>(i);
    // The array stores its own copy of the element, which is why the item is cleared right after;
    // otherwise its text or nested array would leak.
    SafeArrayPutElement(a, &at, &items[i]);
    VariantClear(&items[i]);
  }
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_VARIANT;
  // The VARIANT now owns the array, and clearing it destroys the array together with its elements.
  v.parray = a;
  return v;
}

// Loaded in main before the first ListMembers and released there before the unload checks. While
// it is null, ListMembers records a failed check and returns.
ITypeLib *typeLibrary = nullptr;

// Lists the interface's members as the type library describes them (slot,
// DISPID, name, parameter names, help) and checks that the live object
// gives each name the same DISPID, while it hands out no type information
// of its own.
void ListMembers(const IID &iid, IDispatch *live) {
  // The 99 here and the non-null pointer below are values the server must overwrite: the checks
  // pass only if it really writes 0 and null along with its error code.
  uint32_t count = 99;
  void *info = reinterpret_cast<void *>(1);
  Check(live->GetTypeInfoCount(&count) == E_NOTIMPL && count == 0, "GetTypeInfoCount answers E_NOTIMPL");
  Check(live->GetTypeInfo(0, 0x409, &info) == E_NOTIMPL && info == nullptr, "GetTypeInfo answers E_NOTIMPL");
  ITypeInfo *type = nullptr;
  if (typeLibrary == nullptr || typeLibrary->GetTypeInfoOfGuid(iid, &type) != S_OK) {
    Check(false, "the type library describes the interface");
    return;
  }
  BSTR typeName = nullptr;
  type->GetDocumentation(MEMBERID_NIL, &typeName, nullptr, nullptr, nullptr);
  std::printf("interface %s\n", AnsiFromBstr(typeName).c_str());
  TYPEATTR *attributes = nullptr;
  type->GetTypeAttr(&attributes);
  int agreeing = 0;
  for (uint32_t i = 0; i < attributes->cFuncs; ++i) {
    FUNCDESC *f = nullptr;
    if (type->GetFuncDesc(i, &f) != S_OK) break;
    // Room for the member's own name, which comes first, and up to three parameter names.
    BSTR names[4] = {};
    uint32_t named = 0;
    type->GetNames(f->memid, names, 4, &named);
    BSTR help = nullptr;
    type->GetDocumentation(f->memid, nullptr, &help, nullptr, nullptr);
    std::string parameters;
    for (uint32_t n = 1; n < named; ++n) parameters += (n == 1 ? "" : ", ") + AnsiFromBstr(names[n]);
    // oVft is a byte offset into the method table, so dividing by the pointer size gives the slot:
    // with 8-byte pointers, offset 56 is slot 7.
    std::printf("  slot %2d  %08X  %s(%s)  %s\n", f->oVft / static_cast<int>(sizeof(void *)),
                static_cast<unsigned>(f->memid), AnsiFromBstr(names[0]).c_str(), parameters.c_str(),
                help == nullptr ? "" : AnsiFromBstr(help).c_str());
    DISPID id = -1;
    // The live object is asked with the library's own spelling of the name, and only an identical
    // DISPID counts.
    if (live->GetIDsOfNames(IID_IDispatch, &names[0], 1, 0x409, &id) == S_OK && id == f->memid) ++agreeing;
    // The names and the help text belong to the caller, while the function description goes back
    // to the type information that gave it.
    for (uint32_t n = 0; n < named; ++n) SysFreeString(names[n]);
    SysFreeString(help);
    type->ReleaseFuncDesc(f);
  }
  // An interface without members must not pass as agreeing, hence the test for more than 0. If the
  // loop stopped early at a missing description, agreeing stays below cFuncs and the check fails
  // too.
  Check(attributes->cFuncs > 0 && agreeing == attributes->cFuncs,
        "the object gives every member of " + AnsiFromBstr(typeName) + " the library's DISPID");
  type->ReleaseTypeAttr(attributes);
  SysFreeString(typeName);
  type->Release();
}

// An object's definition table: made as zeros over I and J, one cell
// written, stored back, and read again by labels and as the object's text.
void CheckTables(IDispatch *engine) {
  // Command only stores the text; the Send that follows runs it. The statements are separated by
  // \r.
  Call(engine, "Command", DISPATCH_PROPERTYPUT,
       {Text("Index I\rI: ['a', 'b']\rIndex J\rJ: [1, 2, 3]\rVariable T\r")});
  VARIANT r = Call(engine, "Send", DISPATCH_METHOD);
  VARIANT object = Call(engine, "GetObjectByName", DISPATCH_METHOD, {Text("T")});
  if (object.vt != VT_DISPATCH || object.pdispVal == nullptr) {
    Check(false, "GetObjectByName T");
    return;
  }
  // Borrowed from the VARIANT, so t is valid only until object is cleared at the end.
  IDispatch *t = object.pdispVal;
  VARIANT empty;
  VariantInit(&empty);
  r = Call(t, "CreateDefTable", DISPATCH_METHOD, {List({empty, Text("I"), Text("J")})});
  Check(r.vt == VT_I2 && r.iVal == 1, "CreateDefTable answers VT_I2 1");
  VARIANT table = Get(t, "DefTable");
  Check(table.vt == VT_DISPATCH && table.pdispVal != nullptr, "DefTable gives a table");
  if (table.vt == VT_DISPATCH && table.pdispVal != nullptr) {
    // Borrowed in the same way: table may be cleared only after the last call through d.
    IDispatch *d = table.pdispVal;
    ListMembers(IID_QVTable, d);
    VARIANT index = Call(d, "GetIndexObject", DISPATCH_METHOD, {Text("I")});
    Check(index.vt == VT_DISPATCH && index.pdispVal != nullptr, "GetIndexObject gives an index");
    if (index.vt == VT_DISPATCH && index.pdispVal != nullptr) ListMembers(IID_QVIndex, index.pdispVal);
    VariantClear(&index);
    // Writes 6 at positions 2 and 3 counted from 1, which is I = 'b' and J = 3, the last of the 2
    // x 3 cells.
    r = Call(d, "SetDataByElements", DISPATCH_METHOD, {Number(6), List({Number(2), Number(3)})});
    Check(r.vt == VT_I2 && r.iVal == 1, "SetDataByElements answers 1");
    r = Call(d, "Update", DISPATCH_METHOD);
    Check(r.vt == VT_I2 && r.iVal == 1, "Update answers 1");
    // Asks for the same cell by label, with "B" for a label defined as 'b' and the text "3" for a
    // number, so the check also covers how labels are matched.
    r = Call(d, "GetDataByLabels", DISPATCH_METHOD, {List({Text("B"), Text("3")})});
    Check(r.vt == VT_R8 && r.dblVal == 6, "GetDataByLabels reads the written cell");
    r = Call(d, "GetSafeArray", DISPATCH_METHOD);
    Check(r.vt == (VT_ARRAY | VT_VARIANT) && SafeArrayGetDim(r.parray) == 2, "GetSafeArray gives a 2-D array");
    VariantClear(&r);
  }
  VariantClear(&table);
  r = Call(t, "GetAttribute", DISPATCH_METHOD, {Text("Definition")});
  // The definition text is a Table call, so the saved model reads it back.
  Check(AnsiOf(r).find("Table(I,J)(") == 0 && AnsiOf(r).find("0,0,6") != std::string::npos,
        "the definition holds the cell: " + AnsiOf(r));
  VariantClear(&r);
  VariantClear(&object);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: automation-client ENGINE_LIBRARY WORK_DIRECTORY\n");
    // Wrong usage or an unusable library ends with 2, which keeps it apart from the 1 that stands
    // for failed checks.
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
  // Has to come before the lookups by ProgID, class and type library, which rely on what it
  // registers.
  Check(registerServer() == S_OK, "DllRegisterServer");

  CLSID clsid{};
  BSTR progId = BstrFromAnsi("VOSK3.QVEngine");
  Check(CLSIDFromProgID(progId, &clsid) == S_OK && clsid == CLSID_QVEngine, "CLSIDFromProgID");
  SysFreeString(progId);
  IDispatch *engine = nullptr;
  Check(CoCreateInstance(clsid, nullptr, 1, IID_IDispatch, reinterpret_cast<void **>(&engine)) == S_OK &&
            engine != nullptr,
        "CoCreateInstance");
  // Nothing below can run without an engine, so this failure ends the program at once.
  if (engine == nullptr) return 1;

  Check(LoadRegTypeLib(LIBID_VOSK3, 3, 0, 0x409, &typeLibrary) == S_OK, "LoadRegTypeLib");
  if (typeLibrary != nullptr) {
    TLIBATTR *attributes = nullptr;
    BSTR name = nullptr, help = nullptr;
    typeLibrary->GetLibAttr(&attributes);
    typeLibrary->GetDocumentation(-1, &name, &help, nullptr, nullptr);
    std::printf("library %s %d.%d locale %X: %s\n", AnsiFromBstr(name).c_str(), attributes->wMajorVerNum,
                attributes->wMinorVerNum, static_cast<unsigned>(attributes->lcid), AnsiFromBstr(help).c_str());
    Check(attributes->guid == LIBID_VOSK3 && attributes->wMajorVerNum == 3 && attributes->wMinorVerNum == 0 &&
              attributes->lcid == 0x409 && AnsiFromBstr(name) == "VOSK3",
          "the library's attributes");
    typeLibrary->ReleaseTLibAttr(attributes);
    SysFreeString(name);
    SysFreeString(help);
  }
  ListMembers(IID__QVEngine, engine);

  VARIANT r = Call(engine, "CreateModel", DISPATCH_METHOD, {Text("M")});
  Check(r.vt == VT_I2 && r.iVal == 1, "CreateModel answers VT_I2 1");
  // Declares X, defines it as 1+2 and asks for its value, so the output must end in 3. Only the
  // end is compared, which leaves room for other text before it.
  r = Call(engine, "Command", DISPATCH_PROPERTYPUT, {Text("Variable X\rX: 1+2\r(X)")});
  r = Call(engine, "Send", DISPATCH_METHOD);
  // The server's true is 1 here, not COM's usual VARIANT_TRUE of -1, so the comparison is with 1.
  Check(r.vt == VT_BOOL && r.boolVal == 1, "Send answers VT_BOOL 1");
  r = Get(engine, "OutputBuffer");
  std::string output = AnsiOf(r);
  VariantClear(&r);
  Check(!output.empty() && output.back() == '3', "OutputBuffer ends in 3: [" + output + "]");

  r = Call(engine, "GetObjectByName", DISPATCH_METHOD, {Text("X")});
  Check(r.vt == VT_DISPATCH && r.pdispVal != nullptr, "GetObjectByName gives an object");
  if (r.vt == VT_DISPATCH && r.pdispVal != nullptr) {
    ListMembers(IID_QVObject, r.pdispVal);
    VARIANT name = Get(r.pdispVal, "Name");
    Check(AnsiOf(name) == "X", "its Name reads X");
    VariantClear(&name);
  }
  VariantClear(&r);

  r = Call(engine, "CreateObject", DISPATCH_METHOD, {Text("Y"), Text("var")});
  // The refusal is not a failed call: Invoke still answers S_OK and gives an object VARIANT with a
  // null pointer. The reason is read from ErrorCode and ErrorText next.
  Check(r.vt == VT_DISPATCH && r.pdispVal == nullptr, "CreateObject of class var gives no object");
  VariantClear(&r);
  r = Get(engine, "ErrorCode");
  Check(r.vt == VT_I2 && r.iVal == kAutomationInvalidClass, "ErrorCode: an invalid class");
  r = Get(engine, "ErrorText");
  Check(AnsiOf(r) == "Invalid object class", "ErrorText: " + AnsiOf(r));
  VariantClear(&r);

  CheckTables(engine);

  // The space in the file name is carried through both saving and opening.
  const std::string saved = work + "/client model.qel";
  r = Call(engine, "SaveModel", DISPATCH_METHOD, {Text(saved)});
  Check(r.vt == VT_BOOL && r.boolVal == 1, "SaveModel");
  r = Call(engine, "CloseModel", DISPATCH_METHOD);
  Check(r.vt == VT_BOOL && r.boolVal == 1, "CloseModel");
  // The model was closed first, so what is read from here on comes from the saved file. The answer
  // is the name given to CreateModel.
  r = Call(engine, "OpenModel", DISPATCH_METHOD, {Text(saved)});
  Check(AnsiOf(r) == "M", "OpenModel answers M: [" + AnsiOf(r) + "]");
  VariantClear(&r);
  // This is the cell CheckTables set to 6, so reading 6 shows that the table's definition survived
  // the save and the reopening.
  r = Call(engine, "Command", DISPATCH_PROPERTYPUT, {Text("(T[I = 'b', J = 3])")});
  r = Call(engine, "Send", DISPATCH_METHOD);
  r = Get(engine, "OutputBuffer");
  Check(AnsiOf(r) == "6", "the reopened table gives the written cell: [" + AnsiOf(r) + "]");
  VariantClear(&r);
  r = Get(engine, "Log");
  Check(r.vt == VT_BSTR, "Log");
  VariantClear(&r);

  if (typeLibrary != nullptr) typeLibrary->Release();
  Check(canUnload() == S_FALSE, "DllCanUnloadNow while the engine lives");
  engine->Release();
  // S_OK needs every object taken from the server to be released, so an object result that was
  // never cleared above would show up here.
  Check(canUnload() == S_OK, "DllCanUnloadNow after the release");
  std::printf("%d failed\n", failures);
  return failures == 0 ? 0 : 1;
}
