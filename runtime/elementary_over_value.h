/*
** elementary_over_value.h - applying an elementary function to a number,
** an array (element by element, keeping its shape) or a special value.
**
** The elementary functions themselves belong to the evaluator and are
** reached through an installable hook; until one is installed the hook
** gives every number back unchanged.
*/
#ifndef VOSK_RUNTIME_ELEMENTARY_OVER_VALUE_H
#define VOSK_RUNTIME_ELEMENTARY_OVER_VALUE_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

/* Logical negation: 1 for an empty, null or zero operand. */
constexpr int32_t kLogicalNegation = 38;

/* Applies function code to x and writes a Number, or a Warning for a domain
** problem, into result (releasing its old payload). */
using ElementaryFunctionHook = void (*)(int32_t code, double x, Value &result);
/* Installs the hook (null restores the default); returns the previous one. */
ElementaryFunctionHook InstallElementaryFunction(ElementaryFunctionHook hook) noexcept;

/* result := function code over v. Empty and Null give 1 for logical
** negation, texts 0; other codes give Empty for both. A Warning stays the
** same Warning. An array gives a new array of the same length, constancy
** and outer index id (a tuple descriptor is not carried over), its elements
** computed by this same rule; Empty while the evaluation is aborted. Other
** kinds give Empty. result may be v itself. */
void ElementaryFunctionOverValue(int32_t code, const Value &v, Value &result);

}  // namespace vosk

#endif  // VOSK_RUNTIME_ELEMENTARY_OVER_VALUE_H
