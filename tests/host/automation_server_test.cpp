// automation_server_test.cpp - what the automation classes share: member
// tables, GetIDsOfNames and Invoke, vtable slots, the class factory and
// unloading, output capture and registration.
#include <gtest/gtest.h>

#include <string>

#include "host/automation/automation_members.h"
#include "host/automation/automation_state.h"
#include "host/automation/qv_index.h"
#include "host/automation/qv_object.h"
#include "host/automation/server_entry_points.h"
#include "platform/directories.h"
#include "platform/settings_store.h"
#include "runtime/settings.h"
#include "support/automation_fixture.h"
#include "support/temp_dir.h"

namespace vosk {
namespace {

using namespace com;
using test::AutomationTest;
using test::TextArg;

// Covers the COM face of the engine from its static parts to its live ones: member tables and text
// conversions, the class factory, calls through Invoke and through raw table slots, and the keys
// that registration writes. Engine objects share one underlying engine, and releasing one of them
// ends it for the others too, so tests that do this create a new object before they go on.
// Failures inside the engine show in its error code, while an HRESULT reports trouble with the
// call itself.
TEST(AutomationMembers, NamesGiveTheTypeLibrarysDispids) {
  struct Case {
    const AutomationInterface &table;
    const char16_t *name;
    HRESULT hr;
    DISPID id;
  };
  // Names match without regard to case but must match whole: AddModul, one letter short, is
  // unknown, and so is a name with a letter outside ASCII.
  const Case cases[] = {
      {EngineInterface(), u"aDdMoDuLe", S_OK, 0x60030008},
      {EngineInterface(), u"Command", S_OK, 0x68030005},
      {EngineInterface(), u"get", S_OK, 0x60030015},
      {EngineInterface(), u"OUTPUTBUFFER", S_OK, 0x68030000},
      {EngineInterface(), u"SaveModuleFile", S_OK, 0x60030013},
      {EngineInterface(), u"AddModul", DISP_E_UNKNOWNNAME, 0},
      {EngineInterface(), u"Ad\u00C4Module", DISP_E_UNKNOWNNAME, 0},
      {ObjectInterface(), u"resulttype", S_OK, 0x68030000},
      {ObjectInterface(), u"ClassType", S_OK, 0x68030005},
      {TableInterface(), u"SetIndexOrder", S_OK, 0x68030005},
      {TableInterface(), u"PutSafeArray", S_OK, 0x60030022},
      {IndexInterface(), u"getvaluebynumber", S_OK, 0x60030006},
      {IndexInterface(), u"Name", S_OK, 0x68030003},
      {IndexInterface(), u"ResultType", DISP_E_UNKNOWNNAME, 0},
  };
  for (const Case &c : cases) {
    DISPID id = 0;
    EXPECT_EQ(DispatchIdOf(c.table, c.name, &id), c.hr) << c.table.name;
    // The id 0 in the failing rows is a filler and is not checked.
    if (c.hr == S_OK) {
      EXPECT_EQ(id, c.id) << c.table.name;
    }
  }
}

TEST(AutomationMembers, SlotsRunInOrderAndPropertiesShareTheirDispid) {
  struct Shape {
    const AutomationInterface &table;
    int32_t lastSlot;
  };
  for (const Shape &s : {Shape{EngineInterface(), 29}, Shape{ObjectInterface(), 18},
                         Shape{TableInterface(), 24}, Shape{IndexInterface(), 13}}) {
    // Slots 0 to 6 belong to the three IUnknown and four IDispatch methods, so a dual interface's
    // own members start at 7.
    int32_t slot = 7;
    // The counter moves on by one per member, so a gap, a duplicate or a swap in the table fails
    // here. The last value is checked below, which catches a member dropped from the end.
    for (const AutomationMember &m : s.table.members) EXPECT_EQ(m.slot, slot++) << m.name;
    EXPECT_EQ(slot - 1, s.lastSlot) << s.table.name;
  }
  // The get form comes first only for CurrentModule and TableType.
  EXPECT_EQ(InvokedMember(EngineInterface(), 0x68030004, true)->slot, 13);
  // A property's get and put forms share a dispid and differ in slot, so the last argument picks
  // the form: true gives the get at slot 13, false the PutRef.
  EXPECT_EQ(InvokedMember(EngineInterface(), 0x68030004, false)->kind, MemberKind::PutRef);
  EXPECT_EQ(InvokedMember(TableInterface(), 0x68030001, true)->slot, 17);
  EXPECT_EQ(InvokedMember(EngineInterface(), 0x68030005, false)->slot, 10);
  EXPECT_EQ(InvokedMember(EngineInterface(), 0x68030006, false)->slot, 9) << "a get-only property ignores flags";
  // The dispid range has holes. Such an id gives null here, and the Invoke test below expects
  // DISP_E_MEMBERNOTFOUND for the same 0x60030010.
  EXPECT_EQ(InvokedMember(EngineInterface(), 0x60030010, true), nullptr);
  EXPECT_EQ(InvokedMember(TableInterface(), 0x60030011, true), nullptr);
}

TEST(AutomationCapture, LineEndsTildesAndTrailingSpace) {
  struct Case {
    // One raw text goes through two filters. Both turn a lone LF into CR LF, turn '~' into a space
    // and drop trailing white space. Only the engine's form widens a lone CR, so "x\ry" becomes
    // "x\r\ny" there and stays as it is for a member. Only the member form also trims the front.
    std::string raw, engine, member;
  };
  const Case cases[] = {
      {"a\nb\r", "a\r\nb", "a\r\nb"},
      {"a\r\nb\r\n", "a\r\nb", "a\r\nb"},
      {"x\ry", "x\r\ny", "x\ry"},
      {"\r\n  a~b \t", "\r\n  a b", "a b"},
      {"", "", ""},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(EngineOutputForHost(c.raw), c.engine);
    EXPECT_EQ(MemberOutputForHost(c.raw), c.member);
  }
  EXPECT_EQ(FixPathSeparators("/tmp/a/b.qel"), "\\tmp\\a\\b.qel");
}

TEST(AutomationTexts, NamesConvertAsIdentifiers) {
  // The explicit length of 10 takes in the NUL at the end, which a plain C string would lose. The
  // tab, the space and the NUL must all be trimmed from the name.
  BSTR given = BstrFromAnsi(std::string_view("abc_Def\t \0", 10));
  EXPECT_EQ(BstrToNameText(given).View(), "ABC_DEF");
  SysFreeString(given);
  given = BstrFromAnsi("a23456789012345678901234");
  // The given text has 24 characters, and a name holds 20.
  EXPECT_EQ(BstrToNameText(given).Length(), 20);
  SysFreeString(given);
  NameText name;
  name.Assign("Mixed");
  // The way back keeps the letters as the name holds them; upper-casing happens only when a BSTR
  // is turned into a name.
  BSTR back = NameTextToBstr(name);
  EXPECT_EQ(AnsiFromBstr(back), "Mixed");
  SysFreeString(back);
  EXPECT_EQ(std::u16string(AutomationErrorText(42)), u"Object name already in use");
  EXPECT_TRUE(AutomationErrorText(11).empty());
  EXPECT_TRUE(AutomationErrorText(54).empty());
}

TEST(ClassFactory, OneFactoryLocksAndUnloading) {
  IClassFactory *first = nullptr, *second = nullptr;
  ASSERT_EQ(DllGetClassObject(&CLSID_QVEngine, &IID_IClassFactory, reinterpret_cast<void **>(&first)), S_OK);
  ASSERT_EQ(DllGetClassObject(&CLSID_QVEngine, &IID_IUnknown, reinterpret_cast<void **>(&second)), S_OK);
  EXPECT_EQ(first, second);
  // Preset to something other than null, so that the checks below prove that a failed call clears
  // the output pointer.
  void *none = &first;
  // An interface id passed as the class id names no class, which gives E_FAIL. The call after it
  // names a known class but an interface the factory lacks, which gives E_NOINTERFACE.
  EXPECT_EQ(DllGetClassObject(&IID_QVObject, &IID_IClassFactory, &none), E_FAIL);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(DllGetClassObject(&CLSID_QVEngine, &IID_IDispatch, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  IUnknown *outer = first;  // any object will do: aggregation is refused
  void *made = &first;
  EXPECT_EQ(first->CreateInstance(outer, IID_IUnknown, &made), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(made, nullptr);

  // Two references to the factory are still held here, yet unloading is allowed: holding the
  // factory does not keep the library loaded, while LockServer does.
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
  EXPECT_EQ(first->LockServer(1), S_OK);
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  EXPECT_EQ(first->LockServer(0), S_OK);
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
  // Both pointers are the same object, but each successful DllGetClassObject handed out a
  // reference, so it is released twice.
  first->Release();
  second->Release();
}

class AutomationServerTest : public AutomationTest {};

TEST_F(AutomationServerTest, InvokeCheckingCountsTypesAndMembers) {
  struct Case {
    DISPID id;
    uint16_t flags;
    std::vector<VARIANT> arguments;
    HRESULT hr;
    // The type of the returned VARIANT. Rows with a failing HRESULT expect VT_EMPTY, so no
    // half-made result may leak out of a refused call.
    VARTYPE tag;
  };
  BSTR inner = BstrFromAnsi("M");
  VARIANT byRef;
  VariantInit(&byRef);
  byRef.vt = VT_BSTR | VT_BYREF;
  byRef.pbstrVal = &inner;
  // A reference to a VARIANT that is itself a reference to a BSTR. Invoke has to follow both steps
  // to reach the text "M", as the row that passes viaVariant to 0x6003000d expects.
  VARIANT viaVariant;
  VariantInit(&viaVariant);
  viaVariant.vt = VT_VARIANT | VT_BYREF;
  viaVariant.pvarVal = &byRef;
  // The rows for 0x6003000d show the checks apart: a number where text is wanted is a wrong type,
  // no argument is a bad count, and the nested reference goes through.
  Case cases[] = {
      {0x60030010, DISPATCH_METHOD, {}, DISP_E_MEMBERNOTFOUND, VT_EMPTY},
      {0x6003000d, DISPATCH_METHOD, {test::I4Arg(1)}, TYPE_E_WRONGTYPEKIND, VT_EMPTY},
      {0x6003000d, DISPATCH_METHOD, {}, DISP_E_BADPARAMCOUNT, VT_EMPTY},
      {0x6003000d, DISPATCH_METHOD, {viaVariant}, S_OK, VT_I2},
      {0x60030011, DISPATCH_METHOD, {TextArg("")}, S_OK, VT_I2},
      {0x60030014, DISPATCH_METHOD, {}, S_OK, VT_BOOL},
      {0x60030013, DISPATCH_METHOD, {TextArg("nothing"), TextArg("x")}, S_OK, VT_BOOL},
      {0x68030003, DISPATCH_PROPERTYGET, {}, S_OK, VT_I2},
      {0x68030005, DISPATCH_PROPERTYPUT, {TextArg("a")}, S_OK, VT_EMPTY},
      {0x68030005, DISPATCH_PROPERTYGET, {}, S_OK, VT_BSTR},
      {0x68030001, DISPATCH_PROPERTYPUT, {test::I4Arg(1)}, S_OK, VT_BOOL},
      {0x6003000b, DISPATCH_METHOD, {test::I4Arg(1)}, TYPE_E_WRONGTYPEKIND, VT_EMPTY},
  };
  for (Case &c : cases) {
    HRESULT hr = S_OK;
    VARIANT r = Call(c.id, c.flags, c.arguments, &hr);
    EXPECT_EQ(hr, c.hr) << std::hex << c.id;
    EXPECT_EQ(r.vt, c.tag) << std::hex << c.id;
    VariantClear(&r);
  }
  // The by-reference variants only point at this string, so it must stay alive until the loop is
  // done and is freed by hand.
  SysFreeString(inner);
  // Dispid 0 is the default member in COM; it must give the same text whether the flags say
  // method, get, put, putref or nothing.
  for (uint16_t flags : {0, 1, 2, 4, 8}) {
    VARIANT r = Call(0, flags);
    EXPECT_EQ(r.vt, VT_BSTR);
    EXPECT_EQ(AnsiFromBstr(r.bstrVal), "[QVEngine]");
    VariantClear(&r);
  }
  // The second name (a parameter name) is ignored: only ids[0] is written.
  OLECHAR *names[2] = {const_cast<OLECHAR *>(u"aDdMoDuLe"), const_cast<OLECHAR *>(u"FilePath")};
  DISPID ids[2] = {-5, -5};
  EXPECT_EQ(engine_->GetIDsOfNames(IID_IDispatch, names, 2, 0, ids), S_OK);
  EXPECT_EQ(ids[0], 0x60030008);
  EXPECT_EQ(ids[1], -5);
  // Both outputs start out non-zero, so the checks show that the refused calls still cleared them.
  uint32_t count = 9;
  void *info = &count;
  EXPECT_EQ(engine_->GetTypeInfoCount(&count), E_NOTIMPL);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(engine_->GetTypeInfo(0, 0, &info), E_NOTIMPL);
  EXPECT_EQ(info, nullptr);
}

TEST_F(AutomationServerTest, SlotsCalledByNumberThroughTheRawTable) {
  using GetI2 = HRESULT (*)(void *, int16_t *);
  using GetBstr = HRESULT (*)(void *, BSTR *);
  using GetI4 = HRESULT (*)(void *, int32_t *);
  // Reads the function table whose address stands at the start of the object and takes entry n.
  // The caller passes the object itself as the first argument, as a compiled COM client does.
  // Reordering the virtual methods would leave calls by name working but make these reach another
  // function.
  auto slot = [](void *object, int n) { return (*reinterpret_cast<void ***>(object))[n]; };
  int16_t code = -1;
  ASSERT_EQ(reinterpret_cast<GetI2>(slot(engine_, 16))(engine_, &code), S_OK);
  EXPECT_EQ(code, 0);
  BSTR text = nullptr;
  ASSERT_EQ(reinterpret_cast<GetBstr>(slot(engine_, 9))(engine_, &text), S_OK);
  EXPECT_EQ(Take(text), "OK");

  ASSERT_TRUE(SendText("Index I\rI: [1, 2, 3]\r"));
  com::QVObject *object = nullptr;
  BSTR name = BstrFromAnsi("I");
  engine_->GetObjectByName(&name, &object);
  SysFreeString(name);
  ASSERT_NE(object, nullptr);
  ASSERT_EQ(reinterpret_cast<GetBstr>(slot(object, 13))(object, &text), S_OK);
  EXPECT_EQ(Take(text), "I");
  ASSERT_EQ(reinterpret_cast<GetBstr>(slot(object, 8))(object, &text), S_OK);
  EXPECT_EQ(Take(text), "Index");
  // Builds the index wrapper straight from the object's id, without going through Invoke. The
  // AddRef below takes the reference that the later Release gives back.
  auto *index = new vosk::QVIndex(vosk::QVObject::FromInterface(object)->Id());
  index->AddRef();
  int32_t elements = 0;
  // The cast selects the interface whose table the slot number counts in; index itself is a
  // pointer to the implementing class.
  ASSERT_EQ(reinterpret_cast<GetI4>(slot(static_cast<com::QVIndex *>(index), 11))(index, &elements), S_OK);
  EXPECT_EQ(elements, 3);
  ASSERT_EQ(reinterpret_cast<GetBstr>(slot(static_cast<com::QVIndex *>(index), 13))(index, &text), S_OK);
  EXPECT_EQ(Take(text), "I");
  index->Release();
  object->Release();
}

TEST_F(AutomationServerTest, ObjectArgumentsMustBeObjectsOfThisServer) {
  IClassFactory *factory = nullptr;
  ASSERT_EQ(DllGetClassObject(&CLSID_QVEngine, &IID_IClassFactory, reinterpret_cast<void **>(&factory)), S_OK);
  VARIANT foreign;
  VariantInit(&foreign);
  // Only the tag is set, because the type alone must be enough for the call to be refused.
  foreign.vt = VT_UNKNOWN;
  HRESULT hr = S_OK;
  VARIANT r = Call(0x6003000b, DISPATCH_METHOD, {foreign}, &hr);
  EXPECT_EQ(hr, TYPE_E_WRONGTYPEKIND);
  // A dispatch object that is not a QVObject: refused without a call.
  VARIANT engineArgument;
  VariantInit(&engineArgument);
  engineArgument.vt = VT_DISPATCH;
  engineArgument.pdispVal = engine_;
  // The variant now counts as a holder of the engine object and so needs a reference of its own.
  engine_->AddRef();
  r = Call(0x6003000b, DISPATCH_METHOD, {engineArgument}, &hr);
  EXPECT_EQ(hr, TYPE_E_WRONGTYPEKIND);
  EXPECT_EQ(r.vt, VT_EMPTY);
  factory->Release();
}

TEST_F(AutomationServerTest, CaptureWidensLineEndsAndPhotoKeepsALog) {
  ASSERT_TRUE(SendText("Variable A\rA: 'a'\r"));
  VARIANT_BOOL on = 1;
  // Photo goes on before the Send below, so that the command and its answer end up in the log.
  engine_->put_Photo(&on);
  BSTR command = BstrFromAnsi("(1+1)");
  engine_->put_Command(&command);
  // The string is freed before Send runs, so the property has to hold a copy of its own.
  SysFreeString(command);
  VARIANT_BOOL sent = 0;
  engine_->Send(&sent);
  EXPECT_EQ(Output(), "2");
  BSTR log = nullptr;
  engine_->get_Log(&log);
  const std::string text = Take(log);
  // The doubled CR has two sources: the first is the one Send appended to the command, the second
  // belongs to the CR LF in front of the answer.
  const std::string entry = "\r\n> (1+1)\r\r\n2\r\n";
  // Guards the subtraction below: with a shorter log the unsigned difference would wrap, and
  // substr would throw instead of giving a readable failure.
  ASSERT_GE(text.size(), entry.size());
  EXPECT_EQ(text.substr(text.size() - entry.size()), entry);
  BSTR back = nullptr;
  engine_->get_Command(&back);
  EXPECT_EQ(Take(back), "(1+1)\r") << "Send keeps the CR it appended";
  engine_->Send(&sent);
  engine_->get_Command(&back);
  EXPECT_EQ(Take(back), "(1+1)\r") << "a second Send adds no CR";
}

TEST_F(AutomationServerTest, ReleasingTheEngineEndsItAndANewOneStartsAfresh) {
  ASSERT_TRUE(SendText("Variable Gone\r"));
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  engine_->Release();
  engine_ = nullptr;
  // With the only engine object gone the live count is back to zero, so the library may be
  // unloaded again.
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
  IClassFactory *factory = nullptr;
  ASSERT_EQ(DllGetClassObject(&CLSID_QVEngine, &IID_IClassFactory, reinterpret_cast<void **>(&factory)), S_OK);
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void **>(&engine_)), S_OK);
  factory->Release();
  VARIANT_BOOL sent = 0;
  // No command has been set on the new object, so what this Send brings back is the start-up text
  // of the fresh engine.
  engine_->Send(&sent);
  EXPECT_NE(Output().find("Vosk 3.1.0 build"), std::string::npos) << "the welcome line again: " << Output();
  com::QVObject *object = nullptr;
  BSTR name = BstrFromAnsi("Gone");
  engine_->GetObjectByName(&name, &object);
  SysFreeString(name);
  // The variable went with the old engine's model. The lookup reports this as a null object and an
  // error code, not by failing the call.
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(Code(), kAutoInvalidName);
  // A failed QueryInterface destroys the new engine without counting it.
  void *out = nullptr;
  factory = nullptr;
  ASSERT_EQ(DllGetClassObject(&CLSID_QVEngine, &IID_IClassFactory, reinterpret_cast<void **>(&factory)), S_OK);
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_QVTable, &out), E_NOINTERFACE);
  factory->Release();
  EXPECT_EQ(TheAutomationState().liveEngineCount, 1) << "only engine_ counts";
  // That engine's end ended the shared engine too; a new one starts it.
  engine_->Release();
  ASSERT_EQ(DllGetClassObject(&CLSID_QVEngine, &IID_IClassFactory, reinterpret_cast<void **>(&factory)), S_OK);
  ASSERT_EQ(factory->CreateInstance(nullptr, IID__QVEngine, reinterpret_cast<void **>(&engine_)), S_OK);
  factory->Release();

  // A second engine shares the first one's engine and closes its model;
  // releasing either ends the engine for both.
  BSTR model = BstrFromAnsi("Shared");
  VARIANT_BOOL made = 0;
  engine_->CreateModel(&model, &made);
  SysFreeString(model);
  ASSERT_EQ(made, 1);
  com::_QVEngine *second = nullptr;
  ASSERT_EQ(DllGetClassObject(&CLSID_QVEngine, &IID_IClassFactory, reinterpret_cast<void **>(&factory)), S_OK);
  ASSERT_EQ(factory->CreateInstance(nullptr, IID__QVEngine, reinterpret_cast<void **>(&second)), S_OK);
  factory->Release();
  EXPECT_EQ(TheAutomationState().liveEngineCount, 2);
  BSTR shared = BstrFromAnsi("Shared");
  com::QVObject *found = nullptr;
  second->GetObjectByName(&shared, &found);
  EXPECT_EQ(found, nullptr) << "the open model was closed";
  second->Release();
  // The count of live objects and the state of the shared engine part ways here: engine_ still
  // blocks unloading although the engine behind it has ended.
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE) << "engine_ still lives";
  engine_->CreateModel(&shared, &made);
  SysFreeString(shared);
  // The call returns normally and reports through its result and the error code. Code 20 is the
  // one that the next test reads as "Quorvel is uninitialized".
  EXPECT_EQ(made, 0);
  EXPECT_EQ(Code(), 20) << "the engine ended with the second object";
}

// An engine object that outlives the engine (another one was released)
// neither makes nor hands out objects: each would belong to no engine, and
// the next engine would find it, unnamed by lookups, in its own model.
TEST_F(AutomationServerTest, AnEngineObjectOutlivingTheEngineMakesNoObjects) {
  BSTR model = BstrFromAnsi("Shared");
  VARIANT_BOOL made = 0;
  engine_->CreateModel(&model, &made);
  SysFreeString(model);
  ASSERT_EQ(made, 1);
  ASSERT_TRUE(SendText("Variable Kept\r"));
  // Fetched while the engine still runs, to have a genuine object left over for the delete call
  // after the engine has ended.
  VARIANT kept = Call(0x6003000c, DISPATCH_METHOD, {TextArg("Kept")});
  ASSERT_EQ(kept.vt, VT_DISPATCH);
  ASSERT_NE(kept.pdispVal, nullptr);
  IClassFactory *factory = nullptr;
  ASSERT_EQ(DllGetClassObject(&CLSID_QVEngine, &IID_IClassFactory, reinterpret_cast<void **>(&factory)), S_OK);
  com::_QVEngine *second = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID__QVEngine, reinterpret_cast<void **>(&second)), S_OK);
  // Making and releasing a second engine object ends the shared engine while engine_ stays alive,
  // which is the state the cases below need.
  second->Release();

  struct Case {
    DISPID id;
    uint16_t flags;
    std::vector<VARIANT> arguments;
  } cases[] = {
      {0x6003000a, DISPATCH_METHOD, {TextArg("Ghost"), TextArg("variable")}},  // CreateObject
      {0x6003000c, DISPATCH_METHOD, {TextArg("Kept")}},                        // GetObjectByName
      {0x68030004, DISPATCH_PROPERTYGET, {}},                                  // CurrentModule
      {0x68030004, DISPATCH_PROPERTYPUTREF, {TextArg("Shared")}},
  };
  for (Case &c : cases) {
    // Starts as a failure, so S_OK below can only have come from the call.
    HRESULT hr = E_FAIL;
    VARIANT r = Call(c.id, c.flags, c.arguments, &hr);
    EXPECT_EQ(hr, S_OK) << std::hex << c.id;
    // A putref returns no object, so the result is checked only for the calls that would hand one
    // out. Those give a VT_DISPATCH holding null, which a host must test for before using it.
    if (c.flags != DISPATCH_PROPERTYPUTREF) {
      EXPECT_EQ(r.vt, VT_DISPATCH) << std::hex << c.id;
      EXPECT_EQ(r.pdispVal, nullptr) << std::hex << c.id;
    }
    VariantClear(&r);
    EXPECT_EQ(Code(), 20) << std::hex << c.id;
    EXPECT_EQ(ErrorText(), "Quorvel is uninitialized");
  }
  // The argument is a real object of this server, so it passes the type check that refused the
  // engine object earlier. The call then runs and answers with a number, and code 20 tells that
  // nothing was there to delete from.
  VARIANT deleted = Call(0x6003000b, DISPATCH_METHOD, {kept});
  EXPECT_EQ(deleted.vt, VT_I2);
  EXPECT_EQ(Code(), 20);

  // The next engine's model holds no object of the ended one.
  engine_->Release();
  // The factory obtained before the engine ended still works, since it does not depend on any
  // engine being alive.
  ASSERT_EQ(factory->CreateInstance(nullptr, IID__QVEngine, reinterpret_cast<void **>(&engine_)), S_OK);
  factory->Release();
  model = BstrFromAnsi("Next");
  engine_->CreateModel(&model, &made);
  SysFreeString(model);
  ASSERT_EQ(made, 1);
  // Declares the name that the refused CreateObject call used. A leftover Ghost from that call
  // would stand in the way of a plain variable with the value 3.
  EXPECT_TRUE(SendText("Variable Ghost\rGhost := 3\r(Ghost)\r"));
  EXPECT_EQ(Output(), "3");
}

// --- registration -------------------------------------------------------------------

class RegistrationTest : public ::testing::Test {
 protected:
  // Must stay declared before settings_, whose initializer reads dir_.path(); members are
  // constructed in the order of declaration.
  test::TempDir dir_;
  // Sends the settings store to a file in the scratch folder, so that registering and
  // unregistering leave the real settings of the machine alone.
  test::ScopedEnv settings_{"VOSK_SETTINGS_FILE", (dir_.path() / "settings").string()};

  static std::string Default(const std::string &key) {
    auto v = platform::ReadSetting(platform::SettingsScope::Machine, std::string(kClassesRootKey) + "\\" + key, "");
    return v ? v->text : "<none>";
  }
};

TEST_F(RegistrationTest, WritesTheKeysOnceAndUnregisteringRemovesThem) {
  ASSERT_EQ(DllRegisterServer(), S_OK);
  const std::string engine = "CLSID\\{F4EAC6B4-B98D-463A-878C-AFD282A1D62B}";
  const std::string object = "CLSID\\{5655F212-5EEE-4435-BD21-2965302291E6}";
  const std::string library = "TypeLib\\{E5C30E59-0B0B-411C-9A39-6835CD5382CA}";
  struct Row {
    std::string key, value;
  };
  const Row rows[] = {
      {"VOSK3.QVEngine\\Clsid", "{F4EAC6B4-B98D-463A-878C-AFD282A1D62B}"},
      {"VOSK3.QVIndex\\Clsid", "{5C39F414-85F7-45CF-8B06-1030325A2DEE}"},
      {"VOSK3.QVTable\\Clsid", "{5CB2E3E7-644D-4BFA-B70E-ED8BE293C3A7}"},
      {engine + "\\Version", "3.1"},
      {engine + "\\TypeLib", "{E5C30E59-0B0B-411C-9A39-6835CD5382CA}"},
      {engine + "\\ProgID", "VOSK3.QVEngine"},
      {engine + "\\InProcServer32", platform::EngineLibraryPath()},
      {object + "\\version", "3.1"},
      {object + "\\ProgID", "VOSK3.QVObject"},
      {"Quorvel C++ Engine Server\\CLSID", "{F4EAC6B4-B98D-463A-878C-AFD282A1D62B}"},
      {library + "\\3.1", "Quorvel C++ Engine Server"},
      {library + "\\3.1\\0\\win32", platform::EngineLibraryPath()},
  };
  for (const Row &r : rows) EXPECT_EQ(Default(r.key), r.value) << r.key;
  auto machine = platform::SettingsScope::Machine;
  EXPECT_TRUE(platform::SettingsKeyExists(machine, std::string(kClassesRootKey) + "\\" + engine + "\\Programmable"));
  EXPECT_TRUE(platform::SettingsKeyExists(
      machine, std::string(kClassesRootKey) + "\\" + object +
                   "\\Implemented Categories\\{50FC6ED5-2438-11CF-A3DB-080036F12502}"));
  auto threading = platform::ReadSetting(machine, std::string(kClassesRootKey) + "\\" + engine + "\\InProcServer32",
                                         "ThreadingModel");
  // Must be an ASSERT, because the next line reads through the optional.
  ASSERT_TRUE(threading);
  EXPECT_EQ(threading->text, "Apartment");
  auto home = platform::ReadSetting(machine, MachineVersionRoot(), kSettingVoskHome);
  ASSERT_TRUE(home);
  EXPECT_EQ(home->text, platform::EngineDataDirectory());

  // A snapshot of the whole settings file. Comparing it after the second registration also catches
  // duplicated or reordered entries, which reading single keys would miss.
  const std::string once = dir_.ReadFile("settings");
  ASSERT_EQ(DllRegisterServer(), S_OK);
  EXPECT_EQ(dir_.ReadFile("settings"), once) << "registering twice changes nothing";

  ASSERT_EQ(DllUnregisterServer(), S_OK);
  // Unregistering has to clear all subkeys of the classes root, not only those listed in the rows
  // above. The VoskHome setting lies under another root and survives.
  EXPECT_TRUE(platform::ListSettingSubkeys(machine, kClassesRootKey).empty());
  EXPECT_TRUE(platform::ReadSetting(machine, MachineVersionRoot(), kSettingVoskHome)) << "VoskHome stays";
}

TEST_F(RegistrationTest, AnUnwritableSettingsFileIsReported) {
  std::filesystem::create_directories(dir_.path() / "a directory");
  // Overrides the fixture's setting for this test. A directory can't be opened as a file for
  // writing, so the store fails whatever rights the user running the test has.
  test::ScopedEnv unwritable("VOSK_SETTINGS_FILE", (dir_.path() / "a directory").string());
  EXPECT_EQ(DllRegisterServer(), E_UNEXPECTED);
}

}  // namespace
}  // namespace vosk
