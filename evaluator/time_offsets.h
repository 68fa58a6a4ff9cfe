/*
** time_offsets.h - reading other steps of a dynamic evaluation: the
** time-offset form X[Time - k] and Slice or Subscript over Time while a
** step is under way.
**
** Both set the current time step to the wanted step, evaluate, and put the
** step back, so that the object's computation answers that step's element.
** Steps later than the current one are refused, and a reference that comes
** back to the same step while it is being computed is reported as a cycle.
** An offset or position given as an array is applied element by element.
*/
#ifndef VOSK_EVALUATOR_TIME_OFFSETS_H
#define VOSK_EVALUATOR_TIME_OFFSETS_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

/* Deferred warning of a Subscript over Time whose value is no element of
** Time: message 40099 naming the value as definition text; its substitute
** is the shared Null. */
class NotTimeElementWarning final : public ReportObject {
 public:
  NotTimeElementWarning(const Value &lookedFor, ObjectId time) noexcept;
  Tex MessageText() const override;
  Value value;
  ObjectId index;
};

/* A time-offset call tuple (X, I, k as written): k is evaluated and applied. */
void EvalTimeOffsetCall(const Value &call, Value &result, int32_t mode);

/* The time-offset family's evaluator: the call as written, never the
** arguments evaluated by the signature. */
void TimeOffsetFamily(int32_t id, const Value &call, const Value &args, Value &result, int32_t mode);
/* X's value k steps before the current one; an array of offsets over J
** gives a result over J. */
void ApplyTimeOffset(const Value &object, const Value &index, const Value &offset, int32_t mode, Value &result);
/* Slice (32) or Subscript (34) of the unevaluated A along Time at the
** unevaluated position or value p, with Time's element list. */
void EvalSubscriptOverTime(Value &result, int32_t id, const Value &argument, ObjectId time, const Value &position,
                           const Value &timeValues, int32_t mode);

/* The element of a value at a position along an index (the array
** functions' SliceAtPosition): unchanged is set, and slice left alone, when
** the value does not vary along the index. Until the array functions
** install theirs, the canonical-order slice answers. */
using TimeSliceAtPositionFn = void (*)(const Value &value, ObjectId index, int32_t position, Value &slice,
                                       bool &unchanged);
/* Installs the slice (null restores the local one); answers the previous. */
TimeSliceAtPositionFn InstallTimeSliceAtPosition(TimeSliceAtPositionFn fn);

/* Installs both as the evaluators of their built-in families. */
void ConnectTimeOffsets();

}  // namespace vosk

#endif  // VOSK_EVALUATOR_TIME_OFFSETS_H
