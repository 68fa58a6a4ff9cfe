/*
** evaluation_collaborators.h - services of later evaluator and array layers
** that value, expression and operator evaluation call.
**
** Calls, tuples, If-Then-Else, the array-abstraction driver, sequences and
** slices belong to layers built on top of this one. Each is one hook here;
** the engine's placeholders report an internal error (class 6) and leave
** Empty, so a missing owner shows up at once instead of giving a silent
** wrong answer; value equality alone has a working default. Services of
** lower layers (the printer's value text, operator spellings, the length of
** an index) are called directly, not through this table. Owners install
** their functions once at engine start; tests install doubles and put the
** defaults back with ResetEvaluationCollaborators.
*/
#ifndef VOSK_EVALUATOR_EVALUATION_COLLABORATORS_H
#define VOSK_EVALUATOR_EVALUATION_COLLABORATORS_H

#include <cstdint>

#include "runtime/array.h"
#include "vosk/shared_records.h"

namespace vosk {

struct EvaluationCollaborators {
  /* Calls and tuples: value in, result out, mode. */
  void (*evalBuiltinCall)(const Value &call, Value &result, int32_t mode);
  void (*evalObjectTuple)(const Value &call, Value &result, int32_t mode);
  void (*evalFunctionTuple)(const Value &call, Value &result, int32_t mode);
  void (*evalByIndexArray)(const Value &array, Value &result, int32_t mode);
  /* The three-operand conditional forms, operands as written. */
  void (*evaluateIfThenElse)(int32_t op, const Value &a, const Value &b, const Value &c, Value &result,
                             int32_t mode);
  /* The argument tuple of the innermost call frame; null outside any call. */
  ArrayRef *(*currentCallArguments)();
  /* A copy of an object-id list keeping only the ids of live objects. */
  void (*copyOidListOfExisting)(const Value &list, Value &result);
  /* The sequence from a to b in steps of step. */
  void (*evalSequenceWithStep)(const Value &a, const Value &b, double step, Value &result);
  /* The element of value at position along index; unchanged is set when
  ** value does not vary along index (slice is then not written). */
  void (*sliceAtPosition)(const Value &value, ObjectId index, int32_t position, Value &slice, bool &unchanged);
  /* Equality of two scalars: Empty always equal, numbers nearly equal, ids
  ** by id, texts by text comparison. */
  bool (*valuesEqual)(const Value &a, const Value &b);
  /* The form "attribute Of object" on the left of a command-level
  ** assignment. Until the attribute functions are built, the built-in
  ** "attribute Of object" is reported as one that cannot be evaluated. */
  void (*assignAttributeOf)(const Value &target, const Value &value);
  /* The two-operand reference: for every combination of the indexes of
  ** value not in the list, a Reference to the slice over the listed ones. */
  void (*referenceOverIndexes)(const Value &value, const IndexIdSet &indexes, Value &result, int32_t mode);
};

/* The installed collaborators; members are never null. */
const EvaluationCollaborators &Collaborators();
/* Installs collaborators (null members take the defaults); answers the
** previous set. */
EvaluationCollaborators InstallEvaluationCollaborators(const EvaluationCollaborators &collaborators);
void ResetEvaluationCollaborators();

}  // namespace vosk

#endif  // VOSK_EVALUATOR_EVALUATION_COLLABORATORS_H
