/*
** named_lists.cpp - the names a Domain or Statedata holds: the rings they
** close, and the objects whose cached list was taken by such a name.
*/
#include "objects/named_lists.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/definition_texts.h"
#include "objects/dependency_lists.h"
#include "objects/index_elements.h"
#include "objects/object_map.h"
#include "objects/object_creation.h"
#include "objects/parsed_text_marks.h"
#include "runtime/error_state.h"
#include "runtime/tex.h"
#include "runtime/value.h"

namespace vosk {

namespace {

/* Named object -> the objects that took their list from it since its own
** list was last dropped. An entry left by an object since deleted costs
** no more than one cached list dropped that did not need to be. */
std::unordered_map<ObjectId, std::vector<ObjectId>> gListTakers;

void ReadStoredAttribute(ObjectId x, int32_t n, bool parse, Value &r) {
  GetAttribute(x, n, r);
  if (r.kind == kText && parse) {
    ParseTextAttribute(x, n, false);
    GetAttribute(x, n, r);
  }
}

/* The object a text names when the text is one identifier, else 0. */
ObjectId NameInText(const Value &text) {
  const Tex tex = TexOfValue(text);
  std::string_view name = tex.View();
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  if (name.empty() || !std::isalpha(static_cast<unsigned char>(name.front()))) return 0;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return 0;
  return FindObjectByName(TexFromChars(name.data(), static_cast<int32_t>(name.size())).ToNameText());
}

}  // namespace

void ReadStoredList(ObjectId x, bool parse, Value &r) {
  ReadStoredAttribute(x, kAttrStoredResultText, parse, r);
  if (r.kind == kEmpty) ReadStoredAttribute(x, kAttrElementList, parse, r);
}

namespace {

/* The stored list (32 or 64) with the attribute that keeps it as given. */
constexpr int32_t kNamedLists[][2] = {{kAttrStoredResultText, kAttrDomainAsGiven},
                                      {kAttrElementList, kAttrStatedataAsGiven}};

/* Whether the list of the pair is given at all; named is the object it
** names, else 0. A name is read as given: computing an object whose
** definition builds its own list empties 32 and 64 but keeps the Domain and
** Statedata given (99, 101), and whether a ring was closed must not hang on
** whether a member was computed yet, which differs from road to road. */
bool ReadListName(ObjectId x, const int32_t (&list)[2], bool parse, ObjectId &named) {
  named = 0;
  Value r;
  ReadStoredAttribute(x, list[0], parse, r);
  int32_t n = list[0];
  Value given;
  GetAttribute(x, list[1], given);
  if (given.kind != kEmpty) {
    r = given;
    n = list[1];
  }
  if (r.kind == kEmpty) return false;
  if (r.kind == kObjectId || r.kind == kObjectIdAlt) {
    named = ValueAsObjectId(r);
  } else if (r.kind == kText && HoldsTextToParse(x, n)) {
    // A name still held as its text (typed before its object was made,
    // or read from a file not yet read to its end) names that object as
    // soon as it is made: the parse that comes on first use finds it.
    named = NameInText(r);
  }
  // A save writes a name of the object itself as the word for it.
  if (named != 0 && named == SelfWordObject()) named = x;
  else if (r.kind == kObjectIdAlt) named = 0;
  return true;
}

}  // namespace

ObjectId ListNamedBy(ObjectId x, bool parse) {
  for (const auto &list : kNamedLists) {
    ObjectId named = 0;
    if (ReadListName(x, list, parse, named)) return named;
  }
  return 0;
}

void RecordListSources(ObjectId x) {
  std::vector<ObjectId> sources;  // ascending, as the list holds them
  for (const auto &list : kNamedLists) {
    ObjectId named = 0;
    ReadListName(x, list, false, named);
    if (named == 0 || named == x || !TheObjectMap().IsUsed(named)) continue;
    if (std::find(sources.begin(), sources.end(), named) == sources.end()) sources.push_back(named);
  }
  std::sort(sources.begin(), sources.end());
  std::vector<ObjectId> recorded;
  for (const OidListNode *node = AttributeOidList(x, kAttrListSources).First(); node != nullptr; node = node->next)
    recorded.push_back(node->id);
  if (recorded == sources) return;
  DetachListSources(x);
  for (ObjectId named : sources) {
    AddToAttributeList(x, kAttrListSources, named);
    AddToAttributeList(named, kAttrListUsers, x);
  }
}

void DetachListSources(ObjectId x) {
  if (FindAttributeNode(x, kAttrListSources) == nullptr) return;
  ForEachListedObject(AttributeOidList(x, kAttrListSources), [x](ObjectId named) {
    RemoveFromAttributeList(named, kAttrListUsers, x);
    return false;
  });
  RemoveAttribute(x, kAttrListSources);
}

void DetachListLinks(ObjectId x) {
  DetachListSources(x);
  if (FindAttributeNode(x, kAttrListUsers) == nullptr) return;
  ResetVisitMarks();
  InvalidateDependents(x);
  ForEachListedObject(AttributeOidList(x, kAttrListUsers), [x](ObjectId user) {
    RemoveFromAttributeList(user, kAttrListSources, x);
    return false;
  });
  RemoveAttribute(x, kAttrListUsers);
}

bool ListNamesRingThrough(ObjectId x, bool parse, std::vector<ObjectId> &path) {
  path.assign(1, x);
  // Each object is followed once: a ring that x leads into without
  // belonging to it ends the walk.
  std::unordered_set<ObjectId> seen{x};
  for (ObjectId o = ListNamedBy(x, parse); o != 0; o = ListNamedBy(o, parse)) {
    path.push_back(o);
    if (o == x) return true;
    if (!seen.insert(o).second) break;
  }
  path.clear();
  return false;
}

void ReportListNameRing(ObjectId x) {
  std::vector<ObjectId> path;
  if (!ListNamesRingThrough(x, false, path)) return;
  ReportDependencyCycle(path, MessageClass::SyntaxError);
  // A text read on first use may be read while a value is printed, into
  // the printer's capture, which the host's call would not count.
  RestoreHostCallClasses(ClassBit(MessageClass::SyntaxError));
}

void NoteListTakenFrom(ObjectId named, ObjectId x) {
  std::vector<ObjectId> &takers = gListTakers[named];
  if (std::find(takers.begin(), takers.end(), x) == takers.end()) takers.push_back(x);
}

std::vector<ObjectId> TakeListTakers(ObjectId x) {
  if (gListTakers.empty()) return {};
  const auto found = gListTakers.find(x);
  if (found == gListTakers.end()) return {};
  std::vector<ObjectId> takers = std::move(found->second);
  gListTakers.erase(found);
  return takers;
}

}  // namespace vosk
