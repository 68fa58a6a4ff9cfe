/*
** hidden_definition_report.h - the deferred warning that reading a hidden
** definition gives.
**
** A Warning value carrying this report stands for the definition that was
** refused; its text is numbered message 40102 naming the object. Making one
** raises the deferred-error flag, so the computation that produced it knows
** a warning is waiting to be reported.
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_HIDDEN_DEFINITION_REPORT_H
#define VOSK_FUNCTIONS_PROBABILITY_HIDDEN_DEFINITION_REPORT_H

#include <cstdint>

#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

inline constexpr int32_t kMessageHiddenDefinition = 40102;  // "%1%" = the object's name

class HiddenDefinitionReport final : public ReportObject {
 public:
  /* Count 0: the Value that receives it adds the first reference. */
  explicit HiddenDefinitionReport(ObjectId object) noexcept;
  Tex MessageText() const override;

 private:
  ObjectId object_;
};

/* Stores into result a Warning value holding a new report for the object;
** Empty when no report can be made. */
void StoreHiddenDefinitionReport(ObjectId object, Value &result);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_HIDDEN_DEFINITION_REPORT_H
