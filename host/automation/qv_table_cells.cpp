// qv_table_cells.cpp - QVTable's cells: reads and writes of single cells by
// positions or labels, and the whole table as a safe array.
//
// Writes change TableValue only. Every array on the path to a written cell
// is unshared first (copied when another value holds its body), so a
// result table never writes into the model's cached value and rows that
// share one body are written one at a time. None of these members captures
// the engine's output.
#include "host/automation/qv_table.h"

#include <strings.h>

#include <algorithm>
#include <string>
#include <vector>

#include "evaluator/deep_copy.h"
#include "host/automation/automation_state.h"
#include "host/automation/label_numbers.h"
#include "language/printer.h"
#include "objects/definition_texts.h"
#include "objects/index_elements.h"
#include "objects/record_accessors.h"
#include "objects/system_variables.h"
#include "objects/value_compute_services.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/output_sink.h"
#include "runtime/value.h"
#include "runtime/tex.h"

namespace vosk {

namespace {

bool Converted(const com::VARIANT &v, com::VARTYPE vt, com::VARIANT &out) {
  com::VariantInit(&out);
  if (com::VariantChangeType(&out, &v, 0, vt) == com::S_OK) return true;
  com::VariantClear(&out);
  return false;
}

const com::VARIANT &Followed(const com::VARIANT &v) { return FollowedVariant(v); }

std::string TextOf(const com::VARIANT &v) {
  com::VARIANT text;
  if (!Converted(v, com::VT_BSTR, text)) return std::string();
  std::string ansi = com::AnsiFromBstr(text.bstrVal);
  com::VariantClear(&text);
  return ansi;
}

std::string TrimmedRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

com::VARIANT ZeroResult() {
  com::VARIANT v;
  com::VariantInit(&v);
  v.vt = com::VT_R8;
  v.dblVal = 0.0;
  return v;
}

// The address argument of a cell member: a one-dimensional array of
// VARIANTs, or a scalar standing for a one-element array of its text. The
// array is accessed while this lives; a temporary array is destroyed.
class Addresses {
 public:
  ~Addresses() {
    if (accessed_) com::SafeArrayUnaccessData(array_);
    if (owned_ != nullptr) com::SafeArrayDestroy(owned_);
  }
  // 0, or the code of the first failure. The position members refuse an
  // array of another number of dimensions before they read its bounds;
  // the label members (dimensionsLast) read the bounds of its first
  // dimension first, so an empty first dimension is reported as such.
  int16_t Open(const com::VARIANT *given, bool dimensionsLast = false) {
    if (given == nullptr) return kAutoWrongArrayType;
    const com::VARIANT &v = Followed(*given);
    if (IsScalarVariant(v)) {
      com::VARIANT text;
      if (!Converted(v, com::VT_BSTR, text)) return kAutoWrongArrayType;
      com::SAFEARRAYBOUND bound{1, 0};
      owned_ = com::SafeArrayCreate(com::VT_VARIANT, 1, &bound);
      if (owned_ == nullptr) {
        com::VariantClear(&text);
        throw std::bad_alloc();
      }
      const int32_t at = 0;
      com::SafeArrayPutElement(owned_, &at, &text);
      com::VariantClear(&text);
      array_ = owned_;
    } else if (!ArrayArgument(v, &array_) || array_->vt != com::VT_VARIANT) {
      return kAutoWrongArrayType;
    }
    void *data = nullptr;
    if (com::SafeArrayAccessData(array_, &data) != com::S_OK) return kAutoNoArrayData;
    accessed_ = true;
    const bool oneDimension = com::SafeArrayGetDim(array_) == 1;
    if (!dimensionsLast && !oneDimension) return kAutoWrongDimensions;
    int32_t lower = 0, upper = 0;
    if (com::SafeArrayGetLBound(array_, 1, &lower) != com::S_OK) return kAutoNoArrayAccess;
    if (com::SafeArrayGetUBound(array_, 1, &upper) != com::S_OK) return kAutoNoUpperBound;
    const int32_t n = upper - lower + 1;
    if (n <= 0) return kAutoEmptyArray;
    if (!oneDimension) return kAutoWrongDimensions;
    const auto *items = static_cast<const com::VARIANT *>(data);
    for (int32_t i = 0; i < n; ++i) {
      if (i == 0 && items[0].vt == com::VT_EMPTY) continue;
      items_.push_back(&items[i]);
    }
    if (items_.empty()) return kAutoEmptyArray;
    return 0;
  }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  const com::VARIANT &At(int32_t place) const { return *items_[static_cast<size_t>(place)]; }

 private:
  com::SAFEARRAY *array_ = nullptr;
  com::SAFEARRAY *owned_ = nullptr;
  bool accessed_ = false;
  std::vector<const com::VARIANT *> items_;
};

// The array v holds is made its own when another value shares its body.
void Unshare(Value &v) {
  if (v.kind != kArray) return;
  const ArrayBody *body = ValueAsArray(v);
  if (body == nullptr || (body->refCount & 0x7fffffffu) <= 1) return;
  Value copy;
  DeepCopyValue(v, copy);
  v = copy;
}

// The position of a label in the element list: 0 when none matches, -1
// when an element is neither a Number, a Text nor an object. caseSensitive
// is the writing members' rule (non-empty texts equal with case). A label
// with no number at its start matches no Number (as an index's own lookup
// of a value has it), and an object matches by its identifier, which has
// no case.
int32_t LabelPosition(const Value &elements, const std::string &label, bool caseSensitive) {
  if (elements.kind != kArray) return -1;
  double number = 0;
  const bool numeric = LeadingLabelNumber(label, number);
  const std::string wanted = TrimmedRight(label);
  const int32_t n = ArrayLength(elements);
  for (int32_t i = 1; i <= n; ++i) {
    const Value &e = *ArrayValueElement(elements, i);
    if (e.kind == kNumber) {
      if (numeric && ValueAsNumber(e) == number) return i;
    } else if (e.kind == kObjectId) {
      const std::string name = TrimmedRight(std::string(ObjectName(ValueAsObjectId(e)).View()));
      if (!wanted.empty() && strcasecmp(name.c_str(), wanted.c_str()) == 0) return i;
    } else if (e.kind == kText) {
      if (caseSensitive) {
        if (TexFromCString(label.c_str()).EqualsNonEmpty(ValueAsText(e))) return i;
      } else if (strcasecmp(TrimmedRight(std::string(ValueAsText(e).View())).c_str(), wanted.c_str()) == 0) {
        return i;
      }
    } else {
      return -1;
    }
  }
  return 0;
}

}  // namespace

com::VARIANT QVTable::CellToVariant(const Value &cell) const {
  com::VARIANT v;
  com::VariantInit(&v);
  switch (cell.kind) {
    case kNumber:
      v.vt = com::VT_R8;
      v.dblVal = ValueAsNumber(cell);
      break;
    case kText:
      v.bstrVal = NewBstrFromAnsi(TrimmedRight(std::string(ValueAsText(cell).View())));
      v.vt = com::VT_BSTR;
      break;
    case kNull:
      v.vt = com::VT_NULL;
      break;
    case kEmpty:
      break;
    default:
      if (IsInputTable()) {
        Tex printed;
        const int32_t saved = ExchangeSystemVariable41(1);
        {
          OutputCapture capture(printed);
          PrintValue(cell, 0, nullptr);
        }
        ExchangeSystemVariable41(saved);
        v.bstrVal = NewBstrFromAnsi(printed.View());
        v.vt = com::VT_BSTR;
      }
      break;
  }
  return v;
}

bool QVTable::CellFromVariant(const com::VARIANT &given, Value &cell) {
  const com::VARIANT &v = Followed(given);
  if ((v.vt & ~com::VT_BYREF) == com::VT_BSTR) {
    const std::string text = TextOf(v);
    if (IsInputTable()) {
      OidList first, second;
      ParseDefinitionText(objectId_, TexFromCString(text.c_str()), cell, first, second);
      // A text that does not parse (a syntax error, a name of nothing)
      // leaves no value: storing the empty cell in its place would lose
      // what the host wrote and call it a success.
      if (IsAborted()) return false;
    } else {
      cell.SetText(TexFromCString(text.c_str()));
    }
    return true;
  }
  com::VARIANT number;
  if (!Converted(v, com::VT_R8, number)) return false;
  cell.SetNumber(number.dblVal);
  return true;
}

bool QVTable::WriteCell(const std::vector<int32_t> &positions, const Value &cell) {
  Unshare(tableValue_);
  Value *r = &tableValue_;
  const size_t m = positions.size();
  for (size_t level = 0; level < m; ++level) {
    const int32_t p = positions[level];
    if (r->kind != kArray) return false;
    if (p < 1 || p > ArrayLength(*r)) {
      TheAutomationState().errorCode = kAutoPositionOutOfRange;
      return false;
    }
    if (level == m - 1) {
      SetArrayValueElement(*r, p, cell);
      return true;
    }
    // A constant level is expanded, and a shared row made its own, before
    // the path goes through it.
    {
      const Value row = *ArrayValueElement(*r, p);
      SetArrayValueElement(*r, p, row);
    }
    Value *next = ArrayValueElement(*r, p);
    Unshare(*next);
    r = next;
  }
  return true;
}

com::HRESULT QVTable::GetDataByElements(com::VARIANT *indexPtrs, com::VARIANT *result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    ClearAutomationState();
    *result = ZeroResult();
    int16_t &code = TheAutomationState().errorCode;
    Addresses addresses;
    if ((code = addresses.Open(indexPtrs)) != 0) return com::S_OK;
    const int32_t m = addresses.Count();
    Value q = tableValue_;
    for (int32_t level = 0; level < m; ++level) {
      const com::VARIANT &address = addresses.At(PlaceOfLevel(level, m));
      com::VARIANT position;
      if (q.kind != kArray || !IsNumericVariant(address) || !Converted(address, com::VT_I4, position)) {
        code = kAutoBadAddress;
        return com::S_OK;
      }
      if (position.lVal < 1 || position.lVal > ArrayLength(q)) {
        code = kAutoPositionOutOfRange;
        return com::S_OK;
      }
      Value element = *ArrayValueElement(q, position.lVal);
      q = element;
    }
    *result = CellToVariant(q);
    return com::S_OK;
  });
}

com::HRESULT QVTable::GetDataByLabels(com::VARIANT *indexLabs, com::VARIANT *result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    ClearAutomationState();
    *result = ZeroResult();
    int16_t &code = TheAutomationState().errorCode;
    Addresses labels;
    if ((code = labels.Open(indexLabs, true)) != 0) return com::S_OK;
    const int32_t m = labels.Count();
    if (m != DimensionCount(tableValue_)) {
      code = kAutoEmptyArray;
      return com::S_OK;
    }
    Value q = tableValue_;
    for (int32_t level = 0; level < m; ++level) {
      if (q.kind != kArray) {
        code = kAutoBadAddress;
        return com::S_OK;
      }
      const std::string label = TextOf(labels.At(PlaceOfLevel(level, m)));
      const int32_t p = LabelPosition(IndexValue(ArrayIndexOid(q)), label, false);
      if (p < 0 && IndexValue(ArrayIndexOid(q)).kind == kArray) return com::S_OK;
      if (p <= 0 || p > ArrayLength(q)) {
        code = kAutoBadAddress;
        return com::S_OK;
      }
      Value element = *ArrayValueElement(q, p);
      q = element;
    }
    *result = CellToVariant(q);
    return com::S_OK;
  });
}

com::HRESULT QVTable::SetDataByElements(com::VARIANT *element, com::VARIANT *indexPtrs, com::VARIANT_BOOL *result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    ClearAutomationState();
    *result = 0;
    int16_t &code = TheAutomationState().errorCode;
    Addresses addresses;
    if ((code = addresses.Open(indexPtrs)) != 0) return com::S_OK;
    const int32_t m = addresses.Count();
    // The path is checked level by level on the value as it stands, then
    // the cell is made: a refused address or cell changes nothing.
    std::vector<int32_t> positions(static_cast<size_t>(m));
    Value q = tableValue_;
    for (int32_t level = 0; level < m; ++level) {
      if (q.kind != kArray) return com::S_OK;
      com::VARIANT position;
      if (!Converted(addresses.At(PlaceOfLevel(level, m)), com::VT_I2, position)) {
        code = kAutoBadPosition;
        return com::S_OK;
      }
      if (position.iVal < 1 || position.iVal > ArrayLength(q)) {
        code = kAutoPositionOutOfRange;
        return com::S_OK;
      }
      positions[static_cast<size_t>(level)] = position.iVal;
      Value next = *ArrayValueElement(q, position.iVal);
      q = next;
    }
    q.Clear();
    Value cell;
    if (element == nullptr || !CellFromVariant(*element, cell)) {
      code = kAutoBadParameter;
      return com::S_OK;
    }
    if (!WriteCell(positions, cell)) return com::S_OK;
    *result = 1;
    return com::S_OK;
  });
}

com::HRESULT QVTable::SetDataByLabels(com::VARIANT *elementValue, com::VARIANT *indexLabs,
                                      com::VARIANT_BOOL *result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    ClearAutomationState();
    *result = 0;
    int16_t &code = TheAutomationState().errorCode;
    Addresses labels;
    if ((code = labels.Open(indexLabs, true)) != 0) return com::S_OK;
    const int32_t m = labels.Count();
    // The positions first, on the value as it stands.
    std::vector<int32_t> positions(static_cast<size_t>(m));
    Value q = tableValue_;
    for (int32_t level = 0; level < m; ++level) {
      if (q.kind != kArray) {
        code = kAutoWrongDimensions;
        return com::S_OK;
      }
      const Value elements = IndexValue(ArrayIndexOid(q));
      const int32_t p = LabelPosition(elements, TextOf(labels.At(PlaceOfLevel(level, m))), true);
      if (p < 0 && elements.kind == kArray) return com::S_OK;
      if (p <= 0 || p > ArrayLength(q)) {
        code = kAutoWrongDimensions;
        return com::S_OK;
      }
      positions[static_cast<size_t>(level)] = p;
      Value next = *ArrayValueElement(q, p);
      q = next;
    }
    Value cell;
    if (elementValue == nullptr || !CellFromVariant(*elementValue, cell)) {
      code = kAutoBadParameter;
      return com::S_OK;
    }
    q.Clear();
    if (!WriteCell(positions, cell)) return com::S_OK;
    *result = 1;
    return com::S_OK;
  });
}

namespace {

// Moves the positions to the next combination, the last place fastest;
// false after the last one.
bool AdvancePositions(std::vector<int32_t> &positions, const std::vector<int32_t> &sizes) {
  for (size_t d = positions.size(); d-- > 0;) {
    if (positions[d] < sizes[d]) {
      ++positions[d];
      for (size_t later = d + 1; later < positions.size(); ++later) positions[later] = 1;
      return true;
    }
  }
  return false;
}

}  // namespace

bool QVTable::DimensionSizes(std::vector<int32_t> &sizes) {
  int16_t n = 0;
  get_NumDims(&n);
  sizes.clear();
  for (int16_t d = 1; d <= n; ++d) {
    com::BSTR name = nullptr;
    get_IndexNames(&d, &name);
    com::QVIndex *index = nullptr;
    GetIndexObject(&name, &index);
    com::SysFreeString(name);
    if (index == nullptr) {
      TheAutomationState().errorCode = kAutoNotFound;
      return false;
    }
    int32_t count = 0;
    index->get_IndexElements(&count);
    index->Release();
    // An index without a list of elements (deleted since the table was
    // read, or its list fails) gives no extent to read or write along: the
    // dimension is not found, rather than taken as empty, which would show
    // the host a table without cells beside the index's failure code.
    if (TheAutomationState().errorCode != 0) {
      TheAutomationState().errorCode = kAutoNotFound;
      return false;
    }
    sizes.push_back(count);
  }
  return true;
}

com::HRESULT QVTable::GetSafeArray(com::VARIANT *result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    ClearAutomationState();
    *result = ZeroResult();
    std::vector<int32_t> sizes;
    if (!DimensionSizes(sizes)) return com::S_OK;
    const size_t n = sizes.size();
    std::vector<com::SAFEARRAYBOUND> bounds(n);
    for (size_t d = 0; d < n; ++d) bounds[d] = {static_cast<uint32_t>(sizes[d]), 1};
    com::SAFEARRAY *s = com::SafeArrayCreate(com::VT_VARIANT, static_cast<uint32_t>(n), bounds.data());
    com::SAFEARRAYBOUND addressBound{static_cast<uint32_t>(n), 0};
    com::SAFEARRAY *q = com::SafeArrayCreate(com::VT_VARIANT, 1, &addressBound);
    struct Arrays {
      com::SAFEARRAY *&s, *&q;
      ~Arrays() {
        if (s != nullptr) com::SafeArrayDestroy(s);
        if (q != nullptr) com::SafeArrayDestroy(q);
      }
    } arrays{s, q};
    if (s == nullptr || q == nullptr) {
      TheAutomationState().errorCode = kAutoNoArrayMade;
      return com::S_OK;
    }
    // A dimension over an index without elements leaves the table without
    // cells: its array is empty, which is the whole table and no failure.
    const bool hasCells = std::find(sizes.begin(), sizes.end(), 0) == sizes.end();
    if (hasCells) {
      std::vector<int32_t> positions(n, 1);
      const com::VARIANT zero = ZeroResult();
      do {
        com::SafeArrayPutElement(s, positions.data(), &zero);
      } while (AdvancePositions(positions, sizes));
      positions.assign(n, 1);
      com::VARIANT addressArgument;
      com::VariantInit(&addressArgument);
      addressArgument.vt = com::VT_ARRAY | com::VT_VARIANT;
      addressArgument.parray = q;
      do {
        for (size_t d = 0; d < n; ++d) {
          com::VARIANT place = ZeroResult();
          place.dblVal = positions[d];
          const int32_t at = static_cast<int32_t>(d);
          com::SafeArrayPutElement(q, &at, &place);
        }
        com::VARIANT cell;
        GetDataByElements(&addressArgument, &cell);
        if (TheAutomationState().errorCode != 0) {
          com::VariantClear(&cell);
          return com::S_OK;
        }
        com::SafeArrayPutElement(s, positions.data(), &cell);
        com::VariantClear(&cell);
      } while (AdvancePositions(positions, sizes));
    }
    result->vt = com::VT_ARRAY | com::VT_VARIANT;
    result->parray = s;
    s = nullptr;
    return com::S_OK;
  });
}

com::HRESULT QVTable::PutSafeArray(com::VARIANT *value, com::VARIANT_BOOL *result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    ClearAutomationState();
    *result = 0;
    int16_t &code = TheAutomationState().errorCode;
    com::SAFEARRAY *a = nullptr;
    if (value == nullptr || !ArrayArgument(Followed(*value), &a) || a->vt != com::VT_VARIANT) {
      code = kAutoWrongArrayType;
      return com::S_OK;
    }
    void *data = nullptr;
    if (com::SafeArrayAccessData(a, &data) != com::S_OK) {
      code = kAutoNoArrayData;
      return com::S_OK;
    }
    struct Access {
      com::SAFEARRAY *a;
      ~Access() { com::SafeArrayUnaccessData(a); }
    } access{a};
    std::vector<int32_t> sizes;
    int16_t dims = 0;
    get_NumDims(&dims);
    ClearAutomationState();
    if (static_cast<int32_t>(com::SafeArrayGetDim(a)) != dims) {
      code = kAutoWrongShape;
      return com::S_OK;
    }
    if (!DimensionSizes(sizes)) return com::S_OK;
    const size_t n = sizes.size();
    std::vector<int32_t> lower(n), upper(n);
    for (size_t d = 0; d < n; ++d) {
      const uint32_t dim = static_cast<uint32_t>(d + 1);
      if (com::SafeArrayGetLBound(a, dim, &lower[d]) != com::S_OK) {
        code = kAutoNoArrayAccess;
        return com::S_OK;
      }
      if (com::SafeArrayGetUBound(a, dim, &upper[d]) != com::S_OK) {
        code = kAutoNoUpperBound;
        return com::S_OK;
      }
      // A zero-based dimension one longer than its index is read from 1.
      if (lower[d] == 0 && upper[d] == sizes[d]) lower[d] = 1;
      if (upper[d] - lower[d] + 1 != sizes[d]) {
        code = kAutoWrongShape;
        return com::S_OK;
      }
    }
    com::SAFEARRAYBOUND addressBound{static_cast<uint32_t>(n), 0};
    com::SAFEARRAY *q = com::SafeArrayCreate(com::VT_VARIANT, 1, &addressBound);
    if (q == nullptr) throw std::bad_alloc();
    struct Owned {
      com::SAFEARRAY *q;
      ~Owned() { com::SafeArrayDestroy(q); }
    } owned{q};
    com::VARIANT addressArgument;
    com::VariantInit(&addressArgument);
    addressArgument.vt = com::VT_ARRAY | com::VT_VARIANT;
    addressArgument.parray = q;
    std::vector<int32_t> positions(n, 1);
    do {
      std::vector<int32_t> at(n);
      for (size_t d = 0; d < n; ++d) at[d] = lower[d] + positions[d] - 1;
      com::VARIANT v;
      com::VariantInit(&v);
      com::SafeArrayGetElement(a, at.data(), &v);
      if (v.vt != com::VT_EMPTY && IsScalarVariant(v)) {
        for (size_t d = 0; d < n; ++d) {
          com::VARIANT place;
          com::VariantInit(&place);
          place.vt = com::VT_BSTR;
          place.bstrVal = NewBstrFromAnsi(std::to_string(positions[d]));
          const int32_t k = static_cast<int32_t>(d);
          com::SafeArrayPutElement(q, &k, &place);
          com::VariantClear(&place);
        }
        com::VARIANT_BOOL written = 0;
        SetDataByElements(&v, &addressArgument, &written);
      }
      com::VariantClear(&v);
    } while (AdvancePositions(positions, sizes));
    *result = 1;
    return com::S_OK;
  });
}

}  // namespace vosk
