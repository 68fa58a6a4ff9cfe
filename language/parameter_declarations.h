/*
** parameter_declarations.h - reading a function's parameter declaration
** text ("(x : numeric[I]; I : index)") into one declaration record per
** parameter, and the qualifier words and custom types it understands.
**
** Reading happens in two stages: ParseParameterList splits the text into
** names, aliases and qualifier texts (a ParameterTextList); then
** ParseParameterDeclaration reads the qualifier words of one parameter and
** builds its 11-element record. Every error is reported as a declaration
** error (class 10) with the declaration echoed and a caret, after which
** xParameterParseErr is thrown; ParameterList::FromDeclaration's callers
** catch it.
*/
#ifndef VOSK_LANGUAGE_PARAMETER_DECLARATIONS_H
#define VOSK_LANGUAGE_PARAMETER_DECLARATIONS_H

#include <cstdint>
#include <vector>

#include "runtime/array.h"
#include "runtime/exceptions.h"
#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

class xParameterParseErr : public xQuorvelException {
 public:
  const char *what() const noexcept override { return "xParameterParseErr"; }
};

/* Qualifier codes: reserved-word numbers. Their meaning is fixed by the
** reserved-word table; the declaration records store them as the
** reserved words' objects. */
enum ParameterQualifier : int32_t {
  kQualIndex = 0,
  kQualScalar = 1,
  kQualVector = 2,
  kQualDeterm = 4,
  kQualProb = 5,
  kQualNumeric = 7,
  kQualVariable = 8,
  kQualAscending = 9,
  kQualPositive = 10,
  kQualContext = 11,
  kQualSample = 12,
  kQualExpression = 14,
  kQualArray = 15,
  kQualAll = 33,
  kQualOf = 38,
  kQualAtomic = 66,
  kQualText = 69,
  kQualOptional = 70,
  kQualDescending = 71,
  kQualReference = 72,
  kQualList = 73,
  kQualCustomType = 74,
  kQualCoerce = 75,
  kQualLocalVariable = 76,
  kQualNone = 77,
};

/* Most entries an index list may hold. */
inline constexpr int32_t kMaxDeclaredIndexes = 15;

/* The elements of a declaration record (an array Value of 11). */
enum DeclarationElement : int32_t {
  kDeclName = 1,
  kDeclPosition = 2,
  kDeclMode = 3,
  kDeclType = 4,
  kDeclCoerce = 5,
  kDeclOrder = 6,
  kDeclOptional = 7,
  kDeclDefault = 8,
  kDeclAll = 9,
  kDeclDimensions = 10,
  kDeclVector = 11,
  kDeclElementCount = 11,
};

/* Readers of one declaration record (an array Value of 11 elements). */
namespace ParameterDeclaration {
Tex Name(const Value &decl);
int32_t Position(const Value &decl);
int32_t Mode(const Value &decl);
/* 74 for a custom type (a Text), else the reserved-word number; another
** kind throws xTypeMismatch. */
int32_t TypeCode(const Value &decl);
Tex CustomTypeName(const Value &decl);
bool IsCoerce(const Value &decl);
bool IsOptional(const Value &decl);
bool IsAll(const Value &decl);
int32_t Order(const Value &decl);
const Value &DefaultValue(const Value &decl);
/* Element 10: an array of index entries, or Empty. */
const Value &Dimensions(const Value &decl);
bool IsVector(const Value &decl);
}  // namespace ParameterDeclaration

/* Membership test of a custom parameter type. */
using CustomTypePredicate = bool (*)(const Value *value);

/* Puts {upper-cased name, predicate} in front of the custom types, so the
** latest registration of a name wins. */
void RegisterCustomType(const Tex &name, CustomTypePredicate predicate);
/* The predicate of the first custom type named so (upper-cased), or null. */
CustomTypePredicate FindCustomType(const Tex &name);
/* Forgets every custom type (tests only; the engine keeps them for life). */
void ClearCustomTypesForTesting();

/* The code of an upper-case qualifier word; 74 for a registered custom
** type; 77 for anything else. */
int32_t LookupQualifier(const Tex &word);

/* 1 to 20 characters, a letter first, then letters, digits or "_". */
bool IsValidParameterName(const Tex &name);

/* One parameter as the declaration text names it. Positions are 1-based
** character positions in the declaration text. */
struct ParameterTextEntry {
  Tex name;
  Tex qualifiers;  // upper case
  int32_t namePosition = 0;
  int32_t qualifierPosition = 0;
  std::vector<Tex> aliases;  // latest first
};

/* The parameters of one declaration text, numbered from 1. */
class ParameterTextList {
 public:
  virtual ~ParameterTextList() = default;
  /* The entry whose name equals name (case ignored), else the first with
  ** such an alias; 0 when none. */
  int32_t FindName(const Tex &name) const;
  /* 0 when FindName finds the name; else appends and answers the count. */
  int32_t AddEntry(const Tex &name, int32_t position, std::vector<Tex> aliases);
  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
  ParameterTextEntry &Entry(int32_t i) { return entries_[static_cast<size_t>(i - 1)]; }
  const ParameterTextEntry &Entry(int32_t i) const { return entries_[static_cast<size_t>(i - 1)]; }
  const Tex &Text() const { return text_; }
  void Reset(const Tex &text) {
    entries_.clear();
    text_ = text;
  }

 private:
  std::vector<ParameterTextEntry> entries_;
  Tex text_;
};

/* Splits the declaration into names and qualifier texts. */
void ParseParameterList(ParameterTextList &list, const Tex &declaration);
/* Cuts "X alias A B" back to "X", prepending A and B to aliases. */
void SplitAliases(Tex &segment, std::vector<Tex> &aliases);
/* The next qualifier word from position (1-based, moved past it): a run of
** letters, digits and "_" starting with a letter, or one other character. */
bool NextQualifierWord(const Tex &text, int32_t &position, Tex &word);
/* The declaration record of entry i; the null array when the abort flag was
** set on entry or became set without an exception. */
ArrayRef ParseParameterDeclaration(int32_t i, const ParameterTextList &list);

/* Reports a declaration error: the declaration becomes the echoed line with
** the caret at column caret, then xParameterParseErr is thrown. While a
** HeldDeclarationReports lives it only throws. */
[[noreturn]] void ThrowDeclarationError(const Tex &declaration, int32_t caret, int32_t messageId,
                                        const char *text1 = nullptr);

/* While one lives, a declaration that does not read fails without a word:
** no report, no echoed line, no note. For a caller that tries again a
** declaration whose fault was reported where it was read (a save writes
** such a function with its text as it stands). */
class HeldDeclarationReports {
 public:
  HeldDeclarationReports();
  ~HeldDeclarationReports();
  HeldDeclarationReports(const HeldDeclarationReports &) = delete;
  HeldDeclarationReports &operator=(const HeldDeclarationReports &) = delete;

 private:
  bool before_;
};
bool DeclarationReportsHeld();

}  // namespace vosk

#endif  // VOSK_LANGUAGE_PARAMETER_DECLARATIONS_H
