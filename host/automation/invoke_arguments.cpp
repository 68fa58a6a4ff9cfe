// invoke_arguments.cpp - reading Invoke's arguments and writing its results.
#include "host/automation/automation_object.h"

#include <cstdlib>

#include "host/automation/automation_state.h"

namespace vosk {

// Turns the arguments of an Invoke call into plain values and writes answers into the caller's
// result. Arguments are stored last first, so with cArgs 3 argument 0 is rgvarg[2]; i must be
// below cArgs, or the unsigned index wraps. References come back borrowed from the params, while
// the Bstr, Dispatch and Move writers take over what they are given and free it when there is no
// result.
const com::VARIANT &InvokeArgument(const com::DISPPARAMS *params, uint32_t i) {
  const com::VARIANT &v = params->rgvarg[params->cArgs - 1 - i];
  if (v.vt == (com::VT_VARIANT | com::VT_BYREF) && v.pvarVal != nullptr) return *v.pvarVal;
  return v;
}

// The text stays the caller's: no copy is made, so it must not be freed here or outlive the
// VARIANT.
bool TextArgument(const com::VARIANT &v, com::BSTR *text) {
  if (v.vt == com::VT_BSTR) {
    *text = v.bstrVal;
    return true;
  }
  if (v.vt == (com::VT_BSTR | com::VT_BYREF) && v.pbstrVal != nullptr) {
    *text = *v.pbstrVal;
    return true;
  }
  return false;
}

void WriteBstrResult(com::VARIANT *result, com::BSTR text) {
  if (result == nullptr) {
    com::SysFreeString(text);
    return;
  }
  result->vt = com::VT_BSTR;
  result->bstrVal = text;
}

void WriteI2Result(com::VARIANT *result, int16_t value) {
  if (result == nullptr) return;
  result->vt = com::VT_I2;
  result->iVal = value;
}

void WriteI4Result(com::VARIANT *result, int32_t value) {
  if (result == nullptr) return;
  result->vt = com::VT_I4;
  result->lVal = value;
}

void WriteBoolResult(com::VARIANT *result, int16_t value) {
  if (result == nullptr) return;
  result->vt = com::VT_BOOL;
  result->boolVal = value;
}

void WriteDispatchResult(com::VARIANT *result, com::IDispatch *object) {
  if (result == nullptr) {
    if (object != nullptr) object->Release();
    return;
  }
  result->vt = com::VT_DISPATCH;
  result->pdispVal = object;
}

// After the plain copy both VARIANTs hold the same pointer; emptying the source leaves result as
// the one owner, so a later clear of value frees nothing.
void MoveVariantResult(com::VARIANT *result, com::VARIANT &value) {
  if (result == nullptr) {
    com::VariantClear(&value);
    return;
  }
  *result = value;
  com::VariantInit(&value);
}

bool ArrayArgument(const com::VARIANT &v, com::SAFEARRAY **array) {
  if ((v.vt & com::VT_ARRAY) == 0) return false;
  *array = (v.vt & com::VT_BYREF) != 0 ? (v.pparray != nullptr ? *v.pparray : nullptr) : v.parray;
  return *array != nullptr;
}

// Returns 0 or an error code. Names are appended as they are read, so after kAutoBadParameter the
// vector holds those before the bad element.
int16_t ReadNameArray(com::SAFEARRAY *array, int16_t wrongDimensions, std::vector<std::u16string> &names) {
  void *data = nullptr;
  if (array == nullptr || com::SafeArrayAccessData(array, &data) != com::S_OK) return kAutoNoArrayAccess;
  // Ends the array access on each return from here on, early ones included.
  struct Access {
    com::SAFEARRAY *a;
    ~Access() { com::SafeArrayUnaccessData(a); }
  } access{array};
  int32_t lower = 0, upper = 0;
  if (com::SafeArrayGetLBound(array, 1, &lower) != com::S_OK) return kAutoNoArrayAccess;
  if (com::SafeArrayGetUBound(array, 1, &upper) != com::S_OK) return kAutoNoUpperBound;
  // Both bounds are inclusive: 1 to 3 gives 3 names, and 0 to -1 gives 0, an empty array.
  const int32_t n = upper - lower + 1;
  if (n <= 0) return kAutoEmptyArray;
  if (com::SafeArrayGetDim(array) != 1) return wrongDimensions;
  if (array->vt == com::VT_BSTR) {
    for (int32_t i = 0; i < n; ++i) names.emplace_back(com::BstrView(static_cast<com::BSTR *>(data)[i]));
    return 0;
  }
  if (array->vt != com::VT_VARIANT) return kAutoWrongArrayType;
  const auto *items = static_cast<const com::VARIANT *>(data);
  // An empty first element is skipped: Empty, "A", "B" gives two names. An empty one further on is
  // converted like the rest.
  for (int32_t i = items[0].vt == com::VT_EMPTY ? 1 : 0; i < n; ++i) {
    com::VARIANT text;
    com::VariantInit(&text);
    const bool converted = com::VariantChangeType(&text, &items[i], 0, com::VT_BSTR) == com::S_OK;
    if (converted) names.emplace_back(com::BstrView(text.bstrVal));
    com::VariantClear(&text);
    if (!converted) return kAutoBadParameter;
  }
  return 0;
}

const com::VARIANT &FollowedVariant(const com::VARIANT &v) {
  if (v.vt == (com::VT_VARIANT | com::VT_BYREF) && v.pvarVal != nullptr) return *v.pvarVal;
  return v;
}

bool IsScalarVariant(const com::VARIANT &given) {
  const com::VARIANT &v = FollowedVariant(given);
  if ((v.vt & com::VT_ARRAY) != 0) return false;
  switch (v.vt & ~com::VT_BYREF) {
    case com::VT_I2: case com::VT_I4: case com::VT_R4: case com::VT_R8: case com::VT_CY:
    case com::VT_DATE: case com::VT_BSTR: case com::VT_ERROR: case com::VT_BOOL:
      return true;
    default:
      return false;
  }
}

// A text counts as numeric when its leading integer is above 0: "3 rows" passes, "abc", "0.5" and
// "-2" do not. Scalars of other types pass whatever their value.
bool IsNumericVariant(const com::VARIANT &given) {
  if (!IsScalarVariant(given)) return false;
  const com::VARIANT &v = FollowedVariant(given);
  if ((v.vt & ~com::VT_BYREF) != com::VT_BSTR) return true;
  const com::BSTR text = (v.vt & com::VT_BYREF) != 0 ? (v.pbstrVal != nullptr ? *v.pbstrVal : nullptr) : v.bstrVal;
  return std::atoi(com::AnsiFromBstr(text).c_str()) > 0;
}

}  // namespace vosk
