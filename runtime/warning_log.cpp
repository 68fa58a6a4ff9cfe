// warning_log.cpp - warnings kept as they are written, for a step run quietly.
#include "runtime/warning_log.h"

namespace vosk {

namespace {
WarningLog *gNewestLog = nullptr;  // logs nest: the innermost keeps
}  // namespace

WarningLog::WarningLog() : outer_(gNewestLog) { gNewestLog = this; }
WarningLog::~WarningLog() { gNewestLog = outer_; }

void NoteWarningWritten(std::string_view firstLine, std::string_view text) {
  if (gNewestLog == nullptr) return;
  LoggedWarning &w = gNewestLog->warnings.emplace_back();
  w.firstLine.append(firstLine.data(), firstLine.size());
  w.text.append(text.data(), text.size());
}

}  // namespace vosk
