/*
** input_expressions.cpp - expressions typed at the prompt or in a script.
*/
#include "evaluator/input_expressions.h"

#include "evaluator/canonical_order.h"
#include "evaluator/value_evaluation.h"
#include "language/parse_entry.h"
#include "language/printer.h"
#include "language/token_stream.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/attribute_upkeep.h"
#include "objects/evaluation_reports.h"
#include "objects/object_store_services.h"
#include "objects/remembered_objects.h"
#include "objects/system_variables.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/oid_list.h"
#include "runtime/output_sink.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/text_fields.h"
#include "runtime/value.h"
#include "runtime/value_text.h"

namespace vosk {

namespace {

/* The print argument of results typed as input. */
constexpr int32_t kInputResultVariable = 43;

}  // namespace

void SetSysvar63Text(const Tex &text) {
  const ObjectId object = Sysvar63Object();
  if (object == 0) return;
  // A record of what was typed, which has just run: installing it as the
  // holder's definition would parse it again (an assignment is no
  // definition) and computing the system variable would run it a second
  // time, repeating its output, warnings and side effects.
  RecordDefinitionText(object, text);
}

void EvaluateInputExpression() {
  RewindScanner();
  OidList references;
  OidList offsetReferences;
  Value expression;
  seam::ParseWithContext(expression, references, offsetReferences);
  // A per-step form has a value only along Time, never as input.
  if (!IsAborted() && seam::IsTimeStepTuple(expression))
    ReportText(LoadListString(kEvalPerStepFormAsInput), MessageClass::SyntaxError);
  // A failed parse read from a file has had its errors cleared with the
  // scanner; it still leaves nothing to evaluate or print.
  if (!IsAborted() && !HasErrorClass(MessageClass::SyntaxError) && !LastParseFailed()) {
    Value v;
    EvaluateValue(expression, v, 0);
    // The functions an error unwound through are named when it reaches an
    // object; a typed expression is none, so the chain it collected goes
    // unwritten and must not stay behind to join the next report.
    ClearFunctionCallChain();
    // A deferred warning is reported as a message, and its substitute shown.
    if (!IsAborted()) ReportDeferredError(v);
    Value w;
    if (!IsAborted()) CanonicalizeValue(v, w);
    // The re-nesting refuses a value of too many dimensions: nothing to show.
    if (!IsAborted()) {
      const bool text = v.kind == kText;
      if (text) {
        PrintValue(v, 0, nullptr);
      } else {
        Tex written;
        ValueToText(written, w, GetSystemVariable(kInputResultVariable));
        (void)WriteTextField(written, 0, false, false);
      }
      w.Clear();
      const ObjectId holder = Sysvar63Object();
      if (seam::IsInteractive() && !OidListContains(holder, references)) {
        Tex definition;
        ValueToText(definition, expression, kPrintTopLevel);
        SetSysvar63Text(definition);
      }
      if (!text) UngetToken(kTokenEnd);
    }
  }
  EndOutputLine();
}

}  // namespace vosk
