/*
** plugin_host.h - the contract between the engine and its plug-ins: the
** PluginHost operation table, the plug-in function form, the exports a
** plug-in library provides and the exception classes that cross the
** boundary.
**
** Plug-ins are compiled apart from the engine and call the host's operations
** by their position in the virtual table, so the order of the members of
** PluginHostInterface below is a binary interface: slot 0 is the virtual
** destructor, slots 1 to 112 follow in declaration order. Never insert,
** remove or reorder a member; a slot's arguments and result never change.
**
** Passing rules (the same for every slot):
** - A Value or ArrayRef argument taken by value belongs to the operation for
**   the call; by the C++ ABI the caller makes and destroys the temporary, so
**   no reference is lost or dropped twice, also when the operation throws.
** - A Value, ArrayRef or IndexIdSet result is a new reference the caller owns.
** - Texts are NUL-terminated 8-bit strings; identifiers are cut to 20
**   characters; ObjectIds are signed 16-bit numbers (0 = none).
** - Misuse and values of the wrong kind are reported by throwing the
**   xPluginError family below.
**
** ArrayRef and Tex are declared here only: the engine and each plug-in
** define their own handle of the same layout (one pointer to the shared body
** of vosk/shared_records.h), with their own copy and release code.
**
** The exception classes are defined wholly in this header with default
** visibility and no out-of-line key function: every library emits its own
** type information and the C++ runtime matches the copies by name, so a
** plug-in's throw is caught by the engine's handler and the reverse.
*/
#ifndef VOSK_PLUGIN_HOST_H
#define VOSK_PLUGIN_HOST_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>

#include "vosk/shared_records.h"

namespace vosk {

class ArrayRef;
class Tex;
struct IndexDescriptor;

/* --- exceptions ----------------------------------------------------------- */

/* Root of every engine exception. */
class VOSK_SHARED xQuorvelException : public std::exception {
 public:
  const char *what() const noexcept override { return "xQuorvelException"; }
};

/* A Value was read as a kind it does not hold. */
class VOSK_SHARED xTypeMismatch : public xQuorvelException {
 public:
  const char *what() const noexcept override { return "xTypeMismatch"; }
};

/* A plug-in function failed, or a host operation was misused. The message
** is at most 254 characters and a NUL. The constructor substitutes text n
** for each "%n%" (n = 1 to 4, in that order) when text n is given: every
** search starts again at the message's start, at most 20 replacements per
** placeholder, and the message is cut to 254 characters after each one. A
** null text leaves its placeholder; "<<A>>" and the like are plain text. */
class VOSK_SHARED xPluginError : public xQuorvelException {
 public:
  static constexpr size_t kMaxLength = 254;
  static constexpr int kMaxReplacements = 20;

  explicit xPluginError(const char *message = "", const char *text1 = nullptr, const char *text2 = nullptr,
                        const char *text3 = nullptr, const char *text4 = nullptr) noexcept {
    size_t n = 0;
    for (; message != nullptr && message[n] != 0 && n < kMaxLength; ++n) text_[n] = message[n];
    text_[n] = 0;
    const char *texts[4] = {text1, text2, text3, text4};
    for (int i = 0; i < 4; ++i) {
      if (texts[i] == nullptr) continue;
      const char placeholder[4] = {'%', static_cast<char>('1' + i), '%', 0};
      for (int k = 0; k < kMaxReplacements && Replace(placeholder, texts[i]); ++k) {
      }
    }
  }
  const char *what() const noexcept override { return "xPluginError"; }
  const char *Text() const noexcept { return text_; }

 private:
  /* Replaces the first occurrence of the 3-character placeholder; false
  ** when there is none. */
  bool Replace(const char *placeholder, const char *text) noexcept {
    const char *at = std::strstr(text_, placeholder);
    if (at == nullptr) return false;
    const size_t head = static_cast<size_t>(at - text_);
    char built[kMaxLength + 1];
    size_t n = 0;
    auto put = [&](const char *s) {
      for (; *s != 0 && n < kMaxLength; ++s) built[n++] = *s;
    };
    std::memcpy(built, text_, head);
    n = head;
    put(text);
    put(at + 3);
    built[n] = 0;
    std::memcpy(text_, built, n + 1);
    return true;
  }
  char text_[kMaxLength + 1] = {};
};

class VOSK_SHARED xPluginNotANumber : public xPluginError {
 public:
  xPluginNotANumber() noexcept : xPluginError("Non-number encountered where function expected a number") {}
};

class VOSK_SHARED xPluginNotText : public xPluginError {
 public:
  xPluginNotText() noexcept : xPluginError("A Non-string argument was encountered where text was expected") {}
};

class VOSK_SHARED xPluginInsufficientMemory : public xPluginError {
 public:
  xPluginInsufficientMemory() noexcept : xPluginError("Insufficient memory to complete evaluation of function") {}
};

class VOSK_SHARED xPluginNotATuple : public xPluginError {
 public:
  xPluginNotATuple() noexcept : xPluginError("A scalar was encountered where the function expected an array.") {}
};

/* Ends a plug-in function with the Warning value it carries as the call's
** value. Copies add a reference to the value; destruction drops it. */
class VOSK_SHARED xPluginWarning : public xQuorvelException {
 public:
  explicit xPluginWarning(const Value &value) noexcept : value_(value) {}
  const char *what() const noexcept override { return "xPluginWarning"; }
  const Value &Carried() const noexcept { return value_; }

 private:
  Value value_;
};

/* Thrown by a plug-in function: the evaluation ends quietly, Empty. */
class VOSK_SHARED xPluginQuietAbort : public xQuorvelException {
 public:
  const char *what() const noexcept override { return "xPluginQuietAbort"; }
};

/* --- the operation table -------------------------------------------------- */

/* A plug-in function: the result Value and the call's arguments (a tuple
** read through the host by 1-based position); answers the result pointer. */
using PluginFunction = Value *(*)(Value *result, ArrayRef *arguments);
/* Membership test of a parameter type a plug-in registers; nonzero when the
** value belongs to the type. */
using PluginTypePredicate = uint8_t (*)(Value value);
/* Allocation function a plug-in may pass to ValueToText. */
using PluginAllocator = void *(*)(size_t bytes);
/* Identity of a loaded library: its load address. */
using ModuleHandle = void *;
/* An open settings key: points at the key's path, a NUL-terminated text that
** stays valid for the engine's life. */
using SettingsKeyHandle = const char *;

/* An identifier as callbacks receive it: length, then 20 upper-case
** characters padded with blanks. */
struct PluginNameText {
  uint8_t length;
  char chars[20];
};
static_assert(sizeof(PluginNameText) == 21);

using PluginEventCallback = void (*)();
using PluginModelOpenedCallback = void (*)(const char *path);
using PluginObjectRemovedCallback = void (*)(ObjectId id);
using PluginObjectRenamedCallback = void (*)(ObjectId id, ObjectId newId, PluginNameText newName);

/* The version of the table; plug-ins refuse to load below what they need. */
constexpr int32_t kPluginInterfaceVersion = 26;

/* Default visibility, like the exceptions: each side's type information of
** the interface then matches the other's by name. */
class VOSK_SHARED PluginHostInterface {
 public:
  virtual ~PluginHostInterface() = default;  /* 0: only the engine destroys a host */
  virtual int32_t InterfaceVersion() = 0;   /* 1 */
  virtual void EngineVersion(int32_t *major, int32_t *minor, int32_t *revision) = 0;
  virtual ModuleHandle EngineModule() = 0;
  virtual ModuleHandle PluginModule() = 0;
  virtual int32_t Reserved5() = 0;
  virtual SettingsKeyHandle EngineRegistryKey() = 0;
  virtual SettingsKeyHandle PluginRegistryKey() = 0;
  virtual ObjectId DefineFunction(const char *name, const char *signature, PluginFunction callback,
                                  const char *description) = 0;  /* 8 */
  virtual void DeleteFunction(ObjectId id) = 0;
  virtual Value MakeNumber(double number) = 0;  /* 10 */
  virtual Value MakeText(const char *text) = 0;
  virtual double ValueToNumber(Value value) = 0;
  virtual char *ValueToText(Value value, PluginAllocator allocate) = 0;
  virtual ArrayRef NewArray(int32_t count, int32_t constant) = 0;
  virtual Value ConformToDimensions(const IndexIdSet *dimensions, Value value) = 0;  /* 15 */
  virtual int32_t ArraySize(ArrayRef array) = 0;
  virtual Value GetElement(ArrayRef array, int32_t position) = 0;
  virtual int32_t GetIndexKind(ArrayRef array) = 0;
  virtual void SetIndexKind(ArrayRef array, int32_t kind) = 0;
  virtual ObjectId GetArrayIndex(ArrayRef array) = 0;  /* 20 */
  virtual int32_t GetListCode(ArrayRef array) = 0;
  virtual void SetArrayIndex(ArrayRef array, ObjectId index) = 0;
  virtual void SetElement(ArrayRef array, int32_t position, Value value) = 0;
  virtual void CopyArray(const ArrayRef *source, ArrayRef *destination) = 0;
  virtual int32_t GetElementKind(ArrayRef array, int32_t position) = 0;  /* 25 */
  virtual void SetElementKind(ArrayRef array, int32_t position, int32_t kind) = 0;
  virtual double GetElementNumber(ArrayRef array, int32_t position) = 0;
  virtual void SetElementNumber(ArrayRef array, int32_t position, double number) = 0;
  virtual ObjectId GetElementObject(ArrayRef array, int32_t position) = 0;
  virtual void SetElementObject(ArrayRef array, int32_t position, ObjectId id) = 0;  /* 30 */
  virtual ArrayRef GetElementArray(ArrayRef array, int32_t position) = 0;
  virtual void SetElementArray(ArrayRef array, int32_t position, ArrayRef element) = 0;
  virtual int32_t GetElementText(ArrayRef array, int32_t position, char *buffer, int32_t size) = 0;
  virtual void SetElementText(ArrayRef array, int32_t position, const char *text) = 0;
  virtual void Reserved35(void *unused) = 0;  /* 35 */
  virtual Value ApplyBinaryOperator(int32_t op, Value a, Value b) = 0;
  virtual Value ApplyOverIndexes(int32_t code, Value a, Value b, ObjectId index1, ObjectId index2,
                                 uint8_t flag) = 0;
  virtual Value GetObjectValue(ObjectId id, uint8_t mode) = 0;
  virtual ObjectId EvaluatingObject() = 0;
  virtual int32_t HasAttribute(ObjectId id, int32_t attribute) = 0;  /* 40 */
  virtual Value GetAttribute(ObjectId id, int32_t attribute) = 0;
  virtual int32_t GetAttributeText(ObjectId id, int32_t attribute, char *buffer, int32_t size) = 0;
  virtual int32_t GetObjectName(ObjectId id, char *buffer, int32_t size) = 0;
  virtual void SetAttribute(ObjectId id, int32_t attribute, Value value) = 0;
  virtual void SetAttributeText(ObjectId id, int32_t attribute, const char *text) = 0;  /* 45 */
  virtual int32_t Reserved46() = 0;
  virtual int32_t Reserved47() = 0;
  virtual ObjectId AttributeObjectId(int32_t attribute) = 0;
  virtual void Reserved49() = 0;
  virtual ObjectId Reserved50(const char *text, int32_t number) = 0;  /* 50 */
  virtual int32_t GetObjectClass(ObjectId id) = 0;
  virtual ObjectId CreateObject(int32_t classCode, const char *name) = 0;
  virtual void Reserved53() = 0;
  virtual void AssignBuiltinLibrary(ObjectId function, int32_t library) = 0;
  virtual ObjectId NewPluginLibrary(const char *title, const char *identifier, const char *description) = 0;
  virtual void AddToLibrary(ObjectId function, ObjectId library) = 0;
  virtual uint8_t Reserved57() = 0;
  virtual int16_t Reserved58() = 0;
  virtual int16_t Reserved59() = 0;
  virtual void Reserved60() = 0;  /* 60 */
  virtual void Reserved61() = 0;
  virtual void Reserved62() = 0;
  virtual void OnNewModel(ModuleHandle module, PluginEventCallback callback) = 0;
  virtual void OnModelOpened(ModuleHandle module, PluginModelOpenedCallback callback) = 0;
  virtual void OnModelClosing(ModuleHandle module, PluginEventCallback callback) = 0;  /* 65 */
  virtual void SetSpareCallback1(ModuleHandle module, PluginEventCallback callback) = 0;
  virtual void SetSpareCallback2(ModuleHandle module, PluginEventCallback callback) = 0;
  virtual void SetSpareCallback3(ModuleHandle module, PluginEventCallback callback) = 0;
  virtual void OnObjectRemoved(ModuleHandle module, PluginObjectRemovedCallback callback) = 0;
  virtual void OnObjectRenamed(ModuleHandle module, PluginObjectRenamedCallback callback) = 0;  /* 70 */
  virtual void SetIndexedCallback(ModuleHandle module, int32_t number, PluginEventCallback callback) = 0;
  virtual int32_t UsesDegrees() = 0;
  virtual int32_t Reserved73() = 0;
  virtual IndexIdSet DimensionList(Value value) = 0;
  virtual ArrayRef IndexListOfValue(Value value) = 0;  /* 75 */
  virtual Value ReorderDimensions(Value value, ArrayRef order) = 0;
  virtual int32_t TextsEqual(Tex a, Tex b) = 0;
  virtual int32_t Reserved78() = 0;
  virtual void Reserved79() = 0;
  virtual void NewModel() = 0;  /* 80 */
  virtual void OpenModel(const char *path) = 0;
  virtual void CloseModel() = 0;
  virtual Value EvaluateValue(Value value, uint8_t mode) = 0;
  virtual uint8_t CallMode() = 0;
  virtual void *ObjectTable() = 0;  /* 85 */
  virtual Value GetIndexElements(ObjectId index) = 0;
  virtual void *Allocate(size_t bytes) = 0;
  virtual void Free(void *block) = 0;
  virtual double NaN() = 0;
  virtual double Infinity() = 0;  /* 90 */
  virtual void RegisterPluginObject(ObjectId id, int16_t tag) = 0;
  virtual uint8_t ObfuscatedModelRead() = 0;
  virtual int32_t Reserved93() = 0;
  virtual Value ParseText(const char *text) = 0;
  virtual int32_t IsAborted() = 0;  /* 95 */
  virtual void SetFunctionListFlag(ObjectId function) = 0;
  virtual void SetIndexDescriptor(IndexDescriptor *descriptor, ObjectId index) = 0;
  virtual ObjectId DefineIndex(const char *name, const char *definition) = 0;
  virtual void ReleaseObjectRef(ObjectId id) = 0;
  virtual ObjectId ValueToObjectId(const Value *value) = 0;  /* 100 */
  virtual void SetDeferredErrorFlag() = 0;
  virtual int32_t WarningsEnabled() = 0;
  virtual void AddObjectRef(ObjectId id) = 0;
  virtual ObjectId FindDimensionByName(const Value *value, const char *name) = 0;
  virtual int32_t Reserved105() = 0;  /* 105 */
  virtual ObjectId DefineFunctionByDeclaration(const char *name, const char *declaration, PluginFunction callback,
                                               const char *description) = 0;
  virtual void RegisterCustomType(const char *typeName, PluginTypePredicate predicate) = 0;
  virtual Tex ResolvePath(const char *directory, const char *file) = 0;
  virtual ObjectId CurrentEvalObject() = 0;
  virtual ObjectId ParsingObject() = 0;  /* 110 */
  virtual void SetComputedValue(ObjectId id, const Value *value, int32_t flag) = 0;
  virtual void SetCallArgument(int32_t argument, const Value *value) = 0;  /* 112 */
};

/* The exports of a plug-in library, looked up by these names:
**   extern "C" int PluginInitialize(PluginHostInterface *host);  required; 1 registered, 0 refuses
**   extern "C" int PluginInfo();                                 required; answers 0, never called
**   extern "C" int PluginUnload();                               optional; answers 1
** and, for the installer's registration tool, DllRegisterServer and
** DllUnregisterServer (int, 0 when done). */
using PluginInitializeEntry = int32_t (*)(PluginHostInterface *host);
using PluginInfoEntry = int32_t (*)();
using PluginUnloadEntry = int32_t (*)();

}  // namespace vosk

#endif  // VOSK_PLUGIN_HOST_H
