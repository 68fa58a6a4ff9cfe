/*
** parsed_text_marks.cpp - the marks of stored texts that are values.
*/
#include "objects/parsed_text_marks.h"

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"

namespace vosk {

namespace {

/* The bit of an attribute in the marks; 0 for one that has none. */
uint32_t MarkBit(int32_t n) {
  switch (n) {
    case kAttrStoredResultText: return 1u;
    case kAttrElementList: return 2u;
    case kAttrDomainAsGiven: return 4u;
    case kAttrStatedataAsGiven: return 8u;
    default: return 0u;
  }
}

uint32_t Marks(ObjectId id) {
  const AttributeNode *node = FindAttributeNode(id, kAttrParsedTextMarks);
  if (node == nullptr || node->value.kind != kNumber) return 0u;
  return static_cast<uint32_t>(node->value.payload.number);
}

}  // namespace

void NoteStoredText(ObjectId id, int32_t n, const Value &stored, bool isValue) {
  const uint32_t bit = MarkBit(n);
  if (bit == 0u) return;
  const uint32_t before = Marks(id);
  const uint32_t after = stored.kind == kText && isValue ? before | bit : before & ~bit;
  if (after == before) return;
  // Kept in place, without the upkeep and change marks of a write: the
  // marks say how the attribute was written, they change nothing of it.
  AttributeNode *node = FindAttributeNode(id, kAttrParsedTextMarks);
  if (node == nullptr) node = AddAttributeNode(id, kAttrParsedTextMarks);
  if (node != nullptr) node->value.SetNumber(static_cast<double>(after));
}

bool IsMarkedTextAttribute(int32_t n) { return MarkBit(n) != 0u; }

bool HoldsParsedText(ObjectId id, int32_t n) {
  return (Marks(id) & MarkBit(n)) != 0u && GetAttributeCopy(id, n).kind == kText;
}

bool HoldsTextToParse(ObjectId id, int32_t n) {
  return IsMarkedTextAttribute(n) && (Marks(id) & MarkBit(n)) == 0u && GetAttributeCopy(id, n).kind == kText;
}

bool HoldsAnyTextToParse(ObjectId id) {
  for (int32_t n : {kAttrStoredResultText, kAttrElementList, kAttrDomainAsGiven, kAttrStatedataAsGiven})
    if (HoldsTextToParse(id, n)) return true;
  return false;
}

}  // namespace vosk
