/*
** text_functions.cpp - the built-in functions on texts.
*/
#include "runtime/text_functions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "runtime/ascii_case.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/exceptions.h"
#include "runtime/format_services.h"
#include "runtime/messages.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/tex.h"
#include "runtime/text_limit_warning.h"

namespace vosk {

namespace {

/* ---- reading arguments ----------------------------------------------------- */

bool Supplied(const ArrayRef &arguments, int32_t position) {
  Value v;
  arguments.GetElement(position, v);
  return v.kind != kEmpty;
}

// The text of argument position: a null payload (Empty, Null, the empty
// text) is the empty text; another kind that is not a Text throws.
Tex TextOf(const Value &v) {
  if (v.Pointer() == nullptr) return Tex();
  if (v.kind != kText) throw xTypeMismatch();
  return Tex::Borrow(static_cast<TexRep *>(v.Pointer()));
}

Tex TextArgument(const ArrayRef &arguments, int32_t position) {
  Value v;
  arguments.GetElement(position, v);
  return TextOf(v);
}

double NumberArgument(const ArrayRef &arguments, int32_t position) {
  Value v;
  arguments.GetElement(position, v);
  return v.kind == kNumber ? v.payload.number : std::numeric_limits<double>::quiet_NaN();
}

// Truncated toward zero, NaN as 0, held within the int32 range (positions
// beyond it are out of range for any text anyway).
int32_t IntegerArgument(const ArrayRef &arguments, int32_t position) {
  const double x = NumberArgument(arguments, position);
  if (std::isnan(x)) return 0;
  return static_cast<int32_t>(std::clamp(std::trunc(x), -2147483648.0, 2147483647.0));
}

bool FlagArgument(const ArrayRef &arguments, int32_t position) {
  const double x = NumberArgument(arguments, position);
  return x != 0 && !std::isnan(x);
}

// The characters a text has without its trailing blanks, TABs and NULs (a
// text of blanks keeps one; a text that is only NULs has none). A NUL
// inside the text is one of its characters like any other.
std::string_view TrimmedRun(const Tex &text) {
  std::string_view chars = text.View();
  chars = chars.substr(0, std::min<size_t>(chars.size(), static_cast<size_t>(text.TrimmedLength())));
  return chars == std::string_view("\0", 1) ? std::string_view() : chars;
}

/* ---- storing results ---------------------------------------------------------- */

void SetTextResult(Value &result, Tex text) {
  result.Clear();
  result.kind = kText;
  result.SetPointer(text.Detach());
}

void SetNullResult(Value &result) {
  result.Clear();
  result.kind = kNull;
  result.SetPointer(nullptr);
}

// Every character counts, a last NUL too.
Tex TexFromView(std::string_view chars) { return TexKeepingChars(chars.data(), static_cast<int32_t>(chars.size())); }

// A text of exactly these characters, for the functions whose failure to
// make one is an exception.
Tex RequiredTex(std::string_view chars) {
  Tex text = TexFromView(chars);
  if (!chars.empty() && text.IsEmpty()) throw xInsufficientMemory();
  return text;
}

bool SameChars(std::string_view a, std::string_view b, bool caseInsensitive) {
  if (!caseInsensitive) return a == b;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerChar(a[i]) != LowerChar(b[i])) return false;
  }
  return true;
}

}  // namespace

void EvalAsc(Value &result, const ArrayRef &arguments) {
  const Tex text = TextArgument(arguments, 1);
  const int32_t n = Supplied(arguments, 2) ? IntegerArgument(arguments, 2) : 1;
  if (n < 1 || n > text.Length()) {
    SetNullResult(result);
    return;
  }
  result.SetNumber(text.CharCode(n));
}

void EvalChr(Value &result, const ArrayRef &arguments) {
  const double x = NumberArgument(arguments, 1);
  // The low 8 bits of the truncated number; fmod keeps them exact for any
  // magnitude, and NaN and the infinities give a NUL.
  const double low = std::isfinite(x) ? std::fmod(std::trunc(x), 256.0) : 0.0;
  // A code the single-byte character set cannot hold still gives its low
  // byte, but not silently. NaN stays the silent NUL it always was.
  if (!std::isnan(x) && !(std::trunc(x) >= 0 && std::trunc(x) <= 255))
    ReportText(LoadListString(kMathArgumentOutOfRange), MessageClass::Warning);
  const char c = static_cast<char>(static_cast<int>(low) & 0xff);
  SetTextResult(result, TexFromChars(&c, 1));
}

void EvalFindInText(Value &result, const ArrayRef &arguments) {
  const Tex substr = TextArgument(arguments, 1);
  const Tex text = TextArgument(arguments, 2);
  const int32_t start = Supplied(arguments, 3) ? std::max(IntegerArgument(arguments, 3), 1) : 1;
  const bool caseInsensitive = Supplied(arguments, 4) && FlagArgument(arguments, 4);
  const std::string_view pattern = substr.View();
  const std::string_view chars = text.View();
  const int64_t lastStart = static_cast<int64_t>(chars.size()) - static_cast<int64_t>(pattern.size()) + 1;
  int32_t found = 0;
  for (int64_t p = start; p <= lastStart; ++p) {
    if (SameChars(pattern, chars.substr(p - 1, pattern.size()), caseInsensitive)) {
      found = static_cast<int32_t>(p);
      break;
    }
  }
  result.SetNumber(found);
}

void EvalJoinText(Value &result, const ArrayRef &arguments) {
  Value a;
  arguments.GetElement(1, a);
  const ArrayBody *body = ValueAsArray(a);
  const int32_t n = body == nullptr ? 0 : body->count;
  const Tex separator = Supplied(arguments, 3) ? TextArgument(arguments, 3) : Tex();
  const Tex finalSeparator = Supplied(arguments, 4) ? TextArgument(arguments, 4) : separator;
  if (n == 0) {
    SetTextResult(result, Tex());
    return;
  }
  ArrayBody *elements = const_cast<ArrayBody *>(body);
  auto element = [elements](int32_t i) { return TextOf(elements->Element(i)); };

  // Measure first so the text is made in one piece.
  int64_t total = 0;
  for (int32_t i = 1; i <= n; ++i) total += element(i).Length();
  if (n >= 2) total += static_cast<int64_t>(n - 2) * separator.Length() + finalSeparator.Length();
  WarnWhenTextCut(total);
  total = std::min<int64_t>(total, kTexMaxLength);
  if (total == 0) {
    SetTextResult(result, Tex());
    return;
  }
  Tex joined = NewTex(static_cast<int32_t>(total) + 1);
  if (joined.IsEmpty()) {
    SetTextResult(result, Tex());
    return;
  }
  int32_t at = 0;
  auto append = [&joined, &at, total](std::string_view chars) {
    for (size_t k = 0; k < chars.size() && at < total; ++k) joined.SetAt(++at, chars[k]);
  };
  for (int32_t i = 1; i <= n; ++i) {
    if (i > 1) append(i == n ? finalSeparator.View() : separator.View());
    append(element(i).View());
  }
  joined.SetCountedLength(static_cast<int32_t>(total));
  SetTextResult(result, std::move(joined));
}

void EvalSelectText(Value &result, const ArrayRef &arguments) {
  const Tex text = TextArgument(arguments, 1);
  const int32_t length = text.Length();
  const int32_t first = std::max(IntegerArgument(arguments, 2), 1);
  int32_t last = Supplied(arguments, 3) ? IntegerArgument(arguments, 3) : length;
  if (last <= 0 || last > length) last = length;
  if (first > last) {
    SetTextResult(result, Tex());
    return;
  }
  SetTextResult(result, TexFromView(text.View().substr(first - 1, last - first + 1)));
}

void EvalSplitText(Value &result, const ArrayRef &arguments) {
  const Tex textArgument = TextArgument(arguments, 1);
  const Tex separatorArgument = TextArgument(arguments, 2);
  const std::string_view text = TrimmedRun(textArgument);
  const std::string_view separator = TrimmedRun(separatorArgument);
  const FormatServices &services = CurrentFormatServices();

  // The start of the piece after piece k, or npos when piece k is the last.
  auto nextStart = [&](size_t pieceStart, int32_t piecesMade) -> size_t {
    if (piecesMade >= kMaxSplitPieces) return std::string_view::npos;
    if (separator.empty()) return pieceStart + 1 < text.size() ? pieceStart + 1 : std::string_view::npos;
    const size_t at = text.find(separator, pieceStart);
    return at == std::string_view::npos ? at : at + separator.size();
  };
  auto pieceEnd = [&](size_t next) -> size_t {
    if (next == std::string_view::npos) return text.size();
    return next - (separator.empty() ? 0 : separator.size());
  };

  int32_t count = 0;
  if (!(separator.empty() && text.empty())) {
    for (size_t start = 0;; ) {
      ++count;
      const size_t next = nextStart(start, count);
      if (next == std::string_view::npos) break;
      start = next;
    }
  }
  if (services.isAborted()) {
    result.Clear();
    return;
  }
  ArrayRef pieces(count, false);
  if (pieces.IsNull()) throw xInsufficientMemory();
  size_t start = 0;
  for (int32_t k = 1; k <= count; ++k) {
    if (k % kSplitAbortPollInterval == 0 && services.isAborted()) {
      result.Clear();
      return;
    }
    const size_t next = nextStart(start, k);
    SetTextResult(pieces.Body()->Element(k), RequiredTex(text.substr(start, pieceEnd(next) - start)));
    start = next;
  }
  result.SetArray(pieces);
}

void EvalTextLength(Value &result, const ArrayRef &arguments) {
  result.SetNumber(TextArgument(arguments, 1).Length());
}

void EvalTextLowerCase(Value &result, const ArrayRef &arguments) {
  SetTextResult(result, TextArgument(arguments, 1).ToLower());
}

void EvalTextUpperCase(Value &result, const ArrayRef &arguments) {
  SetTextResult(result, TextArgument(arguments, 1).ToUpper());
}

void EvalTextReplace(Value &result, const ArrayRef &arguments) {
  const Tex textArgument = TextArgument(arguments, 1);
  const Tex patternArgument = TextArgument(arguments, 2);
  const Tex substArgument = TextArgument(arguments, 3);
  const bool all = Supplied(arguments, 4) && FlagArgument(arguments, 4);
  const bool caseInsensitive = Supplied(arguments, 5) && FlagArgument(arguments, 5);
  const std::string_view text = TrimmedRun(textArgument);
  const std::string_view pattern = TrimmedRun(patternArgument);
  const std::string_view subst = TrimmedRun(substArgument);
  // A pattern with no characters once trimmed (one of NULs only) would
  // match everywhere without advancing: it replaces nothing, as an empty
  // pattern does.
  if (patternArgument.Length() == 0 || pattern.empty()) {
    SetTextResult(result, textArgument);
    return;
  }

  // Two passes over the same scan: the first measures, the second copies.
  auto scan = [&](auto &&emit) {
    bool replaced = false;
    for (size_t i = 0; i < text.size();) {
      if ((all || !replaced) && text.size() - i >= pattern.size() &&
          SameChars(pattern, text.substr(i, pattern.size()), caseInsensitive)) {
        emit(subst);
        i += pattern.size();
        replaced = true;
      } else {
        emit(text.substr(i, 1));
        ++i;
      }
    }
  };
  int64_t total = 0;
  scan([&total](std::string_view piece) { total += static_cast<int64_t>(piece.size()); });
  if (total > kTexMaxLength) throw xInsufficientMemory();
  if (total == 0) {
    SetTextResult(result, Tex());
    return;
  }
  Tex replaced = NewTex(static_cast<int32_t>(total) + 1);
  if (replaced.IsEmpty()) throw xInsufficientMemory();
  int32_t at = 0;
  scan([&replaced, &at](std::string_view piece) {
    for (char c : piece) replaced.SetAt(++at, c);
  });
  replaced.SetCountedLength(at);
  SetTextResult(result, std::move(replaced));
}

void EvalTextSentenceCase(Value &result, const ArrayRef &arguments) {
  const Tex text = TextArgument(arguments, 1);
  const bool preserveUpper = Supplied(arguments, 2) && FlagArgument(arguments, 2);
  const std::string_view chars = text.View();
  if (chars.empty()) {
    SetTextResult(result, Tex());
    return;
  }
  Tex cased = NewTex(static_cast<int32_t>(chars.size()) + 1);
  if (cased.IsEmpty()) {
    SetTextResult(result, Tex());
    return;
  }
  bool sentenceStart = true;
  for (size_t i = 0; i < chars.size(); ++i) {
    const char c = chars[i];
    cased.SetAt(static_cast<int32_t>(i + 1), sentenceStart ? UpperChar(c) : preserveUpper ? c : LowerChar(c));
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      sentenceStart = false;
    } else if (c == '.' || c == '!' || c == '?') {
      sentenceStart = true;
    }
  }
  cased.SetCountedLength(static_cast<int32_t>(chars.size()));
  SetTextResult(result, std::move(cased));
}

}  // namespace vosk
