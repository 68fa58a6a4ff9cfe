/*
** if_then_else.cpp - the conditional forms and the element-wise choice.
*/
#include "evaluator/if_then_else.h"

#include <cmath>
#include <string>

#include "evaluator/array_function_hooks.h"
#include "evaluator/value_evaluation.h"
#include "runtime/array.h"
#include "runtime/elementary_over_value.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/numbered_messages.h"
#include "runtime/numeric_kernel.h"
#include "runtime/numeric_services.h"

namespace vosk {

ElseMissingReport::ElseMissingReport() noexcept { CurrentNumericServices().setDeferredErrorFlag(1); }

Tex ElseMissingReport::MessageText() const {
  std::string text = LoadMessage(kMessageElseMissing);
  return TexFromChars(text.data(), static_cast<int32_t>(text.size()));
}

const Value *ElseMissingReport::SubstituteValue() const {
  static const Value kEmptyValue;
  return &kEmptyValue;
}

namespace {

const ArrayBody *BodyOf(const Value &v) {
  return v.kind == kArray ? static_cast<const ArrayBody *>(v.Pointer()) : nullptr;
}

int32_t OuterIndex(const ArrayBody &body) {
  return body.descriptorKind == kByIndex ? (body.descriptorCode & 0xffff) : 0;
}

/* One of the three values taking part in a selection. */
struct Participant {
  const Value *value;
  const ArrayBody *body;  // non-null only for an array that contributes structure

  Participant(const Value &v, bool evaluated) : value(&v), body(evaluated ? BodyOf(v) : nullptr) {}

  /* Element i of this participant at the chosen level: its own element
  ** when it runs over the chosen index (Empty past its end), else the whole
  ** value. */
  const Value &At(int32_t i, int32_t chosenIndex) const {
    static const Value kEmptyValue;
    if (body == nullptr || OuterIndex(*body) != chosenIndex) return *value;
    if (body->elements == nullptr) return kEmptyValue;
    if (body->IsConstant()) return body->elements[0];
    return i <= body->StoredCount() ? body->elements[i - 1] : kEmptyValue;
  }
};

void ScalarChoice(const Value &negated, const Value &thenPart, const Value &elsePart, Value &result) {
  switch (negated.kind) {
    case kEmpty: result.Clear(); return;
    case kNull: result.Assign(elsePart); return;
    case kNumber: {
      const double x = negated.payload.number;
      if (std::isnan(x)) result.Assign(negated);
      else if (x == 0.0) result.Assign(thenPart);
      else result.Assign(elsePart);
      return;
    }
    default: result.SetNumber(EngineNaN()); return;
  }
}

/* The number a negated condition is at every position: a Number, or a
** constant array (a uniform condition is collapsed to one) whose single
** element is such a value. A NaN picks no part. */
bool UniformNumber(const Value &negated, double &number) {
  const Value *v = &negated;
  while (const ArrayBody *body = BodyOf(*v)) {
    if (!body->IsConstant() || body->count <= 0 || body->elements == nullptr) return false;
    v = &body->elements[0];
  }
  if (v->kind != kNumber || std::isnan(v->payload.number)) return false;
  number = v->payload.number;
  return true;
}

void ReportTwoNullIndexes(Value &result) {
  ReportMessage(kMessageTwoNullIndexes, MessageClass::EvaluationError);
  result.Clear();
}

}  // namespace

void CheckNullIndexes(const Value &negated, const Value &thenPart, const Value &elsePart, bool thenEvaluated,
                      bool elseEvaluated, Value &result) {
  if (IsAborted()) {
    result.Clear();
    return;
  }
  const Participant parts[3] = {Participant(negated, true), Participant(thenPart, thenEvaluated),
                                Participant(elsePart, elseEvaluated)};
  const Participant &c = parts[0];
  if (c.body == nullptr && parts[1].body == nullptr && parts[2].body == nullptr) {
    ScalarChoice(negated, thenPart, elsePart, result);
    return;
  }
  /* Arrays nest in ascending index id, so the smallest outer index among
  ** the participants is the outermost dimension of the result. */
  int32_t chosen = kNoOuterIndex;
  int32_t count = 0;
  for (const Participant &p : parts) {
    if (p.body != nullptr && OuterIndex(*p.body) < chosen) {
      chosen = OuterIndex(*p.body);
      count = p.body->count;
    }
  }
  /* A condition that holds or fails everywhere picks the same part at every
  ** position: when that part runs over the chosen index it sets the length,
  ** so that the other part (evaluated by the eager form only) neither cuts
  ** it short nor pads it. Two parts over one named index have its length
  ** anyway; two lists may differ. */
  double uniform = 0;
  if (UniformNumber(negated, uniform)) {
    const Participant &picked = uniform == 0.0 ? parts[1] : parts[2];
    if (picked.body != nullptr && OuterIndex(*picked.body) == chosen) count = picked.body->count;
  }
  if (c.body != nullptr) {
    const bool thenNull = parts[1].body != nullptr && OuterIndex(*parts[1].body) == 0;
    const bool elseNull = parts[2].body != nullptr && OuterIndex(*parts[2].body) == 0;
    if (OuterIndex(*c.body) == 0 ? (thenNull || elseNull) : (!c.body->IsConstant() && thenNull && elseNull)) {
      ReportTwoNullIndexes(result);
      return;
    }
  }
  bool constant = true;
  for (const Participant &p : parts)
    if (p.body != nullptr && OuterIndex(*p.body) == chosen && !p.body->IsConstant()) constant = false;

  ArrayRef target(count, constant);
  if (target.IsNull()) {
    result.Clear();
    return;
  }
  target.SetIndexOid(static_cast<ObjectId>(chosen));
  ArrayBody *body = target.Body();
  const int32_t positions = constant ? (count > 0 ? 1 : 0) : count;
  for (int32_t i = 1; i <= positions && i <= body->StoredCount(); ++i) {
    if (IsAbortFlagSet()) break;
    Value element;
    CheckNullIndexes(c.At(i, chosen), parts[1].At(i, chosen), parts[2].At(i, chosen), thenEvaluated,
                     elseEvaluated, element);
    body->elements[i - 1].Assign(element);
  }
  if (IsAbortFlagSet()) {
    result.Clear();
    return;
  }
  result.SetArray(target);
}

Value &CollapseToConstantArray(Value &out, Value v) {
  const ArrayBody *body = BodyOf(v);
  if (body == nullptr || body->count <= 0 || body->elements == nullptr) {
    out.Assign(v);
    return out;
  }
  Value first;
  CollapseToConstantArray(first, body->elements[0]);
  ArrayRef collapsed(body->count, true);
  if (collapsed.IsNull()) {
    out.Clear();
    return out;
  }
  collapsed.SetIndexOid(static_cast<ObjectId>(OuterIndex(*body)));
  collapsed.Body()->elements[0].Assign(first);
  out.SetArray(collapsed);
  return out;
}

void EvaluateIfThenElse(int32_t op, const Value &condition, const Value &thenPart, const Value &elsePart,
                        Value &result, int32_t mode) {
  Value c(condition), t(thenPart), e(elsePart);
  result.Clear();
  bool evaluateThen = true;
  bool evaluateElse = true;
  EvaluateValue(c, c, mode);
  ElementaryFunctionOverValue(kLogicalNegation, c, c);
  const ArrayFunctionHooks &hooks = TheArrayFunctionHooks();
  if (hooks.allNearlyEqual(c, 0)) {  // the condition holds everywhere
    if (op == kOpIfDropIndexes) c.SetNumber(0);
    else CollapseToConstantArray(c, c);
    if (op != kOpIfEager) evaluateElse = false;
  } else if (hooks.allNearlyEqual(c, 1)) {  // it fails everywhere
    if (op == kOpIfDropIndexes) c.SetNumber(1);
    else CollapseToConstantArray(c, c);
    if (op != kOpIfEager) evaluateThen = false;
  }
  if (evaluateThen) EvaluateValue(t, t, mode);
  if (evaluateElse) {
    if (e.kind != kEmpty) {
      EvaluateValue(e, e, mode);
    } else if (WarningsEnabled() && !IsAborted()) {
      ReportObject *report = new ElseMissingReport;
      if (report != nullptr) e.SetWarning(report);
    }
  }
  CheckNullIndexes(c, t, e, evaluateThen, evaluateElse, result);
}

}  // namespace vosk
