// qv_engine.cpp - the members of QVEngine and its Invoke.
#include "host/automation/qv_engine.h"

#include <cctype>
#include <new>

#include "host/automation/automation_state.h"
#include "host/automation/live_objects.h"
#include "host/automation/qv_object.h"
#include "host/automation/qv_table.h"
#include "host/command_channel.h"
#include "host/model_state.h"
#include "objects/class_categories.h"
#include "objects/current_module.h"
#include "objects/identifier_lookup.h"
#include "objects/module_readers.h"
#include "objects/object_creation.h"
#include "objects/object_moves.h"
#include "objects/object_queries.h"
#include "objects/object_store_hooks.h"
#include "objects/record_accessors.h"
#include "evaluator/value_memory.h"
#include "runtime/error_state.h"
#include "runtime/object_names.h"
#include "runtime/oid_list_text.h"
#include "scripts/file_specs.h"
#include "scripts/model_document.h"
#include "scripts/object_statements.h"
#include "scripts/script_arguments.h"
#include "vosk/vosk.h"

namespace vosk {

namespace {

// Carries out the host's calls on the engine behind QVEngine. A typical member clears the old
// error and output with Reset, checks its arguments, calls the engine or the object functions, and
// then has CaptureEngineOutput bring the error code and text into the shared AutomationState. The
// host reads them from there through ErrorCode, ErrorText and OutputBuffer, so a failed statement
// still returns S_OK. InvokeMember leads calls made by name to the same members.
constexpr size_t kMaxPath = 255;
constexpr size_t kOutputPiece = 255;
constexpr size_t kLongOutput = 200000;
constexpr const char16_t *kNoMemoryForOutput = u"Error: Not enough memory for result";

// Class words CreateObject takes (compared in lower case, in this order).
struct ClassWordRow {
  const char *word;
  int32_t classCode;
};
// CreateObject lowers the host's word before the search, so a word added here must be in lower
// case to be found.
const ClassWordRow kClassWords[] = {
    {"decision", 18}, {"chance", 19},  {"constant", 22},  {"index", 21},       {"module", 11},
    {"objective", 20}, {"variable", 17}, {"determ", 23},    {"alias", 24},       {"formnode", 25},
    {"button", 26},   {"text", 27},    {"model", 10},     {"linkmodule", 12},  {"library", 13},
    {"linklibrary", 14}, {"form", 15}, {"function", 6},
};

AutomationState &State() { return TheAutomationState(); }
void *Handle() { return State().engineHandle; }

std::string Ansi(std::u16string_view wide) { return com::WideToAnsi(wide); }
std::string Ansi(com::BSTR text) { return com::AnsiFromBstr(text); }
// The host passes each text by address; a null address reads the same as a null text.
com::BSTR Arg(com::BSTR *p) { return p != nullptr ? *p : nullptr; }

// True goes out as 1, not as the -1 of VARIANT_TRUE, so a reader should test for nonzero.
int16_t AsBool(bool b) { return b ? 1 : 0; }

// The class word and the identifier of ObjectClassAndName.
void SplitClassAndName(ObjectId id, std::string &classWord, std::string &identifier) {
  // "Module  Sales" gives "Module" and "Sales", however many blanks stand between. A text without
  // a blank is all class word and leaves the identifier empty.
  std::string t(ObjectClassAndName(id).View());
  size_t blank = t.find(' ');
  classWord = t.substr(0, blank);
  identifier.clear();
  if (blank == std::string::npos) return;
  size_t start = t.find_first_not_of(' ', blank);
  if (start != std::string::npos) identifier = t.substr(start);
}

// The caller owns the reference taken here and must release it or hand it to the host.
com::QVObject *NewObjectFor(ObjectId id) {
  auto *object = new QVObject(id);
  object->AddRef();
  return object;
}

// The last word of the text: what follows its last white space.
std::string LastWord(const std::string &text) {
  // Trailing white space is passed over first, so "Model Sales\r\n" gives "Sales"; a text of white
  // space alone gives the empty string.
  size_t end = text.size();
  while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  size_t start = end;
  while (start > 0 && !std::isspace(static_cast<unsigned char>(text[start - 1]))) --start;
  return text.substr(start, end - start);
}

}  // namespace

// The state belongs to the library and not to one engine object: a new engine clears the code, log
// and photo flag an earlier one left, and becomes the current engine once the handle is
// initialized.
QVEngine::QVEngine() : AutomationObject(com::IID__QVEngine) {
  AutomationState &s = State();
  s.errorCode = 0;
  s.logText.clear();
  s.photoFlag = 0;
  QuorvelEngine_Initialize(&s.engineHandle);
  s.currentEngine = this;
}

QVEngine::~QVEngine() {
  AutomationState &s = State();
  // The message reporters never reach a destroyed engine object.
  if (s.currentEngine == this) s.currentEngine = nullptr;
  DetachLiveAutomationObjects();
  QuorvelEngine_Terminate(&s.engineHandle);
  // Set by the class factory through MarkCounted, right before it raises the count. An object
  // destroyed because its interface was refused was not counted, and lowering the count for it
  // would upset DllCanUnloadNow.
  if (counted_) --s.liveEngineCount;
}

// With succeeded true the code becomes 0 without asking the engine; with false the engine's own
// code is read, which may be 0 as well. The answer therefore follows the code and not the
// argument. The former output text is replaced, so a code or text a member wants to set itself
// must come after this call.
bool QVEngine::CaptureEngineOutput(bool succeeded) {
  AutomationState &s = State();
  s.errorCode = succeeded ? 0 : static_cast<int16_t>(QuorvelEngine_GetError(s.engineHandle));
  std::string raw;
  char piece[kOutputPiece];
  int32_t r = 0;
  // A return equal to the piece size asks for another round, and any other value ends the loop.
  // What is appended is measured by the terminating zero in the buffer, not by r.
  do {
    r = QuorvelEngine_GetOutput(s.engineHandle, piece, kOutputPiece);
    raw.append(piece, std::char_traits<char>::length(piece));
  } while (r == static_cast<int32_t>(kOutputPiece));
  s.outputText = EngineOutputForHost(raw);
  if (s.photoFlag != 0) AppendLogEntry();
  return s.errorCode == 0;
}

// Command "x" with output "5" adds "\r\n> x\r\n5\r\n". Reset empties commandText_, so a member
// that resets first adds no entry, while Send keeps the text and does.
void QVEngine::AppendLogEntry() {
  if (commandText_.empty()) return;
  AutomationState &s = State();
  s.logText += "\r\n> ";
  s.logText += Ansi(commandText_);
  s.logText += "\r\n";
  s.logText += s.outputText;
  s.logText += "\r\n";
}

// The pending command goes too, which is why put_Command resets before it stores its text and Send
// does not reset at all. The log, the photo flag and modelName_ stay.
void QVEngine::Reset() {
  ResetAllErrors();
  ResetCommandOutput();
  State().outputText.clear();
  State().errorCode = 0;
  commandText_.clear();
}

// True means the member must stop: the engine is not initialized, and the code for the host is
// already set.
bool QVEngine::RefusedWithoutEngine() {
  if (QuorvelEngine_GetError(Handle()) != kAutoUninitialized) return false;
  State().errorCode = kAutoUninitialized;
  return true;
}

// The length is tested after the separators are fixed: 255 characters pass, 256 set
// kAutoBadParameter. The path is filled in either way, so callers must go by the answer.
bool QVEngine::PathArgument(com::BSTR path, std::string &out) {
  out = FixPathSeparators(Ansi(path));
  if (out.size() <= kMaxPath) return true;
  State().errorCode = kAutoBadParameter;
  return false;
}

// --- members ---------------------------------------------------------------------------

com::HRESULT QVEngine::AddModule(com::BSTR *filePath, com::VARIANT_BOOL *merge, com::BSTR *result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    *result = nullptr;
    Reset();
    std::string path;
    if (!PathArgument(Arg(filePath), path)) return com::S_OK;
    // A null merge counts as false here; the call by name passes 1 instead.
    bool r = QuorvelEngine_AddModule(Handle(), path.c_str(), merge != nullptr && *merge != 0 ? 1 : 0);
    lastResult_ = AsBool(r);
    CaptureEngineOutput(r);
    if (r) {
      // This resets and captures anew, so the code and output the host sees afterwards are those
      // of entering the module, not of reading the file. The object is needed just for its name
      // and is released at once.
      com::QVObject *module = EnterModuleOfCurrentObject();
      if (module != nullptr) {
        module->get_Name(result);
        module->Release();
      }
      return com::S_OK;
    }
    // The engine refused without giving a code; left at 0, the host would take the call for a
    // success.
    if (State().errorCode == 0) State().errorCode = kAutoNotFound;
    return com::S_OK;
  });
}

// OpenModel and CreateModel close through here as well. The name is dropped whatever the engine
// answered, and the answer is the one from the capture, while lastResult_ keeps the engine's own.
bool QVEngine::CloseTheModel() {
  Reset();
  bool r = QuorvelEngine_CloseModel(Handle());
  lastResult_ = AsBool(r);
  bool result = CaptureEngineOutput(r);
  modelName_.clear();
  return result;
}

com::HRESULT QVEngine::CloseModel(com::VARIANT_BOOL *result) {
  return Guarded([&] {
    bool r = CloseTheModel();
    if (result != nullptr) *result = AsBool(r);
    return com::S_OK;
  });
}

com::HRESULT QVEngine::get_ErrorText(com::BSTR *result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    *result = NewBstr(AutomationErrorText(State().errorCode));
    return com::S_OK;
  });
}

com::HRESULT QVEngine::put_Command(com::BSTR *text) {
  return Guarded([&] {
    // Must come before the assignment, since it empties commandText_.
    Reset();
    commandText_ = com::BstrView(Arg(text));
    return com::S_OK;
  });
}

com::HRESULT QVEngine::get_Command(com::BSTR *result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    *result = NewBstr(commandText_);
    return com::S_OK;
  });
}

// Checks go from class word to name to name in use, and the first that fails sets the code and
// leaves result null. An object is created once all have passed, and the host then owns the one
// reference returned.
com::HRESULT QVEngine::CreateObject(com::BSTR *objName, com::BSTR *objType, com::QVObject **result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    *result = nullptr;
    Reset();
    if (RefusedWithoutEngine()) return com::S_OK;
    std::u16string word(com::BstrView(Arg(objType)));
    for (char16_t &c : word)
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    // Only A to Z were lowered, which is enough for the table: "Variable" becomes "variable" and
    // finds class code 17.
    const std::string lowered = Ansi(word);
    const ClassWordRow *row = nullptr;
    for (const ClassWordRow &r : kClassWords)
      if (lowered == r.word) row = &r;
    if (row == nullptr) {
      com::BSTR w = NewBstr(word);
      NameText shown = BstrToNameText(w);
      com::SysFreeString(w);
      ReportUnknownName(shown);
      CaptureEngineOutput(false);
      // Set after the capture, which would otherwise overwrite it with the engine's code; the
      // report written above stays in the output text.
      State().errorCode = kAutoInvalidClass;
      return com::S_OK;
    }
    const NameText name = BstrToNameText(Arg(objName));
    const size_t n = com::SysStringLen(Arg(objName)) & 0xFF;
    const ObjectId existing = LookupIdentifier(name, kLookupExact, kLookupAnyClass);
    if (!IsValidIdentifier(name)) {
      ReportNotAnIdentifier(name.LowerTail().View().substr(0, n));
      CaptureEngineOutput(false);
      State().errorCode = kAutoInvalidName;
      return com::S_OK;
    }
    if (existing != 0) {
      // Nothing was reported, so there is no output to capture and the text stays empty from
      // Reset; the code alone tells the host.
      State().errorCode = kAutoNameInUse;
      return com::S_OK;
    }
    const ObjectId id = CreateObjectInModule(name, row->classCode);
    if (id == 0) {
      CaptureEngineOutput(false);
      // Keeps a failed creation from reading as a success when the engine gave no code.
      if (State().errorCode == 0) State().errorCode = 40;
      return com::S_OK;
    }
    SetParentModule(id, CurrentModule());
    com::QVObject *object = NewObjectFor(id);
    object->put_Name(objName);
    object->put_ClassType(objType);
    *result = object;
    CaptureEngineOutput(true);
    return com::S_OK;
  });
}

// Returns an object whose reference the caller owns, or null with the code set. An ill-formed name
// and an unknown one both give kAutoInvalidName; the captured report tells them apart. It resets
// first, so a caller loses any code or output it had not saved.
com::QVObject *QVEngine::ObjectByName(com::BSTR objName) {
  Reset();
  if (RefusedWithoutEngine()) return nullptr;
  const NameText name = BstrToNameText(objName);
  const size_t n = com::SysStringLen(objName);
  if (!IsValidIdentifier(name)) {
    ReportNotAnIdentifier(name.View().substr(0, n));
    CaptureEngineOutput(false);
    State().errorCode = kAutoInvalidName;
    return nullptr;
  }
  const ObjectId id = FindObjectByName(name);
  if (id == 0) {
    ReportUnknownName(name);
    CaptureEngineOutput(false);
    State().errorCode = kAutoInvalidName;
    return nullptr;
  }
  std::string classWord, identifier;
  SplitClassAndName(id, classWord, identifier);
  com::QVObject *object = NewObjectFor(id);
  // put_Name takes the address of a text, so the pointer is put in a local; the text itself stays
  // the caller's and is not freed here.
  com::BSTR given = objName;
  object->put_Name(&given);
  com::BSTR word = NewBstrFromAnsi(classWord);
  object->put_ClassType(&word);
  com::SysFreeString(word);
  CaptureEngineOutput(true);
  return object;
}

// The module of the current object (itself when it is one), entered: a
// module file added for the host is where the host goes on, and its name
// is AddModule's answer.
com::QVObject *QVEngine::EnterModuleOfCurrentObject() {
  Reset();
  if (RefusedWithoutEngine()) return nullptr;
  std::string classWord, identifier;
  const ObjectId current = CurrentObject();
  SplitClassAndName(current, classWord, identifier);
  // Three letters, compared with their case, choose the route: "Module" gives "Mod", and the
  // object is looked up under its own name. The routes that end in modelName_ answer with the
  // model.
  const std::string head = classWord.substr(0, 3);
  com::QVObject *result = nullptr;
  if (head == "Mod" || head == "Lin" || head == "Lib") {
    com::BSTR name = NewBstrFromAnsi(identifier);
    result = ObjectByName(name);
    com::SysFreeString(name);
  } else if (head == "Att") {
    EnterModule(ObjectArgumentOrCurrent(0), false);
    com::BSTR name = NewBstr(modelName_);
    result = ObjectByName(name);
    com::SysFreeString(name);
  } else if (current != 0) {
    result = NewObjectFor(ParentModule(current));
    CaptureEngineOutput(IsAborted());
  } else {
    com::BSTR name = NewBstr(modelName_);
    result = ObjectByName(name);
    com::SysFreeString(name);
  }
  // The id is taken from our own class behind the interface. After an abort or a failed lookup no
  // module is entered and the current one stays.
  if (!IsAborted() && result != nullptr) EnterModule(QVObject::FromInterface(result)->Id(), false);
  CaptureEngineOutput(IsAborted());
  // The capture above is told true after an abort and so leaves the code at 0; this line then
  // gives it the code for a missing module, in place of the one the lookup had set.
  if (IsAborted() && State().errorCode == 0) State().errorCode = kAutoNoCurrentModule;
  return result;
}

// The module new objects go into, as CreateObject and every statement put
// them there. A read of it moves nothing: the object a member last named
// (the current object) and a Close typed since stay as they are.
com::QVObject *QVEngine::CurrentModuleObject() {
  Reset();
  if (RefusedWithoutEngine()) return nullptr;
  const ObjectId module = CurrentModule();
  com::BSTR name = nullptr;
  // With no current module, or one that is not module-like, the model's own name is looked up
  // instead.
  if (module != 0 && IsModuleLike(module)) {
    std::string classWord, identifier;
    SplitClassAndName(module, classWord, identifier);
    name = NewBstrFromAnsi(identifier);
  } else {
    name = NewBstr(modelName_);
  }
  com::QVObject *result = ObjectByName(name);
  com::SysFreeString(name);
  CaptureEngineOutput(IsAborted());
  if (IsAborted() && State().errorCode == 0) State().errorCode = kAutoNoCurrentModule;
  return result;
}

com::HRESULT QVEngine::get_CurrentModule(com::QVObject **result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    *result = nullptr;
    *result = CurrentModuleObject();
    return com::S_OK;
  });
}

// Selects the module's object first and enters it after that. The code is kAutoModuleNotSet both
// when no object of our class is given and when either step aborts.
com::HRESULT QVEngine::putref_CurrentModule(com::QVObject **module) {
  if (module == nullptr) return com::E_POINTER;
  return Guarded([&] {
    Reset();
    if (RefusedWithoutEngine()) return com::S_OK;
    // A null module stands for the model. The new reference is stored in the caller's variable, so
    // the caller has to release it, as InvokeMember does.
    if (*module == nullptr) {
      com::BSTR name = NewBstr(modelName_);
      *module = ObjectByName(name);
      com::SysFreeString(name);
    }
    QVObject *ours = QVObject::FromInterface(*module);
    if (ours == nullptr) {
      State().errorCode = kAutoModuleNotSet;
      return com::S_OK;
    }
    SelectForHost(ours->Id());
    if (!IsAborted()) {
      // Clears what selecting wrote, so that the capture below holds the output of entering alone.
      Reset();
      EnterModule(ours->Id(), false);
    }
    CaptureEngineOutput(IsAborted());
    if (IsAborted()) State().errorCode = kAutoModuleNotSet;
    return com::S_OK;
  });
}

// Deletes the model object, not the automation object: the host's reference remains and is still
// the host's to release.
com::HRESULT QVEngine::DeleteObject(com::QVObject **object, com::VARIANT *result) {
  return Guarded([&] {
    Reset();
    QVObject *ours = QVObject::FromInterface(object != nullptr ? *object : nullptr);
    if (ours == nullptr) {
      State().errorCode = kAutoInvalidName;
      return com::S_OK;
    }
    // An object deleted since it was handed out has the empty name.
    const ObjectId id = ObjectClass(ours->Id()) != 0 ? ours->Id() : 0;
    const NameText name = UppercaseNameText(ObjectName(id));
    // The result is 0 whether or not the deletion succeeds; the host has to read ErrorCode to
    // know.
    WriteI2Result(result, 0);
    if (RefusedWithoutEngine()) return com::S_OK;
    if (!IsValidIdentifier(name)) {
      ReportNotAnIdentifier(name.View());
      CaptureEngineOutput(false);
      State().errorCode = kAutoInvalidName;
    } else if (id != 0) {
      DeleteObjectAndReferences(id);
      CaptureEngineOutput(true);
    } else {
      ReportUnknownName(name);
      CaptureEngineOutput(false);
    }
    return com::S_OK;
  });
}

// Reads without a Reset, as do ErrorText, Log, Command and OutputBuffer, so a host may read them
// one after another in any order.
com::HRESULT QVEngine::get_ErrorCode(int16_t *result) {
  if (result == nullptr) return com::E_POINTER;
  *result = State().errorCode;
  return com::S_OK;
}

com::HRESULT QVEngine::GetObjectByName(com::BSTR *objName, com::QVObject **result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    *result = nullptr;
    *result = ObjectByName(Arg(objName));
    return com::S_OK;
  });
}

com::HRESULT QVEngine::Get(com::BSTR *objName, com::QVObject **result) { return GetObjectByName(objName, result); }

// The open model is closed before the new one is tried, so a failure leaves modelName_ empty
// rather than at its old value.
com::HRESULT QVEngine::CreateModel(com::BSTR *newModelName, com::VARIANT_BOOL *result) {
  return Guarded([&] {
    Reset();
    CloseTheModel();
    bool r = QuorvelEngine_NewModel(Handle(), Ansi(Arg(newModelName)).c_str());
    lastResult_ = AsBool(r);
    if (r) modelName_ = com::BstrView(Arg(newModelName));
    // Replaces the output that closing the former model left, so the host sees the new model's
    // alone.
    bool captured = CaptureEngineOutput(r);
    if (result != nullptr) *result = AsBool(captured);
    // After an abort this code replaces whatever the capture read from the engine.
    if (IsAborted()) State().errorCode = kAutoModelNotCreated;
    return com::S_OK;
  });
}

com::HRESULT QVEngine::get_Log(com::BSTR *result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    *result = NewBstrFromAnsi(State().logText);
    return com::S_OK;
  });
}

// Answers with the model's name. A missing file and a failed open give an empty text with the code
// set, while a path that is too long leaves the result null.
com::HRESULT QVEngine::OpenModel(com::BSTR *pathArgument, com::BSTR *result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    *result = nullptr;
    AutomationState &s = State();
    Reset();
    std::string path;
    if (!PathArgument(Arg(pathArgument), path)) return com::S_OK;
    // The existence test resolves the path as the engine's open will.
    FileSpec spec;
    MakeFileSpec(spec, PStrFrom(path), 0, 0);
    if (path.empty() || !FileSpecExists(spec)) {
      s.errorCode = kAutoNotFound;
      *result = NewBstr(u"");
      return com::S_OK;
    }
    // Comes after the existence test, so a mistyped path leaves the open model and its name as
    // they were.
    if (!modelName_.empty()) CloseTheModel();
    // A model held already (one made past this server) makes the engine
    // refuse the open: whatever model is there then is not the file's.
    const bool heldBefore = EngineState() != 0;
    // Raised for the engine's own open alone and lowered before the captures below.
    s.openingModel = true;
    bool r = QuorvelEngine_OpenModel(Handle(), path.c_str());
    s.openingModel = false;
    lastResult_ = AsBool(r);
    // A file with a bad line is read on past it, and its model is open: the
    // open succeeded, with the read error captured in the output text.
    const bool opened = r || (!heldBefore && OpenModelId() != 0);
    if (!opened) {
      // The output says why: the report captured as it was written, or,
      // where the open reported nothing (a file that gave no model, such
      // as one cut inside its header comment), all the engine wrote.
      if (s.openOutputCaptured) {
        // The report is already in outputText, and CaptureEngineOutput would replace it, so that
        // call is left out. The flag is lowered so that the next open does not find it set.
        s.openOutputCaptured = false;
        if (s.photoFlag != 0) AppendLogEntry();
      } else {
        CaptureEngineOutput(false);
      }
      // The file is there (a missing one was told above): what the engine
      // found wrong with it is the code, never "could not be found". Its
      // codes and the automation's agree from 2 to 10; an open that
      // reported nothing is a statement that did not succeed.
      if (s.errorCode == 0) s.errorCode = QuorvelEngine_GetError(Handle());
      // The last resort when neither the capture nor the engine gave a code: a failed open must
      // not read as 0.
      if (s.errorCode == 0) s.errorCode = kAutoStatementError;
      *result = NewBstr(u"");
      return com::S_OK;
    }
    // Holds the text as the open left it, because the captures and the Reset below overwrite it;
    // it is put back at the end if a read error was reported.
    const std::string saved = s.outputText;
    // Drains what the engine still holds from the open. Left there, it would mix with the text of
    // entering, from which the name is taken.
    CaptureEngineOutput(true);
    Reset();
    // A file that left one of its objects selected (a module cut short
    // before its Close) enters the model: the open succeeded.
    ObjectId entered = CurrentObject();
    if (!ClassInCategory(ObjectClass(entered), kModuleLikeCategory)) entered = OpenModelId();
    EnterModule(entered, false);
    // The name is read out of what entering the model wrote: an output ending in "Sales\r\n" gives
    // "Sales". Passing false lets a code of the engine through.
    CaptureEngineOutput(false);
    const std::string word = LastWord(s.outputText);
    modelName_ = com::AnsiToWide(word);
    *result = NewBstrFromAnsi(word);
    if (s.openOutputCaptured) {
      s.openOutputCaptured = false;
      s.outputText = saved;
      // A model opened past a bad line still returns its name, so the nonzero code and the
      // restored report are what tell the host about the error.
      if (s.errorCode == 0) s.errorCode = 2;
    }
    return com::S_OK;
  });
}

com::HRESULT QVEngine::ResetError() {
  return Guarded([&] {
    Reset();
    return com::S_OK;
  });
}

// A null pointer turns the flag off. Turning it off ends new entries but keeps the log gathered so
// far.
com::HRESULT QVEngine::put_Photo(com::VARIANT_BOOL *photo) {
  return Guarded([&] {
    Reset();
    State().photoFlag = photo != nullptr ? *photo : 0;
    return com::S_OK;
  });
}

com::HRESULT QVEngine::get_Photo(com::VARIANT_BOOL *result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    // Unlike the reads of ErrorCode, Log and OutputBuffer, this one clears the code, the output
    // and the pending command; a host that needs them must read them first.
    Reset();
    *result = State().photoFlag;
    return com::S_OK;
  });
}

com::HRESULT QVEngine::ReadScript(com::BSTR *filePath, com::VARIANT_BOOL *result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    *result = 0;
    std::string path;
    // The Reset below wipes the code PathArgument sets, so its answer is kept and
    // kAutoBadParameter is set again afterwards. An empty path ends the call with result 0 and no
    // code.
    const bool fits = PathArgument(Arg(filePath), path);
    Reset();
    if (path.empty()) return com::S_OK;
    if (!fits) {
      State().errorCode = kAutoBadParameter;
      return com::S_OK;
    }
    bool r = QuorvelEngine_ReadFile(Handle(), path.c_str());
    lastResult_ = AsBool(r);
    *result = AsBool(CaptureEngineOutput(r));
    // Stands in when the engine aborted without a code; a code it did give is kept.
    if (IsAborted() && State().errorCode == 0) State().errorCode = kAutoNotFound;
    return com::S_OK;
  });
}

com::HRESULT QVEngine::SaveModel(com::BSTR *filePath, com::VARIANT_BOOL *result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    *result = 0;
    // Asked before the path, so with no model the host gets kAutoNoModelToSave even for a path
    // that is too long.
    if (DocumentModel() == 0) {
      State().errorCode = kAutoNoModelToSave;
      return com::S_OK;
    }
    std::string path;
    if (!PathArgument(Arg(filePath), path)) return com::S_OK;
    bool r = QuorvelEngine_SaveModel(Handle(), path.c_str());
    lastResult_ = AsBool(r);
    *result = AsBool(CaptureEngineOutput(r));
    // Any abort reads as not saved, whatever code the engine gave; the captured output still holds
    // the reason.
    if (IsAborted()) State().errorCode = kAutoNotSaved;
    return com::S_OK;
  });
}

com::HRESULT QVEngine::SaveModuleFile(com::BSTR *modName, com::BSTR *pathArgument, com::VARIANT_BOOL *result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    *result = 0;
    const std::string module = Ansi(Arg(modName));
    NameText name;
    CopyToNameText(name, module.c_str());
    const ObjectId id = FindObjectByName(name);
    if (id == 0) {
      State().errorCode = kAutoInvalidName;
      return com::S_OK;
    }
    std::string path;
    if (!PathArgument(Arg(pathArgument), path)) return com::S_OK;
    // Marked so that its own file is written even unchanged; a save that
    // wrote nothing takes the mark back, or the next save would rewrite a
    // module nobody changed and a copy of the model would be refused for it.
    const bool marked = OidListContains(id, TheModelDocument().ChangedModules());
    DocumentNoteModuleChanged(id);
    bool r = QuorvelEngine_SaveFile(Handle(), module.c_str(), path.c_str());
    // A module already marked before the call stays marked after a failed save, because its change
    // is still not on disk; only a mark made here is taken back.
    if (!r && !marked) DocumentMarkSaved(id);
    lastResult_ = AsBool(r);
    *result = AsBool(CaptureEngineOutput(r));
    if (IsAborted()) State().errorCode = kAutoNotSaved;
    return com::S_OK;
  });
}

com::HRESULT QVEngine::Send(com::VARIANT_BOOL *result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    // The command must end in one carriage return: "x" is sent as "x\r", and sending it again adds
    // no second one. The stored text itself changes, so Command reads back with the return.
    if (commandText_.empty() || commandText_.back() != u'\r') commandText_ += u'\r';
    bool r = QuorvelEngine_SendCommand(Handle(), Ansi(commandText_).c_str());
    lastResult_ = AsBool(r);
    *result = AsBool(CaptureEngineOutput(r));
    // Without this an aborted command for which the engine gave no code would look like a success.
    if (IsAborted() && State().errorCode == 0) State().errorCode = kAutoIllegalCommand;
    return com::S_OK;
  });
}

com::HRESULT QVEngine::get_OutputBuffer(com::BSTR *result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    const std::string &text = State().outputText;
    // Up to 200000 bytes the text is converted directly, and running out of memory is left to
    // Guarded. Above that a failed allocation becomes a short error text as the result.
    if (text.size() <= kLongOutput) {
      *result = NewBstrFromAnsi(text);
      return com::S_OK;
    }
    // A long text goes through a buffer of its own, which may not be had.
    try {
      *result = NewBstrFromAnsi(text);
    } catch (const std::bad_alloc &) {
      *result = NewBstr(kNoMemoryForOutput);
    }
    return com::S_OK;
  });
}

// --- Invoke ----------------------------------------------------------------------------

com::HRESULT QVEngine::InvokeValue(com::VARIANT *result) {
  WriteBstrResult(result, NewBstr(u"[QVEngine]"));
  return com::S_OK;
}

// Takes a name, or an automation object passed directly or by reference. S_OK may come with a null
// object, for an unknown name or a null pointer; other types and objects of a foreign class give
// TYPE_E_WRONGTYPEKIND. An object returned carries a reference the caller must release.
com::HRESULT QVEngine::ObjectArgument(const com::VARIANT &v, com::QVObject **object) {
  *object = nullptr;
  com::BSTR name = nullptr;
  if (TextArgument(v, &name)) return GetObjectByName(&name, object);
  com::IDispatch *d = nullptr;
  if (v.vt == com::VT_DISPATCH) {
    d = v.pdispVal;
  } else if (v.vt == (com::VT_DISPATCH | com::VT_BYREF) && v.ppdispVal != nullptr) {
    d = *v.ppdispVal;
  } else {
    return com::TYPE_E_WRONGTYPEKIND;
  }
  if (d == nullptr) return com::S_OK;
  QVObject *ours = QVObject::FromInterface(d);
  if (ours == nullptr) return com::TYPE_E_WRONGTYPEKIND;
  // Matches the reference that the lookup by name returns, so the caller can release the object
  // without knowing which way it came.
  ours->AddRef();
  *object = ours;
  return com::S_OK;
}

// Finds the member by its name and passes the arguments on by address. The number of arguments is
// not checked here, so params must already hold as many as the member takes. A null result is
// fine, as the writers then free what they were given.
com::HRESULT QVEngine::InvokeMember(const AutomationMember &member, com::DISPPARAMS *params,
                                    com::VARIANT *result) {
  // Text arguments in order; TYPE_E_WRONGTYPEKIND for any other type.
  com::BSTR texts[2] = {nullptr, nullptr};
  // The texts still belong to params and are not freed after the call.
  auto readTexts = [&](int n) {
    for (int i = 0; i < n; ++i)
      if (!TextArgument(InvokeArgument(params, static_cast<uint32_t>(i)), &texts[i])) return false;
    return true;
  };
  const std::string_view name = member.name;
  const bool get = member.kind == MemberKind::Get;
  com::HRESULT hr = com::S_OK;
  com::BSTR text = nullptr;
  com::VARIANT_BOOL flag = 0;
  com::QVObject *object = nullptr;
  if (name == "AddModule") {
    if (!readTexts(1)) return com::TYPE_E_WRONGTYPEKIND;
    com::VARIANT_BOOL merge = 1;  // the dispatch form always merges
    hr = AddModule(&texts[0], &merge, &text);
    if (com::Succeeded(hr)) WriteBstrResult(result, text);
  } else if (name == "CloseModel" || name == "Send") {
    hr = name == "Send" ? Send(&flag) : CloseModel(&flag);
    if (com::Succeeded(hr)) WriteBoolResult(result, flag);
  } else if (name == "ErrorText" || name == "Log" || name == "OutputBuffer" || (name == "Command" && get)) {
    // The read of Command is matched here by its kind; the branch after it can then take any other
    // use of Command as a write.
    hr = name == "ErrorText" ? get_ErrorText(&text)
         : name == "Log"     ? get_Log(&text)
         : name == "Command" ? get_Command(&text)
                             : get_OutputBuffer(&text);
    if (com::Succeeded(hr)) WriteBstrResult(result, text);
  } else if (name == "Command") {
    if (!readTexts(1)) return com::TYPE_E_WRONGTYPEKIND;
    hr = put_Command(&texts[0]);
  } else if (name == "CreateObject") {
    if (!readTexts(2)) return com::TYPE_E_WRONGTYPEKIND;
    hr = CreateObject(&texts[0], &texts[1], &object);
    if (com::Succeeded(hr)) WriteDispatchResult(result, object);
  } else if (name == "CurrentModule" && get) {
    hr = get_CurrentModule(&object);
    if (com::Succeeded(hr)) WriteDispatchResult(result, object);
  } else if (name == "CurrentModule" || name == "DeleteObject") {
    hr = ObjectArgument(InvokeArgument(params, 0), &object);
    // Only a wrong type stops here. A null object goes on: DeleteObject answers it with
    // kAutoInvalidName, and CurrentModule takes it for the model.
    if (hr == com::TYPE_E_WRONGTYPEKIND) return hr;
    hr = name == "DeleteObject" ? DeleteObject(&object, result) : putref_CurrentModule(&object);
    // Releases the argument's reference, or the one putref_CurrentModule stored in its place when
    // the object was null.
    if (object != nullptr) object->Release();
  } else if (name == "ErrorCode") {
    int16_t code = 0;
    hr = get_ErrorCode(&code);
    WriteI2Result(result, code);
  } else if (name == "GetObjectByName" || name == "Get") {
    if (!readTexts(1)) return com::TYPE_E_WRONGTYPEKIND;
    hr = GetObjectByName(&texts[0], &object);
    if (com::Succeeded(hr)) WriteDispatchResult(result, object);
  } else if (name == "CreateModel" || name == "ReadScript") {
    if (!readTexts(1)) return com::TYPE_E_WRONGTYPEKIND;
    hr = name == "CreateModel" ? CreateModel(&texts[0], &flag) : ReadScript(&texts[0], &flag);
    // These two answer as a 16-bit integer, 1 or 0, where CloseModel, Send and the saves answer as
    // VT_BOOL; hosts see the difference in the type tag.
    if (com::Succeeded(hr)) WriteI2Result(result, flag);
  } else if (name == "OpenModel") {
    if (!readTexts(1)) return com::TYPE_E_WRONGTYPEKIND;
    hr = OpenModel(&texts[0], &text);
    if (com::Succeeded(hr)) WriteBstrResult(result, text);
  } else if (name == "ResetError") {
    hr = ResetError();
  } else if (name == "Photo") {
    if (get) {
      hr = get_Photo(&flag);
    } else {
      // The 16-bit data field, whatever the tag says.
      flag = InvokeArgument(params, 0).iVal;
      hr = put_Photo(&flag);
    }
    // A write answers too, with the flag as it now stands.
    if (com::Succeeded(hr)) WriteBoolResult(result, State().photoFlag);
  } else if (name == "SaveModel") {
    if (!readTexts(1)) return com::TYPE_E_WRONGTYPEKIND;
    hr = SaveModel(&texts[0], &flag);
    if (com::Succeeded(hr)) WriteBoolResult(result, flag);
  } else if (name == "SaveModuleFile") {
    if (!readTexts(2)) return com::TYPE_E_WRONGTYPEKIND;
    hr = SaveModuleFile(&texts[0], &texts[1], &flag);
    if (com::Succeeded(hr)) WriteBoolResult(result, flag);
  } else {
    return com::DISP_E_MEMBERNOTFOUND;
  }
  // Failures other than lack of memory become S_OK, so a host calling by name learns of them
  // through ErrorCode. Wrong argument types and unknown members have returned above.
  return hr == com::E_OUTOFMEMORY ? hr : com::S_OK;
}

}  // namespace vosk
