/*
** definition_changes.cpp - installing definitions and check expressions,
** the pending list, and the questions these steps ask.
*/
#include "objects/definition_changes.h"
#include "objects/definition_state.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <unordered_set>
#include <string>
#include <utility>
#include <vector>

#include "objects/attribute_numbers.h"
#include "objects/attribute_output.h"
#include "objects/attribute_store.h"
#include "objects/attribute_upkeep.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/class_from_text.h"
#include "objects/definition_texts.h"
#include "objects/dependency_lists.h"
#include "objects/module_readers.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "objects/object_moves.h"
#include "objects/object_name_output.h"
#include "objects/object_store_services.h"
#include "objects/parsed_text_marks.h"
#include "objects/record_accessors.h"
#include "objects/identifier_lookup.h"
#include "objects/remembered_objects.h"
#include "objects/system_variables.h"
#include "objects/written_table_shapes.h"
#include "runtime/array.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/definition_sources.h"
#include "runtime/error_state.h"
#include "runtime/host_hooks.h"
#include "runtime/messages.h"
#include "runtime/numbered_messages.h"
#include "runtime/object_names.h"
#include "runtime/output_sink.h"
#include "runtime/pstr255.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/tex.h"
#include "runtime/told_reading_warnings.h"
#include "runtime/value.h"
#include "runtime/held_output.h"

namespace vosk {

namespace {

/* Class-mask table index of the classes whose empty definition is questioned. */
constexpr int32_t kCategoryDefinable = 13;
/* Built-in function whose tuple, led by the word for the object itself,
** gives a new object the default element list. */
constexpr int32_t kBuiltinListOfSelf = 67;
/* Letters of an unknown identifier that a near match must share. */
constexpr int kNearMatchLength = 12;
constexpr const char *kDefaultListItem = "Item 1";
constexpr const char *kEditDefinitionText = "Edit Definition";

}  // namespace

/* The state of definition changes; what the statement installs
** (statement_installs.cpp) share of it is declared in definition_state.h. */
namespace definition_state {

OidList gPending;
/* Every change of the pending list counts here; the last id removed (0
** once a walk of the list has started a step). */
uint32_t gPendingChanges = 0;
ObjectId gPendingRemoved = 0;
/* The last node of gPending, valid while gPendingChanges == gPendingLastAt. */
OidListNode *gPendingLast = nullptr;
uint32_t gPendingLastAt = 0;
/* Objects whose definition text failed to install since their users'
** results were last emptied. Those users were computed, and their results
** kept, while the object had no definition; a later install is no change
** of the text, so nothing else empties them. An entry leaves when its
** users are emptied: by a later install of the object that succeeds, or
** by a change that may let it succeed (InvalidateUsersOfFailedDefinitions).
** An install that succeeds first time, as in every sound model, adds no
** work but one test of an empty set. */
std::set<ObjectId> gFailedInstalls;
/* System variables whose definitions read an object that changed while
** input was not interactive: applied once the definitions pending from
** that input are installed, so that they read the objects as the input
** left them (an object named further on in a file exists by then). */
std::vector<ObjectId> gSettingsToApply;
bool gConfirmations = true;
/* Set while a file statement's texts are installed: no question is asked
** there (its default stands), but what typed input is told of the objects
** the install reaches (one with an empty definition) is told all the same. */
bool gStatementInstall = false;
bool gUpkeepEnabled = true;
/* Objects whose class stands for the definition text they hold: one that
** came from an XML model document (the class the document names), or one
** given a class after its text (a statement, a model file's class line, a
** host): the class is kept also when that text is installed later, or again.
** An entry leaves with the next text from anywhere else (a new
** distribution typed makes a chance variable again), and with the model. */
std::set<ObjectId> gClassKept;
/* Objects a statement read from a file gave a text, not yet offered to
** InstallTextsOfStatement. */
std::set<ObjectId> gStatementTexts;
/* The Domain and Statedata texts (object, attribute) among them. */
std::set<std::pair<ObjectId, int32_t>> gStatementListTexts;
/* Domain and Statedata texts a model file's statement left unparsed, as
** they name what the file gives further down: parsed where the read ends,
** also for an object no definition keeps waiting (Time). */
std::set<std::pair<ObjectId, int32_t>> gListTextsForEndOfRead;
/* Those among them whose definition text changed and is empty (a Check
** given to an object with no definition): typed input installs the empty
** definition at once, and tells so. */
std::set<ObjectId> gStatementEmptyDefinitions;
/* Domain and Statedata texts whose fault their statement told, with the
** text told: a later install of the object does not parse the same text
** again (typed input's install does not either). */
std::map<std::pair<ObjectId, int32_t>, std::string> gListFaultsTold;
/* Definition texts whose fault their statement told, typed or at the end
** of a file statement, with the text told: a later statement of the same
** object (a Check, a Domain, a Statedata) does not install the same text
** again, and so does not tell it again. Its first use tries it again. */
std::map<ObjectId, std::string> gDefinitionFaultsTold;
/* Parameter declarations whose fault was told, with the text told: a call
** read later installs the declaration again in silence (it was told where
** its statement gave it, once). */
std::map<ObjectId, std::string> gDeclarationFaultsTold;
/* The object whose statement install leaves out its told definition. */
ObjectId gToldDefinitionLeftOut = 0;
/* The objects a file statement's install installs (those it gave a text),
** while it does. */
std::set<ObjectId> gStatementInstallObjects;
/* Set while an XML model document is read. */
bool gModelDocument = false;
/* Set while the text file being read is a model or module file. */
bool gModelText = false;
/* Objects a model file's text was found to reach nothing the file has not
** given yet through. A finding holds until an object that has users, or is
** itself found so, gets a text not installed yet (the names declared
** further down only grow fewer as a file is read); a new model file read
** forgets them all. */
std::unordered_set<ObjectId> gReachesNothingLater;

}  // namespace definition_state

using namespace definition_state;

namespace {

/* Open FileStatementsScopes: the statements of text files being read. */
int gFileStatements = 0;
/* Set while a new definition text is installed as it is typed. */
bool gTextBeingInstalled = false;
/* Open RedoneDefinitions scopes. */
int gRedoneDefinitions = 0;


/* A list-valued setting has no number to apply: its list is computed when
** read. */
bool FollowsItsInputs(ObjectId setting) {
  return TheObjectMap().Peek(setting) != nullptr && ObjectClass(setting) == kClassSystemVariable &&
         setting != Sysvar63Object() && !HoldsListValue(SystemVariableNumberOf(setting));
}

void ApplySettings(const std::vector<ObjectId> &settings) {
  for (ObjectId setting : settings) {
    if (IsAborted()) return;
    if (FollowsItsInputs(setting)) ApplySystemVariableDefinition(setting);
  }
}
int16_t gEvalDepth = 0;

PStr255 Catalogue(CatalogueItem address) { return PStrFrom(LoadListString(address)); }
PStr255 AttributeName(int32_t attribute) { return BuiltinObjectName(kClassAttribute, attribute); }
PStr255 ClassName(int32_t classCode) { return BuiltinObjectName(kClassClassObject, classCode); }

/* Releases the parser's temporary objects at scope end once armed, also when
** an exception passes. */
class TemporaryObjects {
 public:
  TemporaryObjects() = default;
  ~TemporaryObjects() {
    if (armed_) ReleaseTemporaryObjects();
  }
  TemporaryObjects(const TemporaryObjects &) = delete;
  TemporaryObjects &operator=(const TemporaryObjects &) = delete;
  void Arm() { armed_ = true; }

 private:
  bool armed_ = false;
};

bool IsFunctionClass(int32_t c) { return c == kClassUserFunction || c == kClassPluginFunction; }

/* The faults of a definition that the quiet install clears after each
** object, so the next object starts clean. Outside a read's own definitions
** they no longer count for the host's call either, unless the call had
** reported them before the install began (`recorded`): the faults stay in
** the output and on the pending list, reported again when the object is
** evaluated. */
constexpr MessageClass kDefinitionFaults[] = {MessageClass::ReadSyntaxError, MessageClass::SyntaxError,
                                              MessageClass::UnknownNameError, MessageClass::EvaluationError,
                                              MessageClass::DeclarationError};

/* While the definitions a read brought are installed (InstallDefinitionsOfRead),
** their faults stay in the host call's record: the file held them, and the
** call that read it did not succeed. Objects already waiting when the read
** began are not the read's: their faults were told to an earlier call, and
** are cleared from this one's record as before. */
bool gCountingReadFaults = false;
std::set<ObjectId> gWaitingBeforeRead;
/* The classes the read's own definitions added to the call's record. */
uint16_t gReadFaultsKept = 0;

void ClearDefinitionErrors(bool confirm, uint16_t recorded, ObjectId object) {
  if (confirm || !IsAborted()) return;
  // Memory ran out in this one's install: told, and the host's call fails;
  // the others are installed all the same, as each would be typed.
  if (HasErrorClass(MessageClass::ResourceError)) {
    StartOverAfterResourceError();
    return;
  }
  uint16_t faults = 0;
  bool standing = false;
  for (MessageClass c : kDefinitionFaults) {
    faults |= ClassBit(c);
    standing = standing || HasErrorClass(c);
  }
  if (!standing) return;
  ClearErrorState();
  const uint16_t fresh = static_cast<uint16_t>(faults & ~recorded);
  if (gCountingReadFaults && gWaitingBeforeRead.count(object) == 0) {
    gReadFaultsKept = static_cast<uint16_t>(gReadFaultsKept | (HostCallClasses() & fresh));
    return;
  }
  ForgetHostCallClasses(fresh);
  RestoreHostCallClasses(gReadFaultsKept);
}

/* Walks the pending list in ascending order while each step may change it:
** the next id is the successor the node just visited had before the step
** when the step left the list alone or only removed that node's own id (the
** successor is then still listed); after any other change it is looked up
** in the list afresh. The lookup from the front would cost a whole-list walk
** per object. No node is held across a step: a handle on a node after the
** first would make every list's next in-place append walk its whole list. */
template <class Step>
void ForEachPending(bool confirm, Step &&step) {
  const uint16_t recorded = HostCallClasses();
  OidListNode *at = gPending.First();
  while (at != nullptr && !HasErrorClass(MessageClass::QuietAbort)) {
    const ObjectId id = at->id;
    OidListNode *const successor = at->next;
    const uint32_t changes = gPendingChanges;
    gPendingRemoved = 0;
    if (gCountingReadFaults &&
        (gWaitingBeforeRead.count(id) != 0 ||
         (DefinitionFaultTold(id) && GetAttributeCopy(id, kAttrDefinition).kind == kEmpty))) {
      // Waiting before the read: its faults were told to an earlier call;
      // or a statement of the read told the fault of its text as it stands.
      // It is installed again (the read may have given what it names), and
      // what it says again is not told to this one.
      Tex told;
      OutputCapture quiet(told);
      step(id);
    } else {
      step(id);
    }
    ClearDefinitionErrors(confirm, recorded, id);
    if (gPendingChanges == changes || (gPendingChanges == changes + 1 && gPendingRemoved == id)) {
      at = successor;
      continue;
    }
    at = gPending.First();
    while (at != nullptr && at->id <= id) at = at->next;
  }
}

/* Adds the objects named in the parameter declarations of attribute 7. */
void CollectParameterObjects(ObjectId object, OidList &first) {
  const Value parameters = GetAttributeCopy(object, kAttrParameters);
  if (parameters.kind != kArray || parameters.Pointer() == nullptr) return;
  const int32_t n = ArrayLength(parameters);
  for (int32_t i = 1; i <= n; ++i) {
    const Value &declaration = *ArrayValueElement(parameters, i);
    if (declaration.kind == kArray) seam::CollectArrayObjectIds(declaration, first);
  }
}

bool IsListOfSelfTuple(const Value &definition) {
  if (definition.kind != kArray || definition.Pointer() == nullptr) return false;
  if (ArrayKind(definition) != kTupleOfBuiltin || ArrayBuiltinTupleCode(definition) != kBuiltinListOfSelf)
    return false;
  if (ArrayLength(definition) < 1) return false;
  const Value &head = *ArrayValueElement(definition, 1);
  return head.kind == kObjectIdAlt && ReservedWordNumber(head) == kReservedWordSelf;
}

void SetDefaultElementList(ObjectId object) {
  Value list;
  ValueFromArrayRef(list, MakeArray(1, false));
  if (list.kind != kArray) return;
  SetIndexDescriptor(kByIndex, 0, *ValueAsArray(list));
  SetArrayValueElement(list, 1, TextValue(TexFromCString(kDefaultListItem)));
  SetAttribute(object, kAttrElementList, list);
}

/* Objects the definition now refers to leave the stored-name list 67. */
void PruneAttribute67Links(ObjectId object) {
  ForEachListedObject(AttributeOidList(object, kAttrNamedObjects), [object](ObjectId x) {
    for (int32_t list : {kAttrInputs, kAttrOtherInputs}) {
      if (!OidListContains(x, AttributeOidList(object, list))) continue;
      RemoveFromAttributeList(object, kAttrNamedObjects, x);
      RemoveFromAttributeList(x, kAttrNamedBy, object);
    }
    return false;
  });
}

/* A variable whose definition is given as a call of a distribution
** becomes a chance variable (when system variable 39 is 1), whether the
** line was typed, sent by a host or read from any text file; another
** variable-like class does so after a yes to the question, whose default
** (yes) stands where no question is asked: the same statements give one
** class on every road. A definition an XML model document gave keeps the
** class the document names, and one whose object was given a class after
** it keeps that class (gClassKept). Answers false when the definition is to
** be dropped. */
bool OfferChanceClass(ObjectId object) {
  const int32_t c = ObjectClass(object);
  if (seam::SystemVariableValue(39) != 1.0 || !seam::ParsedDistributionCall() || !ClassInCategory(c, kClassVariable) ||
      c == kClassChance || gClassKept.count(object) != 0)
    return true;
  bool change = true;
  if (c != kClassVariable && gConfirmations) {
    PStr255 question;
    PStrConcat(question, Catalogue(kChanceClassQuestion), ObjectIdentifierText(object),
               Catalogue(kChanceClassQuestionTail));
    change = seam::AskYesNo(question, true);
  }
  if (change) {
    ChangeClassFromText(object, TexFromNameText(ObjectName(BuiltinOid(kClassClassObject, kClassChance))));
    OnAttributeChanged(object, kAttrClass);
    return true;
  }
  return !IsAborted();
}

/* Parses the text with the object as context and installs the input lists
** of a non-empty result (steps shared by nothing else). */
void ParseAndCollect(ObjectId object, const Tex &text, Value &parsed) {
  OidList parserFirst, parserSecond;
  seam::GetParserOidLists(parserFirst, parserSecond);
  OidList first, second;
  seam::ClearParsedDistributionCall();
  ParseDefinitionText(object, text, parsed, first, second);
  CollectParameterObjects(object, first);
  seam::SetParserOidLists(parserFirst, parserSecond);
  if (parsed.kind == kEmpty) return;

  DetachAttribute17Links(object);
  SetListAttribute(object, kAttrInputs, first);
  SetListAttribute(object, kAttrOtherInputs, second);
  if (IsListOfSelfTuple(parsed) && GetAttributeCopy(object, kAttrElementList).kind == kEmpty)
    SetDefaultElementList(object);
  PruneAttribute67Links(object);
  if (!OfferChanceClass(object)) parsed.Clear();
}

bool IsPlaceholder(const Value &definition) {
  return IsCallOfBuiltin82(definition) || (definition.kind == kObjectId && IsEmptyOrSysvar64Reference(definition));
}

void AddToInverseLists(ObjectId object) {
  ForEachListedObject(AttributeOidList(object, kAttrInputs), [object](ObjectId x) {
    AddToAttributeList(x, kAttrDependants, object);
    return false;
  });
  ForEachListedObject(AttributeOidList(object, kAttrOtherInputs), [object](ObjectId x) {
    AddToAttributeList(x, kAttrOtherDependants, object);
    return false;
  });
}

/* The identifier cut to the letters a near match must share. */
NameText NearMatchKey(const NameText &name) {
  NameText key = name;
  for (int i = kNearMatchLength + 1; i <= kNameTextMaxLength; ++i) key.At(i) = ' ';
  if (key.Length() > kNearMatchLength) key.At(0) = static_cast<char>(kNearMatchLength);
  return key;
}

void WriteCatalogue(CatalogueItem address) { WriteString(LoadListString(address)); }

/* The question about an unknown identifier cleared its report, which was
** held back while it was asked. When it made nothing of the name (no
** question asked, or no answer that creates or renames) the definition stays
** uninstalled, and the name is reported after all when the text is being
** installed as it was given or the object's value is needed: the call that
** did so failed. A text set again only to be installed afresh (a user of a
** deleted object) fails nothing: it is reported when its value is needed. */
void ReportUnknownName(const NameText &name) {
  ReportText(LoadListString(kParseUnknownIdentifier) + std::string(NameTextDisplayForm(name).View()),
             MessageClass::UnknownNameError);
}

void ReportUnresolvedName(const NameText &name) {
  if (EvalDepth() <= 0 && (!gTextBeingInstalled || gRedoneDefinitions > 0)) return;
  ReportUnknownName(name);
}

/* The name a parse held back for its question, the error state cleared.
** None to ask about: the unknown name was one of a definition this one
** used while it was parsed, which reported it, naming it, and took it. The
** definition still fails for it (its class stands), with nothing said a
** second time. */
NameText TakeNameForQuestion() {
  const NameText noted = TakeUnknownName();
  ClearErrorState();
  const NameText name = noted.Length() > 0 ? noted : seam::TokenLookupName();
  if (name.Length() == 0) EngineErrorState().classBits |= ClassBit(MessageClass::UnknownNameError);
  return name;
}

/* A name the parse did not know, held back for a question no one is there
** to answer: told as a use of the text tells it. */
void TellNameNoOneAnswered() {
  const NameText name = TakeNameForQuestion();
  if (name.Length() > 0) ReportUnknownName(name);
}

/* The parse loop of definitions and checks: a function's parameters first,
** then the parse step, then the unknown-name question, again while the
** user takes the default answer. Answers false when the caller is to stop
** (a function's parameters failed while questions are allowed). */
template <class ParseStep>
bool ParseWithQuestions(ObjectId object, const Tex &text, int32_t textAttribute, bool askOnParameterFailure,
                        bool &offered, ParseStep &&parse) {
  for (bool again = !text.IsEmpty(); again;) {
    again = false;
    TemporaryObjects temporaries;
    if (IsFunctionClass(ObjectClass(object))) {
      seam::InstallDefinition(object, GetTextAttribute(object, kAttrParameterText));
      temporaries.Arm();
      if (IsAborted() && gConfirmations) {
        if (askOnParameterFailure) AskConfirmation(object, kAttrParameterText);
        return false;
      }
    }
    // A definition installed afresh because an object it named was
    // deleted is nobody's new text: no question is asked about a name it
    // no longer finds, and the parse tells the fault as a model file's
    // read tells it, text and place, once, where the name went.
    const bool asks = gConfirmations && !(gRedoneDefinitions > 0 && textAttribute == kAttrDefinitionText);
    // An object a file statement's install reaches without having given it
    // a text (an input a constant's check computes) is read as typed input
    // reads it: a name its text does not know is held back for the
    // question, and with no one there to answer it (a file's statement has
    // none) told as at a use, the text unshown.
    const bool reachedByStatement = gStatementInstall && !gConfirmations && textAttribute == kAttrDefinitionText &&
                                    gRedoneDefinitions == 0 && !gStatementInstallObjects.contains(object);
    if (!IsAborted()) {
      const ReadingWarningsQuiet quiet(ReadingWarningsTold(object, textAttribute, text.View()));
      struct Asking {
        bool saved = gConfirmations;
        explicit Asking(bool on) { gConfirmations = on; }
        ~Asking() { gConfirmations = saved; }
      } asking(asks || reachedByStatement);
      parse();
      NoteReadingWarningsTold(object, textAttribute, text.View());
    }
    if (reachedByStatement && HasErrorClass(MessageClass::UnknownNameError)) {
      TellNameNoOneAnswered();
    } else if (asks && HasErrorClass(MessageClass::UnknownNameError) && !seam::OptionFlag(6)) {
      offered = true;
      again = OfferUnknownName(object, textAttribute) && !IsAborted();
    }
  }
  return true;
}

/* A typed text's install ended: one that failed was told, at its
** statement, and a later statement of the object leaves it out
** (ToldDefinitionLeftOut); one that stands has no fault to keep. */
void NoteTypedInstallOutcome(ObjectId object) {
  if (TheObjectMap().Peek(object) == nullptr) return;
  if (object == gToldDefinitionLeftOut) return;  // left out: the fault told stays told
  const Tex text = GetTextAttribute(object, kAttrDefinitionText);
  if (GetAttributeCopy(object, kAttrDefinition).kind == kEmpty && !text.IsEmpty())
    gDefinitionFaultsTold[object] = std::string(text.View());
  else
    gDefinitionFaultsTold.erase(object);
}

}  // namespace

/* ---- state -------------------------------------------------------------------- */

void ResetModelState() {
  gConfirmations = true;
  gUpkeepEnabled = true;
  AllocateVisitMarks();
  gPending.Release();
  ++gPendingChanges;
  gFailedInstalls.clear();
  ResetWrittenShapes();
  gClassKept.clear();
  gStatementTexts.clear();
  gStatementListTexts.clear();
  gListTextsForEndOfRead.clear();
  gStatementEmptyDefinitions.clear();
  gDefinitionFaultsTold.clear();
  gDeclarationFaultsTold.clear();
  gListFaultsTold.clear();
  ForgetAllReadingWarningsTold();
  gReachesNothingLater.clear();
  gSettingsToApply.clear();
  SetCurrentEvalObject(0);
  seam::ClearCallStack();
  seam::SetCurrentTimeStep(0);
  gEvalDepth = 0;
}

bool ConfirmationsEnabled() { return gConfirmations; }
void SetConfirmationsEnabled(bool enabled) { gConfirmations = enabled; }
bool ChangeUpkeepEnabled() { return gUpkeepEnabled; }
void SetChangeUpkeepEnabled(bool enabled) { gUpkeepEnabled = enabled; }
int16_t EvalDepth() { return gEvalDepth; }
void SetEvalDepth(int16_t depth) { gEvalDepth = depth; }

/* ---- pending definitions ---------------------------------------------------------- */

const OidList &PendingDefinitions() { return gPending; }

void RegisterTopModuleMember(ObjectId object) {
  const ObjectId module4 = StartModule4();
  if (module4 != 0 && TopModule(object) == module4) return;
  // Objects read from a file come in ascending ids: each goes after the
  // last node, which is kept while nothing else changes the list, instead
  // of being placed by a walk from the head.
  if (gPendingLastAt != gPendingChanges) {
    gPendingLast = gPending.First();
    while (gPendingLast != nullptr && gPendingLast->next != nullptr) gPendingLast = gPendingLast->next;
    gPendingLastAt = gPendingChanges;
  }
  if (gPendingLast != nullptr && object == gPendingLast->id) return;  // listed already
  if (gPendingLast == nullptr || object > gPendingLast->id) {
    OidListNode *last = OidListInsertAfterLast(object, gPending, gPendingLast);
    ++gPendingChanges;
    if (last != nullptr) {
      gPendingLast = last;
      gPendingLastAt = gPendingChanges;
    }
    return;
  }
  // Below the last id: placed by a walk from the head, which is short for
  // ids that come in descending order (ids reused from the top of the
  // table); the last node stays the last.
  OidListInsert(object, gPending);
  gPendingLastAt = ++gPendingChanges;
}

void RemovePendingDefinition(ObjectId object) {
  OidListRemove(object, gPending);
  ++gPendingChanges;
  gPendingRemoved = object;
}

void DefinitionTextChanged(ObjectId object) {
  // Any new text may end what made another definition fail (a cycle
  // through this object, say).
  InvalidateUsersOfFailedDefinitions();
  // A text the read under way gives is the read's own.
  gWaitingBeforeRead.erase(object);
  if (gModelDocument)
    gClassKept.insert(object);
  else
    gClassKept.erase(object);
  // A text set again only to be installed afresh (a user of a deleted
  // object) is installed at once from a file too, as typed, and does not
  // wait for the statement's or the read's end: a fault it meets is told
  // once, where typed input tells it (a name it no longer finds where its
  // value is needed), and its use tries it again.
  const bool atOnce = seam::IsInteractive() || gRedoneDefinitions > 0;
  if (!atOnce)
    RegisterWaitingText(object);
  else if (seam::IsInteractive())
    RegisterTopModuleMember(object);
  if (!seam::IsInteractive()) {
    ForgetWhatReaches(object);
    if (GetTextAttribute(object, kAttrDefinitionText).IsEmpty()) gStatementEmptyDefinitions.insert(object);
  }
  if (atOnce) {
    struct BeingInstalled {
      bool saved = gTextBeingInstalled;
      BeingInstalled() { gTextBeingInstalled = true; }
      ~BeingInstalled() { gTextBeingInstalled = saved; }
    } installing;
    ChangeDefinition(object);
    NoteTypedInstallOutcome(object);
  }
  // The holder of the last typed expression is not evaluated again: the
  // expression was evaluated, and its faults reported, as it was typed.
  if (object != 0 && object == Sysvar63Object()) return;
  const ObjectId time = TimeIndexOid();
  if ((ObjectClass(object) == kClassSystemVariable && object != time) || (object == time && seam::IsInteractive()))
    ApplySystemVariableDefinition(object);
}

void ReinstallPendingDefinitions(bool confirm) {
  // The flag comes back also when an exception ends the run: left off, no
  // definition change would ever ask its questions again.
  struct Restore {
    bool saved;
    ~Restore() { gConfirmations = saved; }
  } restore{gConfirmations};
  gConfirmations = confirm;
  ForEachPending(confirm, [](ObjectId id) {
    if (ObjectClass(id) != kClassUserFunction) return;
    seam::InstallDefinition(id, GetTextAttribute(id, kAttrParameterText));
    ReleaseTemporaryObjects();
  });
  ForEachPending(confirm, [](ObjectId id) {
    OnRecomputeObject(id);
    ParseStoredResults(id);
  });
  EndOutputLine();
  std::vector<ObjectId> settings;
  settings.swap(gSettingsToApply);
  ApplySettings(settings);
}

void RegisterWaitingText(ObjectId object) {
  RegisterTopModuleMember(object);
  if (!seam::IsInteractive()) gStatementTexts.insert(object);
}

bool ListFaultTold(ObjectId object, int32_t attribute) {
  const auto found = gListFaultsTold.find({object, attribute});
  if (found == gListFaultsTold.end()) return false;
  if (HoldsTextToParse(object, attribute) && GetTextAttribute(object, attribute).View() == found->second) return true;
  gListFaultsTold.erase(found);  // the text changed since
  return false;
}

void RegisterWaitingListText(ObjectId object, int32_t attribute) {
  gListFaultsTold.erase({object, attribute});
  RegisterWaitingText(object);
  if (!seam::IsInteractive()) gStatementListTexts.insert({object, attribute});
}

bool ReadingModelDocument() { return gModelDocument; }

void KeepClassGivenAfterDefinition(ObjectId object) {
  if (ClassInCategory(ObjectClass(object), kClassVariable) && !GetTextAttribute(object, kAttrDefinitionText).IsEmpty())
    gClassKept.insert(object);
}
bool ClassKeptOverDefinition(ObjectId object) { return gClassKept.count(object) != 0; }
bool ReadingModelText() { return gModelText; }
void SetReadingModelText(bool on) { gModelText = on; }
void SetReadingModelDocument(bool on) { gModelDocument = on; }

FileStatementsScope::FileStatementsScope() { ++gFileStatements; }
FileStatementsScope::~FileStatementsScope() { --gFileStatements; }
bool StepsRunAsTyped() { return seam::IsInteractive() || gFileStatements > 0; }

RedoneDefinitions::RedoneDefinitions() { ++gRedoneDefinitions; }
RedoneDefinitions::~RedoneDefinitions() { --gRedoneDefinitions; }
bool RedoneDefinitions::Active() { return gRedoneDefinitions > 0; }

void NoteDefinitionsWaitingBeforeRead() {
  gWaitingBeforeRead.clear();
  for (const OidListNode *node = gPending.First(); node != nullptr; node = node->next)
    gWaitingBeforeRead.insert(node->id);
  gReadFaultsKept = 0;
}

void InstallDefinitionsOfRead() {
  struct Counting {
    Counting() { gCountingReadFaults = true; }
    ~Counting() {
      gCountingReadFaults = false;
      gWaitingBeforeRead.clear();
    }
  } counting;
  gStatementTexts.clear();
  gStatementListTexts.clear();
  gStatementEmptyDefinitions.clear();
  // No question is asked where a read ends, and its default answer stands:
  // a definition of the wrong type stays installed, told once, here, as a
  // statement's install tells it (an XML document's texts and those that
  // waited for the rest of the file are installed only here).
  const TypeFaultsKept typeFaultsStand;
  // A list text that waited for the read's end and is still a text to
  // parse is parsed there, as its statement would have parsed it had the
  // file given its names first; one whose object's definition waited with
  // it was parsed (and its fault told) by that definition's install, which
  // reads the text in its own slot; one a Domain naming an index set apart
  // no install reads.
  std::set<std::pair<ObjectId, int32_t>> lists;
  lists.swap(gListTextsForEndOfRead);
  std::set<std::pair<ObjectId, int32_t>> parsedByInstall;
  for (const auto &list : lists)
    if (OidListContains(list.first, gPending) && HoldsTextToParse(list.first, list.second))
      parsedByInstall.insert(list);
  ReinstallPendingDefinitions(false);
  for (const auto &[id, attribute] : lists)
    if (TheObjectMap().Peek(id) != nullptr && !HasErrorClass(MessageClass::ResourceError) &&
        !parsedByInstall.contains({id, attribute}) && !ListFaultTold(id, attribute))
      ParseTextAttribute(id, AttributeReadAs(id, attribute), false);
}

uint16_t TakeReadDefinitionFaults() {
  const uint16_t kept = gReadFaultsKept;
  gReadFaultsKept = 0;
  return kept;
}

/* ---- questions -------------------------------------------------------------------- */

// A yes to "Change the Definition of ..." would hand the object to the host's
// attribute hook, and no host opens an editor there: the answer changed
// nothing. So the change is not offered; the report that led here stands
// alone, and the user types the new definition as any other statement.
bool AskConfirmation(ObjectId, int32_t) { return false; }

bool OfferUnknownName(ObjectId object, int32_t textAttribute) {
  const NameText name = TakeNameForQuestion();
  if (name.Length() == 0) return false;
  seam::SetIdentifierLookupMode(kLookupExact);
  const int32_t wanted = seam::ExpectToken(kTokenOpenParenthesis) ? kClassUserFunction : kClassVariable;
  if (!seam::OptionFlag(5)) {
    ReportUnresolvedName(name);
    return false;
  }

  seam::PushCommandChannels();
  bool popped = false;
  ObjectId match = LookupIdentifier(NearMatchKey(name), kLookupExact, kLookupAnyClass);
  if (match != 0 && !ClassInCategory(ObjectClass(match), wanted)) match = 0;

  // The question is built whole for a host that shows its questions (and
  // may have no one to show them to); the output never holds it.
  std::string question = LoadListString(kIdentifierRenameLead);
  question += ObjectName(BuiltinOid(kClassAttribute, textAttribute)).LowerTail().View();
  question += LoadListString(kEditPromptOf);
  question += ObjectIdentifierText(object).View();
  const NameText typed = name.LowerTail();
  PStr255 defaultAnswer;
  if (match != 0) {
    const PStr255 matched = ObjectClassAndName(match);
    question += LoadListString(kIdentifierMatchLead);
    question += matched.View();
    question += LoadListString(kIdentifierMatchNamed);
    question += typed.View();
    question += LoadListString(kIdentifierMatchOr);
    question += matched.View();
    question += LoadListString(kIdentifierMatchTail);
    question += typed.View();
    defaultAnswer = Catalogue(kIdentifierMatchDefault);
  } else {
    question += LoadListString(kIdentifierNoMatchLead);
    question += typed.View();
    question += LoadListString(kIdentifierNoMatchMiddle);
    question += ClassName(wanted).View();
    question += ' ';
    question += typed.View();
    PStrConcat(defaultAnswer, Catalogue(kIdentifierNoMatchDefault), ClassName(wanted));
  }
  PStr255 last;
  PStrConcat(last, Catalogue(kIdentifierQuestionLead), AttributeName(textAttribute));
  PStr255 answer;
  bool yes = seam::AskYesNoParts(PStrFrom(question), defaultAnswer, last, answer);
  // Only the answer offered makes or renames anything: a host's yes hands
  // it back, and one that gave no answer at all (no one to ask) makes
  // nothing, so the name is reported unknown rather than created unasked.
  if (!yes) AbortQuietly();
  else yes = PStrCompare(answer, defaultAnswer) == 0;

  if (yes) {
    if (match != 0) {
      const NameText shown = name.LowerTail();
      RenameObject(match, TexFromChars(shown.Chars(), shown.Length()));
      OnObjectRenamed(match, NameTextDisplayForm(shown));
    } else {
      try {
        seam::EnterModule(ParentModule(object), true);
        seam::NewObject(wanted, name);
        OnObjectCreated(FindObjectByName(name));
      } catch (const xDuplicateName &) {
        seam::PopCommandChannels();
        popped = true;
        PStr255 answerText;
        if (seam::AskYesNoParts(PStrFrom(LoadMessage(kMessageNameInUse)), PStrFrom(kEditDefinitionText), PStr255(),
                          answerText))
          ObjectAttributeHook(object, textAttribute, 1);
      }
    }
  }
  const bool unresolved = !yes && !IsAborted();
  if (unresolved) ObjectAttributeHook(object, textAttribute, 1);
  if (!popped) seam::PopCommandChannels();
  if (unresolved) ReportUnresolvedName(name);
  return yes;
}

/* ---- installing definitions --------------------------------------------------------- */

namespace {

/* Objects whose definition failed to install during the evaluation under
** way: the fault was reported (and asked about) once; trying again in the
** same evaluation would only repeat it. Emptied when the outermost
** evaluation ends. */
std::vector<ObjectId> gRefusedThisEvaluation;

bool RefusedThisEvaluation(ObjectId object) {
  return std::find(gRefusedThisEvaluation.begin(), gRefusedThisEvaluation.end(), object) !=
         gRefusedThisEvaluation.end();
}

void InstallDefinition(ObjectId object);

}  // namespace

void ForgetRefusedDefinitions() { gRefusedThisEvaluation.clear(); }

namespace {

void NoteInstallOutcome(ObjectId object) {
  if (TheObjectMap().Peek(object) == nullptr) return;
  const AttributeNode *installed = FindAttributeNode(object, kAttrDefinition);
  if (installed != nullptr && installed->value.kind != kEmpty) {
    if (gFailedInstalls.erase(object) != 0) InvalidateAllDependents(object);
  } else if (!GetTextAttribute(object, kAttrDefinitionText).IsEmpty()) {
    gFailedInstalls.insert(object);
  }
}

}  // namespace

void InvalidateUsersOfFailedDefinitions() {
  if (gFailedInstalls.empty()) return;
  std::set<ObjectId> failed;
  failed.swap(gFailedInstalls);
  ResetVisitMarks();
  for (ObjectId object : failed)
    if (TheObjectMap().Peek(object) != nullptr) InvalidateDependents(object);
}

bool DefinitionFaultTold(ObjectId object) {
  const auto found = gDefinitionFaultsTold.find(object);
  if (found == gDefinitionFaultsTold.end()) return false;
  if (GetTextAttribute(object, kAttrDefinitionText).View() == found->second) return true;
  gDefinitionFaultsTold.erase(found);
  return false;
}

void ForgetToldDefinitionFault(ObjectId object) { gDefinitionFaultsTold.erase(object); }

void CarryToldDefinitionFault(ObjectId object, std::string_view oldText, std::string_view newText) {
  const auto found = gDefinitionFaultsTold.find(object);
  if (found != gDefinitionFaultsTold.end() && found->second == oldText) found->second = std::string(newText);
  CarryTypeFaultTold(object, oldText, newText);
}

void NoteDeclarationOutcome(ObjectId function, const Tex &declaration, bool faultTold) {
  if (faultTold)
    gDeclarationFaultsTold[function] = std::string(declaration.View());
  else
    gDeclarationFaultsTold.erase(function);
}

bool DeclarationFaultTold(ObjectId function, const Tex &declaration) {
  const auto found = gDeclarationFaultsTold.find(function);
  return found != gDeclarationFaultsTold.end() && found->second == declaration.View();
}

ToldDefinitionLeftOut::ToldDefinitionLeftOut(ObjectId object) : saved_(gToldDefinitionLeftOut) {
  gToldDefinitionLeftOut = DefinitionFaultTold(object) ? object : 0;
}
ToldDefinitionLeftOut::~ToldDefinitionLeftOut() { gToldDefinitionLeftOut = saved_; }

void ChangeDefinition(ObjectId object) {
  if (ClassInCategory(ObjectClass(object), kClassModule)) return;
  if (GetAttributeCopy(object, kAttrDefinition).kind != kEmpty) return;
  if (object == gToldDefinitionLeftOut) return;
  const bool evaluating = EvalDepth() > 0;
  if (evaluating && RefusedThisEvaluation(object)) return;
  InstallDefinition(object);
  NoteInstallOutcome(object);
  if (evaluating && TheObjectMap().Peek(object) != nullptr && GetAttributeCopy(object, kAttrDefinition).kind == kEmpty)
    gRefusedThisEvaluation.push_back(object);
}

namespace {

void InstallDefinition(ObjectId object) {
  const Tex text = GetTextAttribute(object, kAttrDefinitionText);
  // Reports of the parse and of the cycle check name where the text was read.
  DefinitionSourceScope source(object, text.View());
  if (text.IsEmpty() && (gConfirmations || gStatementInstall)) {
    WriteString(ObjectClassAndName(object).View());
    WriteCatalogue(kDefinitionEmpty);
    EndOutputLine();
  }
  if (IsAborted()) return;

  Value definition;
  bool offered = false;
  const DefinitionTextRead reading(object);
  if (!ParseWithQuestions(object, text, kAttrDefinitionText, true, offered,
                          [&] { ParseAndCollect(object, text, definition); }))
    return;

  if (HasErrorClass(MessageClass::QuietAbort)) return;
  if (ObjectClass(object) == kClassUserFunction && seam::IsTimeStepTuple(definition)) {
    ReportText(LoadListString(kFunctionPerStepDefinition), MessageClass::SyntaxError);
    definition.Clear();
  }
  if (definition.kind == kEmpty && ClassInCategoryMask(ObjectClass(object), kCategoryDefinable) && !offered) {
    AskConfirmation(object, kAttrDefinitionText);
  } else {
    AddToInverseLists(object);
    DetachAttribute19Links(ParentModule(object));
    // The new definition sits in attribute 4 without upkeep while the cycle
    // search runs; the old value is then stored through the upkeep, and the
    // new one after it, so the upkeep of 4 sees both changes.
    const Value old = GetAttributeCopy(object, kAttrDefinition);
    if (old.kind == kEmpty) {
      AttributeNode *node = FindAttributeNode(object, kAttrDefinition);
      if (node == nullptr) node = AddAttributeNode(object, kAttrDefinition);
      if (node != nullptr) node->value.Assign(definition);
    }
    const bool cycle = CheckDefinitionCycle(object);
    SetAttribute(object, kAttrDefinition, old);
    if (cycle) {
      if (definition.kind != kEmpty) {
        definition.Clear();
        AskConfirmation(object, kAttrDefinitionText);
      }
    } else if (definition.kind != kEmpty && !IsPlaceholder(definition)) {
      RemovePendingDefinition(object);
    }
  }
  if (GetAttributeCopy(object, kAttrDefinition).kind == kEmpty) SetAttribute(object, kAttrDefinition, definition);
}

}  // namespace

void ChangeCheckDefinition(ObjectId object) {
  if (GetAttributeCopy(object, kAttrCheck).kind != kEmpty) return;
  const Tex text = GetTextAttribute(object, kAttrCheckText);
  if (IsAborted()) return;
  // A name the check does not know (one never given, or one deleted since)
  // goes the way of questions on every road: held back, and told only where
  // a definition text is installed as given, which a check text never is.
  // Without questions the parser would tell it as a syntax error at every
  // parse (a file's statement, each later definition of the object), where
  // typed input tells nothing; the check stays uninstalled either way.
  struct QuestionsAllowed {
    bool confirmations = gConfirmations, installing = gTextBeingInstalled;
    QuestionsAllowed() { gConfirmations = true, gTextBeingInstalled = false; }
    ~QuestionsAllowed() { gConfirmations = confirmations, gTextBeingInstalled = installing; }
  } questions;

  Value check;
  bool parsedOrOffered = false;
  if (!ParseWithQuestions(object, text, kAttrCheckText, false, parsedOrOffered, [&] {
        OidList parserFirst, parserSecond;
        seam::GetParserOidLists(parserFirst, parserSecond);
        OidList first, second;
        ParseDefinitionText(object, text, check, first, second);
        CollectParameterObjects(object, first);
        seam::SetParserOidLists(parserFirst, parserSecond);
        parsedOrOffered = true;
        seam::ReplaceObjectReference(check, object);
        OidListRemove(object, first);
        ForEachListedObject(first, [object](ObjectId x) {
          AddToAttributeList(object, kAttrInputs, x);
          return false;
        });
      }))
    return;

  if (HasErrorClass(MessageClass::QuietAbort)) return;
  if (seam::IsTimeStepTuple(check)) {
    ReportText(LoadListString(kCheckPerStepDefinition), MessageClass::SyntaxError);
    check.Clear();
  }
  if (parsedOrOffered) {
    ForEachListedObject(AttributeOidList(object, kAttrInputs), [object](ObjectId x) {
      AddToAttributeList(x, kAttrDependants, object);
      return false;
    });
    const ObjectId module = ParentModule(object);
    if (module != 0) {
      ForEachListedObject(AttributeOidList(module, kAttrModuleRelations), [module](ObjectId m) {
        RemoveFromAttributeList(m, kAttrModuleUsers, module);
        return false;
      });
      RefreshAttribute(module, kAttrModuleRelations);
    }
    ResetVisitMarks();
    if (SearchDependants(object, object)) {
      DetachAttribute17Links(object);
      DetachAttribute19Links(module);
      check.Clear();
      AskConfirmation(object, kAttrCheckText);
    } else if (seam::OptionFlag(1)) {
      WriteCatalogue(kNotInCycleLead);
      AppendObjectName(object, 0);
      WriteCatalogue(kNotInCycleTail);
      EndOutputLine();
    }
  }
  if (GetAttributeCopy(object, kAttrCheck).kind == kEmpty) SetAttribute(object, kAttrCheck, check);
}

void ApplySystemVariableDefinition(ObjectId object) {
  if (IsAborted()) return;
  Value value;
  seam::ComputeObjectValue(object, value, false);
  const double number = value.kind == kNumber ? ValueAsNumber(value) : -1.0;
  if (seam::AssignSystemVariable(object, number)) return;
  SetAttribute(object, kAttrResult, Value());
  SetAttribute(object, kAttrDefinition, Value());
  /* A refused value (a number out of range, a text, a list, or nothing at
  ** all from an empty or failing definition) leaves the setting as it was,
  ** and the definition says so: it is put back to the held value (which is
  ** accepted again; the guard stops a held value that is refused in turn).
  ** Left empty, the definition would give every expression that reads the
  ** variable nothing while the engine goes on with the held number. */
  static bool restoring = false;
  if (!restoring) {
    restoring = true;
    RestoreHeldDefinition(object);
    restoring = false;
    SetAttribute(object, kAttrResult, Value());
    SetAttribute(object, kAttrDefinition, Value());
  }
  if (gConfirmations) AskConfirmation(object, kAttrDefinitionText);
}

void ApplyDependentSystemVariables(ObjectId changed, const std::vector<ObjectId> &invalidated) {
  std::vector<ObjectId> settings;
  for (ObjectId setting : invalidated)
    if (setting != changed && FollowsItsInputs(setting)) settings.push_back(setting);
  if (seam::IsInteractive()) {
    ApplySettings(settings);
    return;
  }
  for (ObjectId setting : settings)
    if (std::find(gSettingsToApply.begin(), gSettingsToApply.end(), setting) == gSettingsToApply.end())
      gSettingsToApply.push_back(setting);
}

}  // namespace vosk
