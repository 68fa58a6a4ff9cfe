// qv_table_invoke.cpp - QVTable's Invoke: the argument forms of its members.
//
// Addresses (positions or labels) go to the members as given: an array, an
// array by reference or a scalar, which the members turn into a
// one-element array of its text. A cell value that is an array is refused
// here with code 21.
#include "host/automation/automation_state.h"
#include "host/automation/qv_table.h"

namespace vosk {

namespace {

// The array of an argument, and whether it holds VARIANTs; false unless it
// is an array of VARIANTs or of texts.
bool NamedArray(const com::VARIANT &v, com::SAFEARRAY **array) {
  // The element type is read only once ArrayArgument has succeeded, because the array pointer may
  // still be null before that.
  return ArrayArgument(v, array) && ((*array)->vt == com::VT_VARIANT || (*array)->vt == com::VT_BSTR);
}

// Clears the state first, so the code set here is what the host finds after the call. With asFlag
// the result becomes 0, as from a member that failed; without it the result is left to the branch.
// The branches then return S_OK, so the refusal shows in errorCode and not in the HRESULT.
void RefuseArgument(com::VARIANT *result, int16_t code, bool asFlag) {
  ClearAutomationState();
  TheAutomationState().errorCode = code;
  if (asFlag) WriteI2Result(result, 0);
}

}  // namespace

// Picks the member by name. Where a name has both a put and a get form, the put branch has to
// stand first, because the get branch does not test the kind.
com::HRESULT QVTable::InvokeMember(const AutomationMember &member, com::DISPPARAMS *params,
                                   com::VARIANT *result) {
  const std::string_view name = member.name;
  const bool put = member.kind == MemberKind::Put;
  com::HRESULT hr = com::S_OK;
  com::VARIANT_BOOL flag = 0;
  int16_t number = 0;
  if (name == "GetDataByElements" || name == "GetDataByLabels") {
    com::VARIANT address = InvokeArgument(params, 0);
    com::VARIANT value;
    // Made empty beforehand so that MoveVariantResult gets a valid variant even if the member
    // fails before it writes one.
    com::VariantInit(&value);
    hr = name == "GetDataByElements" ? GetDataByElements(&address, &value) : GetDataByLabels(&address, &value);
    MoveVariantResult(result, value);
  } else if (name == "SetDataByElements" || name == "SetDataByLabels") {
    com::VARIANT cell = InvokeArgument(params, 0);
    com::VARIANT address = InvokeArgument(params, 1);
    // Tests the array bit alone, so an array of any element type is refused, by reference or not.
    if ((cell.vt & com::VT_ARRAY) != 0) {
      RefuseArgument(result, kAutoBadParameter, true);
      return com::S_OK;
    }
    hr = name == "SetDataByElements" ? SetDataByElements(&cell, &address, &flag)
                                     : SetDataByLabels(&cell, &address, &flag);
    WriteI2Result(result, flag);
  } else if (name == "GetIndexObject") {
    com::VARIANT text;
    com::VariantInit(&text);
    if (com::VariantChangeType(&text, &InvokeArgument(params, 0), 0, com::VT_BSTR) != com::S_OK) {
      com::VariantClear(&text);
      return com::TYPE_E_WRONGTYPEKIND;
    }
    com::QVIndex *index = nullptr;
    hr = GetIndexObject(&text.bstrVal, &index);
    // Freed only after the call, since GetIndexObject reads the name through a pointer into this
    // variant.
    com::VariantClear(&text);
    WriteDispatchResult(result, index);
  } else if (name == "ObtainTable" || name == "Update") {
    hr = name == "Update" ? Update(&flag) : ObtainTable(&flag);
    WriteI2Result(result, flag);
  } else if (name == "IndexNames") {
    const com::VARIANT &given = InvokeArgument(params, 0);
    com::VARIANT dimension;
    com::VariantInit(&dimension);
    // A number such as 40000 does not fit the 16-bit dimension, so its conversion fails and it is
    // refused like a value of the wrong type.
    if (!IsNumericVariant(given) || com::VariantChangeType(&dimension, &given, 0, com::VT_I2) != com::S_OK) {
      RefuseArgument(result, kAutoBadDimensionNumber, false);
      WriteBstrResult(result, NewBstr(u""));
      return com::S_OK;
    }
    com::BSTR text = nullptr;
    hr = get_IndexNames(&dimension.iVal, &text);
    WriteBstrResult(result, text != nullptr ? text : NewBstr(u""));
  } else if ((name == "Name" || name == "TableType") && put) {
    const com::VARIANT &given = InvokeArgument(params, 0);
    // No conversion is tried here: a number, or a text passed by reference, is refused with an
    // HRESULT and errorCode stays as it was.
    if (given.vt != com::VT_BSTR) return com::DISP_E_BADVARTYPE;
    com::BSTR text = given.bstrVal;
    hr = name == "Name" ? put_Name(&text) : put_TableType(&text);
  } else if (name == "Name" || name == "TableType") {
    com::BSTR text = nullptr;
    hr = name == "Name" ? get_Name(&text) : get_TableType(&text);
    if (com::Succeeded(hr)) WriteBstrResult(result, text);
  } else if (name == "NumDims") {
    hr = get_NumDims(&number);
    WriteI2Result(result, number);
  } else if (name == "ResultType" && put) {
    number = InvokeArgument(params, 0).iVal;
    hr = put_ResultType(&number);
  } else if (name == "ResultType") {
    hr = get_ResultType(&number);
    WriteI2Result(result, number);
  } else if (name == "SetIndexOrder") {
    com::SAFEARRAY *array = nullptr;
    if (!NamedArray(InvokeArgument(params, 0), &array)) {
      RefuseArgument(result, kAutoWrongArrayType, false);
      return com::S_OK;
    }
    // Recorded before the call, 1 for VARIANTs and 0 for texts; NamedArray has let no third
    // element type through.
    arrayHoldsVariants_ = array->vt == com::VT_VARIANT ? 1 : 0;
    hr = SetIndexOrder(&array, &flag);
    WriteI2Result(result, flag);
  } else if (name == "GetSafeArray") {
    com::VARIANT value;
    com::VariantInit(&value);
    hr = GetSafeArray(&value);
    MoveVariantResult(result, value);
  } else if (name == "PutSafeArray") {
    com::SAFEARRAY *array = nullptr;
    com::VARIANT given = FollowedVariant(InvokeArgument(params, 0));
    // PutSafeArray repeats this test and sets the same code, but a refusal here leaves the result
    // unwritten instead of 0.
    if (!ArrayArgument(given, &array) || array->vt != com::VT_VARIANT) {
      RefuseArgument(result, kAutoWrongArrayType, false);
      return com::S_OK;
    }
    hr = PutSafeArray(&given, &flag);
    WriteI2Result(result, flag);
  } else {
    return com::DISP_E_MEMBERNOTFOUND;
  }
  // Out of memory is the one member failure passed on; any other hr becomes S_OK, in line with
  // members that report bad arguments through errorCode.
  return hr == com::E_OUTOFMEMORY ? hr : com::S_OK;
}

}  // namespace vosk
