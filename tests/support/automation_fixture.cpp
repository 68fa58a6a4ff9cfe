// automation_fixture.cpp - a QVEngine over the engine of the unit tests.
#include "support/automation_fixture.h"

#include "host/automation/server_entry_points.h"

namespace vosk::test {

using namespace com;

// Creates a QVEngine through its class factory and drives it as an automation client would,
// late-bound through Invoke or directly through the vtable. Arguments given to Call are used up by
// it, and texts answered by the engine are freed once converted. The reference in engine_ lasts
// from SetUp to TearDown, which drops it before the base fixture shuts down.
VARIANT TextArg(const std::string &text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = BstrFromAnsi(text);
  return v;
}

VARIANT I4Arg(int32_t n) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = n;
  return v;
}

VARIANT R8Arg(double x) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_R8;
  v.dblVal = x;
  return v;
}

void AutomationTest::SetUp() {
  ShipHome();
  IClassFactory *factory = nullptr;
  ASSERT_EQ(DllGetClassObject(&CLSID_QVEngine, &IID_IClassFactory, reinterpret_cast<void **>(&factory)), S_OK);
  ASSERT_EQ(factory->CreateInstance(nullptr, IID__QVEngine, reinterpret_cast<void **>(&engine_)), S_OK);
  factory->Release();
}

void AutomationTest::TearDown() {
  // A failed assertion in SetUp returns early and can leave engine_ null.
  if (engine_ != nullptr) engine_->Release();
  engine_ = nullptr;
  HostApiTest::TearDown();
}

VARIANT AutomationTest::Call(DISPID id, uint16_t flags, std::vector<VARIANT> arguments, HRESULT *hr,
                             IDispatch *object) {
  if (object == nullptr) object = engine_;
  // Invoke takes its arguments last to first, so a, b, c is passed as c, b, a. The reversed copies
  // share their BSTRs with the originals, so just one of the two vectors may be cleared.
  std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
  DISPPARAMS params{reversed.data(), nullptr, static_cast<uint32_t>(reversed.size()), 0};
  VARIANT result;
  VariantInit(&result);
  HRESULT r = object->Invoke(id, IID_IDispatch, 0, flags, &params, &result, nullptr, nullptr);
  if (hr != nullptr) *hr = r;
  for (VARIANT &v : arguments) VariantClear(&v);
  return result;
}

int16_t AutomationTest::Code() {
  // Starting at -1 keeps a getter that writes nothing from passing for code 0.
  int16_t code = -1;
  engine_->get_ErrorCode(&code);
  return code;
}

std::string AutomationTest::Take(BSTR text) {
  std::string s = AnsiFromBstr(text);
  SysFreeString(text);
  return s;
}

std::string AutomationTest::Output() {
  BSTR text = nullptr;
  engine_->get_OutputBuffer(&text);
  return Take(text);
}

std::string AutomationTest::ErrorText() {
  BSTR text = nullptr;
  engine_->get_ErrorText(&text);
  return Take(text);
}

bool AutomationTest::SendText(const std::string &text) {
  BSTR command = BstrFromAnsi(text);
  engine_->put_Command(&command);
  SysFreeString(command);
  VARIANT_BOOL sent = 0;
  engine_->Send(&sent);
  return sent == 1;
}

}  // namespace vosk::test
