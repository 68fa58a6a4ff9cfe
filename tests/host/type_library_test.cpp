// type_library_test.cpp - the type library of the built engine library, as
// an automation client loads and lists it: registered with the library's
// own DllRegisterServer into a temporary settings file, loaded by GUID or
// from the file; and the early-bound header compared with it.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/automation/automation_members.h"
#include "platform/settings_store.h"
#include "support/temp_dir.h"
#include "vosk/com.h"

namespace vosk {
namespace {

using namespace com;

// Takes ownership: the BSTR is freed here, so a caller may pass each string once and must not
// touch it afterwards. A null string becomes the text "<null>", which is how the expected listings
// spell a member without help.
std::string Ansi(BSTR text) {
  std::string s = text == nullptr ? "<null>" : AnsiFromBstr(text);
  SysFreeString(text);
  return s;
}

// Each test registers the library anew and starts with it loaded in library_. The tests reach its
// types through Type() and turn them into text with Listing() and TypeText(), so that a mismatch
// shows as a readable line. The fixture owns one reference to the library and one for each
// successful Type() call.
class TypeLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // RTLD_NOW makes an unresolved symbol fail here, where dlerror() can tell its name, and not in
    // the middle of the registration. RTLD_LOCAL keeps the engine's symbols out of the global
    // scope, so the entry point is taken from this handle.
    void *engine = dlopen(VOSK_SHARED_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(engine, nullptr) << dlerror();
    auto registerServer = reinterpret_cast<DllRegisterServerFunction>(dlsym(engine, "DllRegisterServer"));
    ASSERT_NE(registerServer, nullptr);
    ASSERT_EQ(registerServer(), S_OK);
    dlclose(engine);
    // This load depends on the registration just written. When an assertion in SetUp fails, the
    // test body is skipped but TearDown still runs, which is why it checks library_ for null.
    ASSERT_EQ(LoadRegTypeLib(LIBID_VOSK3, 3, 0, 0x409, &library_), S_OK);
  }
  void TearDown() override {
    for (ITypeInfo *info : infos_) info->Release();
    if (library_ != nullptr) library_->Release();
  }

  // The library's type named `name` (released at the end of the test).
  ITypeInfo *Type(const char *name) {
    // Walks the types by index and compares their names exactly. The reference obtained goes into
    // infos_, so callers must not release the result, and asking twice for one name just adds a
    // second reference. An unknown name is recorded as a failure and gives null.
    for (uint32_t i = 0; i < library_->GetTypeInfoCount(); ++i) {
      BSTR text = nullptr;
      library_->GetDocumentation(static_cast<int32_t>(i), &text, nullptr, nullptr, nullptr);
      if (Ansi(text) == name) {
        ITypeInfo *info = nullptr;
        EXPECT_EQ(library_->GetTypeInfo(i, &info), S_OK);
        infos_.push_back(info);
        return info;
      }
    }
    ADD_FAILURE() << "no type " << name;
    return nullptr;
  }

  // A type as a host writes it. `asDeclared` leaves out what the C++ types
  // of com.h cannot tell: a safe array's element type, and BOOL from I2
  // (both 16-bit integers, SHORT).
  static std::string TypeText(ITypeInfo *owner, const TYPEDESC &d, bool asDeclared = false) {
    // Pointers are unwound by recursion, the stars being added on the way back: a pointer to a
    // pointer to QVTable gives "QVTable", then "QVTable*", then "QVTable**". With asDeclared the
    // element type of a safe array is never looked at.
    switch (d.vt) {
      case VT_PTR: return TypeText(owner, *d.lptdesc, asDeclared) + "*";
      case VT_SAFEARRAY: return asDeclared ? "SAFEARRAY" : "SAFEARRAY(" + TypeText(owner, *d.lptdesc) + ")";
      case VT_USERDEFINED: {
        ITypeInfo *to = nullptr;
        // A reference handle has meaning only for the type info that carries it, hence the owner
        // passed down through the recursion.
        if (owner->GetRefTypeInfo(d.hreftype, &to) != S_OK) return "<bad reference>";
        BSTR name = nullptr;
        to->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
        // The name is a string of the caller's own, so it can still be read after its type info is
        // released.
        to->Release();
        return Ansi(name);
      }
      case VT_BSTR: return "BSTR";
      case VT_BOOL: return asDeclared ? "SHORT" : "BOOL";
      case VT_I2: return asDeclared ? "SHORT" : "I2";
      case VT_I4: return "I4";
      case VT_VARIANT: return "VARIANT";
      case VT_HRESULT: return "HRESULT";
      // An unexpected type keeps its number in the text, so the failed comparison tells which one
      // turned up.
      default: return "<vt " + std::to_string(d.vt) + ">";
    }
  }

  // The bits are independent and written in a fixed order: a parameter with the in and out bits
  // gives " in out", one without any of the three gives an empty text.
  static std::string FlagText(uint16_t flags) {
    std::string s;
    if (flags & PARAMFLAG_FIN) s += " in";
    if (flags & PARAMFLAG_FOUT) s += " out";
    if (flags & PARAMFLAG_FRETVAL) s += " retval";
    return s;
  }

  // One line per function, in slot order:
  //   slot kind DISPID names: parameter types and flags "help"
  static std::vector<std::string> Listing(ITypeInfo *info) {
    // The attributes and each function description are lent by the type info and must go back to
    // the same one, after the last read from them.
    TYPEATTR *attributes = nullptr;
    EXPECT_EQ(info->GetTypeAttr(&attributes), S_OK);
    std::vector<std::string> lines;
    for (uint32_t i = 0; i < attributes->cFuncs; ++i) {
      FUNCDESC *f = nullptr;
      EXPECT_EQ(info->GetFuncDesc(i, &f), S_OK);
      // Indexed by the invoke kind, whose values are single bits: 1 method, 2 get, 4 put, 8
      // putref. The empty entries are the values in between.
      static const char *const kKinds[] = {"", "method", "get", "", "put", "", "", "", "putref"};
      char head[64];
      // oVft is an offset in bytes, divided here into a slot number: with 8-byte pointers, 56
      // gives slot 7. That is the first slot after the three of IUnknown and the four of
      // IDispatch.
      std::snprintf(head, sizeof head, "%d %s %08x", f->oVft / static_cast<int>(sizeof(void *)), kKinds[f->invkind],
                    static_cast<unsigned>(f->memid));
      std::string line = head;
      BSTR names[4] = {};
      uint32_t count = 0;
      // The member's own name comes first and its parameters' names follow. Return values and the
      // value of a property put have no name, so AddModule lists "FilePath Merge" but three
      // parameter types. Only the first `count` entries are filled, and only those are converted
      // and freed.
      EXPECT_EQ(info->GetNames(f->memid, names, 4, &count), S_OK);
      for (uint32_t n = 0; n < count; ++n) line += " " + Ansi(names[n]);
      line += ":";
      for (int16_t p = 0; p < f->cParams; ++p) {
        // This refers into the function description, so the description may be released only after
        // the parameters are written out.
        const ELEMDESC &e = f->lprgelemdescParam[p];
        line += (p == 0 ? " " : ", ") + TypeText(info, e.tdesc) + FlagText(e.paramdesc.wParamFlags);
      }
      // The result type and the function kind are the same for all functions, so they are checked
      // here and left out of the line. A member's value appears as its retval parameter instead.
      EXPECT_EQ(f->elemdescFunc.tdesc.vt, VT_HRESULT);
      EXPECT_EQ(f->funckind, FUNC_PUREVIRTUAL);
      BSTR help = nullptr;
      EXPECT_EQ(info->GetDocumentation(f->memid, nullptr, &help, nullptr, nullptr), S_OK);
      line += " \"" + Ansi(help) + "\"";
      lines.push_back(line);
      info->ReleaseFuncDesc(f);
    }
    info->ReleaseTypeAttr(attributes);
    return lines;
  }

  test::TempDir dir_;
  // Must stay below dir_, since its initializer uses that path. As a member it is set before SetUp
  // runs, so the registration already goes to the temporary file, and it is undone before the
  // directory goes away.
  test::ScopedEnv settings_{"VOSK_SETTINGS_FILE", (dir_.path() / "settings").string()};
  ITypeLib *library_ = nullptr;
  std::vector<ITypeInfo *> infos_;
};

TEST_F(TypeLibraryTest, TheRegisteredLibraryCarriesItsAttributesAndTypes) {
  TLIBATTR *attributes = nullptr;
  ASSERT_EQ(library_->GetLibAttr(&attributes), S_OK);
  EXPECT_EQ(attributes->guid, LIBID_VOSK3);
  EXPECT_EQ(attributes->lcid, 0x409u);
  EXPECT_EQ(attributes->wMajorVerNum, 3);
  EXPECT_EQ(attributes->wMinorVerNum, 0);
  library_->ReleaseTLibAttr(attributes);
  BSTR name = nullptr, help = nullptr;
  // Index -1 asks for the library's own name and help; indexes from 0 up ask for its types.
  ASSERT_EQ(library_->GetDocumentation(-1, &name, &help, nullptr, nullptr), S_OK);
  EXPECT_EQ(Ansi(name), "VOSK3");
  EXPECT_EQ(Ansi(help), "Quorvel C++ Engine Server 3.0");

  struct Shape {
    const char *name;
    const IID *guid;
    TYPEKIND kind;
    uint16_t flags;
    uint16_t functions;
    // Counts the whole vtable, unlike `functions`, which counts only the interface's own members.
    // The difference is the seven slots inherited through IDispatch: 23 functions make 30 slots. A
    // coclass has no vtable, so both are 0.
    uint16_t vtableSlots;
  };
  const uint16_t dual = TYPEFLAG_FDUAL | TYPEFLAG_FNONEXTENSIBLE | TYPEFLAG_FOLEAUTOMATION;
  const Shape shapes[] = {
      {"_QVEngine", &IID__QVEngine, TKIND_INTERFACE, static_cast<uint16_t>(dual | TYPEFLAG_FHIDDEN), 23, 30},
      {"QVObject", &IID_QVObject, TKIND_INTERFACE, dual, 12, 19},
      {"QVTable", &IID_QVTable, TKIND_INTERFACE, dual, 18, 25},
      {"QVIndex", &IID_QVIndex, TKIND_INTERFACE, dual, 7, 14},
      {"QVEngine", &CLSID_QVEngine, TKIND_COCLASS, TYPEFLAG_FCANCREATE, 0, 0},
  };
  // Together with the loop below this rules out an extra type, which a search by name alone would
  // not notice.
  EXPECT_EQ(library_->GetTypeInfoCount(), std::size(shapes));
  for (const Shape &s : shapes) {
    ITypeInfo *info = Type(s.name);
    ASSERT_NE(info, nullptr);
    TYPEATTR *a = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&a), S_OK);
    EXPECT_EQ(a->guid, *s.guid) << s.name;
    EXPECT_EQ(a->typekind, s.kind) << s.name;
    EXPECT_EQ(a->wTypeFlags, s.flags) << s.name;
    EXPECT_EQ(a->cFuncs, s.functions) << s.name;
    EXPECT_EQ(a->cbSizeVft, s.vtableSlots * sizeof(void *)) << s.name;
    // For an interface the one implemented type is its base, for the coclass it is its default
    // interface.
    EXPECT_EQ(a->cImplTypes, 1) << s.name;
    info->ReleaseTypeAttr(a);
    ITypeInfo *same = nullptr;
    // The lookup by GUID must end at the same type as the lookup by name. This reference does not
    // pass through Type(), so it is released by hand.
    ASSERT_EQ(library_->GetTypeInfoOfGuid(*s.guid, &same), S_OK);
    BSTR found = nullptr;
    same->GetDocumentation(MEMBERID_NIL, &found, nullptr, nullptr, nullptr);
    EXPECT_EQ(Ansi(found), s.name);
    same->Release();
  }

  // The class implements _QVEngine as its default and shares its help.
  ITypeInfo *coclass = Type("QVEngine");
  HREFTYPE implemented = 0;
  int32_t implFlags = 0;
  // Following a reference takes two steps: index 0 gives a handle, and GetRefTypeInfo on the same
  // type info turns the handle into the type.
  ASSERT_EQ(coclass->GetRefTypeOfImplType(0, &implemented), S_OK);
  ASSERT_EQ(coclass->GetImplTypeFlags(0, &implFlags), S_OK);
  EXPECT_EQ(implFlags, IMPLTYPEFLAG_FDEFAULT);
  ITypeInfo *engine = nullptr;
  ASSERT_EQ(coclass->GetRefTypeInfo(implemented, &engine), S_OK);
  BSTR engineName = nullptr, engineHelp = nullptr, classHelp = nullptr;
  engine->GetDocumentation(MEMBERID_NIL, &engineName, &engineHelp, nullptr, nullptr);
  coclass->GetDocumentation(MEMBERID_NIL, nullptr, &classHelp, nullptr, nullptr);
  EXPECT_EQ(Ansi(engineName), "_QVEngine");
  // Kept as a string because Ansi() frees the BSTR and the text is compared twice.
  const std::string help2 = Ansi(engineHelp);
  EXPECT_EQ(help2,
            "The Engine object class.  Its methods allow you to initialize the engine, and open, close, create, and "
            "save models.");
  EXPECT_EQ(Ansi(classHelp), help2);
  ITypeLib *containing = nullptr;
  // Starts at a value that no type of this library has, so that an index left unwritten would fail
  // the check for 0.
  uint32_t index = 99;
  ASSERT_EQ(engine->GetContainingTypeLib(&containing, &index), S_OK);
  // The pointers are compared, not the contents: the type must lead back to the very library
  // object it came from, not to a second load of it.
  EXPECT_EQ(containing, library_);
  EXPECT_EQ(index, 0u);
  containing->Release();
  // Interfaces derive from IDispatch, whose description is not carried.
  HREFTYPE base = 0;
  ASSERT_EQ(engine->GetRefTypeOfImplType(0, &base), S_OK);
  // Starts as a non-null dummy, so the null check below proves that the failing call clears its
  // output.
  ITypeInfo *dispatch = reinterpret_cast<ITypeInfo *>(1);
  EXPECT_EQ(engine->GetRefTypeInfo(base, &dispatch), TYPE_E_CANTLOADLIBRARY);
  EXPECT_EQ(dispatch, nullptr);
  engine->Release();
}

TEST_F(TypeLibraryTest, ListsEveryMemberWithSlotDispidParametersAndHelp) {
  // The put and the get of Name have a slot each but share one DISPID, and they are told apart by
  // the invoke kind. Both rows therefore show the same name and help.
  const std::vector<std::string> index = {
      "7 method 60030001 Send: BOOL* out retval \"<null>\"",
      "8 method 60030004 ObtainIndex IndName: BSTR* in out, BOOL* out retval \"For internal use only.  Used by "
      "QVTable class when an index object is created.\"",
      "9 method 60030005 GetNumberByValue w: VARIANT* in out, I4* out retval \"Returns an index element's position "
      "in the index given its label.\"",
      "10 method 60030006 GetValueByNumber i: I4* in out, VARIANT* out retval \"Returns an index elements label, "
      "based on its position in the index.\"",
      "11 get 68030000 IndexElements: I4* out retval \"Returns the number of elements in the index.\"",
      "12 put 68030003 Name: BSTR* in out \"Sets and returns the name of the object\"",
      "13 get 68030003 Name: BSTR* out retval \"Sets and returns the name of the object\"",
  };
  EXPECT_EQ(Listing(Type("QVIndex")), index);
  // Rows follow the slots, not the DISPIDs: slot 9 has 6003000a while slot 17 has 68030000.
  const std::vector<std::string> object = {
      "7 put 68030005 ClassType: BSTR* in out \"Sets and returns the class of the current object\"",
      "8 get 68030005 ClassType: BSTR* out retval \"Sets and returns the class of the current object\"",
      "9 method 6003000a CreateDefTable IndexArray: SAFEARRAY(BSTR)* in out, BOOL* out retval \"Creates a new input "
      "table as the definition of the current object\"",
      "10 get 68030004 DefTable: QVTable** out retval \"Returns a handle to a definition table\"",
      "11 method 6003000b GetAttribute AttName: BSTR* in out, VARIANT* out retval \"Returns the value of the "
      "specified attribute\"",
      "12 put 68030003 Name: BSTR* in out \"Sets and returns the name of the object\"",
      "13 get 68030003 Name: BSTR* out retval \"Sets and returns the name of the object\"",
      "14 method 6003000c SetAttribute AttName AttValue: BSTR* in out, VARIANT* in out, BOOL* out retval \"Sets the "
      "specified object attribute\"",
      "15 get 68030002 Result: VARIANT* out retval \"Returns the result of the current object\"",
      "16 get 68030001 ResultTable: QVTable** out retval \"Returns a handle to a result table for the current "
      "object\"",
      "17 put 68030000 ResultType: I2* in out \"Sets and returns the result type.  0=mid, 1=mean, 2=sample\"",
      "18 get 68030000 ResultType: I2* out retval \"Sets and returns the result type.  0=mid, 1=mean, 2=sample\"",
  };
  EXPECT_EQ(Listing(Type("QVObject")), object);

  // The engine and the table: their shapes' particular rows.
  const std::vector<std::string> engine = Listing(Type("_QVEngine"));
  // The size is asserted before the rows are indexed. Row n stands for slot n + 7, so engine[6] is
  // slot 13 and engine[22] is slot 29.
  ASSERT_EQ(engine.size(), 23u);
  EXPECT_EQ(engine[0], "7 method 60030008 AddModule FilePath Merge: BSTR* in out, BOOL* in out, BSTR* out retval "
                       "\"Adds a filed module to the current model\"");
  EXPECT_EQ(engine[6], "13 get 68030004 CurrentModule: QVObject** out retval \"Sets and returns the current module "
                       "in the open Quorvel model\"");
  EXPECT_EQ(engine[7], "14 putref 68030004 CurrentModule: QVObject** in out \"Sets and returns the current module "
                       "in the open Quorvel model\"");
  EXPECT_EQ(engine[8], "15 method 6003000b DeleteObject AObject: QVObject** in out, VARIANT* out retval \"Deletes "
                       "the specified object.\"");
  // Without parameters nothing stands between the colon and the help. The blank before the closing
  // quote belongs to the help text.
  EXPECT_EQ(engine[15], "22 method 6003000f ResetError: \"Resets the ErrorText and ErrorCode properties \"");
  EXPECT_EQ(engine[22], "29 get 68030000 OutputBuffer: BSTR* out retval \"Returns the contents of the Engine output "
                        "buffer\"");
  const std::vector<std::string> table = Listing(Type("QVTable"));
  ASSERT_EQ(table.size(), 18u);
  EXPECT_EQ(table[2], "9 method 6003000d GetIndexObject IName: BSTR* in out, QVIndex** out retval \"Gets Index "
                      "Object by it's name\"");
  EXPECT_EQ(table[5], "12 method 60030010 ObtainTable: BOOL* out retval \"<null>\"");
  EXPECT_EQ(table[6], "13 get 68030004 IndexNames IndexNo: I2* in out, BSTR* out retval \"Returns the name of an "
                      "object's specified index\"");
  // Compares only the first 19 characters, that is the slot, kind, DISPID and the start of the
  // name.
  EXPECT_EQ(table[10].substr(0, 19), "17 get 68030001 Tab");
  // The DISPID does not tell the kind: this method has one in the range that the properties above
  // use. Its first parameter also carries no direction flags, so nothing follows the type.
  EXPECT_EQ(table[15], "22 method 68030005 SetIndexOrder IndexArray: SAFEARRAY(BSTR)*, BOOL* out retval \"Sets the "
                       "index order for functions of QVTable\"");
}

TEST_F(TypeLibraryTest, NamesGiveTheDispidsTheServerAnswers) {
  struct Interface {
    const char *name;
    const AutomationInterface &served;
  };
  // Resolves each member name twice, through the type library and through the table that the
  // server answers from. An early-bound or late-bound client would call the wrong member if the
  // two disagreed.
  for (const Interface &i : {Interface{"_QVEngine", EngineInterface()}, Interface{"QVObject", ObjectInterface()},
                             Interface{"QVTable", TableInterface()}, Interface{"QVIndex", IndexInterface()}}) {
    ITypeInfo *info = Type(i.name);
    for (const AutomationMember &m : i.served.members) {
      std::u16string wide = AnsiToWide(m.name);
      // Upper-cases the ASCII letters only, for example u'd' (100) to u'D' (68). Both lookups must
      // then match without regard to case.
      for (char16_t &c : wide)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
      // The call takes pointers to writable characters, so the names live in mutable strings and
      // not in literals.
      OLECHAR *names[] = {wide.data()};
      MEMBERID fromLibrary = 0;
      DISPID fromServer = 0;
      ASSERT_EQ(info->GetIDsOfNames(names, 1, &fromLibrary), S_OK) << m.name;
      ASSERT_EQ(DispatchIdOf(i.served, wide.c_str(), &fromServer), S_OK) << m.name;
      EXPECT_EQ(fromLibrary, fromServer) << i.name << "." << m.name;
    }
  }
  ITypeInfo *engine = Type("_QVEngine");
  std::u16string member = u"addmodule", merge = u"MERGE", path = u"FilePath", other = u"Path";
  // The first name is the member and the rest are its parameters, in whatever order the caller
  // likes. A parameter's id is its position in the declaration: MERGE gives 1 and FilePath gives
  // 0, although they are asked for the other way round.
  OLECHAR *names[] = {member.data(), merge.data(), path.data(), other.data()};
  MEMBERID ids[4] = {};
  EXPECT_EQ(engine->GetIDsOfNames(names, 3, ids), S_OK);
  EXPECT_EQ(ids[0], 0x60030008);
  EXPECT_EQ(ids[1], 1);
  EXPECT_EQ(ids[2], 0);
  // One unknown name fails the whole call, and its own place is filled with MEMBERID_NIL.
  EXPECT_EQ(engine->GetIDsOfNames(names, 4, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[3], MEMBERID_NIL);
  // One letter short of AddModule, to show that a prefix does not match.
  std::u16string unknown = u"AddModul";
  OLECHAR *missing[] = {unknown.data()};
  EXPECT_EQ(engine->GetIDsOfNames(missing, 1, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], MEMBERID_NIL);
  BSTR name = nullptr;
  // This id does exist in QVTable, as ObtainTable, but must not be found through _QVEngine.
  EXPECT_EQ(engine->GetDocumentation(0x60030010, &name, nullptr, nullptr, nullptr), TYPE_E_ELEMENTNOTFOUND);
  FUNCDESC *past = nullptr;
  // With 23 functions the last index is 22, so 23 is the first one past the end.
  EXPECT_EQ(engine->GetFuncDesc(23, &past), TYPE_E_ELEMENTNOTFOUND);
}

// --- the early-bound header ---------------------------------------------------------
// What com.h declares for one member: its slot (from the member pointer: the
// vtable offset plus one under the platform's C++ ABI) and its parameters.
template <class T>
std::string HeaderType();
// The spellings must equal what TypeText() gives with asDeclared set. The general template has no
// body, so a parameter type that is not listed here fails at link time instead of comparing
// wrongly.
template <> std::string HeaderType<BSTR *>() { return "BSTR*"; }
template <> std::string HeaderType<int16_t *>() { return "SHORT*"; }  // also VARIANT_BOOL
template <> std::string HeaderType<int32_t *>() { return "I4*"; }
template <> std::string HeaderType<VARIANT *>() { return "VARIANT*"; }
// One star fewer than in C++: the library describes a pointer to a safe array, while in C++ the
// array itself is already handled through a pointer.
template <> std::string HeaderType<SAFEARRAY **>() { return "SAFEARRAY*"; }
template <> std::string HeaderType<QVObject **>() { return "QVObject**"; }
template <> std::string HeaderType<QVTable **>() { return "QVTable**"; }
template <> std::string HeaderType<QVIndex **>() { return "QVIndex**"; }

// One member of com.h in the terms of a FUNCDESC: the name without its accessor prefix, the invoke
// kind, the vtable slot, or -1 for a function that is not virtual, and the parameter types joined
// by commas.
struct Declared {
  std::string name;
  int kind;
  int slot;
  std::string parameters;
};

// Deduces the parameter types from the member pointer, so the compiler's own view of the header is
// compared. The signature demands an HRESULT result; a member returning something else would not
// compile here.
template <class C, class... A>
Declared Declare(const char *name, HRESULT (C::*member)(A...)) {
  // Mirrors the two words of a member function pointer. The size check stops the build where that
  // layout does not hold, before the copy could misread it.
  struct {
    uintptr_t pointer;
    ptrdiff_t adjustment;
  } representation;
  static_assert(sizeof member == sizeof representation);
  std::memcpy(&representation, &member, sizeof member);
  std::string text = name;
  int kind = INVOKE_FUNC;
  // Only a prefix at the very start counts, and case matters: get_ErrorText becomes ErrorText with
  // the get kind, while Get and GetAttribute stay plain methods.
  for (auto [prefix, k] : {std::pair{"get_", INVOKE_PROPERTYGET}, std::pair{"putref_", INVOKE_PROPERTYPUTREF},
                           std::pair{"put_", INVOKE_PROPERTYPUT}})
    if (text.rfind(prefix, 0) == 0) {
      text = text.substr(std::strlen(prefix));
      kind = k;
      break;
    }
  std::string parameters;
  ((parameters += (parameters.empty() ? "" : ", ") + HeaderType<A>()), ...);
  // An odd value marks a virtual function: 57 is offset 56 plus one, and 56 / 8 gives slot 7. An
  // even value is a plain function address, and the -1 then matches no slot of the library.
  const int slot = (representation.pointer & 1) ? static_cast<int>((representation.pointer - 1) / sizeof(void *)) : -1;
  return {text, kind, slot, parameters};
}

// Name and pointer come from the same token, so they cannot drift apart.
#define VOSK_DECLARED(C, m) Declare(#m, &C::m)

TEST_F(TypeLibraryTest, TheEarlyBoundHeaderAgreesWithTheLibrary) {
  struct Interface {
    const char *name;
    std::vector<Declared> members;
  };
  // Members must stand in vtable order, because the loop below pairs them by position with the
  // library's functions. Order matters between accessors too: QVObject has put_ResultType first,
  // QVTable has get_TableType first.
  const Interface interfaces[] = {
      {"_QVEngine",
       {VOSK_DECLARED(_QVEngine, AddModule), VOSK_DECLARED(_QVEngine, CloseModel),
        VOSK_DECLARED(_QVEngine, get_ErrorText), VOSK_DECLARED(_QVEngine, put_Command),
        VOSK_DECLARED(_QVEngine, get_Command), VOSK_DECLARED(_QVEngine, CreateObject),
        VOSK_DECLARED(_QVEngine, get_CurrentModule), VOSK_DECLARED(_QVEngine, putref_CurrentModule),
        VOSK_DECLARED(_QVEngine, DeleteObject), VOSK_DECLARED(_QVEngine, get_ErrorCode),
        VOSK_DECLARED(_QVEngine, GetObjectByName), VOSK_DECLARED(_QVEngine, Get),
        VOSK_DECLARED(_QVEngine, CreateModel), VOSK_DECLARED(_QVEngine, get_Log),
        VOSK_DECLARED(_QVEngine, OpenModel), VOSK_DECLARED(_QVEngine, ResetError),
        VOSK_DECLARED(_QVEngine, put_Photo), VOSK_DECLARED(_QVEngine, get_Photo),
        VOSK_DECLARED(_QVEngine, ReadScript), VOSK_DECLARED(_QVEngine, SaveModel),
        VOSK_DECLARED(_QVEngine, SaveModuleFile), VOSK_DECLARED(_QVEngine, Send),
        VOSK_DECLARED(_QVEngine, get_OutputBuffer)}},
      {"QVObject",
       {VOSK_DECLARED(QVObject, put_ClassType), VOSK_DECLARED(QVObject, get_ClassType),
        VOSK_DECLARED(QVObject, CreateDefTable), VOSK_DECLARED(QVObject, get_DefTable),
        VOSK_DECLARED(QVObject, GetAttribute), VOSK_DECLARED(QVObject, put_Name), VOSK_DECLARED(QVObject, get_Name),
        VOSK_DECLARED(QVObject, SetAttribute), VOSK_DECLARED(QVObject, get_Result),
        VOSK_DECLARED(QVObject, get_ResultTable), VOSK_DECLARED(QVObject, put_ResultType),
        VOSK_DECLARED(QVObject, get_ResultType)}},
      {"QVTable",
       {VOSK_DECLARED(QVTable, GetDataByElements), VOSK_DECLARED(QVTable, GetDataByLabels),
        VOSK_DECLARED(QVTable, GetIndexObject), VOSK_DECLARED(QVTable, SetDataByElements),
        VOSK_DECLARED(QVTable, SetDataByLabels), VOSK_DECLARED(QVTable, ObtainTable),
        VOSK_DECLARED(QVTable, get_IndexNames), VOSK_DECLARED(QVTable, put_Name), VOSK_DECLARED(QVTable, get_Name),
        VOSK_DECLARED(QVTable, get_NumDims), VOSK_DECLARED(QVTable, get_TableType),
        VOSK_DECLARED(QVTable, put_TableType), VOSK_DECLARED(QVTable, Update),
        VOSK_DECLARED(QVTable, put_ResultType), VOSK_DECLARED(QVTable, get_ResultType),
        VOSK_DECLARED(QVTable, SetIndexOrder), VOSK_DECLARED(QVTable, GetSafeArray),
        VOSK_DECLARED(QVTable, PutSafeArray)}},
      {"QVIndex",
       {VOSK_DECLARED(QVIndex, Send), VOSK_DECLARED(QVIndex, ObtainIndex), VOSK_DECLARED(QVIndex, GetNumberByValue),
        VOSK_DECLARED(QVIndex, GetValueByNumber), VOSK_DECLARED(QVIndex, get_IndexElements),
        VOSK_DECLARED(QVIndex, put_Name), VOSK_DECLARED(QVIndex, get_Name)}},
  };
  for (const Interface &i : interfaces) {
    ITypeInfo *info = Type(i.name);
    ASSERT_NE(info, nullptr);
    TYPEATTR *a = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&a), S_OK);
    EXPECT_EQ(a->cFuncs, i.members.size()) << i.name << ": the header declares every member and no other";
    // Bounded by both counts, so a missing or extra member is reported above without reading past
    // either list.
    for (uint32_t n = 0; n < a->cFuncs && n < i.members.size(); ++n) {
      const Declared &d = i.members[n];
      FUNCDESC *f = nullptr;
      ASSERT_EQ(info->GetFuncDesc(n, &f), S_OK);
      BSTR name = nullptr;
      info->GetDocumentation(f->memid, &name, nullptr, nullptr, nullptr);
      std::string parameters;
      // Direction flags are left out, since a C++ declaration has none to compare with.
      for (int16_t p = 0; p < f->cParams; ++p)
        parameters += (p == 0 ? "" : ", ") + TypeText(info, f->lprgelemdescParam[p].tdesc, true);
      const std::string where = std::string(i.name) + "." + d.name;
      EXPECT_EQ(Ansi(name), d.name) << where;
      EXPECT_EQ(f->invkind, d.kind) << where;
      EXPECT_EQ(f->oVft / static_cast<int>(sizeof(void *)), d.slot) << where;
      EXPECT_EQ(parameters, d.parameters) << where;
      info->ReleaseFuncDesc(f);
    }
    info->ReleaseTypeAttr(a);
  }
}

// --- loading -----------------------------------------------------------------------------

// The image the engine library carries, read from its section.
std::vector<char> CarriedImage() {
  // Finds the section by the route the ELF format gives: the file header locates the section
  // headers and names the one that holds the section names, and each sh_name is an offset into
  // those names. Without a matching section the result is empty, which the caller's size check
  // catches.
  std::ifstream file(VOSK_SHARED_LIBRARY_PATH, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  Elf64_Ehdr head;
  std::memcpy(&head, bytes.data(), sizeof head);
  const auto *sections = reinterpret_cast<const Elf64_Shdr *>(bytes.data() + head.e_shoff);
  const char *names = bytes.data() + sections[head.e_shstrndx].sh_offset;
  for (int i = 0; i < head.e_shnum; ++i)
    if (std::strcmp(names + sections[i].sh_name, ".vosk_typelib") == 0)
      return {bytes.begin() + static_cast<ptrdiff_t>(sections[i].sh_offset),
              bytes.begin() + static_cast<ptrdiff_t>(sections[i].sh_offset + sections[i].sh_size)};
  return {};
}

// Loads and at once releases, so only the result code and, on success, the number of types come
// out. A failed load must also leave the library pointer null.
HRESULT LoadFile(const std::string &path, uint32_t *types = nullptr) {
  ITypeLib *library = nullptr;
  HRESULT hr = LoadTypeLib(AnsiToWide(path).c_str(), &library);
  if (hr == S_OK) {
    if (types != nullptr) *types = library->GetTypeInfoCount();
    library->Release();
  } else {
    EXPECT_EQ(library, nullptr);
  }
  return hr;
}

TEST_F(TypeLibraryTest, LoadsFromTheFileAndRefusesFilesWithoutAWholeLibrary) {
  uint32_t types = 0;
  EXPECT_EQ(LoadFile(VOSK_SHARED_LIBRARY_PATH, &types), S_OK);
  EXPECT_EQ(types, 5u);
  // Two kinds of failure are kept apart: a path or file in which no library is found gives
  // TYPE_E_CANTLOADLIBRARY, while an image that is recognized but has the wrong length gives
  // TYPE_E_INVDATAREAD.
  EXPECT_EQ(LoadFile((dir_.path() / "absent.so").string()), TYPE_E_CANTLOADLIBRARY);
  EXPECT_EQ(LoadFile(dir_.path().string()), TYPE_E_CANTLOADLIBRARY);
  EXPECT_EQ(LoadFile(dir_.WriteFile("text", "not a library\n").string()), TYPE_E_CANTLOADLIBRARY);
  EXPECT_EQ(LoadFile(VOSK_TEST_LIBRARY_DIR "/libvosk_com.so"), TYPE_E_CANTLOADLIBRARY) << "ELF without a library";

  // The image alone, whole, cut short anywhere, or with a byte after it.
  const std::vector<char> image = CarriedImage();
  // Guards the cases below, which would prove little with an empty or tiny image.
  ASSERT_GT(image.size(), 1000u);
  const std::string whole(image.begin(), image.end());
  EXPECT_EQ(LoadFile(dir_.WriteFile("whole.tlb", whole).string(), &types), S_OK);
  EXPECT_EQ(types, 5u);
  EXPECT_EQ(LoadFile(dir_.WriteFile("longer.tlb", whole + '\0').string()), TYPE_E_INVDATAREAD);
  // Tries every length from 4 to 300 and then each 97th (397, 494 and so on), which keeps the
  // number of files small while still cutting through the later parts.
  for (size_t n = 4; n < whole.size(); n += n < 300 ? 1 : 97)
    EXPECT_EQ(LoadFile(dir_.WriteFile("short.tlb", whole.substr(0, n)).string()), TYPE_E_INVDATAREAD) << n;
}

TEST_F(TypeLibraryTest, ARegistrationIsFoundByVersionAndLocale) {
  const auto load = [](const GUID &guid, uint16_t major, uint16_t minor, LCID lcid) {
    ITypeLib *library = nullptr;
    HRESULT hr = LoadRegTypeLib(guid, major, minor, lcid, &library);
    if (library != nullptr) library->Release();
    return hr;
  };
  // SetUp has already loaded the same registration as 3.0. A request for minor 1 is met as well,
  // but not one for minor 2 or for another major version.
  EXPECT_EQ(load(LIBID_VOSK3, 3, 1, 0x407), S_OK) << "the neutral locale serves any";
  EXPECT_EQ(load(LIBID_VOSK3, 3, 2, 0x409), TYPE_E_LIBNOTREGISTERED);
  EXPECT_EQ(load(LIBID_VOSK3, 4, 0, 0x409), TYPE_E_LIBNOTREGISTERED);
  EXPECT_EQ(load(IID_QVTable, 3, 0, 0x409), TYPE_E_LIBNOTREGISTERED);
  // A registration whose file carries another library.
  const std::string other = std::string(kClassesRootKey) + "\\TypeLib\\" + GuidToRegistryString(IID_QVIndex);
  ASSERT_TRUE(platform::WriteSettingString(platform::SettingsScope::Machine, other + "\\1.0\\0\\win32", "",
                                           VOSK_SHARED_LIBRARY_PATH));
  EXPECT_EQ(load(IID_QVIndex, 1, 0, 0x409), TYPE_E_LIBNOTREGISTERED);
}

}  // namespace
}  // namespace vosk
