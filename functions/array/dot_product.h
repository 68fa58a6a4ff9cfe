/*
** dot_product.h - DOTPRODUCT (built-in 94): the sum over one index of the
** element-wise product of two values, with array abstraction over every
** other index either value carries.
**
** The evaluator rewrites SUM(a * b, I) as written into this built-in, so it
** is the commonest reduction in models. Instead of building the product and
** reducing it, the operands are walked level by level in canonical order:
** only elements that meet along the index are multiplied, an operand that
** does not vary along the index is summed or scaled by the index length
** instead of being repeated along it, and constant bodies are visited once.
*/
#ifndef VOSK_FUNCTIONS_ARRAY_DOT_PRODUCT_H
#define VOSK_FUNCTIONS_ARRAY_DOT_PRODUCT_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

inline constexpr int32_t kBuiltinDotProduct = 94;

/* result := the sum over index (0: the unnamed dimension) of a * b. The
** result's levels are those of the operands other than index, in canonical
** order; a level built from constant bodies only is constant. Reports
** nothing itself: type and dimension errors come from the operators and the
** SUM reduction. Empty when the evaluation is aborted. result may be a or b. */
void EvalDotProduct(const Value &a, const Value &b, ObjectId index, Value &result);

/* The built-in family evaluator: args holds the two operands and the index
** as the dispatcher evaluated them. */
void DotProductFamily(int32_t id, const Value &call, const Value &args, Value &result, int32_t mode);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_ARRAY_DOT_PRODUCT_H
