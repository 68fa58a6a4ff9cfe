/*
** nan_comparison_warning.cpp - the NaN comparison warning object.
*/
#include "runtime/nan_comparison_warning.h"

#include "runtime/numbered_messages.h"
#include "runtime/numeric_kernel.h"
#include "runtime/numeric_services.h"
#include "runtime/value.h"

namespace vosk {

NanComparisonWarning::NanComparisonWarning() noexcept {
  CurrentNumericServices().setDeferredErrorFlag(1);
}

Tex NanComparisonWarning::MessageText() const {
  std::string text = LoadMessage(kMessageNanComparison);
  return TexFromChars(text.data(), static_cast<int32_t>(text.size()));
}

const Value *NanComparisonWarning::SubstituteValue() const { return &SharedNanValue(); }

void StoreNanComparisonWarning(Value &result) {
  /* The pool's operator new answers null when memory runs out; the operator
  ** then still yields its plain result. */
  ReportObject *report = new NanComparisonWarning;
  if (report != nullptr) {
    result.SetWarning(report);
  } else {
    result.Clear();
    result.kind = kNumber;
    result.payload.number = EngineNaN();
  }
}

}  // namespace vosk
