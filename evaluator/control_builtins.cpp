/*
** control_builtins.cpp - ERROR, EVALUATESCRIPT, ITERATE, IGNOREWARNINGS
** and TODAY.
*/
#include "evaluator/control_builtins.h"

#include <cmath>
#include <ctime>
#include <limits>
#include <string>
#include <string_view>

#include "evaluator/call_services.h"
#include "evaluator/call_stack.h"
#include "evaluator/value_evaluation.h"
#include "objects/attribute_store.h"
#include "objects/attribute_upkeep.h"
#include "objects/class_categories.h"
#include "objects/evaluation_reports.h"
#include "objects/object_value.h"
#include "scripts/statement_dispatcher.h"
#include "objects/definition_changes.h"
#include "objects/statement_installs.h"
#include "objects/dependency_lists.h"
#include "objects/object_store_services.h"
#include "objects/record_accessors.h"
#include "objects/remembered_objects.h"
#include "runtime/array.h"
#include "runtime/definition_sources.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/numbered_messages.h"
#include "runtime/object_names.h"
#include "runtime/output_sink.h"
#include "runtime/tex.h"
#include "runtime/value.h"
#include "scripts/io_channels.h"
#include "scripts/line_reader.h"
#include "scripts/output_capture.h"
#include "scripts/time_step.h"

namespace vosk {
namespace {

constexpr int32_t kIterateCycleMessage = 40336;
constexpr int32_t kIterateNestingMessage = 40337;
constexpr int16_t kScriptLookupMode = 2;
constexpr double kDaysFrom1904To1970 = 24107;
constexpr double kSecondsPerDay = 86400;
constexpr const char *kIterationsNotScalar = "Number of iterations to Iterate (4th parameter) is not a scalar.";
constexpr const char *kIterationsExceeded = "Maximum allowable iterations exceeded in function Iterate";

struct IterateStackStorage {
  ObjectId ids[IterateStack::kCapacity];
  int32_t count;
};
IterateStackStorage gIterateStack{};

/* Pops the object pushed by EvalIterate on every exit. */
class IteratePush {
 public:
  explicit IteratePush(ObjectId id) { IterateStack::Push(id); }
  ~IteratePush() { IterateStack::Pop(); }
  IteratePush(const IteratePush &) = delete;
  IteratePush &operator=(const IteratePush &) = delete;
};

/* What a statement run by EVALUATESCRIPT wrote. Its output is collected
** aside while the statement reads its text from the line store, so it
** holds no part of that text. Only a capture that cannot collect aside
** (one begun while output goes into a string) collects in the store after
** the statement's input line (a blank, then the text): that line is left
** out. Trailing line ends are dropped. */
Tex ScriptOutput(const Tex &captured, const Tex &script) {
  std::string_view output = captured.View();
  const std::string_view text = script.View();
  if (output.size() > text.size() && output[0] == ' ' && output.substr(1, text.size()) == text)
    output.remove_prefix(text.size() + 1);
  while (!output.empty() && (output.back() == '\r' || output.back() == '\n' || output.back() == '\0'))
    output.remove_suffix(1);
  return TexFromChars(output.data(), static_cast<int32_t>(output.size()));
}

/* A statement run by EVALUATESCRIPT runs as typed, wherever the evaluation
** that asked for it runs (a file statement's install, which asks no
** questions and locates its reports at the definition's line; a model
** read, an XML one whose reports show no input line): it asks as typed
** input asks, so a name it does not know is told as typed input tells it,
** and its reports are located in its own text, whose line they show. */
class StatementAsTyped {
 public:
  StatementAsTyped() : confirmations_(ConfirmationsEnabled()), xml_(SetInputIsXml(0)) {
    SetConfirmationsEnabled(true);
  }
  ~StatementAsTyped() {
    SetConfirmationsEnabled(confirmations_);
    SetInputIsXml(xml_);
  }
  StatementAsTyped(const StatementAsTyped &) = delete;
  StatementAsTyped &operator=(const StatementAsTyped &) = delete;

 private:
  bool confirmations_;
  uint8_t xml_;
  DefinitionSourceScope ownText_{0, std::string_view()};  // no object: no noted place
};

/* Empty is false; a number is true unless 0 or NaN; an array when every
** element is (an empty one too); anything else is true. */
bool AllElementsTrue(const Value &v) {
  switch (v.kind) {
    case kEmpty: return false;
    case kNumber: return v.payload.number != 0 && !std::isnan(v.payload.number);
    case kArray: {
      ArrayBody *body = ValueAsArray(v);
      if (body == nullptr) return true;
      const int32_t n = body->IsConstant() ? (body->count > 0 ? 1 : 0) : body->count;
      for (int32_t i = 1; i <= n; ++i) {
        if (!AllElementsTrue(body->Element(i))) return false;
      }
      return true;
    }
    default: return true;
  }
}

/* The iteration limit of argument 4: none for NaN and +infinity, else the
** value truncated toward zero and held within the int32 range. */
bool IterationLimit(double maxIter, int32_t &limit) {
  if (std::isnan(maxIter) || maxIter == std::numeric_limits<double>::infinity()) return false;
  const double t = std::trunc(maxIter);
  if (t <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
    limit = std::numeric_limits<int32_t>::min();
  } else if (t >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
    limit = std::numeric_limits<int32_t>::max();
  } else {
    limit = static_cast<int32_t>(t);
  }
  return true;
}

Value Element(const Value &array, int32_t i) {
  Value v;
  if (array.kind == kArray) ValueAsArrayRef(array).GetElement(i, v);
  return v;
}

/* Whether the object keeps its iterates as its value. A user function
** does not: its result attributes stay empty so that every call computes
** its body afresh (a stored iterate would be served as the value of every
** later call), and no expression can name a function's iterate, so there
** is nothing to store it for nor anything to recompute after it. For the
** same reason a call of the function inside its own iteration (a recursive
** function) is a computation of its own, not a cycle. */
bool KeepsIterates(ObjectId object) { return ObjectClass(object) != kClassUserFunction; }

/* Stores the iterate: element t of the attribute inside a time step, the
** attribute itself outside. */
void StoreIterate(ObjectId object, int32_t attribute, int32_t step, Value &previous, const Value &iterate) {
  if (!KeepsIterates(object)) return;
  if (step >= 1) {
    SetArrayValueElement(previous, step, iterate);
    SetAttribute(object, attribute, previous);
  } else {
    SetAttribute(object, attribute, iterate);
  }
}

/* A message naming an object by its display identifier. */
void ReportAboutObject(int32_t messageId, ObjectId object) {
  std::string text = LoadMessage(messageId);
  ReplacePlaceholder(text, "%1%", ObjectIdentifierText(object).View());
  ReportText(text, MessageClass::EvaluationError);
}

}  // namespace

void IterateStack::Push(ObjectId id) {
  if (gIterateStack.count >= kCapacity) throw xStackOverflow();
  gIterateStack.ids[gIterateStack.count++] = id;
}

void IterateStack::Pop() {
  if (gIterateStack.count > 0) --gIterateStack.count;
}

bool IterateStack::Contains(ObjectId id) {
  for (int32_t i = 0; i < gIterateStack.count; ++i) {
    if (gIterateStack.ids[i] == id) return true;
  }
  return false;
}

int32_t IterateStack::Count() { return gIterateStack.count; }

void EvalError(const Value &message, Value &result, int32_t mode) {
  if (message.kind == kArray) {
    EvalError(Element(message, 1), result, mode);
    return;
  }
  if (message.kind != kText) return;
  std::string text(ValueAsText(message).View());
  if (text.size() > 255) text.resize(255);
  const bool inCheck = InCheckEvaluation();
  ReportText(text, inCheck ? MessageClass::Warning : MessageClass::EvaluationError);
  result.Clear();
  if (inCheck) SetCheckMessageReported(true);
}

void EvalEvaluateScript(const Value &script, Value &result, int32_t mode) {
  if (script.kind == kArray) {
    const int32_t n = ArrayLength(script);
    ArrayRef texts = MakeArray(n, false);
    texts.SetIndexOid(0);
    Value out;
    ValueFromArrayRef(out, texts);
    for (int32_t i = 1; i <= n && !IsAborted(); ++i) {
      Value element;
      EvalEvaluateScript(Element(script, i), element, mode);
      SetArrayValueElement(out, i, element);
    }
    result = out;
    return;
  }
  if (script.kind != kText) return;
  const Tex text = ValueAsText(script);
  Tex captured;
  {
    const StatementAsTyped asTyped;
    seam::LexerState lexer(true);
    seam::InputLineScope input;
    seam::SetIdentifierLookupMode(kScriptLookupMode);
    ClearErrorState();
    const uint16_t recorded = HostCallClasses();
    const uint32_t breaks = UserBreaksTaken();
    {
      // The statement's output is collected aside: the line store holds
      // the statement's text while it is read, and the statement's texts
      // are installed as it ends, so what their installs tell is its own.
      OutputCapture capture(captured);
      CaptureShelter shelter;
      OwnStatementTexts ownTexts;
      StatementTextScope statementText;
      seam::SetInputText(text);
      SeparateEvaluationScope separate;
      DispatchScriptStatement();
      ownTexts.Install();
    }
    // The statement's messages were written into the capture and come back
    // in the result; they end with the statement and do not abort the
    // evaluation that asked for it, nor (when it read a file whose
    // statements kept theirs for the host) fail the host's call. Running
    // out of memory still does.
    ForgetHostCallClasses(static_cast<uint16_t>(HostCallClasses() & ~recorded &
                                                ~ClassBit(MessageClass::ResourceError)));
    ClearErrorState();
    // So do the functions an error of the statement passed without being
    // named: the evaluation goes on, and its own next error names its own.
    ClearFunctionCallChain();
    // A user break is not the statement's own fault: it asks for the whole
    // evaluation to stop, which would otherwise run on (a loop around the
    // call would never end).
    if (UserBreaksTaken() != breaks) AbortQuietly();
  }
  result.SetText(ScriptOutput(captured, text));
}

void EvalIterate(ObjectId object, const Value &arguments, Value &result, int32_t mode) {
  const int32_t step = CurrentTimeStep();
  const int32_t attribute = mode == 0 ? 0 : 1;
  Value previous;
  GetAttribute(object, attribute, previous);
  if (step >= 1) {
    if (previous.kind != kArray || ArrayIndexOid(previous) != TimeIndexOid()) {
      result.Clear();
      return;
    }
    const Value known = Element(previous, step);
    if (known.kind != kEmpty) {
      result = known;
      return;
    }
  } else if (previous.kind != kEmpty) {
    result.Clear();
    return;
  }
  if (KeepsIterates(object) && IterateStack::Contains(object)) {
    ReportAboutObject(kIterateCycleMessage, object);
    result.Clear();
    return;
  }
  try {
    IteratePush pushed(object);
    const int32_t count = arguments.kind == kArray ? ArrayLength(arguments) : 0;
    bool limited = false;
    int32_t limit = 0;
    if (count > 3) {
      const Value maxIter = Element(arguments, 4);
      if (maxIter.kind != kNumber) {
        ReportText(kIterationsNotScalar, MessageClass::EvaluationError);
        result.Clear();
        return;
      }
      limited = IterationLimit(maxIter.payload.number, limit);
    }
    result = Element(arguments, 1);
    StoreIterate(object, attribute, step, previous, result);
    const Value expr = Element(arguments, 2);
    const Value until = Element(arguments, 3);
    bool limitReached = false;
    for (int64_t i = 1;; ++i) {
      if (limited && i > limit) {
        limitReached = true;
        break;
      }
      if (IsAborted()) break;
      Value u;
      EvaluateValue(until, u, mode);
      if (IsAbortFlagSet() || AllElementsTrue(u)) break;
      Value next;
      EvaluateValue(expr, next, mode);
      if (IsAbortFlagSet()) break;
      result = next;
      if (KeepsIterates(object)) InvalidateAllDependents(object);
      // Inside a time step the iterate goes into the step array read at the
      // start, which holds the steps done before: the invalidation may have
      // emptied the attribute itself (the object depends on its own earlier
      // steps), and writing the array back restores them.
      StoreIterate(object, attribute, step, previous, result);
    }
    // An iteration cut short by an error has no result: the iterate it
    // stored must not stay behind as the object's value, nor what other
    // objects computed from it.
    if (IsAbortFlagSet() && KeepsIterates(object)) InvalidateAllDependents(object);
    if (limitReached && count > 4) {
      const Value warnFlag = Element(arguments, 5);
      if (warnFlag.kind == kNumber && warnFlag.payload.number != 0) {
        ReportText(kIterationsExceeded, MessageClass::Warning);
      }
    }
  } catch (const IterateStack::xStackOverflow &) {
    ReportText(LoadMessage(kIterateNestingMessage), MessageClass::EvaluationError);
  }
}

void EvalIgnoreWarnings(const Value &expression, Value &result, int32_t mode) {
  struct RestoreSuppression {
    bool saved = EngineErrorState().warningsSuppressed;
    ~RestoreSuppression() { EngineErrorState().warningsSuppressed = saved; }
  } restore;
  EngineErrorState().warningsSuppressed = true;
  Value value;
  EvaluateValue(expression, value, mode);
  ResolveDeferredErrors(value);
  result = value;
}

double TodayNumber() {
  tzset();
  const double seconds = TheCallServices().currentTime();
  const double offsetMinutes = static_cast<double>(timezone) / 60.0;
  return std::floor((seconds - 60.0 * offsetMinutes) / kSecondsPerDay) + kDaysFrom1904To1970;
}

}  // namespace vosk
