// qv_index.h - QVIndex: the automation object for one index of the model.
//
// It translates between an element's position (from 1) and its label,
// counts the elements and reads or changes the index's name. It works on
// the engine directly, never captures output, and refers to the index by
// its object id only (renaming keeps the id).
#ifndef VOSK_HOST_AUTOMATION_QV_INDEX_H
#define VOSK_HOST_AUTOMATION_QV_INDEX_H

#include "host/automation/automation_object.h"
#include "vosk/shared_records.h"

namespace vosk {

class QVIndex : public AutomationObject<com::QVIndex> {
 public:
  explicit QVIndex(ObjectId index);

  ObjectId IndexId() const { return indexId_; }
  // Lets go of the model's index before the engine shuts down.
  void Detach() { indexId_ = 0; }

  com::HRESULT Send(com::VARIANT_BOOL *result) override;
  com::HRESULT ObtainIndex(com::BSTR *indName, com::VARIANT_BOOL *result) override;
  com::HRESULT GetNumberByValue(com::VARIANT *w, int32_t *result) override;
  com::HRESULT GetValueByNumber(int32_t *i, com::VARIANT *result) override;
  com::HRESULT get_IndexElements(int32_t *result) override;
  com::HRESULT put_Name(com::BSTR *name) override;
  com::HRESULT get_Name(com::BSTR *result) override;

 protected:
  ~QVIndex() override;
  const AutomationInterface &Members() const override { return IndexInterface(); }
  com::HRESULT InvokeValue(com::VARIANT *result) override;
  com::HRESULT InvokeMember(const AutomationMember &member, com::DISPPARAMS *params,
                            com::VARIANT *result) override;
  void CaptureAfterFault() override;

 private:
  ObjectId indexId_;
};

}  // namespace vosk

#endif
