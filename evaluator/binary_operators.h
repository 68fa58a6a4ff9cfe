/*
** binary_operators.h - the operators of the language applied to two
** evaluated values, with array abstraction.
**
** EvaluateBinaryOperator is the single entry for arithmetic, comparison,
** logical, text-joining, sequence and de-reference operators. When an
** operand is an array the operator applies element by element, the two
** operands aligned by their outer index ids (both are canonical, see
** canonical_order.h, so the lower id goes outside and the result stays
** canonical). Unary operators arrive with the Number 0 as first operand.
*/
#ifndef VOSK_EVALUATOR_BINARY_OPERATORS_H
#define VOSK_EVALUATOR_BINARY_OPERATORS_H

#include <cstdint>

#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

/* Applies op to a and b into result. result may be the same Value as a or
** b: both are read before it is replaced. Failures are reported messages
** (40021, 40045, 40109, all aborting) with an Empty result. */
void EvaluateBinaryOperator(int32_t op, const Value &a, const Value &b, Value &result);

/* Both operands arrays over index levels: aligned by outer index id. */
void CombineArrayOperands(int32_t op, const Value &a, const Value &b, Value &result);

/* The identity test of = and <> on referenced values. A Warning among x and
** y is first replaced, in place, by its substitute. */
bool ValuesIdentical(Value &x, Value &y);

/* Deferred warning of # applied to something that is not a reference:
** message 40019, substitute Null. */
class DereferenceWarning final : public ReportObject {
 public:
  DereferenceWarning() noexcept;
  Tex MessageText() const override;
};

/* Switches the all-numbers fast paths off and on (tests compare them with
** the general path). On by default. */
void SetOperatorFastPathsEnabled(bool enabled);

}  // namespace vosk

#endif  // VOSK_EVALUATOR_BINARY_OPERATORS_H
