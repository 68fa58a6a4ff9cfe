/*
** save_refusals.cpp - the report of an attribute a model file cannot carry.
*/
#include "scripts/save_refusals.h"

#include <string>

#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "runtime/messages.h"
#include "runtime/numbered_messages.h"
#include "runtime/object_names.h"
#include "runtime/output_sink.h"
#include "scripts/io_channels.h"

namespace vosk {

// Both names go into the message before the output is switched, so only the finished text is
// reported there; `n` is a number within kClassAttribute, not an object id.
void RefuseAttributeOnSave(int32_t messageId, ObjectId object, int32_t n) {
  std::string text = LoadMessage(messageId);
  ReplacePlaceholder(text, "%1%", std::string(ObjectIdentifierText(object).View()));
  ReplacePlaceholder(text, "%2%", std::string(BuiltinObjectName(kClassAttribute, n).View()));
  const IoChannel file = CurrentOutputChannel();
  // Flushed before the switch, so characters still buffered for the file are not pending while
  // another channel is current.
  FlushChannelBuffer(file);
  SetOutputChannel(kCommandOutputChannel);
  ReportText(text, MessageClass::CommandError);
  SetOutputChannel(file);
}

}  // namespace vosk
