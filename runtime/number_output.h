/*
** number_output.h - numbers written to the current output channel.
*/
#ifndef VOSK_RUNTIME_NUMBER_OUTPUT_H
#define VOSK_RUNTIME_NUMBER_OUTPUT_H

#include <cstdint>

namespace vosk {

/* Writes NumberToText of value with that many significant digits (at
** least 4) and trailing zeros dropped. */
void WriteNumber(double value, int16_t digits);

}  // namespace vosk

#endif  // VOSK_RUNTIME_NUMBER_OUTPUT_H
