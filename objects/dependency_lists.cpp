/*
** dependency_lists.cpp - relation lists, invalidation and dependency paths.
*/
#include "objects/dependency_lists.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/definition_cycle_screen.h"
#include "objects/definition_texts.h"
#include "objects/module_readers.h"
#include "objects/module_services.h"
#include "objects/object_map.h"
#include "objects/object_name_output.h"
#include "objects/object_store_services.h"
#include "objects/record_accessors.h"
#include "runtime/array.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/messages.h"
#include "runtime/object_names.h"
#include "runtime/output_sink.h"
#include "runtime/stack_guard.h"
#include "runtime/stamped_marks.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/value.h"
#include "runtime/tex.h"

namespace vosk {

namespace {

/* Class-mask table index of the classes whose results invalidation empties. */
constexpr int32_t kCategoryInvalidated = 13;

/* The engine state while no model is open nor being made or opened. */
constexpr int32_t kNoModelState = 0;

/* Visit marks. Until the first reset every object counts as visited (the
** state of a table just made). */
StampedMarks gVisitMarks(kObjectMapCapacity);
bool gAllVisited = true;

bool Exists(ObjectId id) { return TheObjectMap().Peek(id) != nullptr; }

/* Calls f(x) for every live object listed in the attribute, in list order.
** The walk holds the nodes it stands on, so f may change the list. */
template <class F>
void ForEachListed(ObjectId object, int32_t attribute, F &&f) {
  ForEachListedObject(AttributeOidList(object, attribute), [&f](ObjectId x) {
    f(x);
    return false;
  });
}

bool InvalidationStopped(ObjectId object) {
  const Tex text = GetTextAttribute(object, kAttrInvalidationStop);
  if (text.IsEmpty()) return false;
  const NameText stop = ObjectName(BuiltinOid(kClassReservedWord, kReservedWordStopInvalidation));
  const NameText name = text.ToNameText();
  return name.Length() == stop.Length() && std::memcmp(name.Chars(), stop.Chars(), stop.Length()) == 0;
}

bool ValueMentionsObject(const Value &v, ObjectId x) {
  if (v.kind == kObjectId) return v.Id() == x;
  if (v.kind != kArray || v.Pointer() == nullptr) return false;
  const int32_t n = ArrayLength(v);
  for (int32_t i = 1; i <= n; ++i)
    if (ValueMentionsObject(*ArrayValueElement(v, i), x)) return true;
  return false;
}

/* An ITERATE definition of y depends on x only through its first and
** fourth arguments. */
bool IterateBreaksDependency(ObjectId x, ObjectId y) {
  const Value definition = GetAttributeCopy(y, kAttrDefinition);
  if (definition.kind != kArray || definition.Pointer() == nullptr) return false;
  if (ArrayKind(definition) != kTupleOfBuiltin || ArrayBuiltinTupleCode(definition) != kBuiltinIterate)
    return false;
  const int32_t n = ArrayLength(definition);
  if (n >= 1 && ValueMentionsObject(*ArrayValueElement(definition, 1), x)) return false;
  if (n > 3 && ValueMentionsObject(*ArrayValueElement(definition, 4), x)) return false;
  return true;
}

bool IsRecursiveFunction(ObjectId y) {
  if (ObjectClass(y) != kClassUserFunction) return false;
  const Value mark = GetAttributeCopy(y, kAttrRecursive);
  if (mark.kind == kNumber) return ValueAsNumber(mark) != 0.0;
  if (mark.kind == kEmpty) return false;
  if ((mark.kind == kText || mark.kind == kOidList || mark.kind == kArray) && mark.Pointer() == nullptr)
    return false;
  return true;
}

/* Searches from x through the dependants for the target; on the way back
** each level adds the object it went through to the path, innermost first. */
bool SearchFrom(ObjectId x, ObjectId target, std::string &path) {
  if (StackReserveReached()) {
    bool answer = false;
    auto rest = [&] { answer = SearchFrom(x, target, path); };
    if (RunWithMoreStack(rest)) return answer;
    ReportTooDeeplyNested(NestingKind::Evaluation);
    return false;
  }
  bool found = false;
  ForEachListedObject(AttributeOidList(x, kAttrDependants), [&](ObjectId y) {
    if (IsVisited(y) || IterateBreaksDependency(x, y) || IsRecursiveFunction(y)) return false;
    MarkVisited(y);
    if (y != target && !SearchFrom(y, target, path)) return false;
    path += ObjectIdentifierText(y).View();
    path += '-';
    found = true;
    return true;
  });
  return found;
}

void AddModuleRelation(ObjectId y, ObjectId module) {
  const ObjectId p = ParentModule(y);
  if (p == module || p == 0 || module == 0) return;
  AddToAttributeList(module, kAttrModuleRelations, p);
  AddToAttributeList(p, kAttrModuleUsers, module);
}

void AddContentRelations(ObjectId x, ObjectId module) {
  for (int32_t list : {kAttrInputs, kAttrOtherInputs, kAttrNamedObjects})
    ForEachListed(x, list, [module](ObjectId y) { AddModuleRelation(y, module); });
  if (!ClassInCategory(ObjectClass(x), kClassAlias)) return;
  const Value target = GetAttributeCopy(x, kAttrTarget);
  if (target.kind != kObjectId || target.Id() == 0) return;
  const ObjectId p = ParentModule(target.Id());
  if (p == 0 || p == module || !DefinitionIsOne(x)) return;
  AddToAttributeList(module, kAttrModuleRelations, p);
  AddToAttributeList(p, kAttrModuleUsers, module);
}

/* Removes the reference object from its target's list of referents. */
void UnlinkFromTarget(ObjectId reference) {
  const Value target = GetAttributeCopy(reference, kAttrTarget);
  if (target.kind == kObjectId && target.Id() != 0)
    RemoveFromAttributeList(target.Id(), kAttrReferents, reference);
}

}  // namespace

/* ---- visit marks ---------------------------------------------------------------- */

void AllocateVisitMarks() { gAllVisited = true; }
void ResetVisitMarks() {
  gAllVisited = false;
  gVisitMarks.Clear();
}
bool IsVisited(ObjectId id) { return id > 0 && (gAllVisited || gVisitMarks.IsMarked(static_cast<size_t>(id))); }
void MarkVisited(ObjectId id) {
  if (id > 0) gVisitMarks.Mark(static_cast<size_t>(id));
}

/* ---- invalidation -------------------------------------------------------------- */

/* Depth first through the dependants, each object's results cleared after
** those of everything that depends on it. The walk keeps its own stack, so
** a chain of dependants as long as the object map allows is walked in one
** frame. */
void InvalidateDependents(ObjectId object, std::vector<ObjectId> *reached) {
  struct Visit {
    ObjectId object;
    bool hadResult;
    bool hadProbResult;
    std::vector<ObjectId> dependants;  // other dependants, dependants, then users of its list
    size_t next = 0;
  };
  std::vector<Visit> open;
  auto enter = [&open, reached](ObjectId x) {
    MarkVisited(x);
    if (!ClassInCategoryMask(ObjectClass(x), kCategoryInvalidated) || InvalidationStopped(x)) return;
    if (reached != nullptr) reached->push_back(x);
    Visit visit{x, GetAttributeCopy(x, kAttrResult).kind != kEmpty,
                GetAttributeCopy(x, kAttrProbResult).kind != kEmpty, {}};
    for (int32_t list : {kAttrOtherDependants, kAttrDependants, kAttrListUsers})
      ForEachListed(x, list, [&visit](ObjectId y) { visit.dependants.push_back(y); });
    open.push_back(std::move(visit));
  };
  enter(object);
  while (!open.empty()) {
    Visit &top = open.back();
    if (top.next < top.dependants.size()) {
      const ObjectId y = top.dependants[top.next++];
      if (!IsVisited(y)) enter(y);  // may move `top`: not used after
      continue;
    }
    const Visit done = std::move(open.back());
    open.pop_back();
    if (done.hadResult) SetAttribute(done.object, kAttrResult, Value());
    if (done.hadProbResult) SetAttribute(done.object, kAttrProbResult, Value());
  }
}

void InvalidateAllDependents(ObjectId object) {
  ResetVisitMarks();
  InvalidateDependents(object);
}

bool ModelLoadIsQuiet() {
  return seam::QuietMode() == 1 && TheModuleServices().engineState() != kNoModelState;
}

void RefreshVariableResults() {
  /* A sample drawn under another size or seed must not outlive the change. */
  if (ModelLoadIsQuiet()) return;
  for (ObjectId id = 1; id > 0 && id <= kHighestObjectId; ++id) {
    if (!Exists(id) || !ClassInCategory(ObjectClass(id), kClassVariable)) continue;
    RefreshAttribute(id, kAttrProbResult);
    RefreshAttribute(id, kAttrResult);
  }
}

/* ---- lists of a definition and of modules -------------------------------------- */

void DetachAttribute17Links(ObjectId object) {
  ForEachListed(object, kAttrInputs,
                [object](ObjectId x) { RemoveFromAttributeList(x, kAttrDependants, object); });
  SetAttribute(object, kAttrInputs, Value());
  ForEachListed(object, kAttrOtherInputs,
                [object](ObjectId x) { RemoveFromAttributeList(x, kAttrOtherDependants, object); });
  SetAttribute(object, kAttrOtherInputs, Value());
}

/* The objects a close leaves (system variables such as Time, built-ins, the
** start modules) listed the model's objects among their users and inputs.
** Left there, the ids would stand for whatever object takes them over later:
** a user of Time that never was, and a cycle through it reported against a
** definition that has none. */
void DropRelationsToRemovedObjects() {
  static constexpr int32_t kRelationLists[] = {kAttrInputs,          kAttrDependants,       kAttrOtherInputs,
                                               kAttrOtherDependants, kAttrModuleRelations, kAttrModuleUsers,
                                               kAttrListSources,     kAttrListUsers};
  struct Stale {
    ObjectId holder;
    int32_t list;
    ObjectId gone;
  };
  std::vector<Stale> stale;
  TheObjectMap().VisitAll([&stale](const ObjRef &record) {
    for (int32_t n : kRelationLists)
      for (const OidListNode *x = AttributeOidList(record->id, n).First(); x != nullptr; x = x->next)
        if (TheObjectMap().Peek(x->id) == nullptr) stale.push_back({record->id, n, x->id});
    return false;
  });
  for (const Stale &s : stale) RemoveFromAttributeList(s.holder, s.list, s.gone);
  // A model object that stays and read a removed one keeps neither the
  // definition parsed with it nor a value computed from it: its next use
  // installs the text again (and tells the name it no longer finds), and
  // what was computed from it is computed afresh.
  std::vector<ObjectId> readers;
  for (const Stale &s : stale)
    if ((s.list == kAttrInputs || s.list == kAttrOtherInputs) && TheObjectMap().Peek(s.holder) != nullptr &&
        ClassInCategoryMask(ObjectClass(s.holder), kCategoryModelObjects) &&
        (readers.empty() || readers.back() != s.holder))
      readers.push_back(s.holder);
  for (ObjectId reader : readers) {
    ResetVisitMarks();
    InvalidateDependents(reader);
    if (FindAttributeNode(reader, kAttrDefinition) != nullptr) RemoveAttribute(reader, kAttrDefinition);
  }
}

OidList ModuleRelationList(ObjectId module) {
  if (module == 0) return OidList();
  if (AttributeOidList(module, kAttrModuleRelations).IsEmpty())
    ForEachListed(module, kAttrContents, [module](ObjectId x) { AddContentRelations(x, module); });
  return AttributeOidList(module, kAttrModuleRelations);
}

void DetachAttribute19Links(ObjectId module) {
  if (module == 0) return;
  ForEachListed(module, kAttrModuleRelations,
                [module](ObjectId m) { RemoveFromAttributeList(m, kAttrModuleUsers, module); });
  SetAttribute(module, kAttrModuleRelations, Value());
}

/* ---- reference objects ---------------------------------------------------------- */

void UnlinkReferenceTarget(ObjectId object) {
  const Value target = GetAttributeCopy(object, kAttrTarget);
  if (ClassInCategory(ObjectClass(object), kClassAlias) && target.kind == kObjectId && target.Id() != 0) {
    RemoveFromAttributeList(target.Id(), kAttrReferents, object);
    return;
  }
  ForEachListed(object, kAttrReferents, [](ObjectId x) {
    UnlinkFromTarget(x);
    RefreshAttribute(x, kAttrTarget);
  });
}

bool DefinitionIsOne(ObjectId object) {
  const Value definition = GetAttributeCopy(object, kAttrDefinition);
  return definition.kind == kNumber && std::round(ValueAsNumber(definition)) == 1.0;
}

bool CheckAttribute42Links(ObjectId object) {
  return ForEachListedObject(AttributeOidList(object, kAttrReferents), [](ObjectId x) {
           return ObjectClass(x) == kClassFormNode && !DefinitionIsOne(x);
         }) != 0;
}

void ForEachInAttributeList(ObjectId object, int32_t listAttribute, int32_t backAttribute) {
  ForEachListed(object, listAttribute,
                [object, backAttribute](ObjectId x) { AddToAttributeList(x, backAttribute, object); });
}

bool InModuleChain(ObjectId object, ObjectId module) {
  if (seam::SystemVariableValue(42) == 0.0 || module == 0) return true;
  std::vector<ObjectId> chain;
  for (ObjectId m = module; m != 0 && chain.size() <= static_cast<size_t>(kHighestObjectId); m = ParentModule(m))
    chain.push_back(m);
  auto inChain = [&chain](ObjectId m) {
    for (ObjectId c : chain)
      if (c == m) return true;
    return false;
  };
  const ObjectId p = ParentModule(object);
  if (inChain(p)) return true;
  if (!inChain(ParentModule(p))) return false;
  return OidListContains(object, AttributeOidList(p, kAttrDependants));
}

/* ---- paths and cycles ----------------------------------------------------------- */

namespace {
void ReportCycleText(const std::string &path, MessageClass c) {
  ReportText(LoadListString(kDefinitionCycle) + path, c);
}
}  // namespace

bool SearchDependants(ObjectId x, ObjectId target) {
  std::string path;
  if (!SearchFrom(x, target, path)) return false;
  // One report names the whole path, ending where the search began.
  ReportCycleText(path + std::string(ObjectIdentifierText(x).View()), MessageClass::SyntaxError);
  return true;
}

void ReportDependencyCycle(const std::vector<ObjectId> &path, MessageClass c) {
  std::string text;
  for (size_t k = 0; k < path.size(); ++k) {
    if (k > 0) text += '-';
    text += ObjectIdentifierText(path[k]).View();
  }
  ReportCycleText(text, c);
}

bool FindDependencyPath(ObjectId a, ObjectId b) {
  ResetVisitMarks();
  return SearchDependants(b, a);
}

bool CheckDefinitionCycle(ObjectId object) {
  // Most new definitions close no cycle; the screen shows that without
  // walking every dependant, and the search runs only when it cannot.
  bool cycle = false;
  if (!ProvesNoDefinitionCycle(object)) {
    ResetVisitMarks();
    cycle = SearchDependants(object, object);
  }
  if (cycle) {
    DetachAttribute17Links(object);
    DetachAttribute19Links(ParentModule(object));
    return true;
  }
  if (seam::OptionFlag(1)) {
    AppendObjectName(object, 0);
    WriteString(LoadListString(kNotInCycleTail));
    EndOutputLine();
  }
  return false;
}

}  // namespace vosk
