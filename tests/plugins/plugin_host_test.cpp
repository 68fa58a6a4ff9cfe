// plugin_host_test.cpp - the operations of the PluginHost a loaded plug-in
// receives: identity and callbacks, registration, values and arrays, and
// the exceptions that cross the library boundary.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "objects/attribute_store.h"
#include "objects/current_module.h"
#include "objects/module_readers.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "objects/object_queries.h"
#include "objects/record_accessors.h"
#include "plugins/host/plugin_functions.h"
#include "plugins/host/plugin_manager.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/tex.h"
#include "support/plugin_fixture.h"
#include "vosk/vosk.h"

namespace vosk::test {
namespace {

// Used for its address: the tests compare stored callbacks with it. Were it called, it would
// return the result as it came.
Value *Unused(Value *result, ArrayRef *) { return result; }

// The tests call the host of plug-in A directly and check what it did against the engine's own
// tables, attributes and reference counts.
class PluginHostTest : public PluginApiTest {
 protected:
  // The model is made after the start, so that indexes and libraries defined through the host have
  // a model to go into.
  void SetUp() override {
    ListPlugin("A", PluginPath("a"));
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
    host_ = PluginHostOf("a");
    ASSERT_NE(host_, nullptr);
  }
  static std::string Text(ObjectId id, int32_t attribute) {
    return std::string(GetTextAttribute(id, attribute).View());
  }
  static uint32_t Refs(ObjectId id) { return TheObjectMap().Peek(id)->refCount; }
  // The count shares its word with other bits, which the mask takes off.
  static uint32_t Refs(const ArrayRef &a) { return a.Body()->refCount & kArrayRefCountMask; }
  static Value TextOf(const char *s) { return TextValue(TexFromCString(s)); }

  PluginHostInterface *host_ = nullptr;
};

TEST_F(PluginHostTest, IdentityAndCallbackSlots) {
  EXPECT_EQ(host_->InterfaceVersion(), 26);
  int32_t v[3] = {};
  host_->EngineVersion(&v[0], &v[1], &v[2]);
  EXPECT_EQ(std::vector<int32_t>(v, v + 3), (std::vector<int32_t>{3, 1, 0}));
  EXPECT_EQ(host_->PluginModule(), LibraryBase("a"));
  EXPECT_EQ(host_->EngineModule(), platform::ModuleBaseOf(reinterpret_cast<void *>(&QuorvelEngine_Initialize)));
  EXPECT_STREQ(host_->PluginRegistryKey(), PluginKey("A").c_str());
  EXPECT_EQ(host_->Reserved5(), 0);

  PluginRecord *record = FirstPluginRecord();
  // The cast only makes a recognizable pointer. Calling Unused through this other type would be
  // undefined.
  auto marker = reinterpret_cast<PluginEventCallback>(&Unused);
  const PluginEventCallback before = record->newModel;
  // The address of a local variable is no loaded library, so no record matches and the stored
  // callback stays.
  host_->OnNewModel(reinterpret_cast<ModuleHandle>(&marker), marker);  // no plug-in's handle
  EXPECT_EQ(record->newModel, before);
  // Slots run from 0 to 98. The positions 99 and -1 are ignored, and the loop checks that they did
  // not spill into a neighbouring slot; 98 is the last one accepted.
  host_->SetIndexedCallback(host_->PluginModule(), 99, marker);
  host_->SetIndexedCallback(host_->PluginModule(), -1, marker);
  for (PluginEventCallback stored : record->indexed) EXPECT_EQ(stored, nullptr);
  host_->SetIndexedCallback(host_->PluginModule(), 98, marker);
  EXPECT_EQ(record->indexed[98], marker);
}

TEST_F(PluginHostTest, SignaturesGiveCountAttributeAndFlags) {
  struct Row {
    const char *signature;
    int16_t count;
    const char *attribute7;
    bool takesList, abstraction;
  };
  // One leading mark at most is read and taken off, and the rest gives the parameter count. "!AB"
  // takes a list and leaves "AB", count 2; "@N" is an abstraction and leaves "N". In "!@X" only
  // the "!" counts as a mark, so "@X" remains with count 2 and the function is no abstraction.
  const Row rows[] = {{"!AB", 2, "AB", true, false}, {"@N", 1, "N", false, true},
                      {"!@X", 2, "@X", true, false}, {"NNV", 3, "NNV", false, false}};
  int n = 0;
  for (const Row &row : rows) {
    SCOPED_TRACE(row.signature);
    const std::string name = "SigFn" + std::to_string(++n);
    const ObjectId id = host_->DefineFunction(name.c_str(), row.signature, Unused, "about it");
    ASSERT_NE(id, 0);
    EXPECT_EQ(ObjectClass(id), 5);
    EXPECT_EQ(TheObjectMap().Peek(id)->parameterCount, row.count);
    EXPECT_EQ(Text(id, 7), row.attribute7);
    EXPECT_EQ(Text(id, 11), name);
    EXPECT_EQ(Text(id, 13), "about it");
    EXPECT_EQ(PluginFunctionTakesList(id), row.takesList);
    EXPECT_EQ(PluginFunctionAbstraction(id), row.abstraction);
    EXPECT_EQ(PluginFunctionCallback(id), &Unused);
  }
  // The name has 27 letters and the object is found under the first 20, while attribute 11 keeps
  // it whole.
  const ObjectId longName = host_->DefineFunction("AVeryLongPluginFunctionName", "N", Unused, nullptr);
  EXPECT_EQ(FindObjectByName(NameOf("AVERYLONGPLUGINFUNCT")), longName);
  EXPECT_EQ(Text(longName, 11), "AVeryLongPluginFunctionName");
  // This flag is off after the definition and is turned on only by its own call.
  EXPECT_FALSE(PluginFunctionListFlag(longName));
  host_->SetFunctionListFlag(longName);
  EXPECT_TRUE(PluginFunctionListFlag(longName));
}

TEST_F(PluginHostTest, DeleteFunctionRemovesOnlyFunctions) {
  // Three functions are made so that deleting the last can be seen to leave the callbacks of the
  // other two in place.
  const ObjectId f[3] = {host_->DefineFunction("F1", "N", Unused, nullptr),
                         host_->DefineFunction("F2", "N", Unused, nullptr),
                         host_->DefineFunction("F3", "N", Unused, nullptr)};
  host_->RegisterPluginObject(f[2], 14);
  host_->RegisterPluginObject(f[2], 15);  // replaces
  EXPECT_EQ(PluginObjectTag(f[2]), 15);
  // Deleting a function removes the object, its node and its tag; an unknown tag reads as -1.
  host_->DeleteFunction(f[2]);
  EXPECT_FALSE(TheObjectMap().IsUsed(f[2]));
  EXPECT_EQ(FindPluginFunctionNode(f[2]), nullptr);
  EXPECT_EQ(PluginObjectTag(f[2]), -1);
  EXPECT_EQ(PluginFunctionCallback(f[0]), &Unused);
  EXPECT_EQ(PluginFunctionCallback(f[1]), &Unused);

  const ObjectId index = host_->DefineIndex("IX", "[1,2]");
  ASSERT_NE(index, 0);
  host_->RegisterPluginObject(index, 13);
  // For an index the same call only drops the tag: the object itself stays in the map.
  host_->DeleteFunction(index);
  EXPECT_TRUE(TheObjectMap().IsUsed(index));
  EXPECT_EQ(PluginObjectTag(index), -1);
}

TEST_F(PluginHostTest, LibrariesAndIndexes) {
  // Without an identifier the title serves as one, cut to 20 characters: "Engineering Functions
  // Lib" is found as "ENGINEERING FUNCTION".
  const ObjectId library = host_->NewPluginLibrary("Engineering Functions Lib", nullptr, "what it holds");
  ASSERT_NE(library, 0);
  EXPECT_EQ(FindObjectByName(NameOf("ENGINEERING FUNCTION")), library);
  EXPECT_EQ(ObjectClass(library), 29);
  EXPECT_EQ(Text(library, 11), "Engineering Functions Lib");
  EXPECT_EQ(Text(library, 13), "what it holds");
  try {
    // A missing title counts as wrong use by the plug-in and throws, whereas a taken name below
    // only answers 0.
    host_->NewPluginLibrary(nullptr, "Id", nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const xPluginError &e) {
    EXPECT_STREQ(e.Text(), "Bad API usage inside plugin module: Title required to NewPluginLibrary(title,...).");
  }
  // A name the model already uses makes no library; the object keeps its title.
  ObjectId clash = -1;
  // The identifier given here, cut to 20 characters, is the one the first library already has.
  EXPECT_NO_THROW(clash = host_->NewPluginLibrary("Other Lib", "Engineering Functions", nullptr));
  EXPECT_EQ(clash, 0);
  EXPECT_EQ(Text(library, 11), "Engineering Functions Lib");

  // The leading period makes the index local: it is in no module and cannot be found by name, so
  // the returned id is the way to reach it. Its definition is stored all the same.
  const ObjectId local = host_->DefineIndex(".loc", "[1,2,3]");
  ASSERT_NE(local, 0);
  EXPECT_EQ(FindObjectByName(NameOf("LOC")), 0);  // in no name index
  EXPECT_EQ(ObjectClass(local), 21);
  EXPECT_EQ(Text(local, 14), "[1,2,3]");
  EXPECT_GE(Refs(local), 2u);
  EXPECT_EQ(ParentModule(local), 0);
  // The extra reference is the plug-in's to give back; the test stands in for it.
  host_->ReleaseObjectRef(local);

  // Without the period the index can be found by name, goes into the current module and becomes
  // the current object.
  const ObjectId selected = host_->DefineIndex("IX", "[1,2]");
  EXPECT_EQ(FindObjectByName(NameOf("IX")), selected);
  EXPECT_EQ(CurrentObject(), selected);
  EXPECT_EQ(ParentModule(selected), CurrentModule());
  EXPECT_EQ(Text(selected, 14), "[1,2]");
  // The definition is installed, not only stored: the index evaluates.
  char value[64] = "";
  ASSERT_GT(QuorvelEngine_GetAtt(handle_, "IX", "Value", value, sizeof value), 0) << Drain();
  EXPECT_NE(std::string(value).find("[1, 2 ]"), std::string::npos) << value;
}

TEST_F(PluginHostTest, DeclaredFunctions) {
  // A declaration that cannot be read answers 0 and leaves neither an object nor a pending error.
  EXPECT_EQ(host_->DefineFunctionByDeclaration("BadDecl", "x: ((", Unused, nullptr), 0);
  EXPECT_EQ(FindObjectByName(NameOf("BadDecl")), 0);
  EXPECT_EQ(EngineErrorState().classBits, 0);
  // Semicolons separate the parameters, and y has no type. Attribute 7 then holds an array, not
  // the signature text that DefineFunction stores there.
  const ObjectId good = host_->DefineFunctionByDeclaration("GoodDecl", "x: Number; y", Unused, nullptr);
  ASSERT_NE(good, 0);
  Value parameters;
  GetAttribute(good, 7, parameters);
  EXPECT_EQ(parameters.kind, kArray);
  EXPECT_EQ(TheObjectMap().Peek(good)->parameterCount, 2);
  // The parameter names, as the printer names parameter references.
  EXPECT_EQ(Text(good, 53), "x,y");
}

TEST_F(PluginHostTest, ConstantArraysExpandOnStore) {
  // A constant array stores one element that stands for all of its positions, which is why
  // position 5 reads the 7 written to element 1.
  ArrayRef a = host_->NewArray(5, 1);
  a.Body()->Element(1).SetNumber(7);
  EXPECT_EQ(host_->GetElementNumber(a, 1), 7);
  EXPECT_EQ(host_->GetElementNumber(a, 5), 7);
  // Storing at one position first spreads the shared element over the array, so the result is 7,
  // 7, 9, 7, 7. Without that step the 9 would show everywhere.
  host_->SetElement(a, 3, host_->MakeNumber(9));
  EXPECT_FALSE(a.Body()->IsConstant());
  EXPECT_EQ(host_->ArraySize(a), 5);
  for (int32_t i = 1; i <= 5; ++i) EXPECT_EQ(host_->GetElementNumber(a, i), i == 3 ? 9 : 7);
  EXPECT_EQ(Refs(a), 1u);
}

TEST_F(PluginHostTest, ElementKindsAndTheirErrors) {
  ArrayRef a = host_->NewArray(3, 0);
  // The array ends up with a text, a nested array and a warning made inside the plug-in's library.
  host_->SetElementText(a, 1, "text");
  host_->SetElementArray(a, 2, host_->NewArray(2, 0));
  Value warning;
  Symbol<void (*)(Value *)>("a", "TestPluginMakeWarning")(&warning);
  host_->SetElement(a, 3, warning);

  // Reads of the wrong kind throw, the array keeps its one reference.
  struct Row {
    int32_t position;
    const char *message;  // null: an xPluginWarning
  };
  // Position 4 lies past the end of the three elements and gives the same error as an element of
  // the wrong kind. Reading the warning throws the warning itself.
  const Row rows[] = {{1, "Non-number encountered where function expected a number"},
                      {3, nullptr},
                      {4, "Non-number encountered where function expected a number"}};
  for (const Row &row : rows) {
    SCOPED_TRACE(row.position);
    try {
      host_->GetElementNumber(a, row.position);
      ADD_FAILURE() << "no exception";
    } catch (const xPluginError &e) {
      ASSERT_NE(row.message, nullptr);
      EXPECT_STREQ(e.Text(), row.message);
    } catch (const xPluginWarning &w) {
      EXPECT_EQ(row.message, nullptr);
      // The same pointer shows that the exception carries the warning of the element, not a copy.
      EXPECT_EQ(w.Carried().Pointer(), warning.Pointer());
    }
    EXPECT_EQ(Refs(a), 1u);
  }
  EXPECT_THROW(host_->GetElementArray(a, 1), xPluginNotATuple);
  EXPECT_THROW(host_->GetElementText(a, 2, nullptr, 0), xPluginNotText);

  // Re-kinding: Text to Number releases the text and keeps the bits;
  // Array to Text gives the empty text; Array to Array changes nothing.
  ArrayRef nested = host_->GetElementArray(a, 2);
  // One reference belongs to the element and one to this variable. When the element becomes a text
  // below, its reference is given back and the count falls to 1.
  EXPECT_EQ(Refs(nested), 2u);
  host_->SetElementKind(a, 2, kArray);
  EXPECT_EQ(a.Body()->Element(2).Pointer(), nested.Body());
  host_->SetElementKind(a, 2, kText);
  EXPECT_EQ(host_->GetElementKind(a, 2), kText);
  EXPECT_EQ(a.Body()->Element(2).Pointer(), nullptr);
  EXPECT_EQ(Refs(nested), 1u);
  const uint64_t bits = a.Body()->Element(1).payload.word;
  host_->SetElementKind(a, 1, kNumber);
  EXPECT_EQ(a.Body()->Element(1).payload.word, bits);

  // Writes outside the array store nothing and report an internal error.
  host_->SetElementNumber(a, 4, 1);
  EXPECT_TRUE(HasErrorClass(MessageClass::InternalError));
  EXPECT_EQ(host_->GetElementKind(a, 4), kEmpty);
  EXPECT_EQ(host_->GetElementObject(a, 0), 0);
}

TEST_F(PluginHostTest, TextsThroughTheHost) {
  ASSERT_TRUE(QuorvelEngine_CreateObject(handle_, "M", "variable", "T"));
  ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "T", "definition", "'hello'"));
  ArrayRef a = host_->NewArray(2, 0);
  // The element holds the object T, not a text; reading it as text gives the value of T.
  host_->SetElementObject(a, 1, FindObjectByName(NameOf("T")));
  char buffer[16];
  // A null buffer asks for the length alone.
  EXPECT_EQ(host_->GetElementText(a, 1, nullptr, 0), 5);
  EXPECT_EQ(host_->GetElementText(a, 1, buffer, sizeof buffer), 5);
  EXPECT_STREQ(buffer, "hello");
  // Three bytes hold "he" and the closing zero. The answer is still the full length 5, so a caller
  // can tell that the text was cut.
  EXPECT_EQ(host_->GetElementText(a, 1, buffer, 3), 5);
  EXPECT_STREQ(buffer, "he");
  host_->SetElementText(a, 2, "ab\t ");
  // The tab comes back as a blank, and the length stays 4.
  EXPECT_EQ(host_->GetElementText(a, 2, buffer, sizeof buffer), 4);
  EXPECT_STREQ(buffer, "ab  ");

  char *empty = host_->ValueToText(host_->MakeText(""), nullptr);
  EXPECT_EQ(empty[0], 0);
  // A text handed out by ValueToText is the caller's to give back, through the host's own Free.
  host_->Free(empty);
  // The host does not convert between the kinds: 1 is not turned into a text, nor "1" into a
  // number.
  EXPECT_THROW(host_->ValueToText(host_->MakeNumber(1), nullptr), xPluginNotText);
  EXPECT_THROW(host_->ValueToNumber(host_->MakeText("1")), xPluginNotANumber);

  const Tex lower = TexFromCString("a");
  // Two default texts do not count as equal, and upper and lower case differ; otherwise the
  // contents decide.
  EXPECT_EQ(host_->TextsEqual(Tex(), Tex()), 0);
  EXPECT_EQ(host_->TextsEqual(lower, TexFromCString("A")), 0);
  EXPECT_EQ(host_->TextsEqual(lower, TexFromCString("a")), 1);
}

TEST_F(PluginHostTest, DescriptorsAndIndexReferences) {
  const ObjectId i = host_->DefineIndex("I1", "[1,2]");
  const ObjectId j = host_->DefineIndex("J1", "[1,2]");
  ArrayRef a = host_->NewArray(2, 0);
  host_->SetArrayIndex(a, i);
  const uint32_t held = Refs(i);
  // Setting the index that the array already has must leave the count as it is.
  host_->SetArrayIndex(a, i);
  EXPECT_EQ(Refs(i), held);
  EXPECT_EQ(host_->GetArrayIndex(a), i);
  EXPECT_EQ(host_->GetListCode(a), 163);

  IndexDescriptor d{kByIndex, i};
  // The descriptor was filled in by hand and holds no reference yet. This one stands for it,
  // because SetIndexDescriptor gives back the reference of the index it replaces and takes one for
  // the new.
  TheObjectMap().AddReference(i);
  const uint32_t iBefore = Refs(i), jBefore = Refs(j);
  host_->SetIndexDescriptor(&d, j);
  EXPECT_EQ(Refs(i), iBefore - 1);
  EXPECT_EQ(Refs(j), jBefore + 1);
  // Gives back the reference that the descriptor took on J1.
  TheObjectMap().Release(j);

  // A copy: not constant, same descriptor with its own index reference,
  // nested arrays shared.
  ArrayRef constant = host_->NewArray(3, 1);
  host_->SetArrayIndex(constant, i);
  ArrayRef nested = host_->NewArray(1, 0);
  Value holding;
  holding.SetArray(nested);
  constant.Body()->Element(1) = holding;
  ArrayRef copy;
  const uint32_t beforeCopy = Refs(i);
  host_->CopyArray(&constant, &copy);
  EXPECT_FALSE(copy.Body()->IsConstant());
  EXPECT_EQ(host_->ArraySize(copy), 3);
  EXPECT_EQ(host_->GetArrayIndex(copy), i);
  EXPECT_EQ(Refs(i), beforeCopy + 1);
  EXPECT_EQ(copy.Body()->Element(3).Pointer(), nested.Body());

  // A pending resource error makes NewArray answer the null array. The error is cleared before the
  // checks so that it does not reach the rest of the test.
  EngineErrorState().classBits |= ClassBit(MessageClass::ResourceError);
  ArrayRef none = host_->NewArray(4, 0);
  ResetAllErrors();
  EXPECT_TRUE(none.IsNull());
  // The null array answers 100000000 as its size, not 0, so a caller has to tell it from an empty
  // array.
  EXPECT_EQ(host_->ArraySize(none), 100000000);
  EXPECT_EQ(host_->GetIndexKind(none), 1);
}

TEST(PluginErrorText, PlaceholdersAndCuts) {
  struct Row {
    const char *message, *text1, *text2;
    std::string expected;
  };
  // Each of the 20 steps turns one placeholder into two, so the text ends with 21 of them.
  const std::string twenty = [] {
    std::string s = "%1%";
    for (int i = 0; i < 20; ++i) s.replace(s.find("%1%"), 3, "%1%%1%");
    return s;
  }();
  // Inserted text is searched again: in the fourth row "%1%" becomes "%2%" and then "z". In the
  // fifth row each replacement brings in new placeholders, so the work stops after 20
  // replacements; without a limit it would not end. A null text leaves its placeholder as it is.
  const Row rows[] = {
      {"Value %1% is bad", "x", nullptr, "Value x is bad"},
      {"Value %1% is bad", nullptr, nullptr, "Value %1% is bad"},
      {"%1% and %1%", "ab", nullptr, "ab and ab"},
      {"%1%", "%2%", "z", "z"},
      {"%1%", "%1%%1%", nullptr, twenty},
      {"Bad usage of Unique(<<A>>,<<I>>)", "q", nullptr, "Bad usage of Unique(<<A>>,<<I>>)"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.message);
    EXPECT_EQ(std::string(xPluginError(row.message, row.text1, row.text2).Text()), row.expected);
  }
  // The message is cut to 254 characters, whether it is long as given or becomes long through an
  // inserted text.
  EXPECT_EQ(std::strlen(xPluginError(std::string(300, 'm').c_str()).Text()), 254u);
  EXPECT_EQ(std::strlen(xPluginError("%1%", std::string(300, 'm').c_str()).Text()), 254u);
}

TEST_F(PluginHostTest, ExceptionsCrossTheBoundaryBothWays) {
  // First direction: the plug-in's library throws and the test catches. This works only if both
  // sides agree on the identity of the exception types.
  auto throwIn = Symbol<void (*)(int)>("a", "TestPluginThrow");
  try {
    throwIn(1);
    ADD_FAILURE() << "no exception";
  } catch (const xPluginError &e) {
    EXPECT_STREQ(e.Text(), "Non-number encountered where function expected a number");
  }
  try {
    throwIn(2);
  } catch (const xPluginError &e) {
    EXPECT_EQ(std::string(e.Text()), std::string(254, 'm'));
  }
  try {
    throwIn(3);
  } catch (const xQuorvelException &e) {
    // Caught as the base type, the exception must still be an xPluginError underneath; a failed
    // cast of a reference throws and would fail the test.
    EXPECT_STREQ(dynamic_cast<const xPluginError &>(e).Text(), "Value x is bad");
  }

  ArrayRef a = host_->NewArray(2, 0);
  host_->SetElementText(a, 1, "not a number");
  Value warning;
  Symbol<void (*)(Value *)>("a", "TestPluginMakeWarning")(&warning);
  host_->SetElement(a, 2, warning);
  // Other direction: the host throws and code in the library catches. It answers 1 for an error,
  // whose text it copies out, and 2 for a warning.
  auto readIn = Symbol<int (*)(const ArrayRef *, int32_t, char *, size_t)>("a", "TestPluginReadNumber");
  char text[256] = "";
  EXPECT_EQ(readIn(&a, 1, text, sizeof text), 1);
  EXPECT_STREQ(text, "Non-number encountered where function expected a number");
  EXPECT_EQ(readIn(&a, 2, text, sizeof text), 2);
  // Both exceptions passed through the library without leaving a reference on the array.
  EXPECT_EQ(Refs(a), 1u);
}

}  // namespace
}  // namespace vosk::test
