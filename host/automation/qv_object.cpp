// qv_object.cpp - the members of QVObject and its Invoke.
#include "host/automation/qv_object.h"

#include <strings.h>

#include <algorithm>
#include <vector>

#include "evaluator/argument_evaluation.h"
#include "evaluator/deep_copy.h"
#include "evaluator/shape_predicates.h"
#include "functions/array/array_building.h"
#include "functions/array/dimensions.h"
#include "functions/probability/statistics_over_run.h"
#include "host/automation/automation_state.h"
#include "host/automation/live_objects.h"
#include "host/automation/qv_table.h"
#include "host/host_input_line.h"
#include "host/host_renames.h"
#include "language/printer.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_output.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/class_from_text.h"
#include "objects/dependency_lists.h"
#include "objects/identifier_lookup.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "objects/object_moves.h"
#include "objects/object_name_output.h"
#include "objects/object_queries.h"
#include "objects/object_store_hooks.h"
#include "objects/object_value.h"
#include "objects/record_accessors.h"
#include "objects/system_variables.h"
#include "objects/value_text_attribute.h"
#include "runtime/array.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/object_names.h"
#include "runtime/output_sink.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/tex.h"
#include "runtime/value.h"
#include "scripts/object_statements.h"

namespace vosk {

namespace {

// The words a ClassType assignment changes the class with (exact case).
struct ClassTypeWord {
  const char16_t *word;
  int32_t classCode;
};
// put_ClassType searches this table; a word without a row is reported as an unknown name. The code
// beside a word goes to both ClassChangeKeepsFamily and SetObjectClass.
const ClassTypeWord kClassTypeWords[] = {
    {u"Decision", 18}, {u"Chance", 19},    {u"Constant", 22}, {u"Index", 21},
    {u"Module", 11},   {u"Objective", 20}, {u"Variable", 17},
};

// The attribute object a host names, or 0. The name is looked up among
// all classes, but only an attribute object has an attribute number: the
// built-in number of any other object (a function, a class word, a
// variable) would address an unrelated attribute, so that Sin would read or
// set the identifier.
ObjectId AttributeNamed(const com::BSTR *name, int16_t mode) {
  // A null name is looked up as a null string. Callers choose the mode: GetAttribute asks for an
  // exact name, SetAttribute accepts a prefix.
  const ObjectId found = LookupIdentifier(BstrToNameText(name != nullptr ? *name : nullptr), mode, kLookupAnyClass);
  return found != 0 && ObjectClass(found) == kClassAttribute ? found : 0;
}

// System variables the printing members read: the number format of
// attribute output and the array layout of a printed result.
constexpr int32_t kNumberFormatVariable = 1;
constexpr int32_t kArrayLayoutVariable = 43;
// The signature letter of an index argument, for its report.
constexpr char kIndexArgumentLetter = 'I';

// Reports the first name that is not an index of a table as a table's text
// naming it is reported: an unknown identifier, a parameter of Table that
// should be an index, or an index named before (a table has one dimension
// per index). Answers true when every name is an index of its own.
bool NamesAreIndexes(const std::vector<NameText> &names, const std::vector<ObjectId> &indexes) {
  // Stops at the first bad name, so at most one complaint is reported for the whole list.
  for (size_t i = 0; i < names.size(); ++i) {
    // FindObjectByName answers 0 for a name it does not know, so this test has to precede those
    // that use the id.
    if (indexes[i] == 0) {
      ReportText(LoadListString(kParseUnknownIdentifier) + std::string(NameTextDisplayForm(names[i]).View()) + ".",
                 MessageClass::UnknownNameError);
      return false;
    }
    // The test itself can abort. Its own error then stands, and no second report is put on top of
    // it.
    if (!TestSelfIndexedList(indexes[i]) || IsAborted()) {
      if (!IsAborted())
        ReportExpectedArgumentType(BuiltinOid(kClassBuiltinFunction, kBuiltinTable), static_cast<int32_t>(i) + 1,
                                   kIndexArgumentLetter);
      return false;
    }
    // Only the entries before i are searched. For the ids 7, 9, 7 the third entry finds the first
    // and is refused, while for i = 0 the range is empty and nothing can match.
    if (std::find(indexes.begin(), indexes.begin() + static_cast<std::ptrdiff_t>(i), indexes[i]) !=
        indexes.begin() + static_cast<std::ptrdiff_t>(i)) {
      ReportText(LoadListString(kTableIndexRepeated) + std::string(ObjectIdentifierText(indexes[i]).View()),
                 MessageClass::SyntaxError);
      return false;
    }
  }
  return true;
}

}  // namespace

// The object is listed among the live ones from here until its destructor runs.
QVObject::QVObject(ObjectId id) : AutomationObject(com::IID_QVObject), objectId_(id) {
  LiveObjects<QVObject>::Add(this);
}

QVObject::~QVObject() { LiveObjects<QVObject>::Remove(this); }

// This object holds only an id and can outlive the model object behind it, so members that read or
// change attributes ask here first.
bool QVObject::InModel() const { return TheObjectMap().IsUsed(objectId_); }

// Finds the implementation behind an interface pointer, or null when it is null, has no QVObject
// interface or is implemented by someone else. The reference QueryInterface adds is given back
// before returning, so the answer is borrowed: it stays valid only while the caller holds its own
// reference to the object.
QVObject *QVObject::FromInterface(com::IUnknown *object) {
  if (object == nullptr) return nullptr;
  void *asObject = nullptr;
  if (!com::Succeeded(object->QueryInterface(com::IID_QVObject, &asObject))) return nullptr;
  auto *itf = static_cast<com::QVObject *>(asObject);
  // Another server may implement the same interface; the cast gives null for such an object
  // instead of treating its memory as ours.
  QVObject *ours = dynamic_cast<QVObject *>(itf);
  itf->Release();
  return ours;
}

// Works in two stages. While no class word is held, the given text is merely stored, unchecked and
// without touching the model. Once a word is held, an assignment changes the class of the model's
// object, and the text must then be one of kClassTypeWords.
com::HRESULT QVObject::put_ClassType(com::BSTR *word) {
  return Guarded([&] {
    ClearAutomationState();
    const com::BSTR given = word != nullptr ? *word : nullptr;
    std::u16string_view w = com::BstrView(given);
    if (classWord_.empty()) {
      classWord_ = w;
      return com::S_OK;
    }
    for (const ClassTypeWord &row : kClassTypeWords) {
      if (w != row.word) continue;
      // Asked only after the word is recognised, so an unknown word is reported as such even when
      // the object has gone.
      if (!InModel()) {
        TheAutomationState().errorCode = kAutoNoAttributeToSet;
        return com::S_OK;
      }
      // Within its family the class changes unchecked; across it the
      // object is refused with the class attribute's text, as a command
      // error like an unknown word (a syntax error would echo whatever
      // line the last command left in the scanner).
      if (!ClassChangeKeepsFamily(objectId_, row.classCode)) {
        ReportText(LoadListString(kClassOutsideFamily), MessageClass::CommandError);
        CaptureMemberOutput(false);
        return com::S_OK;
      }
      SetObjectClass(objectId_, row.classCode);
      CaptureMemberOutput(IsAborted());
      // The held word follows the model only after a successful change; after a refused one
      // get_ClassType still answers the old word.
      if (TheAutomationState().errorCode == 0) classWord_ = w;
      return com::S_OK;
    }
    // No row matched. The held word and the object's class both stay as they were.
    ReportUnknownName(BstrToNameText(given));
    CaptureMemberOutput(false);
    return com::S_OK;
  });
}

// Answers the word held by this object and does not consult the class in the model.
com::HRESULT QVObject::get_ClassType(com::BSTR *result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    ClearAutomationState();
    *result = NewBstr(classWord_);
    return com::S_OK;
  });
}

com::HRESULT QVObject::put_Name(com::BSTR *name) {
  return Guarded([&] {
    ClearAutomationState();
    com::BSTR w = name != nullptr ? *name : nullptr;
    // The stored name may end in blanks, which are dropped so that they do not make an equal name
    // look different.
    std::string current(ObjectName(objectId_).View());
    while (!current.empty() && current.back() == ' ') current.pop_back();
    // Letter case is ignored, so assigning "RATE" to an object named Rate changes nothing.
    // QVIndex::put_Name differs: there it is a rename.
    if (strcasecmp(com::AnsiFromBstr(w).c_str(), current.c_str()) == 0) return com::S_OK;
    // A refused name carries the engine's code, as the flat rename's does.
    RenameForHost(objectId_, BstrToTex(w));
    CaptureMemberOutput(false);
    return com::S_OK;
  });
}

com::HRESULT QVObject::get_Name(com::BSTR *result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    ClearAutomationState();
    *result = NameTextToBstr(ObjectName(objectId_));
    return com::S_OK;
  });
}

// Replaces the object's definition with a table of zeros over the named indexes. All checks on the
// array, the object and the names come before the first write, so a refused call leaves the old
// definition in place. result stays 0 until the writes are done.
com::HRESULT QVObject::CreateDefTable(com::SAFEARRAY **indexArray, com::VARIANT_BOOL *result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    ClearAutomationState();
    // The element type is read from the array itself; the flag only says
    // what Invoke saw.
    arrayHoldsVariants_ = 0;
    *result = 0;
    AutomationState &state = TheAutomationState();
    std::vector<std::u16string> texts;
    state.errorCode = ReadNameArray(indexArray != nullptr ? *indexArray : nullptr, kAutoWrongDimensions, texts);
    // Each check runs only while no code is set, so the host sees the first failure and a later
    // test cannot overwrite it.
    if (state.errorCode == 0 && texts.size() > static_cast<size_t>(kMaxDimensions)) state.errorCode = kAutoBadParameter;
    if (state.errorCode == 0 && !InModel()) state.errorCode = kAutoNoAttributeToSet;
    if (state.errorCode != 0) return com::S_OK;
    std::vector<NameText> names;
    for (const std::u16string &text : texts) {
      com::BSTR b = NewBstr(text);
      names.push_back(BstrToNameText(b));
      com::SysFreeString(b);
    }
    std::vector<ObjectId> indexes;
    // Unknown names go into the list as 0 and are kept in step with names, because NamesAreIndexes
    // pairs the two by position.
    for (const NameText &name : names) indexes.push_back(FindObjectByName(name));
    // A name that is no index would leave a table nothing can evaluate in
    // place of the definition: refused as that table's text is, and the
    // definition stays.
    if (!NamesAreIndexes(names, indexes)) {
      CaptureMemberOutput(false);
      return com::S_OK;
    }
    Value zero;
    zero.SetNumber(0);
    // With no names the definition becomes the plain number 0 instead of an array.
    if (!names.empty()) {
      Value list;
      list.SetArray(MakeArray(static_cast<int32_t>(names.size()), false));
      for (size_t i = 0; i < names.size(); ++i) {
        Value id;
        id.SetObjectId(indexes[i]);
        // Array positions start at 1 while the vector starts at 0: the first index goes to
        // position 1.
        SetArrayValueElement(list, static_cast<int32_t>(i) + 1, id);
      }
      // An error while filling the list would leave it incomplete, so the array is built only from
      // a full list. Indexes of 3 and 4 elements give 12 zeros.
      if (!IsAborted()) MakeZeroArrayOverIndexes(zero, static_cast<int32_t>(names.size()), list, Value());
    }
    if (!IsAborted()) {
      SetAttributeValueText(objectId_, kAttrDefinitionText, zero);
      Value copy;
      // The definition gets an array of its own, so that it does not share cells with the value
      // handed over as the definition text.
      DeepCopyValue(zero, copy);
      // The qualifier is needed: inside this class a plain SetAttribute means the member, which
      // takes other arguments.
      vosk::SetAttribute(objectId_, kAttrDefinition, copy);
    }
    // Read before the capture, so that the answer does not depend on the error state
    // CaptureMemberOutput leaves behind.
    const bool aborted = IsAborted();
    CaptureMemberOutput(aborted);
    // Makes sure that a 0 result comes with a code even when the capture supplied none.
    if (aborted && state.errorCode == 0) state.errorCode = kAutoAborted;
    *result = aborted ? 0 : 1;
    return com::S_OK;
  });
}

// Makes a table object for this object's id, sets its kind and result type, and then asks it to
// obtain its table, which needs both settings in place. On success the caller gets the table with
// a reference and slot remembers it; on failure slot is emptied and null is returned.
com::QVTable *QVObject::MakeTable(const char16_t *kind, com::QVTable *&slot) {
  auto *table = new vosk::QVTable(objectId_);
  slot = table;
  com::BSTR kindText = NewBstr(kind);
  table->put_TableType(&kindText);
  com::SysFreeString(kindText);
  int16_t type = resultType_;
  // The table takes the result type as it is now. put_ResultType does not pass a later change on
  // to tables already made.
  table->put_ResultType(&type);
  // This is the reference the caller receives; the failure path below gives it back.
  table->AddRef();
  com::VARIANT_BOOL obtained = 0;
  table->ObtainTable(&obtained);
  if (obtained != 0) return table;
  table->Release();
  slot = nullptr;
  return nullptr;
}

com::HRESULT QVObject::get_DefTable(com::QVTable **result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    *result = MakeTable(u"D", definitionTable_);
    // Any code left by the attempt is replaced here, whereas get_ResultTable keeps a code that is
    // already set.
    if (*result == nullptr) TheAutomationState().errorCode = kAutoNoDefinitionTable;
    return com::S_OK;
  });
}

com::HRESULT QVObject::get_ResultTable(com::QVTable **result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    ClearAutomationState();
    *result = MakeTable(u"V", resultTable_);
    if (*result == nullptr && TheAutomationState().errorCode == 0)
      TheAutomationState().errorCode = kAutoNoResultTable;
    return com::S_OK;
  });
}

// Gets an attribute by having the engine print it, capturing that output and returning it as text,
// so numbers arrive as formatted strings too. The class, the identifier, the contents and the two
// computed results need their own handling; any other attribute goes straight to PrintAttribute.
com::HRESULT QVObject::GetAttribute(com::BSTR *attName, com::VARIANT *result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    com::VariantInit(result);
    // Set up as a null string first, so that each early return below hands back an empty text of
    // the right type.
    result->vt = com::VT_BSTR;
    result->bstrVal = nullptr;
    ClearAutomationState();
    AutomationState &state = TheAutomationState();
    const ObjectId attribute = AttributeNamed(attName, kLookupExact);
    if (IsAborted()) {
      CaptureMemberOutput(true);
      return com::S_OK;
    }
    // An unknown attribute and an object no longer in the model give the host the same code.
    if (attribute == 0 || !InModel()) {
      state.errorCode = kAutoNoAttribute;
      return com::S_OK;
    }
    const int32_t m = AttributeNumberOf(attribute);
    SelectForHost(objectId_);
    if (IsAborted()) {
      CaptureMemberOutput(true);
      return com::S_OK;
    }
    const int32_t format = GetSystemVariable(kNumberFormatVariable);
    // The two results are computed before they are printed. A user function has no value of its
    // own without arguments, so it is answered with a message instead.
    if (m == kAttrResult || m == kAttrProbResult) {
      if (ObjectClass(objectId_) == kClassUserFunction) {
        ReportText(LoadListString(kFunctionHasNoValue), MessageClass::EvaluationError);
      } else {
        Value value;
        // The value itself is not used here: the call is made for its effect on the object, whose
        // attribute is printed next.
        ComputeObjectValue(objectId_, value, m == kAttrProbResult);
        PrintAttribute(objectId_, m, format);
      }
    } else if (m == kAttrClass) {
      WriteClassName(objectId_);
    } else if (m == kAttrIdentifier) {
      AppendObjectName(objectId_, 0);
    } else if (m == kAttrContents) {
      // Run before the printing and without using an answer, so it matters for what it does to the
      // module's contents.
      ModuleRelationList(objectId_);
      PrintAttribute(objectId_, m, format);
    } else {
      PrintAttribute(objectId_, m, format);
    }
    const bool aborted = IsAborted();
    CaptureMemberOutput(aborted);
    if (aborted) {
      // Replaces whatever code the capture set: an aborted read is always kAutoNoAttribute.
      state.errorCode = kAutoNoAttribute;
      return com::S_OK;
    }
    // The empty text prints as two apostrophes.
    if (state.outputText == "''") {
      state.outputText.clear();
      return com::S_OK;
    }
    result->bstrVal = com::BstrFromAnsi(state.outputText);
    // A null string for text that is not empty means the allocation failed; for empty text null is
    // a normal answer.
    if (result->bstrVal == nullptr && !state.outputText.empty()) state.errorCode = kAutoNoMemory;
    return com::S_OK;
  });
}

// Has three outcomes. Success gives 1. An abort gives 0 with a nonzero code. A change that ran to
// its end but reported an aborting kind of error also gives 0, with the code taken from the
// capture.
com::HRESULT QVObject::SetAttribute(com::BSTR *attName, com::VARIANT *attValue, com::VARIANT_BOOL *result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    *result = 0;
    com::VARIANT text;
    com::VariantInit(&text);
    struct TextGuard {
      com::VARIANT &v;
      ~TextGuard() { com::VariantClear(&v); }
    } guard{text};
    // The value is converted into a local copy, which the guard frees on every return; the
    // caller's variant is left alone.
    const bool converted =
        attValue != nullptr && com::VariantChangeType(&text, attValue, 0, com::VT_BSTR) == com::S_OK;
    ClearAutomationState();
    AutomationState &state = TheAutomationState();
    if (!converted) {
      state.errorCode = kAutoBadParameter;
      return com::S_OK;
    }
    if (!InModel()) {
      state.errorCode = kAutoNoAttributeToSet;
      return com::S_OK;
    }
    const ObjectId attribute = AttributeNamed(attName, kLookupPrefix);
    if (IsAborted() || attribute == 0) {
      CaptureMemberOutput(true);
      // Overwrites the code from the capture, unlike the later failures, which set this code only
      // when none is there.
      state.errorCode = kAutoNoAttributeToSet;
      return com::S_OK;
    }
    const int32_t m = AttributeNumberOf(attribute);
    SelectForHost(objectId_);
    if (IsAborted()) {
      CaptureMemberOutput(true);
      if (state.errorCode == 0) state.errorCode = kAutoNoAttributeToSet;
      return com::S_OK;
    }
    const Tex value = BstrToTex(text.bstrVal);
    // Has to come before the change: the questions further down about which error classes this
    // host call met refer to the span opened here.
    BeginHostCall();
    // An empty name is refused here and never reaches SetObjectAttribute; for other attributes an
    // empty value is passed on.
    if (m == kAttrIdentifier && value.IsEmpty())
      RefuseEmptyHostName();
    else {
      // A refusal echoes the value given, as the flat call's does.
      HostInputLine input(value);
      // Has to stay in the same block as input, which ends at the closing brace: a refusal raised
      // in this call needs that line.
      SetObjectAttribute(&objectId_, m, value);
    }
    const bool aborted = IsAborted();
    // A check that reported and then asked (a constant's definition naming
    // a variable) fails the member as it fails the attribute statement,
    // though its question cleared the error: the code tells the class.
    KeepErrorClasses();
    const bool reported = !aborted && HostCallHadAbortingClass();
    // Must precede the capture, which takes its code from the error state.
    if (reported) EngineErrorState().classBits |= HostCallClasses();
    CaptureMemberOutput(aborted);
    if (aborted) {
      if (state.errorCode == 0) state.errorCode = kAutoNoAttributeToSet;
      return com::S_OK;
    }
    // result is still 0 from the start, so the host sees a failure together with the captured
    // code.
    if (reported) return com::S_OK;
    *result = 1;
    return com::S_OK;
  });
}

namespace {

// The names Result looks up, by result type.
const char *const kResultAttributeNames[] = {"value", "mean", "probvalue"};

NameText NameOf(const char *text) {
  NameText name;
  name.Assign(text);
  // The name is put in upper case before the lookup, so "mean" is searched for as "MEAN".
  return UppercaseNameText(name);
}

}  // namespace

// Type 0 gives the ordinary value and type 2 the probabilistic one. Type 1 computes the
// probabilistic value as well, but reduces it to its mean over the run: samples 1, 2 and 6 give 3.
void ComputeResultValue(ObjectId object, int32_t resultType, Value &value) {
  if (resultType == 1) {
    Value sample;
    ComputeObjectValueChecked(object, sample, true);
    StatOverRun(kMeanCode, sample, value);
  } else {
    ComputeObjectValueChecked(object, value, resultType == 2);
  }
}

// Selecting a module-like object need not make it the current one, so that is done explicitly.
// Callers test IsAborted afterwards, since either step can fail.
void SelectForHost(ObjectId object) {
  SelectObject(object);
  if (!IsAborted() && CurrentObject() != object && IsModuleLike(object)) MakeCurrentObject(object);
}

// Answers the result as a typed value where it can, while the printed form of the same attribute
// goes to the automation output. Numbers, object ids and texts keep their kind; an array is
// returned as its printed text.
com::HRESULT QVObject::get_Result(com::VARIANT *result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    com::VariantInit(result);
    result->vt = com::VT_BSTR;
    result->bstrVal = nullptr;
    ClearAutomationState();
    AutomationState &state = TheAutomationState();
    // capture is true while the engine's output is still waiting and false once it has been
    // captured, so it is not captured twice. A code already set is kept.
    auto fail = [&](bool capture) {
      if (capture) CaptureMemberOutput(true);
      if (state.errorCode == 0) state.errorCode = kAutoNoResult;
      return com::S_OK;
    };
    // resultType_ is used as a subscript without a check; it relies on put_ResultType letting in
    // only 0, 1 and 2.
    const ObjectId attribute = LookupIdentifier(NameOf(kResultAttributeNames[resultType_]), kLookupPrefix,
                                                kLookupAnyClass);
    if (IsAborted() || attribute == 0) return fail(true);
    const int32_t m = AttributeNumberOf(attribute);
    SelectForHost(objectId_);
    if (IsAborted()) return fail(true);
    if (ObjectClass(objectId_) == kClassUserFunction) {
      ReportText(LoadListString(kFunctionHasNoValue), MessageClass::EvaluationError);
      return fail(true);
    }
    Value v;
    ComputeResultValue(objectId_, resultType_, v);
    PrintAttribute(objectId_, m, GetSystemVariable(kNumberFormatVariable));
    const bool aborted = IsAborted();
    CaptureMemberOutput(aborted);
    if (aborted) return fail(false);
    switch (v.kind) {
      case kNumber:
        result->vt = com::VT_R8;
        result->dblVal = ValueAsNumber(v);
        break;
      case kObjectId:
        result->vt = com::VT_I2;
        result->iVal = ValueAsObjectId(v);
        break;
      case kText: {
        // Trailing blanks are not handed to the host: "low  " is returned as "low".
        std::string text(ValueAsText(v).View());
        while (!text.empty() && text.back() == ' ') text.pop_back();
        result->bstrVal = NewBstrFromAnsi(text);
        break;
      }
      case kArray: {
        Tex printed;
        {
          // The inner block ends the capture before printed is read; without it the text could
          // still be incomplete.
          OutputCapture capture(printed);
          PrintValue(v, GetSystemVariable(kArrayLayoutVariable), nullptr);
        }
        // The array's layout replaces the attribute text captured above, so the output text and
        // the returned string agree.
        state.outputText = std::string(printed.View());
        result->bstrVal = NewBstrFromAnsi(state.outputText);
        break;
      }
      default:
        // A value of another kind has no variant form here. The output was captured already, so
        // only the code is set and the result stays a null string.
        return fail(false);
    }
    return com::S_OK;
  });
}

// A null pointer or a number outside 0 to 2 is ignored without an error: assigning 3 leaves the
// earlier type in force. This keeps the range that get_Result needs for its table of names.
com::HRESULT QVObject::put_ResultType(int16_t *type) {
  return Guarded([&] {
    ClearAutomationState();
    if (type != nullptr && *type >= 0 && *type <= 2) resultType_ = *type;
    return com::S_OK;
  });
}

com::HRESULT QVObject::get_ResultType(int16_t *result) {
  if (result == nullptr) return com::E_POINTER;
  return Guarded([&] {
    ClearAutomationState();
    *result = resultType_;
    return com::S_OK;
  });
}

// The default value is a description for display: an object named Rate gives "[QVObject Rate]".
com::HRESULT QVObject::InvokeValue(com::VARIANT *result) {
  com::BSTR name = nullptr;
  com::HRESULT hr = get_Name(&name);
  if (!com::Succeeded(hr)) return hr;
  std::u16string text = u"[QVObject ";
  text += com::BstrView(name);
  text += u"]";
  com::SysFreeString(name);
  WriteBstrResult(result, NewBstr(text));
  return com::S_OK;
}

// Turns a late-bound call into a call of the matching method. ClassType and Name return that
// method's HRESULT unchanged; members handled further down report only a lack of memory that way
// and otherwise leave the reason in the automation error code.
com::HRESULT QVObject::InvokeMember(const AutomationMember &member, com::DISPPARAMS *params,
                                    com::VARIANT *result) {
  const bool put = member.kind == MemberKind::Put;
  if (member.name == std::string_view("ClassType") || member.name == std::string_view("Name")) {
    const bool isClass = member.name == std::string_view("ClassType");
    if (put) {
      const com::VARIANT &v = InvokeArgument(params, 0);
      if (v.vt != com::VT_BSTR) return com::DISP_E_BADVARTYPE;
      // Borrowed from the host's argument, so it is not freed here.
      com::BSTR text = v.bstrVal;
      return isClass ? put_ClassType(&text) : put_Name(&text);
    }
    com::BSTR text = nullptr;
    com::HRESULT hr = isClass ? get_ClassType(&text) : get_Name(&text);
    if (com::Succeeded(hr)) WriteBstrResult(result, text);
    return hr;
  }
  const std::string_view name = member.name;
  com::HRESULT hr = com::S_OK;
  com::VARIANT_BOOL flag = 0;
  if (name == "CreateDefTable") {
    com::SAFEARRAY *array = nullptr;
    // A wrong argument is answered as a completed call with result 0 and an error code, not as a
    // dispatch error.
    if (!ArrayArgument(InvokeArgument(params, 0), &array)) {
      ClearAutomationState();
      TheAutomationState().errorCode = kAutoWrongArrayType;
      WriteI2Result(result, 0);
      return com::S_OK;
    }
    arrayHoldsVariants_ = array->vt == com::VT_VARIANT ? 1 : 0;
    hr = CreateDefTable(&array, &flag);
    WriteI2Result(result, flag);
  } else if (name == "DefTable" || name == "ResultTable") {
    com::QVTable *table = nullptr;
    hr = name == "DefTable" ? get_DefTable(&table) : get_ResultTable(&table);
    WriteDispatchResult(result, table);
  } else if (name == "GetAttribute") {
    com::VARIANT text;
    com::VariantInit(&text);
    // The result goes into a local variant, so the host's argument is unchanged; both paths below
    // clear it.
    if (com::VariantChangeType(&text, &InvokeArgument(params, 0), 0, com::VT_BSTR) != com::S_OK) {
      com::VariantClear(&text);
      return com::TYPE_E_WRONGTYPEKIND;
    }
    com::VARIANT value;
    com::VariantInit(&value);
    hr = GetAttribute(&text.bstrVal, &value);
    com::VariantClear(&text);
    MoveVariantResult(result, value);
  } else if (name == "SetAttribute") {
    com::BSTR attName = nullptr;
    // The attribute name must already be text, whereas the value may be of any type that converts
    // to text.
    if (!TextArgument(InvokeArgument(params, 0), &attName)) return com::DISP_E_BADVARTYPE;
    com::VARIANT value;
    com::VariantInit(&value);
    if (com::VariantChangeType(&value, &InvokeArgument(params, 1), 0, com::VT_BSTR) != com::S_OK) {
      com::VariantClear(&value);
      return com::TYPE_E_WRONGTYPEKIND;
    }
    hr = SetAttribute(&attName, &value, &flag);
    com::VariantClear(&value);
    WriteI2Result(result, flag);
  } else if (name == "Result") {
    com::VARIANT value;
    com::VariantInit(&value);
    hr = get_Result(&value);
    MoveVariantResult(result, value);
  } else if (name == "ResultType" && put) {
    int16_t type = InvokeArgument(params, 0).iVal;
    hr = put_ResultType(&type);
  } else if (name == "ResultType") {
    int16_t type = 0;
    hr = get_ResultType(&type);
    WriteI2Result(result, type);
  } else {
    return com::DISP_E_MEMBERNOTFOUND;
  }
  // Failures other than a lack of memory become S_OK, so a script host goes on and has to look at
  // the error code.
  return hr == com::E_OUTOFMEMORY ? hr : com::S_OK;
}

// Takes in the engine's output as well as the code, unlike QVIndex, which sets the code alone.
void QVObject::CaptureAfterFault() { CaptureMemberOutput(false); }

}  // namespace vosk
