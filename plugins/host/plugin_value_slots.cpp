// plugin_value_slots.cpp - the host operations through which plug-ins make
// and take apart values and one-level arrays (slots 10 to 37, 74 to 77, 97
// and 104).
//
// Positions are 1-based. A position outside 1 to the array's size, or any
// position of the NullArray, reads as an Empty element (so a number, text
// or array read of it throws as for any other wrong kind) and is never
// written: a write there stores nothing and reports an internal error.
// The writers change the body in place, so every holder of the array sees
// the change; plug-ins apply them to arrays they made themselves.
#include <algorithm>
#include <cstring>

#include "evaluator/binary_operators.h"
#include "functions/array/apply_over_indexes.h"
#include "functions/array/array_building.h"
#include "functions/array/dimension_queries.h"
#include "functions/array/dimensions.h"
#include "functions/array/reorder_dimensions.h"
#include "objects/attribute_store.h"
#include "objects/object_map.h"
#include "objects/object_value.h"
#include "plugins/host/plugin_host.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/name_text.h"
#include "runtime/pool_allocator.h"

namespace vosk {

namespace {

// Turns the host calls a plug-in makes on values and arrays into work on the engine's own Value,
// Tex and ArrayRef. Single-element reads check the position first and fall back to an Empty
// element or 0, and the typed readers then throw an xPlugin exception when the kind does not fit.
// The typed setters wrap their argument in a Value and meet in SetElement, which checks the
// position and reports a bad one instead of throwing. Whole-value operations such as reordering or
// binary operators hand over to the evaluator and array functions and return what those leave in a
// local result.
constexpr const char *kBadPosition = "A plug-in wrote outside the bounds of an array";
constexpr const char *kNoSuchIndex = "A plug-in named an index that does not exist";

// The null test comes first because the NullArray has a nominal length of its own, so the range
// test alone would let positions through. For an array of 3 elements, 1 and 3 pass while 0 and 4
// fail.
bool ValidPosition(const ArrayRef &array, int32_t position) {
  return !array.IsNull() && position >= 1 && position <= array.Length();
}

// The element to write at the position, or null after reporting.
Value *WritableElement(const ArrayRef &array, int32_t position) {
  // The pointer leads into the array's own body, so it may be used only while the caller still
  // holds the array.
  if (ValidPosition(array, position)) return &array.Body()->Element(position);
  ReportCText(kBadPosition, MessageClass::InternalError);
  return nullptr;
}

// Null and "" both give a value of kind text that holds an empty Tex, not an Empty value.
Value TextFromCString(const char *text) {
  return TextValue(text != nullptr && text[0] != 0 ? TexFromCString(text) : Tex());
}

// The new Value shares the array's body and needs a reference of its own, since the caller's
// ArrayRef goes on holding and later dropping its own.
Value WithArray(const ArrayRef &array) {
  Value v;
  v.InitKind(kArray);
  ArrayBody::AddReference(array.Body());
  v.SetPointer(array.Body());
  return v;
}

}  // namespace

Value PluginHost::MakeNumber(double number) {
  Value v;
  v.SetNumber(number);
  return v;
}

Value PluginHost::MakeText(const char *text) { return TextFromCString(text); }

// Nothing is converted: a text such as "3" or an Empty value throws just as an array would.
double PluginHost::ValueToNumber(Value value) {
  if (value.kind != kNumber) throw xPluginNotANumber();
  return value.payload.number;
}

// The caller owns the returned buffer. It comes from the plug-in's allocator when one is given and
// otherwise from OperatorNew, which the host's Free matches. "abc" takes 4 bytes, and an empty
// text takes 1 byte holding only the terminator.
char *PluginHost::ValueToText(Value value, PluginAllocator allocate) {
  if (value.kind != kText) throw xPluginNotText();
  // Borrowed from the parameter, which keeps the text alive until the copy is done.
  const Tex text = Tex::Borrow(static_cast<TexRep *>(value.Pointer()));
  const std::string_view chars = text.IsEmpty() ? std::string_view() : text.View();
  const size_t bytes = chars.size() + 1;
  auto *buffer = static_cast<char *>(allocate != nullptr ? allocate(bytes) : OperatorNew(bytes));
  if (buffer == nullptr) throw xPluginInsufficientMemory();
  if (!chars.empty()) std::memcpy(buffer, chars.data(), chars.size());
  buffer[chars.size()] = 0;
  return buffer;
}

ArrayRef PluginHost::NewArray(int32_t count, int32_t constant) { return ArrayRef(count, constant != 0); }

Value PluginHost::ConformToDimensions(const IndexIdSet *dimensions, Value value) {
  Value out;
  if (dimensions == nullptr) return value;
  // The qualification is needed: inside the class the bare name finds this member, not the engine
  // function. The same holds for the other vosk:: calls below.
  vosk::ConformToDimensions(value, *dimensions, out);
  return out;
}

int32_t PluginHost::ArraySize(ArrayRef array) { return array.Length(); }

Value PluginHost::GetElement(ArrayRef array, int32_t position) {
  Value out;
  if (ValidPosition(array, position)) array.GetElement(position, out);
  return out;
}

int32_t PluginHost::GetIndexKind(ArrayRef array) { return array.Kind(); }

// No reference upkeep: meant for arrays a plug-in builds (over index 0).
void PluginHost::SetIndexKind(ArrayRef array, int32_t kind) { array.SetKind(kind); }

ObjectId PluginHost::GetArrayIndex(ArrayRef array) {
  return !array.IsNull() && array.Kind() == kByIndex ? array.IndexOid() : 0;
}

int32_t PluginHost::GetListCode(ArrayRef array) {
  const IndexDescriptor d = array.Descriptor();
  // The code field means different things by kind: for an array over an index it carries the index
  // id, so it is handed out as a list code only for these two kinds.
  return !array.IsNull() && (d.kind == kTupleOfBuiltin || d.kind == 4) ? d.code : kNoBuiltinTupleCode;
}

void PluginHost::SetArrayIndex(ArrayRef array, ObjectId index) { array.SetIndexOid(index); }

// The number, object, array and text setters all pass through here, so the bounds check and its
// message are kept in one place.
void PluginHost::SetElement(ArrayRef array, int32_t position, Value value) {
  if (!ValidPosition(array, position)) {
    ReportCText(kBadPosition, MessageClass::InternalError);
    return;
  }
  array.Body()->SetElement(position, value);
}

void PluginHost::CopyArray(const ArrayRef *source, ArrayRef *destination) {
  if (source == nullptr || destination == nullptr) return;
  if (source->IsNull()) {  // nothing to copy; 100,000,000 Empty elements are not made
    *destination = ArrayRef();
    return;
  }
  const ArrayRef &from = *source;
  // The copy gets a body of its own, so replacing its elements leaves the source as it was. The
  // destination is assigned only at the end, which lets both pointers name the same ArrayRef.
  ArrayRef made = NewArray(from.Length(), 0);
  if (!made.IsNull()) {
    from.CopyDescriptorTo(made);
    for (int32_t i = 1; i <= from.Length(); ++i) made.Body()->Element(i).Assign(from.Body()->Element(i));
  }
  *destination = std::move(made);
}

int32_t PluginHost::GetElementKind(ArrayRef array, int32_t position) {
  return ValidPosition(array, position) ? array.Body()->Element(position).kind : kEmpty;
}

void PluginHost::SetElementKind(ArrayRef array, int32_t position, int32_t kind) {
  if (Value *element = WritableElement(array, position)) element->SetKind(kind);
}

double PluginHost::GetElementNumber(ArrayRef array, int32_t position) {
  const int32_t kind = GetElementKind(array, position);
  // Tested before the number check so that the plug-in receives the warning itself and not a plain
  // wrong-kind error.
  if (kind == kWarning) throw xPluginWarning(GetElement(array, position));
  // A bad position has kind Empty and is stopped here, so the read below needs no check of its
  // own.
  if (kind != kNumber) throw xPluginNotANumber();
  return array.Body()->Element(position).payload.number;
}

void PluginHost::SetElementNumber(ArrayRef array, int32_t position, double number) {
  SetElement(array, position, MakeNumber(number));
}

// Unlike the number, array and text readers this one does not throw: a bad position or an element
// of another kind answers 0.
ObjectId PluginHost::GetElementObject(ArrayRef array, int32_t position) {
  if (!ValidPosition(array, position)) return 0;
  const Value &element = array.Body()->Element(position);
  const bool hasId = element.kind == kObjectId || element.kind == kObjectIdAlt || element.kind == kParameterRef;
  return hasId ? element.Id() : 0;
}

void PluginHost::SetElementObject(ArrayRef array, int32_t position, ObjectId id) {
  Value v;
  v.SetObjectId(id);
  SetElement(array, position, v);
}

ArrayRef PluginHost::GetElementArray(ArrayRef array, int32_t position) {
  if (GetElementKind(array, position) != kArray) throw xPluginNotATuple();
  // The result refers to the nested body itself, so a write through it also shows in the outer
  // array.
  return ArrayRef::Share(static_cast<ArrayBody *>(array.Body()->Element(position).Pointer()));
}

void PluginHost::SetElementArray(ArrayRef array, int32_t position, ArrayRef element) {
  SetElement(array, position, WithArray(element));
}

int32_t PluginHost::GetElementText(ArrayRef array, int32_t position, char *buffer, int32_t size) {
  Value element = GetElement(array, position);
  if (element.kind == kWarning) throw xPluginWarning(element);
  // An element that names an object is read as that object's computed value, which must then be a
  // text.
  if (element.kind == kObjectId) {
    Value computed;
    ComputeObjectValue(element.Id(), computed, false);
    element = computed;
  }
  if (element.kind != kText) throw xPluginNotText();
  const Tex text = Tex::Borrow(static_cast<TexRep *>(element.Pointer()));
  const int32_t full = text.Length();
  if (buffer != nullptr && size > 0) {
    // With the text "ab" plus two blanks and size 10, 2 characters are copied, then 2 blanks are
    // put back and the terminator lands at offset 4. With size 4 only one blank fits before the
    // terminator.
    const int32_t copied = std::min(text.TrimmedLength(), size - 1);
    for (int32_t i = 1; i <= copied; ++i) buffer[i - 1] = text.At(i);
    buffer[copied] = 0;
    // Trailing blanks, TABs and NULs, and whatever follows a NUL inside the
    // text, come out as blanks up to the text's length.
    const int32_t shown = std::min(full, size - 1);
    // The terminator just written bounds this search. It stops earlier when the text has a NUL
    // inside, and everything from there on is blanked.
    const int32_t firstNul = static_cast<int32_t>(std::strlen(buffer));
    for (int32_t i = firstNul; i < shown; ++i) buffer[i] = ' ';
    buffer[std::max(shown, firstNul)] = 0;
  }
  // The full length, whatever was copied: a result of size or more means the text was cut. A null
  // buffer or size 0 writes nothing and so serves to measure the text.
  return full;
}

void PluginHost::SetElementText(ArrayRef array, int32_t position, const char *text) {
  SetElement(array, position, MakeText(text));
}

void PluginHost::Reserved35(void *) {}

Value PluginHost::ApplyBinaryOperator(int32_t op, Value a, Value b) {
  Value result;
  EvaluateBinaryOperator(op, a, b, result);
  return result;
}

Value PluginHost::ApplyOverIndexes(int32_t code, Value a, Value b, ObjectId index1, ObjectId index2, uint8_t flag) {
  Value result;
  vosk::ApplyOverIndexes(code, a, b, index1, index2, result, flag, 1);
  return result;
}

IndexIdSet PluginHost::DimensionList(Value value) {
  IndexIdSet dims{};
  vosk::DimensionList(value, dims);
  return dims;
}

ArrayRef PluginHost::IndexListOfValue(Value value) { return vosk::IndexListOfValue(value); }

Value PluginHost::ReorderDimensions(Value value, ArrayRef order) {
  Value out;
  vosk::ReorderDimensions(value, WithArray(order), out);
  return out;
}

int32_t PluginHost::TextsEqual(Tex a, Tex b) { return a.EqualsNonEmpty(b) ? 1 : 0; }

// The descriptor's old kind is read before it is overwritten, so the caller must pass an
// initialised one.
void PluginHost::SetIndexDescriptor(IndexDescriptor *descriptor, ObjectId index) {
  if (descriptor == nullptr) return;
  // A descriptor already over an index gives back its reference to the old one. Only the low 16
  // bits of the code are taken as the id.
  if (descriptor->kind == kByIndex) TheObjectMap().Release(static_cast<ObjectId>(descriptor->code & 0xffff));
  descriptor->kind = kByIndex;
  descriptor->code = index;
  try {
    TheObjectMap().AddReference(index);
  } catch (const xQuorvelException &) {
    ReportCText(kNoSuchIndex, MessageClass::InternalError);
  }
}

// Answers the first dimension of the value that bears the name, in any letter case, or 0 when none
// does. No reference is added for the returned id.
ObjectId PluginHost::FindDimensionByName(const Value *value, const char *name) {
  if (value == nullptr) return 0;
  NameText wanted;
  wanted.Assign(name != nullptr ? name : "");
  wanted = UppercaseNameText(wanted);
  IndexIdSet dims{};
  vosk::DimensionList(*value, dims);
  // At most the first 15 entries are looked at, even if the count is larger.
  for (int i = 0; i < dims.count && i < 15; ++i) {
    const ObjectId id = dims.ids[i];
    if (id == 0) continue;
    const ObjectRecord *record = TheObjectMap().Peek(id);
    // Compares whole NameText objects, bytes beyond the name's end included, so the wanted name
    // must be in the same upper-case form as the record's.
    if (record != nullptr && std::memcmp(&record->name, &wanted, sizeof wanted) == 0) return id;
  }
  return 0;
}

}  // namespace vosk
