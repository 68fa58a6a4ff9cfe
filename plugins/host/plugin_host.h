// plugin_host.h - the engine's PluginHost: the operation table each loaded
// plug-in receives, holding the plug-in's settings key and module handle.
//
// The operations live in files by concern: identity and event
// registration (plugin_host_identity.cpp), registration of functions,
// libraries, indexes and types (plugin_registration.cpp), values and arrays
// (plugin_value_slots.cpp), the object, model and memory operations
// (plugin_model_slots.cpp), and the operations on evaluation and the call
// in progress (plugin_evaluation_slots.cpp).
#ifndef VOSK_PLUGINS_HOST_PLUGIN_HOST_H
#define VOSK_PLUGINS_HOST_PLUGIN_HOST_H

#include "runtime/array.h"
#include "runtime/tex.h"
#include "vosk/plugin_host.h"

namespace vosk {

// Plug-ins pass ArrayRef and Tex handles by value: the layouts must agree.
static_assert(sizeof(ArrayRef) == sizeof(void *), "an ArrayRef is one body pointer");
// ResolvePath returns a Tex and TextsEqual takes two by value, so a change of size would break the
// calls of plug-ins already built.
static_assert(sizeof(Tex) == sizeof(void *), "a Tex is one body pointer");

// LoadPlugin creates one host per plug-in and links it into a PluginRecord before PluginInitialize
// runs, so the plug-in can call back into the engine during its own start. DropHead deletes the
// host together with its record. The order of the operations a plug-in sees comes from the base
// interface, since each one here is an override; moving a declaration in this class does not move
// its slot.
class PluginHost final : public PluginHostInterface {
 public:
  // Only stores the two handles. LoadPlugin opens the key and loads the module beforehand, and
  // undoes both itself when the host or its record cannot be allocated.
  PluginHost(SettingsKeyHandle key, ModuleHandle module) noexcept : key_(key), module_(module) {}
  // Releases neither handle. UnloadPlugins therefore reads the key from the host before DropHead
  // deletes it, and closes the key afterwards.
  ~PluginHost() override = default;

  int32_t InterfaceVersion() override;
  // Reads the three parts one after another from the version text, of which at most 255 characters
  // count; with an empty text the answer is 2, 1, 0. A null pointer skips that part.
  void EngineVersion(int32_t *major, int32_t *minor, int32_t *revision) override;
  // Found from the address of a function inside the engine, so it names the library holding this
  // code, whatever program loaded it.
  ModuleHandle EngineModule() override;
  ModuleHandle PluginModule() override;
  // Answers 0. The number in a ReservedN name is its place among the operations counted from 1:
  // four stand before this one.
  int32_t Reserved5() override;
  // Null until LoadRegisteredPlugins has found the engine's machine-wide settings root; after that
  // the same handle is given each time.
  SettingsKeyHandle EngineRegistryKey() override;
  SettingsKeyHandle PluginRegistryKey() override;
  // The callback points into the plug-in's library, so LoadPlugin and UnloadPlugins both run
  // DeletePluginFunctionsOf before they free the module. An aborting error left standing when
  // PluginInitialize returns is reported to the user, yet a plug-in that answers nonzero stays
  // loaded with what it could define.
  ObjectId DefineFunction(const char *name, const char *signature, PluginFunction callback, const char *description) override;
  // DeletePluginFunctionsOf calls this for each function of the host, then drops the list node
  // itself if it is still there.
  void DeleteFunction(ObjectId id) override;
  Value MakeNumber(double number) override;
  Value MakeText(const char *text) override;
  double ValueToNumber(Value value) override;
  char *ValueToText(Value value, PluginAllocator allocate) override;
  ArrayRef NewArray(int32_t count, int32_t constant) override;
  Value ConformToDimensions(const IndexIdSet *dimensions, Value value) override;
  int32_t ArraySize(ArrayRef array) override;
  Value GetElement(ArrayRef array, int32_t position) override;
  int32_t GetIndexKind(ArrayRef array) override;
  void SetIndexKind(ArrayRef array, int32_t kind) override;
  ObjectId GetArrayIndex(ArrayRef array) override;
  int32_t GetListCode(ArrayRef array) override;
  void SetArrayIndex(ArrayRef array, ObjectId index) override;
  void SetElement(ArrayRef array, int32_t position, Value value) override;
  void CopyArray(const ArrayRef *source, ArrayRef *destination) override;
  int32_t GetElementKind(ArrayRef array, int32_t position) override;
  void SetElementKind(ArrayRef array, int32_t position, int32_t kind) override;
  double GetElementNumber(ArrayRef array, int32_t position) override;
  void SetElementNumber(ArrayRef array, int32_t position, double number) override;
  ObjectId GetElementObject(ArrayRef array, int32_t position) override;
  void SetElementObject(ArrayRef array, int32_t position, ObjectId id) override;
  ArrayRef GetElementArray(ArrayRef array, int32_t position) override;
  void SetElementArray(ArrayRef array, int32_t position, ArrayRef element) override;
  int32_t GetElementText(ArrayRef array, int32_t position, char *buffer, int32_t size) override;
  void SetElementText(ArrayRef array, int32_t position, const char *text) override;
  void Reserved35(void *unused) override;
  Value ApplyBinaryOperator(int32_t op, Value a, Value b) override;
  Value ApplyOverIndexes(int32_t code, Value a, Value b, ObjectId index1, ObjectId index2, uint8_t flag) override;
  Value GetObjectValue(ObjectId id, uint8_t mode) override;
  ObjectId EvaluatingObject() override;
  int32_t HasAttribute(ObjectId id, int32_t attribute) override;
  Value GetAttribute(ObjectId id, int32_t attribute) override;
  int32_t GetAttributeText(ObjectId id, int32_t attribute, char *buffer, int32_t size) override;
  int32_t GetObjectName(ObjectId id, char *buffer, int32_t size) override;
  void SetAttribute(ObjectId id, int32_t attribute, Value value) override;
  void SetAttributeText(ObjectId id, int32_t attribute, const char *text) override;
  int32_t Reserved46() override;
  int32_t Reserved47() override;
  ObjectId AttributeObjectId(int32_t attribute) override;
  void Reserved49() override;
  ObjectId Reserved50(const char *text, int32_t number) override;
  int32_t GetObjectClass(ObjectId id) override;
  ObjectId CreateObject(int32_t classCode, const char *name) override;
  void Reserved53() override;
  void AssignBuiltinLibrary(ObjectId function, int32_t library) override;
  ObjectId NewPluginLibrary(const char *title, const char *identifier, const char *description) override;
  void AddToLibrary(ObjectId function, ObjectId library) override;
  uint8_t Reserved57() override;
  int16_t Reserved58() override;
  int16_t Reserved59() override;
  void Reserved60() override;
  void Reserved61() override;
  void Reserved62() override;
  // Each record holds one callback per event: registering again replaces it, and null turns it
  // off. It can be called from PluginInitialize, as the record is already in the list.
  void OnNewModel(ModuleHandle module, PluginEventCallback callback) override;
  // The path passed to the callback is cut to 254 characters, and a null path arrives as an empty
  // text. It lives in a local copy of NotifyModelOpened, so a plug-in that needs it later must
  // copy it.
  void OnModelOpened(ModuleHandle module, PluginModelOpenedCallback callback) override;
  // Callbacks run from the plug-in loaded last to the first, and TellingModelEvent answers true
  // meanwhile.
  void OnModelClosing(ModuleHandle module, PluginEventCallback callback) override;
  // The names count from 1 but the record's array from 0, so SetSpareCallback3 fills spare[2].
  void SetSpareCallback1(ModuleHandle module, PluginEventCallback callback) override;
  void SetSpareCallback2(ModuleHandle module, PluginEventCallback callback) override;
  void SetSpareCallback3(ModuleHandle module, PluginEventCallback callback) override;
  // An exception from the callback is swallowed so that the removal can finish. This event does
  // not raise the depth that TellingModelEvent reads.
  void OnObjectRemoved(ModuleHandle module, PluginObjectRemovedCallback callback) override;
  // The callback gets the new name in upper case, padded with blanks to the full field; the length
  // byte tells where the name ends.
  void OnObjectRenamed(ModuleHandle module, PluginObjectRenamedCallback callback) override;
  // Numbers run from 0 to kPluginIndexedCallbacks - 1; others are ignored without a report.
  void SetIndexedCallback(ModuleHandle module, int32_t number, PluginEventCallback callback) override;
  int32_t UsesDegrees() override;
  int32_t Reserved73() override;
  IndexIdSet DimensionList(Value value) override;
  ArrayRef IndexListOfValue(Value value) override;
  Value ReorderDimensions(Value value, ArrayRef order) override;
  int32_t TextsEqual(Tex a, Tex b) override;
  int32_t Reserved78() override;
  void Reserved79() override;
  void NewModel() override;
  void OpenModel(const char *path) override;
  void CloseModel() override;
  Value EvaluateValue(Value value, uint8_t mode) override;
  uint8_t CallMode() override;
  void *ObjectTable() override;
  Value GetIndexElements(ObjectId index) override;
  void *Allocate(size_t bytes) override;
  void Free(void *block) override;
  double NaN() override;
  double Infinity() override;
  void RegisterPluginObject(ObjectId id, int16_t tag) override;
  uint8_t ObfuscatedModelRead() override;
  int32_t Reserved93() override;
  Value ParseText(const char *text) override;
  int32_t IsAborted() override;
  // Has to follow the definition of the function, as a new node starts with the flag at 0.
  void SetFunctionListFlag(ObjectId function) override;
  void SetIndexDescriptor(IndexDescriptor *descriptor, ObjectId index) override;
  ObjectId DefineIndex(const char *name, const char *definition) override;
  void ReleaseObjectRef(ObjectId id) override;
  ObjectId ValueToObjectId(const Value *value) override;
  void SetDeferredErrorFlag() override;
  int32_t WarningsEnabled() override;
  void AddObjectRef(ObjectId id) override;
  ObjectId FindDimensionByName(const Value *value, const char *name) override;
  int32_t Reserved105() override;
  ObjectId DefineFunctionByDeclaration(const char *name, const char *declaration, PluginFunction callback, const char *description) override;
  void RegisterCustomType(const char *typeName, PluginTypePredicate predicate) override;
  Tex ResolvePath(const char *directory, const char *file) override;
  ObjectId CurrentEvalObject() override;
  ObjectId ParsingObject() override;
  void SetComputedValue(ObjectId id, const Value *value, int32_t flag) override;
  void SetCallArgument(int32_t argument, const Value *value) override;
 private:
  // Points at the text of the key's path, held in the manager's openKeys, so it must stay open as
  // long as the host. The part after the last backslash is the plug-in's name in messages: a path
  // ending in \PlugIns\Sample gives Sample.
  SettingsKeyHandle key_;  // the plug-in's own settings key
  // Equals the module.base of the host's record, which FindPluginRecord compares. LoadPlugin turns
  // away a library already loaded, so no two hosts share a value.
  ModuleHandle module_;    // the plug-in library's load address
};

// Reports that a host operation is not available yet (an internal error).
void ReportPendingHostOperation();

}  // namespace vosk

#endif
