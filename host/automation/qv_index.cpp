// qv_index.cpp - the members of QVIndex and its Invoke.
#include "host/automation/qv_index.h"

#include "host/automation/automation_state.h"
#include "host/automation/label_numbers.h"
#include "host/automation/live_objects.h"
#include "host/host_renames.h"
#include "objects/index_elements.h"
#include "objects/object_creation.h"
#include "objects/record_accessors.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/tex.h"
#include "runtime/value.h"
#include "vosk/vosk.h"

namespace vosk {

namespace {

// Answers a host's questions about one model index: which position a label has, which label a
// position has, how many elements there are and what the index is called. The index's value is
// fetched afresh for each such question, so an answer follows the model as it stands. InvokeMember
// converts late-bound arguments and calls the same methods a direct caller uses. Outcomes travel
// in two ways: the HRESULT tells of null pointers and failed calls, while the shared automation
// state's errorCode tells why a lookup gave nothing. A caller therefore has to read that code
// before trusting a 0.
std::u16string StoredName(ObjectId id) {
  com::BSTR b = NameTextToBstr(ObjectName(id));
  std::u16string s(com::BstrView(b));
  com::SysFreeString(b);
  return s;
}

// The label a position is asked for. Invoke hands over a text; a caller
// of the interface itself may give a number or a text by reference, which
// is read as Invoke would have converted it. No text: the empty label.
std::u16string LabelText(const com::VARIANT *w) {
  if (w == nullptr) return std::u16string();
  if (w->vt == com::VT_BSTR) return std::u16string(com::BstrView(w->bstrVal));
  // Converted into a local variant, so the caller's own argument keeps its type and value.
  com::VARIANT text;
  com::VariantInit(&text);
  std::u16string label;
  if (com::VariantChangeType(&text, w, 0, com::VT_BSTR) == com::S_OK) label = com::BstrView(text.bstrVal);
  com::VariantClear(&text);
  return label;
}

// The index's elements, or Empty when its value is not an array.
bool Elements(ObjectId index, Value &elements) {
  elements = IndexValue(index);
  return elements.kind == kArray;
}

}  // namespace

// The registration lasts exactly as long as the object: the destructor takes it out again.
QVIndex::QVIndex(ObjectId index) : AutomationObject(com::IID_QVIndex), indexId_(index) {
  LiveObjects<QVIndex>::Add(this);
}

QVIndex::~QVIndex() { LiveObjects<QVIndex>::Remove(this); }

com::HRESULT QVIndex::Send(com::VARIANT_BOOL *result) {
  return Guarded([&] {
    ClearAutomationState();
    if (result != nullptr) *result = 1;
    return com::S_OK;
  });
}

// The name argument is ignored: the index was fixed by the constructor, so there is nothing left
// to look up.
com::HRESULT QVIndex::ObtainIndex(com::BSTR *, com::VARIANT_BOOL *result) {
  return Guarded([&] {
    ClearAutomationState();
    if (result != nullptr) *result = 1;
    return com::S_OK;
  });
}

// Searches from position 1 and stops at the first match, so of two equal elements the lower
// position is answered. With elements 10, 20, 30 and the label "20", the first comparison fails
// and the second gives 2. Position 0 is never valid and stands for no answer.
com::HRESULT QVIndex::GetNumberByValue(com::VARIANT *w, int32_t *result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    *result = 0;
    Value elements;
    const bool isArray = Elements(indexId_, elements);
    // After the index value is computed, so its messages go too.
    ClearAutomationState();
    if (!isArray) {
      TheAutomationState().errorCode = kAutoNoResult;
      return com::S_OK;
    }
    const std::u16string label = LabelText(w);
    const std::string ansi = com::WideToAnsi(label);
    double number = 0;
    // number starts at 0, so the flag is needed: without it a label that is no number could match
    // an element 0.
    const bool numeric = LeadingLabelNumber(ansi, number);
    const int32_t n = ArrayLength(elements);
    for (int32_t i = 1; i <= n; ++i) {
      const Value &e = *ArrayValueElement(elements, i);
      bool match = false;
      if (e.kind == kNumber) {
        // Exact equality with no tolerance: a computed element 0.30000000000000004 is not found by
        // the label "0.3".
        match = numeric && ValueAsNumber(e) == number;
      } else if (e.kind == kText) {
        match = TexFromCString(ansi.c_str()).EqualsNonEmpty(ValueAsText(e));
      } else if (e.kind == kObjectId) {
        const std::u16string name = StoredName(ValueAsObjectId(e));
        // An element may refer to an object without a name; the two emptiness tests keep an empty
        // label from matching it.
        match = !label.empty() && !name.empty() && label == name;
      } else {
        return com::S_OK;  // no answer from an element of another kind
      }
      if (match) {
        *result = i;
        return com::S_OK;
      }
    }
    // Reached only after every element was compared, or at once for an array without elements.
    TheAutomationState().errorCode = kAutoValueNotInIndex;
    return com::S_OK;
  });
}

com::HRESULT QVIndex::GetValueByNumber(int32_t *position, com::VARIANT *result) {
  if (result == nullptr || position == nullptr) return com::E_POINTER;
  return Guarded([&] {
    // Must come before the early returns: InvokeMember passes a variant it has not initialised and
    // later copies or clears it.
    com::VariantInit(result);
    Value elements;
    if (!Elements(indexId_, elements)) {
      TheAutomationState().errorCode = kAutoNoResult;
      return com::S_OK;
    }
    const int32_t i = *position;
    // Positions run from 1 to the length: with three elements, 0 and 4 are refused.
    // ArrayValueElement is reached only with a position in that range.
    if (i < 1 || i > ArrayLength(elements)) {
      TheAutomationState().errorCode = kAutoIllegalIndexPosition;
      return com::S_OK;
    }
    const Value e = *ArrayValueElement(elements, i);
    ClearAutomationState();
    if (e.kind == kNumber) {
      result->vt = com::VT_R8;
      result->dblVal = ValueAsNumber(e);
    } else if (e.kind == kText) {
      result->bstrVal = TexToBstr(ValueAsText(e));
      result->vt = com::VT_BSTR;
    } else if (e.kind == kObjectId) {
      // An object element is given as its name, which is also what GetNumberByValue compares such
      // an element with.
      result->bstrVal = NameTextToBstr(ObjectName(ValueAsObjectId(e)));
      result->vt = com::VT_BSTR;
    } else {
      // The 0.0 is a placeholder; only the error code tells it from an element that really is 0.
      TheAutomationState().errorCode = kAutoIllegalIndexPosition;
      result->vt = com::VT_R8;
      result->dblVal = 0.0;
    }
    return com::S_OK;
  });
}

// A count of 0 has two meanings: an empty array, with no error set here, or a value that is no
// array, with kAutoNoResult.
com::HRESULT QVIndex::get_IndexElements(int32_t *result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    *result = 0;
    Value elements;
    const bool isArray = Elements(indexId_, elements);
    ClearAutomationState();
    if (!isArray) {
      TheAutomationState().errorCode = kAutoNoResult;
      return com::S_OK;
    }
    *result = ArrayLength(elements);
    return com::S_OK;
  });
}

com::HRESULT QVIndex::put_Name(com::BSTR *name) {
  return Guarded([&] {
    ClearAutomationState();
    // A null pointer is treated as a null string, which reads as the empty name.
    com::BSTR w = name != nullptr ? *name : nullptr;
    // An exact comparison: another letter case is a rename.
    if (com::BstrView(w) == StoredName(indexId_)) return com::S_OK;
    RenameForHost(indexId_, BstrToTex(w));
    return com::S_OK;
  });
}

com::HRESULT QVIndex::get_Name(com::BSTR *result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    ClearAutomationState();
    *result = NameTextToBstr(ObjectName(indexId_));
    return com::S_OK;
  });
}

// The object's default value is a descriptive text: an index named Region gives "[QVIndex
// Region]".
com::HRESULT QVIndex::InvokeValue(com::VARIANT *result) {
  com::BSTR name = nullptr;
  com::HRESULT hr = get_Name(&name);
  if (!com::Succeeded(hr)) return hr;
  std::u16string text = u"[QVIndex ";
  text += com::BstrView(name);
  text += u"]";
  com::SysFreeString(name);
  WriteBstrResult(result, NewBstr(text));
  return com::S_OK;
}

// Arguments are copied, then converted with the system's conversion.
com::HRESULT QVIndex::InvokeMember(const AutomationMember &member, com::DISPPARAMS *params,
                                   com::VARIANT *result) {
  const std::string_view name = member.name;
  com::VARIANT argument;
  com::VariantInit(&argument);
  // Works on a copy, so the host's argument array is never altered. An argument already of the
  // wanted type skips the conversion.
  auto converted = [&](com::VARTYPE vt) {
    const com::VARIANT &given = InvokeArgument(params, 0);
    if (com::VariantCopy(&argument, &given) != com::S_OK) return false;
    if (argument.vt == vt) return true;
    return com::VariantChangeType(&argument, &argument, 0, vt) == com::S_OK;
  };
  // Frees the copied argument on every way out, including the returns after a failed conversion.
  struct ArgumentGuard {
    com::VARIANT &v;
    ~ArgumentGuard() { com::VariantClear(&v); }
  } guard{argument};
  com::HRESULT hr = com::S_OK;
  com::VARIANT_BOOL flag = 0;
  int32_t number = 0;
  if (name == "Send") {
    hr = Send(&flag);
    WriteBoolResult(result, flag);
  } else if (name == "ObtainIndex") {
    if (!converted(com::VT_BSTR)) return com::TYPE_E_WRONGTYPEKIND;
    hr = ObtainIndex(&argument.bstrVal, &flag);
    WriteBoolResult(result, flag);
  } else if (name == "GetNumberByValue") {
    if (!converted(com::VT_BSTR)) return com::TYPE_E_WRONGTYPEKIND;
    hr = GetNumberByValue(&argument, &number);
    WriteI4Result(result, number);
  } else if (name == "GetValueByNumber") {
    if (!converted(com::VT_I4)) return com::TYPE_E_WRONGTYPEKIND;
    com::VARIANT value;
    hr = GetValueByNumber(&argument.lVal, &value);
    // The variant is copied bit for bit, so any string in it now belongs to result and must not be
    // cleared here. Only when the host wants no result is it freed.
    if (result != nullptr) {
      *result = value;
    } else {
      com::VariantClear(&value);
    }
  } else if (name == "IndexElements") {
    hr = get_IndexElements(&number);
    WriteI4Result(result, number);
  } else if (name == "Name" && member.kind == MemberKind::Put) {
    const com::VARIANT &given = params->rgvarg[0];
    // Unlike the other arguments, a new name is not converted: a number is refused rather than
    // turned into a name.
    if (given.vt != com::VT_BSTR) return com::DISP_E_BADVARTYPE;
    com::BSTR text = given.bstrVal;
    hr = put_Name(&text);
  } else if (name == "Name") {
    com::BSTR text = nullptr;
    hr = get_Name(&text);
    if (com::Succeeded(hr)) WriteBstrResult(result, text);
  } else {
    return com::DISP_E_MEMBERNOTFOUND;
  }
  // Apart from running out of memory, a member's failure is answered as S_OK, and the host finds
  // the reason in the error code.
  return hr == com::E_OUTOFMEMORY ? hr : com::S_OK;
}

// No capture: the code alone tells of the reported fault.
void QVIndex::CaptureAfterFault() {
  TheAutomationState().errorCode = static_cast<int16_t>(QuorvelEngine_GetError(TheAutomationState().engineHandle));
}

}  // namespace vosk
