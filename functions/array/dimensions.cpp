/*
** dimensions.cpp - levels of a value, its dimension list, and the test that
** an index object is a plain list over itself.
*/
#include "functions/array/dimensions.h"

#include <algorithm>
#include <vector>

#include "functions/array/array_block_services.h"
#include "objects/attribute_store.h"
#include "objects/definition_texts.h"
#include "objects/dependency_lists.h"
#include "objects/index_elements.h"
#include "objects/named_lists.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/value.h"

namespace vosk {

namespace {

/* Attributes read here. */
constexpr int32_t kAttrDefinition = 4;
constexpr int32_t kAttrDefinitionText = 14;

/* Element 1 of a level with elements, else null; read only, so the level
** keeps its numbers-only mark. */
const Value *FirstElement(const Value &level) {
  const ArrayBody *body = ValueAsArray(level);
  return body->count > 0 ? &body->Element(1) : nullptr;
}

/* The objects whose stored result names another object whose list is being
** fetched for them, outermost first, each with the object it names. A
** Domain or Statedata may name its own object, or close a ring of such names
** (or of names and definitions), and the fetch would then never end. */
struct NamedListFetch {
  ObjectId object;
  ObjectId named;
  bool inRing;  // a ring was found to run through this fetch
};
std::vector<NamedListFetch> gNamedListFetches;

/* x's stored result names `named`: x takes named's element list, unless
** the names close a ring through x, or x is already waiting for a list it
** named (a ring closed through a definition). No member of a ring takes a
** list by name: each falls back on its own definition's elements, the same
** whichever member was asked for first and whatever was cached. A ring of
** names was told when the name that closed it was stored; one closed
** through a definition is told here. */
void ListOfNamedObject(ObjectId x, ObjectId named, Value &out) {
  out.Clear();
  NoteListTakenFrom(named, x);
  std::vector<ObjectId> ring;
  if (ListNamesRingThrough(x, true, ring)) return;
  const auto open = std::find_if(gNamedListFetches.begin(), gNamedListFetches.end(),
                                 [x](const NamedListFetch &f) { return f.object == x; });
  if (open != gNamedListFetches.end()) {
    std::vector<ObjectId> path;
    for (auto f = open; f != gNamedListFetches.end(); ++f) {
      f->inRing = true;
      path.push_back(f->object);
    }
    // A ring closed through a definition names the object last waited for.
    if (gNamedListFetches.back().named != x) path.push_back(gNamedListFetches.back().named);
    path.push_back(x);
    ReportDependencyCycle(path, MessageClass::EvaluationError);
    // Met while a value is printed, the report is written into the printer's
    // capture, which the host's call would not count: the fault is the
    // model's, and the call answers with its class.
    RestoreHostCallClasses(ClassBit(MessageClass::EvaluationError));
    return;
  }
  gNamedListFetches.push_back({x, named, false});
  Value list;
  try {
    list = IndexValue(named);
  } catch (...) {
    gNamedListFetches.pop_back();
    throw;
  }
  const bool inRing = gNamedListFetches.back().inRing;
  gNamedListFetches.pop_back();
  // The fetch may have installed named's definition, whose upkeep dropped
  // named's list and handed out the note above: x takes the list fetched
  // now, and must lose it with that one.
  NoteListTakenFrom(named, x);
  /* A list taken by name is x's own list, over x, as the same list written
  ** out is; the named object keeps its list as it was. */
  if (!inRing) out = IsIndexLevel(list) ? ListOverIndex(list, x) : list;
}

}  // namespace

bool IsIndexLevel(const Value &v) {
  return v.kind == kArray && ValueAsArray(v) != nullptr && ValueAsArray(v)->descriptorKind == kByIndex;
}

int32_t CountDimensionLevels(const Value &v) {
  uint32_t levels = 0;
  const Value *level = &v;
  while (level != nullptr && IsIndexLevel(*level)) {
    if (++levels == 255) break;
    level = FirstElement(*level);
  }
  return static_cast<int32_t>(levels);
}

void DimensionList(const Value &v, IndexIdSet &out) {
  const int32_t count = CountDimensionLevels(v);
  if (count > kMaxDimensions) {
    out.count = 0;
    return;
  }
  out.count = static_cast<uint8_t>(count);
  const Value *level = &v;
  for (int32_t k = 0; k < count && level != nullptr; ++k) {
    out.ids[k] = static_cast<int16_t>(ValueAsArray(*level)->descriptorCode & 0xffff);
    level = FirstElement(*level);
  }
}

bool DimensionPosition(const Value &v, ObjectId index, uint8_t &position) {
  position = 0;
  IndexIdSet list{};
  DimensionList(v, list);
  for (uint8_t k = 0; k < list.count; ++k) {
    if (list.ids[k] == index) {
      position = static_cast<uint8_t>(k + 1);
      return true;
    }
  }
  return false;
}

void GatherDimensionIds(const Value &v, Value &numbers, uint16_t &counter, bool &flag) {
  const Value *level = &v;
  while (level != nullptr && IsIndexLevel(*level)) {
    const ObjectId id = ArrayIndexOid(*level);
    if (numbers.kind == kArray && counter >= 1 && counter <= ArrayLength(numbers)) {
      Value number;
      number.SetNumber(id);
      SetArrayValueElement(numbers, counter, number);
    }
    flag = false;
    if (id != 0 && TestSelfIndexedList(id)) {
      const Value elements = IndexValue(id);
      flag = elements.kind == kArray && ValueAsArray(elements) != nullptr &&
             ArrayLength(elements) == ArrayLength(*level);
    }
    ++counter;
    level = FirstElement(*level);
  }
}

void ResultAsOwnList(ObjectId x, Value &out) {
  if (BlockServices().isParsingStoredResult()) {
    out.Clear();
    return;
  }
  // A list given beside a definition that gives the elements is not read:
  // its text is not parsed here, so one that does not parse (told where it
  // was given) takes no elements away.
  Value r;
  ReadStoredList(x, false, r);
  if (r.kind != kEmpty && DefinitionOverridesGivenList(x)) {
    out.Clear();
    return;
  }
  ReadStoredList(x, true, r);
  if (r.kind == kObjectId) {
    ListOfNamedObject(x, ValueAsObjectId(r), out);
    return;
  }
  // Only a list is a list of the object's own. Anything else kept there
  // (a text, a number, a range or another expression, a call such as a
  // Sequence kept as the Domain's text) gives an index no elements: an
  // index keeps the elements of its definition.
  if (r.kind != kArray || (ValueAsArray(r) != nullptr && ArrayKind(r) != kByIndex)) {
    out.Clear();
    return;
  }
  if (ValueAsArray(r) != nullptr) {
    const ObjectId outer = ArrayIndexOid(r);
    if (outer == 0 || outer != x) SetArrayIndex(r, x);
  }
  out = r;
}

bool TestSelfIndexedList(ObjectId x) {
  if (x == 0) return false;
  Value r;
  ResultAsOwnList(x, r);
  if (r.kind == kEmpty) {
    GetAttribute(x, kAttrDefinition, r);
    if (r.kind == kEmpty) {
      Value text;
      GetAttribute(x, kAttrDefinitionText, text);
      if (text.kind != kEmpty) {
        ParseStoredResults(x);
        GetAttribute(x, kAttrDefinition, r);
      }
    }
    if (r.kind == kEmpty) return false;
    r = IndexValue(x);
  }
  if (!IsIndexLevel(r)) return false;
  // A level marked as Numbers only holds no nested level; the mark spares
  // a walk over every element of a long index on each call that asks.
  const ArrayBody *body = ValueAsArray(r);
  if (!body->HoldsNumbersOnly()) {
    const int32_t stored = body->count > 0 ? body->StoredCount() : 0;
    for (int32_t i = 1; i <= stored; ++i) {
      if (IsIndexLevel(body->Element(i))) return false;
    }
  }
  return ArrayIndexOid(r) == x;
}

bool IsArrayOfNumbers(const Value &v) {
  if (v.kind != kArray || ValueAsArray(v) == nullptr) return false;
  const ArrayBody *body = ValueAsArray(v);
  if (body->count <= 0 || body->HoldsNumbersOnly()) return true;
  const int32_t stored = body->StoredCount();
  for (int32_t i = 1; i <= stored; ++i) {
    if (body->Element(i).kind != kNumber) return false;
  }
  return true;
}

}  // namespace vosk
