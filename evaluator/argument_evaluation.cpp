/*
** argument_evaluation.cpp - arguments by signature letters, their type
** tests and the messages about wrong types and counts.
*/
#include "evaluator/argument_evaluation.h"

#include <cmath>
#include <limits>

#include "evaluator/builtin_table.h"
#include "evaluator/call_services.h"
#include "objects/call_argument_substitution.h"
#include "evaluator/expr_evaluation.h"
#include "evaluator/value_evaluation.h"
#include "language/argument_checking.h"
#include "objects/class_categories.h"
#include "objects/definition_texts.h"
#include "objects/record_accessors.h"
#include "objects/remembered_objects.h"
#include "objects/object_store_services.h"
#include "runtime/array.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/expr_node.h"
#include "runtime/messages.h"
#include "runtime/number_format.h"
#include "runtime/object_names.h"
#include "runtime/pstr255.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/value.h"
#include "scripts/time_step.h"

namespace vosk {
namespace {

// Turns the arguments of a call into evaluated values as directed by a signature, one letter per
// argument, and reports those of the wrong type or number. Both signature entry points feed one
// shared walk, which passes each argument and its letter to EvaluateArgumentByCode. That function
// evaluates, substitutes or merely copies the argument, tests the result and builds the message
// when the test fails. Failure travels back through the ok reference, and the engine's abort flag
// is polled after evaluations because they can stop midway.
constexpr int32_t kDotOperator = 40;
constexpr int32_t kUserFunctionClass = 6;
constexpr int32_t kPluginFunctionClass = 5;
constexpr int32_t kBuiltinFunctionClass = 4;
constexpr int32_t kFunctionCategoryMask = 12;
constexpr int32_t kAttributeOwnerCategory = 17;
constexpr int32_t kReservedWordLetterItem = 29;
// Reserved words 0 to 17, and word 69 below, are refused as arguments whatever the letter.
constexpr int32_t kLastTypeReservedWord = 17;
constexpr int32_t kTypeReservedWordText = 69;

constexpr const char *kTimeInDynamicLoopWarning =
    "Encountered application of an array function over the Time index from within a dynamic loop.  "
    "The semantics of this operation may be different than you expect.";

/* The type-name item (catalogue list 1017) of each letter. */
int32_t TypeNameItem(char letter) {
  // Letters that share an item read the same in messages. Letter 'a' is no signature letter here:
  // EvaluateArgumentByCode passes it when it refuses a reserved word.
  switch (letter) {
    case 'A': case 'b': return 2;
    case 'B': return 3;
    case 'F': return 4;
    case 'E': case 'Q': return 5;
    case 'J': return 6;
    case 'O': return 7;
    case 'T': return 8;
    case 'U': return 9;
    case 'M': case 'R': return 10;
    case 'G': return 11;
    case 'I': case 'Z': return 12;
    case 'V': return 13;
    case 'W': return 14;
    case 'a': return kReservedWordLetterItem;
    case 'H': return 31;
    case 'S': case 'd': return 32;
    default: return 1;
  }
}

std::string TypeName(char letter) { return LoadListString(kArgumentTexts, static_cast<uint16_t>(TypeNameItem(letter))); }

/* Calls f on every element of an array (the one element of a constant
** one) until it answers false. */
template <class F>
bool EveryElement(const Value &array, F f) {
  // A null body counts as "every element passes", so callers that need a real array test
  // IsNonNullArray first.
  ArrayBody *body = ValueAsArray(array);
  if (body == nullptr) return true;
  // A constant array of 1000 elements costs one call of f, and an empty array none, which makes
  // the answer true.
  const int32_t n = body->IsConstant() ? (body->count > 0 ? 1 : 0) : body->count;
  for (int32_t i = 1; i <= n; ++i) {
    if (!f(body->Element(i))) return false;
  }
  return true;
}

bool IsNonNullArray(const Value &v) { return v.kind == kArray && v.payload.pointer != nullptr; }

bool IsArrayOfNumbers(const Value &v) {
  if (!IsNonNullArray(v)) return false;
  // Nested arrays pass if their leaves are all numbers, and so does an empty array at any level.
  return EveryElement(v, [](const Value &e) { return e.kind == kNumber || (IsArrayOfNumbers(e)); });
}

bool AllWithin(const Value &v, double low, double high) {
  // Both bounds are inclusive; NaN fails both comparisons and is refused.
  if (v.kind == kNumber) return v.payload.number >= low && v.payload.number <= high;
  if (!IsNonNullArray(v)) return false;
  return EveryElement(v, [&](const Value &e) { return AllWithin(e, low, high); });
}

// Walks the full count instead of using EveryElement, which would look at a constant array only
// once. For 1, 3, 3 the third step finds 3 > 3 false and refuses the array.
bool StrictlyIncreasing(const Value &v) {
  if (!IsArrayOfNumbers(v)) return false;
  ArrayBody *body = ValueAsArray(v);
  double previous = -std::numeric_limits<double>::infinity();
  for (int32_t i = 1; i <= body->count; ++i) {
    const Value &e = body->Element(i);
    // IsArrayOfNumbers lets nested arrays through, so the kind is tested again here. Writing the
    // comparison negated also refuses NaN.
    if (e.kind != kNumber || !(e.payload.number > previous)) return false;
    previous = e.payload.number;
  }
  return true;
}

/* Every array level of v has one index and length throughout. */
bool UniformShape(const Value &v) {
  if (v.kind != kArray) return true;
  if (!IsNonNullArray(v)) return false;
  bool first = true;
  int32_t kind = kEmpty;
  IndexDescriptor descriptor{};
  int32_t length = 0;
  return EveryElement(v, [&](const Value &e) {
    if (!UniformShape(e)) return false;
    // The first element sets the pattern that its siblings must match. For [[1,2],[3,4,5]] the
    // pattern length is 2, so the second row, of length 3, fails.
    if (first) {
      first = false;
      kind = e.kind;
      if (e.kind == kArray) {
        descriptor = ArrayDescriptor(e);
        length = ArrayLength(e);
      }
      return true;
    }
    // Only array against non-array matters: a number beside a text passes, a number beside an
    // array does not.
    if ((e.kind == kArray) != (kind == kArray)) return false;
    if (e.kind != kArray) return true;
    const IndexDescriptor d = ArrayDescriptor(e);
    return d.kind == descriptor.kind && d.code == descriptor.code && ArrayLength(e) == length;
  });
}

/* Letter b: the kinds that stand for a value. */
bool IsPlainValue(const Value &v) {
  switch (v.kind) {
    case kEmpty: case kNull: case kNumber: case kObjectId: case kText: case kReference: return true;
    // Elements are not inspected; a non-null body is enough.
    case kArray: return v.payload.pointer != nullptr;
    // A warning is judged by the value it substitutes, recursively, and one without a substitute
    // is refused.
    case kWarning: {
      const auto *report = static_cast<const ReportObject *>(v.payload.pointer);
      const Value *substitute = report != nullptr ? report->SubstituteValue() : nullptr;
      return substitute != nullptr && IsPlainValue(*substitute);
    }
    default: return false;
  }
}

// Letters listed here are evaluated first and then go to PassesTest. The rest need their own case
// in EvaluateArgumentByCode, or the result stays Empty with ok untouched.
bool IsOneOfEvaluated(char letter) {
  switch (letter) {
    case 'A': case 'B': case 'C': case 'D': case 'E': case 'F': case 'G': case 'M': case 'O':
    case 'R': case 'S': case 'T': case 'b': case 'c': case 'd': case 'e': case 'H': case 'P': case 'U':
    case 'Q': return true;
    default: return false;
  }
}

// H, P and U are evaluated in mode 1 whatever mode the caller asked for.
int32_t LetterMode(char letter, int32_t mode) { return (letter == 'H' || letter == 'P' || letter == 'U') ? 1 : mode; }

/* The dot expression A . J resolved to the object it names. */
void ResolveDot(Value &out) {
  // out is both source and destination, so its operands are taken out before EvalDotOperator
  // writes the result. Only the left side is evaluated; the right is passed on as written.
  Value operand;
  Value right;
  ValueExprGetOperand(out, 1, operand);
  ValueExprGetOperand(out, 2, right);
  Value left;
  EvaluateValue(operand, left, 0);
  EvalDotOperator(left, right, out, true);
}

bool IsDot(const Value &v) { return v.kind == kExpr && ValueExprOperator(v) == kDotOperator; }

/* Whether the evaluated value passes the letter's test. */
bool PassesTest(char letter, const Value &v, ObjectId function) {
  switch (letter) {
    // Plug-in functions accept any value for this letter.
    case 'A': return IsNonNullArray(v) || ObjectClass(function) == kPluginFunctionClass;
    case 'B': return IsNonNullArray(v) && IsNumericValue(v);
    case 'F': return (v.kind == kNumber || IsNonNullArray(v)) && AllWithin(v, 0.0, 1.0);
    case 'G': {
      // AllNonNegative only ever clears its flag, so it must start true.
      bool ok = true;
      AllNonNegative(v, ok);
      return ok;
    }
    case 'H': return IsNumericValue(v) && !IsAbortFlagSet();
    case 'M': case 'R': return v.kind == kNumber;
    case 'O': return StrictlyIncreasing(v);
    case 'S': case 'd': return IsTextOrTextArray(v);
    case 'T': return UniformShape(v);
    case 'b': return IsPlainValue(v);
    // Evaluated letters without a case, such as C or P, accept whatever the evaluation gave.
    default: return true;
  }
}

/* The shared walk of the letters over the arguments. */
template <class LetterAt>
void EvaluateByLetters(const Value &arguments, LetterAt letterAt, ObjectId function, bool &ok, int32_t mode,
                       Value &out) {
  ok = true;
  out.Clear();
  const char first = letterAt(1);
  // A leading Y takes the whole argument list with substitutions made but nothing evaluated, and
  // no count is checked.
  if (first == 'Y') {
    SubstituteCallArguments(arguments, out);
    return;
  }
  // For a built-in of group 1, out receives the evaluated argument itself, not an array holding
  // it.
  if (ObjectClass(function) == kBuiltinFunctionClass && BuiltinGroup(BuiltinNumber(function)) == 1) {
    Value argument;
    if (arguments.kind == kArray) ValueAsArrayRef(arguments).GetElement(1, argument);
    EvaluateArgumentByCode(argument, 1, function, first, ok, mode, out);
    return;
  }
  if (arguments.kind != kArray || arguments.payload.pointer == nullptr) {
    ok = false;
    return;
  }
  const ArrayRef tuple = ValueAsArrayRef(arguments);
  const int32_t n = tuple.Length();
  // Sized by the arguments given, not by the signature, so omitted optional arguments have no slot
  // in the result.
  ArrayRef evaluated = MakeArray(n, false);
  ValueFromArrayRef(out, evaluated);
  if (IsAborted()) return;
  int32_t i = 1;
  // The walk ends at a zero letter, leaving i one past the last letter; the count check below
  // relies on that.
  for (char letter = first; letter != 0; letter = letterAt(++i)) {
    // A failed argument has already been stored and reported by the previous step; stopping here
    // keeps it to one message.
    if (!ok) return;
    if (IsAbortFlagSet()) {
      out.Clear();
      ok = false;
      return;
    }
    if (i <= n) {
      Value argument;
      tuple.GetElement(i, argument);
      Value temporary;
      EvaluateArgumentByCode(argument, i, function, letter, ok, mode, temporary);
      SetArrayValueElement(out, i, temporary);
    } else if (!IsOptionalLetter(letter)) {
      ok = false;
      ReportArgumentCountError(function, 20);
      return;
    }
  }
  // With two letters and three arguments, i ends at 3 and 3 > 2 reports the surplus. Testing ok
  // first avoids a second message after a type error.
  if (ok && n > i - 1) {
    ok = false;
    ReportArgumentCountError(function, 19);
  }
}

}  // namespace

bool IsOptionalLetter(char letter) {
  // Each optional letter is handled like a required one when its argument is present: M as R, Q as
  // E, X as N, Z as I, d as S.
  return letter == 'M' || letter == 'Q' || letter == 'X' || letter == 'Z' || letter == 'd';
}

// Most letters only clear ok, so the caller must set it true beforehand. When stopped is given, it
// tells an evaluation cut short by the abort flag from an argument of the wrong type.
void EvaluateArgumentByCode(const Value &argument, int32_t position, ObjectId function, char letter, bool &ok,
                            int32_t mode, Value &out, bool *stopped) {
  // Taken before out is cleared, so a caller may pass the same Value as argument and out.
  const Value copy = argument;
  out.Clear();
  if (stopped != nullptr) *stopped = false;
  // Checked before the letter is looked at, so even N and X, which take the argument as written,
  // refuse these words.
  if (copy.kind == kObjectIdAlt) {
    const int32_t word = BuiltinNumber(copy.Id());
    if ((word >= 0 && word <= kLastTypeReservedWord) || word == kTypeReservedWordText) {
      ok = false;
      ReportExpectedArgumentType(function, position, 'a');
      return;
    }
  }
  if (IsOneOfEvaluated(letter)) {
    EvaluateValue(copy, out, LetterMode(letter, mode));
    // Returning here skips the type message: the value is missing because evaluation stopped, not
    // because its type is wrong.
    if (IsAbortFlagSet()) {
      ok = false;
      out.Clear();
      if (stopped != nullptr) *stopped = true;
      return;
    }
    if (letter == 'E' || letter == 'Q') {
      Value checked;
      TheCallServices().checkNumericArgument(out, function, static_cast<int16_t>(position), checked);
      out = checked;
    }
    if (!PassesTest(letter, out, function)) ok = false;
    if (letter == 'U') {
      bool runNotInnermost = true;
      CheckRunNotInnermost(function, out, runNotInnermost);
      ok = ok && runNotInnermost;
    }
  } else {
    switch (letter) {
      case 'I':
      case 'Z':
        // The index is wanted as an object, not as its values, so the argument is substituted but
        // not evaluated.
        SubstituteCallArguments(copy, out);
        if (IsDot(out)) ResolveDot(out);
        if (IsAbortFlagSet()) {
          ok = false;
          out.Clear();
          if (stopped != nullptr) *stopped = true;
          return;
        }
        // Overwrites ok with whether out denotes an index.
        EvalOverTimeInDynamicLoop(function, out, ok);
        // Self names the object being computed; the built-in is handed
        // that index, not the reserved word.
        if (ok && out.kind == kObjectIdAlt && ResolveSelf(out.Id()) != out.Id()) {
          // Read before Clear, which would wipe the id being resolved.
          const ObjectId self = ResolveSelf(out.Id());
          out.Clear();
          out.SetObjectId(self);
        }
        break;
      case 'J': {
        // The caller gets the argument unevaluated, or the object a dot resolves to. The
        // evaluation below goes to a temporary that serves only the test for numbers.
        out = copy;
        bool denotesIndex = ok;
        EvalOverTimeInDynamicLoop(function, out, denotesIndex);
        Value temporary;
        EvaluateValue(copy, temporary, mode);
        ok = ok && denotesIndex && !IsAbortFlagSet() && IsArrayOfNumbers(temporary);
        break;
      }
      case 'N':
      case 'X': out = copy; break;
      case 'V':
        SubstituteCallArguments(copy, out);
        // A dot or a built-in call is evaluated to find the object it yields; anything else must
        // already be an object id after substitution.
        if (IsDot(out)) {
          Value node = out;
          EvaluateExprNode(node, out, mode, true);
        } else if (out.kind == kArray && ArrayDescriptor(out).kind == kTupleOfBuiltin) {
          Value call = out;
          EvaluateValue(call, out, mode);
        }
        ok = !IsAbortFlagSet() && out.kind == kObjectId;
        break;
      case 'W': {
        SubstituteCallArguments(copy, out);
        // Elements are tested as they stand after substitution, and an empty array passes.
        ok = IsNonNullArray(out) && EveryElement(out, [](const Value &e) { return e.kind == kObjectId; });
        break;
      }
      default: break; /* K, L, Y and unknown letters: Empty */
    }
  }
  if (!ok) ReportExpectedArgumentType(function, position, letter);
}

void EvaluateArgumentsBySignature(const Value &call, const Tex &signature, ObjectId function, bool &ok,
                                  int32_t mode, Value &out) {
  const Tex letters = signature;
  EvaluateByLetters(call, [&](int32_t i) { return letters.CharAt(i); }, function, ok, mode, out);
}

void EvaluateArgumentListBySignature(const Value &arguments, const Value &signature, ObjectId function, bool &ok,
                                     int32_t mode, Value &out) {
  // A signature that is not text is walked as an empty one.
  const Tex letters = signature.kind == kText ? ValueAsText(signature) : Tex();
  EvaluateByLetters(arguments, [&](int32_t i) { return letters.CharAt(i); }, function, ok, mode, out);
}

// item selects the phrase from the argument texts: the walk above passes 19 for too many arguments
// and 20 for too few.
void ReportArgumentCountError(ObjectId function, int32_t item) {
  std::string text(ObjectClassAndName(function).View());
  text += LoadListString(kArgumentCountLead);
  text += LoadListString(kArgumentTexts, static_cast<uint16_t>(item));
  text += LoadListString(kArgumentCountTail);
  ReportText(text, MessageClass::EvaluationError);
}

std::string ArgumentPositionText(int32_t position) {
  // Trailing blanks are dropped because the joins below add their own single space.
  std::string word = LoadListString(kArgumentPositionWord);
  while (!word.empty() && word.back() == ' ') word.pop_back();
  PStr255 number;
  NumberToTextDefault(position, 4, number);
  // Positions 1 to 5 have ordinal words in consecutive items, so position 3 reads the first
  // ordinal's item plus 2. Position 6 gives the word followed by "6", while zero or less puts the
  // number first.
  if (position >= 1 && position <= 5) {
    const uint16_t item = static_cast<uint16_t>(kArgumentFirstOrdinal.item + position - 1);
    return LoadListString(kArgumentTexts, item) + " " + word;
  }
  if (position >= 6) return word + " " + std::string(number.View());
  return std::string(number.View()) + " " + word;
}

void ReportExpectedArgumentType(ObjectId function, int32_t position, char letter) {
  const int32_t cls = ObjectClass(function);
  // Stays empty when the object is neither a function nor an attribute owner; the message then
  // starts at the "of" text.
  std::string where;
  if (ClassInCategoryMask(cls, kFunctionCategoryMask)) {
    if (cls == kBuiltinFunctionClass && BuiltinGroup(BuiltinNumber(function)) == 1) {
      where = LoadListString(kArgumentTheOne);
    } else {
      where = ArgumentPositionText(position);
    }
  } else if (ClassInCategory(cls, kAttributeOwnerCategory)) {
    where = std::string(BuiltinObjectName(2, 14).View());
  }
  std::string text = where;
  text += LoadListString(kArgumentOfWord);
  text += ObjectClassAndName(function).View();
  text += LoadListString(kArgumentShouldBe);
  text += TypeName(letter);
  if (text.size() > 255) text.resize(255);
  ReportText(text, MessageClass::EvaluationError);
}

void CheckRunNotInnermost(ObjectId object, const Value &value, bool &ok) {
  // IsRunInnermost is consulted only for objects of class kClassDeterm; for others ok is true.
  ok = !(ClassInCategory(ObjectClass(object), kClassDeterm) && IsRunInnermost(value));
}

// Decides whether value denotes an index and sets ok on every path. value itself changes only when
// it is a dot expression, which is replaced by what it resolves to.
void EvalOverTimeInDynamicLoop(ObjectId owner, Value &value, bool &ok) {
  ArgumentCheckServices &services = TheArgumentCheckServices();
  switch (value.kind) {
    case kObjectId: {
      const ObjectId id = value.Id();
      ok = services.isSelfIndexedList(id);
      // The warning is extra and leaves ok as it was; plug-in and user functions do not trigger
      // it.
      if (InTimeStep() && id == TimeIndexOid() && ObjectClass(owner) != kPluginFunctionClass &&
          ObjectClass(owner) != kUserFunctionClass) {
        ReportText(kTimeInDynamicLoopWarning, MessageClass::Warning);
      }
      return;
    }
    case kObjectIdAlt: ok = services.isSelfIndexedList(ResolveSelf(value.Id())); return;
    case kExpr:
      if (ValueExprOperator(value) == kDotOperator) {
        ResolveDot(value);
        ok = true;
        return;
      }
      if (ObjectClass(owner) == kUserFunctionClass) {
        ok = false;
        return;
      }
      {
        Value computed;
        seam::ComputeObjectValue(owner, computed, false);
        // An owner whose value is again an expression is refused, since recursing could return to
        // this case with the same owner and compute it endlessly.
        if (computed.kind == kExpr) {
          ok = false;
          return;
        }
        EvalOverTimeInDynamicLoop(owner, computed, ok);
      }
      return;
    // For an array the owner is tested, not the elements.
    case kArray: ok = services.isSelfIndexedList(owner); return;
    default: ok = false; return;
  }
}

void AllNonNegative(const Value &value, bool &ok) {
  if (value.kind == kNumber) {
    // The negated comparison makes NaN fail too.
    if (!(value.payload.number >= 0)) ok = false;
    return;
  }
  if (!IsNonNullArray(value)) {
    ok = false;
    return;
  }
  // A local flag lets the walk stop at the first bad element; ok is only ever cleared, so an
  // earlier failure survives.
  bool all = true;
  EveryElement(value, [&](const Value &e) {
    AllNonNegative(e, all);
    return all;
  });
  if (!all) ok = false;
}

bool IsTextOrTextArray(const Value &value) {
  if (value.kind == kText) return true;
  // Unlike the numeric tests, an empty array is refused, at nested levels as well.
  if (!IsNonNullArray(value) || ArrayLength(value) < 1) return false;
  return EveryElement(value, [](const Value &e) { return IsTextOrTextArray(e); });
}

}  // namespace vosk
