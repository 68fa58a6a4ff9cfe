/*
** tessaron_table_to_array.cpp - MDTable: a table whose rows name cells by
** their labels turned back into an array. Cells no row names take the
** default; cells several rows name are combined by one of the engine's
** reducing built-ins, which the engine evaluates for us.
*/
#include <charconv>
#include <cstring>
#include <strings.h>

#include "plugins/support/plugin_handles.h"
#include "plugins/support/plugin_memory.h"
#include "plugins/support/value_accessors.h"
#include "plugins/tessaron/tessaron_functions.h"

namespace vosk::tessaron {

namespace {

// MDTable reorders the table so that rows are outermost and columns next, settles the index ids of
// the result, builds a nested Empty array over them and drops each row's last column into the cell
// its other columns name. Values that meet in one cell are gathered in an array marked
// kTupleOfBuiltin, while the levels of the result are arrays by index. A final walk relies on that
// mark to tell the two apart, reduces the gathered values and fills the gaps with the default. The
// reduction tuple is shared between calls.
constexpr int32_t kNameBuffer = 80;
// The longest text accepted, without its terminator; the buffer that receives it is one larger.
constexpr int32_t kConglomerationBuffer = 20;
constexpr int32_t kNameLookupClass = 6;

// Pairs the word a user writes with the code that goes into the reduction tuple's descriptorCode.
struct Conglomeration {
  const char *name;
  int32_t builtin;
};
/* Compared in this order, without regard to case; the first is the default. */
constexpr Conglomeration kConglomerations[] = {
    {"sum", 26}, {"average", 27}, {"min", 13}, {"max", 14}, {"product", 28},
};

/* The argument tuple of one reduction, made at first use and kept until
** the plug-in unloads (it then holds no element). */
ArrayRef reduction;

bool IsId(int32_t kind) { return kind == kObjectId || kind == kObjectIdAlt || kind == kParameterRef; }

int32_t ConglomerationCode(PluginHostInterface *host, const ArrayRef &arguments) {
  const int32_t length = host->GetElementText(arguments, 5, nullptr, 0);
  // Checked before copying, so an overlong text is refused outright and cannot be cut down to
  // something that matches.
  if (length > kConglomerationBuffer) {
    throw xPluginError("Illegal conglomeration function (4th parameter) passed to MDTable.");
  }
  char text[kConglomerationBuffer + 1] = {};
  host->GetElementText(arguments, 5, text, sizeof text);
  for (const Conglomeration &c : kConglomerations) {
    if (strcasecmp(text, c.name) == 0) return c.builtin;
  }
  throw xPluginError("Illegal conglomeration function passed as 4th parameter to MDTable.");
}

/* Moves the entry `id` of `list` to `to`, those between moving one place
** back; false when it is not at `to` or after. */
bool MoveTo(PluginHostInterface *host, ArrayRef &list, ObjectId id, int32_t to) {
  // The search starts at `to`, which leaves the entries already settled before it alone. From [I,
  // Cols, Rows], moving Rows to 1 gives [Rows, I, Cols], and moving Cols to 2 gives [Rows, Cols,
  // I].
  const int32_t n = host->ArraySize(list);
  for (int32_t k = to; k <= n; ++k) {
    if (host->GetElementObject(list, k) != id) continue;
    for (int32_t p = k; p > to; --p) host->SetElementObject(list, p, host->GetElementObject(list, p - 1));
    host->SetElementObject(list, to, id);
    return true;
  }
  return false;
}

/* The index ids of the result, from Vars or from Cols's labels. */
ArrayRef SettleVars(PluginHostInterface *host, const ArrayRef &arguments, int32_t argumentCount,
                    const ArrayRef &columns) {
  // The last column holds the value, so n columns call for n - 1 indexes; the loops and the length
  // check below follow from that.
  const int32_t n = host->ArraySize(columns);
  Value vars = argumentCount >= 4 ? host->GetElement(arguments, 4) : Value();
  // A parameter reference is replaced by the object it stands for and then treated like an index
  // passed directly.
  if (vars.kind == kParameterRef) {
    const ObjectId id = host->ValueToObjectId(&vars);
    vars.SetKind(kObjectId);
    vars.SetObjectId(id);
  }
  ArrayRef list;
  if (vars.kind == kEmpty) {
    // Keeps the size from going negative when Cols has no elements.
    list = host->NewArray(n > 1 ? n - 1 : 0, 0);
    for (int32_t k = 1; k <= n - 1; ++k) {
      if (k % 1024 == 0 && host->IsAborted()) throw xPluginQuietAbort();
      const int32_t kind = host->GetElementKind(columns, k);
      if (IsId(kind)) {
        host->SetElementObject(list, k, host->GetElementObject(columns, k));
      } else if (kind == kText) {
        char name[kNameBuffer] = {};
        host->GetElementText(columns, k, name, kNameBuffer);
        const ObjectId id = host->Reserved50(name, kNameLookupClass);
        if (id == 0) throw xPluginError("An index listed in the third parameter to MDTable was not found.");
        host->SetElementObject(list, k, id);
      } else {
        throw xPluginError("The fourth parameter to MDTable must be a list of identifiers");
      }
    }
  } else if (vars.kind == kObjectId) {
    const Value elements = host->GetIndexElements(vars.Id());
    if (elements.kind != kArray) {
      throw xPluginError("The fourth parameter to MDTable is not an array or list of index identifiers");
    }
    const ArrayRef source = ValueAsArrayRef(elements);
    // The ids are written back into `list` further down, so it is made a copy and the index's own
    // elements are left alone.
    host->CopyArray(&source, &list);
  } else {
    const ArrayRef source = ValueAsArrayRef(vars);
    host->CopyArray(&source, &list);
  }
  // Four columns need exactly three entries. With no columns n - 1 is -1, which no size equals, so
  // that case ends here too.
  if (host->ArraySize(list) != n - 1) {
    throw xPluginError(
        "The fourth parameter to MDTable, <<Vars>>, is the wrong length.  Its length must be one less than the "
        "length of <<Cols>>.");
  }
  for (int32_t k = 1; k <= n - 1; ++k) {
    const Value element = host->GetElement(list, k);
    // Copied entries may be of other kinds and are turned into ids here. After this loop each
    // entry names an index that evaluates to a list, which EmptyLevels takes for granted.
    const ObjectId id = IsId(element.kind) ? element.Id() : host->ValueToObjectId(&element);
    if (id == 0 || host->GetIndexElements(id).kind != kArray) {
      throw xPluginError("The fourth parameter to MDTable is not a list of index identifiers.");
    }
    host->SetElementObject(list, k, id);
  }
  // A single column passes the length check with an empty list. It must stop here because
  // EmptyLevels reads the first entry unconditionally.
  if (n - 1 == 0) {
    throw xPluginError(
        "The fourth argument of MDTable must either be a 1-dimensional table of variables, or a variable which is "
        "defined to be a 1-dimensional table of variables");
  }
  return list;
}

/* An Empty array over vars[from..], each level a body of its own. */
ArrayRef EmptyLevels(PluginHostInterface *host, const ArrayRef &vars, int32_t from) {
  const ObjectId index = host->GetElementObject(vars, from);
  const int32_t n = host->ArraySize(ValueAsArrayRef(host->GetIndexElements(index)));
  ArrayRef level = host->NewArray(n, 0);
  // Place reads this index back to find the labels of the level.
  host->SetArrayIndex(level, index);
  if (from < host->ArraySize(vars)) {
    // Each position gets a fresh array from its own recursive call; a shared one would make a
    // value placed under one label appear under the others. Indexes of 2, 3 and 4 elements give
    // one outer, two middle and six inner arrays.
    for (int32_t k = 1; k <= n; ++k) host->SetElementArray(level, k, EmptyLevels(host, vars, from + 1));
  }
  return level;
}

/* A Number matches a Text by its "%lf" form, always with a '.'. */
bool NumberMatchesText(PluginHostInterface *host, double number, const Value &text) {
  char printed[400] = {};
  // to_chars ignores the locale and writes no terminator; the zeroed buffer and the byte held back
  // supply it. The largest double needs 309 digits before the point, so 400 is enough. The number
  // 1 is compared as "1.000000".
  std::to_chars(printed, printed + sizeof printed - 1, number, std::chars_format::fixed, 6);
  const Value mine = host->MakeText(printed);
  return host->TextsEqual(ValueAsText(mine), ValueAsText(text)) != 0;
}

// Two numbers must be exactly equal, so NaN matches no label. A mixed pair is compared as text
// whichever side the number is on, and any other kind on either side is an error.
bool EntryMatches(PluginHostInterface *host, const Value &entry, const Value &label) {
  if (entry.kind == kNumber && label.kind == kNumber) return entry.payload.number == label.payload.number;
  if (entry.kind == kNumber && label.kind == kText) return NumberMatchesText(host, entry.payload.number, label);
  if (entry.kind == kText && label.kind == kNumber) return NumberMatchesText(host, label.payload.number, entry);
  if (entry.kind == kText && label.kind == kText) {
    return host->TextsEqual(ValueAsText(entry), ValueAsText(label)) != 0;
  }
  throw xPluginError("The first argument of the MDTable function contains illegal entries.");
}

/* Puts `value` into the cell the row's columns k.. name below `level`. */
void Place(PluginHostInterface *host, ArrayRef &level, const ArrayRef &row, int32_t k, int32_t columns,
           const Value &value) {
  const Value elements = host->GetIndexElements(host->GetArrayIndex(level));
  if (k < columns - 1 && elements.kind != kArray) {
    throw xPluginError("The first argument of MDTable must be a 2-dimensional table of positions.");
  }
  const ArrayRef labels = ValueAsArrayRef(elements);
  const Value entry = host->GetElement(row, k);
  const int32_t n = host->ArraySize(labels);
  int32_t at = 0;
  // Stops at the first match, so when an index repeats a label the later position is not filled by
  // the rows.
  for (int32_t j = 1; j <= n && at == 0; ++j) {
    if (j % 1024 == 0 && host->IsAborted()) throw xPluginQuietAbort();
    if (EntryMatches(host, entry, host->GetElement(labels, j))) at = j;
  }
  if (at == 0) {
    if (k == columns - 1) return;  // a last coordinate naming no label leaves the row out
    throw xPluginError("The positions specified in the first argument of MDTable does not exist.");
  }
  if (k < columns - 1) {
    ArrayRef inner = host->GetElementArray(level, at);
    Place(host, inner, row, k + 1, columns, value);
    // Stores the array the recursive call worked on, so the level holds the updated inner array.
    host->SetElementArray(level, at, inner);
    return;
  }
  const Value cell = host->GetElement(level, at);
  // Empty means no value has been placed yet. A row whose own value is Empty leaves the cell in
  // that state, and the next row to name it counts as the first.
  if (cell.kind == kEmpty) {
    host->SetElement(level, at, value);
    return;
  }
  // Several rows name this cell: keep their values in row order.
  const int32_t held = cell.kind == kArray ? host->ArraySize(ValueAsArrayRef(cell)) : 1;
  // The list is rebuilt one longer for each further row: 5, then 3, then 7 in one cell goes from 5
  // to [5, 3] to [5, 3, 7].
  ArrayRef duplicates = host->NewArray(held + 1, 0);
  for (int32_t p = 1; p <= held; ++p) {
    host->SetElement(duplicates, p, cell.kind == kArray ? host->GetElement(ValueAsArrayRef(cell), p) : cell);
  }
  host->SetElement(duplicates, held + 1, value);
  // Marks the array as gathered values and not a level of the result, which is what Conglomerate
  // tests. The code stays 0 because the reducing built-in is filled in on the reduction tuple
  // instead.
  duplicates.Body()->descriptorKind = kTupleOfBuiltin;
  duplicates.Body()->descriptorCode = 0;
  host->SetElementArray(level, at, duplicates);
}

Value Conglomerate(PluginHostInterface *host, const Value &value, const Value &fallback, int32_t code) {
  // A null taken from the table is replaced by the default just like a cell no row named.
  if (value.kind == kEmpty || value.kind == kNull) return fallback;
  if (value.kind != kArray) return value;
  ArrayRef array = ValueAsArrayRef(value);
  if (array.Body()->descriptorKind == kByIndex) {
    const int32_t n = host->ArraySize(array);
    for (int32_t k = 1; k <= n; ++k) {
      if (k % 1024 == 0 && host->IsAborted()) return Value();
      // Results are written into the same array, so the structure built by EmptyLevels is reused
      // and `value` can be returned afterwards.
      host->SetElement(array, k, Conglomerate(host, host->GetElement(array, k), fallback, code));
    }
    return value;
  }
  // A list of duplicates: over the unnamed dimension, the argument of the
  // reducing built-in.
  array.Body()->descriptorKind = kByIndex;
  array.Body()->descriptorCode = 0;
  if (reduction.IsNull()) reduction = host->NewArray(1, 0);
  reduction.Body()->descriptorKind = kTupleOfBuiltin;
  // Set again for each reduction because the tuple is reused and an earlier call may have left
  // another code. With [5, 3] in the tuple, code 26 yields the sum 8 and code 27 the average 4.
  reduction.Body()->descriptorCode = code;
  host->SetElement(reduction, 1, value);
  Value call;
  call.SetArray(reduction);
  const Value reduced = host->EvaluateValue(call, 0);
  // Lets go of the gathered values so the kept tuple does not hold on to them between reductions.
  host->SetElement(reduction, 1, Value());
  return reduced;
}

}  // namespace

// PluginUnload calls this before it clears the host pointer. The null left behind makes
// Conglomerate create a new tuple after a later load.
void ReleaseReductionArray() { reduction.Reset(nullptr); }

Value *MDTable(Value *result, ArrayRef *arguments) {
  PluginHostInterface *host = PluginHost();
  const int32_t argumentCount = host->ArraySize(*arguments);
  // Settled before the table is looked at, so an unknown function name fails early. Empty in fifth
  // place selects the default, which lets a caller give a sixth argument without a fifth.
  const int32_t code = argumentCount >= 5 && host->GetElementKind(*arguments, 5) != kEmpty
                           ? ConglomerationCode(host, *arguments)
                           : kConglomerations[0].builtin;
  Value table = host->GetElement(*arguments, 1);
  if (table.kind == kObjectId) table = host->GetObjectValue(table.Id(), host->CallMode());
  const ObjectId rows = host->GetElementObject(*arguments, 2);
  const ObjectId cols = host->GetElementObject(*arguments, 3);
  if (rows == 0) throw xPluginError("The second parameter to MDTable must be an index variable");
  if (cols == 0) throw xPluginError("The third parameter to MDTable must be an index variable");
  ArrayRef order = host->IndexListOfValue(table);
  if (order.IsNull() || host->ArraySize(order) < 2) {
    throw xPluginError("The first parameter of MDTable must be a 2-D table");
  }
  if (host->IsAborted()) return result;
  if (!MoveTo(host, order, rows, 1)) {
    throw xPluginError("The first parameter to MDTable must be indexed by <<Rows>> (the 2nd parameter)");
  }
  // Searching from position 2 also rejects the same index given for both Rows and Cols, since it
  // already sits at position 1.
  if (!MoveTo(host, order, cols, 2)) {
    throw xPluginError("The first parameter to MDTable must be indexed by <<Cols>> (the 3rd parameters)");
  }
  const Value nested = host->ReorderDimensions(table, order);
  if (host->IsAborted()) return result;
  if (host->GetIndexElements(rows).kind != kArray) {
    throw xPluginError("The second parameter of MDTable must be an index variable that evaluates to a list");
  }
  const Value columnValue = host->GetIndexElements(cols);
  if (columnValue.kind != kArray) {
    throw xPluginError("The third parameter of MDTable must be an index variable that evaluates to a list");
  }
  // SettleVars and Place signal an abort by throwing, as Place may be several levels deep; the
  // handler below turns that into an ordinary return.
  try {
    const ArrayRef vars = SettleVars(host, *arguments, argumentCount, ValueAsArrayRef(columnValue));
    ArrayRef cells = EmptyLevels(host, vars, 1);
    const ArrayRef tableRows = ValueAsArrayRef(nested);
    const int32_t n = host->ArraySize(tableRows);
    for (int32_t r = 1; r <= n; ++r) {
      if (r % 128 == 0 && host->IsAborted()) return result;
      const ArrayRef row = host->GetElementArray(tableRows, r);
      const int32_t columns = host->ArraySize(row);
      // The last column is the value and the ones before it are coordinates. A row 1, 2, 1, 3 has
      // four columns, so 3 goes to position 1 of level 2 inside level 1 when the labels are [1,
      // 2].
      Place(host, cells, row, 1, columns, host->GetElement(row, columns));
    }
    Value filled;
    filled.SetArray(cells);
    // Without a sixth argument the default is Empty, so cells no row named remain Empty.
    const Value fallback = argumentCount >= 6 ? host->GetElement(*arguments, 6) : Value();
    *result = Conglomerate(host, filled, fallback, code);
  } catch (const xPluginQuietAbort &) {
    // An abort is no failure: the result stays Empty.
  }
  return result;
}

}  // namespace vosk::tessaron
