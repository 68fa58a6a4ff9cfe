/*
** value_text_attribute.cpp - values stored as attribute texts.
*/
#include "objects/value_text_attribute.h"

#include <string>

#include "objects/attribute_store.h"
#include "objects/builtin_texts.h"
#include "objects/class_categories.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "objects/object_store_services.h"
#include "objects/record_accessors.h"
#include "objects/system_variables.h"
#include "runtime/array.h"
#include "runtime/host_hooks.h"
#include "runtime/messages.h"
#include "runtime/tex.h"
#include "runtime/value.h"
#include "runtime/value_text.h"

namespace vosk {

namespace {

constexpr int32_t kNumberModeVariable = 41;
constexpr int32_t kPlainNumberMode = 1;
constexpr uint32_t kReferenceCountMask = 0x7FFFFFFFu;

int32_t NoExchange(int32_t, int32_t) { return 0; }
SystemVariableExchange gExchange = NoExchange;

/* An array over the object itself and no other index. */
bool IsArrayOverItselfOnly(const Value &value, ObjectId id) {
  if (value.kind != kArray || value.Pointer() == nullptr) return false;
  const ArrayBody *body = ValueAsArray(value);
  if (body->descriptorKind != kByIndex || ArrayIndexOid(value) != id || id == 0) return false;
  const int32_t stored = body->IsConstant() ? 1 : body->count;
  for (int32_t i = 1; i <= stored; ++i) {
    const Value &element = const_cast<ArrayBody *>(body)->Element(i);
    if (element.kind == kArray && element.Pointer() != nullptr && ValueAsArray(element)->descriptorKind == kByIndex)
      return false;
  }
  return true;
}

/* A private body with the same descriptor and elements. */
void CopyBody(const Value &from, Value &to) {
  ArrayBody *source = ValueAsArray(from);
  ArrayRef copy(source->count, source->IsConstant());
  if (copy.IsNull()) return;
  ArrayRef::Share(source).CopyDescriptorTo(copy);
  if (source->IsConstant()) {
    copy.Body()->SetConstant(source->Element(1));
  } else {
    for (int32_t i = 1; i <= source->count; ++i) copy.Body()->SetElement(i, source->Element(i));
  }
  ValueFromArrayRef(to, copy);
}

/* The first value inside `value` (itself, an element at any depth of its
** arrays, or what a reference refers to) that the test picks; null when
** there is none. */
template <class Test>
const Value *FirstInside(const Value &value, const Test &picks) {
  if (picks(value)) return &value;
  switch (value.kind) {
    case kReference: {
      const Value *inner = ValueAsReference(value);
      return inner != nullptr ? FirstInside(*inner, picks) : nullptr;
    }
    case kArray: {
      if (value.Pointer() == nullptr) return nullptr;
      ArrayBody *body = ValueAsArray(value);
      const int32_t stored = body->IsConstant() ? 1 : body->count;
      for (int32_t i = 1; i <= stored; ++i)
        if (const Value *inside = FirstInside(body->Element(i), picks)) return inside;
      return nullptr;
    }
    default: return nullptr;
  }
}

/* A value whose printed form does not read back. */
bool PrintsUnreadably(const Value &value) {
  switch (value.kind) {
    case kByteBlock:
    case kOpaque:
    case kUnusedKind13:
    case kWarning: return true;
    default: return false;
  }
}

/* Whether a table's text, naming the index by its identifier, reads back
** over that same index: the index is an object of the model (not one an
** evaluation made for its own use, such as a problem's local index or the
** limits' index of a sensitivity query, nor a local name) and its
** identifier finds it. The unnamed index (0) is written as a plain list. */
bool IndexReadsBack(ObjectId index) {
  if (index == 0) return true;
  const ObjectRecord *record = TheObjectMap().Peek(index);
  if (record == nullptr || record->id != index || record->temporary != 0 || record->classCode == kClassLocalName)
    return false;
  const NameText name = ObjectName(index);
  return name.Length() != 0 && FindObjectByName(name) == index;
}

/* A table over an index that does not read back as itself. */
bool IsTableOverUnreadableIndex(const Value &value) {
  return value.kind == kArray && value.Pointer() != nullptr && ValueAsArray(value)->descriptorKind == kByIndex &&
         !IndexReadsBack(ArrayIndexOid(value));
}

bool IsTableOverNamedIndex(const Value &value) {
  return value.kind == kArray && value.Pointer() != nullptr && ValueAsArray(value)->descriptorKind == kByIndex &&
         ArrayIndexOid(value) != 0;
}

/* A table as its text begins: the identifiers of its indexes, outermost
** first, along its first elements. */
std::string TableHead(const Value &value) {
  std::string head = "Table(";
  const char *separator = "";
  for (const Value *at = &value; at->kind == kArray && at->Pointer() != nullptr;) {
    ArrayBody *body = ValueAsArray(*at);
    if (body->descriptorKind != kByIndex || body->count < 1) break;
    head += separator;
    head += ObjectName(ArrayIndexOid(*at)).LowerTail().View();
    separator = ",";
    at = &body->Element(1);
  }
  return head + ")(...)";
}

void ReportNotStorable(ObjectId id, const std::string &shown, const char *what) {
  const std::string name(ObjectName(id).LowerTail().View());
  ReportText("The value " + shown + " has no text that reads back, so it cannot be stored as " + "the " + what +
                 " of " + name + "; the " + what + " of " + name + " is unchanged.",
             MessageClass::EvaluationError);
}

}  // namespace

bool StorableAsDefinitionText(ObjectId id, const Value &value, const char *what) {
  if (const Value *unreadable = FirstInside(value, PrintsUnreadably)) {
    Tex printed;
    ValueToText(printed, *unreadable, 0);
    ReportNotStorable(id, std::string(printed.View()), what);
    return false;
  }
  // An array over the object alone is stored over no index, whatever the
  // object is.
  if (IsArrayOverItselfOnly(value, id)) return true;
  const Value *table = FirstInside(value, IsTableOverUnreadableIndex);
  if (table == nullptr) return true;
  // The whole value is named when it is a table itself, else the table
  // inside it that cannot be written.
  ReportNotStorable(id, TableHead(IsTableOverNamedIndex(value) ? value : *table), what);
  return false;
}

SystemVariableExchange InstallSystemVariableExchange(SystemVariableExchange exchange) {
  const SystemVariableExchange previous = gExchange;
  gExchange = exchange != nullptr ? exchange : NoExchange;
  return previous;
}

void WriteValueTextToAttribute(ObjectId id, int32_t n, const Value &value) {
  HookScope scope(0);
  Value printed = value;
  if (IsArrayOverItselfOnly(value, id)) {
    // The body itself loses its index, as the holders of a private body
    // expect; a shared one is copied first so other holders keep theirs.
    if ((ValueAsArray(value)->refCount & kReferenceCountMask) > 2) CopyBody(value, printed);
    SetArrayIndex(printed, 0);
  }
  SetTextAttribute(id, TextAttributeOf(n), StoredValueText(printed, id));
  seam::ResetScanner();
}

StoredValuePrinting::StoredValuePrinting()
    : oldDigits_(gExchange(kSignificantDigitsVariable, kStoredDefinitionDigits)),
      oldMode_(gExchange(kNumberModeVariable, kPlainNumberMode)) {}

StoredValuePrinting::~StoredValuePrinting() {
  (void)gExchange(kNumberModeVariable, oldMode_);
  (void)gExchange(kSignificantDigitsVariable, oldDigits_);
}

Tex StoredValueText(const Value &value, ObjectId id) {
  Tex text;
  StoredValuePrinting printing;
  ObjectValueToText(text, value, id);
  return text;
}

Value OwnListAsPlainList(const Value &value, ObjectId id) {
  if (!IsArrayOverItselfOnly(value, id)) return value;
  Value plain;
  CopyBody(value, plain);
  if (plain.kind != kArray) return value;
  SetArrayIndex(plain, 0);
  return plain;
}

void SetAttributeValueText(ObjectId id, int32_t n, const Value &value) {
  WriteValueTextToAttribute(id, n, value);
  OnAttributeChanged(id, TextAttributeOf(n));
}

}  // namespace vosk
