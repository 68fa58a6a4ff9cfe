/*
** function_calls.cpp - object and function tuples, the call through a frame
** and plain-array evaluation.
*/
#include "evaluator/function_calls.h"

#include <string>

#include "evaluator/argument_evaluation.h"
#include "evaluator/argument_index_sets.h"
#include "evaluator/call_services.h"
#include "evaluator/call_stack.h"
#include "evaluator/callables.h"
#include "evaluator/canonical_order.h"
#include "evaluator/evaluator_messages.h"
#include "evaluator/value_evaluation.h"
#include "language/argument_checking.h"
#include "language/call_binding.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/attribute_upkeep.h"
#include "objects/definition_changes.h"
#include "objects/class_categories.h"
#include "objects/object_store_services.h"
#include "objects/record_accessors.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/numbered_messages.h"
#include "runtime/object_names.h"
#include "runtime/value.h"

namespace vosk {
namespace {

// Evaluates calls written as tuples, and arrays element by element. The called object's attribute
// 7 picks the route: an array there is a parameter list that binds the arguments, while text gives
// one letter per argument saying how it is evaluated. An object call by letters gathers the
// indexes of its element-wise arguments, and CallUserFunction then recurses one index per level
// until ComputeInFrame runs the object with the current slice as its frame. Aborts are tested
// between the steps, since a step can fail without throwing.
constexpr int32_t kDeclarationAttribute = 7;
constexpr int32_t kTwoNullIndexedMessage = 40022;

bool IsNullIndexed(const Value &v) {
  return v.kind == kArray && v.payload.pointer != nullptr && ArrayKind(v) == kByIndex && ArrayIndexOid(v) == 0;
}

// The -1 for a value without a by-index level keeps it apart from 0, the null index. Were it 0, a
// plain number would be sliced like a list when CallUserFunction works on index 0.
ObjectId OuterIndex(const Value &v) {
  if (v.kind != kArray || v.payload.pointer == nullptr || ArrayKind(v) != kByIndex) return -1;
  return ArrayIndexOid(v);
}

/* A user function whose definition is not installed (refused, say, when an
** index its parameters name was deleted) installs it again before its
** parameter list is read: the list a refusal leaves behind may name objects
** that no longer exist, and binding through it would spread arguments over
** them. Answers false when the definition stays refused. */
bool DefinitionInstalled(ObjectId object) {
  if (ObjectClass(object) != kClassUserFunction) return true;
  if (GetAttributeCopy(object, kAttrDefinition).kind != kEmpty) return true;
  // With no text there is nothing to install from, so the call goes ahead.
  if (GetTextAttribute(object, kAttrDefinitionText).IsEmpty()) return true;
  ChangeDefinition(object);
  return GetAttributeCopy(object, kAttrDefinition).kind != kEmpty;
}

/* Binds and performs a call through the function's parameter list. */
void CallThroughParameterList(ObjectId function, const Value &declaration, const Value &tuple, Value &result,
                              int32_t mode) {
  GuardPluginCall(function, result, [&] {
    const ParameterList list(ValueAsArrayRef(declaration));
    // Binding writes into a local, so result is assigned only after BindArguments has returned.
    Value bound;
    list.BindArguments(bound, ValueAsArrayRef(tuple), mode != 0 ? 1 : 0);
    result = bound;
  });
}

/* Computes the tuple's object with its frame pushed. The frame carries the
** depth at which the object's computation runs; its check runs at that
** depth too, so that a local the check declares joins the frame after the
** parameters (as the check's text numbers it) instead of opening a frame
** of its own, where the parameters would not be found. */
void ComputeInFrame(const ArrayRef &tuple, Value &result, int32_t mode) {
  const ObjectId object = tuple.ObjectTupleCode();
  const int16_t callerDepth = EvalDepth();
  const auto frameDepth = static_cast<int16_t>(callerDepth + 1);
  CallFrameScope frame(object, frameDepth, tuple, tuple.Length());
  if (!IsAborted()) {
    // Puts the caller's depth back when the block ends, even if the check throws. With a caller at
    // depth 3 the frame is marked 4, the check runs at 4, and ComputeObjectValue is entered at 3
    // again.
    struct DepthRestore {
      int16_t depth;
      ~DepthRestore() { SetEvalDepth(depth); }
    } restore{callerDepth};
    SetEvalDepth(frameDepth);
    CheckObjectConstraint(object, mode);
  }
  // Tested again because the constraint check can itself abort; result is then left as it was.
  if (!IsAborted()) seam::ComputeObjectValue(object, result, mode != 0);
}

}  // namespace

// The tuple's elements go into the frame as they stand: nothing here evaluates them first.
void EvaluateWithCallFrame(const Value &tuple, Value &result, int32_t mode) {
  ComputeInFrame(ValueAsArrayRef(tuple), result, mode);
}

void EvalFunctionTuple(const Value &tuple, Value &result, int32_t mode) {
  const ObjectId function = ArrayFunctionTupleCode(tuple);
  Value declaration;
  GetAttribute(function, kDeclarationAttribute, declaration);
  if (declaration.kind == kArray) {
    CallThroughParameterList(function, declaration, tuple, result, mode);
    return;
  }
  bool ok = true;
  Value args;
  EvaluateArgumentsBySignature(tuple, GetTextAttribute(function, kDeclarationAttribute), function, ok, mode, args);
  if (!ok) return;
  Value produced;
  // A call without arguments may leave args something other than an array; the plug-in then
  // receives the NullArray.
  const ArrayRef arguments = args.kind == kArray ? ValueAsArrayRef(args) : NullArray();
  GuardPluginCall(function, produced, [&] { TheCallServices().callPluginFunction(function, arguments, produced, mode); });
  Value canonical;
  CanonicalizeValue(produced, canonical);
  result = canonical;
}

ArrayRef EvaluateObjectCallArguments(const Value &tuple, ObjectId object, int32_t mode) {
  Value signature;
  signature.SetText(GetTextAttribute(object, kDeclarationAttribute));
  bool ok = true;
  Value out;
  EvaluateArgumentListBySignature(tuple, signature, object, ok, mode, out);
  // The NullArray also stands for an outcome that is not an array, so callers must test for it
  // before using the body.
  if (!ok || out.kind != kArray) return NullArray();
  return ValueAsArrayRef(out);
}

void EvalObjectTuple(const Value &tuple, Value &result, int32_t mode) {
  // The copy keeps the call readable after result is cleared, even if both parameters are the same
  // Value.
  const Value call = tuple;
  result.Clear();
  const ObjectId object = ArrayObjectTupleCode(call);
  if (!DefinitionInstalled(object)) return;
  Value declaration;
  GetAttribute(object, kDeclarationAttribute, declaration);
  if (declaration.kind == kArray) {
    CallThroughParameterList(object, declaration, call, result, mode);
    return;
  }
  ArrayRef evaluated = EvaluateObjectCallArguments(call, object, mode);
  if (IsAborted() || evaluated.IsNull()) return;
  // Makes the evaluated arguments an object tuple of the same object again; ComputeInFrame reads
  // the object to compute from this descriptor.
  ValueAsArrayRef(call).CopyDescriptorTo(evaluated);
  ValueFromArrayRef(result, evaluated);
  if (IsAborted()) {
    result.Clear();
    return;
  }
  const Tex signature = GetTextAttribute(object, kDeclarationAttribute);
  if (signature.Length() > 0) {
    IndexIdSet dimensions{};
    // Reads the indexes from result, which at this point holds the evaluated tuple and not yet an
    // answer.
    GatherElementwiseIndexIds(signature, result, dimensions);
    Value computed;
    CallUserFunction(evaluated, signature, dimensions, 0, computed, mode);
    Value canonical;
    CanonicalizeValue(computed, canonical);
    result = canonical;
    return;
  }
  Value computed;
  ComputeInFrame(evaluated, computed, mode);
  result = computed;
}

// Each level fixes one index and nests its results inside the level before. With two dimensions of
// 2 and 3 elements, level 0 makes 2 slices and level 1 makes 3 of each, so the object is computed
// 6 times.
void CallUserFunction(const ArrayRef &tuple, const Tex &signature, const IndexIdSet &dimensions, int32_t level,
                      Value &result, int32_t mode) {
  if (IsAborted()) {
    result.Clear();
    return;
  }
  // Every dimension has been sliced away, or there was none to begin with: one computation is
  // left.
  if (level >= dimensions.count) {
    Value computed;
    ComputeInFrame(tuple, computed, mode);
    result = computed;
    return;
  }
  const ObjectId index = dimensions.ids[level];
  const int32_t count = tuple.Length();
  int32_t n = 0;
  // The null index has no element count of its own, so the length comes from the list argument. A
  // second element-wise list is refused, even at equal length; lists under other letters are
  // passed whole and do not count.
  if (index == 0) {
    bool seen = false;
    for (int32_t j = 1; j <= count; ++j) {
      Value argument;
      tuple.GetElement(j, argument);
      if (signature.CharAt(j) != kElementwiseLetter || !IsNullIndexed(argument)) continue;
      if (seen) {
        std::string text = LoadMessage(kTwoNullIndexedMessage);
        ReplacePlaceholder(text, "%fn", ObjectIdentifierText(tuple.ObjectTupleCode()).View());
        ReportText(text, MessageClass::EvaluationError);
        result.Clear();
        return;
      }
      seen = true;
      n = ArrayLength(argument);
    }
  } else {
    n = IndexElementCount(index);
  }
  ArrayRef levelArray = MakeArray(n, false);
  if (levelArray.IsNull()) throw xTypeMismatch();
  levelArray.SetIndexOid(index);
  for (int32_t i = 1; i <= n && !IsAborted(); ++i) {
    // A fresh tuple per position leaves the original whole for the next one. Arguments not over
    // this index are repeated unchanged: for a list of 3 and a number, position 2 passes the
    // second element and the same number.
    ArrayRef slice = MakeArray(count, false);
    if (slice.IsNull()) throw xTypeMismatch();
    tuple.CopyDescriptorTo(slice);
    for (int32_t j = 1; j <= count; ++j) {
      Value argument;
      tuple.GetElement(j, argument);
      if (signature.CharAt(j) == kElementwiseLetter && OuterIndex(argument) == index) {
        argument = SliceAlong(argument, index, i);
      }
      slice.Body()->Element(j).Assign(argument);
    }
    Value element;
    CallUserFunction(slice, signature, dimensions, level + 1, element, mode);
    levelArray.Body()->Element(i).Assign(element);
  }
  ValueFromArrayRef(result, levelArray);
}

void EvalByIndexArray(const Value &array, Value &result, int32_t mode) {
  if (array.kind != kArray) throw xTypeMismatch();
  if (IsAborted()) {
    result.Clear();
    return;
  }
  const ArrayRef source = ValueAsArrayRef(array);
  ArrayBody *body = source.Body();
  if (body == nullptr) {
    result.Clear();
    return;
  }
  ArrayRef out = MakeArray(body->count, body->IsConstant());
  if (out.IsNull()) {
    result.Clear();
    return;
  }
  source.CopyDescriptorTo(out);
  // A constant array stores one element for all positions, so a count of 5 is evaluated once and a
  // count of 0 not at all.
  const int32_t stored = body->IsConstant() ? (body->count > 0 ? 1 : 0) : body->count;
  bool nullIndexedElement = false;
  for (int32_t i = 1; i <= stored; ++i) {
    Value element;
    EvaluateValue(body->Element(i), element, mode);
    if (IsAbortFlagSet()) {
      result.Clear();
      return;
    }
    nullIndexedElement = nullIndexedElement || IsNullIndexed(element);
    out.Body()->Element(i).Assign(element);
  }
  // A list whose element evaluates to a list would carry the null index twice, so the whole result
  // is refused. This can be known only after evaluation, as the elements may be expressions.
  if (body->descriptorKind == kByIndex && source.IndexOid() == 0 && nullIndexedElement) {
    ReportMessage(kMessageTwoUnindexed, MessageClass::EvaluationError);
    result.Clear();
    return;
  }
  ValueFromArrayRef(result, out);
}

}  // namespace vosk
