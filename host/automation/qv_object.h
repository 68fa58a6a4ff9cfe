// qv_object.h - QVObject: the automation object for one object of the
// open model, referred to by its object id only.
//
// QVEngine hands these out (CreateObject, GetObjectByName, Get,
// CurrentModule) after assigning Name and ClassType; the first ClassType
// assignment only records the word. Built here: the head, Name,
// ClassType and the end-call capture; the attribute, result and table
// members answer E_NOTIMPL (Invoke: DISP_E_MEMBERNOTFOUND) until they are
// built.
#ifndef VOSK_HOST_AUTOMATION_QV_OBJECT_H
#define VOSK_HOST_AUTOMATION_QV_OBJECT_H

#include <string>

#include "host/automation/automation_object.h"
#include "vosk/shared_records.h"

namespace vosk {

class QVObject : public AutomationObject<com::QVObject> {
 public:
  explicit QVObject(ObjectId id);

  ObjectId Id() const { return objectId_; }
  // The QVObject of this server behind an interface pointer, or null.
  static QVObject *FromInterface(com::IUnknown *object);

  com::HRESULT put_ClassType(com::BSTR *word) override;
  com::HRESULT get_ClassType(com::BSTR *result) override;
  com::HRESULT CreateDefTable(com::SAFEARRAY **indexArray, com::VARIANT_BOOL *result) override;
  com::HRESULT get_DefTable(com::QVTable **result) override;
  com::HRESULT GetAttribute(com::BSTR *attName, com::VARIANT *result) override;
  com::HRESULT put_Name(com::BSTR *name) override;
  com::HRESULT get_Name(com::BSTR *result) override;
  com::HRESULT SetAttribute(com::BSTR *attName, com::VARIANT *attValue, com::VARIANT_BOOL *result) override;
  com::HRESULT get_Result(com::VARIANT *result) override;
  com::HRESULT get_ResultTable(com::QVTable **result) override;
  com::HRESULT put_ResultType(int16_t *type) override;
  com::HRESULT get_ResultType(int16_t *result) override;

 protected:
  ~QVObject() override;
  const AutomationInterface &Members() const override { return ObjectInterface(); }
  com::HRESULT InvokeValue(com::VARIANT *result) override;
  com::HRESULT InvokeMember(const AutomationMember &member, com::DISPPARAMS *params,
                            com::VARIANT *result) override;
  void CaptureAfterFault() override;

 private:
  std::u16string classWord_;                // recorded by the first ClassType assignment
  int16_t resultType_ = 0;                  // 0 mid value, 1 mean, 2 sample
  com::QVTable *definitionTable_ = nullptr;  // not owned
  com::QVTable *resultTable_ = nullptr;      // not owned
  ObjectId objectId_;
  int32_t arrayHoldsVariants_ = 0;
};

}  // namespace vosk

#endif
