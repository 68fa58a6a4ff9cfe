/*
** tessaron_index_functions.cpp - Unique, IndexNames and CopyIndex: the
** positions of an index whose slices are distinct, the names of an
** array's indexes, and an index turned into a plain list.
**
** An abort seen through the host is no failure: the function ends with
** the Empty result.
*/
#include "plugins/support/plugin_handles.h"
#include "plugins/support/plugin_memory.h"
#include "plugins/support/value_accessors.h"
#include "plugins/tessaron/tessaron_functions.h"

namespace vosk::tessaron {

namespace {

constexpr const char *kUniqueUsage = "Bad usage of Unique(<<A>>,<<I>>): A must be an array indexed by I";

/* Structural equality of two slices. NaN equals nothing and empty texts
** are unequal (the host's text comparison); arrays compare by elements,
** whatever index they run over; Opaque and Reference values never equal
** anything, themselves included. */
bool UniqueValuesEqual(PluginHostInterface *host, const Value &x, const Value &y) {
  if (x.kind != y.kind) return false;
  switch (x.kind) {
    case kEmpty:
    case kNull:
      return true;
    case kNumber:
      return x.payload.number == y.payload.number;
    case kObjectId:
    case kObjectIdAlt:
    case kParameterRef:
      return x.Id() == y.Id();
    case kExpr:
      throw xPluginError("Unexpected while evaluating Unique: an exprTerm encountered.");
    case kArray: {
      const ArrayRef a = ValueAsArrayRef(x), b = ValueAsArrayRef(y);
      const int32_t n = host->ArraySize(a);
      if (n != host->ArraySize(b)) return false;
      for (int32_t i = 1; i <= n; ++i) {
        if (!UniqueValuesEqual(host, host->GetElement(a, i), host->GetElement(b, i))) return false;
      }
      return true;
    }
    case kText:
      return host->TextsEqual(ValueAsText(x), ValueAsText(y)) != 0;
    case kOidList: {
      const OidListNode *a = ValueAsOidList(x).First(), *b = ValueAsOidList(y).First();
      for (; a != nullptr && b != nullptr; a = a->next, b = b->next) {
        if (a->id != b->id) return false;
      }
      return a == nullptr && b == nullptr;
    }
    case kByteBlock:
      return x.payload.word == y.payload.word;
    case kWarning: {
      const Value *sx = ValueAsWarning(x)->SubstituteValue(), *sy = ValueAsWarning(y)->SubstituteValue();
      return sx != nullptr && sy != nullptr && UniqueValuesEqual(host, *sx, *sy);
    }
    default:
      return false;
  }
}

/* One distinct slice and the element of I it was first seen at. The list
** is newest first; deleting the head deletes the rest in a loop, so a long
** list never nests destructors. */
struct UniqueEntry {
  Value slice;
  Value element;
  UniqueEntry *next = nullptr;

  static UniqueEntry *Make(const Value &slice, const Value &element, UniqueEntry *next) {
    void *block = PluginAllocate(sizeof(UniqueEntry));
    if (block == nullptr) throw xPluginInsufficientMemory();
    UniqueEntry *entry = new (block) UniqueEntry;
    entry->slice = slice;
    entry->element = element;
    entry->next = next;
    return entry;
  }
  static void DeleteAll(UniqueEntry *head) noexcept {
    while (head != nullptr) {
      UniqueEntry *next = head->next;
      head->~UniqueEntry();
      PluginFree(head);
      head = next;
    }
  }
};

/* Frees the entries of one call on every way out. */
struct UniqueEntries {
  UniqueEntry *head = nullptr;
  ~UniqueEntries() { UniqueEntry::DeleteAll(head); }
};

}  // namespace

Value *Unique(Value *result, ArrayRef *arguments) {
  PluginHostInterface *host = PluginHost();
  const Value a = host->GetElement(*arguments, 1);
  const Value i = host->GetElement(*arguments, 2);
  // Checked before A is read as an array: a scalar A must get the usage text.
  if (a.kind != kArray || i.kind != kObjectId || host->GetIndexKind(ValueAsArrayRef(a)) != kByIndex) {
    throw xPluginError(kUniqueUsage);
  }
  const ObjectId index = i.Id();
  ArrayRef order = host->IndexListOfValue(a);
  if (order.IsNull()) {
    throw xPluginError(
        "Something is wrong with the indexing of <<A>> in Unique(<<A>>,<<I>>).  Perhaps <<A>> is null-indexed?");
  }
  int32_t at = 0;
  const int32_t dimensions = host->ArraySize(order);
  for (int32_t k = 1; k <= dimensions && at == 0; ++k) {
    if (host->GetElementObject(order, k) == index) at = k;
  }
  if (at == 0) throw xPluginError(kUniqueUsage);
  if (at != 1) {
    const Value first = host->GetElement(order, 1);
    host->SetElement(order, 1, host->GetElement(order, at));
    host->SetElement(order, at, first);
  }
  if (host->IsAborted()) return result;
  const ArrayRef slices = ValueAsArrayRef(host->ReorderDimensions(a, order));
  const Value elementsValue = host->GetIndexElements(index);
  if (elementsValue.kind != kArray) throw xPluginError("Unique(<<A>>,<<I>>): <<I>> does not evaluate to a list!");
  const ArrayRef elements = ValueAsArrayRef(elementsValue);
  if (host->IsAborted()) return result;

  UniqueEntries entries;
  int32_t found = 0;
  const int32_t n = host->ArraySize(elements);
  for (int32_t u = 1; u <= n; ++u) {
    if (u % 128 == 0 && host->IsAborted()) return result;
    const Value slice = host->GetElement(slices, u);
    bool seen = false;
    for (const UniqueEntry *e = entries.head; e != nullptr && !seen; e = e->next) {
      seen = UniqueValuesEqual(host, e->slice, slice);
    }
    if (seen) continue;
    entries.head = UniqueEntry::Make(slice, host->GetElement(elements, u), entries.head);
    ++found;
  }
  // The entries are newest first: filling from the back keeps I's order.
  ArrayRef list = host->NewArray(found, 0);
  int32_t position = found;
  for (const UniqueEntry *e = entries.head; e != nullptr; e = e->next, --position) {
    if (position % 1024 == 0 && host->IsAborted()) return result;
    host->SetElement(list, position, e->element);
  }
  result->SetArray(list);
  return result;
}

Value *IndexNames(Value *result, ArrayRef *arguments) {
  PluginHostInterface *host = PluginHost();
  const Value a = host->GetElement(*arguments, 1);
  if (a.kind != kArray) {
    result->SetArray(host->NewArray(0, 0));
    return result;
  }
  const IndexIdSet dimensions = host->DimensionList(a);
  ArrayRef list = host->NewArray(dimensions.count, 0);
  for (int32_t k = 1; k <= dimensions.count; ++k) {
    Value name;
    name.SetKind(kNull);
    const ObjectId id = dimensions.ids[k - 1];
    if (id != 0) {
      char buffer[21] = {};
      host->GetObjectName(id, buffer, sizeof buffer);
      if (std::strcmp(buffer, ".") != 0) name = host->MakeText(buffer);
    }
    host->SetElement(list, k, name);
  }
  result->SetArray(list);
  return result;
}

Value *CopyIndex(Value *result, ArrayRef *arguments) {
  PluginHostInterface *host = PluginHost();
  const Value value = host->EvaluateValue(host->GetElement(*arguments, 1), host->CallMode());
  if (value.kind != kArray) throw xPluginError("Parameter to CopyIndex must be an index or 1-D array");
  const ArrayRef array = ValueAsArrayRef(value);
  const int32_t n = host->ArraySize(array);
  ArrayRef list = host->NewArray(n, 0);
  for (int32_t k = 1; k <= n; ++k) {
    const Value element = host->GetElement(array, k);
    if (element.kind == kArray) throw xPluginError("Parameter to CopyIndex cannot have more than 1 dimension");
    host->SetElement(list, k, element);
  }
  result->SetArray(list);
  return result;
}

}  // namespace vosk::tessaron
