/*
** statement_installs.cpp - the install at the end of a file statement: the
** texts a statement of a script, model or module file gave are installed as
** typed ones are, and a model file's text that reaches what the file gives
** further down waits for the end of the read.
*/
#include "objects/statement_installs.h"

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/attribute_upkeep.h"
#include "objects/class_categories.h"
#include "objects/definition_changes.h"
#include "objects/definition_state.h"
#include "objects/definition_texts.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "objects/object_store_services.h"
#include "objects/parsed_text_marks.h"
#include "objects/record_accessors.h"
#include "objects/remembered_objects.h"
#include "objects/written_table_shapes.h"
#include "runtime/error_state.h"
#include "runtime/held_output.h"
#include "runtime/told_reading_warnings.h"
#include "runtime/host_hooks.h"
#include "runtime/oid_list.h"
#include "runtime/tex.h"

namespace vosk {

using namespace definition_state;

namespace {

/* The texts a statement may give an object, each read for the names it uses. */
constexpr int32_t kNamingTexts[] = {kAttrParameterText, kAttrDefinitionText, kAttrCheckText,
                                    kAttrStoredResultText, kAttrDomainAsGiven, kAttrStatedataAsGiven};

bool StartsIdentifier(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool InIdentifier(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

/* Calls use on every identifier-like word of the object's texts (words in
** quotes too: a word too many only makes the text wait). */
template <typename Use>
bool AnyWordOfTexts(ObjectId id, Use &&use) {
  for (int32_t attribute : kNamingTexts) {
    const Tex text = GetTextAttribute(id, attribute);
    const std::string_view chars = text.View();
    for (size_t i = 0; i < chars.size();) {
      const bool startsWord = StartsIdentifier(chars[i]) && (i == 0 || !InIdentifier(chars[i - 1]));
      if (!startsWord) {
        ++i;
        continue;
      }
      size_t end = i;
      while (end < chars.size() && InIdentifier(chars[end])) ++end;
      if (use(chars.substr(i, end - i))) return true;
      i = end;
    }
  }
  return false;
}

/* Whether evaluating the object may reach what the file has not given yet:
** the object or one of its inputs (walked once each: the visited set is the
** cycle guard) is declared further down or has a definition text not
** installed yet. A variable with no definition text is read as it stands,
** as typed lines read it. */
bool ReachesWhatComesLater(ObjectId object, const DeclaredLaterTest &declaredLater, std::set<ObjectId> &visited) {
  if (object == 0 || TheObjectMap().Peek(object) == nullptr || gReachesNothingLater.count(object) != 0 ||
      !visited.insert(object).second)
    return false;
  if (declaredLater(ObjectName(object).View())) return true;
  // A definition text not installed yet (a waiting one, or one taken out
  // with a saved result); a waiting Statedata or check beside an installed
  // definition changes nothing a value reads.
  if (OidListContains(object, gPending) && !GetTextAttribute(object, kAttrDefinitionText).IsEmpty() &&
      GetAttributeCopy(object, kAttrDefinition).kind == kEmpty)
    return true;
  for (int32_t list : {kAttrInputs, kAttrOtherInputs})
    for (const OidListNode *node = AttributeOidList(object, list).First(); node != nullptr; node = node->next)
      if (ReachesWhatComesLater(node->id, declaredLater, visited)) return true;
  return false;
}

/* Whether a model file's text must wait for the end of the read: it names an
** object the file declares further down, or one that reaches what the file
** has not given yet. */
bool NamesWhatComesLater(ObjectId id, const DeclaredLaterTest &declaredLater) {
  std::set<ObjectId> visited{id};
  const bool waits = AnyWordOfTexts(id, [&](std::string_view word) {
    const ObjectId named = FindObjectByName(HostNameText(word));
    return declaredLater(word) || (named != id && ReachesWhatComesLater(named, declaredLater, visited));
  });
  // Nothing walked made the text wait: every object walked (all it reaches
  // was walked too, or found so before) reaches nothing later.
  if (!waits)
    for (ObjectId walked : visited)
      if (walked != id) gReachesNothingLater.insert(walked);
  return waits;
}

bool SameWord(std::string_view word, std::string_view lower) {
  return word.size() == lower.size() && std::equal(word.begin(), word.end(), lower.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

/* Whether the object's texts read the object itself: the word Self, or a
** function's own name (a call of itself stands once the Recursive line the
** file gives the function further down is read). */
bool NamesItself(ObjectId id) {
  const auto name = ObjectName(id);
  const bool function = ObjectClass(id) == kClassUserFunction;
  return AnyWordOfTexts(id, [&](std::string_view word) {
    return SameWord(word, "self") || (function && SameWord(word, name.View()));
  });
}

}  // namespace

/* The object gets a text not installed yet: what was found to reach it may
** reach what the file has not given yet. */
void ForgetWhatReaches(ObjectId object) {
  const bool found = gReachesNothingLater.erase(object) != 0;
  if (found || !AttributeOidList(object, kAttrDependants).IsEmpty() ||
      !AttributeOidList(object, kAttrOtherDependants).IsEmpty())
    gReachesNothingLater.clear();
}

void InstallTextsOfStatement(const DeclaredLaterTest *declaredLater) {
  // A Domain or Statedata text is parsed first and aloud, as typed: its
  // faults are the statement's, told now. Waiting for the install would
  // lose them, as the object's computation empties the stored Statedata.
  // A name it does not know yet is quiet and the text waits, as typed.
  std::set<std::pair<ObjectId, int32_t>> lists;
  lists.swap(gStatementListTexts);
  std::set<ObjectId> emptyDefinitions;
  emptyDefinitions.swap(gStatementEmptyDefinitions);
  std::set<std::pair<ObjectId, int32_t>> told;
  for (const auto &[id, attribute] : lists) {
    if (TheObjectMap().Peek(id) == nullptr || HasErrorClass(MessageClass::ResourceError)) continue;
    // In a model file, a text that names what the file gives further down
    // waits for the end of the read, unparsed.
    if (declaredLater != nullptr && NamesWhatComesLater(id, *declaredLater)) {
      gListTextsForEndOfRead.insert({id, attribute});
      continue;
    }
    // What the parse tells, it records for the host's call: the call's
    // earlier faults are set aside meanwhile, so a fault of this text shows.
    const uint16_t earlier = HostCallClasses();
    ForgetHostCallClasses(earlier);
    const ErrorState before = EngineErrorState();
    ParseTextAttribute(id, attribute, false);
    const ErrorState &after = EngineErrorState();
    const bool faulted =
        HostCallClasses() != 0 || after.classBits != before.classBits || after.abortFlag != before.abortFlag;
    RestoreHostCallClasses(earlier);
    if (faulted && HoldsTextToParse(id, attribute) && GetAttributeCopy(id, attribute).kind == kText) {
      told.insert({id, attribute});
      gListFaultsTold[{id, attribute}] = std::string(GetTextAttribute(id, attribute).View());
    }
  }
  // A text whose fault was told cannot read later: it does not wait for the
  // end of the read to be told again. The object waits on only for what
  // else it was given (a definition or check not installed, a list naming
  // an object not made yet).
  const auto settled = [&told](ObjectId id) {
    const auto installed = [id](int32_t text, int32_t parsed) {
      return GetTextAttribute(id, text).IsEmpty() || GetAttributeCopy(id, parsed).kind != kEmpty;
    };
    if (ObjectClass(id) == kClassUserFunction || !installed(kAttrDefinitionText, kAttrDefinition) ||
        !installed(kAttrCheckText, kAttrCheck))
      return false;
    for (int32_t n : {kAttrStoredResultText, kAttrElementList})
      if (GetAttributeCopy(id, n).kind == kText && HoldsTextToParse(id, n) && told.count({id, n}) == 0)
        return false;
    return true;
  };
  const auto waiting = [](ObjectId id) { return TheObjectMap().Peek(id) != nullptr && OidListContains(id, gPending); };
  for (const auto &entry : told)
    if (waiting(entry.first) && settled(entry.first)) RemovePendingDefinition(entry.first);
  std::vector<ObjectId> given;
  for (ObjectId id : gStatementTexts)
    if (TheObjectMap().Peek(id) != nullptr && OidListContains(id, gPending) &&
        (declaredLater == nullptr || !NamesWhatComesLater(id, *declaredLater)))
      given.push_back(id);
  gStatementTexts.clear();
  if (given.empty()) return;
  // What earlier statements told of each object's texts, before these
  // installs read them.
  std::map<ObjectId, ReadingWarningsNotes> notedBefore;
  for (ObjectId id : given) notedBefore[id] = ReadingWarningsNotesOf(id);
  struct Restore {
    bool saved;
    bool statement = gStatementInstall;
    std::set<ObjectId> objects = gStatementInstallObjects;
    ~Restore() {
      gConfirmations = saved;
      gStatementInstall = statement;
      gStatementInstallObjects.swap(objects);
    }
  } restore{gConfirmations};
  gConfirmations = false;
  gStatementInstall = true;
  gStatementInstallObjects.insert(given.begin(), given.end());
  // The statement's own faults stay recorded. What an install says is held
  // back: an install that cannot succeed yet (its text names an object given
  // further on) is heard where the text is used or the read ends; what one
  // that stands wrote (a literal with more digits than a number keeps, the
  // evaluation an index's elements need) is written out after the installs,
  // as typed input writes it.
  const ErrorState kept = EngineErrorState();
  bool resourceFault = false;
  std::map<ObjectId, std::vector<HeldWrites>> said;
  std::map<ObjectId, uint16_t> faults;  // the classes each install raised
  std::set<ObjectId> metUnknownName;      // installs that met a name not known (yet)
  HeldWrites timeSaid;
  const TypeFaultsKept typeFaultsStand;
  const auto step = [&](auto &&install) {
    for (ObjectId id : given) {
      if (resourceFault || !waiting(id)) continue;
      ClearErrorState();
      const uint32_t unknownBefore = UnknownNamesNoted();
      OutputHold hold;
      install(id);
      resourceFault = HasErrorClass(MessageClass::ResourceError);
      faults[id] |= EngineErrorState().classBits;
      if (UnknownNamesNoted() != unknownBefore) metUnknownName.insert(id);
      said[id].push_back(hold.Take());
    }
  };
  step([](ObjectId id) {
    // A function given a definition text installs its declaration with it
    // (below), as typed input does: installed here too, a fault of the
    // declaration would be told twice.
    if (ObjectClass(id) != kClassUserFunction || !GetTextAttribute(id, kAttrDefinitionText).IsEmpty()) return;
    seam::InstallDefinition(id, GetTextAttribute(id, kAttrParameterText));
    ReleaseTemporaryObjects();
  });
  step([&emptyDefinitions](ObjectId id) {
    OnRecomputeObject(id);
    // Typed, the check stands before the definition is installed, so a
    // value the install computes (an index's elements) is judged; and a
    // check given to an object with no definition is read before the empty
    // definition is told.
    if (!GetTextAttribute(id, kAttrCheckText).IsEmpty()) ChangeCheckDefinition(id);
    // Typed, an empty definition is installed as its text changes.
    if (emptyDefinitions.count(id) != 0 && GetTextAttribute(id, kAttrDefinitionText).IsEmpty()) ChangeDefinition(id);
    // A definition of the wrong type stands, as typed input's question
    // leaves it by default; its report is the install's output. One whose
    // fault an earlier statement told is left out (a use tries it again).
    const ToldDefinitionLeftOut leftOut(id);
    ParseStoredResults(id);
    // A check that names an object given further on waits with it.
    if (!GetTextAttribute(id, kAttrCheckText).IsEmpty() && GetAttributeCopy(id, kAttrCheck).kind == kEmpty)
      RegisterTopModuleMember(id);
  });
  // Typed, Time's definition is applied as it is installed.
  const ObjectId time = TimeIndexOid();
  if (!resourceFault && time != 0 && std::find(given.begin(), given.end(), time) != given.end() &&
      GetAttributeCopy(time, kAttrDefinition).kind != kEmpty) {
    ClearErrorState();
    OutputHold hold;
    ApplySystemVariableDefinition(time);
    resourceFault = HasErrorClass(MessageClass::ResourceError);
    timeSaid = hold.Take();
  }
  // Memory ran out: what the installs said up to there, the report
  // included, is told as their statement's, as typed input tells it; the
  // rest is not tried.
  if (resourceFault) {
    for (ObjectId id : given)
      for (const HeldWrites &writes : said[id]) SendHeldWrites(writes);
    SendHeldWrites(timeSaid);
    return;
  }
  EngineErrorState() = kept;
  // A text that failed for what no later statement gives (a syntax error,
  // a cycle, an evaluation the install needs) fails as typed: told now, and
  // not again as the read ends; its first use installs it again, as typed.
  // In a script file, one that names an object not known yet may name one
  // given further on: it waits, quiet. A model file's texts that name what
  // the file gives further down were kept back above, so a name such a file
  // does not know now is unknown for good; but the file gives an object's
  // attributes after its Definition, so a text that reads the object itself
  // (a table over its own Domain, a function that calls itself before its
  // Recursive line) waits, quiet, for the rest of them.
  const uint16_t errors = static_cast<uint16_t>(~ClassBit(MessageClass::Warning));
  // An object given no definition text waits for nothing a later line may
  // give: its install stood (empty) and is told as typed input tells it
  // ("... has an empty definition", at a Check given first).
  const auto installedEmpty = [&](ObjectId id) {
    return (faults[id] & errors) == 0 && emptyDefinitions.count(id) != 0 &&
           GetTextAttribute(id, kAttrDefinitionText).IsEmpty();
  };
  // A definition whose fault an earlier statement told was not installed
  // again: with its check in place, the object waits for nothing more.
  const auto toldBefore = [&](ObjectId id) {
    return (faults[id] & errors) == 0 && DefinitionFaultTold(id) &&
           (GetTextAttribute(id, kAttrCheckText).IsEmpty() || GetAttributeCopy(id, kAttrCheck).kind != kEmpty);
  };
  for (ObjectId id : given) {
    bool failedAsTyped = waiting(id) && (faults[id] & errors) != 0;
    if (failedAsTyped && declaredLater == nullptr && metUnknownName.count(id) != 0) failedAsTyped = false;
    if (failedAsTyped && declaredLater != nullptr && NamesItself(id)) failedAsTyped = false;
    const bool settledBefore = waiting(id) && !failedAsTyped && toldBefore(id);
    if (waiting(id) && !failedAsTyped && !installedEmpty(id) && !settledBefore) {
      // What its reads said is dropped: they tell it again when they stand.
      // What an earlier statement's read told stays told.
      ForgetReadingWarningsNotedSince(id, notedBefore[id]);
      continue;
    }
    for (const HeldWrites &writes : said[id]) SendHeldWrites(writes);
    if (failedAsTyped && GetAttributeCopy(id, kAttrDefinition).kind == kEmpty &&
        !GetTextAttribute(id, kAttrDefinitionText).IsEmpty()) {
      gDefinitionFaultsTold[id] = std::string(GetTextAttribute(id, kAttrDefinitionText).View());
      ReadTableTextAsTyped(id);
    }
    if (failedAsTyped || settledBefore) RemovePendingDefinition(id);
  }
  SendHeldWrites(timeSaid);
}

OwnStatementTexts::OwnStatementTexts() {
  outerTexts_.swap(gStatementTexts);
  outerListTexts_.swap(gStatementListTexts);
  outerEmptyDefinitions_.swap(gStatementEmptyDefinitions);
}

OwnStatementTexts::~OwnStatementTexts() {
  gStatementTexts.swap(outerTexts_);
  gStatementListTexts.swap(outerListTexts_);
  gStatementEmptyDefinitions.swap(outerEmptyDefinitions_);
}

void OwnStatementTexts::Install() {
  const DeclaredLaterTest nothingLater = [](std::string_view) { return false; };
  InstallTextsOfStatement(&nothingLater);
}

void ForgetReachFindings() { gReachesNothingLater.clear(); }

void WaitForEndOfRead(ObjectId object) {
  ForgetWhatReaches(object);
  if (FindAttributeNode(object, kAttrDefinition) != nullptr) RemoveAttribute(object, kAttrDefinition);
  RegisterTopModuleMember(object);
}

}  // namespace vosk
