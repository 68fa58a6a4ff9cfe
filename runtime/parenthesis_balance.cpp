/*
** parenthesis_balance.cpp - closing the parentheses a text leaves open.
*/
#include "runtime/parenthesis_balance.h"

#include <string>
#include <string_view>

#include "runtime/catalogue_addresses.h"
#include "runtime/string_list_catalogue.h"

namespace vosk {

int32_t OpenParenthesisDepth(const Tex &text) {
  if (text.IsEmpty()) return 0;
  const int32_t n = text.TrimmedLength();
  int32_t depth = 0;
  int32_t i = 1;
  while (i <= n) {
    const char c = text.At(i);
    if (c == '"' || c == '\'') {
      // A quoted text ends at the next unpaired quote of its kind; a
      // doubled quote stands for the quote itself.
      ++i;
      while (i <= n) {
        if (text.At(i) == c) {
          if (i < n && text.At(i + 1) == c) {
            i += 2;
            continue;
          }
          break;
        }
        ++i;
      }
      ++i;  // past the closing quote
    } else if (c == '{') {
      while (i <= n && text.At(i) != '}') ++i;
      ++i;
    } else if (c == '/' && i < n && text.At(i + 1) == '*') {
      i += 2;
      while (i <= n && !(text.At(i) == '*' && i < n && text.At(i + 1) == '/')) ++i;
      i += 2;
    } else {
      if (c == '(') ++depth;
      else if (c == ')' && depth > 0) --depth;
      ++i;
    }
  }
  return depth;
}

namespace {

/* Position (1-based) where an amendment at the end of the text begins, or
** 0 when the text does not end with one. */
int32_t AmendmentStart(std::string_view text, std::string_view a, std::string_view b, std::string_view c) {
  if (text.size() <= a.size() + b.size() + c.size() || b.empty()) return 0;
  if (text.substr(text.size() - c.size()) != c) return 0;
  size_t end = text.size() - c.size();  // the B copies end here
  while (end >= b.size() && text.substr(end - b.size(), b.size()) == b) {
    end -= b.size();
    if (end >= a.size() && text.substr(end - a.size(), a.size()) == a) return static_cast<int32_t>(end - a.size() + 1);
  }
  return 0;
}

/* Where an amendment at the end of the text begins (1-based), 0 when the
** text does not end with one. */
int32_t TrailingAmendment(const Tex &text) {
  return AmendmentStart(text.View(), LoadListString(kClosingAmendmentStart), LoadListString(kCloseParenthesis),
                        LoadListString(kClosingAmendmentEnd));
}

}  // namespace

void BalanceParentheses(Tex &text) {
  if (OpenParenthesisDepth(text) <= 0) return;
  // The amendment a text already ends with is replaced, and the parentheses
  // it closed are open again once it is gone: count them without it, so the
  // new amendment closes every one of them.
  const int32_t start = TrailingAmendment(text);
  const int32_t depth =
      start > 0 ? OpenParenthesisDepth(TexFromChars(text.View().data(), start - 1)) : OpenParenthesisDepth(text);
  AppendClosingParentheses(text, depth);
}

void AppendClosingParentheses(Tex &text, int32_t n) {
  const std::string a = LoadListString(kClosingAmendmentStart);
  const std::string b = LoadListString(kCloseParenthesis);
  const std::string c = LoadListString(kClosingAmendmentEnd);
  const int32_t start = TrailingAmendment(text);
  if (start > 0) text = TexFromChars(text.View().data(), start - 1);

  std::string amendment = a;
  for (int32_t i = 0; i < n && amendment.size() < kPStrMaxLength; ++i) amendment += b;
  amendment += c;
  if (amendment.size() > static_cast<size_t>(kPStrMaxLength)) amendment.resize(kPStrMaxLength);
  text = Tex::Concat(text, TexFromChars(amendment.data(), static_cast<int32_t>(amendment.size())));
}

}  // namespace vosk
