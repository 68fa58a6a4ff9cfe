/*
** edit_tables.cpp - reading the cells of a table written in a definition.
*/
#include "functions/array/edit_tables.h"

#include <string>
#include <vector>

#include "evaluator/argument_evaluation.h"
#include "evaluator/value_evaluation.h"
#include "functions/array/dimension_queries.h"
#include "functions/array/dimensions.h"
#include "language/lexer.h"
#include "language/parser.h"
#include "language/printer.h"
#include "language/token_stream.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/definition_texts.h"
#include "objects/dependency_lists.h"
#include "objects/index_elements.h"
#include "objects/record_accessors.h"
#include "objects/written_table_shapes.h"
#include "runtime/array.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/report_lines.h"
#include "runtime/object_names.h"
#include "runtime/output_sink.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/value.h"
#include "scripts/line_reader.h"

namespace vosk {

namespace {

/* The reserved word that stands for the object being defined. */
constexpr int32_t kSelfWord = 37;
/* The plain table; the probability tables are 79 and 80. */
constexpr int32_t kPlainTableForm = 46;
/* The record of positions holds 16 levels; deeper tables are refused where
** every array is (15 levels). */
constexpr int32_t kMaxTableLevels = 15;
/* Reading stops once this many cells failed. */
constexpr int32_t kMaxCellErrors = 5;

/* The state shared by the reading steps. */
struct EditTableContext {
  ObjectId context = 0;
  int32_t depth = 0;
  int32_t errors = 0;
  bool ok = true;
  /* The cell list closed before the cells the indexes call for now. */
  bool ended = false;
  std::vector<ObjectId> indexes;     // one per level, outermost first
  std::vector<Value> elementLists;   // each index's elements, in mode 0
  /* Each level's length: its index's element count, or the count the
  ** definition text was written for when the index changed after it. */
  std::vector<int32_t> lengths;
  int32_t positions[kMaxTableLevels + 1] = {};
};

/* The scanner's input as it was before the checks: put back on every exit
** while armed, so a failed table leaves the input where its cells begin. */
class SavedInput {
 public:
  SavedInput() { SaveInputText(line_, position_, block_, lastBreak_); }
  ~SavedInput() {
    if (armed_) Restore();
  }
  SavedInput(const SavedInput &) = delete;
  SavedInput &operator=(const SavedInput &) = delete;
  void Restore() {
    ResetScannerKeepingErrors();
    RestoreInputText(line_, position_, block_, lastBreak_);
  }
  void Disarm() { armed_ = false; }

 private:
  Tex line_;
  int32_t position_ = 0, block_ = 0, lastBreak_ = 0;
  bool armed_ = true;
};

bool ReadingStopped(const EditTableContext &t) {
  return HasErrorClass(MessageClass::QuietAbort) || HasErrorClass(MessageClass::SyntaxError) ||
         HasErrorClass(MessageClass::ReadSyntaxError) || HasErrorClass(MessageClass::UnknownNameError) ||
         t.errors > kMaxCellErrors;
}

bool IsSelfWord(const Value &v) { return v.kind == kObjectIdAlt && BuiltinNumber(v.payload.id) == kSelfWord; }

bool IsObjectReference(const Value &v) {
  return v.kind == kObjectId || v.kind == kObjectIdAlt || v.kind == kParameterRef;
}

bool OwnListIsOneDimensional(ObjectId x) {
  Value own;
  ResultAsOwnList(x, own);
  return CountDimensionLevels(own) == 1;
}

std::string Text(const PStr255 &s) { return std::string(s.View()); }

/* Where in the table a cell failed: the object, then each level's index
** and the element at the level's position. */
void WriteTableLocation(int32_t levels, EditTableContext &t) {
  ++t.errors;
  EndOutputLine();
  if (t.context != 0) {
    WriteString(LoadListString(kTableErrorIn));
    WriteString(Text(ObjectClassAndName(t.context)));
  }
  if (levels > 0) {
    WriteString(LoadListString(kTableErrorAt));
    for (int32_t l = 1; l <= levels; ++l) {
      EndOutputLine();
      WriteSpaces(3 * l);
      WriteString(Text(ObjectIdentifierText(t.indexes[l - 1])));
      WriteString(" = ");
      const Value &list = t.elementLists[l - 1];
      Value element;
      if (list.kind == kArray && t.positions[l] <= ArrayLength(list))
        element = *ArrayValueElement(list, t.positions[l]);
      PrintExpression(element, 102);
    }
  }
  EndOutputLine();
}

/* A level of zeros over index t and the levels inside it. */
void ZeroLevel(const EditTableContext &t, int32_t level, Value &out) {
  const int32_t n = t.lengths[level - 1];
  ArrayRef body(n, false);
  Value array;
  array.SetArray(body);
  SetArrayIndex(array, t.indexes[level - 1]);
  for (int32_t i = 1; i <= n; ++i) {
    Value cell;
    if (level == t.depth)
      cell.SetNumber(0);
    else
      ZeroLevel(t, level + 1, cell);
    SetArrayValueElement(array, i, cell);
  }
  out = array;
}

/* One cell. The cells belong to the definition around the table, which
** goes on after them: a cell is parsed at the sequence level without the
** fresh start of a whole expression, so a leading Dynamic still allows time
** offsets in it and a distribution called in it counts for the definition.
** The primaries of the cells do not count for what follows the table. */
void ParseCell(Value &cell) {
  ParserState &parser = TheParserState();
  const int16_t primaries = parser.primaryCount;
  ParseSequence(cell);
  parser.primaryCount = primaries;
}

/* True when the cell list closes where position i (past the first) of
** level t begins, at a whole row: the text was written for an index that
** has grown since. A row cut short is no such end. */
bool CellListEndsAt(int32_t i, int32_t t, const EditTableContext &c) {
  if (i == 1 || (t == c.depth && c.depth > 1)) return false;
  /* A position with no cells under it (an inner index without elements)
  ** is rightly followed by the close. */
  for (int32_t inner = t + 1; inner <= c.depth; ++inner)
    if (c.lengths[inner - 1] == 0) return false;
  const TokenKind next = PeekTokenKind();
  if (next == kTokenRightParen) return true;
  if (c.depth == 1 && next == kTokenRightBracket) {
    (void)ExpectToken(kTokenRightBracket);
    return true;
  }
  return false;
}

/* Reads the cells of one level into `level`, positions 1 to its length. A
** cell list that ends early leaves the level as long as what was read,
** every level around it ending at its current position: the table is then
** what it would have been had it been read before its index grew, and is
** fitted to the index as such a table is. */
void ReadTableCells(Value &level, int32_t t, EditTableContext &c) {
  const int32_t n = ArrayLength(level);
  for (int32_t i = 1; i <= n && c.ok; ++i) {
    if (ReadingStopped(c)) {
      c.ok = false;
      break;
    }
    if (c.ended || CellListEndsAt(i, t, c)) {
      c.ended = true;
      ResizeArrayValue(level, i - 1);
      break;
    }
    c.positions[t] = i;
    // Above the rows a line end stands for a slab left at zeros.
    if (t < c.depth - 1 && ExpectToken(kTokenEnd)) continue;
    if (t < c.depth) {
      Value inner = *ArrayValueElement(level, i);
      ReadTableCells(inner, t + 1, c);
      SetArrayValueElement(level, i, inner);
      if (c.ended && i < n) {
        ResizeArrayValue(level, i);
        break;
      }
      continue;
    }
    if (c.depth == 1 && i == 1) (void)ExpectToken(kTokenLeftBracket);
    Value cell;
    ParseCell(cell);
    if (ReadingStopped(c)) {
      c.ok = false;
    } else {
      SetArrayValueElement(level, i, cell);
      if (c.depth == 1 && i == n)
        (void)ExpectToken(kTokenRightBracket);
      else
        (void)ExpectToken(kTokenComma);
    }
    if (!c.ok) {
      // The location and the text are the report's, as the parser's report
      // before them is: standard output of a host holds no part of it.
      ReportLines report(MessageClass::SyntaxError);
      WriteTableLocation(t, c);
      // The parser's own report already set the class and holds the
      // statement's one message; the table's text follows the location.
      // After another report (the lexer's read error) the class is still
      // recorded, but a report would not write its text: it is written here.
      if (HasErrorClass(MessageClass::SyntaxError)) {
        WriteString(LoadListString(kTableCellUnreadable));
      } else {
        const bool silenced = IsAbortFlagSet();
        ReportText(LoadListString(kTableCellUnreadable), MessageClass::SyntaxError);
        if (silenced) WriteString(LoadListString(kTableCellUnreadable));
      }
      EndOutputLine();
    }
  }
}

/* Rows of a text a model file gave past the end of the outer index as it
** stands (it shrank after the table was saved): each is read into a new
** outer position, laid out as the first row is. */
void ReadRowsPastTheIndex(Value &cells, EditTableContext &c) {
  while (c.ok && !c.ended && !ReadingStopped(c)) {
    if (c.depth == 1 ? !ExpectToken(kTokenComma) : PeekTokenKind() == kTokenRightParen) return;
    const int32_t i = ArrayLength(cells) + 1;
    c.positions[1] = i;
    Value row;
    if (c.depth == 1) {
      ParseCell(row);
      if (ReadingStopped(c)) {
        c.ok = false;
        return;
      }
    } else {
      ZeroLevel(c, 2, row);
      ReadTableCells(row, 2, c);
      if (!c.ok || c.ended) return;
    }
    ResizeArrayValue(cells, i);
    SetArrayValueElement(cells, i, row);
  }
}

/* The checks of the index list; true when every element is an index. A
** mismatch is reported as an argument of the table form being read. */
bool CheckIndexes(const Value &tuple, int32_t code, EditTableContext &c) {
  const ObjectId table = BuiltinOid(kClassBuiltinFunction, code);
  const int32_t n = ArrayLength(tuple);
  for (int32_t i = 1; i <= n; ++i) {
    Value index = *ArrayValueElement(tuple, i);
    if (IsSelfWord(index)) {
      index = ObjectIdValue(c.context);
      if (c.context == 0 || !OwnListIsOneDimensional(c.context)) c.ok = false;
    } else if (IsObjectReference(index) && index.kind != kParameterRef && c.context != 0 &&
               index.payload.id == c.context) {
      if (!OwnListIsOneDimensional(c.context)) {
        ReportText(Text(ObjectClassAndName(c.context)) + LoadListString(kTableSelfNotOneDimensional),
                   MessageClass::SyntaxError);
        c.ok = false;
      }
    } else if (index.kind == kParameterRef) {
      ReportMessage(kMessageTableOverParameter, MessageClass::CommandError);
      c.ok = false;
    } else {
      bool ok = true;
      Value checked;
      EvaluateArgumentByCode(index, 2, table, 'I', ok, 0, checked);
      if (!ok || (checked.kind != kObjectId && checked.kind != kObjectIdAlt)) c.ok = false;
      index = checked;
    }
    c.indexes.push_back(c.ok && IsObjectReference(index) ? index.payload.id : 0);
  }
  return c.ok;
}

/* Refuses an index given twice; a table over its own values needs a
** one-dimensional own list. */
void CheckListedIndexes(EditTableContext &c) {
  for (size_t i = 0; i < c.indexes.size() && c.ok; ++i) {
    const ObjectId x = c.indexes[i];
    if (x == c.context && !OwnListIsOneDimensional(x)) {
      const std::string name = Text(ObjectIdentifierText(x));
      WriteString(LoadListString(kTableSelfIndexNotList) + name + "-" + name);
      EndOutputLine();
      c.ok = false;
      break;
    }
    for (size_t k = 0; k < i; ++k) {
      if (c.indexes[k] == x) {
        WriteString(LoadListString(kTableIndexRepeated) + Text(ObjectIdentifierText(x)));
        EndOutputLine();
        c.ok = false;
      }
    }
  }
}

/* Each index's elements, in mode 0, and each level's length. Evaluated
** only once the table is known to close no cycle: an index that depends on
** the object being defined would compute that object while its definition
** is still being read, and so read the same table again without end. A
** text that waited to be read while one of its indexes changed is laid out
** as it was written; the table is fitted to the index when evaluated. */
void BuildElementLists(EditTableContext &c) {
  for (size_t i = 0; i < c.indexes.size() && c.ok; ++i) {
    Value list;
    EvaluateValue(IndexValue(c.indexes[i]), list, 0);
    c.elementLists.push_back(list);
    const int32_t written = c.context != 0 ? WrittenIndexLength(c.context, c.indexes[i]) : -1;
    c.lengths.push_back(written >= 0 ? written : list.kind == kArray ? ArrayLength(list) : 0);
    if (IsAborted()) c.ok = false;
  }
}

/* A table over an index that depends on the object being defined would
** make the object depend on itself. */
bool RefuseCycle(const EditTableContext &c) {
  for (ObjectId x : c.indexes)
    if (x != c.context && FindDependencyPath(x, c.context)) return false;
  return true;
}

}  // namespace

void EvalEditTable(const Value &indexes, Value &result, int32_t code) {
  // Saved before the cell list's "(" is looked for, so that a table refused
  // before its cells leaves the input where they begin, whichever the form.
  SavedInput input;
  // The probability tables are also called with their data as the last
  // argument: without a cell list the call stands as written.
  if (code != kPlainTableForm && !ExpectToken(kTokenLeftParen)) {
    input.Disarm();
    result = indexes;
    return;
  }
  result.Clear();
  EditTableContext c;
  c.context = ContextObject();
  if (indexes.kind != kArray || ArrayLength(indexes) == 0) {
    ReportText(LoadListString(kTableNoIndexList), MessageClass::SyntaxError);
    return;
  }
  if (ArrayLength(indexes) > kMaxTableLevels) {
    ReportText(LoadListString(kDimensionLimitLead) + std::to_string(kMaxTableLevels), MessageClass::EvaluationError);
    return;
  }
  if (!CheckIndexes(indexes, code, c)) return;
  c.depth = static_cast<int32_t>(c.indexes.size());
  CheckListedIndexes(c);
  if (c.ok && c.context != 0) c.ok = RefuseCycle(c);
  BuildElementLists(c);
  if (!c.ok) return;
  NoteTableLaidOut(c.context);
  input.Restore();
  input.Disarm();
  if (IsAborted()) return;

  Value cells;
  ZeroLevel(c, 1, cells);
  const bool listed = ExpectToken(kTokenLeftParen);
  if (listed) {
    ReadTableCells(cells, 1, c);
    if (c.context != 0 && TextHoldsRowsPastItsIndex(c.context)) ReadRowsPastTheIndex(cells, c);
    if (c.errors >= kMaxCellErrors) {
      ReportText(LoadListString(kTableTooManyErrors), MessageClass::EvaluationError);
      c.ok = false;
    }
    if (!c.ok) return;
    if (!ExpectToken(kTokenRightParen)) {
      ReportText(LoadListString(kTableMissingClose), MessageClass::Warning);
      // Cells beyond those the indexes call for would be read by the
      // expression around the table, a negative one as a subtraction from
      // it: the table is refused, whatever the extra cells hold.
      ReportExpectedToken(kTokenRightParen);
      return;
    }
  }
  if (!IsRectangular(cells)) return;
  Value call;
  ArrayRef body(c.depth + 1, false);
  call.SetArray(body);
  if (IsAborted()) return;
  SetArrayBuiltinTuple(call, code);
  for (int32_t i = 1; i <= c.depth; ++i) SetArrayValueElement(call, i, ObjectIdValue(c.indexes[i - 1]));
  SetArrayValueElement(call, c.depth + 1, cells);
  result = call;
  for (int32_t i = 0; i < c.depth; ++i) NoteTableShapeRead(c.context, c.indexes[i], c.lengths[i]);
}

}  // namespace vosk
