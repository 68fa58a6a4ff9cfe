/*
** text_operators.h - the operators of the language when a text takes part:
** comparing and joining texts, the mixed number-and-text cases, the deferred
** warning of an operator that does not apply to texts, and the two legacy
** switches read from the machine settings.
**
** Operator codes are token kinds (language/lexer.h).
*/
#ifndef VOSK_EVALUATOR_TEXT_OPERATORS_H
#define VOSK_EVALUATOR_TEXT_OPERATORS_H

#include <cstdint>

#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

/* The built-in id of the reduction whose element fold is running; 163 (no
** built-in) when none. The reductions set it; the + warning reads it. */
inline constexpr int32_t kBuiltinSum = 26;
int32_t CurrentReductionId();
void SetCurrentReductionId(int32_t id);

/* Deferred warning of an operator that does not apply to texts: message
** 40121 naming the operator; its substitute is NaN. */
class TextOperatorWarning final : public ReportObject {
 public:
  explicit TextOperatorWarning(int32_t op) noexcept;
  Tex MessageText() const override;
  const Value *SubstituteValue() const override;
  int32_t op;
};

/* Two texts. Comparisons cut each text to its trimmed first 255 characters
** and compare signed bytes; + and & join; -, *, /, ^, and, or do not apply;
** any other code leaves result as it was. */
void TextOperator(Tex a, Tex b, int32_t op, Value &result);
/* A number first, a text second; result is made Empty on entry. */
void NumberTextOperator(int32_t op, double a, const Tex &b, Value &result);
/* A text first, a number second. */
void TextNumberOperator(int32_t op, const Tex &a, double b, Value &result);
/* Aborted: Empty; warnings on: a TextOperatorWarning; else NaN. */
void TextOperatorNotApplicable(Value &out, int32_t op);
/* x written with the number format of the object being evaluated (the
** default format outside evaluation); the current format is kept. The
** text is part of a computed value, so the style of value output (system
** variable 41, set while results are saved or printed as tables) leaves
** it alone. */
Tex FormatNumberForText(double x);

/* The legacy switches "LegacyPlusConcat" and "LegacyTextMultiply", read
** from the machine settings on first use. LoadLegacyTextSwitches reads both
** again unconditionally. */
bool IsLegacyPlusConcat();
bool IsLegacyTextMultiply();
void LoadLegacyTextSwitches();

/* Folds the elements of a level from position from on into result, a
** Text, while they are Texts, under + or & (any other op folds nothing):
** the same text, the same + warning at every join, and the same stop after
** the join at which an abort is set, as calling the operator on each in
** turn, without copying the growing text at every join. Returns the first
** position not folded. */
int32_t FoldTextRun(int32_t op, Value &result, const ArrayBody &level, int32_t from);

}  // namespace vosk

#endif  // VOSK_EVALUATOR_TEXT_OPERATORS_H
