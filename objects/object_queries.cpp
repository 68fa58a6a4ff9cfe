/*
** object_queries.cpp - the object predicate, listings in columns, ordering
** by identifier, the selected object and the titled index objects.
*/
#include "objects/object_queries.h"

#include <algorithm>
#include <vector>

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/class_categories.h"
#include "objects/current_module.h"
#include "objects/object_creation.h"
#include "objects/object_name_output.h"
#include "objects/object_store_services.h"
#include "objects/record_accessors.h"
#include "objects/remembered_objects.h"
#include "objects/system_variables.h"
#include "runtime/exceptions.h"
#include "runtime/object_names.h"
#include "runtime/output_sink.h"
#include "runtime/tex.h"
#include "scripts/io_channels.h"

namespace vosk {

namespace {

/* Entries advance the column by 15 while a listed entry is 21 wide, so a
** line of the default width holds five entries and runs past it; listings
** have always looked that way. */
inline constexpr int16_t kColumnStep = 15;
inline constexpr int16_t kListedNameWidth = 21;

ObjectId gCurrentObject = 0;
OidList gTitledIndexes;

bool StartNewLineIfFull(int16_t &column) {
  if (column + kColumnStep <= GetSystemVariable(kLineWidthVariable)) return false;
  EndOutputLine();
  column = 0;
  return true;
}

/* Unsigned comparison up to the shorter length; then the shorter first. */
bool IdentifierBefore(const NameText &a, const NameText &b) {
  const int n = std::min(a.Length(), b.Length());
  for (int i = 1; i <= n; ++i) {
    const auto ca = static_cast<unsigned char>(a.At(i));
    const auto cb = static_cast<unsigned char>(b.At(i));
    if (ca != cb) return ca < cb;
  }
  return a.Length() < b.Length();
}

}  // namespace

ObjectPredicate::ObjectPredicate(const NameText &name, int32_t classMask) : name_(name), classMask_(classMask) {}

bool ObjectPredicate::Match(ObjRef object) {
  const ObjectRecord &record = *object.operator->();
  if ((classMask_ & 1) == 0) {
    if (record.classCode < 0 || record.classCode > 31 || (classMask_ & (1 << record.classCode)) == 0) return false;
  }
  if (name_.Length() != 0 && !NameTextIsPrefixOf(name_, record.name)) return false;
  OidListAppendNew(record.id, matches_);
  return true;
}

OidList SortObjectList(OidList list) {
  /* Insertion from the head each time keeps equal identifiers in list order. */
  std::vector<ObjectId> ordered;
  ForEachListedObject(list, [&ordered](ObjectId id) {
    const NameText name = ObjectName(id);
    auto at = ordered.begin();
    while (at != ordered.end() && !IdentifierBefore(name, ObjectName(*at))) ++at;
    ordered.insert(at, id);
    return false;
  });
  OidList result;
  for (ObjectId id : ordered) OidListAppendNew(id, result);
  return result;
}

void ListObjects(int32_t classCode, int16_t &column) {
  ObjectPredicate predicate(EmptyNameText, classCode >= 0 && classCode < 31 ? (1 << classCode) : 0);
  if (classCode == 0)
    TheObjectMap().VisitAll(predicate);
  else
    TheObjectMap().VisitClass(classCode, predicate);
  const ObjectId module = CurrentModule();
  ForEachListedObject(SortObjectList(predicate.Matches()), [&column, module](ObjectId id) {
    StartNewLineIfFull(column);
    if (id == module) {
      WriteChar('*');
      AppendObjectName(id, kListedNameWidth - 1);
    } else {
      AppendObjectName(id, kListedNameWidth);
    }
    column = static_cast<int16_t>(column + kColumnStep);
    return false;
  });
}

void WriteObjectNameColumn(ObjectId id, int16_t &column) {
  StartNewLineIfFull(column);
  WritePaddedName(ObjectName(id), kColumnStep);
  column = static_cast<int16_t>(column + kColumnStep);
}

void ListMatchingObjects(const NameText &name, int32_t classMask) {
  ObjectPredicate predicate(name, classMask);
  TheObjectMap().VisitAll(predicate);
  int16_t column = 0;
  ForEachListedObject(SortObjectList(predicate.Matches()), [&column](ObjectId id) {
    WriteObjectNameColumn(id, column);
    return false;
  });
  EndOutputLine();
}

ObjectId CurrentObject() { return gCurrentObject; }
void ClearCurrentObject() { gCurrentObject = 0; }

void SelectCurrentObject(ObjectId id) {
  if (!seam::IsInteractive()) {
    gCurrentObject = id;
    return;
  }
  if (id != 0 && ClassInCategoryMask(ObjectClass(id), kCategorySelectable)) gCurrentObject = id;
}

void MakeCurrentObject(ObjectId id) { gCurrentObject = id; }

ObjectId FindOrCreateTitledObject(const PStr255 &title, const PStr255 &text) {
  const ObjectId found = ForEachListedObject(gTitledIndexes, [&title, &text](ObjectId id) {
    return PStrCompare(TextValueToPStr255(TextValue(GetTextAttribute(id, kAttrTitle))), title) == 0 &&
           PStrCompare(TextValueToPStr255(TextValue(GetTextAttribute(id, kAttrDefinitionText))), text) == 0;
  });
  if (found != 0) return found;

  NameText name;
  SetNameTextFromPStr255(name, title);
  MakeUniqueName(name);
  const ObjectId remembered = CurrentModule();
  const ObjectId start = StartModule1();
  if (remembered != start) seam::EnterModule(start, true);
  ObjectId id = 0;
  // The index is made for a built-in function, by no statement: its
  // creation is not told, typed or read (a failure still is). The quiet
  // word comes back also when an exception passes.
  struct QuietCreation {
    uint16_t saved = QuietMode();
    QuietCreation() { SetQuietMode(1); }
    ~QuietCreation() { SetQuietMode(saved); }
  };
  try {
    QuietCreation quiet;
    seam::NewObject(kClassIndex, name);
    id = TheObjectMap().FindByName(name, 1 << kClassIndex);
  } catch (const std::exception &) {
    id = 0;
  }
  if (remembered != start) seam::EnterModule(remembered, true);
  if (id == 0) return 0;
  SetTextAttribute(id, kAttrTitle, TexFromPStr255(title));
  SetTextAttribute(id, kAttrDefinitionText, TexFromPStr255(text));
  OidListInsert(id, gTitledIndexes);
  return id;
}

void ForgetTitledObjects() { gTitledIndexes.Release(); }

bool FormattedLiteralKind(ObjectId, int32_t, int16_t &kind) {
  kind = 0;
  return false;
}

}  // namespace vosk
