/*
** definition_texts.cpp - parsing texts in the context of their object.
*/
#include "objects/definition_texts.h"

#include <string>
#include <vector>

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/attribute_upkeep.h"
#include "objects/class_categories.h"
#include "objects/class_from_text.h"
#include "objects/definition_changes.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "objects/object_store_services.h"
#include "objects/parsed_text_marks.h"
#include "objects/record_accessors.h"
#include "runtime/array.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/definition_sources.h"
#include "runtime/error_state.h"
#include "runtime/host_hooks.h"
#include "runtime/name_text.h"
#include "runtime/output_sink.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/told_reading_warnings.h"

namespace vosk {

namespace {

ObjectId gContextObject = 0;
ObjectId gCurrentEvalObject = 0;
uint8_t gParsingStoredResult = 0;
bool gParsingListText = false;
bool gParsingDefinitionText = false;
/* The attribute whose parsed value ParseTextAttribute is storing. */
struct StoringParsed {
  ObjectId object;
  int32_t attribute;
};
StoringParsed gStoringParsed{0, -1};

bool IsReservedWord(ObjectId id, int32_t number) {
  const ObjectRecord *r = TheObjectMap().Peek(id);
  return r != nullptr && r->classCode == kClassReservedWord && r->builtinNumber == number;
}

/* Sets the context object for a scope and restores the previous one. */
class ContextScope {
 public:
  explicit ContextScope(ObjectId object) : saved_(gContextObject) { gContextObject = object; }
  ~ContextScope() { gContextObject = saved_; }
  ContextScope(const ContextScope &) = delete;
  ContextScope &operator=(const ContextScope &) = delete;

 private:
  ObjectId saved_;
};

}  // namespace

ObjectId ContextObject() { return gContextObject; }
void SetContextObject(ObjectId id) { gContextObject = id; }
ObjectId CurrentEvalObject() { return gCurrentEvalObject; }
void SetCurrentEvalObject(ObjectId id) { gCurrentEvalObject = id; }
uint8_t ParsingStoredResult() { return gParsingStoredResult; }
bool ParsingListText() { return gParsingListText; }
bool ParsingDefinitionText() { return gParsingDefinitionText; }
bool StoringParsedText(ObjectId object, int32_t attribute) {
  return gStoringParsed.object == object && gStoringParsed.attribute == attribute;
}

ObjectId ResolveSelf(ObjectId id) {
  // Only the reserved word carries number 37 in this role; attribute 37 and
  // the like keep their own id.
  return IsReservedWord(id, kReservedWordSelf) ? gCurrentEvalObject : id;
}

void ParseDefinitionText(ObjectId object, const Tex &text, Value &result, OidList &first, OidList &second) {
  if (text.IsEmpty()) {
    result.Clear();
    return;
  }
  ContextScope context(object);
  DefinitionSourceScope source(object, text.View());
  seam::LexerState lexer(true);
  seam::InputLineScope input;
  seam::SetIdentifierLookupMode(2);
  ClearErrorState();
  seam::SetInputText(text);
  SuppressUnknownNameText();
  const int32_t outerMet = ReadingWarningsMet();
  SetReadingWarningsMet(0);
  {
    struct Parsing {
      bool saved = gParsingDefinitionText;
      Parsing() { gParsingDefinitionText = true; }
      ~Parsing() { gParsingDefinitionText = saved; }
    } parsing;
    seam::ParseWithContext(result, first, second);
  }
  const int32_t met = ReadingWarningsMet();
  SetReadingWarningsMet(outerMet);
  if (HasErrorClass(MessageClass::UnknownNameError)) {
    // The question about the name reads on from where the parse stopped.
    lexer.KeepNestedState();
  } else if (IsAborted() && !HasErrorClass(MessageClass::QuietAbort) && !HasErrorClass(MessageClass::ResourceError)) {
    // Stopped before its end, the text's read tells the warnings of what
    // it did not reach.
    seam::LexerState again(true);
    seam::InputLineScope againInput;
    seam::SetInputText(text);
    seam::TellReadingWarningsOfRest(static_cast<int32_t>(text.View().size()) + 1, met);
  }
}

bool TryParseFormattedLiteral(ObjectId, const Tex &, Value &result) {
  result.Clear();
  return false;
}

bool TryParseFormattedLiteralText(ObjectId, const Value &, Value &result) {
  result.Clear();
  return false;
}

namespace {

/* The built-in of a bracketed list, as the parser makes its call. */
constexpr int32_t kListBuiltin = 67;

/* Parses a stored text as the attribute's value, in the object's context. */
void ParseStoredText(ObjectId object, int32_t attribute, const Value &text, Value &parsed) {
  OidList parserFirst, parserSecond;
  seam::GetParserOidLists(parserFirst, parserSecond);
  {
    const uint8_t savedParsing = gParsingStoredResult;
    const bool savedListText = gParsingListText;
    gParsingStoredResult = 1;
    gParsingListText = IsMarkedTextAttribute(attribute);
    ContextScope context(object);
    // The statement that stored the text goes on reading after this parse:
    // a token the parse looked ahead at must not stay behind for it.
    seam::LexerState lexer(true);
    seam::InputLineScope input;
    seam::SetIdentifierLookupMode(2);
    seam::ResetScanner();
    seam::SetInputTextValue(text);
    SuppressUnknownNameText();
    OidList first, second;
    seam::ParseWithContext(parsed, first, second);
    if (seam::SystemVariableValue(31) == 1.0) seam::SetIdentifierLookupMode(0);
    gParsingStoredResult = savedParsing;
    gParsingListText = savedListText;
  }
  seam::SetParserOidLists(parserFirst, parserSecond);
  // Only a list is laid out over the object; another call (a Sequence,
  // say) is kept as the call it is, not taken for the list of its
  // arguments.
  if ((attribute == kAttrStoredResultText || attribute == kAttrElementList) && parsed.kind == kArray &&
      (ArrayKind(parsed) == kByIndex ||
       (ArrayKind(parsed) == kTupleOfBuiltin && ArrayBuiltinTupleCode(parsed) == kListBuiltin)))
    SetArrayIndex(parsed, object);
}

/* Whether the value, at its own level or along its first elements, is laid
** out over the unnamed index or over the object itself. Computing gives such
** a value the object as its own index, which a value text does not carry:
** read back, it would be a plain list where an index is expected. */
bool OverOwnOrUnnamedIndex(const Value &value, ObjectId object) {
  const Value *v = &value;
  // Bounded by the body chain itself: each step goes one element deeper.
  while (v->kind == kArray) {
    ArrayBody *body = ValueAsArray(*v);
    if (body == nullptr || body->descriptorKind != kByIndex) return false;
    const auto index = static_cast<ObjectId>(body->descriptorCode & 0xffff);
    if (index == 0 || index == object) return true;
    if (body->count < 1) return false;
    v = &body->Element(1);
  }
  return false;
}

/* Reads a result text a model file stored back into the value it printed,
** reporting nothing; false when it does not read back cleanly (a parse or
** evaluation fault, or a value over the object's own list). */
bool ReadBackStoredResult(ObjectId object, int32_t attribute, const Value &text, Value &result) {
  Tex discarded;
  OutputCapture capture(discarded);
  Value parsed;
  ParseStoredText(object, attribute, text, parsed);
  if (IsAbortFlagSet() || EngineErrorState().classBits != 0) return false;
  seam::EvaluateValue(parsed, result, attribute == kAttrProbResult ? 1 : 0);
  if (IsAbortFlagSet() || EngineErrorState().classBits != 0) return false;
  return !OverOwnOrUnnamedIndex(result, object);
}

/* Puts back a result text that installing the definition emptied, as the
** value it stands for. A text that does not read back cleanly is dropped
** and the result is computed when it is asked for. */
void RestoreStoredResult(ObjectId object, int32_t attribute, const Value &text) {
  if (text.kind != kText || ObjectClass(object) == kClassUserFunction) return;
  const Value now = GetAttributeCopy(object, attribute);
  if (now.kind != kEmpty && now.kind != kText) return;  // computed meanwhile: that value stands
  Value result;
  bool restored = false;
  if (!IsAbortFlagSet()) {
    // The reading starts from a clear state and ends with what stood
    // before it: its faults are nobody's to see. Running out of memory
    // stays.
    const ErrorState kept = EngineErrorState();
    restored = ReadBackStoredResult(object, attribute, text, result);
    if (!HasErrorClass(MessageClass::ResourceError)) EngineErrorState() = kept;
  }
  if (!restored) {
    if (now.kind == kText) RefreshAttribute(object, attribute);
    return;
  }
  const bool probabilistic = attribute == kAttrProbResult;
  seam::StoreComputedResult(object, result, probabilistic);
  OnResultStored(object, probabilistic ? 1 : 0);
  if (HasErrorClass(MessageClass::EvaluationError)) {
    ClearErrorState();
    RefreshAttribute(object, attribute);
  }
}

/* After a Domain or Statedata text that read as nothing: when all its
** parse met was a name that names no object (the quiet report of
** ParsingListText), the error state goes back to what it was before, and
** the name noted for the question about it goes too: the text stays as
** written and nothing failed. Any other fault stands. */
void ForgiveNameOfListText(int32_t attribute, const ErrorState &before) {
  if (!IsMarkedTextAttribute(attribute)) return;
  const ErrorState &now = EngineErrorState();
  const uint16_t added = static_cast<uint16_t>(now.classBits & ~before.classBits);
  if (before.abortFlag || added != ClassBit(MessageClass::UnknownNameError)) return;
  (void)TakeUnknownName();
  EngineErrorState() = before;
}

}  // namespace

bool ParseAttributeText(ObjectId object, int32_t attribute, Value &parsed) {
  parsed.Clear();
  const Value text = GetAttributeCopy(object, attribute);
  if (text.kind != kText) return false;
  // A text that is the value (a quoted text parsed) is not read again as
  // an expression: 'on' stays the text, not the name on.
  if (HoldsParsedText(object, attribute)) {
    parsed = text;
    return true;
  }
  ParseStoredText(object, attribute, text, parsed);
  return true;
}

void ParseTextAttribute(ObjectId object, int32_t attribute, bool evaluate) {
  // Parsed already: storing it again would only invalidate what used it.
  if (!evaluate && HoldsParsedText(object, attribute)) return;
  const ErrorState before = EngineErrorState();
  Value parsed;
  if (!ParseAttributeText(object, attribute, parsed)) return;
  if (!evaluate) {
    // A text that reads as nothing (a name not defined, a syntax fault)
    // stays as it was written: dropping it would lose what the user gave.
    if (parsed.kind == kEmpty) {
      ForgiveNameOfListText(attribute, before);
      return;
    }
    // The parsed value is the attribute's value, not a text to parse again:
    // a quoted text parses to a text, which the upkeep of the write would
    // otherwise read as an expression.
    const ObjectId savedObject = gStoringParsed.object;
    const int32_t savedAttribute = gStoringParsed.attribute;
    gStoringParsed = {object, attribute};
    SetAttribute(object, attribute, parsed);
    gStoringParsed = {savedObject, savedAttribute};
    return;
  }
  const bool probabilistic = attribute == kAttrProbResult;
  Value result;
  seam::EvaluateValue(parsed, result, probabilistic ? 1 : 0);
  parsed.Clear();
  if (ObjectClass(object) == kClassUserFunction) return;
  seam::StoreComputedResult(object, result, probabilistic);
  OnResultStored(object, probabilistic ? 1 : 0);
  if (HasErrorClass(MessageClass::EvaluationError)) {
    ClearErrorState();
    RefreshAttribute(object, probabilistic ? kAttrProbResult : kAttrResult);
    Value recomputed;
    seam::ComputeObjectValue(object, recomputed, probabilistic);
  }
}

namespace {

/* True when v is a list of Numbers: the form of a list of switches. */
bool IsListOfNumbers(const Value &v) {
  if (v.kind != kArray) return false;
  const ArrayRef list = ValueAsArrayRef(v);
  if (list.IsNull() || list.Length() < 1) return false;
  const int32_t stored = list.Body()->IsConstant() ? 1 : list.Length();
  for (int32_t i = 1; i <= stored; ++i)
    if (list.Body()->Element(i).kind != kNumber) return false;
  return true;
}

}  // namespace

void ParseDiscretenessText(ObjectId object) {
  const Value text = GetAttributeCopy(object, kAttrDiscreteness);
  if (text.kind != kText || IsAbortFlagSet()) return;
  Value parsed;
  {
    // The reading is quiet and leaves the error state as it found it: a
    // text that is no list stays as written, which fixes nothing.
    Tex discarded;
    OutputCapture capture(discarded);
    const ErrorState kept = EngineErrorState();
    ClearErrorState();
    ParseStoredText(object, kAttrDiscreteness, text, parsed);
    const bool clean = !IsAbortFlagSet() && EngineErrorState().classBits == 0;
    if (!HasErrorClass(MessageClass::ResourceError)) EngineErrorState() = kept;
    if (!clean || !IsListOfNumbers(parsed)) return;
  }
  const StoringParsed saved = gStoringParsed;
  gStoringParsed = {object, kAttrDiscreteness};
  SetAttribute(object, kAttrDiscreteness, parsed);
  gStoringParsed = saved;
}

void ParseStoredResults(ObjectId object) {
  // The stored lists below and installing the definition empty both
  // results; the texts the file stored for them are kept to be put back.
  const Value midText = GetAttributeCopy(object, kAttrResult);
  const Value probText = GetAttributeCopy(object, kAttrProbResult);
  // A fixed discreteness belongs to the definition read with it:
  // installing that definition again must not forget it.
  ParseDiscretenessText(object);
  const Value findings = GetAttributeCopy(object, kAttrDiscreteness);
  // A Domain or Statedata text whose fault its statement told is not read
  // again: typed input's install does not read it again either.
  // One that does not read is told as it is read, and does not keep the
  // definition from being installed beside it, as the lines of a model file
  // install it before the Domain or Statedata line that follows.
  for (int32_t list : {kAttrStoredResultText, kAttrElementList}) {
    if (ListFaultTold(object, list)) continue;
    const bool abortedBefore = IsAbortFlagSet();
    ParseTextAttribute(object, list, false);
    if (!abortedBefore && IsAbortFlagSet() && !HasErrorClass(MessageClass::ResourceError) &&
        !HasErrorClass(MessageClass::QuietAbort))
      ClearErrorState();
  }
  ParseNameListAttribute(object, kAttrSelfNamedObjects, true);
  ParseNameListAttribute(object, kAttrNamedObjects, false);
  ForEachListedObject(AttributeOidList(object, kAttrNamedObjects), [object](ObjectId x) {
    AddToAttributeList(x, kAttrNamedBy, object);
    return false;
  });

  if (!GetTextAttribute(object, kAttrDefinitionText).IsEmpty()) ChangeDefinition(object);

  if (!IsAborted()) {
    const Tex check = GetTextAttribute(object, kAttrCheckText);
    SetAttribute(object, kAttrCheck, Value());
    if (!check.IsEmpty() && StepsRunAsTyped()) ChangeCheckDefinition(object);
  }

  RestoreStoredResult(object, kAttrResult, midText);
  RestoreStoredResult(object, kAttrProbResult, probText);
  if (findings.kind == kArray && GetAttributeCopy(object, kAttrDiscreteness).kind == kEmpty)
    SetAttribute(object, kAttrDiscreteness, findings);
  // Without its sample a finding would outlive any change upstream.
  if (GetAttributeCopy(object, kAttrProbResult).kind == kEmpty) ForgetSampleFindings(object);
  const bool abortedByResults = IsAbortFlagSet();
  // A failed parse of these two stored values does not stop the rest.
  for (int32_t n : {kAttrStoredValue61, kAttrStoredValue62}) {
    ParseTextAttribute(object, n, false);
    if (!abortedByResults && IsAbortFlagSet()) ClearErrorState();
  }

  if (ClassInCategory(ObjectClass(object), kClassAlias)) {
    const Value definition = GetAttributeCopy(object, kAttrDefinition);
    if (definition.kind == kObjectId) {
      // The target was stored as the definition: it moves to attribute 59
      // and the definition text becomes the catalogue's wording.
      const Tex text = TexFromCString(LoadListString(kReferenceDefinitionText).c_str());
      if (!IsAborted()) {
        if (text.IsEmpty()) RemoveAttribute(object, kAttrDefinitionText);
        else SetAttribute(object, kAttrDefinitionText, TextValue(text));
      }
      SetAttribute(object, kAttrTarget, ObjectIdValue(definition.Id()));
    }
    ParseReferenceText(object);
    const Value target = GetAttributeCopy(object, kAttrTarget);
    if (target.kind == kObjectId) AddToAttributeList(target.Id(), kAttrReferents, object);
  }
}

void ParseNameListAttribute(ObjectId object, int32_t attribute, bool selfAllowed) {
  const Tex text = GetTextAttribute(object, attribute);
  if (text.IsEmpty()) return;
  const int32_t len = text.TrimmedLength();
  OidList list;
  int32_t pos = 1;
  while (pos < len) {
    const int32_t before = pos;
    NameText name;
    // The identifier is read even when it ends the text: a one-character
    // name there would otherwise be lost.
    ReadSecondWord(name, pos, text, true);
    if (name.Length() == 0) break;
    ObjectId id = FindObjectByName(name);
    if (selfAllowed && IsReservedWord(id, kReservedWordSelf)) id = object;
    if (id != 0) OidListInsert(id, list);
    if (pos == before) break;
  }
  if (!list.IsEmpty()) SetListAttribute(object, attribute, list);
}

namespace {
/* The identifier a target text names: its first 255 characters, trailing
** blanks dropped, cut to an upper-case identifier. */
NameText ReferenceTextName(const Tex &text) {
  return UppercaseNameText(NameTextFromPStr255(text.ToPStr255()));
}
}  // namespace

void ParseReferenceText(ObjectId object) {
  const Tex text = GetTextAttribute(object, kAttrTarget);
  if (text.IsEmpty()) return;
  const ObjectId target = FindObjectByName(ReferenceTextName(text));
  if (target != 0) SetAttribute(object, kAttrTarget, ObjectIdValue(target));
}

void RenameInReferenceTexts(const NameText &oldName, const NameText &newName) {
  std::vector<ObjectId> referring;
  TheObjectMap().VisitAll([&](const ObjRef &record) {
    const ObjectId id = record->id;
    if (!ClassInCategory(ObjectClass(id), kClassAlias)) return false;
    const Tex text = GetTextAttribute(id, kAttrTarget);
    if (!text.IsEmpty() && ReferenceTextName(text).Equals(oldName)) referring.push_back(id);
    return false;
  });
  const std::string name(newName.View());
  for (ObjectId id : referring) SetTextAttribute(id, kAttrTarget, TexFromCString(name.c_str()));
}

}  // namespace vosk
