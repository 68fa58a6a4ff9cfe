/*
** subscript_slice.h - Subscript (by an element's value) and Slice (by its
** 1-based position) along one index, with array abstraction over the value
** or position, and the deferred warning of a failed lookup.
**
** A value the index does not contain, or a position outside it, never
** stops the evaluation: the affected positions hold a Warning carrying an
** IndexLookupFailure (or Null while warnings are off), and the object
** evaluation that made it reports the message once at its end.
**
** LookupVariable holds the first argument, as written, of the innermost
** Subscript or Slice call; a failure copies it to name the variable in its
** message. The array built-in entry saves and restores it around each call.
*/
#ifndef VOSK_FUNCTIONS_ARRAY_SUBSCRIPT_SLICE_H
#define VOSK_FUNCTIONS_ARRAY_SUBSCRIPT_SLICE_H

#include <cstdint>

#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

inline constexpr int32_t kBuiltinSlice = 32;
inline constexpr int32_t kBuiltinSubscript = 34;
/* "When evaluating a %fn on variable %var, the index %index does not
** contain the requested value %val". */
inline constexpr int32_t kMessageLookupFailure = 40170;
/* The two-argument form of Slice given a value that is not one-level. */
inline constexpr int32_t kMessageSliceNeedsIndex = 40179;

/* The engine-wide first argument of the Subscript or Slice being evaluated. */
Value &LookupVariable();

/* x rounded as RoundToLong rounds, kept as a double: a NaN, an infinity or
** a magnitude beyond RoundToLong's range is already whole and stays itself. */
double WholePosition(double x);

/* Restores LookupVariable on every exit of the scope, exceptions included. */
class LookupVariableGuard {
 public:
  explicit LookupVariableGuard(const Value &variable);
  ~LookupVariableGuard();
  LookupVariableGuard(const LookupVariableGuard &) = delete;
  LookupVariableGuard &operator=(const LookupVariableGuard &) = delete;

 private:
  Value saved_;
};

/* The deferred warning of a value not found (Subscript) or a position out
** of range (Slice). Making one sets the deferred-error flag. */
class IndexLookupFailure final : public ReportObject {
 public:
  IndexLookupFailure(bool slice, const Value &sought, ObjectId index, const Value &variable) noexcept;
  Tex MessageText() const override;
  const char *Name() const { return slice_ ? "Slice" : "Subscript"; }

  Value sought;
  ObjectId index;
  Value variable;

 private:
  bool slice_;
};

/* Subscript (34) or Slice (32) of A along index I by V, a value or a
** position or an array of them. I is 0 when the caller omitted it: then A
** must be one-level (else message 40179 and Empty). mode is not consulted. */
void EvalSubscriptOrSlice(int32_t code, const Value &A, const Value &V, ObjectId I, Value &result, int32_t mode);

/* Element n of A along I at every level of A. outOfRange is cleared, and
** set when n lies outside the level's length (the last level visited
** decides); the position then holds the warning (or Null). A that does not
** run along I comes back with its own shape. */
void SliceAtPosition(const Value &A, ObjectId I, int32_t n, Value &result, bool &outOfRange);

/* A's shape without the index I (inner shapes from element 1 at every
** level), every position holding fill; fill itself when A is no array. */
Value FillWithoutIndex(const Value &A, ObjectId I, const Value &fill);

/* Makes a Warning value of a new failure, or Null with warnings off. */
void StoreLookupFailure(bool slice, const Value &sought, ObjectId index, Value &out);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_ARRAY_SUBSCRIPT_SLICE_H
