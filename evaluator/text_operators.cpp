/*
** text_operators.cpp - text comparison and joining, number-and-text cases,
** the not-applicable warning and the legacy text switches.
*/
#include "evaluator/text_operators.h"

#include <string>

#include "evaluator/evaluator_messages.h"
#include "language/lexer.h"
#include "language/token_text.h"
#include "objects/attribute_store.h"
#include "objects/definition_texts.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/number_format.h"
#include "runtime/numbered_messages.h"
#include "runtime/numeric_kernel.h"
#include "runtime/pstr255.h"
#include "runtime/settings.h"
#include "runtime/text_limit_warning.h"

namespace vosk {
namespace {

/* Attribute of an object that holds its number format. */
constexpr int32_t kNumberFormatAttribute = 63;
/* Display texts of operators are cut to this many characters. */
constexpr size_t kOperatorTextLimit = 19;

// Only NumberTextOperator reads this, to choose between the Sum warning and the general + warning;
// the other operators here always use the general one.
int32_t g_reductionId = kNoBuiltinFunction;

// Both switches are read together and then cached, so a changed machine setting goes unnoticed
// until LoadLegacyTextSwitches runs again.
struct LegacyTextSwitches {
  bool loaded = false;
  bool textMultiply = false;
  bool plusConcat = false;
};
LegacyTextSwitches g_switches;

void EnsureSwitches() {
  if (!g_switches.loaded) LoadLegacyTextSwitches();
}

/* Signed byte order over the cut texts; the shorter of a prefix pair first. */
int CompareCutTexts(const Tex &a, const Tex &b) {
  // Texts that differ only beyond the cut compare equal. Bytes from 128 up count as negative, so
  // 0xE9 (-23) sorts before 'A' (65).
  const PStr255 x = a.ToPStr255();
  const PStr255 y = b.ToPStr255();
  const int n = x.Length() < y.Length() ? x.Length() : y.Length();
  for (int i = 1; i <= n; ++i) {
    const auto cx = static_cast<signed char>(x.At(i));
    const auto cy = static_cast<signed char>(y.At(i));
    if (cx != cy) return cx < cy ? -1 : 1;
  }
  // Reached when one cut text begins the other: "abc" against "abcd" gives 3 - 4 = -1. Only the
  // sign matters, as Relation compares the order with 0.
  return x.Length() - y.Length();
}

// The default stands for <= only because TextOperator asks IsComparison first. A comparison added
// there needs its own case here, or it would act as <=.
bool Relation(int32_t op, int order) {
  switch (op) {
    case kTokenEqual: return order == 0;
    case kTokenNotEqual: return order != 0;
    case kTokenGreater: return order > 0;
    case kTokenGreaterEqual: return order >= 0;
    case kTokenLess: return order < 0;
    default: return order <= 0;  // kTokenLessEqual
  }
}

bool IsComparison(int32_t op) {
  return op == kTokenEqual || op == kTokenNotEqual || op == kTokenGreater || op == kTokenGreaterEqual ||
         op == kTokenLess || op == kTokenLessEqual;
}

Tex Join(const Tex &a, const Tex &b) {
  // With an empty side the other text is returned unchanged, so no cut check is needed.
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  Tex joined = Tex::Concat(a, b);
  // The joined text cannot show how much was lost, so the wanted length is summed from the two
  // parts, in 64 bits to keep the sum from overflowing.
  if (joined.Length() >= kTexMaxLength) WarnWhenTextCut(int64_t{a.Length()} + b.Length());
  return joined;
}

}  // namespace

int32_t CurrentReductionId() { return g_reductionId; }
void SetCurrentReductionId(int32_t id) { g_reductionId = id; }

TextOperatorWarning::TextOperatorWarning(int32_t code) noexcept : op(code) { SetDeferredErrorFlag(1); }

Tex TextOperatorWarning::MessageText() const {
  std::string text = LoadMessage(kMessageTextOperator);
  PStr255 spelling;
  TokenText(static_cast<TokenKind>(op), spelling);
  std::string name(spelling.View());
  if (name.size() > kOperatorTextLimit) name.resize(kOperatorTextLimit);
  ReplacePlaceholder(text, "%1%", name);
  return TexFromChars(text.data(), static_cast<int32_t>(text.size()));
}

// The same NaN that TextOperatorNotApplicable stores directly when warnings are off.
const Value *TextOperatorWarning::SubstituteValue() const { return &SharedNanValue(); }

void LoadLegacyTextSwitches() {
  g_switches.textMultiply = ReadMachineDword(kSettingLegacyTextMultiply, 0) != 0;
  g_switches.plusConcat = ReadMachineDword(kSettingLegacyPlusConcat, 0) != 0;
  g_switches.loaded = true;
}

bool IsLegacyPlusConcat() {
  EnsureSwitches();
  return g_switches.plusConcat;
}

bool IsLegacyTextMultiply() {
  EnsureSwitches();
  return g_switches.textMultiply;
}

// The abort test comes first, so an aborted evaluation creates no report and does not set the
// deferred error flag.
void TextOperatorNotApplicable(Value &out, int32_t op) {
  if (IsAborted()) {
    out.Clear();
  } else if (WarningsEnabled()) {
    ReportObject *report = new TextOperatorWarning(op);
    if (report != nullptr) {
      out.SetWarning(report);
    } else {
      out.SetNumber(EngineNaN());
    }
  } else {
    out = SharedNanValue();
  }
}

Tex FormatNumberForText(double x) {
  // Must stay alive through the formatting call below, which takes the format from the current
  // state and not from an argument.
  CurrentNumberFormatScope format(CurrentEvalObject(), kNumberFormatAttribute);
  PStr255 text;
  FormatWithCurrentNumberFormatAsValue(x, text);
  return TexFromPStr255(text);
}

void TextOperator(Tex a, Tex b, int32_t op, Value &result) {
  if (IsComparison(op)) {
    result.SetNumber(Relation(op, CompareCutTexts(a, b)) ? 1.0 : 0.0);
    return;
  }
  switch (op) {
    case kTokenPlus:
      if (!IsLegacyPlusConcat()) ReportMessage(kMessagePlusOnText, MessageClass::Warning);
      [[fallthrough]];
    case kTokenAmpersand: result.SetText(Join(a, b)); return;
    case kTokenMinus:
    case kTokenTimes:
    case kTokenDivide:
    case kTokenPower:
    case kTokenAnd:
    case kTokenOr: TextOperatorNotApplicable(result, op); return;
    default: return;  // not, minimum, maximum and the rest leave the result
  }
}

void NumberTextOperator(int32_t op, double a, const Tex &b, Value &result) {
  result.Clear();
  if (IsAborted()) return;
  switch (op) {
    case kTokenPlus:
      if (!IsLegacyPlusConcat())
        ReportMessage(CurrentReductionId() == kBuiltinSum ? kMessageSumOnText : kMessagePlusOnText,
                      MessageClass::Warning);
      // The warning just reported may have aborted the evaluation; result then stays Empty from
      // the clearing on entry.
      if (IsAborted()) return;
      result.SetText(Join(FormatNumberForText(a), b));
      return;
    case kTokenAmpersand: result.SetText(Join(FormatNumberForText(a), b)); return;
    case kTokenTimes:
      if (!IsLegacyTextMultiply()) {
        TextOperatorNotApplicable(result, op);
      } else {
        // The legacy product keeps or drops the text and never repeats it: 0 * "abc" gives an
        // empty text, 1 * "abc" and 3 * "abc" both give "abc".
        result.SetText(a == 0 ? Tex() : b);
      }
      return;
    case kTokenEqual:
    case kTokenGreater:
    case kTokenGreaterEqual:
    case kTokenLess:
    case kTokenLessEqual: result.SetNumber(0); return;
    case kTokenNotEqual: result.SetNumber(1); return;
    default: TextOperatorNotApplicable(result, op); return;
  }
}

void TextNumberOperator(int32_t op, const Tex &a, double b, Value &result) {
  switch (op) {
    case kTokenPlus:
      if (!IsLegacyPlusConcat()) ReportMessage(kMessagePlusOnText, MessageClass::Warning);
      if (IsAborted()) return;
      result.SetText(Join(a, FormatNumberForText(b)));
      return;
    case kTokenAmpersand: result.SetText(Join(a, FormatNumberForText(b))); return;
    // The number and the text are not compared: the answer is fixed by which comes first, 1 here
    // and 0 for the same operators in NumberTextOperator.
    case kTokenGreater:
    case kTokenGreaterEqual:
    case kTokenLess:
    case kTokenLessEqual: result.SetNumber(1); return;
    // Swapping the operands is harmless for what is left: *, = and <> do not depend on the order,
    // and the rest do not apply. Operators where order matters must be handled above.
    default: NumberTextOperator(op, b, a, result); return;
  }
}

// With texts at positions 1 to 3 and a number at 4, a call from 1 joins three texts and returns 4,
// leaving the number to the caller. A return equal to from means nothing was folded and result is
// untouched.
int32_t FoldTextRun(int32_t op, Value &result, const ArrayBody &level, int32_t from) {
  if ((op != kTokenPlus && op != kTokenAmpersand) || result.kind != kText) return from;
  // A constant level stores its one element for every position.
  const bool constant = level.IsConstant();
  // Positions count from 1, stored elements from 0. A constant level of count 3 holding "a" is
  // thus joined three times.
  const auto element = [&level, constant](int32_t i) -> const Value & {
    return level.elements[constant ? 0 : i - 1];
  };
  const int32_t count = level.count;
  int32_t i = from;
  // Leaves before the joiner is built, so result is not rewritten when there is nothing to fold.
  if (i > count || element(i).kind != kText || IsAbortFlagSet()) return i;
  const bool warn = op == kTokenPlus && !IsLegacyPlusConcat();
  TexJoiner joined(ValueAsText(result));
  for (; i <= count && element(i).kind == kText && !IsAbortFlagSet(); ++i) {
    if (warn) ReportMessage(kMessagePlusOnText, MessageClass::Warning);
    // Joins even if the warning above has just set the abort flag, as TextOperator does; the loop
    // condition then stops before the next element.
    joined.Join(ValueAsText(element(i)));
  }
  // One check on the total wanted length covers the whole run, in place of the check Join makes at
  // each step.
  WarnWhenTextCut(joined.Wanted());
  result.SetText(joined.Result());
  return i;
}

}  // namespace vosk
