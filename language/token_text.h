/*
** token_text.h - the display text of operator and punctuation tokens, as
** the printer and the text operators write them.
*/
#ifndef VOSK_LANGUAGE_TOKEN_TEXT_H
#define VOSK_LANGUAGE_TOKEN_TEXT_H

#include "language/lexer.h"
#include "runtime/pstr255.h"

namespace vosk {

/* The text of an operator code; the empty text for kinds that have none.
** And and Or come with one blank on each side. */
void TokenText(TokenKind kind, PStr255 &text);
/* Writes TokenText to the current output channel. */
void WriteTokenText(TokenKind kind);
/* One blank before and one after the text; the length stays within 255. */
void PadWithBlanks(PStr255 &text);

}  // namespace vosk

#endif  // VOSK_LANGUAGE_TOKEN_TEXT_H
