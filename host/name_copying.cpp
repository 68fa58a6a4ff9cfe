// name_copying.cpp - rewriting definition texts for a renamed object with
// the engine's own lexer, so that a saved model names it as the table does.
//
// The lexer reads the text from the input line store, which also holds the
// statement that asked for the rename: the line, the reader's state and the
// token state are saved around the scan and put back after it.
#include "host/name_copying.h"

#include <string>
#include <string_view>
#include <vector>

#include "language/lexer.h"
#include "language/token_stream.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/class_categories.h"
#include "objects/definition_changes.h"
#include "objects/identifier_lookup.h"
#include "objects/object_creation.h"
#include "objects/object_store_services.h"
#include "objects/parsed_text_marks.h"
#include "objects/record_accessors.h"
#include "runtime/error_state.h"
#include "scripts/input_line_store.h"
#include "scripts/output_capture.h"
#include "scripts/line_reader.h"

namespace vosk {

namespace {

// The words after which an identifier is the name of a new local.
constexpr std::string_view kLocalDeclaringWords[] = {"VAR", "USING", "FOR", "INDEX"};

constexpr std::string_view kGlobalPrefix = "::";

// The word after a parameter's name that begins its other names.
constexpr std::string_view kAliasWord = "ALIAS";

// The store puts one blank before a text set for scanning: character i
// (from 0) of the text is at absolute position i + 2.
constexpr int32_t kFirstTextPosition = 2;

struct Span {
  size_t start;   // from 0, in the text
  size_t length;
  bool global;    // written after "::"
  bool sure = false;  // plain, but outside every local of the name
};

// What a scan found: where the old name stands (its declarations as a local
// left out), and whether the text declares a local of the old or of the new
// name (a name so declared takes references over where the local is seen).
struct Findings {
  std::vector<Span> spans;
  bool newNameDeclared = false;
  bool wantedDeclared = false;  // a local takes the wanted name somewhere
};

std::string UpperCase(std::string_view s) {
  std::string upper(s);
  for (char &c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

bool IsLocalDeclaringWord(std::string_view upper) {
  for (std::string_view word : kLocalDeclaringWords)
    if (word == upper) return true;
  return false;
}

// Where the locals of the looked-for name are in force, as far as the
// tokens alone tell it. A local is known from the start of its body to the
// end of it; its own definition (and index restriction) still names the
// global object. Brackets and BEGIN ... END blocks nest; a body after "Do"
// ends at a "," or ";" of its own depth (it is read without ";" sequences)
// and any body at a bracket that closes its depth. Where the tokens leave
// that in doubt (a declaration of another local or a loop at the depth of
// the declaration, a definition that may end before a "(" body), every later
// plain occurrence counts as possibly the local's.
class LocalScopes {
 public:
  explicit LocalScopes(std::string_view wanted) : wanted_(wanted) {}

  // Called for every token in order; for an identifier with its upper-case
  // lookup name. declaresWanted: the identifier is the name a declaring word
  // just before it declares.
  void Token(TokenKind kind, std::string_view word, bool declaresWanted, std::vector<Span> &spans) {
    const bool opener = kind == kTokenLeftParen || kind == kTokenLeftBracket ||
                        (kind == kTokenIdentifier && word == "BEGIN");
    const bool closer = kind == kTokenRightParen || kind == kTokenRightBracket ||
                        (kind == kTokenIdentifier && (word == "END" || word == "_END"));
    const bool atScopeDepth = depth_ == scopeDepth_;
    if (closer) {
      --depth_;
      if (depth_ < scopeDepth_ && phase_ == Phase::kBody) phase_ = Phase::kOutside;
      if (depth_ < scopeDepth_ && phase_ == Phase::kDefinition) phase_ = Phase::kUnknown;
    } else if (opener) {
      if (kind == kTokenLeftParen && phase_ == Phase::kDefinition && atScopeDepth && MayEndDefinition())
        phase_ = Phase::kUnknown;
      ++depth_;
    } else if (kind == kTokenSemicolon && atScopeDepth) {
      if (phase_ == Phase::kDefinition) StartBody(true, spans);
      else if (phase_ == Phase::kBody && !bodyIsSequence_ && !nestedInBody_) phase_ = Phase::kOutside;
    } else if (kind == kTokenComma && atScopeDepth) {
      if (phase_ == Phase::kBody && !bodyIsSequence_ && !nestedInBody_) phase_ = Phase::kOutside;
    } else if (kind == kTokenIdentifier) {
      if (declaresWanted) {
        if (phase_ == Phase::kOutside) {
          phase_ = Phase::kDefinition;
          scopeDepth_ = depth_;
          pending_.clear();
        } else {
          phase_ = Phase::kUnknown;
        }
      } else if (word == wanted_) {
        // The occurrence was just added to the spans.
        if (phase_ == Phase::kOutside) spans.back().sure = true;
        else if (phase_ == Phase::kDefinition) pending_.push_back(spans.size() - 1);
      } else if (word == "DO" && phase_ == Phase::kDefinition && atScopeDepth) {
        StartBody(false, spans);
      } else if ((IsLocalDeclaringWord(word) || word == "WHILE") && atScopeDepth) {
        if (phase_ == Phase::kDefinition) phase_ = Phase::kUnknown;
        if (phase_ == Phase::kBody) nestedInBody_ = true;
      }
    }
    previousKind_ = kind;
    previousWord_ = kind == kTokenIdentifier ? std::string(word) : std::string();
  }

 private:
  enum class Phase { kOutside, kDefinition, kBody, kUnknown };

  // A "(" right after a whole operand may begin the body.
  bool MayEndDefinition() const {
    switch (previousKind_) {
      case kTokenNumber:
      case kTokenText:
      case kTokenQuotedText:
      case kTokenRightParen:
      case kTokenRightBracket:
        return true;
      case kTokenIdentifier:
        break;
      default:
        return false;
    }
    for (std::string_view word : {"IF", "THEN", "ELSE", "AND", "OR", "NOT"})
      if (previousWord_ == word) return false;
    if (previousWord_ == wanted_) return false;  // a call of the renamed object
    NameText name;
    SetNameTextFromPStr255(name, PStrFrom(previousWord_));
    const ObjectId named = LookupIdentifier(name, kLookupExact, kLookupAnyClass);
    // A call of an object; a word of the language, or a name of nothing,
    // may end the definition.
    return named == 0 || ObjectClass(named) == kClassReservedWord;
  }

  void StartBody(bool sequence, std::vector<Span> &spans) {
    Confirm(spans);
    phase_ = Phase::kBody;
    bodyIsSequence_ = sequence;
    nestedInBody_ = false;
  }

  void Confirm(std::vector<Span> &spans) {
    for (size_t i : pending_) spans[i].sure = true;
    pending_.clear();
  }

  std::string_view wanted_;
  Phase phase_ = Phase::kOutside;
  int depth_ = 0;
  int scopeDepth_ = 0;
  bool bodyIsSequence_ = false;
  bool nestedInBody_ = false;
  std::vector<size_t> pending_;  // spans in the definition of a local
  TokenKind previousKind_ = kTokenEnd;
  std::string previousWord_;
};

// Saves the input line, the reader and the token state for a nested scan.
// A rename run while output is captured into the line store (a statement
// run by EvaluateScript) borrows the store from the capture: the shelter,
// made first and ended last, gives the capture back what it had collected
// instead of the statement's line put back for reading. The scan tells no
// warning of the lexer's: a text scanned for a name was told its own at the
// statement that gave it (a number with too many digits), and the rename
// is not about it.
class NestedScan {
 public:
  NestedScan()
      : lexer_(true), reader_(LineReader()), warningsSuppressed_(EngineErrorState().warningsSuppressed) {
    SaveInputText(line_, position_, blockIndex_, lastLineBreak_);
    EngineErrorState().warningsSuppressed = true;
  }
  ~NestedScan() {
    EngineErrorState().warningsSuppressed = warningsSuppressed_;
    RestoreInputText(line_, position_, blockIndex_, lastLineBreak_);
    LineReader() = reader_;
  }
  NestedScan(const NestedScan &) = delete;
  NestedScan &operator=(const NestedScan &) = delete;

 private:
  CaptureShelter shelter_;
  LexerState lexer_;
  LineReaderState reader_;
  Tex line_;
  int32_t position_ = 0;
  int32_t blockIndex_ = 0;
  int32_t lastLineBreak_ = 0;
  bool warningsSuppressed_;
};

// Dots belong to identifiers for the length of one scan when the name looked
// for has one: the texts naming such an object (A.B of an old model file)
// were read with dots in identifiers, and the object is renamed after the
// file was read, when dots are off again.
class DotsInIdentifiers {
 public:
  explicit DotsInIdentifiers(bool allow) : allow_(allow) {
    if (allow_) wereAllowed_ = AllowDotInIdentifiers(true);
  }
  ~DotsInIdentifiers() {
    if (allow_) AllowDotInIdentifiers(wereAllowed_);
  }
  DotsInIdentifiers(const DotsInIdentifiers &) = delete;
  DotsInIdentifiers &operator=(const DotsInIdentifiers &) = delete;

 private:
  bool allow_;
  bool wereAllowed_ = false;
};

// The span of the identifier just scanned: it ends before the lexer's
// current character and begins where the token was marked, in the current
// block or, when it crossed a block end, in the one before.
Span IdentifierSpan() {
  const InputLineStore &store = LineStore();
  const int32_t end = (store.blockIndex - 1) * kLineBlockChars + store.position;
  const int32_t mark = LineReader().tokenPosition;
  const int32_t block = mark < store.position ? store.blockIndex : store.blockIndex - 1;
  const int32_t start = (block - 1) * kLineBlockChars + mark;
  return Span{static_cast<size_t>(start - kFirstTextPosition), static_cast<size_t>(end - start), false};
}

// The identifiers of text that name `wanted` (upper case), and whether it
// declares a local named `wanted` or `newName` (upper case); false when the
// text does not lex cleanly, or a span does not hold the identifier the lexer
// read.
bool FindIdentifiers(const Tex &text, std::string_view wanted, std::string_view newName, Findings &found) {
  const std::string_view chars = text.View();
  NestedScan scan;
  const DotsInIdentifiers dots(wanted.find('.') != std::string_view::npos);
  SetInputText(text);
  bool afterDeclaringWord = false;
  LocalScopes scopes(wanted);
  for (;;) {
    const TokenKind kind = ScanToken();
    if (kind == kTokenEnd) return true;
    if (kind == kTokenError || IsAborted()) return false;
    if (kind != kTokenIdentifier) {
      afterDeclaringWord = false;
      scopes.Token(kind, std::string_view(), false, found.spans);
      continue;
    }
    const PushbackToken &token = Scanner().current;
    // After "::" the global name holds the whole identifier.
    const bool global = token.globalName.Length() > 0;
    const std::string_view lookup = global ? token.globalName.View() : token.lookupName.View();
    const size_t prefix = global ? kGlobalPrefix.size() : 0;
    if (afterDeclaringWord && lookup == newName) found.newNameDeclared = true;
    if (lookup == wanted && afterDeclaringWord) {
      found.wantedDeclared = true;
    } else if (lookup == wanted) {
      Span span = IdentifierSpan();
      // The lexer keeps at most 20 characters of a name: the span holds at
      // least those, and the replacement covers the whole span.
      if (span.start > chars.size() || span.length > chars.size() - span.start ||
          UpperCase(chars.substr(span.start, span.length)).compare(0, token.lookupName.View().size(),
                                                                   token.lookupName.View()) != 0)
        return false;
      span.start += prefix;
      span.length -= prefix;
      span.global = prefix != 0;
      found.spans.push_back(span);
    }
    scopes.Token(kind, lookup, afterDeclaringWord && lookup == wanted, found.spans);
    afterDeclaringWord = IsLocalDeclaringWord(lookup);
  }
}

// Whether a parameter of the function takes the name, so that the name in
// its texts means the parameter and not the renamed object: the installed
// parameter names say so; while they are missing, a parameter text that
// mentions the name at all (or does not lex) keeps the texts as they stand
// rather than half renamed.
bool ParameterHidesName(ObjectId object, const std::string &wanted) {
  const Tex parameterText = GetTextAttribute(object, kAttrParameterText);
  if (parameterText.IsEmpty()) return false;
  Findings found;
  if (!FindIdentifiers(parameterText, wanted, std::string_view(), found)) return true;
  if (found.spans.empty()) return false;
  const Tex names = GetTextAttribute(object, kAttrParameterNames);
  if (names.IsEmpty()) return true;
  std::string_view rest = names.View();
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    std::string_view name = rest.substr(0, comma);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (UpperCase(name) == wanted) return true;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return false;
}

// Whether the function's parameter text gives a parameter the name as an
// alias ("x alias A B: ..."): an index named so in the declarations means
// that parameter. The body does not know aliases. False when the text does
// not lex.
bool AliasTakesName(ObjectId object, std::string_view wanted) {
  const Tex parameterText = GetTextAttribute(object, kAttrParameterText);
  if (parameterText.IsEmpty()) return false;
  NestedScan scan;
  SetInputText(parameterText);
  bool inAliasList = false;
  for (;;) {
    const TokenKind kind = ScanToken();
    if (kind == kTokenEnd || kind == kTokenError || IsAborted()) return false;
    if (kind != kTokenIdentifier) {
      inAliasList = false;
      continue;
    }
    const std::string_view word = Scanner().current.lookupName.View();
    if (inAliasList && word == wanted) return true;
    if (word == kAliasWord) inAliasList = true;
  }
}

}  // namespace

bool RewriteIdentifier(const Tex &text, const NameText &oldName, const NameText &newName, Tex &rewritten,
                       bool newNameIsParameter, bool oldNameIsParameter, bool globalFormNamesTwin) {
  rewritten = Tex();
  // No new name (a rename whose statement gave no identifier): the texts
  // still name the object by its old one.
  if (text.IsEmpty() || oldName.Length() == 0 || newName.Length() == 0) return false;
  const std::string wanted = UpperCase(oldName.View());
  Findings found;
  if (!FindIdentifiers(text, wanted, UpperCase(newName.View()), found)) return false;
  // Where a parameter takes the old name, a plain occurrence means it: only
  // the global forms name the renamed object. Where a local takes it, the
  // plain occurrences outside its body do too.
  // A function twin left under the old name is what its global form names.
  if (globalFormNamesTwin) std::erase_if(found.spans, [](const Span &span) { return span.global; });
  if (oldNameIsParameter)
    std::erase_if(found.spans, [](const Span &span) { return !span.global; });
  else if (found.wantedDeclared)
    std::erase_if(found.spans, [](const Span &span) { return !span.global && !span.sure; });
  if (found.spans.empty()) return false;
  // Where a local or a parameter takes the new name, the object is named in
  // its global form, which reaches it past them.
  const bool captured = found.newNameDeclared || newNameIsParameter;
  const std::string_view chars = text.View();
  std::string out;
  size_t done = 0;
  for (const Span &span : found.spans) {
    out.append(chars.substr(done, span.start - done));
    if (captured && !span.global) {
      // A colon just before would join the prefix and read as a bad name.
      if (!out.empty() && out.back() == ':') out.push_back(' ');
      out.append(kGlobalPrefix);
    }
    out.append(newName.View());
    done = span.start + span.length;
  }
  out.append(chars.substr(done));
  rewritten = TexFromChars(out.data(), static_cast<int32_t>(out.size()));
  return true;
}

void CopyNameIntoTexts(ObjectId object, const NameText &oldName, const NameText &newName) {
  if (IsAborted()) return;
  // A parameter of the old name is what the name means in these texts,
  // except in its global form.
  const bool oldNameIsParameter = ParameterHidesName(object, UpperCase(oldName.View()));
  // Every text that has an installed twin: the parameter declarations (an
  // index they name), the definition, and the check, which is installed
  // again from its text whenever an object it names changes.
  // A parameter of the new name would take the object's place in the
  // definition and the check; a declaration has no global form, so there
  // it stays as it is.
  const bool newNameIsParameter = ParameterHidesName(object, UpperCase(newName.View()));
  // A renamed object that shared its name with a function (a variable or
  // function of the model named like a built-in one) leaves the function
  // under the old name, and the global form always chose the function.
  const ObjectId twin = FindObjectByName(oldName);
  const bool globalFormNamesTwin = twin != 0 && ClassInCategoryMask(ObjectClass(twin), kCategoryFunctions);
  // A parameter's alias of either name is what that name means in the
  // declarations, and has no global form there either.
  const bool aliasTakesName =
      AliasTakesName(object, UpperCase(oldName.View())) || AliasTakesName(object, UpperCase(newName.View()));
  // So is a Domain or Statedata text still to parse (it names an object a
  // file gives further on): parsed later, it must find the object.
  for (int32_t attribute : {kAttrParameterText, kAttrDefinitionText, kAttrCheckText, kAttrStoredResultText,
                            kAttrElementList, kAttrDomainAsGiven, kAttrStatedataAsGiven}) {
    if ((newNameIsParameter || oldNameIsParameter || aliasTakesName) && attribute == kAttrParameterText) continue;
    if (IsMarkedTextAttribute(attribute) && !HoldsTextToParse(object, attribute)) continue;
    AttributeNode *node = FindAttributeNode(object, attribute);
    if (node == nullptr || node->value.kind != kText) continue;
    Tex rewritten;
    if (!RewriteIdentifier(TexOfValue(node->value), oldName, newName, rewritten, newNameIsParameter,
                           oldNameIsParameter, globalFormNamesTwin))
      continue;
    // Stored as it is: the installed twin already names the object by id,
    // so nothing is parsed again, invalidated or asked.
    node = FindAttributeNode(object, attribute);
    if (node == nullptr) continue;
    if (attribute == kAttrDefinitionText)
      CarryToldDefinitionFault(object, TexOfValue(node->value).View(), rewritten.View());
    node->value.Assign(TextValue(rewritten));
    seam::MarkAttributeChanged(object, attribute);
  }
}

}  // namespace vosk
