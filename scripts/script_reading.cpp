// script_reading.cpp - reading script and model files and adding modules.
#include "scripts/script_reading.h"

#include <cctype>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "host/command_channel.h"
#include "host/model_state.h"
#include "language/dotted_names.h"
#include "language/lexer.h"
#include "language/token_stream.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/attribute_upkeep.h"
#include "objects/class_categories.h"
#include "objects/current_module.h"
#include "objects/definition_changes.h"
#include "objects/statement_installs.h"
#include "objects/module_readers.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "objects/object_moves.h"
#include "objects/object_store_services.h"
#include "objects/record_accessors.h"
#include "objects/remembered_objects.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/file_failures.h"
#include "runtime/file_table.h"
#include "runtime/host_hooks.h"
#include "runtime/messages.h"
#include "runtime/numbered_messages.h"
#include "runtime/object_names.h"
#include "runtime/output_sink.h"
#include "runtime/paths.h"
#include "runtime/string_list_catalogue.h"
#include "scripts/channel_services.h"
#include "scripts/command_table.h"
#include "scripts/exact_text_form.h"
#include "scripts/file_reference_records.h"
#include "scripts/file_specs.h"
#include "scripts/io_channels.h"
#include "scripts/later_declarations.h"
#include "scripts/input_file_characters.h"
#include "scripts/line_reader.h"
#include "scripts/model_file_header.h"
#include "scripts/object_statements.h"
#include "scripts/output_capture.h"
#include "scripts/shared_linked_modules.h"
#include "scripts/statement_dispatcher.h"
#include "scripts/unresolved_links.h"

namespace vosk {

namespace {

// The newest version this engine reads without a note.
constexpr int32_t kNewestMajorVersion = 3;

struct ModuleFileNode {
  FileSpec spec;
  ObjectId module = 0;
};

std::vector<ModuleFileNode> moduleFiles;  // newest first
bool moduleInput = false;
PendingModuleFileRecord *pendingModule = nullptr;

void SkipXmlModel(IoChannel channel) {
  // Until the XML reader exists the document is passed over whole.
  if (IsChannelOpen(channel) && Channels().currentInput == channel) CloseInputFileChannel();
}

XmlModelReader xmlReader = SkipXmlModel;

bool ModuleFileListed(const FileSpec &spec, size_t &at) {
  for (at = 0; at < moduleFiles.size(); ++at)
    if (FileSpecEquals(moduleFiles[at].spec, spec)) return true;
  return false;
}

// A file is read with the settings its version statement makes, from those
// of a file without one (legacy line joining, no exact texts); the reader's
// own come back when the read ends, also by an exception.
class LegacyJoiningScope {
 public:
  LegacyJoiningScope() : saved_(LegacyLineJoiningValue()), savedExact_(ReadingExactTexts()) {
    SetLegacyLineJoining(true);
    SetReadingExactTexts(false);
  }
  ~LegacyJoiningScope() {
    SetLegacyLineJoining(saved_);
    SetReadingExactTexts(savedExact_);
  }
  LegacyJoiningScope(const LegacyJoiningScope &) = delete;
  LegacyJoiningScope &operator=(const LegacyJoiningScope &) = delete;

 private:
  bool saved_;
  bool savedExact_;
};

// An XML model document is read whole by its reader, not as statements;
// the reader's own setting comes back when the read ends, also by an
// exception.
class ModelDocumentScope {
 public:
  explicit ModelDocumentScope(bool model) : saved_(ReadingModelDocument()) { SetReadingModelDocument(model); }
  ~ModelDocumentScope() { SetReadingModelDocument(saved_); }
  ModelDocumentScope(const ModelDocumentScope &) = delete;
  ModelDocumentScope &operator=(const ModelDocumentScope &) = delete;

 private:
  bool saved_;
};

// A text file whose name or version statement says it is a model or module
// file keeps its texts for the end of the read: a saved model may name an
// object before the lines that give it, or one the model already holds that
// the file replaces. The reader's own setting comes back when the read
// ends, also by an exception.
/* The names the model files being read around this one declare further
** down (null outside them). */
const DeclaredLaterTest *gLaterInOuterFiles = nullptr;

class ModelTextScope {
 public:
  explicit ModelTextScope(bool model) : saved_(ReadingModelText()) { SetReadingModelText(model); }
  ~ModelTextScope() { SetReadingModelText(saved_); }
  ModelTextScope(const ModelTextScope &) = delete;
  ModelTextScope &operator=(const ModelTextScope &) = delete;

 private:
  bool saved_;
};

// Only objects of the model live in modules: a word that names anything
// else (the class word written before each identifier of a contents list,
// a built-in function, a system variable) places nothing. An object
// already in the module stays without a word. Any other goes through the
// checked move, which refuses a module (or the model) moved into itself or
// into one of its own modules: a cycle of modules would hang every walk up
// the parents. A refusal or an error of the move is reported and the next
// word is still placed.
void MoveIntoModule(ObjectId object, ObjectId module) {
  if (!ObjectExists(object) || !ClassInCategoryMask(ObjectClass(object), kCategoryModelObjects)) return;
  Value parent = GetAttributeCopy(object, kAttrParentModule);
  if (parent.kind == kObjectId && parent.payload.id == module) return;
  if (!MoveObjectToModule(object, module) || IsAborted()) {
    KeepErrorClasses();
    ClearErrorState();
  }
}

// A module's contents as written in its file: the words of attribute 28.
void RebuildModuleMembership(ObjectId module) {
  Tex text = GetTextAttribute(module, kAttrContentsText);
  std::string_view words = text.View();
  size_t i = 0;
  while (i < words.size()) {
    while (i < words.size() && (std::isspace(static_cast<unsigned char>(words[i])) || words[i] == ','))
      ++i;
    size_t start = i;
    while (i < words.size() && !std::isspace(static_cast<unsigned char>(words[i])) && words[i] != ',')
      ++i;
    if (i == start) continue;
    NameText name;
    name.Assign(words.substr(start, i - start));
    ObjectId member = FindObjectByName(UppercaseNameText(name));
    if (member != 0) MoveIntoModule(member, module);
  }
}

void FinishModelAfterRead() {
  OnScriptReadEnd();
  if (HasErrorClass(MessageClass::Warning) &&
      !seam::AskYesNoViaCommandChannels(PStrFrom(LoadListString(kKeepModelWithWarnings)), true)) {
    AbortQuietly();
    return;
  }
  // Definitions read from the file were only stored as texts; install them
  // now that every object they may name exists, functions' parameters first.
  InstallDefinitionsOfRead();
  std::vector<ObjectId> modules;
  TheObjectMap().VisitAll([&](const ObjRef &r) {
    if (ClassInCategory(r->classCode, kFamilyModules) && !IsStartModule(r->id) &&
        !GetTextAttribute(r->id, kAttrContentsText).IsEmpty())
      modules.push_back(r->id);
  });
  uint16_t quiet = QuietMode();
  SetQuietMode(1);
  for (ObjectId m : modules) RebuildModuleMembership(m);
  SetQuietMode(quiet);
  ObjectId model = OpenModelId();
  if (model != 0 && !IsStartModule(model)) MakeTopModule(model);
}

}  // namespace

namespace {

/* Whether the file the last ReadScriptFile read was an XML model file. */
bool lastReadWasXml = false;

/* A module file read to its end whose module is still the current one (or
** holds it) lacked the module's Close: the file was cut short. What was read
** stays; the host learns of the loss from a warning. */
void WarnWhenLeftOpen(ObjectId module, const FileSpec &spec) {
  // An XML file's module ends with its element; the reader checks that.
  if (module == 0 || lastReadWasXml || IsAborted() || !ObjectExists(module)) return;
  int32_t hops = 0;
  for (ObjectId m = CurrentModule(); m != 0 && hops <= kHighestObjectId; m = ParentModule(m), ++hops) {
    if (m != module) continue;
    std::string text = LoadMessage(kMessageModelNotClosed);
    ReplacePlaceholder(text, "%1%", std::string(spec.path.View()));
    ReportText(text, MessageClass::Warning);
    // Later resets clear the error state; the host call keeps the warning.
    KeepErrorClasses();
    return;
  }
}

/* A read while the interactive depth is above zero would read nothing (a
** file never ends while input is interactive): it is refused, and said, so
** that no file's lines go unread in silence. */
bool RefuseReadWhileInteractive(const FileSpec &spec) {
  const int32_t depth = AdjustInteractiveDepth(0);
  if (depth <= 0) return false;
  std::string text = LoadMessage(kMessageReadWhileInteractive);
  const std::string shown = std::to_string(depth);
  FillPlaceholders(text, {{"%1%", spec.path.View()}, {"%2%", shown}});
  ReportText(text, MessageClass::CommandError);
  return true;
}

}  // namespace

XmlModelReader InstallXmlModelReader(XmlModelReader reader) {
  XmlModelReader previous = xmlReader;
  xmlReader = reader != nullptr ? reader : SkipXmlModel;
  return previous;
}

void ReadScriptFile(int32_t, FileSpec spec) {
  if (spec.path.Length() == 0) {
    InstalledChannelServices().readFileName(0, spec);
    if (spec.path.Length() == 0 || IsAborted()) return;
  }
  if (RefuseReadWhileInteractive(spec)) return;
  int32_t attributes = FileAttributes(std::string(spec.path.View()).c_str());
  if (attributes > 0 && (attributes & kFileAttributeDirectory) != 0) {
    // A folder reads as an endless error, never as a script.
    ReportText(LoadListString(kFileOpenFailedLead) + std::string(spec.path.View()) +
                   LoadListString(kFileOpenFailedTail) + ": " + FailureReason(EISDIR),
               MessageClass::CommandError);
    return;
  }
  // A statement run for its output (EvaluateScript) that reads a file
  // answers what the file's statements wrote.
  CaptureHeldAcrossRead held;
  const IoChannel includer = Channels().currentInput;
  IoChannel channel = OpenInputFileChannel(spec);
  if (channel == 0) return;
  bool xml = IsXmlModelFile(channel);
  if (!xml && IsChannelOpen(channel) && !ReadInputFileInEngineCharacters(channel, spec)) return;
  uint8_t previousXml = SetInputIsXml(xml ? 1 : 0);
  SetFileSpecXml(spec, xml);
  SetFileSpecXml(const_cast<FileSpec &>(LastOpenedFile()), xml);
  // Whether names hold dots is the reading file's own setting (its version
  // statement makes it; an XML file has none): a file read from inside
  // another, and an XML file wherever it is read, give the reader back the
  // setting it had, so that a model of a version whose names hold dots
  // reads its names after a link to a newer module as it began.
  const bool readFromFile = includer >= kFirstInputFileChannel && includer <= kLastInputFileChannel;
  const bool restoreDots = xml || readFromFile;
  const bool dots = IsIdentifierChar('.');
  if (!readFromFile) NoteDefinitionsWaitingBeforeRead();
  std::optional<ReadWithoutModel> noModel;
  if (!readFromFile) noModel.emplace();
  try {
    ReadScriptStream(channel);
  } catch (...) {
    // The file read by this call is closed before the failure goes on to
    // its reporter: its remaining lines must never be read as the host's
    // next command.
    if (IsChannelOpen(channel) && Channels().currentInput == channel) CloseInputFileChannel();
    SetInputIsXml(previousXml);
    if (restoreDots) AllowDotInIdentifiers(dots);
    throw;
  }
  SetInputIsXml(previousXml);
  if (restoreDots) AllowDotInIdentifiers(dots);
  lastReadWasXml = xml;
}

bool LastReadWasXml() { return lastReadWasXml; }

void ReadScriptStream(IoChannel channel) {
  BeginLongOperation(1);
  ModelDocumentScope document(InputIsXml() != 0);
  const bool named = channel >= kFirstInputFileChannel && channel <= kLastInputFileChannel &&
                     Channels().channels[channel].name && NamesModelFile(Channels().channels[channel].name->View());
  ModelTextScope modelText(named);
  if (InputIsXml() != 0) {
    AllowDotInIdentifiers(false);
    xmlReader(channel);
  } else {
    LegacyJoiningScope joining;
    // Every text file, whatever its name or version line, runs its
    // statements with the steps typed ones get.
    FileStatementsScope statements;
    // What this model file declares further down, scanned when its first
    // statement ends; a model file read by one of its statements also
    // waits for what the file that read it declares further down.
    std::optional<LaterDeclarations> later;
    const DeclaredLaterTest *outerLater = gLaterInOuterFiles;
    const DeclaredLaterTest thisAndOuter = [&](std::string_view name) {
      return (later && later->DeclaresLater(name)) || (outerLater != nullptr && (*outerLater)(name));
    };
    struct OuterScope {
      const DeclaredLaterTest *saved = gLaterInOuterFiles;
      ~OuterScope() { gLaterInOuterFiles = saved; }
    } outerScope;
    gLaterInOuterFiles = &thisAndOuter;
    while (IsChannelOpen(channel) && Channels().currentInput == channel && !IsInteractive()) {
      // Text the statement before left on its line is this statement.
      std::string left;
      const bool leftOnLine = TakeTextLeftOnLine(channel, left);
      // A file's statements give what typed ones give: the texts the
      // statement before gave are installed before this one is read (the
      // line left over is taken first: installing quietly resets the
      // scanner). In a model or module file a name may mean an object the
      // file declares further down: a text naming one waits for the end.
      if (!ReadingModelText() && !ReadingModelFile()) {
        InstallTextsOfStatement();
      } else {
        if (!later) {
          later.emplace(channel);
          ForgetReachFindings();
        }
        InstallTextsOfStatement(&thisAndOuter);
      }
      StartOverAfterResourceError();
      ResetScanner();
      if (leftOnLine) SetInputChars(left);
      const uint32_t quits = QuitCount();
      DispatchOneStatement();
      // The next statement's reset clears the error state; the host call
      // still sees what this one reported.
      KeepErrorClasses();
      // Memory ran out in the statement, or in the installs the texts of the
      // statement before needed: told there, as typed. Typed input's next
      // call starts over; so does the file's next statement.
      StartOverAfterResourceError();
      // A statement that quit (Quit itself, or a file it read that held
      // one) ended the session: nothing more of this file is read, and the
      // file that read this one stops in turn, its own statement having quit.
      if (QuitCount() != quits) {
        if (IsChannelOpen(channel) && Channels().currentInput == channel) CloseInputFileChannel();
        break;
      }
      if (IsAborted() && AdjustInteractiveDepth(0) <= 0 && IsChannelOpen(channel) &&
          Channels().currentInput == channel)
        StopReadingAfterError();
      OnReadProgress();
    }
  }
  if (IsInteractive() && !IsAborted()) {
    FinishModelAfterRead();
  } else if (!IsAborted() && HasErrorClass(MessageClass::Warning)) {
    EndOutputLine();
  }
  EndLongOperation();
}

void ReadFileForHost(const FileSpec &spec) { ReadScriptFile(kReadCommandId, spec); }

namespace {

/* A reference whose file is found nowhere reads nothing: the module's
** objects are missing from the model, and the reader is told so, with every
** place the file was looked for. */
void WarnLinkedFileNotFound(const Tex &fileReference) {
  // Each place as a full path: a relative one is taken in the engine's
  // current directory.
  auto full = [](const FileSpec &spec) {
    return spec.path.Length() == 0 ? std::string() : FullPathAgainst(EngineCurrentDirectory(), OsPath(spec.path.View()));
  };
  FileSpec looked;
  InstalledChannelServices().refreshFileReference(fileReference, looked);
  std::string places = full(looked);
  const IoChannel input = Channels().currentInput;
  if (input >= kFirstInputFileChannel && input <= kLastInputFileChannel && Channels().channels[input].name) {
    FileSpec beside;
    FileSpecBeside(fileReference, *Channels().channels[input].name, beside);
    const std::string besidePath = full(beside);
    if (!besidePath.empty() && besidePath != places) places += (places.empty() ? "" : " or ") + besidePath;
  }
  // A text that is no file record (a plain path) names no place at all.
  const std::string_view named = LinkedModuleClassAndName(fileReference);
  std::string text = LoadMessage(places.empty() ? kMessageNotAFileRecord : kMessageLinkedFileNotFound);
  FillPlaceholders(text, {{"%1%", named.empty() ? fileReference.View() : named}, {"%2%", places}});
  ReportText(text, MessageClass::Warning);
  // Later resets clear the error state; the host call keeps the warning.
  KeepErrorClasses();
}

/* A record written into a file is relative to that file (a linked module
** kept in a subfolder names the linked modules inside it from there), but
** records are taken in the current directory, the model's folder. A record
** found nowhere there is looked for beside the file being read, so the
** linked modules of a linked file in another folder are read with it. */
void IncludedBesideReadingFile(const Tex &fileReference, FileSpec &spec) {
  const IoChannel input = Channels().currentInput;
  if (input < kFirstInputFileChannel || input > kLastInputFileChannel) return;
  const std::optional<PStr255> &reading = Channels().channels[input].name;
  if (!reading) return;
  FileSpecBeside(fileReference, *reading, spec);
  if (!FileExists(spec.path, spec.volumeRef)) ClearFileSpec(spec);
}

/* A file being read that refers to a linked file not found keeps the
** reference in the module it is read in: the file said the module belongs
** there, and a save must say so again. A reference typed at the command
** input, or read outside a model, leaves nothing behind. */
void KeepLinkOfFileRead(const Tex &fileReference) {
  const IoChannel input = Channels().currentInput;
  if (input < kFirstInputFileChannel || input > kLastInputFileChannel) return;
  const ObjectId module = CurrentModule();
  const std::optional<PStr255> &reading = Channels().channels[input].name;
  if (module == 0 || !ObjectExists(module) || IsStartModule(TopModule(module)) || !reading) return;
  KeepUnresolvedLink(module, fileReference, *reading);
}

/* The module a file being read is read into includes the linked module
** `linked`, read already: the file names it, and a save of that file must
** name it again, though the module lies elsewhere. */
void KeepSharedLinkOfFileRead(ObjectId linked) {
  const IoChannel input = Channels().currentInput;
  if (linked == 0 || input < kFirstInputFileChannel || input > kLastInputFileChannel) return;
  const ObjectId module = CurrentModule();
  if (module == 0 || !ObjectExists(module) || IsStartModule(TopModule(module))) return;
  KeepSharedLinkedModule(module, linked);
}

}  // namespace

ObjectId AddModuleFromText(const Tex &fileReference) {
  if (fileReference.IsEmpty()) return 0;
  FileSpec spec;
  ResolveInputFileReference(fileReference, spec);
  if (spec.path.Length() == 0) IncludedBesideReadingFile(fileReference, spec);
  if (spec.path.Length() == 0) {
    WarnLinkedFileNotFound(fileReference);
    KeepLinkOfFileRead(fileReference);
    return 0;
  }
  size_t at = 0;
  bool listed = ModuleFileListed(spec, at);
  if (listed && !moduleInput) {
    std::string_view name = spec.path.View();
    size_t cut = name.find_last_of("\\/");
    if (cut != std::string_view::npos) name = name.substr(cut + 1);
    WriteString(name);
    WriteString(LoadListString(kModuleAlreadyLoaded));
    EndOutputLine();
    KeepSharedLinkOfFileRead(moduleFiles[at].module);
    return 0;
  }
  // A file read again (a merge) moves its module into the module reading it
  // now; the one that held it still includes it.
  const ObjectId readBefore = listed ? moduleFiles[at].module : 0;
  const ObjectId holderBefore = readBefore != 0 && ObjectExists(readBefore) ? ParentModule(readBefore) : 0;
  if (!listed) moduleFiles.insert(moduleFiles.begin(), ModuleFileNode{spec, 0});
  // The first object created while the file is read is its module; object
  // creation fills the pending record and then drops it.
  PendingModuleFileRecord record;
  record.record = fileReference;
  PendingModuleFileRecord *outer = pendingModule;
  pendingModule = &record;
  SetPendingModuleFileRecord(&record);
  auto restore = [&] {
    pendingModule = outer;
    SetPendingModuleFileRecord(outer != nullptr && outer->object == 0 ? outer : nullptr);
  };
  const uint32_t quits = QuitCount();
  // Read into an open model, the file may change the files it had (a
  // merge): those changes are its to save.
  const ObjectId model = OpenModelId();
  try {
    ModelFileReadScope reading(model != 0 && !IsStartModule(model) ? model : 0);
    ReadScriptFile(kReadCommandId, spec);
  } catch (...) {
    restore();
    throw;
  }
  restore();
  ObjectId module = record.object;
  // A file that quit was not cut short: its Quit ended the reading.
  if (QuitCount() == quits) WarnWhenLeftOpen(module, spec);
  // A linked module whose file does not name it (no Fileinfo line or
  // element) is kept in the file it came from, in that file's format:
  // without a record no save of the model could write it.
  if (module != 0 && !IsAborted() && ObjectExists(module) && ObjectClass(module) != kClassModel &&
      ClassInCategory(ObjectClass(module), kFamilyOwnFile) &&
      GetTextAttribute(module, kAttrFileReference).IsEmpty()) {
    FileSpec file = spec;
    SetFileSpecXml(file, LastReadWasXml());
    Tex own;
    RelativeFileReference(0, ObjectClassAndName(module), file, own);
    SetTextAttribute(module, kAttrFileReference, own);
  }
  if (module != 0 && IsInteractive()) OnModuleRead(module);
  EndOutputLine();
  if (module != 0 && !IsAborted()) ForgetUnresolvedLink(fileReference);
  if (holderBefore != 0 && ObjectExists(readBefore) && ParentModule(readBefore) != holderBefore)
    KeepSharedLinkedModule(holderBefore, readBefore);
  // A merge that read no module leaves the module read before as loaded.
  if (ModuleFileListed(spec, at)) {
    if (module != 0 && !IsAborted())
      moduleFiles[at].module = module;
    else if (!listed)
      moduleFiles.erase(moduleFiles.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return module;
}

ObjectId AddModuleFile(const FileSpec &spec) {
  Tex record;
  RelativeFileReference(0, PStr255{}, spec, record);
  if (record.IsEmpty()) return 0;
  bool dots = AllowDotInIdentifiers(true);
  ObjectId module = 0;
  try {
    module = AddModuleFromText(record);
  } catch (...) {
    AllowDotInIdentifiers(dots);
    throw;
  }
  AllowDotInIdentifiers(false);
  RenameDottedObjects();
  return module;
}

ObjectId AddModuleForHost(const FileSpec &spec) {
  bool saved = SetModuleInputFlag(true);
  ObjectId module = 0;
  try {
    module = AddModuleFile(spec);
  } catch (...) {
    SetModuleInputFlag(saved);
    throw;
  }
  SetModuleInputFlag(saved);
  return module;
}

void ClearReadFileLists() {
  moduleFiles.clear();
  ClearUnresolvedLinks();
  ClearSharedLinkedModules();
}

void ForgetModuleFile(ObjectId module) {
  if (module == 0) return;
  ForgetUnresolvedLinksOf(module);
  ForgetSharedLinkedModulesOf(module);
  for (auto node = moduleFiles.begin(); node != moduleFiles.end(); ++node)
    if (node->module == module) {
      moduleFiles.erase(node);
      return;
    }
}
bool ModuleInputFlag() { return moduleInput; }
bool SetModuleInputFlag(bool on) {
  bool previous = moduleInput;
  moduleInput = on;
  return previous;
}

namespace {
constexpr int32_t kVersionPartCeiling = 100000000;
}  // namespace

void ParseVersionText(std::string_view text, int32_t &major, int32_t &minor) {
  int32_t parts[3] = {0, 0, 0};
  int part = 0;
  for (char c : text) {
    if (c == '.') {
      if (part < 2) ++part;
    } else if (c >= '0' && c <= '9') {
      // A number of any length stays a number past every real version
      // ("Version 99999999999" is newer than this engine), never overflows.
      if (parts[part] < kVersionPartCeiling) parts[part] = parts[part] * 10 + (c - '0');
    }
  }
  major = parts[0];
  minor = parts[1];
}

void ApplyVersionText(std::string_view text) {
  if (text.empty()) return;
  // The statement every saved model or module file begins with.
  const IoChannel input = Channels().currentInput;
  if (input >= kFirstInputFileChannel && input <= kLastInputFileChannel) SetReadingModelText(true);
  int32_t major = 0, minor = 0;
  ParseVersionText(text, major, minor);
  if (major > kNewestMajorVersion) ReportText(LoadListString(kNewerVersionModel), MessageClass::EvaluationError);
  if (major >= 2) AllowDotInIdentifiers(false);
  SetLegacyLineJoining(major < 2 || (major == 2 && minor < 5));
  SetReadingExactTexts(VersionHoldsExactTexts(text));
}

void VersionStatement() {
  std::string text;
  int16_t c = 0;
  while (!AtEndOfInputLine()) {
    ReadInputChar(c);
    if (c == 0 || c == '\r' || c == '\n') break;
    text.push_back(static_cast<char>(c));
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  size_t first = text.find_first_not_of(' ');
  ApplyVersionText(first == std::string::npos ? std::string_view{} : std::string_view(text).substr(first));
}


}  // namespace vosk
