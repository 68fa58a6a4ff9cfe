/*
** elementary_functions.h - the elementary numeric built-ins (squares,
** roots, absolute value, rounding, logarithms, exponential, trigonometry in
** degrees, sign tests, factorial and the interactive-depth adjustment) and
** the deferred warnings of their domain failures.
**
** A number outside a function's domain does not stop an evaluation: the
** result becomes a Warning value standing for NaN, and the object store
** reports the warning once, after the object's evaluation. While warnings
** are off or an abort is pending the result is a plain NaN instead and the
** deferred-error flag is left alone.
*/
#ifndef VOSK_EVALUATOR_ELEMENTARY_FUNCTIONS_H
#define VOSK_EVALUATOR_ELEMENTARY_FUNCTIONS_H

#include <cstdint>

#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

/* Ids of the elementary built-ins. */
inline constexpr int32_t kBuiltinSquare = 0;
inline constexpr int32_t kBuiltinSqrt = 1;
inline constexpr int32_t kBuiltinAbs = 2;
inline constexpr int32_t kBuiltinRound = 3;
inline constexpr int32_t kBuiltinLn = 4;
inline constexpr int32_t kBuiltinExp = 5;
inline constexpr int32_t kBuiltinSin = 6;
inline constexpr int32_t kBuiltinCos = 7;
inline constexpr int32_t kBuiltinArcTan = 8;
inline constexpr int32_t kBuiltinInteractiveDepth = 36;
inline constexpr int32_t kBuiltinPositive = 37;
inline constexpr int32_t kBuiltinIsZero = 38;
inline constexpr int32_t kBuiltinLog10 = 50;
inline constexpr int32_t kBuiltinFactorial = 57;

/* Numbered messages of the domain warnings. */
inline constexpr int32_t kMessageNegativeSqrt = 40061;
inline constexpr int32_t kMessageNonPositiveLog = 40062;
inline constexpr int32_t kMessageNanArgument = 40063;
inline constexpr int32_t kMessageNegativeFactorial = 40064;

/* Item of the math-message list reported for an id outside the table. */
inline constexpr uint16_t kMathItemUnknownFunction = 11;

/* A domain warning: its text is numbered message Message, its substitute
** the shared NaN. Constructing one raises the deferred-error flag. */
template <int32_t Message>
class MathDomainWarning final : public ReportObject {
 public:
  MathDomainWarning() noexcept;
  Tex MessageText() const override;
  const Value *SubstituteValue() const override;
};

using NegativeSqrtWarning = MathDomainWarning<kMessageNegativeSqrt>;
using NonPositiveLogWarning = MathDomainWarning<kMessageNonPositiveLog>;
using NanArgumentWarning = MathDomainWarning<kMessageNanArgument>;
using NegativeFactorialWarning = MathDomainWarning<kMessageNegativeFactorial>;

/* result := built-in id applied to x (its old payload released): always a
** Number or a Warning. A NaN x gives the NaN-argument warning whatever the
** id; an id outside the table reports item 11 of the math messages as a
** plain error (which aborts) and gives NaN. */
void ElementaryFunction(int32_t id, double x, Value &result);

/* Reports item n of the math-message list: a plain error for item 11, a
** warning for every other item. */
void ReportMathMessage(uint16_t n);

}  // namespace vosk

#endif  // VOSK_EVALUATOR_ELEMENTARY_FUNCTIONS_H
