/*
** recording_host_base.h - a PluginHost whose every operation records its
** name and answers nothing (0, null, Empty). Tests derive from it and
** override the operations they script. One member per slot, in slot order.
*/
#ifndef VOSK_TESTS_PLUGIN_SUPPORT_RECORDING_HOST_BASE_H
#define VOSK_TESTS_PLUGIN_SUPPORT_RECORDING_HOST_BASE_H

#include <string>
#include <vector>

#include "plugins/support/plugin_handles.h"
#include "vosk/plugin_host.h"

namespace vosk::test {

// Stands in for a plug-in host by giving each operation of PluginHostInterface a harmless body. A
// call goes through the interface to its override here, which passes its own name to Record and
// then returns zero, null or a default-built object. The log is the one piece of state, so a
// setter has no effect on what the matching getter answers. A derived class replaces the
// operations whose answers matter to it. The replacement must call Record itself, since overriding
// an operation drops the recording done here along with the answer.
class RecordingHostBase : public PluginHostInterface {
 public:
  /* Every call in order, each as its name and, for the scripted ones, its
  ** arguments. */
  std::vector<std::string> calls;
  // Appends in call order and never trims, so a test that wants only the calls of one step has to
  // empty the log before that step. Overrides in a derived class can pass a longer string, such as
  // "GetElementKind(3)", to log an argument as well.
  void Record(const std::string &call) { calls.push_back(call); }

  // The override keyword ties each of these to a declaration in PluginHostInterface, so a changed
  // signature there stops the build here rather than quietly adding an unrelated method.
  int32_t InterfaceVersion() override {
    Record("InterfaceVersion"); return 0;
  }
  // The three out parameters are not written. A caller that reads them afterwards sees whatever
  // its variables held before the call, so it should initialise them.
  void EngineVersion(int32_t *, int32_t *, int32_t *) override {
    Record("EngineVersion");
  }
  ModuleHandle EngineModule() override {
    Record("EngineModule"); return nullptr;
  }
  ModuleHandle PluginModule() override {
    Record("PluginModule"); return nullptr;
  }
  // The number in a reserved name is the operation's position counted from one: this is the fifth
  // member, and Reserved35 further down is the thirty-fifth. The numbers give a quick check that
  // no member has been left out or moved.
  int32_t Reserved5() override {
    Record("Reserved5"); return 0;
  }
  SettingsKeyHandle EngineRegistryKey() override {
    Record("EngineRegistryKey"); return nullptr;
  }
  SettingsKeyHandle PluginRegistryKey() override {
    Record("PluginRegistryKey"); return nullptr;
  }
  // The function pointer is neither kept nor called, and the id returned is 0 for every
  // definition, so two functions defined through this base cannot be told apart by id.
  ObjectId DefineFunction(const char *, const char *, PluginFunction, const char *) override {
    Record("DefineFunction"); return 0;
  }
  void DeleteFunction(ObjectId) override {
    Record("DeleteFunction");
  }
  Value MakeNumber(double) override {
    Record("MakeNumber"); return Value();
  }
  Value MakeText(const char *) override {
    Record("MakeText"); return Value();
  }
  double ValueToNumber(Value) override {
    Record("ValueToNumber"); return 0;
  }
  // The allocator argument is not used, and the caller gets null rather than an empty string. Code
  // that goes on to read the text needs a derived host that overrides this.
  char * ValueToText(Value, PluginAllocator) override {
    Record("ValueToText"); return nullptr;
  }
  // The requested bounds are ignored and a default ArrayRef comes back, so there is no body behind
  // it to fill in.
  ArrayRef NewArray(int32_t, int32_t) override {
    Record("NewArray"); return ArrayRef();
  }
  Value ConformToDimensions(const IndexIdSet *, Value) override {
    Record("ConformToDimensions"); return Value();
  }
  // An array of any size is reported as having no elements, so a loop bounded by this answer does
  // not run at all until a derived host scripts a size.
  int32_t ArraySize(ArrayRef) override {
    Record("ArraySize"); return 0;
  }
  Value GetElement(ArrayRef, int32_t) override {
    Record("GetElement"); return Value();
  }
  int32_t GetIndexKind(ArrayRef) override {
    Record("GetIndexKind"); return 0;
  }
  void SetIndexKind(ArrayRef, int32_t) override {
    Record("SetIndexKind");
  }
  ObjectId GetArrayIndex(ArrayRef) override {
    Record("GetArrayIndex"); return 0;
  }
  int32_t GetListCode(ArrayRef) override {
    Record("GetListCode"); return 0;
  }
  void SetArrayIndex(ArrayRef, ObjectId) override {
    Record("SetArrayIndex");
  }
  // The Value arrives by value, so copying it in may add a reference to its body and the
  // parameter's destruction drops that again. Nothing is stored, and the caller's counts end as
  // they began.
  void SetElement(ArrayRef, int32_t, Value) override {
    Record("SetElement");
  }
  // The destination handle is left as it was, so after this call it does not refer to the source
  // array.
  void CopyArray(const ArrayRef *, ArrayRef *) override {
    Record("CopyArray");
  }
  int32_t GetElementKind(ArrayRef, int32_t) override {
    Record("GetElementKind"); return 0;
  }
  void SetElementKind(ArrayRef, int32_t, int32_t) override {
    Record("SetElementKind");
  }
  double GetElementNumber(ArrayRef, int32_t) override {
    Record("GetElementNumber"); return 0;
  }
  void SetElementNumber(ArrayRef, int32_t, double) override {
    Record("SetElementNumber");
  }
  ObjectId GetElementObject(ArrayRef, int32_t) override {
    Record("GetElementObject"); return 0;
  }
  void SetElementObject(ArrayRef, int32_t, ObjectId) override {
    Record("SetElementObject");
  }
  ArrayRef GetElementArray(ArrayRef, int32_t) override {
    Record("GetElementArray"); return ArrayRef();
  }
  void SetElementArray(ArrayRef, int32_t, ArrayRef) override {
    Record("SetElementArray");
  }
  // The buffer is left untouched, without even a terminator, and the length returned is 0.
  // GetAttributeText and GetObjectName behave the same way, so callers must not treat the buffer
  // as a string on the strength of the call alone.
  int32_t GetElementText(ArrayRef, int32_t, char *, int32_t) override {
    Record("GetElementText"); return 0;
  }
  void SetElementText(ArrayRef, int32_t, const char *) override {
    Record("SetElementText");
  }
  void Reserved35(void *) override {
    Record("Reserved35");
  }
  // No operand is looked at: the result is a default Value whatever the operator code.
  // ApplyOverIndexes and EvaluateValue likewise compute nothing.
  Value ApplyBinaryOperator(int32_t, Value, Value) override {
    Record("ApplyBinaryOperator"); return Value();
  }
  Value ApplyOverIndexes(int32_t, Value, Value, ObjectId, ObjectId, uint8_t) override {
    Record("ApplyOverIndexes"); return Value();
  }
  Value GetObjectValue(ObjectId, uint8_t) override {
    Record("GetObjectValue"); return Value();
  }
  ObjectId EvaluatingObject() override {
    Record("EvaluatingObject"); return 0;
  }
  int32_t HasAttribute(ObjectId, int32_t) override {
    Record("HasAttribute"); return 0;
  }
  Value GetAttribute(ObjectId, int32_t) override {
    Record("GetAttribute"); return Value();
  }
  int32_t GetAttributeText(ObjectId, int32_t, char *, int32_t) override {
    Record("GetAttributeText"); return 0;
  }
  int32_t GetObjectName(ObjectId, char *, int32_t) override {
    Record("GetObjectName"); return 0;
  }
  void SetAttribute(ObjectId, int32_t, Value) override {
    Record("SetAttribute");
  }
  void SetAttributeText(ObjectId, int32_t, const char *) override {
    Record("SetAttributeText");
  }
  int32_t Reserved46() override {
    Record("Reserved46"); return 0;
  }
  int32_t Reserved47() override {
    Record("Reserved47"); return 0;
  }
  ObjectId AttributeObjectId(int32_t) override {
    Record("AttributeObjectId"); return 0;
  }
  void Reserved49() override {
    Record("Reserved49");
  }
  ObjectId Reserved50(const char *, int32_t) override {
    Record("Reserved50"); return 0;
  }
  int32_t GetObjectClass(ObjectId) override {
    Record("GetObjectClass"); return 0;
  }
  ObjectId CreateObject(int32_t, const char *) override {
    Record("CreateObject"); return 0;
  }
  void Reserved53() override {
    Record("Reserved53");
  }
  void AssignBuiltinLibrary(ObjectId, int32_t) override {
    Record("AssignBuiltinLibrary");
  }
  ObjectId NewPluginLibrary(const char *, const char *, const char *) override {
    Record("NewPluginLibrary"); return 0;
  }
  void AddToLibrary(ObjectId, ObjectId) override {
    Record("AddToLibrary");
  }
  uint8_t Reserved57() override {
    Record("Reserved57"); return 0;
  }
  int16_t Reserved58() override {
    Record("Reserved58"); return 0;
  }
  int16_t Reserved59() override {
    Record("Reserved59"); return 0;
  }
  void Reserved60() override {
    Record("Reserved60");
  }
  void Reserved61() override {
    Record("Reserved61");
  }
  void Reserved62() override {
    Record("Reserved62");
  }
  // The callback is dropped, here and in the other registrations that follow, so no event ever
  // reaches the plug-in from this base. A test that wants to fire one has to override the
  // registration and keep the pointer.
  void OnNewModel(ModuleHandle, PluginEventCallback) override {
    Record("OnNewModel");
  }
  void OnModelOpened(ModuleHandle, PluginModelOpenedCallback) override {
    Record("OnModelOpened");
  }
  void OnModelClosing(ModuleHandle, PluginEventCallback) override {
    Record("OnModelClosing");
  }
  void SetSpareCallback1(ModuleHandle, PluginEventCallback) override {
    Record("SetSpareCallback1");
  }
  void SetSpareCallback2(ModuleHandle, PluginEventCallback) override {
    Record("SetSpareCallback2");
  }
  void SetSpareCallback3(ModuleHandle, PluginEventCallback) override {
    Record("SetSpareCallback3");
  }
  void OnObjectRemoved(ModuleHandle, PluginObjectRemovedCallback) override {
    Record("OnObjectRemoved");
  }
  void OnObjectRenamed(ModuleHandle, PluginObjectRenamedCallback) override {
    Record("OnObjectRenamed");
  }
  void SetIndexedCallback(ModuleHandle, int32_t, PluginEventCallback) override {
    Record("SetIndexedCallback");
  }
  int32_t UsesDegrees() override {
    Record("UsesDegrees"); return 0;
  }
  int32_t Reserved73() override {
    Record("Reserved73"); return 0;
  }
  // The braces value-initialise the result, so the set returned holds no leftover stack contents.
  IndexIdSet DimensionList(Value) override {
    Record("DimensionList"); return IndexIdSet{};
  }
  ArrayRef IndexListOfValue(Value) override {
    Record("IndexListOfValue"); return ArrayRef();
  }
  Value ReorderDimensions(Value, ArrayRef) override {
    Record("ReorderDimensions"); return Value();
  }
  // Answers 0 even when both arguments are the same text, so a comparison made through this base
  // comes out as unequal.
  int32_t TextsEqual(Tex, Tex) override {
    Record("TextsEqual"); return 0;
  }
  int32_t Reserved78() override {
    Record("Reserved78"); return 0;
  }
  void Reserved79() override {
    Record("Reserved79");
  }
  void NewModel() override {
    Record("NewModel");
  }
  void OpenModel(const char *) override {
    Record("OpenModel");
  }
  void CloseModel() override {
    Record("CloseModel");
  }
  Value EvaluateValue(Value, uint8_t) override {
    Record("EvaluateValue"); return Value();
  }
  uint8_t CallMode() override {
    Record("CallMode"); return 0;
  }
  void * ObjectTable() override {
    Record("ObjectTable"); return nullptr;
  }
  Value GetIndexElements(ObjectId) override {
    Record("GetIndexElements"); return Value();
  }
  // Every request gets null, as if memory had run out. A test whose plug-in code needs real blocks
  // has to override this together with Free, the next slot, so that each block returns to the
  // allocator it came from.
  void * Allocate(size_t) override {
    Record("Allocate"); return nullptr;
  }
  // Only the name is logged and no memory is released, which matches Allocate never handing out a
  // block.
  void Free(void *) override {
    Record("Free");
  }
  // This is an ordinary 0 and not a NaN, and Infinity below is an ordinary 0 too. Arithmetic on
  // either stays finite, so tests of special values must override both.
  double NaN() override {
    Record("NaN"); return 0;
  }
  double Infinity() override {
    Record("Infinity"); return 0;
  }
  void RegisterPluginObject(ObjectId, int16_t) override {
    Record("RegisterPluginObject");
  }
  uint8_t ObfuscatedModelRead() override {
    Record("ObfuscatedModelRead"); return 0;
  }
  int32_t Reserved93() override {
    Record("Reserved93"); return 0;
  }
  Value ParseText(const char *) override {
    Record("ParseText"); return Value();
  }
  int32_t IsAborted() override {
    Record("IsAborted"); return 0;
  }
  void SetFunctionListFlag(ObjectId) override {
    Record("SetFunctionListFlag");
  }
  void SetIndexDescriptor(IndexDescriptor *, ObjectId) override {
    Record("SetIndexDescriptor");
  }
  ObjectId DefineIndex(const char *, const char *) override {
    Record("DefineIndex"); return 0;
  }
  // No count is kept for an object id, so an unmatched AddObjectRef or ReleaseObjectRef shows up
  // only as a surplus entry in the log.
  void ReleaseObjectRef(ObjectId) override {
    Record("ReleaseObjectRef");
  }
  ObjectId ValueToObjectId(const Value *) override {
    Record("ValueToObjectId"); return 0;
  }
  void SetDeferredErrorFlag() override {
    Record("SetDeferredErrorFlag");
  }
  int32_t WarningsEnabled() override {
    Record("WarningsEnabled"); return 0;
  }
  void AddObjectRef(ObjectId) override {
    Record("AddObjectRef");
  }
  ObjectId FindDimensionByName(const Value *, const char *) override {
    Record("FindDimensionByName"); return 0;
  }
  int32_t Reserved105() override {
    Record("Reserved105"); return 0;
  }
  ObjectId DefineFunctionByDeclaration(const char *, const char *, PluginFunction, const char *) override {
    Record("DefineFunctionByDeclaration"); return 0;
  }
  void RegisterCustomType(const char *, PluginTypePredicate) override {
    Record("RegisterCustomType");
  }
  // The default Tex carries no path, not even the one that was passed in, so a caller cannot fall
  // back on the result as an unresolved name.
  Tex ResolvePath(const char *, const char *) override {
    Record("ResolvePath"); return Tex();
  }
  ObjectId CurrentEvalObject() override {
    Record("CurrentEvalObject"); return 0;
  }
  ObjectId ParsingObject() override {
    Record("ParsingObject"); return 0;
  }
  // The Value is passed by pointer and not read, so even a null pointer is harmless to this body.
  // The same holds for SetCallArgument.
  void SetComputedValue(ObjectId, const Value *, int32_t) override {
    Record("SetComputedValue");
  }
  void SetCallArgument(int32_t, const Value *) override {
    Record("SetCallArgument");
  }
};

}  // namespace vosk::test

#endif
