/*
** array_function_connections.cpp - the array functions' entries in the
** evaluator's service tables.
*/
#include "functions/array/array_function_connections.h"

#include "evaluator/builtin_families.h"
#include "evaluator/array_function_hooks.h"
#include "evaluator/dynamic_evaluation.h"
#include "evaluator/time_offsets.h"
#include "evaluator/call_services.h"
#include "evaluator/evaluation_collaborators.h"
#include "functions/array/array_block_services.h"
#include "functions/array/array_dispatcher.h"
#include "functions/array/dimension_queries.h"
#include "functions/array/dot_product.h"
#include "functions/array/edit_tables.h"
#include "functions/array/matrix_functions.h"
#include "functions/array/numeric_checks.h"
#include "functions/array/subscript_slice.h"
#include "functions/array/table_distributions.h"
#include "language/call_parsing.h"
#include "objects/value_compute_services.h"

namespace vosk {

namespace {

void ArrayFamily(int32_t id, const Value &, const Value &args, Value &result, int32_t mode) {
  ArrayFunction(id, args, mode, result);
}

void ArrayEntryFamily(int32_t id, const Value &call, const Value &args, Value &result, int32_t mode) {
  ArrayFunctionEntry(id, call, args, mode, result);
}

void SequenceOperator(const Value &a, const Value &b, double step, Value &result) {
  double start = a.payload.number;
  double end = b.payload.number;
  EvalSequenceWithStep(start, end, step, result);
}

/* The evaluator's slice: a value not indexed by the index comes back as a
** copy of itself; a position outside the index gives what a slice there
** gives (a warning naming Slice, or Null while warnings are off), never the
** whole value, which would put the index back into an element that the
** caller means to have without it. */
void SliceForEvaluator(const Value &value, ObjectId index, int32_t position, Value &slice, bool &unchanged) {
  bool outOfRange = false;
  SliceAtPosition(value, index, position, slice, outOfRange);
  unchanged = false;
}

/* The object whose result is checked does not change the count. */
int32_t NullIndexLevels(const Value &value) { return CountNullIndexes(0, value); }

bool EverywhereNearly(const Value &v, double x) { return AllNearlyEqual(v, x); }

}  // namespace

void ConnectArrayFunctions() {
  (void)InstallBuiltinFamily(BuiltinFamily::kArrayFunction, ArrayFamily);
  (void)InstallBuiltinFamily(BuiltinFamily::kArrayFunctionEntry, ArrayEntryFamily);
  (void)InstallBuiltinFamily(BuiltinFamily::kDotProduct, DotProductFamily);
  (void)InstallBuiltinFamily(BuiltinFamily::kMatrixFunction, MatrixFamily);
  EvaluationCollaborators collaborators = Collaborators();
  collaborators.evalSequenceWithStep = SequenceOperator;
  collaborators.sliceAtPosition = SliceForEvaluator;
  collaborators.valuesEqual = ValuesEqual;
  (void)InstallEvaluationCollaborators(collaborators);
  CallServices calls = TheCallServices();
  calls.checkNumericArgument = CheckNumericArgument;
  (void)InstallCallServices(calls);
  ValueComputeServices compute = TheValueComputeServices();
  compute.countNullIndexes = NullIndexLevels;
  (void)InstallValueComputeServices(compute);
  ArrayFunctionHooks hooks = TheArrayFunctionHooks();
  hooks.allNearlyEqual = EverywhereNearly;
  (void)InstallArrayFunctionHooks(hooks);
  (void)InstallSameArrayShape(SameArrayShape);
  (void)InstallTimeSliceAtPosition(SliceForEvaluator);
  ArrayBlockServices blocks = BlockServices();
  blocks.densityCurveKernel = DensityCurveKernel;
  blocks.cumulativeCurveKernel = CumulativeCurveKernel;
  (void)InstallArrayBlockServices(blocks);
  // Only the table reader: the call parser installs the rest and keeps it.
  CallParsingServices parsing = InstallCallParsingServices({});
  parsing.readEditTable = EvalEditTable;
  (void)InstallCallParsingServices(parsing);
}

}  // namespace vosk
