/*
** parameter_declarations.cpp - the declaration reader: names, aliases and
** qualifier texts, then the qualifier words of each parameter.
*/
#include "language/parameter_declarations.h"

#include <cctype>
#include <string>
#include <string_view>

#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/object_creation.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/value.h"
#include "scripts/line_reader.h"

namespace vosk {

namespace {

/* Message numbers of the declaration reader. */
enum : int32_t {
  kMsgExpectingBracket = 40227,
  kMsgIndexNotFound = 40228,
  kMsgTooManyDimensions = 40229,
  kMsgUnknownQualifier = 40230,
  kMsgExpectingIndexName = 40231,
  kMsgMissingParenthesis = 40232,
  kMsgUnmatchedParenthesis = 40233,
  kMsgUnexpectedColon = 40234,
  kMsgOrderedManyDimensions = 40242,
  kMsgOrderedAtomic = 40243,
  kMsgInvalidCharacter = 40251,
  kMsgNameTooLong = 40252,
  kMsgTextAfterParenthesis = 40264,
  kMsgVectorManyDimensions = 40282,
  kMsgVectorAtomic = 40283,
  kMsgColonExpected = 40285,
  kMsgModeTwice = 40315,
  kMsgOrderTwice = 40316,
  kMsgTypeTwice = 40317,
  kMsgCoerceWithoutType = 40318,
  kMsgDuplicateName = 40329,
};

/* Texts put in for "%1%" are cut to this many characters. */
constexpr size_t kPlaceholderCut = 50;

// The words must be in upper case: LookupQualifier compares them exactly with text that CloseGroup
// has already upper-cased.
struct QualifierWord {
  const char *word;
  int32_t code;
};

/* The qualifier words in lookup order; the first equal word wins. EXPR is
** the context mode, unlike EXPRESSION. */
constexpr QualifierWord kQualifierWords[] = {
    {"NUMERIC", kQualNumeric},      {"NUMBER", kQualNumeric},        {"NUMBERS", kQualNumeric},
    {"NUMBERTYPE", kQualNumeric},   {"NUMERICTYPE", kQualNumeric},   {"BOOLEAN", kQualNumeric},
    {"NUM", kQualNumeric},          {"REAL", kQualNumeric},          {"POSITIVE", kQualPositive},
    {"TEXTUAL", kQualText},         {"TEXTYPE", kQualText},          {"TEXTTYPE", kQualText},
    {"TEXT", kQualText},            {"STRING", kQualText},           {"STRINGS", kQualText},
    {"REFERENCE", kQualReference},  {"REFTYPE", kQualReference},     {"REF", kQualReference},
    {"REFERENCETYPE", kQualReference}, {"SCALAR", kQualScalar},      {"SCALARTYPE", kQualScalar},
    {"SCALARS", kQualScalar},       {"ASCENDING", kQualAscending},   {"DESCENDING", kQualDescending},
    {"OPTIONAL", kQualOptional},    {"OPT", kQualOptional},          {"PROB", kQualProb},
    {"PROBTYPE", kQualProb},        {"PROBABILISTIC", kQualProb},    {"UNCERTAIN", kQualProb},
    {"CONTEXT", kQualContext},      {"EXPR", kQualContext},          {"EXPRESSION", kQualExpression},
    {"UNEVALUATED", kQualExpression}, {"SAMP", kQualSample},         {"SAMPLE", kQualSample},
    {"DETERMTYPE", kQualDeterm},    {"DETERM", kQualDeterm},         {"MID", kQualDeterm},
    {"DETERMMODE", kQualDeterm},    {"MIDMODE", kQualDeterm},        {"INDEXTYPE", kQualIndex},
    {"INDEX", kQualIndex},          {"VARTYPE", kQualVariable},      {"VAR", kQualVariable},
    {"VARIABLE", kQualVariable},    {"VARIABLETYPE", kQualVariable}, {"LVARTYPE", kQualLocalVariable},
    {"ARRAYTYPE", kQualArray},      {"ARRAY", kQualArray},           {"ARR", kQualArray},
    {"LIST", kQualList},            {"LISTTYPE", kQualList},         {"VECTOR", kQualVector},
    {"VECTORTYPE", kQualVector},    {"ATOMIC", kQualAtomic},         {"ATOM", kQualAtomic},
    {"ATOMICTYPE", kQualAtomic},    {"ATOMTYPE", kQualAtomic},       {"ALL", kQualAll},
    {"COERCE", kQualCoerce},        {"COERCED", kQualCoerce},        {"OF", kQualOf},
};
// Adding or removing a word means changing this count as well.
static_assert(sizeof(kQualifierWords) / sizeof(kQualifierWords[0]) == 63, "63 qualifier words");

// The name is held in upper case, as RegisterCustomType stores it, so FindCustomType can ignore
// case with a plain comparison.
struct CustomType {
  Tex name;
  CustomTypePredicate predicate;
};
/* Registered custom types, oldest first; lookups search from the back. */
std::vector<CustomType> &CustomTypes() {
  // Being local to the function, the vector is built on first use, so a type can be registered
  // even while other static objects are still being set up.
  static std::vector<CustomType> types;
  return types;
}

// The cast matters here and in the next two helpers: the C classification functions are undefined
// for negative values, which a plain char above 127 may be. TABs and line breaks count as blanks
// too.
bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Returns an owned string because a view has no terminating NUL; the temporary lives until the
// reporting call whose c_str() argument it supplies has ended.
std::string Cut(std::string_view text) { return std::string(text.substr(0, kPlaceholderCut)); }

/* Characters from..to (1-based, inclusive) with blanks trimmed at both ends. */
Tex TrimmedSubstring(std::string_view s, int32_t from, int32_t to) {
  while (from <= to && IsBlank(s[static_cast<size_t>(from - 1)])) ++from;
  while (to >= from && IsBlank(s[static_cast<size_t>(to - 1)])) --to;
  // Covers both a range of nothing but blanks and one that starts out empty, as between two
  // adjacent separators.
  if (to < from) return Tex();
  return TexFromChars(s.data() + from - 1, to - from + 1);
}

// Relies on the ids of reserved words being consecutive: ReservedWordCode gets the code back by
// subtracting the id of code 0.
Value ReservedWordValue(int32_t code) { return ObjectIdValue(BuiltinOid(kClassReservedWord, code)); }
int32_t ReservedWordCode(const Value &v) { return ValueAsObjectId(v) - BuiltinOid(kClassReservedWord, 0); }

Value NumberValue(double x) {
  Value v;
  v.SetNumber(x);
  return v;
}

// Precondition: decl is a declaration record and i one of its element numbers, because the pointer
// is dereferenced without a test.
const Value &Element(const Value &decl, int32_t i) { return *ArrayValueElement(decl, i); }

/* The scan state of ParseParameterList. */
class ListScanner {
 public:
  // The scanner keeps a reference to the declaration and a view of its characters, so the
  // declaration must outlive it and stay unchanged during the scan.
  ListScanner(ParameterTextList &list, const Tex &declaration)
      : list_(list), declaration_(declaration), s_(declaration.View()) {}

  // Splits the text in one pass. Positions are 1-based, and start_ marks where the pending segment
  // begins. In "(a, b: Number)" the comma at 3 adds "a", the colon at 6 adds "b", and the ")" at
  // 14 gives both names the qualifier text "NUMBER".
  void Run() {
    const int32_t n = static_cast<int32_t>(s_.size());
    int32_t p = 1;
    while (p <= n && IsBlank(Char(p))) ++p;
    if (p <= n && Char(p) == '(') {
      parenthesised_ = true;
      ++p;
    }
    start_ = p;
    // The loop runs one position past the text so that the end arrives as a NUL and takes the same
    // closing steps as a separator. An empty declaration goes straight there and adds no name.
    for (; p <= n + 1; ++p) {
      const char ch = p <= n ? Char(p) : '\0';
      switch (ch) {
        case '\0':
          if (parenthesised_) Fail(p + 1, kMsgMissingParenthesis);
          // Without a colon the last segment is still a name and must be added before its group is
          // closed; after a colon it is the qualifier text, which CloseGroup takes itself.
          if (!afterColon_) AddName(p);
          CloseGroup(p);
          return;
        case ')':
          if (!parenthesised_) Fail(p + 1, kMsgUnmatchedParenthesis);
          // The first ")" ends the list, so just blanks may follow it.
          for (int32_t q = p + 1; q <= n; ++q)
            if (!IsBlank(Char(q))) Fail(q + 1, kMsgTextAfterParenthesis);
          if (!afterColon_) AddName(p);
          CloseGroup(p);
          return;
        case ',':
          // A comma inside brackets separates index names, as in "x: Array[I,J]", and must stay in
          // the qualifier text.
          if (depth_ > 0) break;
          // After a colon a comma ends the whole group; before one it ends just a name. So in "a,
          // b: Text, c" the names a and b share TEXT, while c begins a group of its own.
          if (afterColon_)
            CloseGroup(p);
          else
            AddName(p);
          break;
        case ':':
          if (afterColon_) Fail(p + 1, kMsgUnexpectedColon);
          // AddName also moves start_ past the colon, which makes the qualifier text begin there.
          AddName(p);
          afterColon_ = true;
          break;
        case ';':
          if (!afterColon_) AddName(p);
          CloseGroup(p);
          break;
        case '[':
          ++depth_;
          break;
        case ']':
          // An unmatched "]" does not take the depth below zero; it stays in its segment, where
          // the name check or the qualifier reader rejects it.
          if (depth_ > 0) --depth_;
          break;
        default:
          break;
      }
    }
  }

 private:
  char Char(int32_t p) const { return s_[static_cast<size_t>(p - 1)]; }

  // Callers carry on as if the check had passed, so this must not return.
  [[noreturn]] void Fail(int32_t caret, int32_t message, const char *text = nullptr) {
    ThrowDeclarationError(declaration_, caret, message, text);
  }

  /* Adds the segment start_..p-1 as a name. */
  void AddName(int32_t p) {
    Tex segment = TrimmedSubstring(s_, start_, p - 1);
    std::vector<Tex> aliases;
    // Aliases are taken off first, so the length and character checks below apply to the name
    // alone.
    SplitAliases(segment, aliases);
    const std::string_view name = segment.View();
    if (name.size() > 20) Fail(start_ + 1, kMsgNameTooLong, Cut(name).c_str());
    // An empty segment adds nothing and is no error: "a,,b" declares two parameters and "()" none.
    if (!name.empty()) {
      for (size_t i = 1; i <= name.size(); ++i) {
        const char c = name[i - 1];
        if (IsLetter(c) || (i > 1 && (c == '_' || IsDigit(c)))) continue;
        // A blank inside a trimmed name suggests qualifiers without their colon. "x Number" stops
        // at i = 2 with this message instead of the one for an invalid character.
        if (i > 1 && IsBlank(c)) Fail(start_ + static_cast<int32_t>(i) + 1, kMsgColonExpected);
        Fail(start_ + 1, kMsgInvalidCharacter);
      }
      // AddEntry answers 0 when the name equals an earlier name or alias, ignoring case.
      if (list_.AddEntry(segment, start_, std::move(aliases)) == 0)
        Fail(start_ + 1, kMsgDuplicateName, Cut(name).c_str());
    }
    start_ = p + 1;
  }

  /* Gives the names of the group their qualifier text and starts a group. */
  void CloseGroup(int32_t p) {
    // Upper case is needed by LookupQualifier. A group without a colon gets an empty text, which
    // later yields the default mode and no type.
    const Tex qualifiers = afterColon_ ? TrimmedSubstring(s_, start_, p - 1).ToUpper() : Tex();
    // Entries before groupStart_ belong to closed groups and keep their own texts. If the group
    // added no name, the loop does not run.
    for (int32_t i = groupStart_; i <= list_.Count(); ++i) {
      list_.Entry(i).qualifiers = qualifiers;
      list_.Entry(i).qualifierPosition = start_;
    }
    afterColon_ = false;
    groupStart_ = list_.Count() + 1;
    start_ = p + 1;
  }

  ParameterTextList &list_;
  const Tex &declaration_;
  std::string_view s_;
  // Set by an opening "(": the closing one is then required, and without it a ")" is an error.
  bool parenthesised_ = false;
  // True while the pending segment is qualifier text rather than a name.
  bool afterColon_ = false;
  // Open brackets at the scan position; commas separate at depth 0 alone.
  int32_t depth_ = 0;
  // First position of the pending segment, 1-based.
  int32_t start_ = 1;
  // Number of the first entry still waiting for its qualifier text.
  int32_t groupStart_ = 1;
};

/* What ParseParameterDeclaration gathers from the qualifier words. */
struct DeclarationState {
  // Stays kQualNone until a mode word is read, which is how a second one is noticed; type and
  // order work the same way.
  int32_t mode = kQualNone;
  int32_t type = kQualNone;
  int32_t order = kQualNone;
  bool optional = false;
  bool all = false;
  bool coerce = false;
  bool vector = false;
  // Tells "nothing said about dimensions" from "declared to have none": "[]", ATOMIC and SCALAR
  // set it while indexes stays empty.
  bool dimensionsDeclared = false;
  // One value per dimension: an object id, a reference to another parameter of the list, or object
  // id 0 for the unnamed dimension of LIST.
  std::vector<Value> indexes;
  Tex customName;
};

}  // namespace

namespace ParameterDeclaration {
Tex Name(const Value &decl) { return ValueAsText(Element(decl, kDeclName)); }
int32_t Position(const Value &decl) { return static_cast<int32_t>(ValueAsNumber(Element(decl, kDeclPosition))); }
int32_t Mode(const Value &decl) { return ReservedWordCode(Element(decl, kDeclMode)); }
// A custom type is stored as its name, a built-in one as a reserved word, so the kind of the value
// decides which it is. CustomTypeName is meaningful just for the first case.
int32_t TypeCode(const Value &decl) {
  const Value &t = Element(decl, kDeclType);
  if (t.kind == kText) return kQualCustomType;
  return ReservedWordCode(t);
}
Tex CustomTypeName(const Value &decl) { return ValueAsText(Element(decl, kDeclType)); }
bool IsCoerce(const Value &decl) { return ValueAsNumber(Element(decl, kDeclCoerce)) == 1.0; }
bool IsOptional(const Value &decl) { return ValueAsNumber(Element(decl, kDeclOptional)) == 1.0; }
bool IsAll(const Value &decl) { return ValueAsNumber(Element(decl, kDeclAll)) == 1.0; }
int32_t Order(const Value &decl) { return ReservedWordCode(Element(decl, kDeclOrder)); }
const Value &DefaultValue(const Value &decl) { return Element(decl, kDeclDefault); }
const Value &Dimensions(const Value &decl) { return Element(decl, kDeclDimensions); }
// Stored as a reserved word, unlike the flags above, which are the numbers 1 and 0.
bool IsVector(const Value &decl) { return ReservedWordCode(Element(decl, kDeclVector)) == kQualVector; }
}  // namespace ParameterDeclaration

void RegisterCustomType(const Tex &name, CustomTypePredicate predicate) {
  CustomTypes().push_back({name.ToUpper(), predicate});
}

// Searching from the back lets a later registration replace an earlier one of the same name.
CustomTypePredicate FindCustomType(const Tex &name) {
  const Tex upper = name.ToUpper();
  const std::vector<CustomType> &types = CustomTypes();
  for (auto it = types.rbegin(); it != types.rend(); ++it)
    if (it->name.View() == upper.View()) return it->predicate;
  return nullptr;
}

void ClearCustomTypesForTesting() { CustomTypes().clear(); }

// Expects an upper-case word. Built-in words are tried first, so a custom type registered as
// "TEXT" is not reached. One registered with a null predicate counts as unknown.
int32_t LookupQualifier(const Tex &word) {
  const std::string_view w = word.View();
  for (const QualifierWord &q : kQualifierWords)
    if (w == q.word) return q.code;
  return FindCustomType(word) != nullptr ? kQualCustomType : kQualNone;
}

// The same rule AddName applies: 1 to 20 characters, a letter first, then letters, digits or
// underscores.
bool IsValidParameterName(const Tex &name) {
  const std::string_view s = name.View();
  if (s.empty() || s.size() > 20 || !IsLetter(s[0])) return false;
  for (char c : s.substr(1))
    if (!IsLetter(c) && !IsDigit(c) && c != '_') return false;
  return true;
}

// Answers a 1-based entry number, 0 for none. Names are searched through the whole list before
// aliases, so a name wins even over an alias of an earlier entry.
int32_t ParameterTextList::FindName(const Tex &name) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].name.EqualsIgnoringCase(name)) return static_cast<int32_t>(i + 1);
  for (size_t i = 0; i < entries_.size(); ++i)
    for (const Tex &alias : entries_[i].aliases)
      if (alias.EqualsIgnoringCase(name)) return static_cast<int32_t>(i + 1);
  return 0;
}

// The answer is the new entry's number, which equals the count since entries are appended; on a
// duplicate the list is left unchanged.
int32_t ParameterTextList::AddEntry(const Tex &name, int32_t position, std::vector<Tex> aliases) {
  if (FindName(name) != 0) return 0;
  ParameterTextEntry entry;
  entry.name = name;
  entry.namePosition = position;
  entry.aliases = std::move(aliases);
  entries_.push_back(std::move(entry));
  return Count();
}

// Reads "x alias y z" as the name x with aliases z and y, in that reversed order because each is
// inserted at the front. Without the word ALIAS followed by a blank the segment stays as it was,
// and AddName then judges it whole.
void SplitAliases(Tex &segment, std::vector<Tex> &aliases) {
  const std::string_view s = segment.View().substr(0, 512);
  size_t p = 0;
  while (p < s.size() && !IsBlank(s[p])) ++p;
  const size_t firstEnd = p;
  while (p < s.size() && IsBlank(s[p])) ++p;
  if (s.size() - p < 6) return;
  const Tex lead = TexFromChars(s.data() + p, 6);
  if (!lead.EqualsIgnoringCase(TexFromCString("alias "))) return;
  p += 6;
  while (p < s.size()) {
    while (p < s.size() && IsBlank(s[p])) ++p;
    const size_t begin = p;
    while (p < s.size() && !IsBlank(s[p])) ++p;
    if (p > begin) aliases.insert(aliases.begin(), TexFromChars(s.data() + begin, static_cast<int32_t>(p - begin)));
  }
  // Assigned last, since s is a view into the old segment.
  segment = TexFromChars(s.data(), static_cast<int32_t>(firstEnd));
}

// Position is 1-based and ends just after the word, ready for the next call. A word is a letter
// with the letters, digits and underscores after it; another character stands alone, so "[I,J]"
// gives "[", "I", ",", "J", "]". At the end the answer is false and word keeps its old value.
bool NextQualifierWord(const Tex &text, int32_t &position, Tex &word) {
  const std::string_view s = text.View();
  const int32_t n = static_cast<int32_t>(s.size());
  auto at = [&](int32_t p) { return s[static_cast<size_t>(p - 1)]; };
  while (position <= n && IsBlank(at(position))) ++position;
  if (position > n) return false;
  const int32_t begin = position;
  if (IsLetter(at(position))) {
    while (position <= n && (IsLetter(at(position)) || IsDigit(at(position)) || at(position) == '_')) ++position;
  } else {
    ++position;
  }
  word = TexFromChars(s.data() + begin - 1, position - begin);
  return true;
}

void ParseParameterList(ParameterTextList &list, const Tex &declaration) {
  // Resetting first drops earlier entries. If the scan throws, the list keeps the names added up
  // to the error.
  list.Reset(declaration);
  ListScanner(list, declaration).Run();
}

namespace {
bool gReportsHeld = false;
}  // namespace

// The previous state is restored on destruction, so an inner guard does not release reports that
// an outer one still holds.
HeldDeclarationReports::HeldDeclarationReports() : before_(gReportsHeld) { gReportsHeld = true; }
HeldDeclarationReports::~HeldDeclarationReports() { gReportsHeld = before_; }
bool DeclarationReportsHeld() { return gReportsHeld; }

void ThrowDeclarationError(const Tex &declaration, int32_t caret, int32_t messageId, const char *text1) {
  // While reports are held the exception is still thrown, but before the input text and token
  // start are replaced, so a trial parse leaves both alone.
  if (gReportsHeld) throw xParameterParseErr();
  // The declaration becomes the input text and the caret its token start before the report, so
  // that the message can point into the declaration.
  SetInputText(declaration);
  SetTokenStart(caret);
  if (text1 != nullptr)
    ReportMessage1(messageId, text1, MessageClass::DeclarationError);
  else
    ReportMessage(messageId, MessageClass::DeclarationError);
  throw xParameterParseErr();
}

// Failure comes in two forms that callers must expect: an exception for an error in the
// declaration, and a null array after an abort or a failed allocation. The number i is 1-based,
// and the list must not change meanwhile, as its entry is used by reference.
ArrayRef ParseParameterDeclaration(int32_t i, const ParameterTextList &list) {
  if (IsAbortFlagSet()) return NullArray();
  const ParameterTextEntry &entry = list.Entry(i);
  const Tex &q = entry.qualifiers;
  const int32_t P = entry.qualifierPosition;
  const Tex &declaration = list.Text();
  DeclarationState st;
  int32_t w = 1;  // where word errors put the caret, relative to P
  int32_t position = 1;
  Tex word;
  // Does not return, because ThrowDeclarationError throws in both of its paths; the checks below
  // depend on that.
  auto fail = [&](int32_t message, const char *text = nullptr) {
    ThrowDeclarationError(declaration, P + w + 1, message, text);
  };
  auto setType = [&](int32_t code) {
    if (st.type != kQualNone) fail(kMsgTypeTwice);
    st.type = code;
  };
  while (NextQualifierWord(q, position, word)) {
    const std::string_view wv = word.View();
    // Indexes are appended to those already gathered, so "List [I]" declares two dimensions, the
    // unnamed one and I.
    if (wv == "[") {
      w = position;
      st.dimensionsDeclared = true;
      if (!NextQualifierWord(q, position, word)) fail(kMsgExpectingBracket);
      if (word.View() != "]") {
        for (;;) {
          Value entryValue;
          // Parameters are tried before objects, so a parameter hides an object of the same name.
          // The list may already hold later parameters, which can therefore be named too.
          const int32_t k = list.FindName(word);
          if (k != 0) {
            // The reference holds the parameter's number in the list, not the id of an existing
            // object.
            entryValue.InitKind(kParameterRef);
            entryValue.SetObjectId(static_cast<int16_t>(k));
          } else {
            const ObjectId id = FindObjectByName(word.ToNameText());
            if (id == 0) {
              // A file's statement may name an index a later line declares:
              // noted, its install waits for the end of the read.
              NoteUnknownName(word.ToNameText());
              fail(kMsgIndexNotFound, Cut(word.View()).c_str());
            }
            entryValue = ObjectIdValue(id);
          }
          // Tested before the push, so the vector does not grow past the limit.
          if (static_cast<int32_t>(st.indexes.size()) >= kMaxDeclaredIndexes) fail(kMsgTooManyDimensions);
          st.indexes.push_back(entryValue);
          w = position;
          // A text that ends after an index name lacks its bracket, as in "[I"; one that ends
          // after a comma lacks a name, as in "[I,".
          if (!NextQualifierWord(q, position, word)) fail(kMsgExpectingBracket);
          if (word.View() == "]") break;
          if (word.View() != ",") fail(kMsgUnknownQualifier, Cut(word.View()).c_str());
          w = position;
          if (!NextQualifierWord(q, position, word)) fail(kMsgExpectingIndexName);
        }
      }
    } else {
      const int32_t code = LookupQualifier(word);
      switch (code) {
        case kQualIndex: case kQualDeterm: case kQualProb: case kQualVariable:
        case kQualContext: case kQualSample: case kQualExpression: case kQualLocalVariable:
          if (st.mode != kQualNone) fail(kMsgModeTwice);
          st.mode = code;
          break;
        case kQualNumeric: case kQualPositive: case kQualText: case kQualReference:
          setType(code);
          break;
        case kQualCustomType:
          setType(code);
          st.customName = word.ToUpper();
          break;
        case kQualScalar:
          // SCALAR means a numeric type with no dimensions, so "Scalar Text" fails as a second
          // type.
          st.dimensionsDeclared = true;
          setType(kQualNumeric);
          break;
        case kQualAscending: case kQualDescending:
          if (st.order != kQualNone) fail(kMsgOrderTwice);
          st.order = code;
          break;
        // These flags may be repeated without error, unlike mode, type and order.
        case kQualOptional: st.optional = true; break;
        case kQualAll: st.all = true; break;
        case kQualCoerce: st.coerce = true; break;
        case kQualVector: st.vector = true; break;
        case kQualAtomic: st.dimensionsDeclared = true; break;
        case kQualList:
          st.dimensionsDeclared = true;
          // A full list takes no unnamed dimension more, as an index name would not.
          if (static_cast<int32_t>(st.indexes.size()) >= kMaxDeclaredIndexes) fail(kMsgTooManyDimensions);
          st.indexes.push_back(ObjectIdValue(0));
          break;
        // Filler words, accepted so that "Array of Number" can be written; they change nothing.
        case kQualArray: case kQualOf: break;
        default: fail(kMsgUnknownQualifier, Cut(word.View()).c_str());
      }
    }
    if (IsAbortFlagSet()) return NullArray();
  }

  w = 0;  // end checks put the caret at P + 1
  // CONTEXT is the mode of a parameter that names none. This and the checks below wait until the
  // words are read, so their order does not matter: "Coerce Text" and "Text Coerce" are equal.
  if (st.mode == kQualNone) st.mode = kQualContext;
  if (st.vector && st.indexes.size() > 1) fail(kMsgVectorManyDimensions);
  if (st.vector && st.dimensionsDeclared && st.indexes.empty()) fail(kMsgVectorAtomic);
  if (IsAbortFlagSet()) return NullArray();
  // An order word needs exactly one dimension if dimensions are declared; without a declaration it
  // is accepted as it is.
  if (st.order != kQualNone && st.dimensionsDeclared) {
    if (st.indexes.size() > 1) fail(kMsgOrderedManyDimensions);
    if (st.indexes.empty()) fail(kMsgOrderedAtomic);
  }
  if (st.coerce && st.type == kQualNone) fail(kMsgCoerceWithoutType, Cut(entry.name.View()).c_str());

  ArrayRef record(kDeclElementCount, false);
  if (record.IsNull()) return NullArray();
  Value decl;
  // Relies on decl and record sharing one array: the elements are written through decl, but record
  // is what gets returned.
  decl.SetArray(record);
  SetArrayValueElement(decl, kDeclName, TextValue(entry.name));
  SetArrayValueElement(decl, kDeclPosition, NumberValue(i));
  SetArrayValueElement(decl, kDeclMode, ReservedWordValue(st.mode));
  if (st.type == kQualCustomType)
    SetArrayValueElement(decl, kDeclType, TextValue(st.customName));
  else
    SetArrayValueElement(decl, kDeclType, ReservedWordValue(st.type));
  SetArrayValueElement(decl, kDeclCoerce, NumberValue(st.coerce ? 1 : 0));
  SetArrayValueElement(decl, kDeclOrder, ReservedWordValue(st.order));
  SetArrayValueElement(decl, kDeclOptional, NumberValue(st.optional ? 1 : 0));
  SetArrayValueElement(decl, kDeclAll, NumberValue(st.all ? 1 : 0));
  // Without declared dimensions the element keeps what a new record holds, as does the default
  // value, which is not written here.
  if (st.dimensionsDeclared) {
    ArrayRef dims(static_cast<int32_t>(st.indexes.size()), false);
    Value dimsValue;
    dimsValue.SetArray(dims);
    if (dims.IsNull()) dimsValue.InitEmpty();
    for (size_t k = 0; k < st.indexes.size(); ++k)
      SetArrayValueElement(dimsValue, static_cast<int32_t>(k + 1), st.indexes[k]);
    SetArrayValueElement(decl, kDeclDimensions, dimsValue);
  }
  SetArrayValueElement(decl, kDeclVector, ReservedWordValue(st.vector ? kQualVector : kQualNone));
  return record;
}

}  // namespace vosk
