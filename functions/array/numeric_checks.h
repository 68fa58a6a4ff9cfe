/*
** numeric_checks.h - the check behind numeric parameters, and recursive
** predicates over every element of a value.
**
** CheckNumericArgument never stops an evaluation: a non-numeric part of an
** argument is replaced by a Warning that names the parameter (shown only
** when the value is reported) or, with warnings off, by the shared NaN.
** The predicates never change their argument. The NullArray counts as a
** non-numeric value everywhere: its length is a fiction, its elements are
** never read.
*/
#ifndef VOSK_FUNCTIONS_ARRAY_NUMERIC_CHECKS_H
#define VOSK_FUNCTIONS_ARRAY_NUMERIC_CHECKS_H

#include <cstdint>

#include "runtime/array.h"
#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

/* Message 40116: parameter p of function f is not numeric. */
inline constexpr int32_t kMessageNonNumericArgument = 40116;

/* The deferred warning of a non-numeric argument; its substitute is the
** shared NaN. */
class NonNumericArgument final : public ReportObject {
 public:
  /* Count 0: the Value that receives it adds the first reference. */
  NonNumericArgument(ObjectId function, int16_t parameter) noexcept;
  Tex MessageText() const override;
  const Value *SubstituteValue() const override;

  ObjectId function;
  int16_t parameter;
};

/* out := v with every non-numeric part replaced (see the header comment);
** true when something was replaced. Arrays are copied on the first change
** and keep their constancy. Empty after an abort. */
bool CheckNumericArgument(const Value &v, ObjectId function, int16_t parameter, Value &out);

/* Relational operator codes of AllCompare (token kinds). */
enum CompareOperator : int32_t {
  kCompareEqual = 13,
  kCompareNotEqual = 14,
  kCompareGreater = 15,
  kCompareGreaterEqual = 16,
  kCompareLess = 20,
  kCompareLessEqual = 21,
};

/* v, or every element of v at every depth, satisfies (element op x). With
** a NaN, > and >= fail and < and <= hold; two NaNs are nearly equal. Empty
** arrays pass; non-numbers that are not arrays fail. */
bool AllCompare(const Value &v, int32_t op, const double &x);
bool AllNearlyEqual(const Value &v, const double &x);
/* not (element > x): holds for a NaN. */
bool AllAtMost(const Value &v, const double &x);
/* element >= x: fails for a NaN. */
bool AllAtLeast(const Value &v, const double &x);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_ARRAY_NUMERIC_CHECKS_H
