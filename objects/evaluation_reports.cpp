/*
** evaluation_reports.cpp - deferred warnings, the question after a warning
** and the chain of failing user functions.
*/
#include "objects/evaluation_reports.h"

#include <deque>
#include <string>

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/class_categories.h"
#include "objects/definition_texts.h"
#include "objects/object_store_services.h"
#include "objects/record_accessors.h"
#include "objects/value_compute_services.h"
#include "runtime/array.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/host_hooks.h"
#include "runtime/messages.h"
#include "runtime/numbered_messages.h"
#include "runtime/object_names.h"
#include "runtime/output_sink.h"
#include "runtime/string_list_catalogue.h"

namespace vosk {

namespace {

constexpr int32_t kMessageWhileEvaluating = 40126;
constexpr int32_t kMessageCallStack = 40127;
constexpr int32_t kMessageCallStackEntry = 40128;
constexpr int32_t kMessageCallsNotShown = 40129;
constexpr int32_t kShownWarningsVariable = 83;
/* The chain shows this many innermost and this many outermost functions. */
constexpr int kInnermostShown = 4;
constexpr int kOutermostShown = 3;
constexpr size_t kWarningTextLimit = 255;

/* Failing user functions, outermost at the front, innermost at the back. */
std::deque<ObjectId> gFunctionCallChain;

Value *BoxedValue(const Value &reference) { return static_cast<Value *>(reference.Pointer()); }

void WriteNumbered(int32_t message, std::string_view text) {
  std::string line = LoadMessage(message);
  ReplacePlaceholder(line, "%1%", text);
  WriteString(line);
}

std::string StoredName(ObjectId id) { return std::string(ObjectName(id).View()); }

/* Writes an entry line for the innermost remaining function and drops it. */
void WriteInnermost() {
  WriteNumbered(kMessageCallStackEntry, StoredName(gFunctionCallChain.back()));
  gFunctionCallChain.pop_back();
}

}  // namespace

ReportObject *FindDeferredError(const Value &value) {
  switch (value.kind) {
    case kWarning:
      return static_cast<ReportObject *>(value.Pointer());
    case kReference:
      return BoxedValue(value) == nullptr ? nullptr : FindDeferredError(*BoxedValue(value));
    case kArray: {
      const ArrayBody *body = ValueAsArray(value);
      if (body == nullptr || body->HoldsNumbersOnly()) return nullptr;
      const int32_t n = body->IsConstant() ? 1 : body->count;
      for (int32_t i = 1; i <= n; ++i)
        if (ReportObject *found = FindDeferredError(body->Element(i))) return found;
      return nullptr;
    }
    default:
      return nullptr;
  }
}

void ResolveDeferredErrors(Value &value) {
  switch (value.kind) {
    case kWarning: {
      const auto *report = static_cast<const ReportObject *>(value.Pointer());
      const Value *substitute = report == nullptr ? nullptr : report->SubstituteValue();
      /* The copy is taken before the Warning (which owns the substitute) goes. */
      Value replacement = substitute == nullptr ? Value() : *substitute;
      value.Assign(replacement);
      return;
    }
    case kReference:
      if (BoxedValue(value) != nullptr) ResolveDeferredErrors(*BoxedValue(value));
      return;
    case kArray: {
      /* In place, shared body or not: every holder sees the resolved value. */
      ArrayBody *body = ValueAsArray(value);
      if (body == nullptr || body->HoldsNumbersOnly()) return;  // no Warning to resolve
      const int32_t n = body->IsConstant() ? 1 : body->count;
      for (int32_t i = 1; i <= n; ++i) ResolveDeferredErrors(body->Element(i));
      return;
    }
    default:
      return;
  }
}

void ReportWarningMessage(const ReportObject &report) {
  const Tex text = report.MessageText();
  std::string_view view = text.View();
  if (view.size() > kWarningTextLimit) view = view.substr(0, kWarningTextLimit);
  ReportText(view, MessageClass::Warning);
}

void ReportDeferredError(Value &value) {
  if (IsAborted() || DeferredErrorFlag() == 0) return;
  if (!WarningsEnabled()) {
    ResolveDeferredErrors(value);
    return;
  }
  ReportObject *report = FindDeferredError(value);
  if (report == nullptr) return;
  ReportWarningMessage(*report);
  ReportErrorObject(CurrentEvalObject());
  if (IsAbortFlagSet()) value.Clear();
  else ResolveDeferredErrors(value);
}

void ReportErrorObject(ObjectId object) {
  // A warning of an expression typed as input arose in no object: there is
  // none to name, and nothing to ask about.
  if (object == 0) return;
  const PStr255 keepGoing = PStrFrom(LoadListString(kErrorObjectAnswer));
  PStr255 answer = keepGoing;
  bool yes = true;
  if (seam::SystemVariableValue(kShownWarningsVariable) != 0) {
    EndOutputLine();
    std::string question = LoadListString(kErrorObjectQuestion);
    SubstituteParameter(question, kPlaceholderObjectName.item, ObjectClassAndName(object).View());
    const PStr255 tail = PStrFrom(LoadListString(kErrorObjectQuestionTail));
    seam::PushCommandChannels();
    /* The answer that goes on without warnings is the default one. */
    yes = seam::AskYesNoParts(PStrFrom(question), keepGoing, tail, answer);
    seam::PopCommandChannels();
  }
  if (IsAbortFlagSet()) return;
  if (!yes) {
    AbortQuietly();
    ReportText("", MessageClass::EvaluationError);
    return;
  }
  if (PStrCompare(answer, keepGoing) == 0) {
    ClearErrorState();
    OnUserMessage();
    SetSystemVariableDefinition(kShownWarningsVariable, TexFromCString("0"));
  } else {
    ObjectAttributeHook(object, kAttrDefinitionText, 1);
  }
}

void AppendCallStack(ObjectId object) {
  if (ObjectClass(object) == kClassUserFunction) {
    gFunctionCallChain.push_front(object);
    return;
  }
  if (!gFunctionCallChain.empty()) {
    WriteNumbered(kMessageWhileEvaluating, ObjectName(gFunctionCallChain.back()).LowerTail().View());
    if (gFunctionCallChain.size() > 1) {
      WriteString(LoadMessage(kMessageCallStack));
      for (int i = 0; i < kInnermostShown && !gFunctionCallChain.empty(); ++i) WriteInnermost();
      if (gFunctionCallChain.size() > static_cast<size_t>(kOutermostShown)) {
        const size_t hidden = gFunctionCallChain.size() - kOutermostShown;
        if (hidden > 1) {
          /* The hidden ones sit next to the innermost end of what is left. */
          gFunctionCallChain.erase(gFunctionCallChain.end() - static_cast<std::ptrdiff_t>(hidden),
                                   gFunctionCallChain.end());
          WriteNumbered(kMessageCallsNotShown, std::to_string(hidden));
        }
      }
      while (!gFunctionCallChain.empty()) WriteInnermost();
      WriteNumbered(kMessageCallStackEntry, StoredName(object));
    }
    EndOutputLine();
  }
  gFunctionCallChain.clear();
}

void ClearFunctionCallChain() { gFunctionCallChain.clear(); }

}  // namespace vosk
