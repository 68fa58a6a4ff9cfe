// safe_arrays.cpp - SAFEARRAY: bounds, element access, locking and copies.
//
// Bounds and index vectors list dimension 1 first, and the data is laid
// out with dimension 1 varying fastest. Storage comes from malloc.
#include <cstdlib>
#include <cstring>

#include "vosk/com.h"

namespace vosk::com {

namespace {

// Bytes per element, with 0 for a type that arrays cannot hold; SafeArrayCreate turns that 0 into
// a null result.
uint32_t ElementSize(VARTYPE vt) {
  switch (vt) {
    case VT_I2:
    case VT_BOOL: return 2;
    case VT_I4:
    case VT_R4:
    case VT_ERROR: return 4;
    case VT_R8:
    case VT_CY:
    case VT_DATE: return 8;
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_UNKNOWN: return sizeof(void *);
    case VT_VARIANT: return sizeof(VARIANT);
    default: return 0;
  }
}

// Product of the dimensions, 0 when one is empty. SafeArrayCreate has already refused bounds that
// would overflow it.
size_t ElementCount(const SAFEARRAY *a) {
  size_t n = 1;
  for (uint16_t i = 0; i < a->cDims; ++i) n *= a->rgsabound[i].cElements;
  return n;
}

// The element's address, or null when an index is outside its bounds.
char *ElementAt(SAFEARRAY *a, const int32_t *indices) {
  // Dimension 1 has stride 1 and each later one the product of those before it. With 3 elements
  // from 1 and 4 from 0, indices {2, 3} give 1 * 1 + 3 * 3 = 10, so byte 40 for 4-byte elements.
  size_t offset = 0, stride = 1;
  for (uint16_t i = 0; i < a->cDims; ++i) {
    const SAFEARRAYBOUND &b = a->rgsabound[i];
    // Widened to 64 bits, as the difference of two int32_t values may not fit in 32.
    int64_t k = static_cast<int64_t>(indices[i]) - b.lLbound;
    if (k < 0 || k >= static_cast<int64_t>(b.cElements)) return nullptr;
    offset += static_cast<size_t>(k) * stride;
    stride *= b.cElements;
  }
  return static_cast<char *>(a->pvData) + offset * a->cbElements;
}

// Gives up what the slot owns. Text and interface slots become null, so a freed pointer does not
// stay behind; plain numbers own nothing and are left as they are.
void ClearElement(VARTYPE vt, char *p) {
  if (vt == VT_BSTR) {
    SysFreeString(*reinterpret_cast<BSTR *>(p));
    *reinterpret_cast<BSTR *>(p) = nullptr;
  } else if (vt == VT_VARIANT) {
    VariantClear(reinterpret_cast<VARIANT *>(p));
  } else if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
    IUnknown *&object = *reinterpret_cast<IUnknown **>(p);
    if (object != nullptr) object->Release();
    object = nullptr;
  }
}

}  // namespace

SAFEARRAY *SafeArrayCreate(VARTYPE vt, uint32_t cDims, const SAFEARRAYBOUND *bounds) {
  const uint32_t size = ElementSize(vt);
  if (size == 0 || cDims == 0 || cDims > 0xFFFF || bounds == nullptr) return nullptr;
  size_t count = 1;
  for (uint32_t i = 0; i < cDims; ++i) {
    // Keeps count * size within size_t by dividing instead of multiplying; an empty dimension
    // skips the division by zero and makes count 0.
    if (bounds[i].cElements != 0 && count > (SIZE_MAX / size) / bounds[i].cElements) return nullptr;
    count *= bounds[i].cElements;
  }
  auto *a = static_cast<SAFEARRAY *>(std::calloc(1, sizeof(SAFEARRAY)));
  if (a == nullptr) return nullptr;
  a->rgsabound = static_cast<SAFEARRAYBOUND *>(std::malloc(cDims * sizeof(SAFEARRAYBOUND)));
  // Zeroed storage makes each text and interface slot null, so SafeArrayDestroy can clear slots
  // nobody filled. An empty array still gets room for one element, so a null pvData means only
  // that memory ran out.
  a->pvData = std::calloc(count == 0 ? 1 : count, size);
  if (a->rgsabound == nullptr || a->pvData == nullptr) {
    std::free(a->rgsabound);
    std::free(a->pvData);
    std::free(a);
    return nullptr;
  }
  std::memcpy(a->rgsabound, bounds, cDims * sizeof(SAFEARRAYBOUND));
  a->cDims = static_cast<uint16_t>(cDims);
  a->cbElements = size;
  a->vt = vt;
  return a;
}

HRESULT SafeArrayDestroy(SAFEARRAY *a) {
  if (a == nullptr) return S_OK;
  // A pointer from SafeArrayAccessData may still be in use; nothing is freed until each access has
  // had its SafeArrayUnaccessData.
  if (a->cLocks != 0) return DISP_E_ARRAYISLOCKED;
  const size_t count = ElementCount(a);
  // Elements go first: once pvData is freed, the texts and references in it can no longer be
  // reached.
  for (size_t i = 0; i < count; ++i) ClearElement(a->vt, static_cast<char *>(a->pvData) + i * a->cbElements);
  std::free(a->pvData);
  std::free(a->rgsabound);
  std::free(a);
  return S_OK;
}

uint32_t SafeArrayGetDim(SAFEARRAY *a) { return a == nullptr ? 0 : a->cDims; }

HRESULT SafeArrayGetLBound(SAFEARRAY *a, uint32_t dim, int32_t *bound) {
  if (a == nullptr || bound == nullptr) return E_INVALIDARG;
  if (dim < 1 || dim > a->cDims) return DISP_E_BADINDEX;
  *bound = a->rgsabound[dim - 1].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY *a, uint32_t dim, int32_t *bound) {
  if (a == nullptr || bound == nullptr) return E_INVALIDARG;
  if (dim < 1 || dim > a->cDims) return DISP_E_BADINDEX;
  // 5 elements from 1 end at 5. An empty dimension gives one less than its lower bound, so a loop
  // from lower to upper bound runs zero times.
  const SAFEARRAYBOUND &b = a->rgsabound[dim - 1];
  *bound = static_cast<int32_t>(static_cast<int64_t>(b.lLbound) + b.cElements - 1);
  return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY *a, const int32_t *indices, void *element) {
  if (a == nullptr || indices == nullptr || element == nullptr) return E_INVALIDARG;
  char *p = ElementAt(a, indices);
  if (p == nullptr) return DISP_E_BADINDEX;
  if (a->vt == VT_BSTR) {
    BSTR t = *reinterpret_cast<BSTR *>(p);
    BSTR copy = nullptr;
    // The caller gets a text of its own, copied by length so that embedded NULs survive; a null
    // slot yields null, not an error.
    if (t != nullptr && (copy = SysAllocStringLen(t, SysStringLen(t))) == nullptr) return E_OUTOFMEMORY;
    *static_cast<BSTR *>(element) = copy;
  } else if (a->vt == VT_VARIANT) {
    auto *out = static_cast<VARIANT *>(element);
    VariantInit(out);
    return VariantCopy(out, reinterpret_cast<VARIANT *>(p));
  } else {
    std::memcpy(element, p, a->cbElements);
    // The copied pointer counts as a second reference, which the caller must release.
    if ((a->vt == VT_DISPATCH || a->vt == VT_UNKNOWN) && *static_cast<IUnknown **>(element) != nullptr)
      (*static_cast<IUnknown **>(element))->AddRef();
  }
  return S_OK;
}

HRESULT SafeArrayPutElement(SAFEARRAY *a, const int32_t *indices, const void *element) {
  if (a == nullptr || indices == nullptr) return E_INVALIDARG;
  char *p = ElementAt(a, indices);
  if (p == nullptr) return DISP_E_BADINDEX;
  if (a->vt == VT_BSTR) {
    // For texts and interfaces, element is the pointer itself, not its address as in
    // SafeArrayGetElement. Null is a valid value and empties the slot.
    auto t = static_cast<BSTR>(const_cast<void *>(element));
    BSTR copy = nullptr;
    if (t != nullptr && (copy = SysAllocStringLen(t, SysStringLen(t))) == nullptr) return E_OUTOFMEMORY;
    // Cleared only once the copy exists, so a failed allocation keeps the old text and a slot's
    // own text can be put back into it.
    ClearElement(a->vt, p);
    *reinterpret_cast<BSTR *>(p) = copy;
  } else if (a->vt == VT_VARIANT) {
    if (element == nullptr) return E_INVALIDARG;
    return VariantCopy(reinterpret_cast<VARIANT *>(p), static_cast<const VARIANT *>(element));
  } else if (a->vt == VT_DISPATCH || a->vt == VT_UNKNOWN) {
    auto *object = static_cast<IUnknown *>(const_cast<void *>(element));
    // AddRef comes before the old reference goes: when both are the same object, the release could
    // otherwise destroy it.
    if (object != nullptr) object->AddRef();
    ClearElement(a->vt, p);
    *reinterpret_cast<IUnknown **>(p) = object;
  } else {
    if (element == nullptr) return E_INVALIDARG;
    std::memcpy(p, element, a->cbElements);
  }
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY *a, void **data) {
  if (a == nullptr || data == nullptr) return E_INVALIDARG;
  ++a->cLocks;
  *data = a->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY *a) {
  if (a == nullptr) return E_INVALIDARG;
  // An unmatched call is reported instead of taking the lock count below zero.
  if (a->cLocks == 0) return E_UNEXPECTED;
  --a->cLocks;
  return S_OK;
}

HRESULT SafeArrayGetVartype(SAFEARRAY *a, VARTYPE *vt) {
  if (a == nullptr || vt == nullptr) return E_INVALIDARG;
  *vt = a->vt;
  return S_OK;
}

}  // namespace vosk::com
