// plugin_evaluation_slots.cpp - the host operations on evaluation: values
// of objects and expressions, parsing, the state of the call in progress,
// special numbers and paths (slots 38, 39, 72, 73, 83, 84, 89 to 95, 100 to
// 102, 105 and 108 to 112).
#include <strings.h>

#include <string_view>

#include "evaluator/call_stack.h"
#include "evaluator/expr_evaluation.h"
#include "evaluator/local_variables.h"
#include "evaluator/value_evaluation.h"
#include "language/lexer.h"
#include "language/parse_entry.h"
#include "objects/attribute_store.h"
#include "objects/definition_texts.h"
#include "objects/object_creation.h"
#include "objects/object_value.h"
#include "plugins/host/plugin_calls.h"
#include "plugins/host/plugin_host.h"
#include "runtime/error_state.h"
#include "runtime/name_text.h"
#include "runtime/numeric_kernel.h"
#include "runtime/oid_list.h"
#include "runtime/paths.h"
#include "runtime/tex.h"
#include "scripts/default_directories.h"

namespace vosk {

namespace {

constexpr int32_t kNaNCode = 0;
constexpr int32_t kInfinityCode = 2;

ObjectId ObjectNamedBy(std::string_view text) {
  NameText name;
  name.Assign(text.substr(0, 20));
  return FindObjectByName(name);
}

}  // namespace

Value PluginHost::GetObjectValue(ObjectId id, uint8_t mode) {
  Value result;
  ComputeObjectValue(id, result, mode != 0);
  return result;
}

ObjectId PluginHost::EvaluatingObject() { return CurrentEvalObject(); }
ObjectId PluginHost::CurrentEvalObject() { return vosk::CurrentEvalObject(); }
ObjectId PluginHost::ParsingObject() { return ContextObject(); }

Value PluginHost::EvaluateValue(Value value, uint8_t mode) {
  Value result;
  vosk::EvaluateValue(value, result, mode);
  return result;
}

uint8_t PluginHost::CallMode() { return PluginCallMode(); }

// Angles in the engine's trigonometric functions are degrees; plug-ins
// follow it.
int32_t PluginHost::UsesDegrees() { return 1; }
int32_t PluginHost::Reserved73() { return 0; }
int32_t PluginHost::Reserved93() { return 0; }
int32_t PluginHost::Reserved105() { return 0; }

double PluginHost::NaN() { return SpecialDouble(kNaNCode); }
double PluginHost::Infinity() { return SpecialDouble(kInfinityCode); }

int32_t PluginHost::IsAborted() { return vosk::IsAborted() ? 1 : 0; }
void PluginHost::SetDeferredErrorFlag() { vosk::SetDeferredErrorFlag(1); }
int32_t PluginHost::WarningsEnabled() { return vosk::WarningsEnabled() ? 1 : 0; }

// Nothing is evaluated: the plug-in evaluates the result itself. A text
// that cannot be parsed gives Null and leaves no error behind; classes
// reported earlier in the same host call are kept for the host first.
Value PluginHost::ParseText(const char *text) {
  const Tex source = TexFromCString(text != nullptr ? text : "");
  Value result;
  // The classes standing before the parse stay the host's; a text that
  // fails to parse leaves the host no error of its own.
  KeepErrorClasses();
  const uint16_t kept = HostCallClasses();
  ClearErrorState();
  const ObjectId object = CurrentEvalObject();
  bool failed = false;
  if (!TryParseFormattedLiteral(object, source, result)) {
    OidList first, second;
    // The plug-in evaluates the text where it was asked for: its locals
    // go after those of the evaluation in progress.
    const LocalNameNumbering numbering(LocalValuesInUse() + 1);
    ParseDefinitionText(object, source, result, first, second);
    // While a script file is read, the parser resets itself after a failed
    // text and that reset clears the error state: the abort flag alone
    // would then let the failure through as an Empty result. An empty text
    // is not parsed at all, so the last parse's outcome is not its own.
    failed = !source.IsEmpty() && LastParseFailed();
  }
  if (failed || IsAborted() != 0) {
    result.Clear();
    result.SetKind(kNull);
    ClearErrorState();
    BeginHostCall();
    RestoreHostCallClasses(kept);
  }
  return result;
}

ObjectId PluginHost::ValueToObjectId(const Value *value) {
  if (value == nullptr) return 0;
  switch (value->kind) {
    case kObjectId:
      return value->Id();
    case kExpr: {
      const auto *node = static_cast<const ExprNode *>(value->Pointer());
      if (node == nullptr || node->op != kTokenDot || node->operand[0] == nullptr || node->operand[1] == nullptr)
        return 0;
      Value left, outcome;
      vosk::EvaluateValue(*node->operand[0], left, 0);
      EvalDotOperator(left, *node->operand[1], outcome, true);
      return outcome.kind == kObjectId ? outcome.Id() : 0;
    }
    case kParameterRef: {
      if (CallDepth() == 0) return 0;
      const ArrayRef arguments = CurrentCallArguments();
      const int32_t n = value->Id();
      if (arguments.IsNull() || n < 1 || n > ArraySize(arguments)) return 0;
      const Value argument = GetElement(arguments, n);
      return argument.kind == kObjectId ? argument.Id() : 0;
    }
    case kText: {
      const Tex text = Tex::Borrow(static_cast<TexRep *>(value->Pointer()));
      return text.IsEmpty() ? 0 : ObjectNamedBy(text.View());
    }
    default:
      return 0;
  }
}

void PluginHost::SetCallArgument(int32_t argument, const Value *value) {
  if (value == nullptr || CallDepth() == 0) return;
  const ArrayRef arguments = CurrentCallArguments();
  if (arguments.IsNull() || argument < 1 || argument > ArraySize(arguments)) return;
  SetElement(arguments, argument, *value);
}

void PluginHost::SetComputedValue(ObjectId id, const Value *value, int32_t flag) {
  if (value == nullptr) return;
  vosk::SetComputedValue(id, *value, flag != 0);
}

Tex PluginHost::ResolvePath(const char *directory, const char *file) {
  const char *base = directory != nullptr ? directory : "";
  if (strcasecmp(base, "[CURDATA]") == 0)
    base = DataDirectory();
  else if (strcasecmp(base, "[CURMODEL]") == 0)
    base = ModelDirectory();
  return TexFromCString(vosk::ResolvePath(base, file));
}

}  // namespace vosk
