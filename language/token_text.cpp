/*
** token_text.cpp - display texts of tokens. Operators whose written form
** is a reserved word take the word's identifier, so a renamed word prints
** as it is read back.
*/
#include "language/token_text.h"

#include <string>

#include "language/parse_codes.h"
#include "objects/class_categories.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/object_names.h"
#include "runtime/output_sink.h"
#include "runtime/string_list_catalogue.h"

namespace vosk {

namespace {

/* Where each token's text comes from: a fixed text, a catalogue item, or a
** reserved word (padded with blanks when the flag says so). */
struct TokenTextRow {
  TokenKind kind;
  const char *fixed;
  CatalogueItem item;
  int32_t word;
  bool padded;
};

constexpr CatalogueItem kNoItem{0, 0};

const TokenTextRow kTokenTexts[] = {
    {kTokenColon, ":", kNoItem, 0, false},
    {kTokenPlus, nullptr, kTokenTextPlus, 0, false},
    {kTokenMinus, nullptr, kTokenTextMinus, 0, false},
    {kTokenTimes, nullptr, kTokenTextTimes, 0, false},
    {kTokenDivide, nullptr, kTokenTextDivide, 0, false},
    {kTokenPower, nullptr, kTokenTextPower, 0, false},
    {kTokenEqual, nullptr, kParseTokenEqual, 0, false},
    {kTokenNotEqual, nullptr, kTokenTextNotEqual, 0, false},
    {kTokenGreater, nullptr, kTokenTextGreater, 0, false},
    {kTokenGreaterEqual, nullptr, kTokenTextGreaterEqual, 0, false},
    {kTokenLess, nullptr, kTokenTextLess, 0, false},
    {kTokenLessEqual, nullptr, kTokenTextLessEqual, 0, false},
    {kTokenAnd, nullptr, kNoItem, kWordAnd, true},
    {kTokenOr, nullptr, kNoItem, kWordOr, true},
    {kTokenNot, nullptr, kNoItem, kWordNot, false},
    {kTokenSemicolon, ";", kNoItem, 0, false},
    {kTokenIfForm, nullptr, kNoItem, kWordIf, false},
    {kTokenForm41, nullptr, kNoItem, kWordIfAll, false},
    {kTokenForm42, nullptr, kNoItem, kWordIfOne, false},
    {kTokenRange, "..", kNoItem, 0, false},
    {kTokenReference, "\\", kNoItem, 0, false},
    {kTokenHash, "#", kNoItem, 0, false},
    {kTokenDot, ".", kNoItem, 0, false},
    {kTokenAssign, ":=", kNoItem, 0, false},
    {kTokenAmpersand, "&", kNoItem, 0, false},
};

}  // namespace

void TokenText(TokenKind kind, PStr255 &text) {
  text = PStr255();
  for (const TokenTextRow &row : kTokenTexts) {
    if (row.kind != kind) continue;
    if (row.fixed != nullptr)
      text = PStrFrom(row.fixed);
    else if (row.word != 0)
      text = BuiltinObjectName(kClassReservedWord, row.word);
    else
      text = PStrFrom(LoadListString(row.item));
    if (row.padded) PadWithBlanks(text);
    return;
  }
}

void WriteTokenText(TokenKind kind) {
  PStr255 text;
  TokenText(kind, text);
  WriteString(text.View());
}

void PadWithBlanks(PStr255 &text) {
  std::string padded = " ";
  padded += text.View();
  padded += ' ';
  text = PStrFrom(padded);
}

}  // namespace vosk
