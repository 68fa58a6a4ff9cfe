/*
** builtin_dispatch.cpp - the built-in call dispatcher and its one table
** from built-in id to evaluator.
**
** Each row of the table names the ids it serves and either the family
** whose installed evaluator takes the call (builtin_families.h) or an
** evaluator of this layer. Ids without a row, and ids above the table,
** are reported as unhandled.
*/
#include "evaluator/builtin_dispatch.h"

#include <array>
#include <initializer_list>

#include "evaluator/argument_evaluation.h"
#include "evaluator/builtin_families.h"
#include "evaluator/control_builtins.h"
#include "evaluator/time_offsets.h"
#include "evaluator/value_evaluation.h"
#include "evaluator/value_memory.h"
#include "language/call_binding.h"
#include "language/function_parameters.h"
#include "language/argument_checking.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/definition_texts.h"
#include "objects/index_elements.h"
#include "objects/record_accessors.h"
#include "objects/remembered_objects.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/host_hooks.h"
#include "runtime/expr_node.h"
#include "runtime/messages.h"
#include "runtime/tex.h"
#include "runtime/value.h"
#include "scripts/time_step.h"

namespace vosk {
namespace {

constexpr int32_t kBuiltinCategory = 4;
constexpr int32_t kReservedWordCategory = 8;
constexpr int32_t kDeclarationAttribute = 7;
// Highest id the table may hold. RowsById sizes its array from this and indexes it with the row
// ids unchecked, so a row with a higher id needs this raised first.
constexpr int32_t kLastLetterId = 122;

enum BuiltinIdNumber : int32_t {
  kMidValueId = 9,
  kFractilesId = 16,
  kProbValueId = 17,
  kSumId = 26,
  kSequenceId = 25,
  kSliceId = 32,
  kSubscriptId = 34,
  kTimeOffsetId = 48,
  kLocalDeclarationId = 68,
  kDotProductId = 94,
  kWhileId = 96,
  kIndexLocalId = 109,
  kAskMsgTextId = 117,
};
constexpr int32_t kMultiplyOperator = 10;
constexpr int32_t kDesignationEachWord = 34;
constexpr int32_t kNotAnIndexMessage = 40177;

using InlineEvaluator = void (*)(int32_t id, const Value &call, Value &args, Value &result, int32_t mode);

// One row serves several ids. A non-null evaluator wins over family, and such rows carry F::kCount
// as a filler; a row with a null evaluator must therefore name a real family.
struct DispatchRow {
  std::initializer_list<int32_t> ids;
  BuiltinFamily family;
  InlineEvaluator evaluator; /* null: the family's installed evaluator */
};

// Reads the first argument from call as written and evaluates it again in a fixed mode, 0 for id 9
// and 1 for id 17. Both args and the caller's mode are ignored, so the answer does not depend on
// the mode the surrounding expression runs in.
void EvalMidOrProb(int32_t id, const Value &call, Value &, Value &result, int32_t) {
  Value argument;
  ValueAsArrayRef(call).GetElement(1, argument);
  EvaluateValue(argument, result, id == kMidValueId ? 0 : 1);
}
void MakeEmpty(int32_t, const Value &, Value &, Value &result, int32_t) { result.Clear(); }
/* A hook that does nothing: result keeps its value. */
void OnBuiltinCase84(int32_t, const Value &, Value &, Value &, int32_t) {}
void EvalIterateCall(int32_t, const Value &, Value &args, Value &result, int32_t mode) {
  EvalIterate(CurrentEvalObject(), args, result, mode);
}
// Yields the Number 0, or Empty once the evaluation has been aborted, so an aborted call does not
// hand a usable number to the expression around it.
void EvalMsgBox(int32_t, const Value &, Value &, Value &result, int32_t) {
  if (IsAborted()) {
    result.Clear();
    return;
  }
  result.SetNumber(0);
}
void EvalIgnoreWarningsCall(int32_t, const Value &, Value &args, Value &result, int32_t mode) {
  EvalIgnoreWarnings(args, result, mode);
}
void EvalEvaluateScriptCall(int32_t, const Value &, Value &args, Value &result, int32_t mode) {
  EvalEvaluateScript(args, result, mode);
}
void EvalErrorCall(int32_t, const Value &, Value &args, Value &result, int32_t mode) { EvalError(args, result, mode); }
void EvalTodayCall(int32_t, const Value &, Value &, Value &result, int32_t) { result.SetNumber(TodayNumber()); }
void EvalAskMsgChoice(int32_t, const Value &, Value &, Value &result, int32_t) {
  ReportText("The AskMsgChoice function is unavailable in this release.", MessageClass::EvaluationError);
  result.Clear();
}
void MakeZero(int32_t, const Value &, Value &, Value &result, int32_t) { result.SetNumber(0); }
// Accepts only a value that refers to an object; other kinds throw xTypeMismatch. The sizes of
// attributes 0 and 1 are converted to double before they are added, so the sum cannot overflow an
// integer type.
void EvalMemoryInUseBy(int32_t, const Value &, Value &args, Value &result, int32_t) {
  const ObjectId object = ObjectIdOfValue(args);
  if (args.kind != kObjectId && args.kind != kObjectIdAlt && args.kind != kParameterRef) throw xTypeMismatch();
  Value mid;
  Value prob;
  GetAttribute(object, 0, mid);
  GetAttribute(object, 1, prob);
  result.SetNumber(static_cast<double>(ValueMemorySize(mid)) + static_cast<double>(ValueMemorySize(prob)));
}
void Unhandled(int32_t id, const Value &, Value &, Value &, int32_t) { ReportUnhandledBuiltin(id); }

/* ASKMSGTEXT's left-out trailing arguments take their defaults. */
void EvalAskMsgTextCall(int32_t id, const Value &call, Value &args, Value &result, int32_t mode) {
  // The evaluator is handed exactly four elements however many were given. With two given,
  // elements 1 and 2 are copied and 3 and 4 become the Number 0 and an empty text. Arguments
  // beyond the fourth are dropped.
  ArrayRef filled = MakeArray(4, false);
  const ArrayRef given = ValueAsArrayRef(args);
  Value text;
  text.SetText(Tex());
  Value zero;
  zero.SetNumber(0);
  // Indexed by position less one. Defaults go by position alone: an argument that was given but is
  // Empty stays Empty.
  const Value defaults[4] = {Value(), text, zero, text};
  for (int32_t i = 1; i <= 4; ++i) {
    Value element;
    if (i <= given.Length()) given.GetElement(i, element);
    if (i > given.Length()) element = defaults[i - 1];
    filled.Body()->Element(i).Assign(element);
  }
  Value full;
  ValueFromArrayRef(full, filled);
  BuiltinFamilyEvaluatorOf(BuiltinFamily::kAskUserValue)(id, call, full, result, mode);
}

using F = BuiltinFamily;
// Row order does not matter as long as each id appears once; for an id listed twice, the later row
// would win when RowsById expands the table. RowsById keeps pointers to these rows, so the table
// must live as long as the program.
const DispatchRow kDispatchTable[] = {
    {{0, 1, 2, 3, 4, 5, 6, 7, 8, 36, 37, 38, 50, 57}, F::kElementary, nullptr},
    {{9, 17}, F::kCount, EvalMidOrProb},
    {{10, 11, 12, 86, 87}, F::kStatOverRun, nullptr},
    {{13, 14, 24, 25, 26, 27, 28, 30, 31, 33, 35, 40, 41, 46, 47, 51, 52, 53, 58, 59, 63, 70, 71, 72, 89},
     F::kArrayFunction, nullptr},
    {{15, 55, 56, 62}, F::kSampleTableGroup, nullptr},
    {{16, 18, 19, 20, 22, 23}, F::kDistributionBuiltin, nullptr},
    {{21, 73, 74}, F::kDistributionGroup, nullptr},
    {{29, 60, 61, 79, 80}, F::kChanceDistGroup, nullptr},
    {{32, 34}, F::kArrayFunctionEntry, nullptr},
    {{39, 44, 45, 54, 64, 65, 67, 69, 81, 85, 90}, F::kSystemBuiltins, nullptr},
    {{42, 43, 88}, F::kCumulateGroup, nullptr},
    {{48}, F::kTimeOffsetCall, nullptr},
    {{68}, F::kLocalDeclaration, nullptr},
    {{75, 76, 77, 78}, F::kMatrixFunction, nullptr},
    {{82, 83}, F::kCount, MakeEmpty},
    {{84}, F::kCount, OnBuiltinCase84},
    {{94}, F::kDotProduct, nullptr},
    {{95}, F::kCount, EvalIterateCall},
    {{96}, F::kWhile, nullptr},
    {{97, 98, 99, 100, 101, 102, 103, 104, 105, 106}, F::kSampler, nullptr},
    {{107}, F::kReadTextFile, nullptr},
    {{108}, F::kCount, EvalMsgBox},
    {{109}, F::kIndexLocal, nullptr},
    {{110}, F::kCount, EvalIgnoreWarningsCall},
    {{111}, F::kCount, EvalEvaluateScriptCall},
    {{112}, F::kCount, EvalErrorCall},
    {{113, 114}, F::kCondMinMax, nullptr},
    {{115}, F::kWriteTextFile, nullptr},
    {{116}, F::kCount, EvalTodayCall},
    {{117}, F::kCount, EvalAskMsgTextCall},
    {{118}, F::kAskMsgNumber, nullptr},
    {{119}, F::kCount, EvalAskMsgChoice},
    {{120}, F::kCount, MakeZero},
    {{121}, F::kCount, EvalMemoryInUseBy},
    {{122}, F::kGetVariableByName, nullptr},
    {{49, 66, 91, 92, 93}, F::kCount, Unhandled},
};

/* The table expanded to one row pointer per id. */
const std::array<const DispatchRow *, kLastLetterId + 1> &RowsById() {
  // Built once, on the first call, and shared afterwards. The braces start each slot as null,
  // which is how DispatchById recognises an id that has no row.
  static const std::array<const DispatchRow *, kLastLetterId + 1> rows = [] {
    std::array<const DispatchRow *, kLastLetterId + 1> byId{};
    for (const DispatchRow &row : kDispatchTable) {
      for (int32_t id : row.ids) byId[static_cast<size_t>(id)] = &row;
    }
    return byId;
  }();
  return rows;
}

// The last step of both public entries: args are taken as ready and passed on together with call,
// because some evaluators read the call as written instead.
void DispatchById(int32_t id, const Value &call, Value &args, Value &result, int32_t mode) {
  // The range test must come before the cast: a negative id turned into size_t would index far
  // outside the array.
  const DispatchRow *row = (id >= 0 && id <= kLastLetterId) ? RowsById()[static_cast<size_t>(id)] : nullptr;
  if (row == nullptr) {
    ReportUnhandledBuiltin(id);
    return;
  }
  if (row->evaluator != nullptr) {
    row->evaluator(id, call, args, result, mode);
    return;
  }
  BuiltinFamilyEvaluatorOf(row->family)(id, call, args, result, mode);
}

// Element i of the call as written, not evaluated. A call that is not an array gives a default
// Value, so callers test the kind of what they get.
Value Argument(const Value &call, int32_t i) {
  Value v;
  if (call.kind == kArray) ValueAsArrayRef(call).GetElement(i, v);
  return v;
}

/* SUM(a * b, I) as written is DOTPRODUCT(a, b, I). */
bool IsSumOfProduct(int32_t id, const Value &call) {
  // Looks at the unevaluated call, where the product is still an expression. Exactly two arguments
  // are required: SUM(a * b) and SUM(a * b, I, J) do not match and go the ordinary way.
  if (id != kSumId || call.kind != kArray || ArrayLength(call) != 2) return false;
  const Value first = Argument(call, 1);
  return first.kind == kExpr && ValueExprOperator(first) == kMultiplyOperator;
}

// Builds a new call tuple from the two operands of the product and the index, all still
// unevaluated, and sends it through EvalBuiltinCall again. Evaluation of a and b thus follows the
// rules of id 94. The second pass cannot come back here, since IsSumOfProduct requires id 26.
void EvalSumAsDotProduct(const Value &call, Value &result, int32_t mode) {
  const Value product = Argument(call, 1);
  Value left;
  Value right;
  ValueExprGetOperand(product, 1, left);
  ValueExprGetOperand(product, 2, right);
  ArrayRef tuple = MakeArray(3, false);
  // Marks the array as a call of id 94; EvalBuiltinCall reads the id back from this mark with
  // ArrayBuiltinTupleCode.
  tuple.SetBuiltinTuple(kDotProductId);
  tuple.Body()->Element(1).Assign(left);
  tuple.Body()->Element(2).Assign(right);
  tuple.Body()->Element(3).Assign(Argument(call, 2));
  Value rewritten;
  ValueFromArrayRef(rewritten, tuple);
  EvalBuiltinCall(rewritten, result, mode);
}

// True while a time step is running and a call of id 32 or 34 names the time index directly as its
// second argument. Such a call must be caught before its arguments are evaluated.
bool IsOverTime(int32_t id, const Value &call) {
  if (id != kSliceId && id != kSubscriptId) return false;
  if (!InTimeStep()) return false;
  const Value second = Argument(call, 2);
  const ObjectId named = ObjectIdOfValue(second);
  // The test against 0 keeps an argument that names no object from matching when the time index id
  // is itself 0.
  return named != 0 && named == TimeIndexOid();
}

/* A time offset whose letters keep its arguments as written ('Y'), served
** by the family's own evaluator, which reads the call and drops the
** arguments: when every argument is a plain value (no expression, list,
** array or parameter reference), rebuilding them would only copy them, so
** the call goes to the evaluator as it stands. */
bool TimeOffsetAsWritten(int32_t id, const Value &call, const Value &letters) {
  if (id != kTimeOffsetId || letters.kind != kText || TextValueCharAt(letters, 1) != 'Y') return false;
  // The shortcut ends in a direct call of EvalTimeOffsetCall, so it holds only while
  // TimeOffsetFamily is the installed evaluator. With another one installed, the call must go
  // through the table to reach it.
  if (BuiltinFamilyEvaluatorOf(BuiltinFamily::kTimeOffsetCall) != TimeOffsetFamily) return false;
  ArrayBody *body = call.kind == kArray ? ValueAsArray(call) : nullptr;
  if (body == nullptr) return false;
  for (int32_t i = 1; i <= body->count; ++i) {
    switch (body->Element(i).kind) {
      case kExpr: case kArray: case kOidList: case kParameterRef: return false;
      default: break;
    }
  }
  return true;
}

// Bypasses the signature evaluation: arguments 1 and 3 are passed as written, and argument 2 is
// replaced by a plain reference to the time index. The id goes along so the evaluator can tell 32
// from 34.
void EvalOverTime(int32_t id, const Value &call, Value &result, int32_t mode) {
  ArrayRef args = MakeArray(3, false);
  args.Body()->Element(1).Assign(Argument(call, 1));
  Value time;
  time.SetKind(kObjectId);
  time.SetObjectId(TimeIndexOid());
  args.Body()->Element(2).Assign(time);
  args.Body()->Element(3).Assign(Argument(call, 3));
  Value packed;
  ValueFromArrayRef(packed, args);
  // The evaluator writes to a local, so result keeps its old value until the evaluator has
  // returned.
  Value temporary;
  BuiltinFamilyEvaluatorOf(BuiltinFamily::kSubscriptOverTime)(id, call, packed, temporary, mode);
  result = temporary;
}

/* The For/Var construct: the value expression by the declared type's
** letter, and the designation that must be an index of that value. */
void PrepareLocalDeclaration(const Value &call, bool &ok, int32_t mode, Value &args) {
  args.Clear();
  ok = true;
  // With the abort flag already set, ok stays true and args Empty, so EvalBuiltinCall still goes
  // on to dispatch.
  if (IsAbortFlagSet()) return;
  const ObjectId function = BuiltinOid(kBuiltinCategory, kLocalDeclarationId);
  const Value type = Argument(call, 2);
  if (type.kind != kObjectIdAlt) {
    ok = false;
    return;
  }
  // The declared type is itself a built-in object; its number selects the qualifier letter by
  // which element 3 of the call is evaluated.
  const char letter = QualifierTypeLetter(BuiltinNumber(type.Id()));
  Value evaluated;
  EvaluateArgumentByCode(Argument(call, 3), 3, function, letter, ok, mode, evaluated);
  const int32_t n = ArrayLength(call);
  // Element 5 is the designation. A shorter call has none, and the evaluated value alone decides
  // the outcome.
  if (ok && n >= 5) {
    const Value designation = Argument(call, 5);
    if (designation.kind == kObjectIdAlt && designation.Id() == BuiltinOid(kReservedWordCategory, kDesignationEachWord)) {
      // The elements after the reserved word are evaluated just to see whether they pass as 'Z';
      // their values are discarded and the first failure ends the loop.
      for (int32_t i = 6; i <= n && ok; ++i) {
        Value ignored;
        EvaluateArgumentByCode(Argument(call, i), i, function, 'Z', ok, mode, ignored);
      }
    } else if (designation.kind == kObjectId && designation.Id() == BuiltinOid(kBuiltinCategory, kSequenceId)) {
      /* accepted as written */
    } else {
      Value index;
      bool stopped = false;
      EvaluateArgumentByCode(designation, 5, function, 'Z', ok, mode, index, &stopped);
      // A designation whose own evaluation failed has had its error
      // reported: it stays the one error, not replaced by a note that the
      // designation is no index.
      if (!ok && !stopped) {
        // The state left by the failed evaluation is cleared before the new message is reported.
        // ok remains false, so args stays Empty and the caller returns without dispatching.
        OnUserMessage();
        ClearErrorState();
        ReportMessage(kNotAnIndexMessage, MessageClass::EvaluationError);
      } else {
        const ObjectId named = ObjectIdOfValue(index);
        bool found = false;
        for (ObjectId dimension : DimensionListByFirstElement(evaluated)) found = found || dimension == named;
        ok = found;
      }
    }
  }
  if (ok) args = evaluated;
}

}  // namespace

// The mode in which arguments are evaluated, which may differ from the caller's. Id 10 called in
// mode 0 still has its arguments evaluated in mode 1, and id 16 has them in mode 0 even when
// called in mode 1.
int32_t BuiltinArgumentMode(int32_t id, int32_t mode) {
  switch (id) {
    case 10: case 11: case 12: case 86: case 87: return 1;
    case 16: return 0;
    default: return mode;
  }
}

// Works in a fixed order: a declared parameter list first, then the three special forms, then
// evaluation of the arguments and dispatch. The special forms inspect the call as written, so they
// have to be tried before its arguments are evaluated.
void EvalBuiltinCall(const Value &callAsGiven, Value &result, int32_t mode) {
  // A call may be evaluated in place (the parts of an If are): the
  // evaluators below write their result before they have read all of the
  // call, so they get a handle of their own on it.
  const Value call = callAsGiven;
  const int32_t id = ArrayBuiltinTupleCode(call);
  const ObjectId function = BuiltinOid(kBuiltinCategory, id);
  Value declaration;
  GetAttribute(function, kDeclarationAttribute, declaration);
  // The declaration attribute has two shapes. As an array it is a parameter list, and the bound
  // arguments themselves become the result with no dispatch. Otherwise its text supplies the
  // letters for EvaluateArgumentsBySignature further down. Binding gets the mode reduced to 0 or
  // 1.
  if (declaration.kind == kArray) {
    const ParameterList list(ValueAsArrayRef(declaration));
    Value bound;
    list.BindArguments(bound, ValueAsArrayRef(call), mode != 0 ? 1 : 0);
    result = bound;
    return;
  }
  const int32_t argumentMode = BuiltinArgumentMode(id, mode);
  if (IsSumOfProduct(id, call)) {
    // Passes the caller's mode, not argumentMode, because the rewritten call enters
    // EvalBuiltinCall afresh and works out its own.
    EvalSumAsDotProduct(call, result, mode);
    return;
  }
  if (IsOverTime(id, call)) {
    EvalOverTime(id, call, result, argumentMode);
    return;
  }
  if (TimeOffsetAsWritten(id, call, declaration)) {
    EvalTimeOffsetCall(call, result, argumentMode);
    return;
  }
  bool ok = true;
  Value args;
  if (id == kLocalDeclarationId) {
    PrepareLocalDeclaration(call, ok, argumentMode, args);
  } else if (id != kWhileId && id != kIndexLocalId) {
    EvaluateArgumentsBySignature(call, GetTextAttribute(function, kDeclarationAttribute), function, ok, argumentMode,
                                 args);
  }
  // A failed argument ends the call before dispatch, and result keeps whatever it held.
  if (!ok) return;
  /* Fractiles reads its list in mid mode but samples in the caller's mode. */
  DispatchById(id, call, args, result, id == kFractilesId ? mode : argumentMode);
}

// Entry for callers that already hold evaluated arguments. It skips the declaration binding, the
// special forms and BuiltinArgumentMode, so the mode given here reaches the evaluator unchanged.
void DispatchEvaluatedBuiltin(int32_t id, const Value &call, Value &args, Value &result, int32_t mode) {
  DispatchById(id, call, args, result, mode);
}

}  // namespace vosk
