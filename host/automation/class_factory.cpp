// class_factory.cpp - the class factory of QVEngine and the library's
// exported entry points DllGetClassObject and DllCanUnloadNow.
//
// The factory is one static object that lives as long as the library: its
// count goes up and down but never frees it.
#include "host/automation/automation_state.h"
#include "host/automation/qv_engine.h"
#include "host/automation/server_entry_points.h"
#include "platform/message_box.h"
#include "vosk/com.h"
#include "vosk/vosk.h"

namespace vosk {

namespace {

constexpr const char *kAboutToReturnError = "About to return error";

class QVClassFactory final : public com::IClassFactory {
 public:
  com::HRESULT QueryInterface(const com::IID &iid, void **out) override {
    if (out == nullptr) return com::E_POINTER;
    if (iid == com::IID_IUnknown || iid == com::IID_IClassFactory) {
      *out = this;
      AddRef();
      return com::S_OK;
    }
    *out = nullptr;
    return com::E_NOINTERFACE;
  }
  com::ULONG AddRef() override { return ++references_; }
  com::ULONG Release() override { return references_ == 0 ? 0 : --references_; }

  com::HRESULT CreateInstance(com::IUnknown *outer, const com::IID &iid, void **out) override {
    if (out == nullptr) return com::E_POINTER;
    *out = nullptr;
    if (outer != nullptr) return com::CLASS_E_NOAGGREGATION;
    QVEngine *engine = nullptr;
    try {
      engine = new QVEngine();
    } catch (...) {
      return com::E_OUTOFMEMORY;
    }
    if (com::Succeeded(engine->QueryInterface(iid, out))) {
      engine->MarkCounted();
      ++TheAutomationState().liveEngineCount;
      return com::S_OK;
    }
    platform::ShowMessageBox(kAboutToReturnError, kAboutToReturnError);
    // One reference to end it; the destroyed object was never counted.
    engine->AddRef();
    engine->Release();
    return com::E_NOINTERFACE;
  }

  com::HRESULT LockServer(com::BOOL lock) override {
    if (lock == 1) {
      ++TheAutomationState().serverLockCount;
    } else {
      --TheAutomationState().serverLockCount;
    }
    return com::S_OK;
  }

 private:
  com::ULONG references_ = 0;
};

QVClassFactory g_factory;

}  // namespace

}  // namespace vosk

using namespace vosk;

extern "C" {

VOSK_API com::HRESULT DllGetClassObject(const com::CLSID *clsid, const com::IID *iid, void **out) {
  if (out == nullptr) return com::E_POINTER;
  *out = nullptr;
  if (clsid == nullptr || !(*clsid == com::CLSID_QVEngine)) return com::E_FAIL;
  g_factory.AddRef();
  if (iid != nullptr && (*iid == com::IID_IUnknown || *iid == com::IID_IClassFactory)) {
    g_factory.AddRef();
    *out = static_cast<com::IClassFactory *>(&g_factory);
    return com::S_OK;
  }
  return com::E_NOINTERFACE;
}

VOSK_API com::HRESULT DllCanUnloadNow() {
  const AutomationState &s = TheAutomationState();
  return s.liveEngineCount != 0 || s.serverLockCount != 0 ? com::S_FALSE : com::S_OK;
}

}  // extern "C"
