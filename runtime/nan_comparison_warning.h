/*
** nan_comparison_warning.h - the deferred warning of a comparison or
** logical operator that met a NaN.
**
** A Warning value carrying this object stands for the operator's result
** until the value is reported: the message is numbered message 40065 and
** the substitute result is the shared NaN. Making one raises the object
** store's deferred-error flag, so the computation that produced it knows a
** warning is waiting to be reported.
*/
#ifndef VOSK_RUNTIME_NAN_COMPARISON_WARNING_H
#define VOSK_RUNTIME_NAN_COMPARISON_WARNING_H

#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

class NanComparisonWarning final : public ReportObject {
 public:
  /* Count 0: the Value that receives it adds the first reference. */
  NanComparisonWarning() noexcept;
  Tex MessageText() const override;
  const Value *SubstituteValue() const override;
};

/* Stores into `result` (releasing what it held) a Warning value with a new
** NanComparisonWarning, or the Number NaN when no object can be made. */
void StoreNanComparisonWarning(Value &result);

}  // namespace vosk

#endif  // VOSK_RUNTIME_NAN_COMPARISON_WARNING_H
