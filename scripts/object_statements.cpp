// object_statements.cpp - create, delete and attribute statements.
#include "scripts/object_statements.h"

#include <algorithm>
#include <string>
#include <vector>

#include "language/token_stream.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/attribute_table.h"
#include "objects/builtin_objects.h"
#include "objects/builtin_texts.h"
#include "objects/class_categories.h"
#include "objects/class_from_text.h"
#include "objects/current_module.h"
#include "objects/definition_changes.h"
#include "objects/statement_installs.h"
#include "objects/dependency_lists.h"
#include "objects/module_readers.h"
#include "objects/named_lists.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "objects/object_name_output.h"
#include "objects/object_moves.h"
#include "objects/object_queries.h"
#include "objects/object_store_hooks.h"
#include "objects/object_store_services.h"
#include "objects/record_accessors.h"
#include "objects/remembered_objects.h"
#include "objects/written_table_shapes.h"
#include "runtime/error_state.h"
#include "runtime/host_hooks.h"
#include "runtime/messages.h"
#include "runtime/numbered_messages.h"
#include "runtime/object_names.h"
#include "runtime/output_sink.h"
#include "runtime/string_list_catalogue.h"
#include "scripts/command_table.h"
#include "scripts/file_reference_records.h"
#include "scripts/io_channels.h"
#include "scripts/script_arguments.h"
#include "scripts/script_reading.h"
#include "scripts/statement_services.h"

namespace vosk {

namespace {

PendingModuleFileRecord *gPendingRecord = nullptr;

constexpr int32_t kCreatableClasses = 16;
constexpr int32_t kFileHoldingClasses = 13;
constexpr int32_t kOptionEchoModuleInput = 3;
constexpr int32_t kOptionConfirmDeletion = 1;
constexpr int32_t kSysvarLookupReset = 31;
constexpr int32_t kClassLinkLibraryFile = 16;

Tex TexOf(std::string_view text) { return TexFromCString(std::string(text).c_str()); }

void ReportCatalogue(CatalogueItem item, MessageClass c) { ReportText(LoadListString(item), c); }

void WriteCreatedConfirmation(int32_t classCode, const NameText &name) {
  std::string text = LoadListString(kCreatedConfirmation);
  SubstituteParameter(text, 1, BuiltinObjectName(kClassClassObject, classCode).View());
  SubstituteParameter(text, 6, name.LowerTail().View());
  EndOutputLine();
  WriteString(PStrFrom(text));
  EndOutputLine();
}

// Module input: the name is one token; an existing object is reused.
// Answers whether the object is to be created, with the name in name; an
// existing object the name gives is also handed back in named, since the
// interactive selection rule may keep the object selected before (a
// library, a built-in), and the statement is about the object it names.
bool ReadModuleInputName(int32_t classCode, NameText &name, Tex &parameters, ObjectId &named) {
  SetIdentifierLookupMode(2);
  bool create = false;
  if (name.Length() == 0) {
    TokenKind kind = NextToken();
    if (kind == kTokenIdentifier) {
      TokenLookupName(name);
      named = TokenObjectId();
      SelectObject(named);
    } else if (kind == kTokenUnknownName) {
      TokenLookupName(name);
      create = true;
    } else if (kind == kTokenEnd) {
      // The name reader starts from this same end of the statement, as it
      // does outside module input; reading on would take the next line for
      // the name.
      UngetToken(kTokenEnd);
      NameText unique;
      MakeUniqueName(unique);
      ReadNewObjectName(name, parameters, PStr255{}, classCode, unique);
      create = true;
    } else {
      ReportCatalogue(kModuleInputBadWord, MessageClass::EvaluationError);
    }
  } else {
    named = FindObjectByName(name);
    if (named != 0) SelectObject(named);
    else create = true;
  }
  if (seam::SystemVariableValue(kSysvarLookupReset) == 1) SetIdentifierLookupMode(0);
  return create;
}

bool IsLinkedFileClass(int32_t c) { return c == kClassLinkLibraryFile; }

}  // namespace

void SetPendingModuleFileRecord(PendingModuleFileRecord *record) { gPendingRecord = record; }

void NewObject(int32_t classCode, const NameText &givenName) {
  if (IsAborted()) return;
  if (!ClassInCategoryMask(classCode, kCreatableClasses)) {
    ReportCatalogue(kClassCannotBeCreated, MessageClass::CommandError);
    return;
  }
  StatementServices &services = TheStatementServices();
  NameText name = givenName;
  Tex parameters;
  bool create = false;
  ObjectId named = 0;  // the existing object a module-input statement names
  bool moduleInput = ModuleInputFlag() || classCode == kClassAttribute;
  if (!moduleInput) {
    if (name.Length() == 0) {
      NameText unique;
      MakeUniqueName(unique);
      ReadNewObjectName(name, parameters, PStr255{}, classCode, unique);
      create = true;
    } else if (classCode != kClassLocalName) {
      create = true;
      if (IsInteractive() && QuietMode() != 1) WriteCreatedConfirmation(classCode, name);
    }
  } else {
    create = ReadModuleInputName(classCode, name, parameters, named);
  }
  if (IsAborted()) return;
  if (create) {
    // A name that is still taken (a clash that could not be resolved)
    // leaves the existing object selected: nothing is created.
    try {
      // The object made is the statement's object even where the
      // interactive selection rule keeps the one before (a library).
      const ObjectId made = DefineBuiltinObject(name, classCode, 0);
      if (made != 0 && CurrentObject() != made) MakeCurrentObject(made);
    } catch (const xDuplicateName &) {
      SelectObject(FindObjectByName(name));
    } catch (const xOidExists &) {
    } catch (const xNullOid &) {
    }
  } else if (moduleInput && ModuleInputFlag()) {
    ObjectId selected = named != 0 ? named : CurrentObject();
    if (selected != 0 && ObjectClass(selected) != classCode)
      ChangeClassFromText(selected, TexOf(BuiltinObjectName(kClassClassObject, classCode).View()));
  }
  ObjectId object = !create && named != 0 ? named : CurrentObject();
  if (IsAborted() || object == 0) {
    if (IsAborted()) {
      ClearErrorState();
      AbortQuietly();
    }
    return;
  }
  int32_t c = ObjectClass(object);
  if (classCode == kClassUserFunction) {
    if (parameters.IsEmpty()) ReadParameterText(parameters);
    if (!parameters.IsEmpty()) SetTextAttribute(object, kAttrParameterText, parameters);
    else if (IsInteractive()) ObjectAttributeHook(object, kAttrParameterText, 0);
  }
  ObjectId module = CurrentModule();
  if (ParentModule(object) == 0 && module != 0 && !Encloses(object, module)) {
    if (ClassInCategoryMask(c, kCategoryModelObjects)) SetParentModule(object, module);
    else if (ClassInCategoryMask(c, kFileHoldingClasses)) RegisterTopModuleMember(object);
  }
  // Past the Close of the top module of a file read no module is current.
  // An object made there still belongs to the open model: outside every
  // module no save would write it.
  const ObjectId model = ModuleStatementsWorkIn();
  if (ParentModule(object) == 0 && module == 0 && model != 0 && ClassInCategoryMask(c, kCategoryModelObjects) &&
      !Encloses(object, model))
    SetParentModule(object, model);
  if (object != services.openModelId() && object != module && module != 0 &&
      ParentModule(object) != module && services.engineState() != 0 && c != kClassAttribute &&
      ClassInCategoryMask(c, kCategoryModelObjects))
    services.moveObjectToModule(object, module);
  if (seam::OptionFlag(kOptionEchoModuleInput) && ModuleInputFlag()) {
    WriteCatalogueText(kModuleInputEchoLead);
    WritePaddedName(name, kNameTextMaxLength);
    EndOutputLine();
  }
  if (IsAborted()) {
    ClearErrorState();
    AbortQuietly();
    return;
  }
  if (ClassInCategory(c, kClassModule)) {
    if (services.openModelId() == 0 && services.engineState() != 0) services.setOpenModelObject(object);
    services.newModuleStatement(object, 0);
  }
  if (IsLinkedFileClass(c)) services.documentSetModule(object);
  if (gPendingRecord != nullptr && c != kClassAttribute) {
    gPendingRecord->object = object;
    DefaultFileReference(object, gPendingRecord->record);
    gPendingRecord = nullptr;
  }
}

ObjectId CreateObjectInModule(const NameText &name, int32_t classCode) {
  ObjectId object = DefineBuiltinObject(name, classCode, 0);
  if (object == 0) return 0;
  ObjectId module = CurrentModule();
  if (ClassInCategoryMask(classCode, kCategoryModelObjects) && module != 0 && object != module)
    TheStatementServices().moveObjectToModule(object, module);
  if (classCode == kClassUserFunction && GetTextAttribute(object, kAttrParameterText).IsEmpty())
    SetTextAttribute(object, kAttrParameterText, TexOf(LoadListString(kDefaultParameterText)));
  if (ClassInCategoryMask(classCode, kFileHoldingClasses)) RegisterTopModuleMember(object);
  return object;
}

namespace {

std::vector<ObjectId> ListedIds(ObjectId object, int32_t n) {
  std::vector<ObjectId> ids;
  ForEachListedObject(AttributeOidList(object, n), [&](ObjectId id) {
    ids.push_back(id);
    return false;
  });
  return ids;
}

// A user that has no parsed definition loses its links to the object; one
// that has is only told to the host (its definition is re-installed last).
void UnlinkUsers(ObjectId object) {
  for (int32_t list : {kAttrDependants, kAttrOtherDependants}) {
    for (ObjectId user : ListedIds(object, list)) {
      if (ObjectById(user) == nullptr) continue;
      if (GetAttributeCopy(user, kAttrDefinition).kind != kEmpty) {
        OnObjectReference(user, object);
      } else {
        RemoveFromAttributeList(user, kAttrInputs, object);
        RemoveFromAttributeList(user, kAttrOtherInputs, object);
        RemoveFromAttributeList(object, kAttrDependants, user);
        RemoveFromAttributeList(object, kAttrOtherDependants, user);
      }
      ClearErrorState();
    }
  }
}

// The objects whose parsed definitions name the object, and those whose
// parsed definition is a table over their own list while their Domain or
// Statedata names the object: the parse laid the table out by that list,
// which goes with the object. (A module's contents outlive it: they move up
// into its parent.)
std::vector<ObjectId> ParsedUsers(ObjectId object) {
  std::vector<ObjectId> users;
  for (int32_t list : {kAttrDependants, kAttrOtherDependants, kAttrListUsers})
    for (ObjectId user : ListedIds(object, list))
      if (ObjectById(user) != nullptr && GetAttributeCopy(user, kAttrDefinition).kind != kEmpty &&
          (list != kAttrListUsers ||
           TextWritesTableOverItself(GetTextAttribute(user, kAttrDefinitionText).View())) &&
          std::find(users.begin(), users.end(), user) == users.end())
        users.push_back(user);
  return users;
}

// Brings each user up to date after a deletion with a clean error state:
// a user whose definition now fails aborts, and an aborted engine writes no
// attribute, so without the clear the users after it would keep results and
// definitions that name the deleted object. What each step reports stays
// recorded for the host's call.
template <class Step>
void UpdateEachUser(const std::vector<ObjectId> &users, Step &&step) {
  for (ObjectId user : users) {
    if (ObjectById(user) == nullptr) continue;
    KeepErrorClasses();
    ClearErrorState();
    step(user);
  }
}

}  // namespace

void DeleteObjectAndReferences(ObjectId object) {
  if (object == 0 || ObjectById(object) == nullptr) return;
  StatementServices &services = TheStatementServices();
  ObjectId parent = ParentModule(object);
  std::vector<ObjectId> users = ListedIds(object, kAttrDependants);
  const std::vector<ObjectId> parsedUsers = ParsedUsers(object);
  ObjectId sysvar63 = services.sysvar63Object();
  for (ObjectId user : users)
    if (sysvar63 != 0 && user == sysvar63) services.setSysvar63Text(TexOf(LoadListString(kSysvar63ListDefinition)));
  int32_t c = ObjectClass(object);
  if (ClassInCategoryMask(c, kFileHoldingClasses)) UnlinkUsers(object);
  if (ClassInCategoryMask(c, kCategoryModelObjects)) {
    if (ClassInCategory(c, kClassModule)) {
      ForgetModuleFile(object);
      services.documentForgetModule(object);
      services.deleteObjectTree(object);
    } else {
      if (IsInteractive() && QuietMode() != 1 && seam::OptionFlag(kOptionConfirmDeletion) &&
          !IsStartModule(TopModule(parent))) {
        std::string text = LoadListString(kDeleteConfirmation);
        SubstituteParameter(text, 1, NameTextDisplayForm(ObjectName(object)).View());
        WriteString(PStrFrom(text));
        EndOutputLine();
      }
      if (parent != 0) RemoveFromAttributeList(parent, kAttrContents, object);
      DetachAttribute17Links(object);
      DetachListLinks(object);
      UnlinkReferenceTarget(object);
      RemoveObject(object);
      if (parent != 0) DetachAttribute19Links(parent);
    }
    SelectObject(parent);
  } else {
    // Built-ins, words of the language and system objects stay: one report
    // names the object, and nothing changes.
    std::string message = LoadListString(kObjectCannotBeChanged);
    message.append(": ").append(ObjectClassAndName(object).View());
    ReportText(message, MessageClass::CommandError);
    return;
  }
  // A function whose definition is installed afresh below declares its
  // parameters then: declaring them here too would tell their fault twice.
  users.erase(std::remove_if(users.begin(), users.end(),
                             [&](ObjectId user) {
                               return std::find(parsedUsers.begin(), parsedUsers.end(), user) != parsedUsers.end();
                             }),
              users.end());
  UpdateEachUser(users, [](ObjectId user) {
    Tex text = GetTextAttribute(user, kAttrParameterText);
    if (!text.IsEmpty()) seam::InstallDefinition(user, text);
  });
  // A parsed definition still names the deleted object: its text is set
  // again, so the user and what depends on it compute afresh and report
  // the missing name instead of a result kept from the object. The fault is
  // told here, once, as a model holding that text tells it when opened; it
  // is the user's, not the deletion's, which stands: the call succeeds, and
  // its error code carries the class of what was told.
  {
    RedoneDefinitions redone;
    UpdateEachUser(parsedUsers, [](ObjectId user) {
      Tex text = GetTextAttribute(user, kAttrDefinitionText);
      if (!text.IsEmpty()) SetTextAttribute(user, kAttrDefinitionText, text);
    });
  }
  if (!parsedUsers.empty()) {
    KeepErrorClasses();
    ClearErrorState();
  }
}

void DeleteListedObject(ObjectId object) { DeleteObjectAndReferences(object); }

namespace {

/* The texts a file stores beside a definition that are read back as the
** read ends (ParseStoredResults). */
bool TakenWhereTheReadEnds(int32_t n) {
  return n == kAttrResult || n == kAttrProbResult || n == kAttrDiscreteness || n == kAttrNamedObjects ||
         n == kAttrSelfNamedObjects;
}

}  // namespace

void SetObjectAttribute(ObjectId *object, int32_t n, const Tex &text) {
  if (AttributeInGlobalSet(n) && IsInteractive()) {
    ReportCatalogue(kProtectedAttributeText, MessageClass::EvaluationError);
    return;
  }
  if (object == nullptr || *object == 0) return;
  int32_t c = ObjectClass(*object);
  bool fixedDefinition = n == kAttrDefinitionText &&
                         (c == kClassAttribute || c == kClassBuiltinFunction || c == kClassReservedWord);
  ObjectId guarded = TheStatementServices().sysvar62Object();
  if (fixedDefinition || (guarded != 0 && *object == guarded && QuietMode() != 1)) {
    std::string message = LoadListString(kObjectCannotBeChanged);
    message.append(": ").append(ObjectClassAndName(*object).View());
    ReportText(message, MessageClass::EvaluationError);
    return;
  }
  switch (n) {
    case kAttrClass:
      ChangeClassFromText(*object, text);
      if (!IsAborted()) KeepClassGivenAfterDefinition(*object);
      break;
    case kAttrIdentifier:
      // The record keeps its id when renamed, so *object stays valid.
      RenameObject(*object, text);
      break;
    case kAttrParentModule:
      // Where an object lies is given by the blocks of the file and the
      // modules' contents lines, which keep both halves of the containment
      // in step. A text here would stand in for the parent: the object
      // would seem to lie nowhere while its module still listed it, and a
      // later move would leave it listed in two modules.
      break;
    case kAttrFileReference:
      // A file being read names its own file, and where that file was
      // found wins. Typed input reads no file: the record typed names the
      // file meant, while the file opened last (the model's, a script's)
      // would make the next save write this object over that file.
      if (IsInteractive())
        SetTextAttribute(*object, n, text);
      else
        AdoptFileReference(*object, text);
      break;
    default:
      // A file's saved result, discreteness or named objects are taken
      // where the read ends, with the definition read with them.
      if (!IsInteractive() && TakenWhereTheReadEnds(n)) WaitForEndOfRead(*object);
      SetTextAttribute(*object, n, text);
      break;
  }
}

Tex GetAttributeTex(ObjectId object, int32_t n) {
  if (n == kAttrClass) return TexOf(ClassNameOf(object).View());
  if (n == kAttrIdentifier) {
    PStr255 display = NameTextDisplayForm(ObjectName(object));
    ObjRef record = ObjectById(object);
    std::string name = !record.IsNull() && record->temporary ? "." : "";
    name.append(display.View());
    return TexOf(name);
  }
  return GetTextAttribute(object, n);
}

void GetAttributePStr(ObjectId object, int32_t n, PStr255 &out) {
  if (n == kAttrClass) {
    out = ClassNameOf(object);
    return;
  }
  if (n == kAttrIdentifier) {
    out = NameTextDisplayForm(ObjectName(object));
    return;
  }
  out = GetTextAttribute(object, n).ToPStr255();
  if (out.bytes[0] == 0 && ObjectClass(object) == kClassBuiltinFunction) {
    if (n == kAttrDescription) out = CodeName(BuiltinFunctionIndex(object));
    else if (n == 53) out = CodeAltName(BuiltinFunctionIndex(object));
  }
}

}  // namespace vosk
