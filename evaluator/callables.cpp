/*
** callables.cpp - the element evaluations of the three callables and the
** evaluation of bound calls.
*/
#include "evaluator/callables.h"

#include <memory>
#include <string>

#include "evaluator/builtin_families.h"
#include "evaluator/call_services.h"
#include "evaluator/function_calls.h"
#include "language/call_binding.h"
#include "objects/builtin_objects.h"
#include "objects/record_accessors.h"
#include "runtime/numbered_messages.h"
#include "runtime/object_names.h"
#include "runtime/paths.h"
#include "runtime/text_functions.h"
#include "runtime/value.h"
#include "scripts/default_directories.h"

namespace vosk {
namespace {

// A bound call is run by choosing a callable from the class of the function object, giving it the
// declared indexes and calling Evaluate. The abstraction base then hands each combination of
// arguments to EvaluateElement. User functions go on through a call frame, plug-ins through the
// installed service inside an exception guard, and built-ins through a chain of tests on their id.
// The indexes must be set before Evaluate, which works from them.
constexpr int32_t kTypeMismatchCallingMessage = 40180;
constexpr int32_t kBuiltinFunctionClass = 4;
constexpr int32_t kPluginFunctionClass = 5;
constexpr int32_t kUserFunctionClass = 6;
constexpr size_t kDirectoryTextLimit = 512;

using TextFunction = void (*)(Value &result, const ArrayRef &arguments);

/* The text built-ins 126 to 145; the older names 137 to 145 share the
** evaluators of 128 to 136. */
TextFunction TextFunctionOf(int32_t id) {
  // The position in this table is the id less 126, so moving or inserting an entry gives other ids
  // a different evaluator.
  static const TextFunction kByOffset[] = {EvalAsc,           EvalChr,          EvalFindInText,
                                           EvalJoinText,      EvalSelectText,   EvalSplitText,
                                           EvalTextLength,    EvalTextLowerCase, EvalTextReplace,
                                           EvalTextSentenceCase, EvalTextUpperCase};
  if (id >= 126 && id <= 136) return kByOffset[id - 126];
  // Id 137 gives position 2 (EvalFindInText) and id 145 position 10 (EvalTextUpperCase), the last
  // entry. EvalAsc and EvalChr have no second id.
  if (id >= 137 && id <= 145) return kByOffset[id - 137 + 2];
  return nullptr;
}

/* The data or model directory: changed (relative to its current value)
** when argument 1 is a text, answered as a text. */
void EvalDirectory(const ArrayRef &arguments, Value &result, const char *(*get)(), void (*set)(const char *)) {
  Value first;
  arguments.GetElement(1, first);
  if (first.kind == kText) {
    // Longer texts are cut to the limit before the path is resolved.
    std::string path(ValueAsText(first).View().substr(0, kDirectoryTextLimit));
    // A copy of its own, so the base path does not depend on the getter's storage while the new
    // path is resolved and set.
    const std::string current = get();
    // A full path too long to resolve leaves the directory as it was.
    const char *resolved = ResolvePath(current.c_str(), path.c_str());
    if (*resolved != '\0') set(resolved);
  }
  // Read back through the getter, so the answer is the directory now in effect, whether it was
  // changed, left alone or only asked for.
  result.SetText(TexFromCString(get()));
}

void CallFamily(BuiltinFamily family, int32_t id, const ArrayRef &arguments, Value &result, int32_t mode) {
  Value args;
  ValueFromArrayRef(args, arguments);
  BuiltinFamilyEvaluatorOf(family)(id, args, args, result, mode);
}

}  // namespace

void ReportTypeMismatchCalling(ObjectId function) {
  std::string text = LoadMessage(kTypeMismatchCallingMessage);
  ReplacePlaceholder(text, "%1%", ObjectIdentifierText(function).View());
  ReportText(text, MessageClass::EvaluationError);
}

void UserFunctionCallable::EvaluateElement(const ArrayRef &arguments, Value &result) {
  ArrayRef tuple = arguments;
  // The mark on the tuple is what names the function to call: EvaluateWithCallFrame gets the call
  // value and the mode, but no separate id.
  tuple.SetObjectTuple(function_);
  Value call;
  ValueFromArrayRef(call, tuple);
  EvaluateWithCallFrame(call, result, mode_);
}

void PluginFunctionCallable::EvaluateElement(const ArrayRef &arguments, Value &result) {
  // The callback writes to a local value, and result is assigned only after it returns. A type
  // mismatch thrown halfway therefore leaves result as it was, as the guard promises.
  GuardPluginCall(function_, result, [&] {
    Value produced;
    TheCallServices().callPluginCallback(function_, arguments, produced, mode_);
    result = produced;
  });
}

// Sorts by built-in id; an id that matches no branch leaves result unchanged.
void BuiltinFunctionCallable::EvaluateElement(const ArrayRef &arguments, Value &result) {
  const int32_t id = id_;
  if (id == 100 || id == 101) {
    CallFamily(BuiltinFamily::kSampler, id, arguments, result, mode_);
  } else if (id == 115) {
    CallFamily(BuiltinFamily::kWriteTextFile, id, arguments, result, mode_);
  } else if (id == 123) {
    Value first;
    arguments.GetElement(1, first);
    // Answers 1 for an argument that is Empty or a reference to object 0, and 0 for one that is
    // present, such as the number 0.
    const bool omitted = first.kind == kEmpty || (first.kind == kObjectId && first.Id() == 0);
    result.SetNumber(omitted ? 1 : 0);
  } else if (id == 124) {
    EvalDirectory(arguments, result, DataDirectory, SetDataDirectory);
  } else if (id == 125) {
    EvalDirectory(arguments, result, ModelDirectory, SetModelDirectory);
  } else if (TextFunction text = TextFunctionOf(id); text != nullptr) {
    Value produced;
    text(produced, arguments);
    result = produced;
  } else if (id >= 146 && id <= 161) {
    Value produced;
    // If the service only reports that it is missing, produced is still Empty, and so result
    // becomes Empty instead of keeping an old value.
    TheCallServices().optimizerFunction(id, arguments, produced);
    result = produced;
  } else if (id == 162) {
    Value produced;
    TheCallServices().runConsoleProcess(arguments, produced);
    result = produced;
  }
}

bool EvaluateBoundCall(ObjectId function, const ArrayRef &bound, const BoundParameterIndexes *indexes,
                       int32_t count, int32_t mode, Value &result) {
  std::unique_ptr<FunctionCallable> callable;
  switch (ObjectClass(function)) {
    case kBuiltinFunctionClass:
      callable = std::make_unique<BuiltinFunctionCallable>(bound, BuiltinFunctionIndex(function), mode);
      // This callable works with built-in ids, not object ids: object 233 is built-in 123.
      break;
    case kPluginFunctionClass: callable = std::make_unique<PluginFunctionCallable>(bound, function, mode); break;
    case kUserFunctionClass: callable = std::make_unique<UserFunctionCallable>(bound, function, mode); break;
    // Leaves before anything is evaluated, with result untouched.
    default: return false;
  }
  for (int32_t i = 0; i < count; ++i) {
    // Parameters count from 1 and the records from 0, so indexes[0] describes parameter 1. A
    // parameter without declared indexes is skipped and keeps the callable's initial setting. With
    // count 0 the records are not read at all.
    if (indexes[i].declared) callable->SetParameterIndexes(i + 1, indexes[i].ids, indexes[i].all);
  }
  callable->Evaluate(result);
  // True says that a callable ran, not that it succeeded; errors on the way are reported
  // separately.
  return true;
}

}  // namespace vosk
