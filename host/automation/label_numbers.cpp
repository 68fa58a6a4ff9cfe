// label_numbers.cpp - leading numbers of labels in the "C" locale.
#include "host/automation/label_numbers.h"

#include "runtime/c_locale_numbers.h"

namespace vosk {

bool LeadingLabelNumber(const std::string &label, double &out) {
  char *end = nullptr;
  out = ReadCNumber(label.c_str(), &end);
  return end != label.c_str();
}

double LabelNumber(const std::string &label) {
  double number = 0;
  return LeadingLabelNumber(label, number) ? number : 0.0;
}

}  // namespace vosk
