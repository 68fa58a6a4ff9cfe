/*
** array_text_output.cpp - tables and delimited text of arrays over indexes.
**
** The writer settings (print argument, cell width, title width, indent)
** belong to one call of an entry point; the steps below it read them.
** Row loops stop as soon as a quiet abort is recorded, keeping what was
** written.
*/
#include "language/array_text_output.h"

#include <algorithm>
#include <optional>
#include <string>

#include "language/printer.h"
#include "language/printer_services.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/index_elements.h"
#include "objects/object_name_output.h"
#include "objects/system_variables.h"
#include "objects/value_compute_services.h"
#include "runtime/array.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/expr_node.h"
#include "runtime/expr_spine.h"
#include "runtime/number_format.h"
#include "runtime/object_names.h"
#include "runtime/oid_list.h"
#include "runtime/output_sink.h"
#include "runtime/printed_object.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/tex.h"
#include "runtime/value.h"

namespace vosk {

namespace {

// Print arguments above this base carry the cell width on top of it: 112 means a width of 12. From
// the base upward the entry points also leave out the line end before an array.
constexpr int32_t kQuotedBase = 100;
constexpr int32_t kNumberFormatAttribute = 63;
constexpr int32_t kIndexTitleAttribute = 26;
constexpr int32_t kLabelEvaluationVariable = 68;
constexpr int32_t kTableBuiltin = 46;
/* Option flag 1: arrays start on a line of their own. */
constexpr int32_t kArrayOnNewLineFlag = 1;
/* Slices nest their two-dimensional tables three blanks deeper per level. */
constexpr int32_t kSliceIndentStep = 3;
/* The field of "X Value" in the two-column header. */
constexpr int32_t kXYLeadWidth = 7;
constexpr int32_t kXYDigitBase = 9;

struct WriterSettings {
  int32_t a = 0;           // print argument of cells
  int32_t cellWidth = 0;   // a up to 100, else a - 100
  int32_t titleWidth = 0;  // twice the cell width
  int32_t indent = 0;      // blanks before a table
};
// Shared by all the writing steps. Both entry points fill it through StoreSettings before anything
// is written, and only the indent changes later, in PrintArraySlices, which puts it back.
WriterSettings g;

void StoreSettings(int32_t a, int32_t indent) {
  g.a = a;
  g.cellWidth = a <= kQuotedBase ? a : a - kQuotedBase;
  g.titleWidth = 2 * g.cellWidth;
  g.indent = indent;
}

// The three style groups overlap. Style 1 is both a call style and an aligned one, style 5 is a
// call style only, style 0 is aligned only, and 2 to 4 are delimited.
bool IsDelimitedStyle(int32_t style) { return style >= 2 && style <= 4; }
bool IsCallStyle(int32_t style) { return style == 1 || style == 5; }
bool IsAlignedStyle(int32_t style) { return style == 0 || style == 1; }

bool IsIndexedArray(const Value &v) { return v.kind == kArray && v.Pointer() != nullptr && ArrayKind(v) == kByIndex; }
// Only a null pointer or an Empty value counts as missing; an empty text is given, and
// PrintArray2D relies on this for its corner cells.
bool Given(const Value *v) { return v != nullptr && v->kind != kEmpty; }

Value ElementOf(const Value &array, int32_t i) {
  Value e;
  ValueAsArrayRef(array).GetElement(i, e);
  return e;
}

bool QuietAbortRecorded() { return HasErrorClass(MessageClass::QuietAbort); }

void WriteCellSeparator(int32_t style) { WriteChar(IsDelimitedStyle(style) ? SeparatorChar() : ','); }

// Text wider than the field is written in full, since cutting digits would change the number.
// "12.5" in a width of 8 gets four blanks in front.
void WriteRightAligned(const std::string_view text, int32_t width) {
  if (width > static_cast<int32_t>(text.size())) WriteSpaces(width - static_cast<int32_t>(text.size()));
  WriteString(text);
}

/* The labels of an index: its element list, evaluated when system variable
** 68 asks for it. */
Value LabelsOf(ObjectId index) {
  Value labels = IndexValue(index);
  if (GetSystemVariable(kLabelEvaluationVariable) == 1) {
    Value evaluated;
    printing::EvaluateLabelValue(labels, evaluated);
    return evaluated;
  }
  return labels;
}

std::string IndexTitle(ObjectId index) {
  // A title that is empty or trims to nothing gives way to the object's identifier, so an index
  // does not print without a name.
  const Tex title = GetTextAttribute(index, kIndexTitleAttribute);
  if (!title.IsEmpty() && title.TrimmedLength() > 0) return std::string(title.View().substr(0, title.TrimmedLength()));
  return std::string(ObjectIdentifierText(index).View());
}

void WriteCell(int32_t style, const Value &value) {
  // Numbers are formatted and padded here; other kinds go to the general printer, which receives
  // the print argument but no padding from this function.
  if (value.kind == kNumber) {
    PStr255 text;
    FormatWithCurrentNumberFormat(ValueAsNumber(value), text);
    WriteRightAligned(text.View(), g.cellWidth > 0 && IsAlignedStyle(style) ? g.cellWidth : 0);
    return;
  }
  PrintValue(value, g.a, nullptr);
}

void WriteCellValue(int32_t style, const Value &value) {
  if (style == 0)
    WriteCell(style, value);
  else
    PrintValue(value, style == 5 ? kPrintTopLevel : g.a, nullptr);
}

/* Element i of a source of n cells: the source itself when it is no array
** of that length. */
Value CellOf(const Value &source, int32_t i, int32_t n) {
  // A scalar, or an array of another length, is repeated for each cell. This lets one row label
  // stand beside every value of its row.
  if (IsIndexedArray(source) && ArrayLength(source) == n) return ElementOf(source, i);
  return source;
}

/* The cells of one row; with a labelled index, each cell in that index's
** number format, set again for every cell: a label that is an expression
** prints through the printer, which leaves the default format current. */
void WriteRowCells(int32_t style, const Value *first, const Value *second, ObjectId labelledIndex = 0) {
  // The second source sets the row length when it is an array, otherwise the first does. If
  // neither is an array nothing is written, even when a scalar was given.
  int32_t n = 0;
  if (second != nullptr && IsIndexedArray(*second))
    n = ArrayLength(*second);
  else if (first != nullptr && IsIndexedArray(*first))
    n = ArrayLength(*first);
  for (int32_t i = 1; i <= n; ++i) {
    if (QuietAbortRecorded()) return;
    std::optional<CurrentNumberFormatScope> format;
    if (labelledIndex != 0) format.emplace(labelledIndex, kNumberFormatAttribute);
    bool wroteFirst = false;
    // The two sources are interleaved: for each position the first source's cell, a separator,
    // then the second's. The separator between positions is left out after the last one.
    if (Given(first)) {
      WriteCellValue(style, CellOf(*first, i, n));
      wroteFirst = true;
    }
    if (Given(second)) {
      if (wroteFirst) WriteCellSeparator(style);
      WriteCellValue(style, CellOf(*second, i, n));
    }
    if (i != n) WriteCellSeparator(style);
    // With a print argument of 0 there is no padding to keep the cells apart, so the aligned
    // styles add a blank.
    if (g.a == 0 && IsAlignedStyle(style)) WriteChar(' ');
  }
}

void WriteRow(int32_t style, const Value *first, const Value *second) {
  if (style == 0) WriteChar('[');
  WriteRowCells(style, first, second);
  if (style == 0) WriteChar(']');
}

// Differs from WriteRow in its brackets: they appear in the call styles as well, because here the
// list stands alone and not inside a table call.
void WritePlainList(int32_t style, const Value *first, const Value *second) {
  const bool brackets = !IsDelimitedStyle(style);
  if (brackets) WriteChar('[');
  WriteRowCells(style, first, second);
  if (brackets) WriteChar(']');
}

void WriteIndexTitle(int32_t style, ObjectId index) {
  std::string title = IndexTitle(index);
  // A long title is cut to one character less than the field and marked with "_". With a cell
  // width of 12 the field is 24, so a title of 30 becomes 23 characters and the mark. Delimited
  // styles keep the full title.
  if (!IsDelimitedStyle(style) && g.titleWidth > 0 && static_cast<int32_t>(title.size()) > g.titleWidth)
    title = title.substr(0, static_cast<size_t>(g.titleWidth - 1)) + "_";
  WriteString(title);
  if (IsAlignedStyle(style) && g.titleWidth > static_cast<int32_t>(title.size()))
    WriteSpaces(g.titleWidth - static_cast<int32_t>(title.size()));
}

void WriteIndexLabel(int32_t style, ObjectId index, const Value &labels, int32_t i) {
  CurrentNumberFormatScope format(index, kNumberFormatAttribute);
  // A value computed while its index was longer (WhatIf on the index's own
  // inputs) has rows past the index's present labels: they show their position.
  Value label = labels;
  // Labels that are no indexed array are shown unchanged on each row. With 3 labels, row 4 shows
  // the number 4.
  if (IsIndexedArray(labels)) {
    if (i <= ArrayLength(labels))
      label = ElementOf(labels, i);
    else
      label.SetNumber(i);
  }
  if (style == 0)
    WriteCell(style, label);
  else
    PrintValue(label, style == 5 ? kPrintTopLevel : g.a, nullptr);
}

void WriteRowLabel(int32_t style, ObjectId index, const Value &labels, int32_t i) {
  if (style == 0) {
    // The blanks place the row's opening bracket one column before the header's first cell. With
    // indent 3 and cell width 10, a numeric label takes 2 + 10 + 10 + 1 = 23 columns; the header
    // takes 3 + 20 + 1 = 24, which is where the cells begin after the bracket.
    WriteSpaces(g.indent - 1);
    if (g.titleWidth > g.cellWidth) WriteSpaces(g.titleWidth - g.cellWidth);
    WriteIndexLabel(style, index, labels, i);
    WriteChar(' ');
  } else if (IsDelimitedStyle(style)) {
    WriteIndexLabel(style, index, labels, i);
    WriteChar(SeparatorChar());
  }
}

// Only styles 0 and 2 get this line; the other styles write nothing for the row index.
void WriteRowIndexTitle(int32_t style, const Value &value) {
  if (style == 0) {
    WriteSpaces(g.indent);
    WriteString(IndexTitle(ArrayIndexOid(value)));
    EndOutputLine();
  } else if (style == 2) {
    WriteString(IndexTitle(ArrayIndexOid(value)));
    EndOutputLine();
  }
}

void WriteColumnHeader(int32_t style, const Value &firstRow, const Value &columnLabels) {
  if (IsCallStyle(style)) return;
  const ObjectId column = ArrayIndexOid(firstRow);
  WriteIndexTitle(style, column);
  if (IsDelimitedStyle(style))
    WriteCellSeparator(style);
  else
    WriteChar(' ');
  // Passing the column index makes each label print in that index's own number format instead of
  // the current default.
  WriteRowCells(style, &columnLabels, nullptr, column);
  EndOutputLine();
}

void WriteTableCallHeader(int32_t id, const Value &value) {
  IndexIdSet dims{};
  // Without a dimension list nothing is written at all, not even the opening parentheses.
  if (!printing::DimensionList(value, dims)) return;
  AppendObjectName(BuiltinOid(kClassBuiltinFunction, id), 0);
  WriteChar('(');
  for (int32_t i = 0; i < dims.count; ++i) {
    if (i > 0) WriteChar(',');
    // An unnamed dimension has no object to name, so it is shown by a fixed lead text and its
    // position counted from 1.
    if (dims.ids[i] == 0) {
      WriteString(LoadListString(kUnnamedDimensionLead));
      WriteString(std::to_string(i + 1));
    } else {
      AppendObjectName(dims.ids[i], 0);
    }
  }
  // Leaves the second parenthesis open for the cells; the functions that write this header also
  // write the closing one after the last row.
  WriteString(")(");
  EndOutputLine();
}

/* The header of a label column beside a value column. */
void WriteXYHeader(int32_t style, const Value *extra) {
  if (IsCallStyle(style)) return;
  NumberFormat current;
  SaveCurrentNumberFormat(current);
  NumberStyleCode code{};
  int16_t digits = 0;
  int16_t decimals = 0;
  bool thousands = false;
  bool currency = false;
  ParseNumberFormat(current.descriptor, code, digits, decimals, thousands, currency);
  const int32_t lead = IsSuffixOrExponentStyle(code) ? kXYLeadWidth : 0;
  // The blanks follow the digits of the current format. With 12 digits there are 3 in front of "X
  // Value"; before the second heading there are 12 when the lead is 7, and 5 when it is 0. The
  // lower bound of 0 covers formats with few digits.
  WriteSpaces(std::max(0, digits - kXYDigitBase));
  WriteCellSeparator(style);
  WriteSpaces(lead);
  WriteString("X Value");
  WriteCellSeparator(style);
  WriteSpaces(std::max(0, lead - kXYLeadWidth + digits));
  if (extra != nullptr) WriteString("Y Value");
}

/* Whether the array holds a cell at its innermost level. Canonical arrays
** are rectangular, so the first element of each level stands for all. */
bool HasCells(const Value &value) {
  // A value that is no indexed array counts as one cell, so the answer is true for a scalar.
  const Value *v = &value;
  while (IsIndexedArray(*v)) {
    if (ArrayLength(*v) == 0) return false;
    v = ArrayValueElement(*v, 1);
  }
  return true;
}

/* In the call styles a "," separates cells: after a slice or a row that
** holds none it would stand for a cell the table reader cannot find. */
void EndRows(int32_t style, bool more, bool cells) {
  // The comma comes before the line end, so a further slice starts on a new line. Of the delimited
  // styles only 2 gets a line end here, which sets its tables apart by an empty line; 3 and 4 run
  // on.
  if (IsCallStyle(style)) {
    if (more && cells) WriteChar(',');
    EndOutputLine();
  } else if (style == 2 || style < 1 || style > 5) {
    EndOutputLine();
  }
}

/* The value equals the labels of its own index while that index prints. */
bool PrintsItsOwnIndex(const Value &value, const Value &labels) {
  // A nonzero index is required, since an unnamed dimension has no labels. The comparison comes
  // last because it walks both arrays.
  const ObjectId index = ArrayIndexOid(value);
  return index != 0 && index == PrintedObjectOid() && ValuesStructurallyEqual(value, labels);
}

void PrintArray1D(int32_t style, const Value *extra, const Value &value) {
  const ObjectId index = ArrayIndexOid(value);
  const Value labels = index != 0 ? LabelsOf(index) : Value();
  if (IsDelimitedStyle(style)) {
    // Title and labels are dropped when there is no named index, when its labels are no indexed
    // array, or when they would only repeat the cells beside themselves.
    const bool leaveOut = index == 0 || !IsIndexedArray(labels) || PrintsItsOwnIndex(value, labels);
    if (!leaveOut) {
      if (extra == nullptr) WriteCellSeparator(style);
      WriteIndexTitle(style, index);
      if (extra != nullptr) WriteXYHeader(style, extra);
      EndOutputLine();
    }
    const bool extraArray = extra != nullptr && IsIndexedArray(*extra);
    const int32_t n = ArrayLength(value);
    for (int32_t i = 1; i <= n; ++i) {
      if (QuietAbortRecorded()) return;
      // Style 4 opens each row with an empty field when the extra value is present but is no
      // array; an array's own cells are written after the row label instead.
      if (style == 4 && extra != nullptr && !extraArray) WriteCellSeparator(style);
      if (!leaveOut) {
        WriteIndexLabel(style, index, labels, i);
        WriteCellSeparator(style);
      }
      if (extraArray) {
        WriteCellValue(style, CellOf(*extra, i, n));
        WriteCellSeparator(style);
      }
      WriteCellValue(style, ElementOf(value, i));
      EndOutputLine();
    }
    return;
  }
  // Without a useful label row the values are written as a bare list, which also means that no
  // table call is opened and none has to be closed.
  if (index == 0 || PrintsItsOwnIndex(value, labels)) {
    WritePlainList(style, extra, &value);
    return;
  }
  if (IsCallStyle(style)) WriteTableCallHeader(kTableBuiltin, value);
  if (IsAlignedStyle(style)) WriteSpaces(g.indent);
  WriteColumnHeader(style, value, labels);
  if (IsAlignedStyle(style)) WriteSpaces(g.titleWidth);
  WriteRow(style, extra, &value);
  EndOutputLine();
  if (IsCallStyle(style)) WriteChar(')');
}

void PrintArray2D(int32_t style, const Value *labels, const Value &value, bool more) {
  Value corner;
  // The empty text counts as given, so the numbered header writes an empty cell before each column
  // number. This matches the rows, where the label cell is repeated before each value.
  if (Given(labels)) corner.SetText(Tex());
  const Value firstRow = ElementOf(value, 1);
  const ObjectId column = IsIndexedArray(firstRow) ? ArrayIndexOid(firstRow) : 0;
  if (!IsCallStyle(style)) {
    if (IsAlignedStyle(style)) WriteSpaces(g.indent);
    if (style == 4) WriteCellSeparator(style);
    // Only a column index that is a list over itself supplies labels; any other column dimension
    // is numbered from 1 to the length of the first row. The row index is treated in the same way
    // below.
    if (column != 0 && IsSelfIndexedList(column)) {
      WriteColumnHeader(style, firstRow, LabelsOf(column));
    } else {
      Value numbers;
      printing::MakeIntegerSequence(IsIndexedArray(firstRow) ? ArrayLength(firstRow) : 0, numbers);
      WriteRowCells(style, &corner, &numbers);
      EndOutputLine();
    }
  }
  const ObjectId row = ArrayIndexOid(value);
  const int32_t n = ArrayLength(value);
  Value rowLabels;
  if (row != 0 && IsSelfIndexedList(row)) {
    rowLabels = LabelsOf(row);
    WriteRowIndexTitle(style, value);
  } else {
    printing::MakeIntegerSequence(n, rowLabels);
  }
  if (GetSystemVariable(kLabelEvaluationVariable) != 1) {
    Value copy;
    printing::DeepCopyValue(rowLabels, copy);
    rowLabels = copy;
  }
  for (int32_t i = 1; i <= n; ++i) {
    // Leaves the loop instead of returning, so the closing line and comma handling of EndRows
    // still takes place.
    if (QuietAbortRecorded()) break;
    if (style == 4) WriteCellSeparator(style);
    WriteRowLabel(style, row, rowLabels, i);
    Value labelCell;
    // When the labels run over the row index, the row takes its own element; otherwise the whole
    // label value goes with each row. With no label array the cell stays Empty and WriteRowCells
    // passes over it.
    if (labels != nullptr && labels->kind == kArray && labels->Pointer() != nullptr)
      labelCell = IsIndexedArray(*labels) && ArrayIndexOid(*labels) == row ? ElementOf(*labels, i) : *labels;
    const Value cells = ElementOf(value, i);
    WriteRow(style, &labelCell, &cells);
    if (i != n && IsCallStyle(style) && HasCells(cells)) WriteChar(',');
    EndOutputLine();
  }
  EndRows(style, more, HasCells(value));
}

void PrintArraySlices(int32_t style, const Value &value, int32_t top, bool more) {
  if (QuietAbortRecorded()) return;
  if (!IsIndexedArray(value)) {
    PrintValue(value, 0, nullptr);
    return;
  }
  const ObjectId index = ArrayIndexOid(value);
  const Value labels = index != 0 ? LabelsOf(index) : Value();
  const int32_t dims = DimensionCount(value);
  if (dims <= 2) {
    const int32_t indent = g.indent;
    // The table is set below the titles of its slices: with 3 dimensions in all the indent is 3,
    // with 4 it is 6. The old indent is put back, since the settings are shared.
    g.indent = kSliceIndentStep * (top - 2);
    const Value none;
    PrintArray2D(style, &none, value, more);
    g.indent = indent;
    return;
  }
  const int32_t n = ArrayLength(value);
  // Slice titles need a named index whose labels form a plain one-dimensional list. Call styles
  // leave them out, because the text between the parentheses holds cells only.
  const bool titled = index != 0 && IsIndexedArray(labels) && DimensionCount(labels) == 1 && !IsCallStyle(style);
  for (int32_t i = 1; i <= n; ++i) {
    if (QuietAbortRecorded()) return;
    if (titled) {
      // Each outer level moves its titles three blanks to the right: with 4 dimensions the
      // outermost titles start at 0 and the next ones at 3.
      if (IsAlignedStyle(style)) WriteSpaces(kSliceIndentStep * (top - dims));
      WriteIndexTitle(style, index);
      WriteString(" = ");
      if (IsDelimitedStyle(style)) WriteCellSeparator(style);
      WriteIndexLabel(style, index, labels, i);
      EndOutputLine();
    }
    const bool last = i == n;
    // Tells the innermost table whether cells follow anywhere after it. With 4 dimensions, the
    // last inner slice of the first outer slice is not the end, so the outer level's true is
    // passed down and its comma is written.
    PrintArraySlices(style, ElementOf(value, i), top, dims == top ? !last : (!last || more));
  }
}

/* Keeps system variable 41 and puts it back on every exit. */
class Style41Scope {
 public:
  explicit Style41Scope(int32_t style) : previous_(ExchangeSystemVariable41(style)) {}
  ~Style41Scope() { (void)ExchangeSystemVariable41(previous_); }
  // Copying is ruled out because a second destructor would write the old value back again,
  // possibly over a newer setting.
  Style41Scope(const Style41Scope &) = delete;
  Style41Scope &operator=(const Style41Scope &) = delete;

 private:
  int32_t previous_;
};

}  // namespace

void PrintArrayValue(const Value &value, int32_t a, int32_t mode, const Value *labels) {
  SetCurrentNumberFormat(0, kNumberFormatAttribute);
  StoreSettings(a, mode);
  // The line end comes after the settings are stored and before any header, so the whole array
  // including its title starts on a fresh line.
  if (a < kQuotedBase && TestOptionFlag(kArrayOnNewLineFlag)) EndOutputLine();
  const int32_t style = GetSystemVariable(kValueTextStyleVariable);
  const int32_t dims = DimensionCount(value);
  // PrintArray1D opens and closes its own table call, so it must return before the header and
  // parenthesis written here for two or more dimensions.
  if (dims <= 1) {
    PrintArray1D(style, labels, value);
    return;
  }
  if (IsCallStyle(style)) WriteTableCallHeader(kTableBuiltin, value);
  if (dims == 2)
    PrintArray2D(style, labels, value, false);
  else
    PrintArraySlices(style, value, dims, false);
  if (IsCallStyle(style)) WriteChar(')');
}

void PrintArrayText(int32_t id, const Value &call, int32_t a) {
  StoreSettings(a, 0);
  constexpr int32_t kCallStyle = 1;
  // The scope object sets the variable for the nested printing and restores it on return, while
  // the steps below receive the same style directly as an argument.
  Style41Scope style(kCallStyle);
  SetCurrentNumberFormat(0, kNumberFormatAttribute);
  // The cells are the last element of the call; the elements before it are not read, as the header
  // takes the indexes from the cells themselves.
  const Value cells = ElementOf(call, ArrayLength(call));
  if (a < kQuotedBase && TestOptionFlag(kArrayOnNewLineFlag)) EndOutputLine();
  WriteTableCallHeader(id, cells);
  const int32_t dims = DimensionCount(cells);
  if (dims <= 1) {
    // A single row is written as bare cells with separators; the header and the closing
    // parenthesis already enclose it.
    WriteRowCells(kCallStyle, nullptr, &cells);
  } else if (dims == 2) {
    const Value none;
    PrintArray2D(kCallStyle, &none, cells, false);
  } else {
    PrintArraySlices(kCallStyle, cells, dims, false);
  }
  WriteChar(')');
}

bool ValuesStructurallyEqual(const Value &a, const Value &b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case kEmpty: return true;
    // Plain number comparison, so a NaN is not equal to another NaN and a list holding one does
    // not equal itself.
    case kNumber: return ValueAsNumber(a) == ValueAsNumber(b);
    case kObjectId:
    case kObjectIdAlt:
    case kParameterRef: return a.Id() == b.Id();
    case kExpr: {
      if (a.Pointer() == nullptr || b.Pointer() == nullptr) return a.Pointer() == b.Pointer();
      /* Both spines side by side in a loop; spines of different lengths
      ** differ where the shorter one's operand 1 is no longer a node. */
      const std::vector<ExprNode *> x = LeftSpine(a), y = LeftSpine(b);
      if (x.size() != y.size()) return false;
      for (size_t k = 0; k < x.size(); ++k) {
        if (x[k]->arity != y[k]->arity || x[k]->op != y[k]->op) return false;
        // Operand 1 of a spine node is the next node, which the loop visits anyway; only the last
        // node has its operand 1 compared here. For a + b + c the first step compares c and the
        // second a and b. Long chains thus cost no recursion depth.
        for (int32_t i = k + 1 == x.size() ? 1 : 2; i <= SpineOperandCount(x[k]); ++i)
          if (!ValuesStructurallyEqual(SpineOperand(x[k], i), SpineOperand(y[k], i))) return false;
      }
      return true;
    }
    case kArray: {
      // Two null arrays are unequal, in contrast to two null expressions, which are equal.
      if (a.Pointer() == nullptr || b.Pointer() == nullptr) return false;
      const IndexDescriptor da = ArrayDescriptor(a);
      const IndexDescriptor db = ArrayDescriptor(b);
      // Length and index descriptor must agree before the elements are compared, so equal cells
      // over different indexes are different values.
      if (ArrayLength(a) != ArrayLength(b) || !IndexDescriptorsEqual(da.kind, da.code, db.kind, db.code)) return false;
      for (int32_t i = 1; i <= ArrayLength(a); ++i)
        if (!ValuesStructurallyEqual(ElementOf(a, i), ElementOf(b, i))) return false;
      return true;
    }
    case kText: return TextValuesEqualTrimmed(a, b);
    // Object lists are equal only when they are the same list in memory; their contents are not
    // compared.
    case kOidList: return a.Pointer() == b.Pointer();
    // Kinds without a case are unequal even to themselves. This includes Null, so an index list
    // with a Null element fails the test in PrintsItsOwnIndex and prints with its labels.
    default: return false;
  }
}

}  // namespace vosk
