/*
** while_loop.cpp - the WHILE loop and the element tests of its condition.
*/
#include "evaluator/while_loop.h"

#include <cmath>
#include <string>

#include "evaluator/value_evaluation.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/numbered_messages.h"
#include "runtime/object_services.h"

namespace vosk {

namespace {

/* Number truth shared by both tests: NaN compares unordered, so false. */
bool NumberTrue(double x) { return !std::isnan(x) && x != 0; }

// All is both the answer when no element decides and the value the scan goes on for, so the first
// element that differs settles it. For {1, 0, 2} the "all" test stops at 0 with false, the "any"
// test stops at 1 with true. Nested arrays recurse under the same rule.
template <bool All>
bool ElementsTrue(const Value &v) {
  switch (v.kind) {
    case kEmpty: return false;
    case kNumber: return NumberTrue(v.payload.number);
    case kArray: {
      const ArrayBody *body = static_cast<const ArrayBody *>(v.Pointer());
      if (body == nullptr || body->count == 0 || body->elements == nullptr) return All;
      const int32_t stored = body->StoredCount();
      for (int32_t i = 0; i < stored; ++i)
        if (ElementsTrue<All>(body->elements[i]) != All) return !All;
      return All;
    }
    default: return true;
  }
}

// Judges the rule word as written, without evaluating it. Words not recognised here fall through
// to kReject, which matters only if the condition turns out to be an array.
WhileArrayRule RuleOf(const Value &word) {
  if (word.kind == kObjectIdAlt) {
    const int32_t number = ReservedWordNumber(word);
    if (number == kWordAllElements || number == kWordAllElementsAlt) return WhileArrayRule::kAll;
    if (number == kWordAnyElement) return WhileArrayRule::kAny;
  } else if (word.kind == kObjectId && CurrentObjectServices().builtinNumber(word.Id()) == 0) {
    return WhileArrayRule::kAny;
  }
  return WhileArrayRule::kReject;
}

void ReportArrayCondition() {
  std::string text = LoadMessage(kMessageWhileArrayCondition);
  if (text.size() > 255) text.resize(255);
  ReportText(text, MessageClass::EvaluationError);
}

}  // namespace

bool AllElementsTrue(const Value &v) { return ElementsTrue<true>(v); }
bool AnyElementTrue(const Value &v) { return ElementsTrue<false>(v); }

// The rule is consulted for arrays alone; a plain number is judged the same under each rule. The
// abort test comes before the switch because c may not hold a finished value then.
bool WhileLoop(const Value &condition, WhileArrayRule rule, int32_t mode) {
  Value c;
  EvaluateValue(condition, c, mode);
  if (IsAborted()) return false;
  switch (c.kind) {
    case kArray:
      if (rule == WhileArrayRule::kAny) return AnyElementTrue(c);
      if (rule == WhileArrayRule::kAll) return AllElementsTrue(c);
      ReportArrayCondition();
      return false;
    case kEmpty: return false;
    case kNumber: return NumberTrue(c.payload.number);
    default: return true;  // Null, texts, warnings and the rest
  }
}

void EvalWhile(const Value &call, Value &result, int32_t mode) {
  const ArrayRef tuple = ValueAsArrayRef(call);
  // The three parts are fetched before result is cleared, since an evaluator's input and result
  // may be one Value.
  Value condition, body, word;
  tuple.GetElement(1, condition);
  tuple.GetElement(2, body);
  tuple.GetElement(3, word);
  const WhileArrayRule rule = RuleOf(word);
  result.Clear();
  if (IsAborted()) return;
  Value loopValue;
  loopValue.kind = kNull;
  // The condition is evaluated anew each round: if it gives 1, 1, 0, the body runs twice and its
  // second value is the result.
  while (WhileLoop(condition, rule, mode)) {
    if (IsAborted()) return;
    EvaluateValue(body, loopValue, mode);
    // An abort in the body leaves result Empty, as cleared above, so a value from an unfinished
    // round is not passed on.
    if (IsAborted()) return;
  }
  /* Also when the condition stopped the loop by an error: the last
  ** completed body value stands. */
  result.Assign(loopValue);
}

}  // namespace vosk
