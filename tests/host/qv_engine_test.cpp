// qv_engine_test.cpp - the QVEngine members over a started engine, and
// closing a model, which ends its settings.
#include <gtest/gtest.h>

#include <strings.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "host/automation/automation_state.h"
#include "host/automation/qv_object.h"
#include "host/model_state.h"
#include "objects/attribute_table.h"
#include "objects/current_module.h"
#include "objects/module_readers.h"
#include "objects/object_creation.h"
#include "objects/record_accessors.h"
#include "objects/system_variables.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/string_list_catalogue.h"
#include "scripts/model_document.h"
#include "support/automation_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

using namespace com;
using test::AutomationTest;
using test::TextArg;

class QVEngineTest : public AutomationTest {
 protected:
  // A member's object result, with the id it stands for (0 for none).
  ObjectId IdOf(com::QVObject *object) {
    vosk::QVObject *ours = vosk::QVObject::FromInterface(object);
    return ours == nullptr ? 0 : ours->Id();
  }
  com::QVObject *Create(const std::string &name, const std::string &type) {
    BSTR n = BstrFromAnsi(name), t = BstrFromAnsi(type);
    com::QVObject *object = nullptr;
    EXPECT_EQ(engine_->CreateObject(&n, &t, &object), S_OK);
    SysFreeString(n);
    SysFreeString(t);
    return object;
  }
  com::QVObject *Find(const std::string &name) {
    BSTR n = BstrFromAnsi(name);
    com::QVObject *object = nullptr;
    EXPECT_EQ(engine_->GetObjectByName(&n, &object), S_OK);
    SysFreeString(n);
    return object;
  }
  bool NewModel(const std::string &name) {
    BSTR n = BstrFromAnsi(name);
    VARIANT_BOOL made = 0;
    engine_->CreateModel(&n, &made);
    SysFreeString(n);
    return made == 1;
  }
  std::string Open(const std::string &path) {
    BSTR p = BstrFromAnsi(path), result = nullptr;
    EXPECT_EQ(engine_->OpenModel(&p, &result), S_OK);
    SysFreeString(p);
    return Take(result);
  }
  bool Save(const std::string &path) {
    BSTR p = BstrFromAnsi(path);
    VARIANT_BOOL saved = 0;
    engine_->SaveModel(&p, &saved);
    SysFreeString(p);
    return saved == 1;
  }
  // CurrentModule answers `module` and new objects go into it, read after
  // read: reading it moves nothing.
  void ExpectCurrentModuleTakesNewObjects(ObjectId module) {
    for (const char *name : {"Inside", "Next"}) {
      com::QVObject *current = nullptr;
      engine_->get_CurrentModule(&current);
      ASSERT_NE(current, nullptr);
      EXPECT_EQ(IdOf(current), module) << "before " << name;
      EXPECT_EQ(Code(), 0) << Output();
      current->Release();
      com::QVObject *made = Create(name, "Variable");
      ASSERT_NE(made, nullptr) << name;
      EXPECT_EQ(ParentModule(IdOf(made)), module) << name;
      made->Release();
    }
  }
  static std::string Catalogue(CatalogueItem item) { return LoadListString(item); }
};

TEST_F(QVEngineTest, CreateObjectByClassWord) {
  ASSERT_TRUE(NewModel("M"));
  for (const char *word : {"Variable", "VARIABLE"}) {
    std::string name = std::string("X") + (word[1] == 'a' ? "" : "2");
    com::QVObject *object = Create(name, word);
    ASSERT_NE(object, nullptr) << word;
    EXPECT_EQ(Code(), 0);
    EXPECT_EQ(ObjectClass(IdOf(object)), 17);
    EXPECT_EQ(ParentModule(IdOf(object)), CurrentModule());
    BSTR classWord = nullptr;
    object->get_ClassType(&classWord);
    EXPECT_EQ(Take(classWord), word) << "the word as the host gave it";
    object->Release();
  }
  EXPECT_EQ(Create("Y", "var"), nullptr);
  EXPECT_EQ(Code(), kAutoInvalidClass);
  EXPECT_NE(Output().find("Var"), std::string::npos) << Output();

  EXPECT_EQ(Create("X", "Index"), nullptr);
  EXPECT_EQ(Code(), kAutoNameInUse);
  EXPECT_EQ(Output(), "") << "no message for a name in use";
  EXPECT_EQ(ErrorText(), "Object name already in use");

  EXPECT_EQ(Create("1x", "Index"), nullptr);
  EXPECT_EQ(Code(), kAutoInvalidName);
}

// A name with a blank inside is no identifier: CreateObject makes nothing
// and a new Name renames nothing, with the message every other road gives.
TEST_F(QVEngineTest, NamesWithABlankInsideAreRefused) {
  ASSERT_TRUE(NewModel("M"));
  const std::string refused = Catalogue(kRenameLead) + "A b18" + Catalogue(kRenameInvalidIdentifier);
  for (const char *name : {"a b18", "a  b18", "a\tb18"}) {
    EXPECT_EQ(Create(name, "Variable"), nullptr) << name;
    EXPECT_EQ(Code(), kAutoInvalidName) << name;
    EXPECT_EQ(Find("A"), nullptr) << name;
  }
  EXPECT_EQ(Create("a b18", "Variable"), nullptr);
  EXPECT_NE(Output().find(refused), std::string::npos) << Output();
  com::QVObject *tail = Create("Tail  ", "Variable");
  ASSERT_NE(tail, nullptr) << "blanks after the name only pad it";
  tail->Release();

  com::QVObject *object = Create("V", "Variable");
  ASSERT_NE(object, nullptr);
  BSTR name = BstrFromAnsi("Two words");
  object->put_Name(&name);
  SysFreeString(name);
  EXPECT_NE(Output().find(Catalogue(kRenameLead) + "Two words" + Catalogue(kRenameInvalidIdentifier)),
            std::string::npos)
      << Output();
  object->get_Name(&name);
  EXPECT_EQ(Take(name), "V");
  object->Release();
}

// Blanks after a name only pad it, as on the flat road: the object made or
// renamed is the one its plain name finds, and it answers that name.
TEST_F(QVEngineTest, BlanksAfterANameOnlyPadIt) {
  ASSERT_TRUE(NewModel("M"));
  com::QVObject *tail = Create("Tail  ", "Variable");
  ASSERT_NE(tail, nullptr);
  EXPECT_EQ(Code(), 0) << Output();
  BSTR name = nullptr;
  tail->get_Name(&name);
  EXPECT_EQ(strcasecmp(Take(name).c_str(), "Tail"), 0) << "no padding kept";
  com::QVObject *found = Find("Tail");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(IdOf(found), IdOf(tail));
  found->Release();
  name = BstrFromAnsi("Kept \t");
  tail->put_Name(&name);
  SysFreeString(name);
  EXPECT_EQ(Code(), 0) << Output();
  found = Find("Kept");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(IdOf(found), IdOf(tail));
  found->Release();
  tail->Release();
}

// A library put as the current module is the current module: CurrentModule
// answers it and new objects go into it, also after that answer; a put
// refused before it (an object that is no module) changes nothing of that,
// whichever road the puts take.
TEST_F(QVEngineTest, ALibraryPutAsCurrentModuleIsCurrent) {
  enum Road { kAlone, kAfterARefusedPut, kAfterARefusedPutThroughInvoke };
  for (const Road road : {kAlone, kAfterARefusedPut, kAfterARefusedPutThroughInvoke}) {
    SCOPED_TRACE(road);
    ASSERT_TRUE(NewModel("M"));
    ASSERT_TRUE(SendText("Library Shelf\rClose Shelf\rVariable Outside\r")) << Output();
    com::QVObject *variable = Find("Outside");
    com::QVObject *library = Find("Shelf");
    ASSERT_NE(variable, nullptr);
    ASSERT_NE(library, nullptr);
    const ObjectId shelf = IdOf(library);
    if (road == kAfterARefusedPutThroughInvoke) {
      Call(0x68030004, DISPATCH_PROPERTYPUT, {TextArg("Outside")});
      EXPECT_EQ(Code(), kAutoModuleNotSet) << Output();
      Call(0x68030004, DISPATCH_PROPERTYPUT, {TextArg("Shelf")});
    } else {
      if (road == kAfterARefusedPut) {
        ASSERT_EQ(engine_->putref_CurrentModule(&variable), S_OK);
        EXPECT_EQ(Code(), kAutoModuleNotSet) << Output();
      }
      ASSERT_EQ(engine_->putref_CurrentModule(&library), S_OK);
    }
    EXPECT_EQ(Code(), 0) << Output();
    ExpectCurrentModuleTakesNewObjects(shelf);
    library->Release();
    variable->Release();
    VARIANT_BOOL closed = 0;
    engine_->CloseModel(&closed);
  }
}

// A member that reads or sets a library's attribute, or a refused put, moves
// no object into it: new objects go into the module that is current, and
// CurrentModule answers that one, read or not. A typed Close of the library
// stands, and one refused as not current leaves CurrentModule where it was.
TEST_F(QVEngineTest, CurrentModuleTellsWhereNewObjectsGoAndMovesNothing) {
  enum Road {
    kSetAfterARefusedPut,
    kGetAfterARefusedPut,
    kSetAfterThePutAndARefusedPut,
    kSetThenATypedClose,   // refused: the library is not the current module
    kPutThenATypedClose,   // leaves it
  };
  for (const Road road : {kSetAfterARefusedPut, kGetAfterARefusedPut, kSetAfterThePutAndARefusedPut,
                          kSetThenATypedClose, kPutThenATypedClose}) {
    SCOPED_TRACE(road);
    ASSERT_TRUE(NewModel("M"));
    const ObjectId model = CurrentModule();
    ASSERT_TRUE(SendText("Library Shelf\rClose Shelf\rVariable Outside\r")) << Output();
    com::QVObject *variable = Find("Outside");
    com::QVObject *library = Find("Shelf");
    ASSERT_NE(variable, nullptr);
    ASSERT_NE(library, nullptr);
    const ObjectId shelf = IdOf(library);
    if (road == kSetAfterThePutAndARefusedPut || road == kPutThenATypedClose) {
      ASSERT_EQ(engine_->putref_CurrentModule(&library), S_OK);
    }
    if (road != kPutThenATypedClose) {
      ASSERT_EQ(engine_->putref_CurrentModule(&variable), S_OK);
      EXPECT_EQ(Code(), kAutoModuleNotSet) << Output();
    }
    BSTR name = BstrFromAnsi(road == kGetAfterARefusedPut ? "Description" : "Title");
    if (road == kGetAfterARefusedPut) {
      VARIANT read;
      EXPECT_EQ(library->GetAttribute(&name, &read), S_OK);
      VariantClear(&read);
    } else if (road != kPutThenATypedClose) {
      VARIANT value;
      VariantInit(&value);
      value.vt = VT_BSTR;
      value.bstrVal = BstrFromAnsi("t");
      VARIANT_BOOL set = 0;
      EXPECT_EQ(library->SetAttribute(&name, &value, &set), S_OK);
      EXPECT_EQ(set, 1) << Output();
      VariantClear(&value);
    }
    SysFreeString(name);
    if (road == kSetThenATypedClose) {
      EXPECT_FALSE(SendText("Close Shelf\r"));
      EXPECT_NE(Output().find("not the current module"), std::string::npos) << Output();
    } else if (road == kPutThenATypedClose) {
      EXPECT_TRUE(SendText("Close Shelf\r")) << Output();
    }
    ExpectCurrentModuleTakesNewObjects(road == kSetAfterThePutAndARefusedPut ? shelf : model);
    library->Release();
    variable->Release();
    VARIANT_BOOL closed = 0;
    engine_->CloseModel(&closed);
  }
}

TEST_F(QVEngineTest, GetGivesANewObjectEachTimeAndRefusesBadNames) {
  ASSERT_TRUE(NewModel("M"));
  ASSERT_TRUE(SendText("Variable Abc\r"));
  com::QVObject *first = Find("abc");
  BSTR name = BstrFromAnsi("ABC");
  com::QVObject *second = nullptr;
  engine_->Get(&name, &second);
  SysFreeString(name);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(IdOf(first), IdOf(second));
  BSTR shown = nullptr;
  first->get_Name(&shown);
  EXPECT_EQ(Take(shown), "ABC") << "the identifier as stored; the lookup's case renamed nothing";
  first->get_ClassType(&shown);
  EXPECT_EQ(Take(shown), "Variable");
  first->Release();
  second->Release();

  EXPECT_EQ(Find("1x   "), nullptr);
  EXPECT_EQ(Code(), kAutoInvalidName);
  const std::string message = Catalogue(kRenameLead) + "1X" + Catalogue(kRenameInvalidIdentifier);
  EXPECT_NE(Output().find(message), std::string::npos) << Output();
  EXPECT_EQ(Find("Nothing"), nullptr);
  EXPECT_EQ(Code(), kAutoInvalidName);
}

TEST_F(QVEngineTest, ObjectsChangeClassAndNameAfterTheFirstAssignment) {
  ASSERT_TRUE(NewModel("M"));
  ASSERT_TRUE(SendText("Variable Sort\r"));
  com::QVObject *object = Find("Sort");
  ASSERT_NE(object, nullptr);
  BSTR word = BstrFromAnsi("Chance");
  object->put_ClassType(&word);
  SysFreeString(word);
  EXPECT_EQ(ObjectClass(IdOf(object)), 19);
  EXPECT_EQ(Code(), 0);
  object->get_ClassType(&word);
  EXPECT_EQ(Take(word), "Chance");
  word = BstrFromAnsi("chance");
  object->put_ClassType(&word);
  SysFreeString(word);
  EXPECT_EQ(Code(), 4);
  EXPECT_NE(Output().find("Chance"), std::string::npos) << "the word in display form";
  object->get_ClassType(&word);
  EXPECT_EQ(Take(word), "Chance");
  EXPECT_EQ(ObjectClass(IdOf(object)), 19);
  // No word at all through the vtable: a word that names no class.
  EXPECT_EQ(object->put_ClassType(nullptr), S_OK);
  EXPECT_EQ(Code(), 4);
  EXPECT_EQ(ObjectClass(IdOf(object)), 19);

  BSTR name = BstrFromAnsi("SORT");
  object->put_Name(&name);  // the same name in other case: nothing
  SysFreeString(name);
  EXPECT_EQ(Output(), "");
  name = BstrFromAnsi("Kind");
  object->put_Name(&name);
  SysFreeString(name);
  object->get_Name(&name);
  EXPECT_EQ(Take(name), "KIND");
  HRESULT hr = S_OK;
  VARIANT r = Call(0, DISPATCH_METHOD, {}, &hr, object);
  EXPECT_EQ(AnsiFromBstr(r.bstrVal), "[QVObject KIND]");
  VariantClear(&r);
  VariantClear(&r);
  r = Call(0x6003000b, DISPATCH_METHOD, {TextArg("Title")}, &hr, object);
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(r.vt, VT_BSTR);
  VariantClear(&r);
  r = Call(0x68030003, DISPATCH_PROPERTYPUT, {test::I4Arg(1)}, &hr, object);
  EXPECT_EQ(hr, DISP_E_BADVARTYPE);
  object->Release();
}

// A class word of the other family is refused with the class attribute's
// text: a module made a variable would keep its contents under an
// object that is no module, which its deletion and the model's close then
// left behind or freed twice.
TEST_F(QVEngineTest, ClassTypeStaysWithinTheFamily) {
  ASSERT_TRUE(NewModel("M"));
  ASSERT_TRUE(SendText("Module Sub\rVariable Inner\rInner: 1\rClose Sub\rVariable Plain\r")) << Output();
  struct Case {
    const char *object;
    const char *word;
  } cases[] = {
      {"Sub", "Variable"}, {"Sub", "Index"}, {"Plain", "Module"}, {"M", "Module"}, {"Sin", "Variable"},
  };
  for (const Case &c : cases) {
    com::QVObject *object = Find(c.object);
    ASSERT_NE(object, nullptr) << c.object;
    const int32_t before = ObjectClass(IdOf(object));
    BSTR word = BstrFromAnsi(c.word);
    object->put_ClassType(&word);
    SysFreeString(word);
    EXPECT_EQ(Code(), 4) << c.object << " " << c.word;
    EXPECT_EQ(Output(), "Syntax error: \r\nThe object cannot be changed to that class.") << c.object;
    EXPECT_EQ(ObjectClass(IdOf(object)), before) << c.object;
    object->get_ClassType(&word);
    EXPECT_NE(Take(word), c.word) << "the refused word is not recorded";
    object->Release();
  }
  // The module stays a module: deleting it hands its contents to the model,
  // and the model closes cleanly after it.
  com::QVObject *sub = Find("Sub");
  VARIANT r;
  VariantInit(&r);
  engine_->DeleteObject(&sub, &r);
  sub->Release();
  EXPECT_EQ(Code(), 0) << Output();
  com::QVObject *inner = Find("Inner");
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(ParentModule(IdOf(inner)), OpenModelId());
  inner->Release();
  com::QVObject *fresh = Create("Fresh", "Variable");
  ASSERT_NE(fresh, nullptr) << Output();
  EXPECT_EQ(ParentModule(IdOf(fresh)), OpenModelId());
  fresh->Release();
  VARIANT_BOOL closed = 0;
  engine_->CloseModel(&closed);
  EXPECT_EQ(closed, 1) << Output();
}

TEST_F(QVEngineTest, PhotoGetResetsOnlyWhatResetErrorResets) {
  ASSERT_TRUE(NewModel("M"));
  EXPECT_EQ(Find("Nothing"), nullptr);
  const std::string output = Output();
  ASSERT_FALSE(output.empty());
  // Reads that reset nothing.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(ErrorText(), "Invalid name for object");
    EXPECT_EQ(Code(), kAutoInvalidName);
    EXPECT_EQ(Output(), output);
    BSTR log = nullptr;
    engine_->get_Log(&log);
    SysFreeString(log);
  }
  VARIANT_BOOL photo = 1;
  engine_->get_Photo(&photo);
  EXPECT_EQ(photo, 0);
  EXPECT_EQ(Output(), "");
  EXPECT_EQ(Code(), 0);
}

TEST_F(QVEngineTest, MembersThatRefuseWithoutCallingTheEngine) {
  VARIANT_BOOL saved = 1;
  BSTR path = BstrFromAnsi((home_.path() / "m.qel").string());
  EXPECT_EQ(engine_->SaveModel(&path, &saved), S_OK);
  EXPECT_EQ(saved, 0);
  EXPECT_EQ(Code(), kAutoNoModelToSave);
  BSTR module = BstrFromAnsi("Nowhere");
  engine_->SaveModuleFile(&module, &path, &saved);
  EXPECT_EQ(saved, 0);
  EXPECT_EQ(Code(), kAutoInvalidName);
  SysFreeString(module);
  SysFreeString(path);

  EXPECT_EQ(Open((home_.path() / "missing.qel").string()), "");
  EXPECT_EQ(Code(), kAutoNotFound);
  EXPECT_EQ(Open(std::string(300, 'a')), "");
  EXPECT_EQ(Code(), kAutoBadParameter);

  VARIANT_BOOL read = 1;
  BSTR none = BstrFromAnsi("");
  engine_->ReadScript(&none, &read);
  EXPECT_EQ(read, 0);
  SysFreeString(none);
}

TEST_F(QVEngineTest, DeleteObjectAlwaysAnswersZero) {
  ASSERT_TRUE(NewModel("M"));
  ASSERT_TRUE(SendText("Variable D\rVariable E\rE: D + 1\r"));
  com::QVObject *object = Find("D");
  ASSERT_NE(object, nullptr);
  const ObjectId id = IdOf(object);
  VARIANT result;
  VariantInit(&result);
  EXPECT_EQ(engine_->DeleteObject(&object, &result), S_OK);
  EXPECT_EQ(result.vt, VT_I2);
  EXPECT_EQ(result.iVal, 0);
  EXPECT_EQ(ObjectClass(id), 0) << "the object is gone";
  EXPECT_EQ(Code(), 0);
  // Through Invoke, by name; a second time the name means nothing.
  HRESULT hr = S_OK;
  VARIANT r = Call(0x6003000b, DISPATCH_METHOD, {TextArg("E")}, &hr);
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(r.vt, VT_I2);
  EXPECT_EQ(Find("E"), nullptr);
  VariantInit(&result);
  EXPECT_EQ(engine_->DeleteObject(&object, &result), S_OK);
  EXPECT_EQ(result.vt, VT_I2);
  EXPECT_EQ(Code(), kAutoInvalidName) << "the deleted object has no name";
  object->Release();
}

TEST_F(QVEngineTest, SaveCloseAndOpenByPath) {
  char before[PATH_MAX];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  ASSERT_TRUE(NewModel("Saved"));
  ASSERT_TRUE(SendText("Variable V\rV: 7\r"));
  const std::string path = (home_.path() / "sub" / "saved.qel").string();
  std::filesystem::create_directories(home_.path() / "sub");
  ASSERT_TRUE(Save(path));
  VARIANT_BOOL closed = 0;
  engine_->CloseModel(&closed);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(Open(path), "Saved") << Output();
  EXPECT_EQ(Code(), 0);
  com::QVObject *read = Find("V");
  ASSERT_NE(read, nullptr);
  read->Release();
  // A relative path resolves against the engine's directory, which the
  // open moved to the model's folder.
  EXPECT_EQ(Open("saved.qel"), "Saved");
  char after[PATH_MAX];
  ASSERT_NE(getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(before, after) << "the process's directory is left alone";
  // CurrentModule yields the open model.
  com::QVObject *module = nullptr;
  engine_->get_CurrentModule(&module);
  ASSERT_NE(module, nullptr);
  BSTR name = nullptr;
  module->get_Name(&name);
  EXPECT_EQ(Take(name), "SAVED");
  module->Release();
}

TEST_F(QVEngineTest, SaveModuleFileAndAddItBackThroughInvoke) {
  ASSERT_TRUE(NewModel("Host"));
  com::QVObject *module = Create("Part", "Module");
  ASSERT_NE(module, nullptr);
  module->Release();
  const std::string path = (home_.path() / "part.qel").string();
  HRESULT hr = S_OK;
  VARIANT r = Call(0x60030013, DISPATCH_METHOD, {TextArg("Part"), TextArg(path)}, &hr);
  EXPECT_EQ(r.vt, VT_BOOL);
  EXPECT_EQ(r.boolVal, 1) << Output();
  ASSERT_TRUE(std::filesystem::exists(path));
  ASSERT_TRUE(NewModel("Other"));
  // The dispatch form merges whatever Merge says.
  VARIANT dontMerge;
  VariantInit(&dontMerge);
  dontMerge.vt = VT_BOOL;
  dontMerge.boolVal = 0;
  r = Call(0x60030008, DISPATCH_METHOD, {TextArg(path), dontMerge}, &hr);
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(r.vt, VT_BSTR);
  EXPECT_EQ(Code(), 0) << Output();
  EXPECT_FALSE(AnsiFromBstr(r.bstrVal).empty());
  VariantClear(&r);
  com::QVObject *added = Find("Part");
  ASSERT_NE(added, nullptr);
  added->Release();
  r = Call(0x60030008, DISPATCH_METHOD, {TextArg((home_.path() / "none.qel").string()), dontMerge}, &hr);
  EXPECT_EQ(AnsiFromBstr(r.bstrVal), "");
  // The engine says which file is missing; its code comes before 39.
  EXPECT_EQ(Code(), 4);
  EXPECT_NE(Output().find("Cannot open the file"), std::string::npos);
  VariantClear(&r);
}

TEST_F(QVEngineTest, AWarningWhileOpeningIsCapturedOnce) {
  // A model file cut short before its Close: read, with a warning.
  const std::string path =
      home_.WriteFile("cut.qel", "Model Cut\r\nVariable A\r\nDefinition: 1\r\n").string();
  EXPECT_EQ(Open(path), "Cut");
  EXPECT_EQ(Code(), 2);
  const std::string output = Output();
  EXPECT_NE(output.find("cut.qel"), std::string::npos) << "the output up to and including the warning";
  EXPECT_EQ(output.find("Entering"), std::string::npos) << "and nothing after it";
  EXPECT_FALSE(TheAutomationState().openingModel);
  EXPECT_FALSE(TheAutomationState().openOutputCaptured);

  // A file with one bad line is read on past it: the model is open, so the
  // open answers its name, keeps the read error as its output and gives
  // code 2, never the 39 of a file that is not there.
  const std::string bad = home_.WriteFile("bad_line.qel",
                                          "Model Broken\r\nVariable A\r\nDefinition: 1\r\n"
                                          "Nosuchword 2\r\nVariable B\r\nDefinition: A + 1\r\n"
                                          "Close Broken\r\n").string();
  EXPECT_EQ(Open(bad), "Broken");
  EXPECT_EQ(Code(), 2);
  EXPECT_NE(Output().find("Nosuchword"), std::string::npos) << Output();
  EXPECT_EQ(Output().find("Entering"), std::string::npos) << Output();
  ASSERT_TRUE(SendText("(B)\r"));
  EXPECT_EQ(Output(), "2");
  EXPECT_EQ(Open(path), "Cut");
  EXPECT_EQ(Find("Broken"), nullptr);
  EXPECT_EQ(Open((home_.path() / "none.qel").string()), "");
  EXPECT_EQ(Code(), kAutoNotFound);
}

// A file that is there but opens no model is not "could not be found": the
// code is the engine's: a syntax error where the file has text that reads as
// no model, a command error where nothing was read (no model was made of it).
TEST_F(QVEngineTest, AFileThatOpensNoModelGivesTheEnginesCodeNotNotFound) {
  std::filesystem::create_directory(home_.path() / "folder.qel");
  const struct {
    std::string path;
    int code;
  } kCases[] = {
      {home_.WriteFile("garbage.qel", "garbage \x01\x02 stuff\n").string(), 5},
      {home_.WriteFile("empty.qel", "").string(), 4},
      {home_.WriteFile("cut.xml", "<?xml version=\"1.0\"?>\n<qorx><model name=\"x\"><variable").string(), 5},
      {(home_.path() / "folder.qel").string(), 4},
      {home_.WriteFile("cut_header.qel", "{ Written by ann from model M on Mon Dec").string(), 4},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Open(c.path), "");
    EXPECT_EQ(Code(), c.code);
    EXPECT_NE(ErrorText(), "Module/Model/Script could not be found");
    // The output says why.
    EXPECT_NE(Output(), "");
  }
  Open((home_.path() / "cut_header.qel").string());
  const std::string reason = Output();
  EXPECT_NE(reason.find(Catalogue(kNoModelCreated)), std::string::npos) << reason;
}

// A constant's definition naming a variable fails the member as it fails the
// attribute statement (the type check reports before its question), and one
// naming a constant is set.
TEST_F(QVEngineTest, SetAttributeCountsADefinitionCheckAsTheStatementDoes) {
  ASSERT_TRUE(NewModel("M"));
  ASSERT_TRUE(SendText("Variable A\rA := 2\rConstant K\rK := 3\rConstant C\rConstant D\r"));
  com::QVObject *c = Find("C");
  com::QVObject *d = Find("D");
  ASSERT_NE(c, nullptr);
  ASSERT_NE(d, nullptr);
  BSTR name = BstrFromAnsi("Definition");
  const struct {
    com::QVObject *object;
    const char *definition;
    VARIANT_BOOL set;
    int code;
  } kCases[] = {{c, "A * 5", 0, 6}, {d, "K * 5", 1, 0}};
  for (const auto &k : kCases) {
    SCOPED_TRACE(k.definition);
    VARIANT value = TextArg(k.definition);
    VARIANT_BOOL set = 2;
    EXPECT_EQ(k.object->SetAttribute(&name, &value, &set), S_OK);
    VariantClear(&value);
    EXPECT_EQ(set, k.set);
    EXPECT_EQ(Code(), k.code);
  }
  SysFreeString(name);
  c->Release();
  d->Release();
}

// Closing a model puts back the settings it changed, through the C API and
// through the automation server alike.
TEST_F(QVEngineTest, ClosingAModelEndsItsSettings) {
  const int32_t defaultSize = SystemVariableDefault(kSampleSizeSystemVariable);
  for (int way = 0; way < 2; ++way) {
    ASSERT_TRUE(NewModel("Settings"));
    ASSERT_TRUE(SendText("SampleSize := 200\rVariable Changed\r"));
    ASSERT_EQ(GetSystemVariable(kSampleSizeSystemVariable), 200);
    AskAttributeSet(17).thirds[0].words[0] ^= 1u;
    ASSERT_TRUE(DocumentHasChanges());
    if (way == 0) {
      EXPECT_TRUE(QuorvelEngine_CloseModel(TheAutomationState().engineHandle));
      EXPECT_FALSE(DocumentHasChanges());
    } else {
      VARIANT_BOOL closed = 0;
      engine_->CloseModel(&closed);
      EXPECT_FALSE(DocumentHasChanges());
      ASSERT_TRUE(NewModel("Next"));
    }
    EXPECT_EQ(GetSystemVariable(kSampleSizeSystemVariable), defaultSize) << way;
    EXPECT_EQ(AskAttributeSet(17).Word(0), DefaultAskAttributeSet(17).Word(0)) << way;
    VARIANT_BOOL closed = 0;
    engine_->CloseModel(&closed);
  }
}

}  // namespace
}  // namespace vosk
