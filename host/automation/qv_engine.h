// qv_engine.h - QVEngine, the creatable automation class: making one
// starts the engine, releasing one ends it (for every engine object, since
// they all share the one engine and handle).
//
// Most members call one flat C API function and end with
// CaptureEngineOutput, which drains the engine's output into the
// automation-wide OutputText and takes the error code.
#ifndef VOSK_HOST_AUTOMATION_QV_ENGINE_H
#define VOSK_HOST_AUTOMATION_QV_ENGINE_H

#include <string>

#include "host/automation/automation_object.h"
#include "vosk/shared_records.h"

namespace vosk {

class QVObject;

class QVEngine : public AutomationObject<com::_QVEngine> {
 public:
  QVEngine();

  // The end-call step of every member: the code (0 when succeeded, else
  // the engine's), the whole output in 255-byte pieces with its line ends
  // made CR LF, "~" as blanks and trailing white space removed, and a log
  // entry while Photo is on. True when the code is 0.
  bool CaptureEngineOutput(bool succeeded);
  // Counted in the live engines (the class factory made it).
  void MarkCounted() { counted_ = true; }

  com::HRESULT AddModule(com::BSTR *filePath, com::VARIANT_BOOL *merge, com::BSTR *result) override;
  com::HRESULT CloseModel(com::VARIANT_BOOL *result) override;
  com::HRESULT get_ErrorText(com::BSTR *result) override;
  com::HRESULT put_Command(com::BSTR *text) override;
  com::HRESULT get_Command(com::BSTR *result) override;
  com::HRESULT CreateObject(com::BSTR *objName, com::BSTR *objType, com::QVObject **result) override;
  com::HRESULT get_CurrentModule(com::QVObject **result) override;
  com::HRESULT putref_CurrentModule(com::QVObject **module) override;
  com::HRESULT DeleteObject(com::QVObject **object, com::VARIANT *result) override;
  com::HRESULT get_ErrorCode(int16_t *result) override;
  com::HRESULT GetObjectByName(com::BSTR *objName, com::QVObject **result) override;
  com::HRESULT Get(com::BSTR *objName, com::QVObject **result) override;
  com::HRESULT CreateModel(com::BSTR *newModelName, com::VARIANT_BOOL *result) override;
  com::HRESULT get_Log(com::BSTR *result) override;
  com::HRESULT OpenModel(com::BSTR *path, com::BSTR *result) override;
  com::HRESULT ResetError() override;
  com::HRESULT put_Photo(com::VARIANT_BOOL *photo) override;
  com::HRESULT get_Photo(com::VARIANT_BOOL *result) override;
  com::HRESULT ReadScript(com::BSTR *filePath, com::VARIANT_BOOL *result) override;
  com::HRESULT SaveModel(com::BSTR *filePath, com::VARIANT_BOOL *result) override;
  com::HRESULT SaveModuleFile(com::BSTR *modName, com::BSTR *path, com::VARIANT_BOOL *result) override;
  com::HRESULT Send(com::VARIANT_BOOL *result) override;
  com::HRESULT get_OutputBuffer(com::BSTR *result) override;

 protected:
  ~QVEngine() override;
  const AutomationInterface &Members() const override { return EngineInterface(); }
  bool AlsoAnswers(const com::IID &iid) const override { return iid == com::CLSID_QVEngine; }
  com::HRESULT InvokeValue(com::VARIANT *result) override;
  com::HRESULT InvokeMember(const AutomationMember &member, com::DISPPARAMS *params,
                            com::VARIANT *result) override;
  void CaptureAfterFault() override { CaptureEngineOutput(false); }

 private:
  void Reset();
  void AppendLogEntry();
  // True, with the code the C API gives (20), once the engine has ended:
  // another engine object was released. The members that work on the
  // object store themselves then do nothing, so that no object is made in,
  // or handed out from, an engine that is gone: the next engine would find
  // it in its own model.
  bool RefusedWithoutEngine();
  // The members' own bodies (no exception boundary of their own).
  com::QVObject *ObjectByName(com::BSTR name);
  com::QVObject *CurrentModuleObject();
  com::QVObject *EnterModuleOfCurrentObject();
  bool CloseTheModel();
  // The 8-bit path (separators fixed); false, with code 21, when it is
  // longer than the C API takes.
  bool PathArgument(com::BSTR path, std::string &out);
  // A dispatch argument of Invoke as a QVObject of this server.
  com::HRESULT ObjectArgument(const com::VARIANT &v, com::QVObject **object);

  std::u16string modelName_;    // made by CreateModel or OpenModel; emptied by CloseModel
  std::u16string commandText_;  // the Command property, sent by Send
  int16_t lastResult_ = 1;      // of the most recent C API call
  bool counted_ = false;
};

}  // namespace vosk

#endif
