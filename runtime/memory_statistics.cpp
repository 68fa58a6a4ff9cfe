/*
** memory_statistics.cpp - the memory-statistics report.
*/
#include "runtime/memory_statistics.h"

#include <cstdint>

#include "runtime/catalogue_addresses.h"
#include "runtime/memory_headroom.h"
#include "runtime/number_output.h"
#include "runtime/output_sink.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/system_services.h"

namespace vosk {

namespace {

constexpr int16_t kFigureDigits = 4;

/* Blanks before each figure, in the order of the heading's columns. */
constexpr int kLeadTotal = 3;
constexpr int kLeadUsed = 7;
constexpr int kLeadOther = 4;

void WriteFigure(int lead, double figure) {
  WriteSpaces(lead);
  WriteNumber(figure, kFigureDigits);
}

}  // namespace

void WriteMemoryStatistics() {
  PStr255 date;
  CurrentDateTimeText(date);
  WriteString(date.View());
  EndOutputLine();

  int64_t total = 0, used = 0, available = 0, usedAgain = 0;
  QueryMemoryStatus(total, used, available, usedAgain);
  WriteString(LoadListString(kMemoryStatisticsHeading));
  EndOutputLine();

  // A source that knows no total reports none in use rather than dividing
  // by zero.
  const double percentUsed =
      total > 0 ? (1.0 - static_cast<double>(available) / static_cast<double>(total)) * 100.0 : 0.0;
  WriteFigure(kLeadTotal, static_cast<double>(total));
  WriteFigure(kLeadUsed, static_cast<double>(used));
  WriteFigure(kLeadOther, static_cast<double>(usedAgain));
  WriteFigure(kLeadOther, static_cast<double>(available));
  WriteFigure(kLeadOther, percentUsed);
  WriteString(LoadListString(kMemoryStatisticsLineEnd));
  EndOutputLine();
}

}  // namespace vosk
