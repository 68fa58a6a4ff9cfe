/*
** written_table_shapes.cpp - the index lengths a table text was written
** for.
*/
#include "objects/written_table_shapes.h"

#include <iterator>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/class_categories.h"
#include "objects/definition_changes.h"
#include "objects/index_elements.h"
#include "objects/object_moves.h"
#include "objects/object_store_services.h"
#include "runtime/array.h"
#include "runtime/ascii_case.h"
#include "runtime/error_state.h"
#include "runtime/object_names.h"
#include "runtime/oid_list.h"
#include "runtime/output_sink.h"
#include "runtime/tex.h"
#include "runtime/value.h"

namespace vosk {

namespace {

/* The built-ins whose call may be followed by a list of cells: the plain
** table and the two probability tables. */
constexpr int32_t kTableForms[] = {46, 79, 80};

/* For each table text, the recorded length of each index that changed
** after the text was written. Kept while the text stands: a later parse of
** the same text (a reinstall) lays its cells out the same way. */
std::map<ObjectId, std::map<ObjectId, int32_t>> gWritten;
/* For each table text, the length of each index it was read with
** (NoteTableShapeRead), kept while the text stands and no statement gives
** it again: a text given anew, the same or not, is read by the indexes as
** they stand, as typed. The lengths above, recorded for a waiting text,
** come first. */
std::map<ObjectId, std::map<ObjectId, int32_t>> gReadShapes;
/* The table texts whose cells were laid out since the statement that gave
** them: read by the indexes as they stood then, and refused or installed.
** Such a text no longer waits, so a change of one of its indexes records
** nothing for it; read again, it is read by the indexes as they stand. */
std::set<ObjectId> gLaidOut;
/* The object whose definition text is being read (DefinitionTextRead). */
ObjectId gDefinitionRead = 0;
/* Set while the records are set aside (WrittenShapesSetAside). */
bool gSetAside = false;
/* The texts a changed index is looked for in: for each identifier (upper
** case) that an index list of a table form names, the objects whose
** definition text has such a list; and each such object's identifiers, to
** take it out again. A text is looked at when it is given, so a changed
** index finds its tables in time that grows with their number alone: a
** script that redefines many objects stays linear in its statements. */
std::unordered_map<std::string, std::set<ObjectId>> gTablesNaming;
std::map<ObjectId, std::vector<std::string>> gNamesOfTable;
/* The table texts a model file gave: such a text holds every row its
** table held when saved, also rows past the end of an outer index that
** has shrunk since. */
std::set<ObjectId> gFileTableTexts;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsNameChar(char c) { return IsLetter(c) || (c >= '0' && c <= '9') || c == '_'; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperChar(a[i]) != UpperChar(b[i])) return false;
  return true;
}

/* The identifier that starts at text[at], advancing at past it; empty (at
** unchanged) when no identifier starts there. */
std::string_view WordAt(std::string_view text, size_t &at) {
  if (at >= text.size() || !IsLetter(text[at])) return {};
  const size_t start = at;
  while (at < text.size() && IsNameChar(text[at])) ++at;
  return text.substr(start, at - start);
}

/* The names of the table forms, looked up once per text screened. */
struct TableFormNames {
  PStr255 names[std::size(kTableForms)];
  TableFormNames() {
    for (size_t i = 0; i < std::size(kTableForms); ++i)
      names[i] = BuiltinObjectName(kClassBuiltinFunction, kTableForms[i]);
  }
  bool Holds(std::string_view word) const {
    for (const PStr255 &name : names)
      if (SameName(word, name.View())) return true;
    return false;
  }
};

/* When a parenthesised list starts at text[at] (after blanks), calls
** onWord with each identifier in it, up to its closing parenthesis (the
** end of the text when none), until onWord answers true. Answers whether a
** list starts there. */
template <class OnWord>
bool ForEachListWord(std::string_view text, size_t at, OnWord &&onWord) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n')) ++at;
  if (at >= text.size() || text[at] != '(') return false;
  int32_t depth = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth == 0) return true;
    } else if (IsLetter(c)) {
      if (onWord(WordAt(text, at))) return true;
      continue;
    } else if (IsNameChar(c)) {
      // Digits and "_" inside a number (1e3, 2_000) never start a name.
      while (at < text.size() && IsNameChar(text[at])) ++at;
      continue;
    }
    ++at;
  }
  return true;
}

/* Calls onList with the position after each table form's name in text
** (where its index list would start), until onList answers true; answers
** whether it did. */
template <class OnList>
bool AnyTableForm(std::string_view text, OnList &&onList) {
  const TableFormNames forms;
  size_t at = 0;
  while (at < text.size()) {
    if (!IsNameChar(text[at])) {
      ++at;
      continue;
    }
    if (!IsLetter(text[at])) {
      while (at < text.size() && IsNameChar(text[at])) ++at;
      continue;
    }
    if (forms.Holds(WordAt(text, at)) && onList(at)) return true;
  }
  return false;
}

std::string UpperWord(std::string_view word) {
  std::string upper(word);
  for (char &c : upper) c = UpperChar(c);
  return upper;
}

void ForgetTableText(ObjectId id) {
  const auto found = gNamesOfTable.find(id);
  if (found == gNamesOfTable.end()) return;
  for (const std::string &name : found->second) {
    const auto tables = gTablesNaming.find(name);
    if (tables == gTablesNaming.end()) continue;
    tables->second.erase(id);
    if (tables->second.empty()) gTablesNaming.erase(tables);
  }
  gNamesOfTable.erase(found);
}

/* Files id under every identifier the index lists of its text name. */
void NoteTableText(ObjectId id, std::string_view text) {
  std::set<std::string> names;
  AnyTableForm(text, [&](size_t at) {
    ForEachListWord(text, at, [&](std::string_view word) {
      names.insert(UpperWord(word));
      return false;
    });
    return false;
  });
  if (names.empty()) return;
  std::vector<std::string> &kept = gNamesOfTable[id];
  for (const std::string &name : names) {
    gTablesNaming[name].insert(id);
    kept.push_back(name);
  }
}

bool HasRecord(ObjectId table, ObjectId index) {
  const auto found = gWritten.find(table);
  return found != gWritten.end() && found->second.count(index) != 0;
}

/* Whether x's definition text waits: neither installed nor laid out since
** it was given. */
bool Waits(ObjectId x) {
  return gLaidOut.count(x) == 0 && GetAttributeCopy(x, kAttrDefinition).kind == kEmpty;
}

/* The texts waiting to be installed that write a table over index and
** have no length of it recorded. */
std::vector<ObjectId> WaitingTablesOver(ObjectId index) {
  std::vector<ObjectId> tables;
  const PStr255 name = ObjectIdentifierText(index);
  if (name.View().empty()) return tables;
  const auto naming = gTablesNaming.find(UpperWord(name.View()));
  if (naming == gTablesNaming.end()) return tables;
  for (ObjectId x : naming->second) {
    if (x == index || HasRecord(x, index) || !Waits(x)) continue;
    const Tex text = GetTextAttribute(x, kAttrDefinitionText);
    if (!text.IsEmpty() && TextWritesTableOver(text.View(), name.View())) tables.push_back(x);
  }
  return tables;
}

/* The texts waiting to be installed that write a table over the object
** itself (the self word) whose Domain or Statedata names index (recorded
** as the list's source, or a name still held as text), and have no length
** of their own list recorded: their own list changes with index. */
std::vector<ObjectId> WaitingSelfTablesOver(ObjectId index) {
  std::vector<ObjectId> tables;
  const PStr255 name = ObjectIdentifierText(index);
  const PStr255 self = ObjectIdentifierText(SelfWordObject());
  if (name.View().empty() || self.View().empty()) return tables;
  const auto naming = gTablesNaming.find(UpperWord(self.View()));
  if (naming == gTablesNaming.end()) return tables;
  for (ObjectId x : naming->second) {
    if (x == index || HasRecord(x, x) || !Waits(x)) continue;
    const Tex text = GetTextAttribute(x, kAttrDefinitionText);
    if (text.IsEmpty() || !TextWritesTableOverItself(text.View())) continue;
    bool named = OidListHas(index, AttributeOidList(x, kAttrListSources));
    for (int32_t list : {kAttrDomainAsGiven, kAttrStatedataAsGiven})
      named = named || NamesWord(GetTextAttribute(x, list).View(), name.View());
    if (named) tables.push_back(x);
  }
  return tables;
}

/* The element count of index from its text still in place, counted as the
** table reader counts a level: the element list evaluated in mode 0; -1
** when that aborts. Called while nothing is aborted. The count is taken on
** the way to another text: its faults are nobody's to see (the table is
** then read as it was before), so nothing is asked (a question would read
** its answer from the input being read), what is written goes into a
** capture and the error state is put back; running out of memory stays. */
int32_t OldElementCount(ObjectId index) {
  const ErrorState kept = EngineErrorState();
  struct Unasked {
    bool saved = ConfirmationsEnabled();
    Unasked() { SetConfirmationsEnabled(false); }
    ~Unasked() { SetConfirmationsEnabled(saved); }
  } unasked;
  Value list;
  bool failed = false;
  {
    Tex discarded;
    OutputCapture capture(discarded);
    seam::EvaluateValue(IndexValue(index), list, 0);
    failed = IsAbortFlagSet();
  }
  if (!HasErrorClass(MessageClass::ResourceError)) EngineErrorState() = kept;
  return failed || list.kind != kArray ? -1 : ArrayLength(list);
}

}  // namespace

bool NamesWord(std::string_view text, std::string_view identifier) {
  for (size_t at = 0; at < text.size();) {
    if (!IsNameChar(text[at])) {
      ++at;
    } else if (!IsLetter(text[at])) {
      while (at < text.size() && IsNameChar(text[at])) ++at;
    } else if (SameName(WordAt(text, at), identifier)) {
      return true;
    }
  }
  return false;
}

bool TextWritesTableOver(std::string_view text, std::string_view identifier) {
  return AnyTableForm(text, [&](size_t at) {
    bool named = false;
    const bool list = ForEachListWord(text, at, [&](std::string_view word) {
      named = identifier.empty() || SameName(word, identifier);
      return named;
    });
    return list && (identifier.empty() || named);
  });
}

bool TextWritesTableOverItself(std::string_view text) {
  const PStr255 self = ObjectIdentifierText(SelfWordObject());
  return !self.View().empty() && TextWritesTableOver(text, self.View());
}

void NoteDefinitionTextReplaced(ObjectId id, const Value &newText) {
  gReadShapes.erase(id);
  gLaidOut.erase(id);
  const Tex old = GetTextAttribute(id, kAttrDefinitionText);
  const Tex text = TexOfValue(newText);
  if (old.View() == text.View()) return;
  gWritten.erase(id);
  ForgetTableText(id);
  if (!text.IsEmpty()) NoteTableText(id, text.View());
  if ((ReadingModelFile() || ReadingModelText()) && gNamesOfTable.count(id) != 0)
    gFileTableTexts.insert(id);
  else
    gFileTableTexts.erase(id);
  if (old.IsEmpty() || IsAborted()) return;
  const std::vector<ObjectId> tables = WaitingTablesOver(id);
  if (!tables.empty()) {
    const int32_t length = OldElementCount(id);
    if (length >= 0)
      for (ObjectId table : tables) gWritten[table][id] = length;
  }
  // A table over the object itself is laid out by its own list, which a
  // Domain or Statedata naming id takes from id's elements.
  for (ObjectId table : WaitingSelfTablesOver(id)) {
    const int32_t length = OldElementCount(table);
    if (length >= 0) gWritten[table][table] = length;
  }
}

DefinitionTextRead::DefinitionTextRead(ObjectId table) : saved_(gDefinitionRead) { gDefinitionRead = table; }
DefinitionTextRead::~DefinitionTextRead() { gDefinitionRead = saved_; }

WrittenShapesSetAside::WrittenShapesSetAside() : saved_(gSetAside) { gSetAside = true; }
WrittenShapesSetAside::~WrittenShapesSetAside() { gSetAside = saved_; }

void NoteTableShapeRead(ObjectId table, ObjectId index, int32_t length) {
  if (gSetAside || table == 0 || table != gDefinitionRead || index == table || length < 0) return;
  if (HasRecord(table, index)) return;  // read by the length recorded while it waited
  gReadShapes[table].emplace(index, length);  // a length recorded stays
}

void NoteTableLaidOut(ObjectId table) {
  if (!gSetAside && table != 0 && table == gDefinitionRead) gLaidOut.insert(table);
}

int32_t WrittenIndexLength(ObjectId table, ObjectId index) {
  if (gSetAside) return -1;
  for (const auto *records : {&gWritten, &gReadShapes}) {
    const auto found = records->find(table);
    if (found == records->end()) continue;
    const auto length = found->second.find(index);
    if (length != found->second.end()) return length->second;
  }
  return -1;
}

bool TextHoldsRowsPastItsIndex(ObjectId table) { return gFileTableTexts.count(table) != 0; }

void ReadTableTextAsTyped(ObjectId table) { gFileTableTexts.erase(table); }

void ForgetWrittenShapes(ObjectId id) {
  ForgetTableText(id);
  gFileTableTexts.erase(id);
  gLaidOut.erase(id);
  for (auto *records : {&gWritten, &gReadShapes}) {
    records->erase(id);
    for (auto &table : *records) table.second.erase(id);
  }
}

void ResetWrittenShapes() {
  gWritten.clear();
  gReadShapes.clear();
  gTablesNaming.clear();
  gNamesOfTable.clear();
  gFileTableTexts.clear();
  gLaidOut.clear();
}

}  // namespace vosk
