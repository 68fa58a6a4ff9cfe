/*
** attribute_upkeep.cpp - the change upkeep dispatcher, the check of
** results and the two mass rechecks.
*/
#include "objects/attribute_upkeep.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "objects/attribute_numbers.h"
#include "objects/attribute_reads.h"
#include "objects/attribute_store.h"
#include "objects/attribute_table.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/class_from_text.h"
#include "objects/current_module.h"
#include "objects/definition_changes.h"
#include "objects/definition_state.h"
#include "objects/statement_installs.h"
#include "objects/definition_texts.h"
#include "objects/dependency_lists.h"
#include "objects/evaluation_reports.h"
#include "objects/module_readers.h"
#include "objects/named_lists.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "objects/object_moves.h"
#include "objects/object_store_services.h"
#include "objects/object_value.h"
#include "objects/parsed_text_marks.h"
#include "objects/record_accessors.h"
#include "objects/remembered_objects.h"
#include "objects/value_compute_services.h"
#include "objects/written_table_shapes.h"
#include "runtime/array.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/host_hooks.h"
#include "runtime/messages.h"
#include "runtime/object_names.h"
#include "runtime/output_sink.h"
#include "runtime/printed_object.h"
#include "runtime/stack_guard.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/told_reading_warnings.h"
#include "runtime/value.h"
#include "scripts/io_channels.h"
#include "scripts/time_step.h"

namespace vosk {

namespace {

constexpr int32_t kAttrCheckEnabled = 31;
constexpr int32_t kAttrIndexElements = 91;
constexpr int32_t kTypeCheckVariable = 39;
constexpr int32_t kResultCheckVariable = 40;
constexpr int32_t kCategoryVariableLike = 17;
constexpr ObjectId kLastCheckedId = 15358;
/* System variables a constant may name and stay constant. */
constexpr int32_t kConstantSystemVariables[] = {62, 64, 65, 76, 77, 91};

bool gCheckMessageReported = false;
/* Set while a definition that fails its type check stands instead of being
** put back to wait (TypeFaultsKept). */
bool gKeepTypeFaults = false;
/* Objects whose type check failed and was told, with the definition text
** it was told of. */
std::map<ObjectId, std::string> gTypeFaultsTold;
/* The checks being evaluated, innermost last: the object and the Time step
** of the value checked. A check that reaches its own object at the same
** step (a function's check that calls the function) meets that object
** unchecked: checking it again would evaluate the same check without end
** and report its failure at every level. A series' steps computed inside
** the check of the series are other values and are checked each. */
struct RunningCheck {
  ObjectId id;
  int32_t step;
};
std::vector<RunningCheck> gChecksRunning;

/* Typed input: a text is installed as it is written, and a question is
** asked. A text a file's statement writes waits for the end of that
** statement (InstallTextsOfStatement), where the same steps run. */
bool TypedInput() { return seam::IsInteractive(); }
/* Whether the steps typed input gets run: typed input and every statement
** of a text file (the one switch, StepsRunAsTyped). */
bool AsTyped() { return StepsRunAsTyped(); }
bool VariableLike(ObjectId id) { return ClassInCategory(ObjectClass(id), kCategoryVariableLike); }
bool SystemVariableIsOne(int32_t number) { return seam::SystemVariableValue(number) == 1; }
bool LiveObject(ObjectId id) { return id > 0 && TheObjectMap().IsUsed(id); }

/* Drops the cached index elements (attribute 91), as RemoveAttribute does.
** Every stored result drops them, and an object seldom has any: the removal
** would then add an Empty node only for the change marks and the upkeep of
** the write, and free it straight after. Those two run here without the
** node; neither reads it (attribute 91 has no upkeep of its own). An object
** without a record gets no node, so its removal marks nothing either. */
void DropOwnIndexElements(ObjectId id) {
  const ObjectRecord *record = TheObjectMap().Peek(id);
  bool held = record == nullptr;
  for (const AttributeNode *node = held ? nullptr : record->attributes; node != nullptr && !held; node = node->next)
    held = node->number == kAttrIndexElements;
  if (held) {
    RemoveAttribute(id, kAttrIndexElements);
    return;
  }
  const Value empty;
  seam::MarkAttributeChanged(id, kAttrIndexElements);
  seam::AfterAttributeChange(id, kAttrIndexElements, empty);
}

/* The lists taken from the object's by a name in a Domain or Statedata go
** with its own, and those taken from theirs: a list cached before a change
** (one that closed a ring of such names, say) would otherwise outlive it.
** Each taker is handed out once, so a ring of names ends the walk. */
void DropIndexElements(ObjectId id) {
  DropOwnIndexElements(id);
  std::vector<ObjectId> pending = TakeListTakers(id);
  while (!pending.empty()) {
    const ObjectId x = pending.back();
    pending.pop_back();
    DropOwnIndexElements(x);
    for (ObjectId taker : TakeListTakers(x)) pending.push_back(taker);
  }
}

}  // namespace

/* Attribute 93 says whether the last sample examined held non-numbers or
** only whole numbers, which decides whether the variable is discrete. A
** sample of the old definition says nothing of the new one, so that finding
** goes with the definition text, and with the sample itself when a change
** upstream empties it: the next sample is judged afresh. A fixed answer (its
** first item set, by the user or a model file) is decided before the
** findings are read, and stays. */
void ForgetSampleFindings(ObjectId id) {
  const Value stored = GetAttributeCopy(id, kAttrDiscreteness);
  if (stored.kind == kEmpty) return;
  if (stored.kind == kArray) {
    const ArrayRef list = ValueAsArrayRef(stored);
    if (!list.IsNull() && list.Length() >= 1) {
      const Value &fixed = list.Body()->Element(1);
      if (fixed.kind == kNumber && fixed.payload.number != 0.0 && !std::isnan(fixed.payload.number)) return;
    }
  }
  RemoveAttribute(id, kAttrDiscreteness);
}

namespace {

void InvalidateFromScratch(ObjectId id) {
  ResetVisitMarks();
  InvalidateDependents(id);
}

/* Empties the results of the object and its dependants after a change of
** its definition. Any of them still being computed keeps what it computes
** from the old definition out of its results. Answers the objects emptied. */
std::vector<ObjectId> InvalidateForNewDefinition(ObjectId id) {
  std::vector<ObjectId> invalidated;
  ResetVisitMarks();
  InvalidateDependents(id, &invalidated);
  NoteResultsOvertaken(invalidated);
  return invalidated;
}

/* The definition's relations to its inputs and its module's relations. */
void DetachRelations(ObjectId id) {
  DetachAttribute17Links(id);
  const ObjectId parent = ParentModule(id);
  if (parent != 0) DetachAttribute19Links(parent);
}

/* Without interactive input, or without a text, nothing will link the
** definition's relations again until it is installed: drop them now. */
void DetachRelationsUnlessInstalledNow(ObjectId id) {
  if (TypedInput() && !GetTextAttribute(id, kAttrDefinitionText).IsEmpty()) return;
  DetachRelations(id);
}

/* A definition set again for a user of a deleted object is installed at
** once from a file too, and so is its check: left standing, the check parsed
** before would still name the deleted object. */
bool InstalledAtOnce() { return TypedInput() || RedoneDefinitions::Active(); }

void ReparseCheck(ObjectId id) {
  const Value text = GetAttributeCopy(id, kAttrCheckText);
  SetAttribute(id, kAttrCheck, Value());
  if (text.kind != kEmpty && InstalledAtOnce()) ChangeCheckDefinition(id);
}

void ResetDefinition(ObjectId id) {
  (void)InvalidateForNewDefinition(id);
  DetachRelationsUnlessInstalledNow(id);
  SetAttribute(id, kAttrDefinition, Value());
  DefinitionTextChanged(id);
}

void ReparseDependentDefinition(ObjectId a, void *) {
  const bool hadDefinition = FindAttributeNode(a, kAttrDefinition) != nullptr;
  const bool hadCheck = FindAttributeNode(a, kAttrCheck) != nullptr;
  RemoveAttribute(a, kAttrDefinition);
  RemoveAttribute(a, kAttrCheck);
  if (hadDefinition) ChangeDefinition(a);
  if (hadCheck) ChangeCheckDefinition(a);
}

bool IsNonConstantInput(ObjectId a, void *, void *) {
  const int32_t classCode = ObjectClass(a);
  if (classCode == kClassSystemVariable) {
    const int32_t number = SystemVariableNumberOf(a);
    for (int32_t constant : kConstantSystemVariables)
      if (number == constant) return false;
  }
  if (classCode == kClassBuiltinFunction || classCode == kClassPluginFunction || classCode == kClassUserFunction ||
      classCode == kClassConstant)
    return false;
  return !IsSelfIndexedList(a);
}

/* Placeholders stand for a definition still to come and are never checked. */
bool IsPlaceholder(const Value &v) {
  return v.kind == kEmpty || (v.kind == kObjectId && IsEmptyOrSysvar64Reference(v)) || IsCallOfBuiltin82(v);
}

/* The type check of an installed definition; answers false after reporting. */
bool DefinitionHasItsType(ObjectId id, const Value &v) {
  switch (ObjectClass(id)) {
    case kClassIndex: {
      const bool good = IsIndexDefinition(id, v);
      // A test that could not evaluate the definition has said why; the
      // definition's type is unknown, not wrong. Running out of memory is
      // such a failure too.
      if (HasErrorClass(MessageClass::EvaluationError) || HasErrorClass(MessageClass::ResourceError)) return true;
      if (!good) TellTypeFault(id);
      return good;
    }
    case kClassConstant: {
      const OidList inputs = AttributeOidList(id, kAttrInputs);
      if (inputs.IsEmpty() || FindFirstObjectInList(inputs, IsNonConstantInput, nullptr, nullptr) == 0) return true;
      // An input whose value could not be computed has said why: the type
      // is unknown, not wrong. The failure stands, so that nothing goes on
      // with a value the input never had.
      if (IsAborted()) return true;
      TellTypeFault(id);
      return false;
    }
    default:
      return true;
  }
}

void PutBackToPending(ObjectId id) {
  RefreshAttribute(id, kAttrDefinition);
  RegisterTopModuleMember(id);
}

/* After a failed type check: offer to make the object a variable. */
void OfferVariableClass(ObjectId id) {
  if (!ConfirmationsEnabled()) {
    if (!gKeepTypeFaults) PutBackToPending(id);
    return;
  }
  ClearErrorState();
  const PStr255 question = PStrFrom(LoadListString(kClassChangeQuestion));
  const PStr255 toVariable = PStrFrom(LoadListString(kClassChangeAnswer));
  const PStr255 tail = PStrFrom(LoadListString(kClassChangeQuestionTail));
  PStr255 answer;
  seam::PushCommandChannels();
  const bool yes = seam::AskYesNoParts(question, toVariable, tail, answer);
  if (yes) {
    ClearErrorState();
    if (PStrCompare(answer, toVariable) == 0) {
      ChangeClassFromText(id, TexFromNameText(ObjectName(BuiltinOid(kClassClassObject, kClassVariable))));
      OnAttributeChanged(id, kAttrClass);
    }
  } else {
    PutBackToPending(id);
  }
  seam::PopCommandChannels();
}

/* An index whose definition is now not an index, kept so: the tables that
** read it are read again by it as it stands, as the same texts given now
** (or a saved model's lines) are read, so that each tells its fault here
** rather than first when a model saved with them is opened. A table that
** does not read is left to wait for its first use. No question is asked:
** the index's own fault has been answered. */
void RereadTablesOverIndex(ObjectId index) {
  // A table read again may itself be an index given a definition of the
  // wrong type; each index is walked once in such a chain.
  static std::set<ObjectId> walking;
  if (!walking.insert(index).second) return;
  struct Leave {
    ObjectId id;
    ~Leave() { walking.erase(id); }
  } leave{index};
  const std::string name(ObjectIdentifierText(index).View());
  std::vector<ObjectId> tables;
  const auto consider = [&](ObjectId x) {
    if (x != index && TheObjectMap().Peek(x) != nullptr &&
        std::find(tables.begin(), tables.end(), x) == tables.end() &&
        TextWritesTableOver(GetTextAttribute(x, kAttrDefinitionText).View(), name))
      tables.push_back(x);
  };
  ForEachListedObject(AttributeOidList(index, kAttrDependants), [&](ObjectId x) {
    consider(x);
    return false;
  });
  // Texts not installed: those waiting, and those whose fault a statement
  // told (typed input keeps them waiting, a script file's statement does
  // not: both are read again alike).
  std::set<ObjectId> uninstalled;
  for (const OidListNode *node = PendingDefinitions().First(); node != nullptr; node = node->next)
    uninstalled.insert(node->id);
  std::vector<ObjectId> toldFaults;  // copied: asking drops a stale entry
  for (const auto &told : definition_state::gDefinitionFaultsTold) toldFaults.push_back(told.first);
  for (ObjectId x : toldFaults)
    if (DefinitionFaultTold(x)) uninstalled.insert(x);
  for (ObjectId x : uninstalled)
    if (TheObjectMap().Peek(x) != nullptr && GetAttributeCopy(x, kAttrDefinition).kind == kEmpty) consider(x);
  const bool confirmations = ConfirmationsEnabled();
  SetConfirmationsEnabled(false);
  for (ObjectId x : tables) {
    if (IsAbortFlagSet() && HasErrorClass(MessageClass::ResourceError)) break;
    ClearErrorState();
    if (FindAttributeNode(x, kAttrDefinition) != nullptr && GetAttributeCopy(x, kAttrDefinition).kind != kEmpty)
      ReparseDependentDefinition(x, nullptr);
    else
      ChangeDefinition(x);
    // A table that failed now was told so here: a later statement of its
    // object leaves its text as told, whatever road gives the statement.
    const Tex text = GetTextAttribute(x, kAttrDefinitionText);
    if (TheObjectMap().Peek(x) != nullptr && GetAttributeCopy(x, kAttrDefinition).kind == kEmpty && !text.IsEmpty())
      definition_state::gDefinitionFaultsTold[x] = std::string(text.View());
  }
  SetConfirmationsEnabled(confirmations);
  if (!tables.empty()) ClearErrorState();
}

void DefinitionTextUpkeep(ObjectId id, const Value &) {
  DropIndexElements(id);
  ForgetSampleFindings(id);
  const std::vector<ObjectId> invalidated = InvalidateForNewDefinition(id);
  DetachRelationsUnlessInstalledNow(id);
  RefreshAttribute(id, kAttrDefinition);
  DefinitionTextChanged(id);
  ApplyDependentSystemVariables(id, invalidated);
  if (!IsAborted() && InstalledAtOnce() && VariableLike(id)) ReparseCheck(id);
}

void InstalledDefinitionUpkeep(ObjectId id, const Value &v) {
  DropIndexElements(id);
  RemoveAttribute(id, kAttrResult);
  RemoveAttribute(id, kAttrProbResult);
  if (!IsAborted() && AsTyped() && SystemVariableIsOne(kTypeCheckVariable) && !IsPlaceholder(v) &&
      !DefinitionHasItsType(id, v)) {
    OfferVariableClass(id);
    if (ObjectClass(id) == kClassIndex && GetAttributeCopy(id, kAttrDefinition).kind != kEmpty)
      RereadTablesOverIndex(id);
  }
  if (AttributeOidList(id, kAttrInputs).IsEmpty() && AttributeOidList(id, kAttrOtherInputs).IsEmpty() &&
      !IsAborted() && v.kind == kNumber && VariableLike(id) && GetTextAttribute(id, kAttrCheckText).IsEmpty() &&
      AsTyped()) {
    ReparseCheck(id);
    Value discarded;
    ComputeObjectValue(id, discarded, false);
    if (!IsAborted()) ComputeObjectValue(id, discarded, true);
  }
}

/* Whether the object has a check expression to evaluate. */
bool HasCheck(ObjectId id) {
  /* The first node of the number is the attribute, as GetAttributeCopy reads it. */
  const AttributeNode *checkNode = FindAttributeNode(id, kAttrCheck);
  return checkNode != nullptr && checkNode->value.kind != kEmpty;
}

/* CheckObjectConstraint(id, 0) unless attribute 31 says no. An object
** without a check (every step of a series stores a result) leaves the
** check only its poll for a break, which does not hang on attribute 31:
** the poll is made and 31 is not read. */
void CheckStoredResult(ObjectId id) {
  if (!HasCheck(id) && !StackReserveReached()) {
    (void)IsAborted();
    return;
  }
  if (AttributeNotNo(id, kAttrCheckEnabled)) CheckObjectConstraint(id, 0);
}

void MidResultUpkeep(ObjectId id, const Value &v) {
  DropIndexElements(id);
  if (v.kind != kEmpty && AsTyped() && SystemVariableIsOne(kResultCheckVariable) && VariableLike(id))
    CheckStoredResult(id);
}

void ProbResultUpkeep(ObjectId id, const Value &v) {
  DropIndexElements(id);
  if (v.kind == kEmpty) ForgetSampleFindings(id);
  /* Checked in mode 0 too: the check expression is judged on its mid value. */
  if (v.kind != kEmpty && SystemVariableIsOne(kResultCheckVariable) && VariableLike(id)) CheckStoredResult(id);
}

void ParameterTextUpkeep(ObjectId id, const Value &v) {
  // The parameter list installed from the old declaration goes with it: a
  // call read before the new one is installed (a script file's next line)
  // would otherwise bind through the old list, and an empty declaration
  // installs nothing that would replace it.
  if (ObjectClass(id) == kClassUserFunction && FindAttributeNode(id, kAttrParameters) != nullptr) {
    RemoveAttribute(id, kAttrParameters);
    SetParameterCount(id, 0);
  }
  // New parameters may let a definition that called the function install.
  InvalidateUsersOfFailedDefinitions();
  if (!GetTextAttribute(id, kAttrDefinitionText).IsEmpty()) {
    ResetDefinition(id);
  } else if (!IsAborted() && v.kind == kText && TypedInput()) {
    seam::InstallDefinition(id, TexOfValue(v));
    ReleaseTemporaryObjects();
  } else if (v.kind == kText && ObjectClass(id) == kClassUserFunction && !TexOfValue(v).IsEmpty()) {
    // A file's declaration is installed where its statement ends, as typed
    // input installs it at once: a fault is told there, not at a first use.
    RegisterWaitingText(id);
  }
  ForEachObjectInList(AttributeOidList(id, kAttrDependants), ReparseDependentDefinition, nullptr);
  ForEachObjectInList(AttributeOidList(id, kAttrOtherDependants), ReparseDependentDefinition, nullptr);
}

bool gWritingDerivedNames = false;

/* The text without one pair of quotes (single or double) around it whole. */
Tex WithoutEnclosingQuotes(const Tex &text) {
  std::string_view view = text.View();
  while (!view.empty() && view.front() == ' ') view.remove_prefix(1);
  while (!view.empty() && view.back() == ' ') view.remove_suffix(1);
  if (view.size() >= 2 && (view.front() == '\'' || view.front() == '"') && view.back() == view.front())
    view = view.substr(1, view.size() - 2);
  return TexFromChars(view.data(), static_cast<int32_t>(view.size()));
}

/* A user's write of a function's parameter names is a new declaration:
** it goes to the declaration text (attribute 8), whose upkeep installs
** the function and all that call it again, so that the names read back
** are the ones in force. The names the installation derives, and those a
** model file holds beside its declaration, are no such write. A quoted
** text (an attribute statement keeps the line as typed) is the names it
** quotes. */
void ParameterNamesUpkeep(ObjectId id, const Value &v) {
  if (gWritingDerivedNames || ReadingModelFile() || ObjectClass(id) != kClassUserFunction || v.kind != kText)
    return;
  const Tex given = TexOfValue(v);
  const Tex names = WithoutEnclosingQuotes(given);
  if (!(names.View() == given.View())) SetDerivedParameterNames(id, names);
  // The declaration keeps its parentheses, as the function statement
  // gives it and a model file writes it after the function's name. No
  // names declare none: "()", as a function stated with empty parentheses,
  // which a call with no arguments reaches.
  std::string declaration(names.View());
  if (declaration.empty() || declaration.front() != '(') declaration = "(" + declaration + ")";
  SetTextAttribute(id, kAttrParameterText, TexFromChars(declaration.data(), static_cast<int32_t>(declaration.size())));
}

void CheckTextUpkeep(ObjectId id, const Value &v) {
  // The statement's own check text tells its reading warnings; the
  // definition read again below does not.
  ForgetReadingWarningsTold(id, kAttrCheckText);
  ReparseCheck(id);
  // The definition is installed again as if its text were new, but a
  // fault its statement told is not told again here.
  const ToldDefinitionLeftOut leftOut(id);
  DefinitionTextUpkeep(id, v);
}

/* Attribute 32 is the Domain a user gives and also where an object's own
** computation keeps, or empties, its list; 64, the Statedata, is emptied
** by the same computation. What the user, a host, a file or the parse of
** their text writes is kept apart as given (99, 101); a list the
** computation writes replaces it, as it replaces the list, but the
** computation emptying the list leaves it: a Domain or Statedata given
** beside a definition that builds its own list is read back and saved as
** it was given. */
void KeepListAsGiven(ObjectId id, int32_t n, const Value &v, bool isValue) {
  const int32_t given = n == kAttrStoredResultText ? kAttrDomainAsGiven : kAttrStatedataAsGiven;
  if (CurrentEvalObject() != id || StoringParsedText(id, n)) {
    if (v.kind != kEmpty) {
      SetAttribute(id, given, v);
      NoteStoredText(id, given, v, isValue);
      return;
    }
  } else if (v.kind == kEmpty) {
    return;
  }
  if (FindAttributeNode(id, given) != nullptr) RemoveAttribute(id, given);
}

void StoredResultTextUpkeep(ObjectId id, int32_t n, const Value &v) {
  // A text the parse stored, or the object's own computation, is a value;
  // any other text is a source still to parse.
  const bool isValue = StoringParsedText(id, n) || CurrentEvalObject() == id;
  NoteStoredText(id, n, v, isValue);
  KeepListAsGiven(id, n, v, isValue);
  RecordListSources(id);
  DropIndexElements(id);
  if (TypedInput() && !StoringParsedText(id, n)) {
    ParseTextAttribute(id, n, false);
  } else if (v.kind == kText && !StoringParsedText(id, n)) {
    // A text a file gives may name objects further on: it is parsed where
    // the read ends, as typed text is at once, whatever the object's class,
    // so that a saved list or quoted text reads back as it was written.
    RegisterWaitingListText(id, n);
  }
  // Both lists give the object's elements when it serves as an index, so
  // what its dependants computed over the old elements goes. The object's
  // own computation writes attribute 32 along with the result it is about
  // to store; that write changes nothing its dependants have read.
  if (n == kAttrElementList || CurrentEvalObject() != id) InvalidateFromScratch(id);
  // A list given, not one parsed from the text given nor computed, may
  // close a ring of names.
  if (!isValue && v.kind != kEmpty) ReportListNameRing(id);
}

/* Attribute 93 written as the text of its list is read as that list at
** once, from a script file too: a list of numbers names no object, so
** nothing in it waits for the rest of the input. Whether the object counts
** as discrete may change with it, and so what its dependants computed
** over its values, as with a new list of possible values. */
void DiscretenessTextUpkeep(ObjectId id, const Value &v) {
  if (v.kind != kText || StoringParsedText(id, kAttrDiscreteness)) return;
  ParseDiscretenessText(id);
  if (GetAttributeCopy(id, kAttrDiscreteness).kind == kArray) InvalidateFromScratch(id);
}

void ModuleRelationUpkeep(ObjectId id) {
  const ObjectId parent = ParentModule(id);
  if (parent != 0) DetachAttribute19Links(parent);
}

enum class Upkeep : uint8_t {
  kNone,
  kDefinitionText,
  kInstalledDefinition,
  kMidResult,
  kProbResult,
  kParameterText,
  kParameterNames,
  kCheckText,
  kStoredResultText,
  kModuleRelation,
  kDiscretenessText,
};

struct UpkeepEntry {
  int32_t attribute;
  Upkeep upkeep;
};

constexpr UpkeepEntry kUpkeepTable[] = {
    {kAttrResult, Upkeep::kMidResult},
    {kAttrProbResult, Upkeep::kProbResult},
    {kAttrDefinition, Upkeep::kInstalledDefinition},
    {kAttrParameterText, Upkeep::kParameterText},
    {kAttrParameterNames, Upkeep::kParameterNames},
    {kAttrDefinitionText, Upkeep::kDefinitionText},
    {kAttrRecursive, Upkeep::kDefinitionText},
    {kAttrCheckText, Upkeep::kCheckText},
    {kAttrStoredResultText, Upkeep::kStoredResultText},
    {kAttrElementList, Upkeep::kStoredResultText},
    {kAttrTarget, Upkeep::kModuleRelation},
    {kAttrNamedObjects, Upkeep::kModuleRelation},
    {kAttrDiscreteness, Upkeep::kDiscretenessText},
};

/* Attributes the engine keeps for itself beside the protected set: a
** series' steps, module relations, back links and what samples taught.
** Their writes come from computing and linking, never from a user. */
constexpr int32_t kEngineKeptAttributes[] = {kAttrStepValues, kAttrModuleRelations, kAttrModuleUsers,
                                                  kAttrReferents,  kAttrNamedBy,         kAttrDiscreteness};

/* A user's attribute (title, units, description, one the model defines)
** may be read by definitions: those that read it hold results computed
** from its old value. */
bool ReadableByDefinitions(int32_t n) {
  if (AttributeInGlobalSet(n)) return false;
  for (int32_t kept : kEngineKeptAttributes)
    if (n == kept) return false;
  return true;
}

/* Indexed by attribute number, so that writes without upkeep cost one look-up. */
constexpr auto kUpkeepByAttribute = [] {
  std::array<Upkeep, kLastBuiltinAttribute + 6> table{};
  for (const UpkeepEntry &e : kUpkeepTable) table[static_cast<size_t>(e.attribute)] = e.upkeep;
  return table;
}();

/* True when the check result holds a 0 (NaN counts as 0) anywhere. */
bool CheckFails(const Value &result) {
  if (IsAborted()) return false;
  if (result.kind == kNumber) {
    const double x = ValueAsNumber(result);
    return x == 0 || std::isnan(x);
  }
  if (result.kind != kArray) return false;
  for (int32_t i = 1; i <= ArrayLength(result); ++i) {
    if (IsAborted()) return false;
    if (CheckFails(*ArrayValueElement(result, i))) return true;
  }
  return false;
}

/* A function's check is written as its definition is: its parameters by
** their names (not by position) and the function itself as the word for
** the object itself, which is how its check was typed. */
Tex CheckExpressionText(ObjectId id, const Value &check) {
  if (ObjectClass(id) != kClassUserFunction) return PrintValue(check);
  struct PrintedRestore {
    ObjectId saved = PrintedObjectOid();
    ~PrintedRestore() { SetPrintedObjectOid(saved); }
  } restore;
  SetPrintedObjectOid(id);
  return PrintValue(check);
}

}  // namespace

void AfterAttributeChange(ObjectId id, int32_t n, const Value &value) {
  if (n < 0 || static_cast<size_t>(n) >= kUpkeepByAttribute.size()) return;
  const Upkeep upkeep = kUpkeepByAttribute[static_cast<size_t>(n)];
  if (upkeep == Upkeep::kNone) {
    if (ReadableByDefinitions(n)) InvalidateAttributeReaders(id, n);
    return;
  }
  const Value v = value;
  switch (upkeep) {
    case Upkeep::kDefinitionText:
      // A text given anew, the same as before or not, is a statement's
      // own: its fault is told again.
      ForgetToldDefinitionFault(id);
      if (n == kAttrDefinitionText) ForgetReadingWarningsTold(id, kAttrDefinitionText);
      DefinitionTextUpkeep(id, v);
      break;
    case Upkeep::kInstalledDefinition: InstalledDefinitionUpkeep(id, v); break;
    case Upkeep::kMidResult: MidResultUpkeep(id, v); break;
    case Upkeep::kProbResult: ProbResultUpkeep(id, v); break;
    case Upkeep::kParameterText: ParameterTextUpkeep(id, v); break;
    case Upkeep::kParameterNames: ParameterNamesUpkeep(id, v); break;
    case Upkeep::kCheckText: CheckTextUpkeep(id, v); break;
    case Upkeep::kStoredResultText: StoredResultTextUpkeep(id, n, v); break;
    case Upkeep::kModuleRelation: ModuleRelationUpkeep(id); break;
    case Upkeep::kDiscretenessText: DiscretenessTextUpkeep(id, v); break;
    case Upkeep::kNone: break;
  }
}

void SetDerivedParameterNames(ObjectId function, const Tex &names) {
  const bool outer = gWritingDerivedNames;
  gWritingDerivedNames = true;
  SetAttribute(function, kAttrParameterNames, TextValue(names));
  gWritingDerivedNames = outer;
}

void RecordDefinitionText(ObjectId id, const Tex &text) {
  NoteDefinitionTextReplaced(id, TextValue(text));
  AttributeNode *node = FindAttributeNode(id, kAttrDefinitionText);
  if (node == nullptr) node = AddAttributeNode(id, kAttrDefinitionText);
  if (node == nullptr) return;
  node->value.Assign(TextValue(text));
  seam::MarkAttributeChanged(id, kAttrDefinitionText);
  // What the previous text made of the object goes, as for any new text;
  // the new one is installed when the object is next computed.
  DropIndexElements(id);
  (void)InvalidateForNewDefinition(id);
  DetachRelations(id);
  RefreshAttribute(id, kAttrDefinition);
}

bool CheckMessageReported() { return gCheckMessageReported; }
void SetCheckMessageReported(bool on) { gCheckMessageReported = on; }

void CheckObjectConstraint(ObjectId id, int32_t mode) {
  /* A value stored while an error has already stopped the evaluation (a
  ** WhatIf putting back the value it replaced, say) leaves nothing to
  ** judge: the check could not be evaluated, and taking the pending abort
  ** for its failure would clear that error, so that the evaluation went on
  ** as if it had none, and report a failure the value never had. */
  if (IsAbortFlagSet()) return;
  /* Without a check (every store of a result asks) the evaluation below
  ** would only poll for a break and answer Empty; it is still made when
  ** the stack is near its reserve, where it reports the nesting. */
  if (!HasCheck(id) && !StackReserveReached()) {
    (void)IsAborted();
    return;
  }
  const int32_t step = CurrentTimeStep();
  for (const RunningCheck &running : gChecksRunning)
    if (running.id == id && running.step == step) return;
  gChecksRunning.push_back(RunningCheck{id, step});
  struct RunningScope {
    ~RunningScope() { gChecksRunning.pop_back(); }
  } running;
  const Value check = GetAttributeCopy(id, kAttrCheck);
  struct Restore {
    bool inCheck = InCheckEvaluation();
    bool reported = gCheckMessageReported;
    ~Restore() {
      SetInCheckEvaluation(inCheck);
      gCheckMessageReported = reported;
    }
  } restore;
  SetInCheckEvaluation(true);
  gCheckMessageReported = false;
  Value result;
  {
    const ObjectId evalObject = CurrentEvalObject();
    SetCurrentEvalObject(id);
    struct EvalObjectRestore {
      ObjectId id;
      ~EvalObjectRestore() { SetCurrentEvalObject(id); }
    } evalRestore{evalObject};
    seam::EvaluateValue(check, result, mode);
  }
  if (check.kind == kEmpty) return;
  /* A comparison that met a NaN leaves a Warning standing for NaN: judge
  ** the NaN, so such a check fails as a NaN result does. */
  ResolveDeferredErrors(result);
  if (CheckFails(result)) AbortQuietly();
  result.Clear();
  if (!IsAbortFlagSet() && !gCheckMessageReported) return;
  /* The failure ends here: the functions an error in the check unwound
  ** through belong to it, not to a later error of the evaluation that goes
  ** on, whose report would name them. */
  ClearErrorState();
  ClearFunctionCallChain();
  if (!gCheckMessageReported) {
    ReportLead(MessageClass::Warning);
    WriteString(ObjectClassAndName(id).View());
    WriteString(LoadListString(kCheckFailed));
    WriteString(CheckExpressionText(id, check).View());
    EndOutputLine();
    EndMessage();
  }
  // A file's next line is its next statement, no answer: read from a file,
  // the question's default stands.
  if (!TypedInput() || seam::AskYesNo(PStrFrom(LoadListString(kCheckFailedQuestion)), true)) {
    ObjectAttributeHook(id, kAttrDefinitionText, 1);
  }
}

void RecheckAllResults() {
  if (ModelLoadIsQuiet() || !SystemVariableIsOne(kResultCheckVariable)) return;
  for (ObjectId id = 1; id > 0 && id <= kLastCheckedId; ++id) {
    if (IsAborted() || !LiveObject(id) || !VariableLike(id)) continue;
    AfterAttributeChange(id, kAttrResult, GetAttributeCopy(id, kAttrResult));
  }
}

TypeFaultsKept::TypeFaultsKept() : outer_(gKeepTypeFaults) { gKeepTypeFaults = true; }
TypeFaultsKept::~TypeFaultsKept() { gKeepTypeFaults = outer_; }

void TellTypeFault(ObjectId id) {
  ReportExpectedType(id, 0, ObjectClass(id) == kClassIndex ? 'I' : 'E');
  gTypeFaultsTold[id] = std::string(GetTextAttribute(id, kAttrDefinitionText).View());
}

void CarryTypeFaultTold(ObjectId id, std::string_view oldText, std::string_view newText) {
  const auto found = gTypeFaultsTold.find(id);
  if (found != gTypeFaultsTold.end() && found->second == oldText) found->second = std::string(newText);
}

bool TypeFaultToldOfItsText(ObjectId id) {
  const auto found = gTypeFaultsTold.find(id);
  if (found == gTypeFaultsTold.end()) return false;
  if (found->second == GetTextAttribute(id, kAttrDefinitionText).View()) return true;
  gTypeFaultsTold.erase(found);
  return false;
}

bool CheckDefinitionUnderNewClass(ObjectId id) {
  const Value v = GetAttributeCopy(id, kAttrDefinition);
  if (IsAborted() || !AsTyped() || !SystemVariableIsOne(kTypeCheckVariable) || IsPlaceholder(v)) return true;
  return DefinitionHasItsType(id, v);
}

void RecheckAllDefinitions() {
  if (!SystemVariableIsOne(kTypeCheckVariable) || CurrentModule() == 0 || !AsTyped()) return;
  const bool confirmations = ConfirmationsEnabled();
  SetConfirmationsEnabled(false);
  // A recheck puts a failed definition back to wait, inside a statement's
  // install too.
  struct Restore {
    bool confirmations;
    bool kept;
    ~Restore() {
      SetConfirmationsEnabled(confirmations);
      gKeepTypeFaults = kept;
    }
  } restore{confirmations, gKeepTypeFaults};
  gKeepTypeFaults = false;
  HookScope hooks(0);
  for (ObjectId id = 1; id > 0 && id <= kLastCheckedId; ++id) {
    if (IsAborted() || !LiveObject(id) || !VariableLike(id) || IsStartModule(TopModule(id))) continue;
    const Value text = GetAttributeCopy(id, kAttrDefinitionText);
    if (text.kind == kEmpty || GetAttributeCopy(id, kAttrDefinition).kind == kEmpty) continue;
    AfterAttributeChange(id, kAttrDefinitionText, text);
    OnAttributeChanged(id, kAttrDefinitionText);
  }
}

namespace {

void HoldNode(OidListNode *node) {
  if (node != nullptr) OidListNode::AddReference(node);
}
void DropNode(OidListNode *node) {
  if (node != nullptr) OidListNode::Release(node);
}

/* Walks the list; the successor of each node is taken and held before the
** visit runs, so visits may change the list. Stops at the first true. */
template <class Visit>
ObjectId WalkLiveObjects(const OidList &list, Visit &&visit) {
  const OidList held = list;
  OidListNode *x = held.First();
  HoldNode(x);
  while (x != nullptr) {
    OidListNode *next = x->next;
    HoldNode(next);
    const ObjectId id = x->id;
    const bool found = LiveObject(id) && visit(id);
    DropNode(x);
    if (found) {
      DropNode(next);
      return id;
    }
    x = next;
  }
  return 0;
}

}  // namespace

void ForEachObjectInList(const OidList &list, void (*fn)(ObjectId, void *), void *context) {
  (void)WalkLiveObjects(list, [&](ObjectId id) {
    fn(id, context);
    return false;
  });
}

ObjectId FindFirstObjectInList(const OidList &list, bool (*fn)(ObjectId, void *, void *), void *a, void *b) {
  return WalkLiveObjects(list, [&](ObjectId id) { return fn(id, a, b); });
}

}  // namespace vosk
