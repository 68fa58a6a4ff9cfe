// qv_object.h - QVObject: the automation object for one object of the
// open model, referred to by its object id only.
//
// QVEngine hands these out (CreateObject, GetObjectByName, Get,
// CurrentModule) after assigning Name and ClassType; the first ClassType
// assignment only records the word. The attribute members print through
// the engine and capture its output; the table members hand out QVTable
// objects that refer to the same object id.
#ifndef VOSK_HOST_AUTOMATION_QV_OBJECT_H
#define VOSK_HOST_AUTOMATION_QV_OBJECT_H

#include <string>

#include "host/automation/automation_object.h"
#include "vosk/shared_records.h"

namespace vosk {

// The value a result reads by result type: 0 the mid value, 1 the mean
// over the sample, 2 the whole sample.
void ComputeResultValue(ObjectId object, int32_t resultType, Value &value);

// Makes the object the engine's current object, as every member that names
// one selects it (SelectObject). The selection rule of typed input passes
// over a library; the module a host names is the current object all the
// same, so that CurrentModule answers it and new objects go into it.
void SelectForHost(ObjectId object);

class QVObject : public AutomationObject<com::QVObject> {
 public:
  explicit QVObject(ObjectId id);

  ObjectId Id() const { return objectId_; }
  // Lets go of the model object before the engine shuts down.
  void Detach() { objectId_ = 0; }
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
  // A new table of this object for DefTable ("D") or ResultTable ("V"),
  // obtained, with the caller's reference; null when it has no dimensions.
  com::QVTable *MakeTable(const char16_t *kind, com::QVTable *&slot);
  // False once the model object is gone (deleted, or its model closed):
  // the store drops writes to a free id and reads it as blank, which a
  // member must not pass on as a success.
  bool InModel() const;

  std::u16string classWord_;                // recorded by the first ClassType assignment
  int16_t resultType_ = 0;                  // 0 mid value, 1 mean, 2 sample
  com::QVTable *definitionTable_ = nullptr;  // not owned
  com::QVTable *resultTable_ = nullptr;      // not owned
  ObjectId objectId_;
  int32_t arrayHoldsVariants_ = 0;
};

}  // namespace vosk

#endif
