/*
** evaluation_collaborators.cpp - the placeholders and defaults of the
** evaluator's collaborators.
*/
#include "evaluator/evaluation_collaborators.h"
#include "runtime/service_registry.h"

#include "evaluator/builtin_families.h"
#include "evaluator/expr_evaluation.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/messages.h"
#include "runtime/numeric_kernel.h"
#include "runtime/service_tables.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/tex.h"
#include "runtime/value.h"

namespace vosk {
namespace {

/* An owner that has not been installed: an internal error, Empty result. */
void ReportMissing(Value &result) {
  // Reported before the clear, so a caller that carries on reads Empty and not whatever result
  // held before the call.
  ReportText(LoadListString(kEvalUnevaluableTuple), MessageClass::InternalError);
  result.Clear();
}

void MissingCall(const Value &, Value &result, int32_t) { ReportMissing(result); }
void MissingIfThenElse(int32_t, const Value &, const Value &, const Value &, Value &result, int32_t) {
  ReportMissing(result);
}
// Null also means "outside any call", which callers test for before they index the arguments.
ArrayRef *NoCallArguments() {
  ReportText(LoadListString(kNoCallArguments), MessageClass::InternalError);
  return nullptr;
}
void MissingOidListCopy(const Value &, Value &result) { ReportMissing(result); }
void MissingSequence(const Value &, const Value &, double, Value &result) { ReportMissing(result); }
void MissingSlice(const Value &, ObjectId, int32_t, Value &slice, bool &unchanged) {
  // With true the caller would take value itself as the slice and ignore the Empty written below.
  unchanged = false;
  ReportMissing(slice);
}
void MissingAttributeAssignment(const Value &, const Value &) { ReportUnhandledBuiltin(kBuiltinAttributeOf); }
void MissingReferenceOverIndexes(const Value &, const IndexIdSet &, Value &result, int32_t) {
  ReportMissing(result);
}

// Empty matches everything, so the relation is not transitive: 1 equals Empty and Empty equals 2,
// yet 1 and 2 differ. Other kinds must match exactly: Null against 3 is false, and so is a
// kObjectId against a kObjectIdAlt holding the same id.
bool DefaultValuesEqual(const Value &a, const Value &b) {
  if (a.kind != b.kind) return a.kind == kEmpty || b.kind == kEmpty;
  switch (a.kind) {
    case kEmpty:
    case kNull: return true;
    case kNumber: return NearlyEqual(a.payload.number, b.payload.number);
    case kObjectId:
    case kObjectIdAlt:
    case kParameterRef: return a.Id() == b.Id();
    case kText: return TexCompare(ValueAsText(a), ValueAsText(b), 1) == 0;
    // Compared by identity: two arrays with the same elements in separate bodies are unequal.
    default: return a.Pointer() == b.Pointer();
  }
}

// Filled by position, so the entries must keep the member order of the struct. Being constexpr,
// the set is ready before any dynamic initializer copies it.
constexpr EvaluationCollaborators kDefaults = {
    MissingCall,        MissingCall,        MissingCall,        MissingCall,
    MissingIfThenElse,  NoCallArguments,    MissingOidListCopy, MissingSequence,
    MissingSlice,       DefaultValuesEqual, MissingAttributeAssignment, MissingReferenceOverIndexes,
};

// The static is built on first use, so code that runs during static initialization, such as the
// registration below, finds it already filled.
EvaluationCollaborators &Table() {
  static EvaluationCollaborators table = kDefaults;
  return table;
}

}  // namespace

// The reference is to the live table: one held across an install sees the new hooks.
const EvaluationCollaborators &Collaborators() { return Table(); }

EvaluationCollaborators InstallEvaluationCollaborators(const EvaluationCollaborators &collaborators) {
  EvaluationCollaborators previous = Table();
  EvaluationCollaborators next = collaborators;
  // A hook added to the struct needs its own line here, since callers invoke members without a
  // null test.
  FillDefault(next.evalBuiltinCall, kDefaults.evalBuiltinCall);
  FillDefault(next.evalObjectTuple, kDefaults.evalObjectTuple);
  FillDefault(next.evalFunctionTuple, kDefaults.evalFunctionTuple);
  FillDefault(next.evalByIndexArray, kDefaults.evalByIndexArray);
  FillDefault(next.evaluateIfThenElse, kDefaults.evaluateIfThenElse);
  FillDefault(next.currentCallArguments, kDefaults.currentCallArguments);
  FillDefault(next.copyOidListOfExisting, kDefaults.copyOidListOfExisting);
  FillDefault(next.evalSequenceWithStep, kDefaults.evalSequenceWithStep);
  FillDefault(next.sliceAtPosition, kDefaults.sliceAtPosition);
  FillDefault(next.valuesEqual, kDefaults.valuesEqual);
  FillDefault(next.assignAttributeOf, kDefaults.assignAttributeOf);
  FillDefault(next.referenceOverIndexes, kDefaults.referenceOverIndexes);
  Table() = next;
  return previous;
}

// Drops every installed hook, not just the latest set.
void ResetEvaluationCollaborators() { Table() = kDefaults; }

}  // namespace vosk

namespace vosk {
namespace {
// Listed so that a slot left on its stand-in after start can be named.
const bool kListed = RegisterServiceTable(
    "EvaluationCollaborators", &Table(), &kDefaults, sizeof(EvaluationCollaborators),
    {
     VOSK_SERVICE_SLOT(EvaluationCollaborators, evalBuiltinCall),
     VOSK_SERVICE_SLOT(EvaluationCollaborators, evalObjectTuple),
     VOSK_SERVICE_SLOT(EvaluationCollaborators, evalFunctionTuple),
     VOSK_SERVICE_SLOT(EvaluationCollaborators, evalByIndexArray),
     VOSK_SERVICE_SLOT(EvaluationCollaborators, evaluateIfThenElse),
     VOSK_SERVICE_SLOT(EvaluationCollaborators, currentCallArguments),
     VOSK_SERVICE_SLOT(EvaluationCollaborators, copyOidListOfExisting),
     VOSK_SERVICE_SLOT(EvaluationCollaborators, evalSequenceWithStep),
     VOSK_SERVICE_SLOT(EvaluationCollaborators, sliceAtPosition),
     VOSK_SERVICE_SLOT(EvaluationCollaborators, valuesEqual),
     VOSK_SERVICE_SLOT(EvaluationCollaborators, assignAttributeOf),
     VOSK_SERVICE_SLOT(EvaluationCollaborators, referenceOverIndexes),
    });
}  // namespace
}  // namespace vosk
