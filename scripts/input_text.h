/*
** input_text.h - the rest of the current input line taken as a text.
**
** Commands that take free text (a title, a description) read it here: the
** blanks before it are skipped, the characters up to the line end become
** the text, and the line is used up, so the next read starts a new line.
*/
#ifndef VOSK_SCRIPTS_INPUT_TEXT_H
#define VOSK_SCRIPTS_INPUT_TEXT_H

#include <cstdint>

#include "runtime/tex.h"

namespace vosk {

/* The current character and those after it up to the line end. A limit
** n > 0 counts the line end as one position, so at most n - 1 characters
** are taken. An empty line, or an aborted engine, gives the empty text and
** reads nothing; otherwise the rest of the line is discarded. */
void ReadInputText(Tex &out, int32_t limit);

}  // namespace vosk

#endif  // VOSK_SCRIPTS_INPUT_TEXT_H
