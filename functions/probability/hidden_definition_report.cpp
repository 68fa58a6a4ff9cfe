/*
** hidden_definition_report.cpp - HiddenDefinitionReport.
*/
#include "functions/probability/hidden_definition_report.h"

#include <string>

#include "objects/attribute_store.h"
#include "objects/record_accessors.h"
#include "runtime/numbered_messages.h"

namespace vosk {

HiddenDefinitionReport::HiddenDefinitionReport(ObjectId object) noexcept : object_(object) {
  SetDeferredErrorFlag(1);
}

Tex HiddenDefinitionReport::MessageText() const {
  std::string text = LoadMessage(kMessageHiddenDefinition);
  /* The name is copied out of the record, so the text stays right whatever
  ** happens to other name buffers meanwhile. */
  const std::string name(ObjectNameText(object_).View());
  ReplacePlaceholder(text, "%1%", name);
  return TexFromChars(text.data(), static_cast<int32_t>(text.size()));
}

void StoreHiddenDefinitionReport(ObjectId object, Value &result) {
  /* The pool's operator new answers null when memory runs out. */
  ReportObject *report = new HiddenDefinitionReport(object);
  if (report != nullptr) {
    result.SetWarning(report);
  } else {
    result.Clear();
  }
}

}  // namespace vosk
