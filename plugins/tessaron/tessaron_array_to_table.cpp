/*
** tessaron_array_to_table.cpp - MDArrayToTable: an n-dimensional array
** flattened into a table with one row per cell, the labels of the cell in
** the first columns and its value in the last.
**
** The labels of L name A's indexes; the indexes they do not name stay
** dimensions of the result, each position a table of its own. When I is
** as long as A has non-zero cells (and not as long as A has cells) the
** zero cells are left out.
*/
#include <cstdio>
#include <cstring>

#include "plugins/support/plugin_handles.h"
#include "plugins/support/plugin_memory.h"
#include "plugins/support/value_accessors.h"
#include "plugins/tessaron/tessaron_functions.h"

namespace vosk::tessaron {

namespace {

constexpr int32_t kNameBuffer = 21;  // identifiers and labels: 20 characters and a NUL

struct LeafCount {
  int32_t total = 0;
  int32_t nonZero = 0;
};

void CountLeaves(PluginHostInterface *host, const Value &value, LeafCount &count) {
  if (value.kind == kArray) {
    const ArrayRef array = ValueAsArrayRef(value);
    const int32_t n = host->ArraySize(array);
    for (int32_t k = 1; k <= n; ++k) CountLeaves(host, host->GetElement(array, k), count);
    return;
  }
  ++count.total;
  // NaN is not 0, so it counts as a cell with a value.
  if (value.kind != kNumber || !(value.payload.number == 0)) ++count.nonZero;
}

/* True for a dense table, false for a sparse one; throws when I's length
** fits neither. The unnamed levels are descended first: the first table
** that answers dense decides. */
bool IsDense(PluginHostInterface *host, const Value &value, int32_t depth, ObjectId i, int32_t length) {
  if (value.kind != kArray) throw xPluginError("MDArrayToTable(..): <<A>> is not an array.");
  if (depth > 0) {
    const ArrayRef array = ValueAsArrayRef(value);
    const int32_t n = host->ArraySize(array);
    for (int32_t k = 1; k <= n; ++k) {
      if (IsDense(host, host->GetElement(array, k), depth - 1, i, length)) return true;
    }
    return false;
  }
  LeafCount count;
  CountLeaves(host, value, count);
  if (length == count.total) return true;
  if (length == count.nonZero) return false;
  char name[kNameBuffer] = {};
  host->GetObjectName(i, name, kNameBuffer);
  char alternative[32] = "";
  if (count.total != count.nonZero) std::snprintf(alternative, sizeof alternative, " or %d", count.nonZero);
  char message[256];
  std::snprintf(message, sizeof message,
                "The second parameter (first index, %s) to MDArrayToTable(..) is not a valid length.  Expecting a "
                "length of %d%s, but %s has a length of %d",
                name, count.total, alternative, name, length);
  throw xPluginError(message);
}

/* One table being written: its rows, the element lists of the named
** indexes in L's order, and the labels collected on the way to a cell. */
struct TableWriter {
  PluginHostInterface *host;
  ArrayRef table;
  const Value *indexLists;
  bool sparse;
  int32_t rows;
  int32_t nextRow = 1;
  Value labels[FixedValueList::kCapacity];

  void Visit(const Value &value, int32_t depth) {
    if (value.kind == kArray) {
      const ArrayRef array = ValueAsArrayRef(value);
      const ArrayRef list = ValueAsArrayRef(indexLists[depth]);
      const int32_t n = host->ArraySize(array);
      for (int32_t j = 1; j <= n; ++j) {
        labels[depth] = host->GetElement(list, j);
        Visit(host->GetElement(array, j), depth + 1);
      }
      return;
    }
    if (sparse && value.kind == kNumber && value.payload.number == 0) return;
    if (nextRow > rows) return;  // another table of the result may hold more cells than I has rows
    const ArrayRef row = host->GetElementArray(table, nextRow++);
    for (int32_t c = 0; c < depth; ++c) host->SetElement(row, c + 1, labels[c]);
    host->SetElement(row, depth + 1, value);
  }
};

/* A table of its own for one position: each row a body of its own, so
** writing one row leaves the others as they were. */
ArrayRef NewTable(PluginHostInterface *host, ObjectId i, int32_t rows, ObjectId j, int32_t columns) {
  ArrayRef table = host->NewArray(rows, 0);
  host->SetArrayIndex(table, i);
  for (int32_t r = 1; r <= rows; ++r) {
    ArrayRef row = host->NewArray(columns, 0);
    host->SetArrayIndex(row, j);
    for (int32_t c = 1; c <= columns; ++c) host->SetElementNumber(row, c, 0);
    host->SetElementArray(table, r, row);
  }
  return table;
}

struct Fill {
  PluginHostInterface *host;
  const Value *indexLists;
  bool sparse;
  ObjectId i, j;
  int32_t rows, columns;

  /* Writes the tables of `value` into `result`, which holds the tables
  ** `depth` unnamed levels down. Returns the filled value. */
  Value Level(const Value &value, const Value &result, int32_t depth) {
    if (depth == 0) {
      TableWriter writer{host, NewTable(host, i, rows, j, columns), indexLists, sparse, rows, 1, {}};
      writer.Visit(value, 0);
      Value table;
      table.SetArray(writer.table);
      return table;
    }
    const ArrayRef from = ValueAsArrayRef(value);
    ArrayRef to = ValueAsArrayRef(result);
    const int32_t n = host->ArraySize(from);
    for (int32_t k = 1; k <= n; ++k) {
      host->SetElement(to, k, Level(host->GetElement(from, k), host->GetElement(to, k), depth - 1));
    }
    return result;
  }
};

}  // namespace

Value *MDArrayToTable(Value *result, ArrayRef *arguments) {
  PluginHostInterface *host = PluginHost();
  const Value a = host->GetElement(*arguments, 1);
  const ObjectId i = host->GetElementObject(*arguments, 2);
  const Value l = host->GetElement(*arguments, 3);
  const Value iValue = host->GetObjectValue(i, 0);
  if (iValue.kind != kArray) throw xPluginError("MDArrayToTable(..): <<I>> is not an index.");
  bool allTexts = l.kind == kArray;
  const ArrayRef labels = allTexts ? ValueAsArrayRef(l) : ArrayRef();
  const int32_t m = allTexts ? host->ArraySize(labels) : 0;
  for (int32_t k = 1; k <= m && allTexts; ++k) allTexts = host->GetElementKind(labels, k) == kText;
  if (!allTexts) throw xPluginError("Third argument to MDArrayToTable(..) is not a 1-D array of index names");
  const ObjectId j = host->GetArrayIndex(labels);
  if (j == 0) throw xPluginError("Third argument to MDArrayToTable(..) can not be null-indexed.");
  const ArrayRef indexes = host->IndexListOfValue(a);
  const int32_t n = indexes.IsNull() ? 0 : host->ArraySize(indexes);
  if (m == 0) throw xPluginError("Zero labels in third parameter to MDArrayToTable");
  if (n + 1 < m || n > FixedValueList::kCapacity) {
    throw xPluginError(
        "Size of index <<L>> to MDArrayToTable does not agree with the number of dimensions of <<A>> (<<L>> must "
        "have size dims+1).");
  }

  // Named indexes go last, in L's order; the others to the front, the
  // innermost first. The last label stands for the value column.
  ArrayRef order = host->NewArray(n, 0);
  int32_t unnamed = 0;
  for (int32_t position = n; position >= 1; --position) {
    if (position % 128 == 0 && host->IsAborted()) return result;
    const ObjectId index = host->GetElementObject(indexes, position);
    char name[kNameBuffer] = {};
    host->GetObjectName(index, name, kNameBuffer);
    int32_t target = 0;
    for (int32_t label = 1; label <= m - 1 && target == 0; ++label) {
      if (label % 1024 == 0 && host->IsAborted()) return result;
      char text[kNameBuffer] = {};
      host->GetElementText(labels, label, text, kNameBuffer);
      if (std::strcmp(name, text) == 0) target = n - (m - 1) + label;
    }
    host->SetElementObject(order, target != 0 ? target : ++unnamed, index);
  }
  if (m + unnamed != n + 1) {
    throw xPluginError("A label in <<L>> does not correspond to an index of <<A>> in MDArrayToTable(..)");
  }
  const Value nested = host->ReorderDimensions(a, order);
  const int32_t rows = host->ArraySize(ValueAsArrayRef(iValue));
  const bool dense = IsDense(host, nested, unnamed, i, rows);

  // The unnamed levels, I and J must fit the 15 dimensions of an array.
  if (unnamed + 2 > FixedValueList::kCapacity) {
    throw xPluginError("MDArrayToTable(..): the table would have more than 15 dimensions.");
  }
  IndexIdSet dimensions{};
  for (int32_t k = 1; k <= unnamed; ++k) dimensions.ids[k - 1] = host->GetElementObject(order, k);
  dimensions.ids[unnamed] = i;
  dimensions.ids[unnamed + 1] = j;
  dimensions.count = static_cast<uint8_t>(unnamed + 2);
  Value zero;
  zero.SetNumber(0);
  const Value conformed = host->ConformToDimensions(&dimensions, zero);
  if (host->IsAborted()) return result;

  Value indexLists[FixedValueList::kCapacity];
  for (int32_t k = 1; k <= n - unnamed; ++k) {
    indexLists[k - 1] = host->GetObjectValue(host->GetElementObject(order, unnamed + k), 0);
    if (indexLists[k - 1].kind != kArray) {
      throw xPluginError("Internal MDArrayToTable error: an index of <<A>> evaluates to a non-tuple.");
    }
  }
  Fill fill{host, indexLists, !dense, i, j, rows, m};
  *result = fill.Level(nested, conformed, unnamed);
  return result;
}

}  // namespace vosk::tessaron
