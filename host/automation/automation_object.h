// automation_object.h - the head every automation object shares: its
// reference count and interface id, IUnknown, the IDispatch members that
// read the member tables, the exception boundary of every member, and the
// argument and result helpers of Invoke.
//
// An object starts with a count of 0; whoever hands it out adds the first
// reference, and the last Release destroys it. No C++ exception leaves a
// member or Invoke: memory exhaustion becomes E_OUTOFMEMORY, anything else
// is reported as an internal error and captured like any other message.
#ifndef VOSK_HOST_AUTOMATION_AUTOMATION_OBJECT_H
#define VOSK_HOST_AUTOMATION_AUTOMATION_OBJECT_H

#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "host/automation/automation_members.h"
#include "runtime/caught_exceptions.h"
#include "runtime/stack_guard.h"
#include "vosk/com.h"

namespace vosk {

template <class Interface>
class AutomationObject : public Interface {
 public:
  com::HRESULT QueryInterface(const com::IID &iid, void **out) override {
    if (out == nullptr) return com::E_POINTER;
    if (iid == com::IID_IUnknown || iid == com::IID_IDispatch || iid == iid_ || AlsoAnswers(iid)) {
      *out = static_cast<Interface *>(this);
      this->AddRef();
      return com::S_OK;
    }
    *out = nullptr;
    return com::E_NOINTERFACE;
  }
  com::ULONG AddRef() override { return ++references_; }
  com::ULONG Release() override {
    if (--references_ == 0) {
      delete this;
      return 0;
    }
    return references_;
  }
  com::HRESULT GetTypeInfoCount(uint32_t *count) override {
    if (count != nullptr) *count = 0;
    return com::E_NOTIMPL;
  }
  com::HRESULT GetTypeInfo(uint32_t, com::LCID, void **info) override {
    if (info != nullptr) *info = nullptr;
    return com::E_NOTIMPL;
  }
  // Only the first name counts; the others (parameter names) are ignored.
  com::HRESULT GetIDsOfNames(const com::IID &, com::OLECHAR **names, uint32_t count, com::LCID,
                             com::DISPID *ids) override {
    if (names == nullptr || count == 0) return com::DISP_E_UNKNOWNNAME;
    return DispatchIdOf(Members(), names[0], ids);
  }
  com::HRESULT Invoke(com::DISPID id, const com::IID &, com::LCID, uint16_t flags, com::DISPPARAMS *params,
                      com::VARIANT *result, com::EXCEPINFO *, uint32_t *) override {
    return Guarded([&] {
      const bool get = (flags & com::DISPATCH_PROPERTYGET) != 0;
      if (id == 0) return InvokeValue(result);
      const AutomationMember *member = InvokedMember(Members(), id, get);
      if (member == nullptr) return com::DISP_E_MEMBERNOTFOUND;
      const uint32_t count = params == nullptr ? 0 : params->cArgs;
      if (count != static_cast<uint32_t>(member->Arguments())) return com::DISP_E_BADPARAMCOUNT;
      return InvokeMember(*member, params, result);
    });
  }

  const com::IID &InterfaceId() const { return iid_; }

 protected:
  explicit AutomationObject(const com::IID &iid) : iid_(iid) {}
  AutomationObject(const AutomationObject &) = delete;
  AutomationObject &operator=(const AutomationObject &) = delete;
  // Appended after the interface's slots, so the slot order stays.
  virtual ~AutomationObject() = default;

  virtual const AutomationInterface &Members() const = 0;
  // Further ids QueryInterface answers (the engine's class id).
  virtual bool AlsoAnswers(const com::IID &) const { return false; }
  // DISPID 0: the text naming the object, whatever the flags.
  virtual com::HRESULT InvokeValue(com::VARIANT *result) = 0;
  // A member whose argument count was checked.
  virtual com::HRESULT InvokeMember(const AutomationMember &member, com::DISPPARAMS *params,
                                    com::VARIANT *result) = 0;
  // After an exception was reported: the class's own end-call capture.
  virtual void CaptureAfterFault() = 0;

  // Runs a member's body at the boundary.
  template <class Body>
  com::HRESULT Guarded(Body body) {
    com::HRESULT result = com::S_OK;
    OnAmpleStack([&] { result = GuardedHere(body); });
    return result;
  }

 private:
  template <class Body>
  com::HRESULT GuardedHere(Body &body) {
    try {
      return body();
    } catch (const std::bad_alloc &) {
      return com::E_OUTOFMEMORY;
    } catch (...) {
      ReportCaughtException();
    }
    try {
      CaptureAfterFault();
    } catch (...) {
    }
    return com::S_OK;
  }

  uint32_t references_ = 0;
  com::IID iid_;
};

// --- Invoke's arguments and results -------------------------------------------------
// Argument i counted from the first (rgvarg holds the last first), with one
// level of VT_VARIANT by reference followed.
const com::VARIANT &InvokeArgument(const com::DISPPARAMS *params, uint32_t i);
// The text of a VT_BSTR or VT_BSTR by reference; false for anything else.
bool TextArgument(const com::VARIANT &v, com::BSTR *text);
// Results are written without clearing the caller's VARIANT; with no
// VARIANT to write into, what the result owns is freed.
void WriteBstrResult(com::VARIANT *result, com::BSTR text);
void WriteI2Result(com::VARIANT *result, int16_t value);
void WriteI4Result(com::VARIANT *result, int32_t value);
void WriteBoolResult(com::VARIANT *result, int16_t value);
void WriteDispatchResult(com::VARIANT *result, com::IDispatch *object);
// A member's VARIANT moved into Invoke's result (freed without one).
void MoveVariantResult(com::VARIANT *result, com::VARIANT &value);
// The array of VT_ARRAY, VT_ARRAY by reference (the VARIANT by reference
// already followed); false for anything else or a null array.
bool ArrayArgument(const com::VARIANT &v, com::SAFEARRAY **array);
// The names of a one-dimensional array of texts or VARIANTs (a leading
// Empty VARIANT skipped, the others converted to texts). 0, or the code of
// the first failure: 26 no access or lower bound, 27 upper bound, 28 no
// element, wrongDimensions, 24 another element type, 21 an element with
// no text. The array is never left accessed.
int16_t ReadNameArray(com::SAFEARRAY *array, int16_t wrongDimensions, std::vector<std::u16string> &names);
// The VARIANT a VT_VARIANT by reference refers to (one level), else v.
const com::VARIANT &FollowedVariant(const com::VARIANT &v);
// Not an array, and of a number, currency, date, text, error or boolean
// type (by reference or not, through one VARIANT by reference).
bool IsScalarVariant(const com::VARIANT &v);
// As IsScalarVariant, but a text only when its leading integer (atoi) is
// above 0.
bool IsNumericVariant(const com::VARIANT &v);

}  // namespace vosk

#endif
