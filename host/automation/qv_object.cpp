// qv_object.cpp - QVObject's head, Name and ClassType.
#include "host/automation/qv_object.h"

#include <strings.h>

#include "host/automation/automation_state.h"
#include "objects/object_creation.h"
#include "objects/record_accessors.h"
#include "runtime/error_state.h"

namespace vosk {

namespace {

// The words a ClassType assignment changes the class with (exact case).
struct ClassTypeWord {
  const char16_t *word;
  int32_t classCode;
};
const ClassTypeWord kClassTypeWords[] = {
    {u"Decision", 18}, {u"Chance", 19},    {u"Constant", 22}, {u"Index", 21},
    {u"Module", 11},   {u"Objective", 20}, {u"Variable", 17},
};

}  // namespace

QVObject::QVObject(ObjectId id) : AutomationObject(com::IID_QVObject), objectId_(id) {}

QVObject::~QVObject() = default;

QVObject *QVObject::FromInterface(com::IUnknown *object) {
  if (object == nullptr) return nullptr;
  void *asObject = nullptr;
  if (!com::Succeeded(object->QueryInterface(com::IID_QVObject, &asObject))) return nullptr;
  auto *itf = static_cast<com::QVObject *>(asObject);
  QVObject *ours = dynamic_cast<QVObject *>(itf);
  itf->Release();
  return ours;
}

com::HRESULT QVObject::put_ClassType(com::BSTR *word) {
  return Guarded([&] {
    ClearAutomationState();
    std::u16string_view w = com::BstrView(word != nullptr ? *word : nullptr);
    if (classWord_.empty()) {
      classWord_ = w;
      return com::S_OK;
    }
    for (const ClassTypeWord &row : kClassTypeWords) {
      if (w != row.word) continue;
      SetObjectClass(objectId_, row.classCode);
      CaptureMemberOutput(IsAborted());
      if (TheAutomationState().errorCode == 0) classWord_ = w;
      return com::S_OK;
    }
    ReportUnknownName(BstrToNameText(*word));
    CaptureMemberOutput(false);
    return com::S_OK;
  });
}

com::HRESULT QVObject::get_ClassType(com::BSTR *result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    ClearAutomationState();
    *result = NewBstr(classWord_);
    return com::S_OK;
  });
}

com::HRESULT QVObject::put_Name(com::BSTR *name) {
  return Guarded([&] {
    ClearAutomationState();
    com::BSTR w = name != nullptr ? *name : nullptr;
    std::string current(ObjectName(objectId_).View());
    while (!current.empty() && current.back() == ' ') current.pop_back();
    if (strcasecmp(com::AnsiFromBstr(w).c_str(), current.c_str()) == 0) return com::S_OK;
    RenameObject(objectId_, BstrToTex(w));
    CaptureMemberOutput(IsAborted());
    return com::S_OK;
  });
}

com::HRESULT QVObject::get_Name(com::BSTR *result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    ClearAutomationState();
    *result = NameTextToBstr(ObjectName(objectId_));
    return com::S_OK;
  });
}

// Built with the table and attribute members.
com::HRESULT QVObject::CreateDefTable(com::SAFEARRAY **, com::VARIANT_BOOL *) { return com::E_NOTIMPL; }
com::HRESULT QVObject::get_DefTable(com::QVTable **) { return com::E_NOTIMPL; }
com::HRESULT QVObject::GetAttribute(com::BSTR *, com::VARIANT *) { return com::E_NOTIMPL; }
com::HRESULT QVObject::SetAttribute(com::BSTR *, com::VARIANT *, com::VARIANT_BOOL *) { return com::E_NOTIMPL; }
com::HRESULT QVObject::get_Result(com::VARIANT *) { return com::E_NOTIMPL; }
com::HRESULT QVObject::get_ResultTable(com::QVTable **) { return com::E_NOTIMPL; }
com::HRESULT QVObject::put_ResultType(int16_t *) { return com::E_NOTIMPL; }
com::HRESULT QVObject::get_ResultType(int16_t *) { return com::E_NOTIMPL; }

com::HRESULT QVObject::InvokeValue(com::VARIANT *result) {
  com::BSTR name = nullptr;
  com::HRESULT hr = get_Name(&name);
  if (!com::Succeeded(hr)) return hr;
  std::u16string text = u"[QVObject ";
  text += com::BstrView(name);
  text += u"]";
  com::SysFreeString(name);
  WriteBstrResult(result, NewBstr(text));
  return com::S_OK;
}

com::HRESULT QVObject::InvokeMember(const AutomationMember &member, com::DISPPARAMS *params,
                                    com::VARIANT *result) {
  const bool put = member.kind == MemberKind::Put;
  if (member.name == std::string_view("ClassType") || member.name == std::string_view("Name")) {
    const bool isClass = member.name == std::string_view("ClassType");
    if (put) {
      const com::VARIANT &v = InvokeArgument(params, 0);
      if (v.vt != com::VT_BSTR) return com::DISP_E_BADVARTYPE;
      com::BSTR text = v.bstrVal;
      return isClass ? put_ClassType(&text) : put_Name(&text);
    }
    com::BSTR text = nullptr;
    com::HRESULT hr = isClass ? get_ClassType(&text) : get_Name(&text);
    if (com::Succeeded(hr)) WriteBstrResult(result, text);
    return hr;
  }
  return com::DISP_E_MEMBERNOTFOUND;
}

void QVObject::CaptureAfterFault() { CaptureMemberOutput(false); }

}  // namespace vosk
