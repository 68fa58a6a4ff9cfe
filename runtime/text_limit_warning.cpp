// text_limit_warning.cpp - the warning of a text cut at its limit.
#include "runtime/text_limit_warning.h"

#include <string>

#include "runtime/messages.h"
#include "runtime/numbered_messages.h"
#include "runtime/tex.h"

namespace vosk {

namespace {
constexpr int32_t kMessageTextCut = 41106;  // "%1%" = the limit
}  // namespace

void WarnWhenTextCut(int64_t wanted) {
  if (wanted <= kTexMaxLength) return;
  std::string text = LoadMessage(kMessageTextCut);
  ReplacePlaceholder(text, "%1%", std::to_string(kTexMaxLength));
  ReportText(text, MessageClass::Warning);
}

}  // namespace vosk
