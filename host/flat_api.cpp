// flat_api.cpp - the flat C API: thin wrappers over the engine.
//
// The handle is the address of the engine's initialised flag. Every call
// that acts on the model first clears the error state and starts the host
// call's record of classes; its result says whether nothing aborted.
// GetError, GetOutput and GetOutputSize clear nothing. No exception crosses
// this boundary: one that reaches a wrapper is reported and fails the call.
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "host/command_channel.h"
#include "host/engine_shutdown.h"
#include "host/engine_startup.h"
#include "host/host_input_line.h"
#include "host/host_renames.h"
#include "host/model_state.h"
#include "host/prompt_hook.h"
#include "host/report_hook.h"
#include "language/token_stream.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_output.h"
#include "objects/attribute_store.h"
#include "objects/class_categories.h"
#include "objects/current_module.h"
#include "objects/definition_changes.h"
#include "objects/module_readers.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "objects/object_store_hooks.h"
#include "objects/object_store_services.h"
#include "objects/record_accessors.h"
#include "objects/remembered_objects.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/caught_exceptions.h"
#include "runtime/error_state.h"
#include "runtime/host_hooks.h"
#include "runtime/messages.h"
#include "runtime/number_format.h"
#include "runtime/stack_guard.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/tex.h"
#include "scripts/command_table.h"
#include "scripts/file_specs.h"
#include "scripts/line_reader.h"
#include "scripts/object_statements.h"
#include "scripts/script_arguments.h"
#include "scripts/script_reading.h"
#include "host/flat_api_services.h"
#include "vosk/vosk.h"

namespace vosk {

namespace {

constexpr int32_t kNotInitializedCode = 20;
constexpr int32_t kClassObjectClass = 1;
constexpr int32_t kAttributeObjectClass = 2;
constexpr int32_t kAttrNumberFormat = 63;
constexpr size_t kMaxHostText = 255;

constexpr const char *kNoSuchObject = "No such object, ";
constexpr const char *kNoSuchAttribute = "No such attribute, ";
constexpr const char *kNoSuchModule = "No such module, ";
constexpr const char *kNoSuchClass = "No such class, ";
constexpr const char *kOneModelOnly = "Only one model may be open at a time";
constexpr const char *kCannotCreateModel = "Could not create a new model";
constexpr const char *kAttributeTooLong = "Attribute longer than 255 characters";

bool Initialized(void *handle) { return handle != nullptr && *static_cast<int32_t *>(handle) != 0; }

// An out-of-memory report stays pending for the rest of the call that met
// it, so that nothing more is built there (the clears between statements
// leave it standing). The host has seen it when that call ended; the next
// call starts over, as after the automation engine's own reset.
void BeginCall() {
  if (HasErrorClass(MessageClass::ResourceError)) ResetAllErrors();
  ClearErrorState();
  BeginHostCall();
}

bool CommonResult() { return !IsAborted(); }

// A model is open for the host while the model state says so, and also
// while a model object stands after a statement ended the state without
// closing the model (Quit): the host's close must then still close it,
// and a new model must not be made on top of it.
bool HostModelOpen() {
  const ObjectId model = OpenModelId();
  return EngineState() != kNoModel || (model != 0 && !IsStartModule(model));
}

// Adds the classes the call's statements kept to the error state, so that
// GetError sees them after the statement loops cleared it. A statement
// stopped quietly (a break, ESC, a declined question) raised the abort flag
// as an aborting message does: the call fails whichever statement it was.
bool MergedResult() {
  KeepErrorClasses();
  EngineErrorState().classBits |= HostCallClasses();
  bool failed = HostCallHadAbortingClass() || (HostCallClasses() & ClassBit(MessageClass::QuietAbort)) != 0;
  if (failed) EngineErrorState().abortFlag = true;
  return !failed && !IsAbortFlagSet();
}

void ReportNamed(const char *lead, const char *name, MessageClass c) {
  std::string text = lead;
  if (name != nullptr) text += name;
  ReportText(text, c);
}

NameText HostName(const char *text) { return HostNameText(text != nullptr ? text : ""); }

ObjectId FindNamed(const char *text) {
  if (text == nullptr || text[0] == '\0') return 0;
  return FindObjectByName(HostName(text));
}

ObjectId FindOfClass(const char *text, int32_t classCode) {
  ObjectId id = FindNamed(text);
  ObjRef r = ObjectById(id);
  return !r.IsNull() && r->classCode == classCode ? id : 0;
}

// The named object (of the class, unless kAnyClass), or 0 after reporting
// the lead and the name as the host passed it.
constexpr int32_t kAnyClass = -1;
ObjectId FindOrReport(const char *text, int32_t classCode, const char *lead, MessageClass c) {
  ObjectId id = classCode == kAnyClass ? FindNamed(text) : FindOfClass(text, classCode);
  if (id == 0) ReportNamed(lead, text, c);
  return id;
}

// The module the host named, or 0 after "No such module, " and the name.
// Any other object is refused too: it has no file to save, and making it
// current to create in would leave whatever is made next outside every
// module (never saved, and kept past the model's close).
ObjectId FindModuleOrReport(const char *text) {
  const ObjectId id = FindNamed(text);
  if (id != 0 && ClassInCategory(ObjectClass(id), kFamilyModules)) return id;
  ReportNamed(kNoSuchModule, text, MessageClass::CommandError);
  return 0;
}

// A file the host named that is not there: said in the output, as a
// command error, before any reader starts.
void ReportMissingFile(const char *path) {
  ReportText(LoadListString(kFileOpenFailedLead) + (path != nullptr ? path : "") + LoadListString(kFileOpenFailedTail),
             MessageClass::CommandError);
}

// A host path as a FileSpec; a path that does not fit is refused (a cut
// path would name another file).
bool HostPathSpec(const char *path, FileSpec &spec) {
  std::string text = path != nullptr ? path : "";
  if (text.size() > kMaxHostText) {
    ReportText(LoadListString(kPathTooLongLead) + text, MessageClass::CommandError);
    return false;
  }
  MakeFileSpec(spec, PStrFrom(text), 0, 0);
  return true;
}

/* A call the prompt hook makes runs amid the call whose evaluation asked.
** Its answer is its own, but the asking call finds its error state as it
** left it: the classes its statements kept for the host, and the current
** statement's classes and abort flag, which the hook's call clears as it
** begins. */
class AskingCallErrors {
 public:
  AskingCallErrors() : active_(PromptHookRunning()), saved_(EngineErrorState()) {}
  ~AskingCallErrors() {
    if (active_) EngineErrorState() = saved_;
  }
  AskingCallErrors(const AskingCallErrors &) = delete;
  AskingCallErrors &operator=(const AskingCallErrors &) = delete;

 private:
  bool active_;
  ErrorState saved_;
};

// Runs a call body; an exception is reported and fails the call.
template <class Result, class Body>
Result Guarded(Result failure, Body body) {
  AskingCallErrors asking;
  // Every call starts from the default number format and leaves the one it
  // found: a call the prompt hook makes while a value is read in its
  // object's format would otherwise print its own numbers in that format.
  CurrentNumberFormatScope defaultFormat(0, kAttrNumberFormat);
  Result result = failure;
  OnAmpleStack([&] {
    try {
      result = body();
    } catch (...) {
      ReportCaughtException();
      result = failure;
    }
  });
  return result;
}

// Marks an engine start as under way for as long as it runs.
class StartUnderWay {
 public:
  explicit StartUnderWay(bool &flag) : flag_(flag) { flag_ = true; }
  ~StartUnderWay() { flag_ = false; }
  StartUnderWay(const StartUnderWay &) = delete;
  StartUnderWay &operator=(const StartUnderWay &) = delete;

 private:
  bool &flag_;
};

// --- GetAtt pieces -----------------------------------------------------------------
struct PendingPieces {
  ObjectId object = 0;
  uint32_t incarnation = 0;  // of the object's id when the text was made
  ObjectId attribute = 0;
  std::string text;  // the whole text, held while pieces are handed out
  int32_t index = 0;  // pieces handed out; 0 = none pending
};
PendingPieces pieces;

void DropPieces() {
  pieces.text.clear();
  pieces.text.shrink_to_fit();
  pieces.index = 0;
}

/* A caller's buffer holds a terminated text whatever the call answers: the
** empty one until something is copied into it. */
void EmptyAnswer(char *buffer, int32_t size) {
  if (buffer != nullptr && size >= 1) buffer[0] = '\0';
}

int32_t CopyOut(char *buffer, const char *from, int32_t n) {
  std::memcpy(buffer, from, static_cast<size_t>(n));
  buffer[n] = '\0';
  return n;
}

int32_t NextPiece(char *buffer, int32_t size) {
  const int32_t length = static_cast<int32_t>(pieces.text.size());
  const int32_t p = size - 1;
  // A one-byte buffer holds no character of the rest: the pending text is
  // given up, so that the next call starts afresh rather than mid-text.
  if (p == 0 || pieces.index > length / p) {
    DropPieces();
    buffer[0] = '\0';
    return 0;
  }
  const int32_t rest = length - pieces.index * p;
  const char *from = pieces.text.data() + static_cast<size_t>(pieces.index) * p;
  if (rest < size) {
    CopyOut(buffer, from, rest);
    DropPieces();
    return rest;
  }
  CopyOut(buffer, from, p);
  ++pieces.index;
  return size;
}

std::string AttributeText(ObjectId object, int32_t given) {
  // A Domain kept apart answers as it was given, whatever computing left
  // at its number.
  const int32_t attribute = AttributeReadAs(object, given);
  if (attribute == kAttrResult || attribute == kAttrProbResult) {
    Value value;
    seam::ComputeObjectValue(object, value, attribute == kAttrProbResult);
    // Printing clears the error state; the call's record keeps what the
    // evaluation reported.
    KeepErrorClasses();
    std::string text = TheFlatApiServices().valueText(value);
    value.Clear();
    return text;
  }
  // A Domain typed as a list is kept as that list: it answers as written.
  const Tex stored = StoredValueAsText(object, attribute);
  if (!stored.IsEmpty()) return std::string(stored.View());
  return std::string(GetTextAttribute(object, attribute).View());
}

}  // namespace


}  // namespace vosk

using namespace vosk;

extern "C" {

bool QuorvelEngine_Initialize(void **handle) {
  if (handle == nullptr) return false;
  int32_t &flag = EngineInitializedFlag();
  *handle = &flag;
  // A prompt hook asked by a start-up file runs amid the start: a start
  // begun there would set up again, under the reading file, the channels,
  // files and objects the first start is building.
  static bool starting = false;
  if (flag == 0 && starting) return false;
  return Guarded(false, [&] {
    if (flag == 0) {
      // A break asked for while no engine ran was meant for no evaluation
      // of this one: taken by the start's own polls, it would fail the
      // start, whose messages no host can then read.
      DiscardUserBreak();
      bool started = false;
      {
        StartUnderWay underWay(starting);
        started = EngineInitialize() && !IsAborted();
      }
      if (started) {
        flag = 1;
        return true;
      }
      // The next Initialize finds a clean engine; the messages stay in the
      // output.
      DismantleEngine();
      return false;
    }
    BeginCall();
    if (HostModelOpen()) CloseModel();
    return CommonResult();
  });
}

bool QuorvelEngine_Terminate(void **handle) {
  if (handle == nullptr || !Initialized(*handle)) return false;
  // From a prompt hook the engine is amid a statement and an evaluation
  // that go on once the hook answers: taken down under them, they would
  // run on a dismantled engine. The engine stays as it is.
  if (PromptHookRunning()) return false;
  return Guarded(false, [&] {
    // A break that no evaluation took ends with the engine it was meant
    // for; taken here, it would make a shut-down that went well answer
    // false.
    DiscardUserBreak();
    BeginCall();
    EngineInitializedFlag() = 0;
    TheStartupHooks().unloadPlugins();
    EngineTerminate();
    bool result = CommonResult();
    DropPieces();
    DismantleEngine();
    return result;
  });
}

int32_t QuorvelEngine_GetError(void *handle) {
  if (!Initialized(handle)) return kNotInitializedCode;
  for (const ErrorCodeRule &rule : kErrorCodes)
    if (HasErrorClass(rule.messageClass)) return rule.code;
  return 0;
}

bool QuorvelEngine_NewModel(void *handle, const char *modelName) {
  if (!Initialized(handle)) return false;
  return Guarded(false, [&] {
    BeginCall();
    // A missing name is the host's mistake, not a lack of memory: as a
    // resource error it would stay pending (only ResetAllErrors clears it)
    // and fail every later call of a host that has no ResetError.
    if (modelName == nullptr || modelName[0] == '\0') {
      ReportCText(kCannotCreateModel, MessageClass::CommandError);
      return false;
    }
    if (HostModelOpen()) {
      ReportCText(kOneModelOnly, MessageClass::CommandError);
      return CommonResult();
    }
    NewModel(modelName);
    if (OpenModelId() == 0) {
      ReportCText(kCannotCreateModel, MessageClass::ResourceError);
      return CommonResult();
    }
    // A name the model could not be created with is given by a rename,
    // which reports why it cannot take it. A name refused refuses the model:
    // a false answer leaves none open, or it would stand, under another
    // name, in the way of the host's next.
    ObjRef model = ObjectById(OpenModelId());
    if (!UppercaseNameText(model->name).Equals(HostName(modelName))) {
      RenameObject(OpenModelId(), TexFromCString(modelName));
      if (!CommonResult()) {
        CloseModel();
        return false;
      }
    }
    return CommonResult();
  });
}

bool QuorvelEngine_OpenModel(void *handle, const char *filePath) {
  if (!Initialized(handle)) return false;
  return Guarded(false, [&] {
    BeginCall();
    if (HostModelOpen()) {
      ReportCText(kOneModelOnly, MessageClass::CommandError);
      return CommonResult();
    }
    FileSpec spec;
    if (!HostPathSpec(filePath, spec)) return false;
    if (!FileSpecExists(spec)) {
      ReportMissingFile(filePath);
      return false;
    }
    try {
      OpenModel(spec);
    } catch (...) {
      // A false answer leaves no model open: the host would find one it
      // was told did not open standing in the way of its next.
      if (OpenModelId() != 0) CloseModel();
      throw;
    }
    (void)TakeReadDefinitionFaults();
    (void)MergedResult();
    if (OpenModelId() == 0) {
      // The model reader said so in the output; the host sees it as a
      // command error.
      EngineErrorState().classBits |= ClassBit(MessageClass::CommandError);
      EngineErrorState().abortFlag = true;
      return false;
    }
    // A model that is open is what the host asked for, whatever its file
    // held that did not read (a line that does not scan, a definition
    // that fails, each waiting until it is used): the call answers true,
    // and its error code tells the worst of what was read.
    return true;
  });
}

bool QuorvelEngine_AddModule(void *handle, const char *filePath, uint8_t hostFlag) {
  if (!Initialized(handle)) return false;
  return Guarded(false, [&] {
    BeginCall();
    FileSpec spec;
    if (!HostPathSpec(filePath, spec)) return false;
    if (!FileSpecExists(spec)) {
      ReportMissingFile(filePath);
      return false;
    }
    ObjectId module = hostFlag == 0 ? AddModuleFile(spec) : AddModuleForHost(spec);
    (void)TakeReadDefinitionFaults();
    (void)MergedResult();
    // As for a model: a module that is added answers true, its error code
    // telling the worst of what its file held. A refusal the reading told
    // in a note alone (the file is loaded already) is still a refusal to
    // the host, which reads the error code and not the output.
    if (module != 0 && ObjectExists(module)) return true;
    if (!IsAbortFlagSet() && !HostCallHadAbortingClass())
      EngineErrorState().classBits |= ClassBit(MessageClass::CommandError);
    return false;
  });
}

bool QuorvelEngine_ReadFile(void *handle, const char *filePath) {
  if (!Initialized(handle)) return false;
  return Guarded(false, [&] {
    BeginCall();
    FileSpec spec;
    if (!HostPathSpec(filePath, spec)) return false;
    // Without a path the reader takes the name from the statement being
    // typed; a host's call has none, so it would read a file named by
    // whatever a failed command left unread on its line.
    if (filePath == nullptr || filePath[0] == '\0') {
      ReportMissingFile(filePath);
      return false;
    }
    const uint32_t nulLines = NulLinesRead();
    ReadFileForHost(spec);
    const bool read = MergedResult();
    // A NUL read as a blank changed the statement it stood in: the lines ran
    // and were reported, and the host learns from the answer that the file
    // did not read as written.
    if (read && NulLinesRead() != nulLines) {
      EngineErrorState().classBits |= ClassBit(MessageClass::CommandError);
      return false;
    }
    return read;
  });
}

bool QuorvelEngine_SaveFile(void *handle, const char *moduleName, const char *filePath) {
  if (!Initialized(handle)) return false;
  return Guarded(false, [&] {
    BeginCall();
    ObjectId module = FindModuleOrReport(moduleName);
    if (module == 0) return false;
    FileSpec spec;
    bool withPath = filePath != nullptr;
    if (withPath && !HostPathSpec(filePath, spec)) return false;
    TheFlatApiServices().saveModule(module, withPath ? &spec : nullptr);
    return CommonResult();
  });
}

bool QuorvelEngine_CloseModel(void *handle) {
  if (!Initialized(handle)) return false;
  return Guarded(false, [&] {
    BeginCall();
    // A model file read with no model open leaves a model that is not the
    // open one: the close removes it too.
    if (ModelObjectsStand()) CloseModel();
    return CommonResult();
  });
}

bool QuorvelEngine_SaveModel(void *handle, const char *filePath) {
  if (!Initialized(handle)) return false;
  return Guarded(false, [&] {
    BeginCall();
    FileSpec spec;
    bool withPath = filePath != nullptr;
    if (withPath && !HostPathSpec(filePath, spec)) return false;
    TheFlatApiServices().saveModel(withPath ? &spec : nullptr);
    return CommonResult();
  });
}

bool QuorvelEngine_CreateObject(void *handle, const char *moduleName, const char *className,
                                const char *objectName) {
  if (!Initialized(handle)) return false;
  return Guarded(false, [&] {
    BeginCall();
    ObjectId module = FindModuleOrReport(moduleName);
    if (module == 0) return false;
    ObjectId classObject = FindOrReport(className, kClassObjectClass,
                                        kNoSuchClass, MessageClass::CommandError);
    if (classObject == 0) return false;
    int32_t classCode = ClassNumberOf(classObject);
    // Identifiers are kept in upper case, as statements make them, so that
    // every later lookup by name finds the object.
    const NameText name = HostName(objectName);
    // Statements only ever make identifiers; a host's text that is none
    // ("1st", "a+b", "a b", empty) would give an object no model file reads
    // back. It is refused as every other road refuses it.
    // The refusal is the one a statement making the object gives, with
    // the name as the host wrote it.
    if (!IsValidIdentifier(name)) {
      ReportNotANewName(classCode, objectName != nullptr ? objectName : "");
      return false;
    }
    // A name in use is refused, as a typed statement refuses it, so that a
    // new object never hides a built-in or takes over another object; an
    // object of a start module yields its name as it does to statements.
    NameText free = name;
    ObjectId existing = FindObjectByName(name);
    if (existing != 0 && !IsStartModule(TopModule(existing))) {
      ReportText(LoadListString(kNameClashLead) + std::string(NameTextDisplayForm(name).View()),
                 MessageClass::CommandError);
      return false;
    }
    if (existing != 0) ResolveNameClash(existing, false, free, classCode);
    // A function's parameters come from its statement; a host's call has
    // none, so a line a failed command left unread must not give them.
    HostInputLine input("");
    seam::EnterModule(module, false);
    if (CurrentModule() != module) SetCurrentModule(module);
    CreateObjectInCurrentModule(classCode, free);
    return CommonResult();
  });
}

bool QuorvelEngine_DeleteObject(void *handle, const char *objectName) {
  if (!Initialized(handle)) return false;
  return Guarded(false, [&] {
    BeginCall();
    ObjectId object = FindOrReport(objectName, kAnyClass,
                                   kNoSuchObject, MessageClass::UnknownNameError);
    if (object == 0) return CommonResult();
    TheFlatApiServices().deleteObject(object);
    (void)MergedResult();
    // As for a module added: an object deleted answers true, the error code
    // telling the worst of what its users, read again without it, told.
    return !ObjectExists(object) || CommonResult();
  });
}

bool QuorvelEngine_RenameObject(void *handle, const char *objectName, const char *newName) {
  if (!Initialized(handle)) return false;
  return Guarded(false, [&] {
    BeginCall();
    ObjectId object = FindOrReport(objectName, kAnyClass,
                                   kNoSuchObject, MessageClass::UnknownNameError);
    if (object == 0) return false;
    // True once the object was found: what the renaming reported shows in
    // the output and the error code.
    RenameForHost(object, TexFromCString(newName));
    (void)MergedResult();
    return true;
  });
}

bool QuorvelEngine_SetAtt(void *handle, const char *objectName, const char *attributeName,
                          const char *text) {
  if (!Initialized(handle)) return false;
  return Guarded(false, [&] {
    BeginCall();
    ObjectId object = FindOrReport(objectName, kAnyClass,
                                   kNoSuchObject, MessageClass::UnknownNameError);
    if (object == 0) return false;
    ObjectId attribute = FindOrReport(attributeName, kAttributeObjectClass,
                                      kNoSuchAttribute, MessageClass::CommandError);
    if (attribute == 0) return false;
    const char *value = text != nullptr ? text : "";
    if (std::strlen(value) > kMaxHostText) {
      ReportCText(kAttributeTooLong, MessageClass::CommandError);
      return false;
    }
    const int32_t n = AttributeNumberOf(attribute);
    if (n == kAttrFileReference) {
      // The file information is the host's to state as it stands; the
      // attribute statement would put the file last read in its place.
      SetTextAttribute(object, n, TexFromCString(value));
      return CommonResult();
    }
    // The class and the identifier are no stored texts: a text node for
    // them would change nothing in the model while GetAtt read it back.
    // They change as the attribute statement changes them (the class within
    // its family, the identifier by a rename that reports a name it
    // refuses), and the definitions the engine owns are refused likewise.
    if (n == kAttrIdentifier && value[0] == '\0') {
      RefuseEmptyHostName();
      return false;
    }
    // A refusal echoes the text the host gave, not the line of the last
    // command as if that were at fault.
    HostInputLine input(value);
    const NameText oldName = ObjectName(object);
    SetObjectAttribute(&object, n, TexFromCString(value));
    if (n == kAttrIdentifier) {
      // A new name taken answers true, as QuorvelEngine_RenameObject does;
      // a fault of the definition, told again under it, shows in the error
      // code.
      (void)MergedResult();
      return !ObjectName(object).Equals(oldName) || CommonResult();
    }
    // Answered as the attribute statement is: a check that reported (a
    // constant's definition naming a variable, say) counts, also when its
    // question then cleared the error, as it will when the saved model is
    // read again.
    return MergedResult();
  });
}

int32_t QuorvelEngine_GetAtt(void *handle, const char *objectName, const char *attributeName,
                             char *buffer, int32_t bufferSize) {
  EmptyAnswer(buffer, bufferSize);
  if (!Initialized(handle)) return 0;
  return Guarded(int32_t{0}, [&]() -> int32_t {
    BeginCall();
    ObjectId object = FindOrReport(objectName, kAnyClass,
                                   kNoSuchObject, MessageClass::UnknownNameError);
    if (object == 0) return 0;
    ObjectId attribute = FindOrReport(attributeName, kAttributeObjectClass,
                                      kNoSuchAttribute, MessageClass::CommandError);
    if (attribute == 0) return 0;
    if (buffer == nullptr || bufferSize < 1) return 0;
    // Pieces of an object that is gone (its id since given to another, once
    // ids came round in a long session) are another object's too.
    if (pieces.index != 0 && (pieces.object != object || pieces.attribute != attribute ||
                              pieces.incarnation != TheObjectMap().Incarnation(object)))
      DropPieces();
    // The object's format serves this value alone: left current, it would
    // print every later value and definition text in it.
    CurrentNumberFormatScope format(object, kAttrNumberFormat);
    if (pieces.index != 0) return NextPiece(buffer, bufferSize);
    std::string text = AttributeText(object, AttributeNumberOf(attribute));
    MergedResult();
    const int32_t length = static_cast<int32_t>(text.size());
    if (length < bufferSize) return CopyOut(buffer, text.data(), length);
    if (bufferSize < 2) {
      // No room for a single character: handing out empty pieces would
      // never end.
      buffer[0] = '\0';
      return 0;
    }
    // Remembered only now: computing the value may run the prompt hook,
    // and a call the hook makes for another attribute remembers its own.
    pieces.object = object;
    pieces.incarnation = TheObjectMap().Incarnation(object);
    pieces.attribute = attribute;
    pieces.text = std::move(text);
    pieces.index = 1;
    CopyOut(buffer, pieces.text.data(), bufferSize - 1);
    return bufferSize;
  });
}

bool QuorvelEngine_SendCommand(void *handle, const char *commandText) {
  if (!Initialized(handle)) return false;
  return Guarded(false, [&] {
    BeginCall();
    // The last statement ends with the text: a command without a final line
    // end would otherwise make its reader ask the host for more input.
    std::string text = commandText != nullptr ? commandText : "";
    if (!text.empty() && text.back() != '\n' && text.back() != '\r') text.push_back('\n');
    RunCommandText(text.c_str());
    return MergedResult();
  });
}

int32_t QuorvelEngine_GetOutput(void *handle, char *buffer, int32_t bufferSize) {
  EmptyAnswer(buffer, bufferSize);
  if (!Initialized(handle)) return 0;
  return Guarded(int32_t{0}, [&] { return GetCommandOutput(buffer, bufferSize); });
}

void QuorvelEngine_RequestBreak(void) { RequestUserBreak(); }

int32_t QuorvelEngine_GetOutputSize(void *handle) {
  if (!Initialized(handle)) return 0;
  return CommandOutputSize();
}

bool QuorvelEngine_HasQuit(void *handle) { return Initialized(handle) && QuitFlag(); }

int32_t QuorvelEngine_SessionEnd(void *handle) {
  return Initialized(handle) ? static_cast<int32_t>(SessionEndCause()) : 0;
}

int32_t WEP(int32_t) {
  // Nothing was set up at load on this platform, so nothing is released.
  return 1;
}

}  // extern "C"
