/*
** call_binding.cpp - building a ParameterList from a declaration text and
** binding a call's arguments against it.
*/
#include "language/call_binding.h"

#include <string>
#include <vector>

#include "language/argument_checking.h"
#include "language/parameter_declarations.h"
#include "objects/attribute_store.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/value.h"
#include "scripts/line_reader.h"

namespace vosk {

namespace {

// Turns a declaration text into an array of parameter records and later runs a call's arguments
// through those records. FromDeclaration fills the array that the lookup methods read, and
// finishes by rejecting index lists that name optional parameters. BindArguments checks each
// argument against its record, gathers the declared indexes and passes both to the evaluator held
// in gEvaluator, which is shared by all lists. Parameter numbers are 1-based, and record i sits at
// element i + 1. The abort flag ends work early in both phases.
constexpr int32_t kMsgOptionalIndexParameter = 40262;

// Answers true although nothing was evaluated: false would make BindArguments report a second
// error about the function's class.
bool NoCallEvaluator(ObjectId, const ArrayRef &, const BoundParameterIndexes *, int32_t, int32_t, Value &result) {
  result.Clear();
  ReportText("Calls of functions with declared parameters cannot be evaluated yet", MessageClass::InternalError);
  return true;
}
BoundCallEvaluator gEvaluator = NoCallEvaluator;

// Parameter returns a reference, so its out-of-range answer needs an object that outlives the
// call.
const Value &EmptyValue() {
  static const Value empty;
  return empty;
}

std::string Cut20(const Tex &name) { return std::string(name.View().substr(0, 20)); }

}  // namespace

BoundCallEvaluator InstallBoundCallEvaluator(BoundCallEvaluator evaluator) {
  const BoundCallEvaluator previous = gEvaluator;
  gEvaluator = evaluator != nullptr ? evaluator : NoCallEvaluator;
  return previous;
}

void ParameterList::FromDeclaration(const Tex &declaration, ObjectId function) {
  array_ = NullArray();
  EngineErrorState().declarationErrorObject = function;
  ParameterTextList texts;
  ParseParameterList(texts, declaration);
  const int32_t n = texts.Count();
  ArrayRef array(n + 1, false);
  if (array.IsNull()) return;
  Value list;
  list.SetArray(array);
  SetArrayValueElement(list, 1, ObjectIdValue(function));
  // The records below are written through list but read back through array_, so both must keep
  // sharing one body.
  array_ = array;
  if (IsAbortFlagSet()) return;
  for (int32_t i = 1; i <= n; ++i) {
    const ArrayRef decl = ParseParameterDeclaration(i, texts);
    Value element;
    element.SetArray(decl);
    SetArrayValueElement(list, i + 1, element);
  }
  // Runs only once every record is stored, because an index list may name a parameter declared
  // after it.
  CheckOptionalIndexParameters(texts);
}

const Value &ParameterList::Parameter(int32_t i) const {
  // Count is 0 for a null array, so every index ends here and the body is never touched.
  if (i < 1 || i > Count()) return EmptyValue();
  return array_.Body()->Element(i + 1);
}

int32_t ParameterList::FindParameter(const Tex &name) const {
  for (int32_t i = 1; i <= Count(); ++i) {
    const Value &decl = Parameter(i);
    if (decl.kind == kArray && ParameterDeclaration::Name(decl).EqualsIgnoringCase(name)) return i;
  }
  return 0;
}

ObjectId ParameterList::FunctionOid() const {
  if (array_.IsNull()) return 0;
  Value head;
  array_.GetElement(1, head);
  return head.kind == kObjectId ? head.Id() : 0;
}

Tex ParameterList::DeclarationText() const {
  std::string text;
  for (int32_t i = 1; i <= Count(); ++i) {
    if (i > 1) text += ',';
    const Value &decl = Parameter(i);
    if (decl.kind == kArray) text += ParameterDeclaration::Name(decl).View();
  }
  return TexFromChars(text.data(), static_cast<int32_t>(text.size()));
}

void ParameterList::CheckOptionalIndexParameters(const ParameterTextList &texts) const {
  for (int32_t i = 1; i <= Count(); ++i) {
    const Value &decl = Parameter(i);
    if (decl.kind != kArray) continue;
    const Value &dims = ParameterDeclaration::Dimensions(decl);
    if (dims.kind != kArray) continue;
    for (int32_t e = 1; e <= ArrayLength(dims); ++e) {
      const Value &entry = *ArrayValueElement(dims, e);
      if (entry.kind != kParameterRef) continue;
      const int32_t k = entry.Id();
      const Value &target = Parameter(k);
      if (target.kind != kArray || !ParameterDeclaration::IsOptional(target)) continue;
      // While reports are held the throw alone signals the failure, and the input text and token
      // position stay unchanged.
      if (DeclarationReportsHeld()) throw xParameterParseErr();
      const std::string first = OrdinalWord(i);
      const std::string second = OrdinalWord(k);
      const std::string nameI = Cut20(ParameterDeclaration::Name(decl));
      const std::string nameK = Cut20(ParameterDeclaration::Name(target));
      SetInputText(texts.Text());
      // The error position comes from the optional parameter k, not from parameter i whose index
      // list names it.
      SetTokenStart(texts.Entry(k).qualifierPosition + 1);
      ReportMessage4(kMsgOptionalIndexParameter, first.c_str(), second.c_str(), nameI.c_str(), nameK.c_str(),
                     MessageClass::DeclarationError);
      throw xParameterParseErr();
    }
  }
}

Value &ParameterList::BindArguments(Value &result, const ArrayRef &arguments, int32_t mode) const {
  const int32_t n = Count();
  if (IsAbortFlagSet()) {
    result.Clear();
    return result;
  }
  ArrayRef boundArray(n, false);
  Value bound;
  bound.SetArray(boundArray);
  const int32_t m = arguments.Length();
  const ObjectId function = FunctionOid();
  for (int32_t i = 1; i <= n && !IsAbortFlagSet(); ++i) {
    Value argument;
    // With n = 3 and m = 2, argument 3 stays Empty but still goes through CheckArguments.
    if (i <= m) arguments.GetElement(i, argument);
    Value checked;
    const Value &decl = Parameter(i);
    if (decl.kind == kArray) {
      CheckArguments(decl, checked, argument, function, mode);
      // Ordering is tested on the checked value, so it is skipped once the check has raised the
      // abort flag.
      if (!IsAbortFlagSet()) CheckOrdering(decl, checked, arguments, function);
    }
    SetArrayValueElement(bound, i, checked);
  }
  if (IsAbortFlagSet() || boundArray.IsNull()) {
    result.Clear();
    return result;
  }
  // Slot i - 1 belongs to parameter i; one without a record keeps the defaults, so the count still
  // matches the bound array. The vector dies on return, so an evaluator must not keep the pointer.
  std::vector<BoundParameterIndexes> indexes(static_cast<size_t>(n));
  for (int32_t i = 1; i <= n; ++i) {
    const Value &decl = Parameter(i);
    if (decl.kind != kArray) continue;
    BoundParameterIndexes &slot = indexes[static_cast<size_t>(i - 1)];
    slot.declared = DeclaredIndexIds(decl, arguments, slot.ids);
    slot.all = ParameterDeclaration::IsAll(decl);
  }
  if (!gEvaluator(function, boundArray, indexes.data(), n, mode, result)) {
    result.Clear();
    ReportText("A function of this class cannot be called with declared parameters", MessageClass::InternalError);
  }
  return result;
}

}  // namespace vosk
