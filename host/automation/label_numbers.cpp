// label_numbers.cpp - leading numbers of labels in the "C" locale.
#include "host/automation/label_numbers.h"

#include <clocale>
#include <cstdlib>

namespace vosk {

namespace {

// The "C" numeric locale, made once and kept for the life of the process.
locale_t CNumericLocale() {
  static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
  return c;
}

}  // namespace

bool LeadingLabelNumber(const std::string &label, double &out) {
  const locale_t c = CNumericLocale();
  if (c == static_cast<locale_t>(0)) return false;
  char *end = nullptr;
  out = strtod_l(label.c_str(), &end, c);
  return end != label.c_str();
}

double LabelNumber(const std::string &label) {
  double number = 0;
  return LeadingLabelNumber(label, number) ? number : 0.0;
}

}  // namespace vosk
