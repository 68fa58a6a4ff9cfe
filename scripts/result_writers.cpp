// result_writers.cpp - computed results as delimited rows or SYLK records.
#include "scripts/result_writers.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "evaluator/shape_predicates.h"
#include "functions/array/dimensions.h"
#include "functions/array/reorder_dimensions.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/index_elements.h"
#include "objects/object_name_output.h"
#include "objects/object_value.h"
#include "objects/record_accessors.h"
#include "runtime/array.h"
#include "runtime/c_locale_numbers.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/object_names.h"
#include "runtime/output_sink.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/text_fields.h"
#include "runtime/value_text.h"
#include "scripts/io_channels.h"

namespace vosk {

namespace {

// Puts computed objects and their attributes into a result file, either as rows of delimited text
// or as SYLK records. Each column's value is first sorted into empty, text, inline list, table or
// other. Tables go through walks in the base class, which know nothing of the format and emit
// through the writer's own WriteTextCell, WriteNameCell, NextCell and NextRow. The delimited
// writer sends separators and line ends straight out, while the SYLK writer only moves shared
// position counters and names the position in its cell records.
constexpr int32_t kFirstUserAttribute = 94;
constexpr int32_t kLastUserAttribute = 98;
constexpr int32_t kEditTableLayout = 61;
constexpr int32_t kTableLayout = 62;
constexpr int32_t kValueColumn = 5;
constexpr int32_t kTableNameColumn = 4;
// Tied to the two columns above: skipping 3 cells puts a table's name in column 4, and the values
// of a one-dimensional table, one cell further in, start in column 5. Change one and the name
// records point at the wrong cells.
constexpr int32_t kTableIndent = 3;
constexpr int32_t kNumberCell = 0;
constexpr int32_t kTextCell = 1;

// Engine-wide positions of the cell records (see the header).
int32_t gRow = 1;
int32_t gColumn = 1;
// The row named by the latest cell record; 0 stands for none, since rows count from 1.
int32_t gLastRow = 0;
int32_t gLastColumn = 0;

// Result files go out on the text model channel, which breaks long lines
// for the model reader's sake; a row or record broken that way would be
// spoiled, so text goes out in pieces short enough never to be broken.
constexpr size_t kUnbrokenPiece = 60;

// The column is reset before each piece, so a piece never adds to the length of the one before:
// 130 characters go out as 60, 60 and 10. Empty text writes nothing.
void Put(std::string_view text) {
  while (!text.empty()) {
    ResetModelColumn();
    const std::string_view piece = text.substr(0, kUnbrokenPiece);
    WriteString(piece);
    text.remove_prefix(piece.size());
  }
}

void PutSeparator() { Put(std::string(1, SeparatorChar())); }

// What one column of an object's row holds.
enum class Column { Nothing, Text, Inline, Table, Other };

bool IsArrayOverIndex(const Value &v) {
  return v.kind == kArray && v.payload.pointer != nullptr && ArrayKind(v) == kByIndex;
}

int32_t TableDimensions(const Value &v) {
  if (!IsArrayOverIndex(v)) return 0;
  IndexIdSet dims{};
  DimensionList(v, dims);
  return dims.count;
}

ObjectId InnermostIndex(const Value &v) {
  IndexIdSet dims{};
  DimensionList(v, dims);
  return dims.count > 0 ? dims.ids[dims.count - 1] : 0;
}

// Decides by the value's kind, then by its index. Empty texts and empty lists count as Nothing, so
// their column stays blank; numbers and other non-arrays end up as Other.
Column Classify(ObjectId object, const Value &v) {
  switch (v.kind) {
    case kEmpty:
      return Column::Nothing;
    case kText:
      return ValueAsText(v).IsEmpty() ? Column::Nothing : Column::Text;
    case kOidList:
      return ValueAsOidList(v).IsEmpty() ? Column::Nothing : Column::Other;
    default:
      break;
  }
  if (!IsArrayOverIndex(v)) return Column::Other;
  const ObjectId index = ArrayIndexOid(v);
  // A one-dimensional array indexed by the object itself, or by no index, has no separate labels
  // to show, so its elements fit in the object's own row.
  if (TableDimensions(v) == 1 && (index == object || index == 0)) return Column::Inline;
  return Column::Table;
}

// Attribute n of the row; for the definition column the computed value.
Value ColumnValue(ObjectId object, int32_t n) {
  if (n != kAttrDefinitionText) return GetAttributeCopy(object, n);
  // Reports of the evaluation go to the host, never into the file.
  PushCommandChannels();
  Value value;
  ComputeObjectValue(object, value, false);
  // The channels must be put back before returning, or the caller's next cell would miss the file.
  PopCommandChannels();
  return value;
}

Tex TextOf(const Value &v) {
  Tex text;
  ValueToText(text, v, 0);
  return text;
}

// The definition's text, for values that are no table and no text.
Tex DefinitionText(ObjectId object, int32_t &kind) {
  // Reads the stored definition, not the computed result, so only a definition that is itself a
  // plain number gets the number kind.
  const Value definition = GetAttributeCopy(object, kAttrDefinitionText);
  kind = definition.kind == kNumber ? kNumberCell : kTextCell;
  return TextOf(definition);
}

bool IsIndexPair(const Value &pair) {
  if (pair.kind != kArray || pair.payload.pointer == nullptr || ArrayLength(pair) != 2) return false;
  const Value *first = ArrayValueElement(pair, 1);
  const Value *second = ArrayValueElement(pair, 2);
  return first != nullptr && second != nullptr && first->kind == kObjectId && second->kind == kObjectId;
}

// Re-nests a table so that the index pair named by the object's layout
// attribute ends innermost, the pair's second index outside its first.
// The layout as a statement leaves it (its text, not yet read) keeps the
// table as computed. Any other value is a type error: it is reported, which
// stops the save before the file replaces anything, and false is answered.
bool ArrangeForTable(ObjectId object, const Value &value, Value &arranged) {
  // Copied first, so that each early return of true hands back the table as computed.
  arranged = value;
  const int32_t layout = IsTableCall(GetAttributeCopy(object, kAttrDefinition)) ? kEditTableLayout : kTableLayout;
  const Value pair = GetAttributeCopy(object, layout);
  if (pair.kind == kEmpty || pair.kind == kText) return true;
  if (!IsIndexPair(pair)) {
    // The report goes to the host, never into the file.
    PushCommandChannels();
    ReportText("Type mismatch: the table layout of " + std::string(ObjectIdentifierText(object).View()) +
                   " does not name two indexes",
               MessageClass::EvaluationError);
    PopCommandChannels();
    return false;
  }
  // Both elements can be dereferenced here because IsIndexPair has checked that they exist and
  // hold object ids.
  const ObjectId first = ArrayValueElement(pair, 1)->Id();
  const ObjectId second = ArrayValueElement(pair, 2)->Id();
  const int32_t dims = TableDimensions(value);
  // One dimension is never re-nested and three or more always are. Two are moved only if the
  // second id is the larger: the pair 120, 150 moves, 150, 120 stays.
  if (!(dims > 2 || (dims == 2 && second > first))) return true;
  Value moved;
  // The order of the two moves matters, as the last one moved ends innermost. With dimensions A,
  // B, C and the pair A, B, the first move gives A, C, B and the second C, B, A.
  MoveDimension(value, second, moved, kMoveInnermost);
  MoveDimension(moved, first, arranged, kMoveInnermost);
  return true;
}

// With cells set the names go through the writer, so its position counters advance with them;
// otherwise they are put out as plain text, each followed by a separator.
void WriteHeaderNames(ResultWriterBase &writer, bool cells) {
  for (int32_t n : {int32_t{kAttrClass}, int32_t{kAttrIdentifier}, int32_t{kAttrTitle}, int32_t{kAttrUnits}, int32_t{kAttrDefinitionText}, 94, 95, 96, 97, 98}) {
    if (n >= kFirstUserAttribute && n <= kLastUserAttribute && !BuiltinAttributeExists(n)) continue;
    const PStr255 name = BuiltinObjectName(kClassAttribute, n);
    if (cells) {
      writer.WriteTextCell(TexFromPStr255(name), kTextCell);
      writer.NextCell();
    } else {
      Put(name.View());
      PutSeparator();
    }
  }
}

void WriteRecordText(CatalogueItem item) { Put(LoadListString(item)); }

// A name record for cells of one row.
void WriteNameRecord(ObjectId object, int32_t row, int32_t first, int32_t last) {
  // Names one cell, or with last above first a run of cells in the same row. It leaves the cell
  // position counters alone, so it can stand between cell records.
  WriteRecordText(kSylkNameLead);
  Put(ObjectIdentifierText(object).View());
  WriteRecordText(kSylkNameRow);
  Put(std::to_string(row));
  WriteRecordText(kSylkColumnLead);
  Put(std::to_string(first));
  if (last != first) {
    WriteRecordText(kSylkNameRangeRow);
    Put(std::to_string(row));
    WriteRecordText(kSylkColumnLead);
    Put(std::to_string(last));
  }
  EndOutputLine();
}

}  // namespace

namespace {

// A text's characters up to its last non-blank, line ends and tabs as blanks.
std::string CellText(const Tex &text) {
  // Line ends and tabs would split a row or record, so each becomes one blank, and trailing blanks
  // are then dropped. Leading and inner blanks stay; a text of blanks only becomes empty.
  std::string cell(text.View());
  for (char &c : cell)
    if (c == '\n' || c == '\t' || c == '\r') c = ' ';
  while (!cell.empty() && cell.back() == ' ') cell.pop_back();
  return cell;
}

// In a cell record ";" separates fields, so one inside a value is written
// twice, as spreadsheet readers expect.
std::string SylkValueText(const Tex &text) {
  std::string doubled;
  for (char c : CellText(text)) {
    doubled += c;
    if (c == ';') doubled += c;
  }
  return doubled;
}

// A number cell holds a numeral; the texts of NaN and the infinities are
// none, so such a value goes out as a text cell. Read with ".", as the
// engine writes numbers, whatever locale the host has set.
bool IsNumeral(const std::string &text) {
  // An empty text must be refused here: its start is also its end, so the closing test could take
  // it for fully read.
  if (text.empty()) return false;
  char *end = nullptr;
  const double x = ReadCNumber(text.c_str(), &end);
  // The numeral has to reach the last character, so "12 kg" is refused although it begins with a
  // number.
  return end == text.c_str() + text.size() && std::isfinite(x);
}

}  // namespace

void WriteCellText(const Tex &text) { Put(CellText(text)); }

void ResetResultTablePositions() {
  // With the last row at 0 the next cell record is sure to name its row, even row 1. BeginFile
  // sets back only the current row and column.
  gRow = gColumn = 1;
  gLastRow = gLastColumn = 0;
}

// --- the shared value walks ---------------------------------------------------

void ResultWriterBase::Cells(int32_t n) {
  for (int32_t i = 0; i < n; ++i) NextCell();
}

void ResultWriterBase::WriteValueCell(const Value &value) {
  WriteTextCell(TextOf(value), value.kind == kNumber ? kNumberCell : kTextCell);
  NextCell();
}

// Writes the heading row: the outer index names, each above its label column, then the labels of
// the innermost index. The caller has already skipped the indent. If the index value is no array
// the labels are left out, but the row still ends.
void ResultWriterBase::WriteIndexRow(const Value &value, int32_t) {
  IndexIdSet dims{};
  DimensionList(value, dims);
  for (int32_t level = 0; level + 1 < dims.count; ++level) {
    WriteNameCell(dims.ids[level]);
    NextCell();
  }
  const Value labels = IndexValue(InnermostIndex(value));
  if (labels.kind == kArray && labels.payload.pointer != nullptr)
    for (int32_t i = 1; i <= ArrayLength(labels); ++i) WriteValueCell(*ArrayValueElement(labels, i));
  NextRow();
}

// Recurses one level per dimension; depth counts the outer levels whose labels have been dealt
// with, so the first call passes 0. The innermost level writes its values and ends the row.
void ResultWriterBase::WriteValueRows(const Value &value, int32_t depth, int32_t indent) {
  const int32_t d = depth + 1;
  const int32_t n = ArrayLength(value);
  const Value labels = IndexValue(ArrayIndexOid(value));
  const bool labelled = labels.kind == kArray && labels.payload.pointer != nullptr;
  const Value *firstElement = n > 0 ? ArrayValueElement(value, 1) : nullptr;
  // The first element alone decides whether the whole level holds inner arrays or plain values. An
  // empty level counts as plain and only ends the row.
  if (firstElement != nullptr && IsArrayOverIndex(*firstElement)) {
    for (int32_t i = 1; i <= n && !IsAborted(); ++i) {
      if (i == 1) {
        if (d == 1) Cells(indent);
      } else {
        // The first element continues the row its outer labels began; later ones start a new row
        // and must skip the indent and those labels. At the second level with indent 3 that is 3 +
        // 2 - 1 = 4 cells, so the label lands in column 5.
        Cells(indent + d - 1);
      }
      // A missing label still takes up its cell, which keeps the values under their headings.
      if (labelled && i <= ArrayLength(labels)) WriteValueCell(*ArrayValueElement(labels, i));
      else NextCell();
      WriteValueRows(*ArrayValueElement(value, i), d, indent);
    }
    return;
  }
  for (int32_t i = 1; i <= n; ++i) WriteValueCell(*ArrayValueElement(value, i));
  NextRow();
}

void ResultWriterBase::WriteValueTable(ObjectId object, const Value &value, int32_t indent) {
  const int32_t dims = TableDimensions(value);
  Cells(indent);
  WriteNameCell(object);
  NextCell();
  // Shifts the innermost index name to stand over its labels. With three dimensions and indent 3,
  // the outer names take columns 4 and 5, and both this name and the first label fall in column 6.
  if (dims > 2) Cells(dims - 2);
  WriteNameCell(InnermostIndex(value));
  NextRow();
  Cells(indent);
  if (dims >= 2) {
    WriteIndexRow(value, indent);
    WriteValueRows(value, 0, indent);
  } else if (dims == 1) {
    NextCell();
    const Value labels = IndexValue(ArrayIndexOid(value));
    if (labels.kind == kArray && labels.payload.pointer != nullptr)
      for (int32_t i = 1; i <= ArrayLength(labels); ++i) WriteValueCell(*ArrayValueElement(labels, i));
    NextRow();
    Cells(indent + 1);
    // The row is left open after the values. The SYLK writer relies on this: on return gRow is
    // still the row holding them.
    for (int32_t i = 1; i <= ArrayLength(value); ++i) WriteValueCell(*ArrayValueElement(value, i));
  }
}

// --- writer 1: delimited rows -------------------------------------------------------

void ResultWriter::BeginFile() {
  WriteHeaderNames(*this, false);
  EndOutputLine();
}

void ResultWriter::BeginModule(ObjectId) {
  EndOutputLine();
  EndOutputLine();
}

// Spreads an object over two lines: class, identifier, title, units and definition, then the
// description. The last line stays open until EndObject.
void ResultWriter::WriteAttributes(ObjectId object) {
  Put(ClassNameOf(object).View());
  Put(" ");
  PutSeparator();
  Put(ObjectIdentifierText(object).View());
  PutSeparator();
  for (int32_t n : {kAttrTitle, kAttrUnits, kAttrDefinitionText, kAttrDescription}) {
    if (n == kAttrDescription) {
      // Two blank columns bring the description under the title, the third column.
      PutSeparator();
      PutSeparator();
    }
    const Value value = ColumnValue(object, n);
    int32_t kind = kTextCell;
    switch (Classify(object, value)) {
      case Column::Nothing:
        break;
      case Column::Text:
        WriteCellText(ValueAsText(value));
        break;
      case Column::Inline:
        for (int32_t i = 1; i <= ArrayLength(value); ++i) {
          WriteCellText(TextOf(*ArrayValueElement(value, i)));
          PutSeparator();
        }
        break;
      case Column::Table: {
        // Ends the object's line first so the table starts on its own; its indent is counted from
        // the line's start.
        EndOutputLine();
        Value arranged;
        if (ArrangeForTable(object, value, arranged)) WriteValueTable(object, arranged, kTableIndent);
        break;
      }
      case Column::Other:
        WriteCellText(DefinitionText(object, kind));
        break;
    }
    // Follows every column, blank ones included, so that later columns keep their place.
    PutSeparator();
    if (n == kAttrDefinitionText) EndOutputLine();
  }
}

void ResultWriter::EndObject() { EndOutputLine(); }
void ResultWriter::NextCell() { PutSeparator(); }
void ResultWriter::NextRow() { EndOutputLine(); }
void ResultWriter::WriteTextCell(const Tex &text, int32_t) { WriteCellText(text); }
void ResultWriter::WriteNameCell(ObjectId object) { Put(ObjectIdentifierText(object).View()); }

// --- writers 2 and 3: SYLK records ---------------------------------------------------

void ResultTableWriter::BeginFile() {
  for (CatalogueItem item : {kSylkHeader1, kSylkHeader2, kSylkHeader3, kSylkHeader4}) WriteRecordText(item);
  gRow = gColumn = 1;
  WriteHeaderNames(*this, true);
  NextRow();
}

void ResultTableWriter::BeginModule(ObjectId module) {
  // BeginFile has already moved past the headings, so this step leaves a blank row before the
  // module. The module then gets a row like any other object.
  NextRow();
  WriteAttributes(module);
  EndObject();
}

void ResultTableWriter::WriteCellPosition() {
  WriteRecordText(kSylkCellLead);
  // SYLK readers keep the current row until another is named. For cells in row 4, columns 1 and 2,
  // the first record names row and column, the second only the column.
  if (gRow != gLastRow) {
    WriteRecordText(kSylkRowLead);
    Put(std::to_string(gRow));
    WriteRecordText(kSylkFieldEnd);
  }
  WriteRecordText(kSylkColumnField);
  Put(std::to_string(gColumn));
  WriteRecordText(kSylkFieldEnd);
  gLastRow = gRow;
  gLastColumn = gColumn;
}

void ResultTableWriter::WriteTextCell(const Tex &text, int32_t kind) {
  WriteCellPosition();
  const std::string value = SylkValueText(text);
  // Must come before the branches below, since the changed kind decides whether the value is
  // quoted.
  if (kind == kNumberCell && !IsNumeral(value)) kind = kTextCell;
  if (kind == kNumberCell) {
    WriteRecordText(kSylkValueLead);
    Put(value);
  } else if (kind == kTextCell) {
    WriteRecordText(kSylkValueLead);
    Put("\"" + value + "\"");
  } else {
    WriteRecordText(kSylkFormulaLead);
    Put(value);
  }
  EndOutputLine();
}

void ResultTableWriter::WriteNameCell(ObjectId object) {
  WriteTextCell(TexFromPStr255(ObjectIdentifierText(object)), kTextCell);
}

// Writes the object's cells and notes where its value lies, because the name record can only be
// written once the number of value cells is known.
void ResultTableWriter::WriteAttributes(ObjectId object) {
  WriteTextCell(TexFromPStr255(ClassNameOf(object)), kTextCell);
  NextCell();
  WriteTextCell(TexFromPStr255(ObjectIdentifierText(object)), kTextCell);
  NextCell();
  // Where the object's value cells lie, for its name record.
  int32_t valueRow = 0;
  int32_t valueCells = 0;
  for (int32_t n : {kAttrTitle, kAttrUnits, kAttrDefinitionText, kAttrDescription}) {
    // The position is at column 1 of a new row here, so the description lands in column 3, under
    // the title.
    if (n == kAttrDescription) Cells(2);
    const Value value = ColumnValue(object, n);
    const bool valueColumn = n == kAttrDefinitionText;
    int32_t kind = kTextCell;
    switch (Classify(object, value)) {
      case Column::Nothing:
        break;
      case Column::Text:
        WriteTextCell(ValueAsText(value), kTextCell);
        if (valueColumn) valueRow = gRow, valueCells = 1;
        break;
      case Column::Inline:
        // Taken before the cells are written; an array without elements gives a count of 0 and so
        // no name record.
        if (valueColumn) valueRow = gRow, valueCells = ArrayLength(value);
        for (int32_t i = 1; i <= ArrayLength(value); ++i) WriteValueCell(*ArrayValueElement(value, i));
        break;
      case Column::Table: {
        const int32_t outer = ArrayLength(value);
        NextRow();
        Value arranged;
        if (!ArrangeForTable(object, value, arranged)) break;
        const int32_t dims = TableDimensions(arranged);
        // A table of several dimensions is named by a single cell, the one where WriteValueTable
        // is about to put the object's name. This has to come first, as the call moves gRow on.
        if (dims > 1) WriteNameRecord(object, gRow, kTableNameColumn, kTableNameColumn);
        WriteValueTable(object, arranged, kTableIndent);
        // Only a one-dimensional table has its values in one row, which gRow still points at.
        // Three elements give the name columns 5 to 7.
        if (valueColumn && dims == 1) valueRow = gRow, valueCells = outer;
        break;
      }
      case Column::Other: {
        const Tex text = DefinitionText(object, kind);
        // An empty definition writes no cell, so the object gets no name record either.
        if (!text.IsEmpty()) {
          WriteTextCell(text, kind);
          if (valueColumn) valueRow = gRow, valueCells = 1;
        }
        break;
      }
    }
    NextCell();
    if (valueColumn) NextRow();
  }
  if (valueCells > 0) WriteNameRecord(object, valueRow, kValueColumn, kValueColumn + valueCells - 1);
}

void ResultTableWriter::EndObject() { NextRow(); }

void ResultTableWriter::EndFile() {
  // The E record marks the end of a SYLK file, so nothing may be written after it.
  Put("E");
  EndOutputLine();
}

// Moving on writes nothing; blank cells leave no record, and the next cell record carries the new
// position.
void ResultTableWriter::NextCell() { ++gColumn; }

void ResultTableWriter::NextRow() {
  ++gRow;
  gColumn = 1;
}

}  // namespace vosk
