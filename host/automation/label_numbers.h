// label_numbers.h - index labels that hosts give as texts, read as numbers.
//
// A label is matched against the numbers of an index by its leading decimal
// number, as the C library's atof reads it in the "C" locale: the decimal
// point is "." whatever locale the host process has set, so "2.5" never
// stands for 2 under a locale that writes "2,5".
#ifndef VOSK_HOST_AUTOMATION_LABEL_NUMBERS_H
#define VOSK_HOST_AUTOMATION_LABEL_NUMBERS_H

#include <string>

namespace vosk {

// The label's leading number (leading white space skipped); false when no
// number can be read from its start.
bool LeadingLabelNumber(const std::string &label, double &out);

// The leading number, or 0 when there is none (atof's answer).
double LabelNumber(const std::string &label);

}  // namespace vosk

#endif
