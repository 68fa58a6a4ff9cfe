/*
** number_output.cpp - numbers written to the current output channel.
*/
#include "runtime/number_output.h"

#include "runtime/format_services.h"
#include "runtime/number_format.h"

namespace vosk {

void WriteNumber(double value, int16_t digits) {
  PStr255 text;
  NumberToText(value, digits, false, text);
  CurrentFormatServices().writeString(text);
}

}  // namespace vosk
