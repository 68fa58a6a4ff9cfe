/*
** expr_evaluation.h - evaluation of expression-tree nodes: operators,
** assignment, the dot operator and the reference operator.
*/
#ifndef VOSK_EVALUATOR_EXPR_EVALUATION_H
#define VOSK_EVALUATOR_EXPR_EVALUATION_H

#include <cstdint>

#include "runtime/name_text.h"
#include "vosk/shared_records.h"

namespace vosk {

/* Built-in id of the form "attribute Of object". */
inline constexpr int32_t kBuiltinAttributeOf = 54;

/* Evaluates the node of an Expr value into result. wantObject matters only
** for a dot node: it then yields the index object instead of its value.
** Aborted at the end: result is cleared. */
void EvaluateExprNode(const Value &node, Value &result, int32_t mode, bool wantObject);

/* left . right, left already evaluated, right the name as written (a Text).
** A local (temporary) index of left with that name wins over a global one;
** the name is matched without regard to case. */
void EvalDotOperator(const Value &left, const Value &right, Value &result, bool wantObject);

/* The index of a nesting level of value (outermost first, following
** element 1 of each level) named name (upper case) whose temporary flag is
** temporary; 0 when none. */
ObjectId FindIndexByName(const Value &value, const NameText &name, bool temporary);

/* The index ids named by the index list of a two-operand reference, in
** order; false (reported, class 5) when the list names more than 15 or an
** entry names no index. */
bool CollectReferenceIndexes(const Value &indexList, IndexIdSet &ids);

}  // namespace vosk

#endif  // VOSK_EVALUATOR_EXPR_EVALUATION_H
