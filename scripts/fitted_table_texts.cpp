/*
** fitted_table_texts.cpp - table definitions written for their indexes'
** current lengths.
*/
#include "scripts/fitted_table_texts.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "evaluator/shape_predicates.h"
#include "functions/array/dimension_queries.h"
#include "functions/array/table_cell_layout.h"
#include "language/parser.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/definition_texts.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "objects/record_accessors.h"
#include "objects/value_text_attribute.h"
#include "objects/written_table_shapes.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/expr_spine.h"
#include "runtime/messages.h"
#include "runtime/object_names.h"
#include "runtime/output_sink.h"
#include "runtime/tex.h"
#include "runtime/value.h"

namespace vosk {

namespace {

/* "%1% is written without its cells past the end of %2%, ..." */
constexpr int32_t kMessageCellsLeftOut = 41125;

/* Tables a file being written holds without some of their cells, with the
** index they reach past: told as the file closes. */
std::set<std::pair<ObjectId, ObjectId>> gCellsLeftOut;

/* Puts the error state back on every exit. */
class ErrorStateKeeper {
 public:
  ErrorStateKeeper() : kept_(EngineErrorState()) {}
  ~ErrorStateKeeper() { EngineErrorState() = kept_; }
  ErrorStateKeeper(const ErrorStateKeeper &) = delete;
  ErrorStateKeeper &operator=(const ErrorStateKeeper &) = delete;

 private:
  ErrorState kept_;
};

/* A row of the table call `definition` laid out for its inner indexes as
** they stand, through the same layout as the whole table: the call over
** the inner indexes alone, with the row as its cells. */
Value RowLaidOut(const Value &definition, const Value &row) {
  const int32_t last = ArrayLength(definition);
  ArrayRef tuple = MakeArray(last - 1, false);
  if (tuple.IsNull()) return row;
  ValueAsArrayRef(definition).CopyDescriptorTo(tuple);
  for (int32_t k = 2; k < last; ++k) tuple.Body()->Element(k - 1) = *ArrayValueElement(definition, k);
  tuple.Body()->Element(last - 1) = row;
  Value call;
  ValueFromArrayRef(call, tuple);
  Value laid;
  return LayOutTableCells(call, laid) ? laid : row;
}

/* The rows the held cells have past the end of the outer index as it
** stands (it shrank since the table was read) go on after the laid-out
** ones, each laid out for the inner indexes as the others are: a model
** file holds every row the table holds, and its reader takes such rows
** back. */
void KeepRowsPastTheIndex(const Value &definition, Value &cells) {
  const int32_t depth = ArrayLength(definition) - 1;
  const Value &held = *ArrayValueElement(definition, depth + 1);
  const int32_t now = ArrayLength(cells);
  const int32_t had = ArrayLength(held);
  if (had <= now) return;
  std::vector<Value> rows;
  for (int32_t i = now + 1; i <= had; ++i) {
    const Value &row = *ArrayValueElement(held, i);
    rows.push_back(depth > 1 ? RowLaidOut(definition, row) : row);
    if (depth > 1 && !SameArrayShape(rows.front(), rows.back())) return;
  }
  if (depth > 1 && now > 0 && !SameArrayShape(*ArrayValueElement(cells, 1), rows.front())) return;
  ResizeArrayValue(cells, had);
  for (int32_t i = now + 1; i <= had; ++i) SetArrayValueElement(cells, i, rows[i - now - 1]);
}

/* The index below the outermost whose cells in `definition` reach past its
** end as it stands (`laid`: the cells laid out for the indexes now), 0 when
** none does. The cells are rectangular: a level's first element tells. */
ObjectId InnerIndexCut(const Value &definition, const Value &laid) {
  const int32_t depth = ArrayLength(definition) - 1;
  const Value *held = ArrayValueElement(definition, depth + 1);
  const Value *now = &laid;
  for (int32_t t = 2; t <= depth; ++t) {
    if (held->kind != kArray || now->kind != kArray || ArrayLength(*held) < 1 || ArrayLength(*now) < 1) return 0;
    held = ArrayValueElement(*held, 1);
    now = ArrayValueElement(*now, 1);
    if (held->kind != kArray || now->kind != kArray) return 0;
    if (ArrayLength(*held) > ArrayLength(*now)) return ArrayIndexOid(*now);
  }
  return 0;
}

/* The table call `definition` with its cells laid out for its indexes as
** they stand, in `fitted`; false when they already fit or cannot be laid
** out. */
bool FittedCall(ObjectId object, const Value &definition, Value &fitted) {
  Value cells;
  {
    // An index's elements may have to be computed; what that reports is
    // not part of the file being written.
    Tex discarded;
    OutputCapture capture(discarded);
    if (!LayOutTableCells(definition, cells) || IsAborted()) return false;
  }
  const int32_t last = ArrayLength(definition);
  if (const ObjectId cut = InnerIndexCut(definition, cells); cut != 0) gCellsLeftOut.insert({object, cut});
  KeepRowsPastTheIndex(definition, cells);
  // The same call over the laid-out cells; the index arguments are shared.
  ArrayRef tuple = MakeArray(last, false);
  if (tuple.IsNull()) return false;
  ValueAsArrayRef(definition).CopyDescriptorTo(tuple);
  for (int32_t k = 1; k < last; ++k) tuple.Body()->Element(k) = *ArrayValueElement(definition, k);
  tuple.Body()->Element(last) = cells;
  ValueFromArrayRef(fitted, tuple);
  return true;
}

/* A table call deeper than this in a definition is left as it is; the
** parser nests no deeper than that (the left spine of a chain of one
** operator is walked in a loop, not counted). */
constexpr int32_t kMaxFittedDepth = 1000;

/* Whether v holds a table call at most kMaxFittedDepth levels down. */
bool HoldsTableCall(const Value &v) { return AnyPartHolds(v, IsTableCall, kMaxFittedDepth); }

/* The object whose definition is being fitted, and whether a table in it
** was: the operand step of RebuildExprTree takes no context of its own. */
struct Fitting {
  ObjectId object = 0;
  bool changed = false;
};
Fitting gFitting;

/* out is in with every table call in it, inside a larger expression or
** inside another table's cells, laid out as FittedCall lays it out. Only
** what leads to a table call is rebuilt; the rest is shared. Each step
** goes one level down towards a table call HoldsTableCall found within its
** bound, so the recursion stays within it too. */
void FitTablesIn(const Value &in, Value &out) {
  const Value source = in;  // in may be reachable through out's old payload
  out = source;
  if (IsAborted() || !HoldsTableCall(source)) return;
  if (source.kind == kExpr) {
    RebuildExprTree(source, out, FitTablesIn);
    if (out.kind == kEmpty) out = source;
    return;
  }
  Value call = source;
  Value fitted;
  if (IsTableCall(source) && FittedCall(gFitting.object, source, fitted)) {
    call = fitted;
    gFitting.changed = true;
  }
  const ArrayBody *body = ValueAsArray(call);
  if (body == nullptr || body->IsConstant()) {
    out = call;
    return;
  }
  Value rebuilt;
  ValueFromArrayRef(rebuilt, MakeArray(body->count, false));
  CopyArrayDescriptor(call, rebuilt);
  for (int32_t k = 1; k <= body->count; ++k) {
    Value element;
    FitTablesIn(*ArrayValueElement(call, k), element);
    SetArrayValueElement(rebuilt, k, element);
  }
  out = IsAborted() ? source : rebuilt;
}

/* The text of `definition` with every table in it laid out for its
** indexes as they stand; empty when they all fit or cannot be laid out. */
Tex FittedText(ObjectId object, const Value &definition) {
  const Fitting outer = gFitting;
  gFitting = {object, false};
  Value fitted;
  FitTablesIn(definition, fitted);
  const bool changed = gFitting.changed;
  gFitting = outer;
  if (!changed || IsAborted()) return Tex();
  Tex text = StoredValueText(fitted, object);
  // Only an outer index that shrank: every cell kept where it was, and the
  // text as written says the same.
  if (!IsAborted() && text.View() == StoredValueText(definition, object).View()) return Tex();
  return IsAborted() ? Tex() : text;
}

/* Whether the stored text, read now, gives back the definition the object
** holds: a table whose text itself gave fewer cells than its indexes have
** reads back the same, and is written as it stands, as GetAtt shows it.
** The read is for this question only: what it reports, the locals it
** names and the parser's lists are put back. */
bool ReadsBackAsHeld(ObjectId object, const Tex &text, const Value &definition) {
  Value parsed;
  {
    // Read as the file's reader will read it, by the indexes as they stand.
    const WrittenShapesSetAside fresh;
    Tex discarded;
    OutputCapture capture(discarded);
    OidList parserFirst, parserSecond, first, second;
    GetParserOidLists(parserFirst, parserSecond);
    const int32_t firstLocal = LocalNameCounter();
    ParseDefinitionText(object, text, parsed, first, second);
    RemoveClass9ObjectsFrom(firstLocal);
    SetParserOidLists(parserFirst, parserSecond);
  }
  if (IsAborted() || EngineErrorState().classBits != 0 || !HoldsTableCall(parsed)) return false;
  const Tex read = StoredValueText(parsed, object);
  return !IsAborted() && read.View() == StoredValueText(definition, object).View();
}

}  // namespace

void TellCellsLeftOut() {
  const std::vector<std::pair<ObjectId, ObjectId>> told(gCellsLeftOut.begin(), gCellsLeftOut.end());
  gCellsLeftOut.clear();
  for (const auto &[table, index] : told) {
    if (TheObjectMap().Peek(table) == nullptr || TheObjectMap().Peek(index) == nullptr) continue;
    // Each table loses cells of its own: every one is told, not only the
    // first warning of the save.
    EngineErrorState().warningOnce = true;
    const std::string what(ObjectClassAndName(table).View());
    const std::string where(ObjectName(index).LowerTail().View());
    ReportMessage2(kMessageCellsLeftOut, what.c_str(), where.c_str(), MessageClass::Warning);
  }
}

FittedTableText::FittedTableText(ObjectId object) {
  AttributeNode *node = FindAttributeNode(object, kAttrDefinitionText);
  if (node == nullptr || node->value.kind != kText) return;
  const Value definition = GetAttributeCopy(object, kAttrDefinition);
  if (!HoldsTableCall(definition)) return;
  const Tex stored = TexOfValue(node->value);
  Tex text;
  {
    ErrorStateKeeper keeper;
    text = FittedText(object, definition);
    if (!text.IsEmpty() && ReadsBackAsHeld(object, stored, definition)) text = Tex();
  }
  // Computing the indexes may have changed the object's attributes: the
  // node is looked up again.
  node = FindAttributeNode(object, kAttrDefinitionText);
  if (text.IsEmpty() || node == nullptr) return;
  stored_ = &node->value;
  kept_ = node->value;
  node->value.SetText(text);
}

FittedTableText::~FittedTableText() {
  if (stored_ != nullptr) *stored_ = kept_;
}

}  // namespace vosk
