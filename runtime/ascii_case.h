/*
** ascii_case.h - case mapping of single characters.
**
** Identifiers, names and texts are case-mapped on the ASCII letters only:
** A-Z and a-z change, every other code (digits, punctuation, the upper half
** of the code page) stays as it is. This holds whatever the C locale says,
** which is why the standard toupper/tolower are never used for engine text.
*/
#ifndef VOSK_RUNTIME_ASCII_CASE_H
#define VOSK_RUNTIME_ASCII_CASE_H

namespace vosk {

/* c with a-z turned to A-Z; every other character unchanged. */
constexpr char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c; }

/* c with A-Z turned to a-z; every other character unchanged. */
constexpr char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

}  // namespace vosk

#endif  // VOSK_RUNTIME_ASCII_CASE_H
