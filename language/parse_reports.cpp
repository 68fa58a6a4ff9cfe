/*
** parse_reports.cpp - the parser's error reports and notes.
**
** Every report of the grammar is a syntax error (MessageClass 4, which
** aborts) unless its message says otherwise; the texts come from the
** catalogue's parser list and the numbered messages.
*/
#include <string>

#include "language/call_parsing.h"
#include "language/parser.h"
#include "language/token_stream.h"
#include "objects/definition_changes.h"
#include "objects/definition_texts.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/record_accessors.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/host_hooks.h"
#include "runtime/messages.h"
#include "runtime/name_text.h"
#include "runtime/numbered_messages.h"
#include "runtime/object_names.h"
#include "runtime/output_sink.h"
#include "runtime/string_list_catalogue.h"

namespace vosk {

namespace {

/* Put after an unknown name that a listed plug-in defines. */
constexpr const char *kUnloadedPluginNoteStart = " (a function of the plug-in ";
constexpr const char *kUnloadedPluginNoteEnd = ", which is not loaded)";

/* What the expected-token report calls each token kind. */
struct TokenDescription {
  TokenKind kind;
  CatalogueItem text;
};
const TokenDescription kTokenDescriptions[] = {
    {kTokenIdentifier, kParseTokenIdentifier}, {kTokenUnknownName, kParseTokenUnknownName},
    {kTokenNumber, kParseTokenNumber},         {kTokenEnd, kParseTokenEnd},
    {kTokenColon, kParseTokenColon},           {kTokenComma, kParseTokenComma},
    {kTokenEqual, kParseTokenEqual},           {kTokenLeftParen, kParseTokenLeftParen},
    {kTokenRightParen, kParseTokenRightParen}, {kTokenRightBracket, kParseTokenRightBracket},
};

std::string PStrText(const PStr255 &s) { return std::string(s.View()); }

}  // namespace

void ReportSyntaxError(uint16_t item) {
  ReportText(LoadListString(kParserMessages, item), MessageClass::SyntaxError);
}

void ReportExpectedToken(TokenKind kind) {
  CatalogueItem description = kParseTokenSymbol;
  for (const TokenDescription &d : kTokenDescriptions)
    if (d.kind == kind) description = d.text;
  const std::string quote = LoadListString(kParseTokenQuote);
  ReportText(LoadListString(kParseExpecting) + quote + LoadListString(description) + quote, MessageClass::SyntaxError);
}

bool RequireToken(TokenKind kind) {
  if (ExpectToken(kind)) return true;
  ReportExpectedToken(kind);
  return false;
}

void ReportMisplacedWord(ObjectId word) {
  ReportText(PStrText(ObjectClassAndName(word)) + LoadListString(kParseMisplacedWord), MessageClass::SyntaxError);
}

void ReportMissingKeyword(int32_t number) {
  ReportText(PStrText(ObjectClassAndName(BuiltinOid(kClassReservedWord, number))) +
                 LoadListString(kParseMissingKeyword),
             MessageClass::SyntaxError);
}

void ReportAssignmentToNonLocal(ObjectId object) {
  std::string text = LoadMessage(40018);
  ReplacePlaceholder(text, "%var", PStrText(NameTextDisplayForm(ObjectNameText(object))));
  ReportText(text, MessageClass::SyntaxError);
}

void ReportUnknownIdentifier() {
  NameText typed;
  TokenName(typed);
  NameText lookup;
  TokenLookupName(lookup);
  NoteUnknownName(lookup);
  // Without questions nothing asks about the name later, so it is reported
  // here as a syntax error; a list text's name is no fault at all.
  const MessageClass c = ConfirmationsEnabled() || ParsingListText() ? MessageClass::UnknownNameError
                                                                     : MessageClass::SyntaxError;
  std::string text = LoadListString(kParseUnknownIdentifier) + PStrText(NameTextDisplayForm(typed));
  // A name of a plug-in that is listed but not loaded says so: the cure is
  // loading the plug-in, not defining the name.
  if (const std::string plugin = UnloadedPluginOf(lookup); !plugin.empty())
    text += kUnloadedPluginNoteStart + plugin + kUnloadedPluginNoteEnd;
  ReportText(text, c);
}

void ReportStandaloneBuiltin(int32_t id) {
  std::string text = LoadListString(kParseMustStandAlone);
  SubstituteParameter(text, kPlaceholderBuiltinName.item, PStrText(BuiltinObjectName(kClassBuiltinFunction, id)));
  ReportText(text, MessageClass::SyntaxError);
}

void WriteParserNote(uint16_t item) {
  if (IsAbortFlagSet() || !ConfirmationsEnabled()) return;
  OnUserMessage();
  std::string line;
  // The object's name sits between two catalogue texts; the joiner keeps
  // it apart from the note that follows.
  if (ContextObject() != 0)
    line = LoadListString(kParseNoteLead) + PStrText(ObjectClassAndName(ContextObject())) + ": ";
  line += LoadListString(kParserMessages, item);
  WriteString(line);
  EndOutputLine();
}

}  // namespace vosk
