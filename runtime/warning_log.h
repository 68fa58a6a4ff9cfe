// warning_log.h - warnings kept as they are written, for a step run quietly.
//
// A warning written whole (ReportText and its kin) while a WarningLog lives
// is also kept in the newest log, its first line and text: a caller that
// ran a step into a capture can tell the user what the step warned of once
// the step is known to stand, as the step would have told it run aloud.
#ifndef VOSK_RUNTIME_WARNING_LOG_H
#define VOSK_RUNTIME_WARNING_LOG_H

#include <string>
#include <string_view>
#include <vector>

namespace vosk {

struct LoggedWarning {
  std::string firstLine;
  std::string text;
};

class WarningLog {
 public:
  WarningLog();
  ~WarningLog();
  WarningLog(const WarningLog &) = delete;
  WarningLog &operator=(const WarningLog &) = delete;

  std::vector<LoggedWarning> warnings;

 private:
  WarningLog *outer_;
};

// Called by the reporter as a warning's text is written.
void NoteWarningWritten(std::string_view firstLine, std::string_view text);

}  // namespace vosk

#endif
