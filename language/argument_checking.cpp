/*
** argument_checking.cpp - one argument against its declaration: evaluation
** by mode, index and variable tests, type tests and coercion, ordering.
*/
#include "language/argument_checking.h"
#include "runtime/service_registry.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "language/parameter_declarations.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/definition_texts.h"
#include "objects/evaluation_reports.h"
#include "objects/object_store_services.h"
#include "objects/record_accessors.h"
#include "objects/value_compute_services.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/number_format.h"
#include "runtime/service_tables.h"
#include "runtime/value.h"

namespace vosk {

namespace {

/* Message numbers of argument checking. */
enum : int32_t {
  // Numbers of the message texts. The three report helpers below fill the placeholders in
  // different orders, so a number must go through the helper whose order its text expects.
  kMsgShouldBeNumeric = 40235,
  kMsgShouldBePositive = 40236,
  kMsgShouldBeText = 40237,
  kMsgShouldBeSample = 40239,
  kMsgShouldBeReference = 40241,
  kMsgNotAscending = 40244,
  kMsgNotDescending = 40245,
  kMsgOrderedManyDimensions = 40246,
  kMsgNotAscendingAlong = 40247,
  kMsgNotDescendingAlong = 40248,
  kMsgCustomType = 40257,
  kMsgNotAnIndex = 40259,
  kMsgCannotCoerce = 40278,
  kMsgNoCoercion = 40279,
  kMsgNotAVariable = 40280,
  kMsgLocalVariable = 40281,
  kMsgNotAVector = 40284,
};

/* The dot operator's token code. */
constexpr int32_t kDotOperator = 40;
/* Abort polling interval of element loops (a power of two). */
constexpr int32_t kAbortPollMask = 2047;

/* Stand-ins until engine start connects the evaluator's own functions. */
void UnconnectedCanonical(Value &, int32_t) { ReportUnconnectedSlot("ArgumentCheckServices", "canonicalizeValue"); }
// Answering false makes CheckArguments reject an index argument as not an index while this slot is
// unconnected.
bool UnconnectedSelfIndexed(ObjectId) {
  ReportUnconnectedSlot("ArgumentCheckServices", "isSelfIndexedList");
  return false;
}
// The cleared result is no array, so IsMonotoneAlong takes the index length as 0 and has nothing
// to compare.
void UnconnectedIndexValue(ObjectId, Value &result) {
  ReportUnconnectedSlot("ArgumentCheckServices", "indexValue");
  result.Clear();
}
// A working default rather than a reporting one: without an installed formatter, numbers become
// text in the current number format.
Tex FormatInCurrentFormat(double number) {
  PStr255 text;
  FormatWithCurrentNumberFormatAsValue(number, text);
  return TexFromPStr255(text);
}
ArrayRef NoCallArguments() { return NullArray(); }
// Object id 0 names no object, so a caller testing the id treats the dot expression as unresolved.
void UnconnectedDot(const Value &, const Value &, Value &result) {
  ReportUnconnectedSlot("ArgumentCheckServices", "evalDotOperator");
  result.AssignObjectId(0);
}

// False means that nothing is out of order, so the ordering test adds no message of its own to the
// unconnected report.
bool UnconnectedOrder(const Value &, const Value &, bool) {
  ReportUnconnectedSlot("ArgumentCheckServices", "outOfOrder");
  return false;
}

// Used in three ways: as the starting set, as the filler for null members at installation, and as
// the reference that the service table registration at the end compares slots with.
const ArgumentCheckServices kDefaults{
    .canonicalizeValue = UnconnectedCanonical,
    .isSelfIndexedList = UnconnectedSelfIndexed,
    .indexValue = UnconnectedIndexValue,
    .formatNumberForText = FormatInCurrentFormat,
    .currentCallArguments = NoCallArguments,
    .evalDotOperator = UnconnectedDot,
    .outOfOrder = UnconnectedOrder,
};
ArgumentCheckServices gServices = kDefaults;

/* Names as the messages show them. */
std::string DisplayName(const NameText &name) { return std::string(name.LowerTail().View()); }
std::string FunctionName(ObjectId function) { return DisplayName(ObjectName(function)); }
// Cuts the name to its first 20 characters before the case change; a shorter name passes whole.
std::string ParameterName(const Value &decl) {
  NameText name;
  name.Assign(ParameterDeclaration::Name(decl).View().substr(0, 20));
  return DisplayName(name);
}
// Copies the word into a string at once, because OrdinalWord may answer its static buffer, which
// the next call overwrites.
std::string Ordinal(const Value &decl) { return OrdinalWord(ParameterDeclaration::Position(decl)); }

/* The usual order: %1% parameter, %2% function, %3% ordinal. */
void ReportAboutParameter(int32_t message, const Value &decl, ObjectId function, const char *fourth = nullptr) {
  // The strings are kept in locals so that the c_str pointers stay valid until the message call
  // returns.
  const std::string p = ParameterName(decl), f = FunctionName(function), o = Ordinal(decl);
  if (fourth != nullptr)
    ReportMessage4(message, p.c_str(), f.c_str(), o.c_str(), fourth, MessageClass::EvaluationError);
  else
    ReportMessage3(message, p.c_str(), f.c_str(), o.c_str(), MessageClass::EvaluationError);
}
/* %1% ordinal, %2% function, %3% parameter. */
void ReportOrdinalFirst(int32_t message, const Value &decl, ObjectId function) {
  const std::string p = ParameterName(decl), f = FunctionName(function), o = Ordinal(decl);
  ReportMessage3(message, o.c_str(), f.c_str(), p.c_str(), MessageClass::EvaluationError);
}
/* %1% type word, %2% parameter, %3% function, %4% ordinal. */
void ReportCoercion(int32_t message, const Value &decl, ObjectId function) {
  // The type word is looked up rather than tabulated: the declared type code is the item number of
  // a reserved word object, whose name is shown.
  const int32_t type = ParameterDeclaration::TypeCode(decl);
  const std::string t = DisplayName(ObjectName(BuiltinOid(kClassReservedWord, type)));
  const std::string p = ParameterName(decl), f = FunctionName(function), o = Ordinal(decl);
  ReportMessage4(message, t.c_str(), p.c_str(), f.c_str(), o.c_str(), MessageClass::EvaluationError);
}

bool IsNumberValue(const Value *v) { return v->kind == kNumber; }
// Zero and NaN both fail, so a NaN substitute of a warning passes the numeric test but not this
// one.
bool IsPositiveValue(const Value *v) {
  return v->kind == kNumber && !std::isnan(ValueAsNumber(*v)) && ValueAsNumber(*v) > 0;
}
bool IsTextValue(const Value *v) { return v->kind == kText; }
bool IsReferenceValue(const Value *v) { return v->kind == kReference; }

/* A deferred warning stands for its substitute until it is reported: a
** type test or a conversion judges the substitute (a NaN for the math and
** comparison warnings), and the warning itself stays to be reported. */
const Value *Judged(const Value *v) {
  // Answers the value itself when it is no warning, when the warning has no report object, or when
  // the report has no substitute. In the last two cases the predicate sees kind kWarning, which
  // the number, text and reference tests refuse.
  if (v->kind != kWarning || v->Pointer() == nullptr) return v;
  const Value *substitute = static_cast<const ReportObject *>(v->Pointer())->SubstituteValue();
  return substitute != nullptr ? substitute : v;
}

/* AllElementsSatisfy, with each Warning judged by its substitute. */
bool AllJudgedElementsSatisfy(const Value &value, ValuePredicate predicate) {
  // The warning is resolved at every level of the recursion, so it is found both as the whole
  // value and as a single cell, and a substitute that is an array is searched in turn.
  const Value *judged = Judged(&value);
  if (judged->kind != kArray) return predicate(judged);
  const ArrayBody *body = ValueAsArray(*judged);
  if (body == nullptr) return true;
  // A constant array stores one element for all its positions, so one test covers the whole
  // length. An array without a body, or of length 0, satisfies any predicate.
  const int32_t n = body->IsConstant() ? 1 : ArrayLength(*judged);
  for (int32_t i = 1; i <= n; ++i)
    if (!AllJudgedElementsSatisfy(*ArrayValueElement(*judged, i), predicate)) return false;
  return true;
}

/* The innermost level of a canonical value: follow first elements. */
const Value *InnermostLevel(const Value &value) {
  // Stays null for a scalar, a null array and an empty outermost array. A level is recorded only
  // when it has an element, so an empty inner level leaves its parent as the answer. The pointer
  // leads into the caller's value and must not outlive it.
  const Value *level = nullptr;
  const Value *v = &value;
  while (v->kind == kArray && v->Pointer() != nullptr && ArrayLength(*v) > 0) {
    level = v;
    v = ArrayValueElement(*v, 1);
  }
  return level;
}

}  // namespace

ArgumentCheckServices &TheArgumentCheckServices() { return gServices; }

// The previous set is copied out before the change, so passing it back later restores it. Null
// members are filled in the local copy first; the code in this module can therefore call each slot
// without testing it.
ArgumentCheckServices InstallArgumentCheckServices(const ArgumentCheckServices &services) {
  const ArgumentCheckServices previous = gServices;
  ArgumentCheckServices s = services;
  FillDefault(s.canonicalizeValue, kDefaults.canonicalizeValue);
  FillDefault(s.isSelfIndexedList, kDefaults.isSelfIndexedList);
  FillDefault(s.indexValue, kDefaults.indexValue);
  FillDefault(s.formatNumberForText, kDefaults.formatNumberForText);
  FillDefault(s.currentCallArguments, kDefaults.currentCallArguments);
  FillDefault(s.evalDotOperator, kDefaults.evalDotOperator);
  FillDefault(s.outOfOrder, kDefaults.outOfOrder);
  gServices = s;
  return previous;
}

void ResetArgumentCheckServices() { gServices = kDefaults; }

const char *OrdinalWord(int32_t n) {
  static const char *const kWords[] = {"first",   "second",   "third",      "fourth",     "fifth",
                                       "sixth",   "seventh",  "eighth",     "ninth",      "tenth",
                                       "eleventh", "twelfth", "thirteenth", "fourteenth", "fifteenth"};
  if (n >= 1 && n <= 15) return kWords[n - 1];
  // Reached for 16 and above and also for 0 and negative numbers. The buffer is shared by all
  // calls, so a caller that needs two ordinals must copy the first.
  static char buffer[24];
  // The remainder is taken before abs, which keeps the smallest int32_t from overflowing. For 111
  // the last two digits are 11 and the suffix stays "th"; for 121 they are 21, and the last digit
  // 1 gives "st".
  const int32_t lastTwo = std::abs(n % 100);
  const char *suffix = "th";
  if (lastTwo < 11 || lastTwo > 13) {
    switch (std::abs(n % 10)) {
      case 1: suffix = "st"; break;
      case 2: suffix = "nd"; break;
      case 3: suffix = "rd"; break;
      default: break;
    }
  }
  std::snprintf(buffer, sizeof buffer, "%d%s", n, suffix);
  return buffer;
}

// A scalar has no level and so answers false, which is why CheckArgumentType refuses it for a
// kQualSample parameter.
bool IsRunInnermost(const Value &value) {
  const Value *level = InnermostLevel(value);
  return level != nullptr && ArrayIndexOid(*level) == kRunObjectId;
}

std::vector<ObjectId> DimensionListByFirstElement(const Value &value) {
  std::vector<ObjectId> ids;
  for (const Value *v = &value; v->kind == kArray && v->Pointer() != nullptr;) {
    ids.push_back(ArrayIndexOid(*v));
    // The index of an empty level is still listed, but the walk ends there because no first
    // element leads deeper.
    if (ArrayLength(*v) == 0) break;
    v = ArrayValueElement(*v, 1);
  }
  return ids;
}

// Works by recursion from the outside in. For a value over A (2 long) and B (3 long), the slice
// along B at 2 keeps the A level and takes the second cell of each row, giving 2 cells over A. An
// index that does not occur leaves a rebuilt value of the same shape.
Value SliceAlong(const Value &value, ObjectId index, int32_t k) {
  if (value.kind != kArray || value.Pointer() == nullptr) return value;
  // The level over the wanted index disappears here and its element k stands in its place. No
  // range test is made on k; the caller must keep it within 1 to the level's length.
  if (ArrayIndexOid(value) == index) return *ArrayValueElement(value, k);
  const int32_t n = ArrayLength(value);
  ArrayRef slice(n, false);
  Value result;
  result.SetArray(slice);
  // When no array could be made, the null array is the answer and the descriptor and elements are
  // not touched.
  if (slice.IsNull()) return result;
  CopyArrayDescriptor(value, result);
  for (int32_t i = 1; i <= n; ++i) SetArrayValueElement(result, i, SliceAlong(*ArrayValueElement(value, i), index, k));
  return result;
}

// Unlike AllJudgedElementsSatisfy, this hands a warning to the predicate as it is, without looking
// at its substitute.
bool AllElementsSatisfy(const Value &value, ValuePredicate predicate) {
  if (value.kind != kArray) return predicate(&value);
  const ArrayBody *body = ValueAsArray(value);
  if (body == nullptr) return true;
  const int32_t n = body->IsConstant() ? 1 : ArrayLength(value);
  for (int32_t i = 1; i <= n; ++i)
    if (!AllElementsSatisfy(*ArrayValueElement(value, i), predicate)) return false;
  return true;
}

// Works on a single value; CoerceElements takes arrays apart before calling it. A number passes
// with changed untouched, which spares the caller a copy.
bool CoerceToNumber(Value &value, bool &changed) {
  switch (value.kind) {
    case kNumber: return true;
    case kEmpty:
    case kNull:
      value.SetNumber(0);
      changed = true;
      return true;
    case kText: {
      const ObjectId context = CurrentEvalObject();
      Value parsed;
      // The cheaper reading as a formatted literal comes first. Only text it refuses goes through
      // the full definition parser, whose two object lists are not used here.
      if (!TryParseFormattedLiteralText(context, value, parsed)) {
        OidList first, second;
        ParseDefinitionText(context, ValueAsText(value), parsed, first, second);
        // Errors of this trial parse are cleared so that the user sees the coercion message of
        // CoerceArgument instead of a syntax error about text that was never meant as a
        // definition.
        if (HasErrorClass(MessageClass::SyntaxError) || HasErrorClass(MessageClass::ReadSyntaxError) ||
            HasErrorClass(MessageClass::UnknownNameError) || IsAbortFlagSet()) {
          ClearErrorState();
          return false;
        }
      }
      // Text may parse well and still be no plain number, for instance when it yields an
      // expression or an object; it is refused rather than evaluated.
      if (parsed.kind != kNumber) return false;
      value = parsed;
      changed = true;
      return true;
    }
    default: return false;
  }
}

// Conversion comes before the sign test, so Null and Empty become 0 and then fail, while the text
// "3" passes as 3. On failure the value may already be converted, so the caller must not go on
// using it.
bool CoerceToPositive(Value &value, bool &changed) {
  if (!CoerceToNumber(value, changed)) return false;
  return IsPositiveValue(&value);
}

bool CoerceToText(Value &value, bool &changed) {
  switch (value.kind) {
    case kText: return true;
    // The text depends on the number format the service applies, so the same number can give
    // different texts for different evaluated objects.
    case kNumber: value.SetText(gServices.formatNumberForText(ValueAsNumber(value))); break;
    case kNull: value.SetText(TexFromCString("Null")); break;
    case kEmpty: value.SetText(Tex()); break;
    default: return false;
  }
  changed = true;
  return true;
}

bool CoerceToReference(Value &value, bool &changed) {
  if (value.kind == kReference) return true;
  // Any kind can be boxed, so this fails only when no box is obtained. The box holds a copy, which
  // lets the value itself be overwritten with the reference afterwards. In an array each cell is
  // boxed separately, since CoerceElements descends first.
  Value *box = NewBoxedCopy(&value);
  if (box == nullptr) return false;
  Value reference;
  reference.InitKind(kReference);
  reference.SetPointer(box);
  value = reference;
  changed = true;
  return true;
}

bool CoerceElements(Value &value, ValueConverter converter, bool &changed) {
  if (value.kind == kWarning) {
    // A warning whose substitute needs no conversion stays to be reported;
    // otherwise its converted substitute takes its place, and the warning,
    // which the converted value can no longer carry to the end of the
    // computation, is reported now.
    Value substitute = *Judged(&value);
    // No substitute was found, so the converter judges the warning itself: CoerceToNumber refuses
    // it and CoerceToReference boxes it.
    if (substitute.kind == kWarning) return converter(value, changed);
    bool substituteChanged = false;
    if (!CoerceElements(substitute, converter, substituteChanged)) return false;
    if (substituteChanged) {
      // The report is reached through the old value, so it has to be used before the substitute is
      // assigned over it.
      if (const auto *report = static_cast<const ReportObject *>(value.Pointer())) ReportWarningMessage(*report);
      value = substitute;
      changed = true;
    }
    return true;
  }
  if (value.kind != kArray) return converter(value, changed);
  const ArrayBody *body = ValueAsArray(value);
  if (body == nullptr) return true;
  const bool constant = body->IsConstant();
  const int32_t length = ArrayLength(value);
  const int32_t n = constant ? 1 : length;
  Value copy;  // made at the first element that changes
  for (int32_t i = 1; i <= n; ++i) {
    // An abort ends the work with success and without the partial copy, so no coercion message is
    // added to the abort. CheckArguments looks at the abort flag right after the coercion and
    // drops the result.
    if (IsAbortFlagSet()) return true;
    // The mask lets the poll through only when i is a multiple of 2048, so shorter arrays do not
    // pay for it.
    if ((i & kAbortPollMask) == 0 && IsAborted()) return true;
    Value element = *ArrayValueElement(value, i);
    bool elementChanged = false;
    if (!CoerceElements(element, converter, elementChanged)) return false;
    // An Empty copy means that nothing has changed yet. If element 3 of 5 is the first to change,
    // the copy is made now, elements 1 and 2 are carried over, and from here on each element is
    // stored, changed or not. The constant property is kept, so a constant array still holds one
    // element.
    if (elementChanged && copy.kind == kEmpty) {
      ArrayRef fresh(length, constant);
      if (fresh.IsNull()) return false;
      copy.SetArray(fresh);
      CopyArrayDescriptor(value, copy);
      for (int32_t j = 1; j < i; ++j) SetArrayValueElement(copy, j, *ArrayValueElement(value, j));
    }
    if (copy.kind == kEmpty) continue;
    if (constant)
      ValueAsArray(copy)->SetConstant(element);
    else
      SetArrayValueElement(copy, i, element);
  }
  // The array is replaced only after all elements were converted; a refusal midway leaves the
  // caller's array as it was.
  if (copy.kind != kEmpty) {
    value = copy;
    changed = true;
  }
  return true;
}

Value &CoerceArgument(const Value &decl, Value &result, const Value &value, ObjectId function) {
  ValueConverter converter = nullptr;
  switch (ParameterDeclaration::TypeCode(decl)) {
    case kQualNumeric: converter = CoerceToNumber; break;
    case kQualPositive: converter = CoerceToPositive; break;
    case kQualText: converter = CoerceToText; break;
    case kQualReference: converter = CoerceToReference; break;
    default: break;
  }
  // The result is emptied before the value is read, so the two must be different objects.
  // CheckArguments keeps to this by passing val and tmp.
  result.Clear();
  // Only four declared types have a converter. A custom type, or no type at all, combined with
  // coercion ends here.
  if (converter == nullptr) {
    ReportCoercion(kMsgNoCoercion, decl, function);
    return result;
  }
  Value converted = value;
  bool changed = false;
  if (!CoerceElements(converted, converter, changed)) {
    ReportCoercion(kMsgCannotCoerce, decl, function);
    return result;
  }
  result = converted;
  return result;
}

bool CheckArgumentType(const Value &decl, const Value &value, ObjectId function, int32_t mode) {
  int32_t message = 0;
  std::string customName;
  // At most one message is kept and reported after the switch. A declaration without one of these
  // types accepts any value here.
  switch (ParameterDeclaration::TypeCode(decl)) {
    case kQualNumeric:
      if (!AllJudgedElementsSatisfy(value, IsNumberValue)) message = kMsgShouldBeNumeric;
      break;
    case kQualPositive:
      if (!AllJudgedElementsSatisfy(value, IsPositiveValue)) message = kMsgShouldBePositive;
      break;
    case kQualText:
      if (!AllJudgedElementsSatisfy(value, IsTextValue)) message = kMsgShouldBeText;
      break;
    case kQualReference:
      if (!AllJudgedElementsSatisfy(value, IsReferenceValue)) message = kMsgShouldBeReference;
      break;
    case kQualCustomType: {
      const Tex name = ParameterDeclaration::CustomTypeName(decl);
      const CustomTypePredicate predicate = FindCustomType(name);
      // A type name without a registered predicate is reported in the same way as a value that
      // fails its predicate.
      if (predicate == nullptr || !AllJudgedElementsSatisfy(value, predicate)) {
        message = kMsgCustomType;
        customName = std::string(name.View().substr(0, 79));
      }
      break;
    }
    default: break;
  }
  (void)mode;
  // This test comes after the type test and overwrites its message, so a value that fails both is
  // reported only as not being a sample.
  if (ParameterDeclaration::Mode(decl) == kQualSample && !IsRunInnermost(value)) message = kMsgShouldBeSample;
  if (message == 0) return true;
  ReportAboutParameter(message, decl, function, message == kMsgCustomType ? customName.c_str() : nullptr);
  return false;
}

// Answers one of three things: an object id, the parameter reference itself when it is bound to
// something other than an object, or object id 0 when nothing was named. CheckArguments chooses
// its message by telling these apart.
Value &ResolveIndexArgument(Value &result, const Value &argument) {
  switch (argument.kind) {
    case kObjectId:
      result = argument;
      return result;
    case kExpr: {
      const ExprNode *node = static_cast<const ExprNode *>(argument.Pointer());
      if (node != nullptr && node->op == kDotOperator) {
        Value left, applied;
        // Only the left operand is evaluated, in mode 0; the right one is passed on as written.
        // The abort flag is tested after each step because a failed evaluation leaves nothing
        // meaningful to apply or to return.
        seam::EvaluateValue(*node->operand[0], left, 0);
        if (!IsAbortFlagSet()) gServices.evalDotOperator(left, *node->operand[1], applied);
        if (!IsAbortFlagSet() && applied.kind == kObjectId) {
          result = applied;
          return result;
        }
      }
      break;
    }
    case kParameterRef: {
      const ArrayRef args = gServices.currentCallArguments();
      const int32_t n = argument.Id();
      // A reference past the end of the current frame's arguments cannot be looked up and falls
      // through to object id 0.
      if (n > args.Length()) break;
      Value bound;
      args.GetElement(n, bound);
      // The reference is followed one step only, into the innermost call frame.
      if (bound.kind == kObjectId)
        result = bound;
      else
        result = argument;
      return result;
    }
    default: break;
  }
  result.Clear();
  result.AssignObjectId(0);
  return result;
}

Value &CheckArguments(const Value &decl, Value &result, const Value &argument, ObjectId function, int32_t mode) {
  // An omitted optional argument gets its declared default at once, without evaluation, coercion
  // or a type test.
  if (ParameterDeclaration::IsOptional(decl) && argument.kind == kEmpty) {
    result = ParameterDeclaration::DefaultValue(decl);
    return result;
  }
  // Two values run side by side: tmp is what the type test or coercion looks at, val is what the
  // caller receives. For an index parameter they differ: tmp holds the index's elements while val
  // holds its object id.
  Value tmp, val;
  bool evaluated = true;
  const int32_t declMode = ParameterDeclaration::Mode(decl);
  switch (declMode) {
    case kQualDeterm:
    case kQualProb:
    case kQualSample:
    case kQualContext: {
      // A kQualContext parameter follows the caller's mode; kQualDeterm is fixed to 0, and
      // kQualProb and kQualSample to 1.
      const int32_t evalMode = declMode == kQualDeterm ? 0 : declMode == kQualContext ? mode : 1;
      seam::EvaluateValue(argument, tmp, evalMode);
      val = tmp;
      break;
    }
    case kQualExpression:
      tmp = argument;
      val = tmp;
      // The argument is handed on as written, so the reordering of dimensions at the end must be
      // skipped.
      evaluated = false;
      break;
    case kQualIndex: {
      ResolveIndexArgument(val, argument);
      const ObjectId id = val.kind == kObjectId ? val.Id() : 0;
      if (id == 0 || !gServices.isSelfIndexedList(id)) {
        const std::string written(ParameterDeclaration::Name(decl).View().substr(0, 20));
        const std::string f = FunctionName(function), o = Ordinal(decl);
        ReportMessage3(kMsgNotAnIndex, written.c_str(), f.c_str(), o.c_str(), MessageClass::EvaluationError);
        result.Clear();
        return result;
      }
      gServices.indexValue(id, tmp);
      break;
    }
    case kQualVariable:
    case kQualLocalVariable: {
      ResolveIndexArgument(val, argument);
      const bool isObject = val.kind == kObjectId && val.Id() != 0;
      if (!isObject) {
        // A parameter reference that stays unresolved is accepted silently for kQualLocalVariable
        // and reported for kQualVariable. There is no return after the report; the abort test
        // below the switch ends the call.
        if (val.kind == kParameterRef && declMode == kQualVariable)
          ReportOrdinalFirst(kMsgLocalVariable, decl, function);
        else if (val.kind != kParameterRef)
          ReportOrdinalFirst(kMsgNotAVariable, decl, function);
      }
      break;
    }
    default: break;
  }
  if (IsAborted()) {
    result.Clear();
    return result;
  }
  // With a declared index list this test is skipped. Without one, a vector must have exactly one
  // dimension, whichever index it runs over.
  if (ParameterDeclaration::IsVector(decl) && ParameterDeclaration::Dimensions(decl).kind != kArray &&
      DimensionCount(val) != 1) {
    ReportOrdinalFirst(kMsgNotAVector, decl, function);
    result.Clear();
    return result;
  }
  if (ParameterDeclaration::IsCoerce(decl)) {
    // A failed coercion leaves val Empty and has reported its message; the abort test that follows
    // ends the call.
    CoerceArgument(decl, val, tmp, function);
  } else if (!CheckArgumentType(decl, tmp, function, mode)) {
    result.Clear();
    return result;
  }
  if (IsAbortFlagSet()) {
    result.Clear();
    return result;
  }
  if (evaluated) gServices.canonicalizeValue(val, mode);
  result = val;
  return result;
}

namespace {

bool IsUnnamedLevel(const Value &v) {
  return v.kind == kArray && v.Pointer() != nullptr && ArrayKind(v) == kByIndex && ArrayIndexOid(v) == 0;
}

/* Two neighbouring slices of one value have the same shape. The operators
** refuse to combine two arrays over the unnamed dimension, so a level over
** it is compared here, element with element; the named levels below it are
** left to the comparison. */
bool SlicesOutOfOrder(const Value &p, const Value &c, bool ascending) {
  // Falls back to the comparison service as soon as either side is not an unnamed level or the
  // lengths differ. Otherwise the first pair of elements out of order decides: [1,2] before [1,1]
  // fails an ascending order at its second element.
  if (!IsUnnamedLevel(p) || !IsUnnamedLevel(c) || ArrayLength(p) != ArrayLength(c))
    return gServices.outOfOrder(p, c, ascending);
  const int32_t n = ArrayLength(p);
  for (int32_t i = 1; i <= n; ++i) {
    if (IsAbortFlagSet()) return false;
    if (SlicesOutOfOrder(*ArrayValueElement(p, i), *ArrayValueElement(c, i), ascending)) return true;
  }
  return false;
}

}  // namespace

bool IsMonotoneAlong(const Value &decl, const Value &value, ObjectId index, bool ascending) {
  (void)decl;
  // Values that cannot be tested along the index count as ordered: scalars, null arrays, values
  // whose outermost level is Run while another index is asked for, and named outer levels when the
  // unnamed dimension is asked for.
  if (value.kind != kArray || value.Pointer() == nullptr) return true;
  const ObjectId outer = ArrayIndexOid(value);
  if (index != kRunObjectId && outer == kRunObjectId) return true;
  if (index == 0 && outer != 0) return true;
  int32_t n = 0;
  if (index == 0) {
    n = ArrayLength(value);
  } else {
    // A named index may lie at any depth, so its length comes from its own element list and not
    // from the outermost level.
    Value elements;
    gServices.indexValue(index, elements);
    n = elements.kind == kArray ? ArrayLength(elements) : 0;
  }
  if (n < 2) return true;
  // Comparing neighbours is enough for the whole order. For 1, 3, 2 ascending the pair 1, 3 passes
  // and 3, 2 fails. Equal neighbours pass, since the service looks for strictly greater or
  // smaller. Each slice is reused as the next left side.
  Value p = SliceAlong(value, index, 1);
  for (int32_t k = 2; k <= n; ++k) {
    if (IsAbortFlagSet()) return true;
    Value c = SliceAlong(value, index, k);
    if (SlicesOutOfOrder(p, c, ascending)) return false;
    p = c;
  }
  return true;
}

// An empty declared list still answers true with count 0, so a caller needing an index must test
// the count as well.
bool DeclaredIndexIds(const Value &decl, const ArrayRef &arguments, IndexIdSet &ids) {
  const Value &dims = ParameterDeclaration::Dimensions(decl);
  if (dims.kind != kArray) return false;
  const int32_t count = ArrayLength(dims);
  ids.count = static_cast<uint8_t>(count);
  for (int32_t i = 1; i <= count && i <= kMaxDeclaredIndexes; ++i) {
    Value entry = *ArrayValueElement(dims, i);
    // The entry is replaced by the argument of the call being bound. If that is again a parameter
    // reference, it belongs to the calling function and is looked up in the current frame by the
    // kParameterRef case below: two steps in all.
    if (entry.kind == kParameterRef) arguments.GetElement(entry.Id(), entry);
    int16_t &slot = ids.ids[i - 1];
    switch (entry.kind) {
      case kObjectId: slot = entry.Id(); break;
      case kExpr: {
        const ExprNode *node = static_cast<const ExprNode *>(entry.Pointer());
        if (node != nullptr && node->op == kDotOperator) {
          Value resolved;
          ResolveIndexArgument(resolved, entry);
          // After an abort the slot keeps what the caller put there, so the set should be zeroed
          // beforehand, as CheckOrdering does.
          if (!IsAbortFlagSet()) slot = resolved.kind == kObjectId ? resolved.Id() : 0;
        } else {
          ReportText("Bad index declaration", MessageClass::EvaluationError);
        }
        break;
      }
      case kParameterRef: {
        Value bound;
        gServices.currentCallArguments().GetElement(entry.Id(), bound);
        if (bound.kind == kObjectId)
          slot = bound.Id();
        else
          ReportText("Bad index parameter", MessageClass::EvaluationError);
        break;
      }
      default: ReportText("Bad index parameter", MessageClass::EvaluationError); break;
    }
  }
  return true;
}

bool CheckOrdering(const Value &decl, const Value &argument, const ArrayRef &arguments, ObjectId function) {
  const int32_t order = ParameterDeclaration::Order(decl);
  if (order != kQualAscending && order != kQualDescending) return true;
  const bool ascending = order == kQualAscending;
  IndexIdSet ids{};
  // With a declared index list only the first index is tested, and the message names it.
  if (DeclaredIndexIds(decl, arguments, ids) && ids.count > 0) {
    if (IsMonotoneAlong(decl, argument, ids.ids[0], ascending)) return true;
    const std::string index = DisplayName(ObjectName(ids.ids[0]));
    ReportAboutParameter(ascending ? kMsgNotAscendingAlong : kMsgNotDescendingAlong, decl, function, index.c_str());
    return false;
  }
  std::vector<ObjectId> dims = DimensionListByFirstElement(argument);
  // Run does not count as a dimension of the order: a value over A and Run is tested along A,
  // while one over A and B is refused because it is not clear which index the order follows. A
  // value over Run alone leaves the list empty and passes.
  if (!dims.empty() && dims.back() == kRunObjectId) dims.pop_back();
  if (dims.size() > 1) {
    ReportAboutParameter(kMsgOrderedManyDimensions, decl, function);
    return false;
  }
  if (IsMonotoneAlong(decl, argument, dims.empty() ? 0 : dims.front(), ascending)) return true;
  ReportAboutParameter(ascending ? kMsgNotAscending : kMsgNotDescending, decl, function);
  return false;
}

void CollectArrayObjectIds(const Value &decl, OidList &list) {
  if (decl.kind != kArray) return;
  const Value &dims = ParameterDeclaration::Dimensions(decl);
  if (dims.kind != kArray) return;
  const int32_t n = ArrayLength(dims);
  for (int32_t i = 1; i <= n; ++i) {
    const Value &entry = *ArrayValueElement(dims, i);
    // Parameter references and dot expressions are passed over, because they name an object only
    // during a call.
    if (entry.kind == kObjectId) OidListInsert(entry.Id(), list);
  }
}

}  // namespace vosk

namespace vosk {
namespace {
// Listed so that a slot left on its stand-in after start can be named.
const bool kListed = RegisterServiceTable(
    "ArgumentCheckServices", &gServices, &kDefaults, sizeof(ArgumentCheckServices),
    {
     VOSK_SERVICE_SLOT(ArgumentCheckServices, canonicalizeValue),
     VOSK_SERVICE_SLOT(ArgumentCheckServices, isSelfIndexedList),
     VOSK_SERVICE_SLOT(ArgumentCheckServices, indexValue),
     VOSK_OWNED_SLOT(ArgumentCheckServices, formatNumberForText),
     VOSK_SERVICE_SLOT(ArgumentCheckServices, currentCallArguments),
     VOSK_SERVICE_SLOT(ArgumentCheckServices, evalDotOperator),
     VOSK_SERVICE_SLOT(ArgumentCheckServices, outOfOrder),
    });
}  // namespace
}  // namespace vosk
