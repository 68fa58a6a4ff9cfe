/*
** attribute_store.h - every attribute of every object, by object id and
** attribute number.
**
** Each object keeps a list of AttributeNodes headed in its record, in
** ascending attribute number, each number at most once. A node may hold
** Empty: an emptied attribute keeps its node until RemoveAttribute. Reads
** copy the stored Value; writes store a copy and then run the change
** upkeep (MarkAttributeChanged, then AfterAttributeChange), which may write
** attributes again, of the same object too: every operation works on its
** own copy of the value, so such nested writes are safe.
**
** Attributes 87 and 88 have no node: they are the record's evaluation
** times (clock ticks at 1000 per second) read as seconds.
**
** An id that names no object reads as Empty (87 and 88 throw
** xNullDereference) and is never written.
*/
#ifndef VOSK_OBJECTS_ATTRIBUTE_STORE_H
#define VOSK_OBJECTS_ATTRIBUTE_STORE_H

#include <cstdint>

#include "runtime/oid_list.h"
#include "runtime/tex.h"
#include "runtime/typed_allocators.h"
#include "vosk/shared_records.h"

namespace vosk {

/* Reads. */
void GetAttribute(ObjectId id, int32_t n, Value &out);
Value GetAttributeCopy(ObjectId id, int32_t n);
/* The text of a Text attribute (one more reference); else the empty Tex. */
Tex GetTextAttribute(ObjectId id, int32_t n);
/* The list of an OidList attribute; the empty list for any other kind. */
OidList AttributeOidList(ObjectId id, int32_t n);
AttributeNode *FindAttributeNode(ObjectId id, int32_t n);

/* A new node holding Empty, linked at its ascending place (no duplicate
** test). Null for an id that names no object, and after out of memory,
** which is reported. */
AttributeNode *AddAttributeNode(ObjectId id, int32_t n);

/* Writes. SetAttribute applies the special cases of attributes 14, 30
** (balanced while interactive), 47 (old value released first) and 89 (a
** text is parsed and evaluated in the object's context and the result
** stored); StoreAttribute stores the value as it is. Both run the upkeep. */
void SetAttribute(ObjectId id, int32_t n, const Value &v);
void StoreAttribute(ObjectId id, int32_t n, const Value &v);
/* Nothing once aborted. A text for 10 that does not come from interactive
** input goes to 28. An empty text runs the upkeep with Empty and then
** removes the node. */
void SetTextAttribute(ObjectId id, int32_t n, const Tex &text);
/* The same for a Value: an empty Text or the NullArray removes. */
void SetOrRemoveAttribute(ObjectId id, int32_t n, const Value &v);
void SetListAttribute(ObjectId id, int32_t n, const OidList &list);
/* Inserts the member unless present (then nothing runs at all). */
void AddToAttributeList(ObjectId id, int32_t n, ObjectId member);
/* Removes the member from a non-empty list and stores the list, also when
** the member was absent; an attribute holding neither a list, a text nor
** nothing is reported as an internal error. */
void RemoveFromAttributeList(ObjectId id, int32_t n, ObjectId member);
/* SetAttribute with Empty, always / only when the attribute is not Empty. */
void RefreshAttribute(ObjectId id, int32_t n);
void ClearAttribute(ObjectId id, int32_t n);
/* RefreshAttribute, then the node is unlinked and freed. */
void RemoveAttribute(ObjectId id, int32_t n);
/* Frees every node without upkeep (object removal). */
void FreeAttributeList(ObjectId id);

/* The yes/no flag of attribute 86, inherited down the module tree; an alias
** or form node answers for its target. */
bool FlagAttribute86(ObjectId id);
/* False only for a Text beginning with N or n. */
bool AttributeNotNo(ObjectId id, int32_t n);

/* Set by every operation that makes a deferred warning value. */
void SetDeferredErrorFlag(uint8_t flag);
uint8_t DeferredErrorFlag();

/* The text of a Text value (one more reference); the empty Tex otherwise. */
Tex TexOfValue(const Value &v);
/* A Text value holding the text (a null payload for the empty text). */
Value TextValue(const Tex &text);
/* An ObjectId value. */
Value ObjectIdValue(ObjectId id);

}  // namespace vosk

#endif  // VOSK_OBJECTS_ATTRIBUTE_STORE_H
