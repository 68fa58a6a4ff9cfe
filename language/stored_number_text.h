/*
** stored_number_text.h - the text of a number inside a definition that is
** stored and read back by the lexer.
*/
#ifndef VOSK_LANGUAGE_STORED_NUMBER_TEXT_H
#define VOSK_LANGUAGE_STORED_NUMBER_TEXT_H

#include <string>

namespace vosk {

/* The number in the current number format, changed only where that text
** would not read back as the number without a message: a NaN or an
** infinity becomes the division that gives it, a text with more digits
** than a literal keeps without a warning loses its last ones, and a number
** beyond the exponents a literal takes becomes a product of a number within
** them and a power of ten. */
std::string StoredNumberText(double x);

}  // namespace vosk

#endif  // VOSK_LANGUAGE_STORED_NUMBER_TEXT_H
