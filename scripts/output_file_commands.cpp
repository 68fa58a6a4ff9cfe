// output_file_commands.cpp - saving from a statement, log and transcript
// files, and the commands that pause, resume and close them.
//
// Log channels 21 to 23 receive a copy of everything written to the command
// output; channel 16 is the transcript. Files opened here exist under a
// temporary name until their channel closes, then replace their target.
#include "scripts/output_file_commands.h"

#include <cmath>

#include "host/model_state.h"
#include "language/token_stream.h"
#include "objects/attribute_numbers.h"
#include "objects/class_categories.h"
#include "objects/current_module.h"
#include "objects/module_readers.h"
#include "objects/module_writer.h"
#include "objects/object_creation.h"
#include "objects/object_moves.h"
#include "objects/record_accessors.h"
#include "objects/system_variables.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/host_hooks.h"
#include "runtime/messages.h"
#include "runtime/object_names.h"
#include "runtime/oid_list_text.h"
#include "runtime/output_sink.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/system_services.h"
#include "scripts/file_reference_records.h"
#include "scripts/file_specs.h"
#include "scripts/files_kept_by_modules.h"
#include "scripts/io_channels.h"
#include "scripts/line_reader.h"
#include "scripts/model_document.h"
#include "scripts/model_file_header.h"
#include "scripts/script_arguments.h"
#include "scripts/script_reading.h"
#include "scripts/statement_services.h"
#include "scripts/text_model_writer.h"
#include "scripts/xml_writer.h"

namespace vosk {

namespace {

constexpr int32_t kDefinitionMode = 14;
constexpr int32_t kSaveModeVariable = 41;
constexpr int32_t kModelFileSave = 1;
constexpr int32_t kPersistentLookupVariable = 31;
constexpr int32_t kEngineHasFile = 2;
constexpr int32_t kUserAttribute = 23;
constexpr int32_t kTimeAttribute = 24;
// Reserved words of the statements here.
constexpr int32_t kLoggingWord = 20;
constexpr int32_t kUndefinedWord = 21;
constexpr int32_t kFileWord = 32;
constexpr int32_t kNotCurrentModuleWord = 33;
constexpr int32_t kSelectionWord = 34;
constexpr int32_t kRefusedWord = 35;
// Command ids.
constexpr int32_t kLogCommand = 5;
constexpr int32_t kEditCommand = 6;
constexpr int32_t kPlotCommand = 7;
constexpr int32_t kTranscriptAllCommand = 23;
constexpr int32_t kOutputCommand = 24;
constexpr int32_t kStopCommand = 27;
constexpr int32_t kPauseTranscriptCommand = 29;
constexpr int32_t kInputCommand = 31;
constexpr int32_t kAppendCommand = 32;
constexpr int32_t kResultsCommand = 33;
constexpr int32_t kResumeTranscriptCommand = 34;
constexpr int32_t kModuleInputOnCommand = 40;
constexpr int32_t kIdleCommand = 59;
// Classes saved in a file of their own.
constexpr int32_t kCategoryOwnFile = 4;

bool IsObjectToken(TokenKind kind) { return kind == kTokenIdentifier && TokenObjectId() != 0; }

int32_t ReservedWordOf(TokenKind kind) {
  if (!IsObjectToken(kind) || ObjectClass(TokenObjectId()) != kClassReservedWord) return -1;
  return BuiltinNumber(TokenObjectId());
}

bool Stopped() { return IsAborted() || HasErrorClass(MessageClass::QuietAbort); }

bool ModelHoldsModule() {
  const ObjectId model = TheStatementServices().openModelId();
  return model != 0 && ContainsModule(model);
}

void WriteCatalogueLine(CatalogueItem item) {
  WriteString(LoadListString(item));
  EndOutputLine();
}

struct SaveOptions {
  int32_t writer = 0;
  bool model = false;
  bool module = false;
  bool currentModule = true;
  bool selection = false;
  int32_t mode = kDefinitionMode;
  OidList list;
  FileSpec target{};
};

void ReadSaveWords(SaveOptions &o) {
  TokenKind kind = NextToken();
  if (kind == kTokenNumber) o.writer = static_cast<int32_t>(std::lround(TokenNumber()));
  else UngetToken(kind);

  kind = NextToken();
  const ObjectId word = IsObjectToken(kind) ? TokenObjectId() : 0;
  if (word != 0 && ObjectClass(word) == kClassClassObject && BuiltinNumber(word) == kClassModel) {
    o.model = true;
    o.currentModule = false;
  } else if (word != 0 && ObjectClass(word) == kClassClassObject &&
             ClassInCategoryMask(BuiltinNumber(word), kCategoryOwnFile)) {
    o.module = true;
    o.currentModule = false;
  } else {
    UngetToken(kind);
  }

  kind = NextToken();
  switch (ReservedWordOf(kind)) {
    case kSelectionWord:
      o.selection = true;
      break;
    case kNotCurrentModuleWord:
      o.currentModule = false;
      break;
    case kRefusedWord:
      ReportText(LoadListString(kSaveWordMisplaced), MessageClass::CommandError);
      break;
    default:
      UngetToken(kind);
  }
}

// Attribute words, object lists and the file named after reserved word 32.
// Answers true when the statement ended without naming a file.
bool ReadSaveTargets(SaveOptions &o) {
  for (;;) {
    const TokenKind kind = NextToken();
    if (kind == kTokenEnd) return true;
    if (!IsObjectToken(kind)) {
      ReportText(LoadListString(kSaveExpectsObjectName), MessageClass::CommandError);
      return false;
    }
    const ObjectId object = TokenObjectId();
    const int32_t c = ObjectClass(object);
    if (c == kClassAttribute) {
      o.mode = BuiltinNumber(object);
      OnSaveTarget(o.mode);
      continue;
    }
    if (ClassInCategoryMask(c, kCategoryModelObjects)) {
      UngetToken(kind);
      ReadOidListFromInput(o.list, GetCategoryMask(kCategoryModelObjects));
      continue;
    }
    if (c == kClassReservedWord && BuiltinNumber(object) == kFileWord) {
      const Tex rest = ReadRestOfInput(0);
      if (!rest.IsEmpty()) MakeFileSpec(o.target, rest.ToPStr255(), 0, 0);
      return false;
    }
    UngetToken(kind);
    return false;
  }
}

// The objects a save writes when the statement lists none: the current
// module, or the open model for a selection or when the current module is
// not wanted.
void DefaultSaveList(SaveOptions &o) {
  OidListInsert(o.currentModule && !o.selection ? ModuleStatementsWorkIn() : TheStatementServices().openModelId(),
                o.list);
}

void CompleteEndedStatement(SaveOptions &o, bool copy, ObjectId target) {
  StatementServices &model = TheStatementServices();
  const bool opened = model.engineState() == kEngineHasFile;
  if (opened && (!o.currentModule || !ModelHoldsModule()) && !o.selection) {
    CopyModelFilePath(o.target);
    // The model's own file is written in the format it holds, which its
    // file reference records, whatever its name.
    // A model with no file yet has no record to ask, and asking would
    // report that.
    const ObjectId top = model.openModelId();
    FileSpec own{};
    if (FileSpecIsSet(o.target) && AttributeAsText(top, kAttrFileReference).Length() != 0 &&
        ModuleFileSpec(top, false, false, own) && FileSpecEquals(own, o.target))
      SetFileSpecXml(o.target, FileSpecIsXml(own));
  }
  else if (!(opened && !o.currentModule)) MakeFileSpec(o.target, ObjectIdentifierText(target), 0, 0);
  if (ForceWrite() || (o.currentModule && ModelHoldsModule() && !o.selection))
    ReadFileNameArgumentPrompted(copy ? kSaveCopyFilePrompt.item : kSaveFilePrompt.item, o.target, PStr255{});
  int32_t current = o.currentModule, selection = o.selection, mode = o.mode;
  if (!IsAborted()) AskSaveOptions(current, selection, mode);
  if (o.list.IsEmpty()) DefaultSaveList(o);
  PStr255 user;
  CurrentUserName(user);
  for (OidListNode *x = o.list.First(); x != nullptr; x = x->next) {
    if (IsModuleLike(x->id)) SetUserAndTimeAttributes(x->id, kUserAttribute, kTimeAttribute, user);
    else if (o.selection) ReportText(LoadListString(kSaveSelectionNotModule), MessageClass::CommandError);
  }
}

// A file of definitions names the modules of a file of their own inside
// the listed modules by their files alone: each must have one that holds
// what the model holds, or the file would lose them.
bool FileHoldsListedModules(const FileSpec &spec, const OidList &list) {
  for (OidListNode *x = list.First(); x != nullptr; x = x->next)
    if (IsModuleLike(x->id) && !TheModelDocument().CopyHoldsWholeTree(x->id, spec)) return false;
  return true;
}

/* Whether a module the list names holds the object, which is then written
** inside it and nowhere else: read back, a second copy would be a second
** object beside the first. */
bool HeldByListedModule(ObjectId object, const OidList &list) {
  const ObjectId parent = ParentModule(object);
  for (const OidListNode *y = list.First(); y != nullptr; y = y->next)
    if (y->id != object && IsModuleLike(y->id) && Encloses(y->id, parent)) return true;
  return false;
}

/* A file of definitions is a model file, in the format of the channel it
** goes to: it is written by the model file's own writer, so every text
** comes back as it was (a text the plain line would change takes the exact
** form). The model's settings go with the model; each listed module is
** written with its contents, linked modules inside it as references to
** their files. In XML each listed object is an element of the file's root,
** as the model document writes a module file. */
void WriteDefinitionsFile(const OidList &list) {
  TextModelWriter writer;
  const bool xml = IsWritingXml();
  writer.BeginFile();
  const ObjectId model = TheStatementServices().openModelId();
  if (model != 0 && ObjectClass(model) == kClassModel && OidListContains(model, list)) writer.WriteModelSettings();
  writer.WriteModelExtras();
  for (OidListNode *x = list.First(); x != nullptr && !Stopped(); x = x->next) {
    if (ObjectById(x->id) == nullptr || HeldByListedModule(x->id, list)) continue;
    if (xml) TheXmlWriter()->WriteObject(x->id, true);
    else if (IsModuleLike(x->id)) writer.WriteModule(x->id);
    else writer.WriteObject(x->id);
  }
  writer.EndFile();
}

}  // namespace

void WriteObjectsToFile(FileSpec spec, bool selection, bool copy, bool currentModule, const OidList &list,
                        int32_t mode) {
  // A listed module may be written to its own file; the file of any other
  // module of the model is that module's only copy.
  if (!selection && RefuseFileOfAnotherModule(spec, [&list](ObjectId id) { return OidListContains(id, list); }))
    return;
  // A file's name and content agree: a name of either model format gets
  // that format, any other name keeps the format its file record carries (the
  // model's own file, or text for a name the statement gave). A listing of
  // another attribute is no model file, and the XML format holds nothing
  // else.
  if (!selection) {
    SetFileSpecXmlByName(spec);
    if (mode != kDefinitionMode && FileSpecIsXml(spec)) {
      ReportText(LoadListString(kXmlFileHoldsDefinitionsOnly), MessageClass::CommandError);
      return;
    }
  }
  if (!selection && mode == kDefinitionMode && !FileHoldsListedModules(spec, list)) return;
  const int32_t kept = ExchangeSystemVariable41(kModelFileSave);
  WriteCatalogueLine(kObjectsWrittenLine);
  BeginLongOperation(2);
  bool written = false;
  if (!selection) {
    bool existed = false;
    const IoChannel channel =
        OpenOutputChannel(FileSpecIsXml(spec) ? kXmlModelChannel : kTextModelChannel, spec, existed);
    if (channel != kCommandOutputChannel) {
      SetOutputChannel(channel);
      if (mode == kDefinitionMode) {
        WriteDefinitionsFile(list);
      } else {
        WriteModelFileHeader();
        WriteListedObjects(list, reinterpret_cast<void *>(static_cast<intptr_t>(mode)), currentModule, false);
      }
      FlushChannelBuffer(channel);
      // An abort while writing discards the temporary file at the close.
      written = !IsAborted();
      CloseChannel(channel);
      SetOutputChannel(kCommandOutputChannel);
    }
  } else {
    WriteListedObjects(list, reinterpret_cast<void *>(static_cast<intptr_t>(mode)), currentModule, true);
    written = !IsAborted();
  }
  WriteCatalogueLine(kObjectsEndLine);
  EndLongOperation();
  // Only a file written whole gives the model a file.
  if (written && mode == kDefinitionMode && (!currentModule || !ModelHoldsModule())) {
    TheStatementServices().setEngineState(kEngineHasFile);
    if (!copy) {
      if (!selection) SetModelFilePath(spec);
      TheStatementServices().clearModelChanged();
    }
  }
  EndOutputLine();
  (void)ExchangeSystemVariable41(kept);
}

void SaveWithWriterCommand(bool readArgs, bool copy) {
  // The reset must not hide from the host what earlier statements of the
  // same call reported.
  const uint16_t recorded = HostCallClasses();
  ResetAllErrors();
  RestoreHostCallClasses(recorded);
  // With no model open a save has nothing to write: it is refused before it
  // asks for a name or opens a file, and the output stays where it is.
  if (DocumentModel() == 0) {
    ReportText(LoadListString(kNoModelOpen), MessageClass::CommandError);
    return;
  }
  StatementServices &model = TheStatementServices();
  SetForceWrite(!(DocumentHasChanges() && model.engineState() == kEngineHasFile));
  const int32_t kept41 = GetSystemVariable(kSaveModeVariable);

  SaveOptions o;
  bool ended = true;
  if (readArgs) {
    ReadSaveWords(o);
    ended = ReadSaveTargets(o);
  } else {
    int32_t current = o.currentModule, selection = o.selection, mode = o.mode;
    AskSaveOptions(current, selection, mode);
  }
  const ObjectId target = o.currentModule ? ModuleStatementsWorkIn() : model.openModelId();
  if (ended) CompleteEndedStatement(o, copy, target);
  // A file named with no objects before it gets what the statement without
  // a file would write: an empty list would leave a file of the header
  // alone, reported as written.
  else if (o.list.IsEmpty()) DefaultSaveList(o);

  if (!Stopped()) {
    if (!o.model && !o.module) {
      WriteObjectsToFile(o.target, o.selection, copy, o.currentModule, o.list, o.mode);
    } else {
      (void)ExchangeSystemVariable41(kModelFileSave);
      DocumentSelectWriter(o.writer);
      const bool named = FileSpecIsSet(o.target) && !ended;
      // A model file named for a format is written in it; a result file
      // keeps its writer's own format whatever its name.
      if (named && o.writer == 0) SetFileSpecXmlByName(o.target);
      if (o.model && !named) {
        DocumentSaveModel();
      } else {
        const bool ask = !(o.module && !named);
        TheModelDocument().SaveModule(DocumentHoldingModule(target), ask, ask, named ? &o.target : nullptr);
      }
      DocumentSelectWriter(0);
      UngetToken(kTokenEnd);
    }
  }
  SetForceWrite(false);
  if (GetSystemVariable(kPersistentLookupVariable) == 1) SetIdentifierLookupMode(0);
  (void)ExchangeSystemVariable41(kept41);
}

int32_t ChannelForCommand(int32_t id) {
  switch (id) {
    case kLogCommand:
    case kInputCommand:
    case kAppendCommand:
    case kResultsCommand:
      // A file name read from the raw line may follow the word.
      switch (TakeReservedWordBeforeText({kLoggingWord, kUndefinedWord})) {
        case kLoggingWord:
          return 22;
        case kUndefinedWord:
          return 23;
        default:
          return 21;
      }
    case kTranscriptAllCommand:
    case kOutputCommand:
    case kPauseTranscriptCommand:
    case kResumeTranscriptCommand:
      return 16;
    default:
      return kTextModelChannel;
  }
}

void SaveCommand(const CommandCall &) { SaveWithWriterCommand(true, true); }

void WriteObjectsToFileCommand(const CommandCall &call) {
  const IoChannel channel = static_cast<IoChannel>(ChannelForCommand(call.id));
  if (AdjustInteractiveDepth(0) > 0) return;
  PStr255 code;
  FileTypeCode(channel, code);
  FileSpec spec{};
  ReadFileNameArgumentPrompted(kOutputFilePrompt.item, spec, code);
  if (Stopped()) return;
  bool existed = false;
  const IoChannel opened = OpenOutputChannel(channel, spec, existed);
  if (call.id != kTranscriptAllCommand || opened == kCommandOutputChannel) return;
  SetOutputChannel(opened);
  const ObjectId model = TheStatementServices().openModelId();
  if (model != 0) WriteObjectText(model, kDefinitionMode, false, false);
  WriteCatalogueLine(kTranscriptModelEnd);
  FlushChannelBuffer(opened);
  SetOutputChannel(kCommandOutputChannel);
}

void ChannelCommand(const CommandCall &call) {
  const IoChannel channel = static_cast<IoChannel>(ChannelForCommand(call.id));
  if (AdjustInteractiveDepth(0) > 0) return;
  switch (call.id) {
    case kOutputCommand:
    case kInputCommand:
      CloseChannel(channel);
      break;
    case kStopCommand:
      StopReadingAfterError();
      break;
    case kPauseTranscriptCommand:
    case kResultsCommand:
      SetChannelPaused(channel, true);
      break;
    case kAppendCommand:
    case kResumeTranscriptCommand:
      SetChannelPaused(channel, false);
      break;
    default:
      break;
  }
}

void CloseCommand(const CommandCall &) {
  const TokenKind kind = NextToken();
  int32_t id = -1;
  if (IsObjectToken(kind) && ObjectClass(TokenObjectId()) == kClassCommandWord) id = BuiltinNumber(TokenObjectId());
  else UngetToken(kind);
  switch (id) {
    case kLogCommand:
      CloseChannel(static_cast<IoChannel>(21));
      return;
    case kEditCommand:
      CloseChannel(static_cast<IoChannel>(22));
      return;
    case kPlotCommand:
      CloseChannel(static_cast<IoChannel>(23));
      return;
    case kTranscriptAllCommand:
      CloseChannel(static_cast<IoChannel>(16));
      return;
    case kModuleInputOnCommand:
      (void)SetModuleInputFlag(false);
      return;
    case kIdleCommand:
      return;
    default:
      ReportText(LoadListString(kCloseNamesNothing), MessageClass::CommandError);
  }
}

}  // namespace vosk
