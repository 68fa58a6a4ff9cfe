// invoke_arguments.cpp - reading Invoke's arguments and writing its results.
#include "host/automation/automation_object.h"

namespace vosk {

const com::VARIANT &InvokeArgument(const com::DISPPARAMS *params, uint32_t i) {
  const com::VARIANT &v = params->rgvarg[params->cArgs - 1 - i];
  if (v.vt == (com::VT_VARIANT | com::VT_BYREF) && v.pvarVal != nullptr) return *v.pvarVal;
  return v;
}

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

}  // namespace vosk
