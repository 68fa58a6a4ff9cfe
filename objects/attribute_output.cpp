/*
** attribute_output.cpp - attributes as text for listings and model files.
*/
#include "objects/attribute_output.h"

#include <cstring>

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/attribute_table.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/definition_texts.h"
#include "objects/object_name_output.h"
#include "objects/parsed_text_marks.h"
#include "objects/record_accessors.h"
#include "objects/value_text_attribute.h"
#include "runtime/array.h"
#include "runtime/byte_block_text.h"
#include "runtime/error_state.h"
#include "runtime/host_hooks.h"
#include "runtime/mem_handle.h"
#include "runtime/object_names.h"
#include "runtime/oid_list.h"
#include "runtime/output_sink.h"
#include "runtime/printed_object.h"
#include "runtime/system_services.h"
#include "runtime/text_fields.h"
#include "runtime/typed_allocators.h"
#include "runtime/value_text.h"

namespace vosk {

namespace {

/* Attribute 47 holds six 16-bit words, shown high byte first. */
constexpr int32_t kWordBlockAttribute = 47;
/* The flag attribute that reads as yes on variables when absent. */
constexpr int32_t kAttrYesByDefault = 31;
/* Reserved word 39 is the yes word. */
constexpr int32_t kYesReservedWord = 39;
/* Values a model file reads back are printed at this precedence. */
constexpr int32_t kStoredValuePrecedence = 102;

void SwapWordBytes(MemHandle block) {
  auto *bytes = static_cast<unsigned char *>(HandleData(block));
  const int32_t size = HandleSize(block);
  for (int32_t i = 0; i + 1 < size; i += 2) std::swap(bytes[i], bytes[i + 1]);
}

bool IsRelationList(int32_t n) {
  return n == kAttrContents || (n >= kAttrInputs && n <= kAttrOtherDependants);
}

/* The attributes printed as stored values: results, lists and the Domain. */
bool IsStoredValue(int32_t n) {
  return n == kAttrStoredResultText || n == kAttrElementList || n == kAttrDomainAsGiven || n == kAttrStatedataAsGiven;
}

bool IsKeptAsGiven(int32_t n) { return n == kAttrDomainAsGiven || n == kAttrStatedataAsGiven; }

bool UsesGivenPrecedence(int32_t n) { return n == kAttrResult || n == kAttrProbResult || IsStoredValue(n); }

}  // namespace

Tex AttributeAsText(ObjectId id, int32_t n) {
  const Value v = GetAttributeCopy(id, n);
  if (v.kind == kText) {
    Tex text;
    TexCopyNormalized(text, TexOfValue(v));
    return text;
  }
  if (v.kind == kByteBlock) {
    MemHandle block = static_cast<MemHandle>(v.Pointer());
    if (n != kWordBlockAttribute || block == nullptr) return HexTextFromBytes(block);
    // Swapped in place and back: the stored block is the attribute's own.
    SwapWordBytes(block);
    Tex text = HexTextFromBytes(block);
    SwapWordBytes(block);
    return text;
  }
  return Tex();
}

void WriteAttributeText(ObjectId id, int32_t n) {
  const Tex text = AttributeAsText(id, n);
  if (text.IsEmpty()) return;
  WriteTextField(text, 0, false, true);
  Value holder;
  holder.SetText(text);
  TextValueHook(holder);
}

void PrintAttribute(ObjectId id, int32_t n, int32_t precedence) {
  const int32_t classCode = ObjectClass(id);
  if (ClassInCategory(classCode, kClassModule) && n == kAttrDefinitionText) n = kAttrContents;
  n = AttributeReadAs(id, n);
  Value v = GetAttributeCopy(id, n);
  if (v.kind == kEmpty) {
    if (IsRelationList(n)) {
      SetOidList(v, OidList());
    } else if (n == kAttrYesByDefault && ClassInCategory(classCode, kClassVariable)) {
      v.SetText(TexFromPStr255(BuiltinObjectName(kClassReservedWord, kYesReservedWord)));
    } else if (!AttributeInGlobalSet(n)) {
      v.SetText(Tex());
    }
  }
  // The Domain or Statedata as given shows as the plain list it was given
  // as, whatever the object's elements are now.
  SelfIndexRelabel asGiven(id, IsKeptAsGiven(n) ? n : kAttrResult, v);
  PrintedObjectScope printed(id);
  PrintValue(v, UsesGivenPrecedence(n) ? precedence : 0);
}

bool PrintsStoredText(ObjectId id, int32_t n) {
  if (UsesGivenPrecedence(n)) return false;
  if (ClassInCategory(ObjectClass(id), kClassModule) && n == kAttrDefinitionText) return false;
  return GetAttributeCopy(id, n).kind == kText;
}

SelfIndexRelabel::SelfIndexRelabel(ObjectId object, int32_t n, Value &value) {
  if (!IsStoredValue(n)) return;
  if (value.kind != kArray || value.payload.pointer == nullptr) return;
  if (ArrayKind(value) != kByIndex || ArrayIndexOid(value) != object) return;
  value_ = &value;
  label_ = object;
  SetArrayIndex(value, 0);
}

SelfIndexRelabel::~SelfIndexRelabel() {
  if (value_ != nullptr) SetArrayIndex(*value_, label_);
}

int32_t AttributeReadAs(ObjectId id, int32_t n) {
  if (n == kAttrStoredResultText && FindAttributeNode(id, kAttrDomainAsGiven) != nullptr) return kAttrDomainAsGiven;
  if (n == kAttrElementList && FindAttributeNode(id, kAttrStatedataAsGiven) != nullptr) return kAttrStatedataAsGiven;
  return n;
}

int32_t AttributeWrittenAs(int32_t n) {
  if (n == kAttrDomainAsGiven) return kAttrStoredResultText;
  return n == kAttrStatedataAsGiven ? kAttrElementList : n;
}

bool DomainKeptApart(ObjectId id, int32_t n) { return AttributeReadAs(id, n) != n; }

void PrintAttributeForFile(ObjectId id, int32_t n) {
  if (!HoldsTextToParse(id, n)) {
    PrintAttribute(id, n, kStoredValuePrecedence);
    return;
  }
  // The text's parse, read here for this write only and quietly: it is
  // stored when the read that gave the text ends. A text that does not
  // read now (it names what comes later) is written as it stands.
  Value parsed;
  {
    Tex discarded;
    OutputCapture capture(discarded);
    const ErrorState kept = EngineErrorState();
    ClearErrorState();
    (void)ParseAttributeText(id, n, parsed);
    const bool clean = !IsAbortFlagSet() && EngineErrorState().classBits == 0;
    if (!HasErrorClass(MessageClass::ResourceError)) EngineErrorState() = kept;
    if (!clean) parsed.Clear();
  }
  if (parsed.kind == kEmpty) {
    WriteTextField(TexOfValue(GetAttributeCopy(id, n)), 0, false, true);
    return;
  }
  SelfIndexRelabel relabel(id, n, parsed);
  PrintedObjectScope printed(id);
  PrintValue(parsed, kStoredValuePrecedence);
}

Tex StoredValueAsText(ObjectId id, int32_t n) {
  Tex text;
  if (!IsStoredValue(n)) return text;
  Value value = GetAttributeCopy(id, n);
  if (value.kind == kEmpty || value.kind == kText) return text;
  SelfIndexRelabel relabel(id, n, value);
  {
    StoredValuePrinting inFull;
    OutputCapture capture(text);
    PrintedObjectScope printed(id);
    PrintValue(value, kStoredValuePrecedence);
  }
  return text;
}

void WriteAttributeLine(ObjectId id, int32_t n, int32_t precedence) {
  const Value v = GetAttributeCopy(id, n);
  if (v.kind == kEmpty) return;
  if (v.kind == kOidList && ValueAsOidList(v).IsEmpty()) return;
  AppendBuiltinName(kClassAttribute, AttributeWrittenAs(n), 0);
  WriteString(": ");
  PrintAttribute(id, n, precedence);
  EndOutputLine();
}

void WriteAttributesInSet(ObjectId id, IdSet288 set) {
  // Numbers first: writing may run hooks, and the walk must not hold a
  // node that a nested write frees.
  int32_t numbers[IdSet288::kMembers];
  int32_t count = 0;
  for (const AttributeNode *node = AttributeList(id); node != nullptr && count < IdSet288::kMembers;
       node = node->next) {
    const int32_t n = node->number;
    // A Domain kept apart is written in place of the one computing left.
    if (n >= 0 && n < IdSet288::kMembers && set.Contains(AttributeWrittenAs(n)) && !DomainKeptApart(id, n))
      numbers[count++] = n;
  }
  for (int32_t i = 0; i < count; ++i) WriteAttributeLine(id, numbers[i], 0);
}

}  // namespace vosk
