// qv_table.cpp - QVTable: obtaining and storing the value, the index
// order, the dimensions' names and index objects, the small properties and
// Invoke. The cell members are in qv_table_cells.cpp.
#include "host/automation/qv_table.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "evaluator/deep_copy.h"
#include "evaluator/shape_predicates.h"
#include "functions/array/dimensions.h"
#include "functions/array/integer_sequences.h"
#include "functions/array/table_cell_layout.h"
#include "host/automation/automation_state.h"
#include "host/automation/live_objects.h"
#include "host/automation/qv_index.h"
#include "host/automation/qv_object.h"
#include "host/host_renames.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/definition_changes.h"
#include "objects/identifier_lookup.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "objects/object_store_hooks.h"
#include "objects/record_accessors.h"
#include "objects/value_compute_services.h"
#include "objects/value_text_attribute.h"
#include "runtime/array.h"
#include "runtime/caught_exceptions.h"
#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "runtime/value.h"

namespace vosk {

namespace {

// The attribute names a result table looks up (only to see an abort).
const char *const kTableResultNames[] = {"mid", "mean", "probvalue"};

bool IsTemporaryIndex(ObjectId id) {
  const ObjectRecord *record = TheObjectMap().Peek(id);
  return record != nullptr && record->temporary != 0;
}

// The identifier of a dimension's index as the host names it: a temporary
// index with a leading ".".
std::string IndexNameText(ObjectId id) {
  std::string name(ObjectName(id).View());
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return IsTemporaryIndex(id) ? "." + name : name;
}

bool IsDeleted(ObjectId id) { return id != 0 && !TheObjectMap().IsUsed(id); }

// Whether a dimension of the value runs over an index no longer in the
// model.
bool HasDeletedDimension(const Value &v) {
  IndexIdSet dims{};
  DimensionList(v, dims);
  for (int32_t level = 0; level < dims.count; ++level)
    if (IsDeleted(dims.ids[level])) return true;
  return false;
}

// Whether the value names an object no longer in the model: an index a
// level runs over, or an object a cell or an operand refers to. Printed,
// such a reference loses its name, so its text would not read back as the
// value. Walked with a stack of its own: a cell may be a long expression.
bool RefersToDeletedObject(const Value &value) {
  std::vector<const Value *> pending{&value};
  while (!pending.empty()) {
    const Value &v = *pending.back();
    pending.pop_back();
    if (v.kind == kObjectId || v.kind == kObjectIdAlt) {
      if (IsDeleted(v.Id())) return true;
    } else if (v.kind == kExpr) {
      const auto *node = static_cast<const ExprNode *>(v.Pointer());
      if (node == nullptr) continue;
      for (const Value *operand : node->operand)
        if (operand != nullptr) pending.push_back(operand);
    } else if (v.kind == kArray) {
      const ArrayBody *body = ValueAsArray(v);
      if (body == nullptr) continue;
      if (body->descriptorKind == kByIndex && IsDeleted(ArrayIndexOid(v))) return true;
      const int32_t stored = body->IsConstant() ? std::min(body->count, 1) : body->count;
      for (int32_t i = 1; i <= stored; ++i) pending.push_back(ArrayValueElement(v, i));
    } else if (v.kind == kReference) {
      if (const Value *boxed = ValueAsReference(v)) pending.push_back(boxed);
    }
  }
  return false;
}

std::string UpperAnsi(std::string text) {
  for (char &c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

QVTable::QVTable(ObjectId id) : AutomationObject(com::IID_QVTable), objectId_(id) {
  LiveObjects<QVTable>::Add(this);
}

QVTable::~QVTable() { LiveObjects<QVTable>::Remove(this); }

void QVTable::Detach() {
  tableValue_.Clear();
  objectId_ = 0;
}

int32_t QVTable::LevelOfPlace(int32_t place) const {
  if (place < 0 || place >= static_cast<int32_t>(indexOrder_.size())) return place;
  return indexOrder_[static_cast<size_t>(place)];
}

int32_t QVTable::PlaceOfLevel(int32_t level, int32_t m) const {
  const int32_t limit = std::min<int32_t>(m, static_cast<int32_t>(indexOrder_.size()));
  for (int32_t k = limit - 1; k >= 0; --k)
    if (indexOrder_[static_cast<size_t>(k)] == level) return k;
  return 0;
}

com::HRESULT QVTable::ObtainTable(com::VARIANT_BOOL *result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    ClearAutomationState();
    *result = 0;
    if (IsInputTable()) {
      Value d;
      GetAttribute(objectId_, kAttrDefinition, d);
      if (tableValue_.kind == kEmpty) {
        ChangeDefinition(objectId_);
        GetAttribute(objectId_, kAttrDefinition, d);
      }
      Value copy;
      DeepCopyValue(d, copy);
      tableValue_ = copy;
      if (IsTableCall(d)) {
        TableListToArray(tableValue_, objectId_);
        if (IsAborted()) {
          tableValue_.Clear();
        } else {
          if (tableValue_.kind != kArray) throw xTypeMismatch();
          Value last;
          if (ArrayLength(tableValue_) > 0) last = *ArrayValueElement(tableValue_, ArrayLength(tableValue_));
          // The host sees, and Update stores, the cells as the object shows
          // them: each level as long as its index is now.
          (void)LayOutTableCells(tableValue_, last);
          tableValue_ = last;
        }
      }
    } else {
      NameText name;
      name.Assign(kTableResultNames[resultType_ >= 0 && resultType_ <= 2 ? resultType_ : 0]);
      LookupIdentifier(UppercaseNameText(name), kLookupPrefix, kLookupAnyClass);
      if (IsAborted()) {
        CaptureMemberOutput(true, true);
        return com::S_OK;
      }
      SelectForHost(objectId_);
      Value v;
      ComputeResultValue(objectId_, resultType_, v);
      tableValue_ = v;
    }
    const int32_t k = DimensionCount(tableValue_);
    if (!IsAborted() && (!hasIndexOrder_ || static_cast<int32_t>(indexOrder_.size()) != k)) {
      indexOrder_.resize(static_cast<size_t>(k));
      for (int32_t i = 0; i < k; ++i) indexOrder_[static_cast<size_t>(i)] = i;
      hasIndexOrder_ = true;
    }
    if (k == 0) return com::S_OK;
    CaptureMemberOutput(IsAborted(), true);
    *result = TheAutomationState().errorCode == 0 ? 1 : 0;
    return com::S_OK;
  });
}

com::HRESULT QVTable::Update(com::VARIANT_BOOL *result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    ClearAutomationState();
    // A table of an object deleted since has nothing to update.
    if (!TheObjectMap().IsUsed(objectId_)) {
      *result = 0;
      TheAutomationState().errorCode = IsInputTable() ? kAutoNoDefinitionTable : kAutoNoResultTable;
      return com::S_OK;
    }
    *result = 1;
    if (IsInputTable()) {
      // A table that refers to objects deleted since it was read would be
      // stored as a text without their names and a definition over objects
      // the model no longer has: it is refused, the definition kept.
      const bool lostIndex = HasDeletedDimension(tableValue_);
      if (lostIndex || RefersToDeletedObject(tableValue_)) {
        *result = 0;
        TheAutomationState().errorCode = lostIndex ? kAutoNoDimensionIndex : kAutoNoAttributeToSet;
        return com::S_OK;
      }
      // Writing the text of an index's own list takes the index off the
      // list's body, and the definition is copied from that. The table
      // still shows the host the index it had: its dimension keeps its
      // name, its labels and its index object after the Update.
      const ObjectId outer = tableValue_.kind == kArray ? ArrayIndexOid(tableValue_) : 0;
      WriteValueTextToAttribute(objectId_, kAttrDefinitionText, tableValue_);
      Value copy;
      DeepCopyValue(tableValue_, copy);
      SetAttribute(objectId_, kAttrDefinition, copy);
      if (outer != 0 && tableValue_.kind == kArray && ArrayIndexOid(tableValue_) == 0)
        SetArrayIndex(tableValue_, outer);
    } else {
      tableValue_.Clear();
      ObtainTable(result);
    }
    // A refusal carries the engine's code, as the flat call's does for the
    // same definition; a report the table's read took already stays.
    if (IsAborted()) {
      *result = 0;
      const std::string taken = TheAutomationState().outputText;
      CaptureMemberOutput(false, true);
      if (TheAutomationState().outputText.empty()) TheAutomationState().outputText = taken;
    }
    return com::S_OK;
  });
}

com::HRESULT QVTable::SetIndexOrder(com::SAFEARRAY **indexArray, com::VARIANT_BOOL *result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    // No begin-call reset: an earlier code stays unless a step sets one.
    arrayHoldsVariants_ = 0;
    *result = 0;
    AutomationState &state = TheAutomationState();
    std::vector<std::u16string> texts;
    const int16_t code = ReadNameArray(indexArray != nullptr ? *indexArray : nullptr, kAutoWrongShape, texts);
    if (code != 0) {
      state.errorCode = code;
      return com::S_OK;
    }
    std::vector<std::string> names;
    for (const std::u16string &text : texts) names.push_back(com::WideToAnsi(text));
    IndexIdSet dims{};
    DimensionList(tableValue_, dims);
    const int32_t count = dims.count;
    if (static_cast<int32_t>(names.size()) != count || static_cast<int32_t>(indexOrder_.size()) != count) {
      state.errorCode = kAutoWrongDimensions;
      return com::S_OK;
    }
    // Each name takes the first dimension of its name that no earlier name
    // took: the order stays a permutation of the levels, so a name given
    // twice cannot hide another dimension from every position, while a
    // table over the same index twice still orders both of its levels.
    std::vector<int32_t> order(names.size());
    std::vector<bool> taken(static_cast<size_t>(count), false);
    for (size_t p = 0; p < names.size(); ++p) {
      const std::string wanted = UpperAnsi(names[p]);
      int32_t found = -1;
      for (int32_t j = 0; j < count && found < 0; ++j) {
        if (taken[static_cast<size_t>(j)]) continue;
        const int32_t level = indexOrder_[static_cast<size_t>(j)];
        if (UpperAnsi(IndexNameText(dims.ids[level])) != wanted) continue;
        found = level;
        taken[static_cast<size_t>(j)] = true;
      }
      if (found < 0) {
        state.errorCode = kAutoNotADimension;
        return com::S_OK;
      }
      order[p] = found;
    }
    indexOrder_ = std::move(order);
    *result = 1;
    return com::S_OK;
  });
}

com::HRESULT QVTable::get_IndexNames(int16_t *indexNo, com::BSTR *result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    ClearAutomationState();
    *result = nullptr;
    IndexIdSet dims{};
    DimensionList(tableValue_, dims);
    const int32_t i = indexNo != nullptr ? *indexNo : 0;
    const int32_t level = LevelOfPlace(i - 1);
    if (i < 1 || i > dims.count || level < 0 || level >= dims.count) {
      TheAutomationState().errorCode = kAutoBadDimensionNumber;
      return com::S_OK;
    }
    // An index deleted since the table was read has no name left to give.
    if (IsDeleted(dims.ids[level])) {
      TheAutomationState().errorCode = kAutoNoDimensionIndex;
      return com::S_OK;
    }
    *result = NewBstrFromAnsi(IndexNameText(dims.ids[level]));
    return com::S_OK;
  });
}

com::HRESULT QVTable::GetIndexObject(com::BSTR *iName, com::QVIndex **result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    ClearAutomationState();
    *result = nullptr;
    std::u16string_view given = com::BstrView(iName != nullptr ? *iName : nullptr);
    const bool temporaryOnly = !given.empty() && given.front() == u'.';
    if (temporaryOnly) given.remove_prefix(1);
    com::BSTR stripped = NewBstr(given);
    const NameText name = BstrToNameText(stripped);
    com::SysFreeString(stripped);
    IndexIdSet dims{};
    DimensionList(tableValue_, dims);
    for (int32_t level = 0; level < dims.count; ++level) {
      const ObjectId id = dims.ids[level];
      if (temporaryOnly && !IsTemporaryIndex(id)) continue;
      // A deleted index has lost its name: even the empty name does not
      // find it, and no QVIndex is made for an object the model lacks.
      if (IsDeleted(id)) continue;
      if (ObjectName(id).View() != name.View()) continue;
      if (id == 0) break;
      auto *index = new vosk::QVIndex(id);
      index->AddRef();
      *result = index;
      return com::S_OK;
    }
    TheAutomationState().errorCode = kAutoNoDimensionIndex;
    return com::S_OK;
  });
}

com::HRESULT QVTable::put_Name(com::BSTR *name) {
  return Guarded([&] {
    ClearAutomationState();
    com::BSTR w = name != nullptr ? *name : nullptr;
    com::BSTR current = NameTextToBstr(ObjectName(objectId_));
    const bool same = com::BstrView(w) == com::BstrView(current);
    com::SysFreeString(current);
    if (same) return com::S_OK;
    // A refused name carries the engine's code, as the flat rename's does.
    RenameForHost(objectId_, BstrToTex(w));
    CaptureMemberOutput(false, true);
    return com::S_OK;
  });
}

com::HRESULT QVTable::get_Name(com::BSTR *result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    ClearAutomationState();
    *result = NameTextToBstr(ObjectName(objectId_));
    return com::S_OK;
  });
}

com::HRESULT QVTable::get_NumDims(int16_t *result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    ClearAutomationState();
    *result = static_cast<int16_t>(DimensionCount(tableValue_));
    return com::S_OK;
  });
}

com::HRESULT QVTable::get_TableType(com::BSTR *result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    ClearAutomationState();
    *result = NewBstr(IsInputTable() ? u"D" : u"V");
    return com::S_OK;
  });
}

com::HRESULT QVTable::put_TableType(com::BSTR *type) {
  return Guarded([&] {
    const std::u16string_view t = com::BstrView(type != nullptr ? *type : nullptr);
    tableKind_ = (t == u"D" || t == u"d") ? 'D' : 'V';
    return com::S_OK;
  });
}

com::HRESULT QVTable::put_ResultType(int16_t *type) {
  return Guarded([&] {
    ClearAutomationState();
    if (type != nullptr && *type >= 0 && *type <= 2) resultType_ = *type;
    return com::S_OK;
  });
}

com::HRESULT QVTable::get_ResultType(int16_t *result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    ClearAutomationState();
    *result = static_cast<int16_t>(resultType_);
    return com::S_OK;
  });
}

com::HRESULT QVTable::InvokeValue(com::VARIANT *result) {
  com::BSTR name = nullptr;
  com::HRESULT hr = get_Name(&name);
  if (!com::Succeeded(hr)) return hr;
  std::u16string text = u"[QVTable for ";
  text += com::BstrView(name);
  text += u"]";
  com::SysFreeString(name);
  WriteBstrResult(result, NewBstr(text));
  return com::S_OK;
}

void QVTable::CaptureAfterFault() { CaptureMemberOutput(false, true); }

}  // namespace vosk
