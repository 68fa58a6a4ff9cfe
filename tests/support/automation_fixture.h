// automation_fixture.h - a QVEngine made through the class factory over a
// started engine inside the unit-test program, with helpers that call its
// members late-bound by DISPID.
#ifndef VOSK_TESTS_SUPPORT_AUTOMATION_FIXTURE_H
#define VOSK_TESTS_SUPPORT_AUTOMATION_FIXTURE_H

#include <string>
#include <vector>

#include "support/host_api_fixture.h"
#include "vosk/com.h"

namespace vosk::test {

// A VARIANT holding a text (owned), and others for tables of arguments.
com::VARIANT TextArg(const std::string &text);
com::VARIANT I4Arg(int32_t n);
com::VARIANT R8Arg(double x);

class AutomationTest : public HostApiTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Invoke on `object` (the engine by default) with the arguments given
  // first to last; they are cleared afterwards. hr receives the HRESULT.
  com::VARIANT Call(com::DISPID id, uint16_t flags, std::vector<com::VARIANT> arguments = {},
                    com::HRESULT *hr = nullptr, com::IDispatch *object = nullptr);
  // Engine properties read through the vtable.
  int16_t Code();
  std::string Output();
  std::string ErrorText();
  // Sends script text (lines ended by CR) through Command and Send.
  bool SendText(const std::string &text);
  // A member's BSTR result as 8-bit text, freed.
  static std::string Take(com::BSTR text);
  // Calls an engine member that takes a text and answers a VARIANT_BOOL
  // (CreateModel, ReadScript, SaveModel): whether it answered true.
  bool TextCall(com::HRESULT (com::_QVEngine::*member)(com::BSTR *, com::VARIANT_BOOL *), const std::string &text) {
    com::BSTR argument = com::BstrFromAnsi(text);
    com::VARIANT_BOOL answer = 0;
    (engine_->*member)(&argument, &answer);
    com::SysFreeString(argument);
    return answer == 1;
  }

  com::_QVEngine *engine_ = nullptr;
};

}  // namespace vosk::test

#endif
