/*
** object_queries.h - finding, listing, ordering and selecting objects: the
** predicate the object map applies, the listing in columns, the ordering
** by identifier, the selected object and the index objects found again by
** title.
*/
#ifndef VOSK_OBJECTS_OBJECT_QUERIES_H
#define VOSK_OBJECTS_OBJECT_QUERIES_H

#include <cstdint>

#include "objects/object_map.h"
#include "runtime/name_text.h"
#include "runtime/oid_list.h"
#include "runtime/pstr255.h"
#include "vosk/shared_records.h"

namespace vosk {

/* Accepts objects whose class is in the mask (bit 0: every class) and whose
** identifier begins with the name (an empty name: every identifier); the
** accepted ids collect in Matches(), in visiting order, each once. */
class ObjectPredicate {
 public:
  ObjectPredicate(const NameText &name, int32_t classMask);
  virtual ~ObjectPredicate() = default;
  ObjectPredicate(const ObjectPredicate &) = delete;
  ObjectPredicate &operator=(const ObjectPredicate &) = delete;

  virtual bool Match(ObjRef object);
  /* Usable as the visitor of ObjectMap::VisitAll / VisitClass. */
  bool operator()(const ObjRef &object) { return Match(object); }
  const OidList &Matches() const { return matches_; }

 private:
  NameText name_;
  int32_t classMask_;
  OidList matches_;
};

/* Writes the identifiers of a class's objects (0: every class) in identifier
** order, in columns; the current module is marked "*". The column counter
** goes in and out. */
void ListObjects(int32_t classCode, int16_t &column);
/* Writes one identifier padded to 15 characters, starting a new line first
** when it would pass the line width. */
void WriteObjectNameColumn(ObjectId id, int16_t &column);
/* Writes the objects a prefix matches in columns, then ends the line: the
** report of an ambiguous identifier. */
void ListMatchingObjects(const NameText &name, int32_t classMask);
/* A new list of the list's existing objects ascending by identifier
** (unsigned characters, a shorter identifier before its extensions);
** identical identifiers keep their order. */
OidList SortObjectList(OidList list);

ObjectId CurrentObject();
/* No object is current (engine start and shut-down). */
void ClearCurrentObject();
/* The selection rule behind SelectObject (object_store_hooks.h, which
** callers use): interactive input selects a non-zero id of a selectable
** class only; other input selects the id, 0 included. */
void SelectCurrentObject(ObjectId id);
/* Makes the id current whatever its class and the input: an object
** statement hands on the object it made (a library included, which the
** interactive rule does not select), so that what follows it applies to
** that object and not to the one current before. */
void MakeCurrentObject(ObjectId id);

/* The index object with that title and definition text (both compared
** case-sensitively), created in the first start module when none exists;
** 0 when it cannot be created. */
ObjectId FindOrCreateTitledObject(const PStr255 &title, const PStr255 &text);
/* Forgets every titled index (engine shut-down and tests). */
void ForgetTitledObjects();

/* No definition text is read as a formatted number literal: kind := 0. */
bool FormattedLiteralKind(ObjectId id, int32_t attribute, int16_t &kind);

}  // namespace vosk

#endif  // VOSK_OBJECTS_OBJECT_QUERIES_H
