/*
** parenthesis_balance.h - closing the parentheses a definition text leaves
** open.
**
** Quoted texts and comments do not count; a surplus ")" is ignored. The
** amendment is catalogue text (1022, 42), one (1022, 43) per open
** parenthesis and (1022, 44); each (1022, 43) closes one parenthesis. A
** text that already ends with an amendment has it replaced, so amending
** again never piles amendments up.
*/
#ifndef VOSK_RUNTIME_PARENTHESIS_BALANCE_H
#define VOSK_RUNTIME_PARENTHESIS_BALANCE_H

#include <cstdint>

#include "runtime/tex.h"

namespace vosk {

/* Parentheses left open by the text up to its trimmed length. */
int32_t OpenParenthesisDepth(const Tex &text);
/* Amends the text when it leaves parentheses open; the empty text stays. */
void BalanceParentheses(Tex &text);
/* Removes an amendment the text ends with, then appends one closing n. */
void AppendClosingParentheses(Tex &text, int32_t n);

}  // namespace vosk

#endif  // VOSK_RUNTIME_PARENTHESIS_BALANCE_H
