// report_lines.h - lines written as part of a report by their writer.
//
// Some reports say where a fault lies in lines their caller writes around
// the message proper (the cell of a table that did not read, after the
// parser's own report). While a ReportLines scope lives, what is written is
// one report of class c to a host that parts reports from results (the
// report hook is told where it begins and ends); nothing is recorded in the
// error state and no prefix is written. A report written inside it belongs
// to it.
#ifndef VOSK_RUNTIME_REPORT_LINES_H
#define VOSK_RUNTIME_REPORT_LINES_H

#include "runtime/error_state.h"

namespace vosk {

class ReportLines {
 public:
  explicit ReportLines(MessageClass c);
  ~ReportLines();
  ReportLines(const ReportLines &) = delete;
  ReportLines &operator=(const ReportLines &) = delete;
};

}  // namespace vosk

#endif
