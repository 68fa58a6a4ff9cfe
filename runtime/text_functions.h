/*
** text_functions.h - the built-in functions on texts.
**
** Each routine receives the result Value and the argument tuple of one call
** and stores its result into the Value. The argument binder has already
** made text arguments Text values and applied the functions element by
** element over arrays, so the routines see single texts and numbers (all
** but JOINTEXT, which receives a whole array over its index).
**
** Argument rules common to all of them:
**   - an optional argument is supplied when the tuple holds it and it is
**     not Empty;
**   - a numeric argument that is not a Number counts as NaN; numbers become
**     integers by truncation toward zero, NaN becoming 0;
**   - a flag is true for a Number other than 0 and not NaN;
**   - case mapping and letter tests use the ASCII letters only.
** Out-of-range positions never fail. SPLITTEXT and TEXTREPLACE throw
** xInsufficientMemory when their result cannot be made; the others give the
** empty text while a resource error keeps a text from being made.
*/
#ifndef VOSK_RUNTIME_TEXT_FUNCTIONS_H
#define VOSK_RUNTIME_TEXT_FUNCTIONS_H

#include <cstdint>

#include "runtime/array.h"
#include "vosk/shared_records.h"

namespace vosk {

/* SPLITTEXT makes at most this many pieces; the last holds the rest. */
constexpr int32_t kMaxSplitPieces = 99999999;
/* SPLITTEXT polls the abort state at every this many pieces. */
constexpr int32_t kSplitAbortPollInterval = 200;

/* ASC(text; n): the code (0-255) of character n (default 1); Null when n is
** outside 1 to the text's length. */
void EvalAsc(Value &result, const ArrayRef &arguments);
/* CHR(num): the one-character text of the low 8 bits of num. */
void EvalChr(Value &result, const ArrayRef &arguments);
/* FINDINTEXT(substr, text; start, caseInsensitive): the first position from
** start (default 1, below 1 counts as 1) where substr occurs, 0 when none.
** An empty substr matches at start while start <= length + 1. */
void EvalFindInText(Value &result, const ArrayRef &arguments);
/* JOINTEXT(A, I; separator, finalSeparator): the elements of A in order,
** separator between them, finalSeparator (default separator) before the
** last; the empty text for no elements. */
void EvalJoinText(Value &result, const ArrayRef &arguments);
/* SELECTTEXT(text, first; last): characters first (below 1 counts as 1) to
** last (absent, 0, negative or past the end means the end); the empty text
** when first > last. */
void EvalSelectText(Value &result, const ArrayRef &arguments);
/* SPLITTEXT(text, separator): a new array over no named index of the pieces
** between non-overlapping occurrences of separator (every character when it
** is empty), both taken without trailing blanks, TABs and NULs. Empty when
** the evaluation is aborted meanwhile. */
void EvalSplitText(Value &result, const ArrayRef &arguments);
/* TEXTLENGTH(text): the length less a final NUL. */
void EvalTextLength(Value &result, const ArrayRef &arguments);
void EvalTextLowerCase(Value &result, const ArrayRef &arguments);
void EvalTextUpperCase(Value &result, const ArrayRef &arguments);
/* TEXTREPLACE(text, pattern, subst; all, caseInsensitive): the first (every,
** with all) occurrence of pattern replaced by subst, scanning from the left
** without overlaps or rescans. An empty pattern gives the text unchanged;
** otherwise all three are taken without trailing blanks, TABs and NULs. */
void EvalTextReplace(Value &result, const ArrayRef &arguments);
/* TEXTSENTENCECASE(text; preserveUC): the first letter of each sentence
** upper case, the other letters lower case (left as they are with
** preserveUC). ".", "!" and "?" start a sentence; digits and blanks do not
** end the start. */
void EvalTextSentenceCase(Value &result, const ArrayRef &arguments);

}  // namespace vosk

#endif  // VOSK_RUNTIME_TEXT_FUNCTIONS_H
