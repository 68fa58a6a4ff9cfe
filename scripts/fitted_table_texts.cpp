/*
** fitted_table_texts.cpp - table definitions written for their indexes'
** current lengths.
*/
#include "scripts/fitted_table_texts.h"

#include <vector>

#include "evaluator/shape_predicates.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/index_elements.h"
#include "objects/value_text_attribute.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/output_sink.h"
#include "runtime/tex.h"
#include "runtime/value.h"

namespace vosk {

namespace {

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

bool IsReference(const Value &v) { return v.kind == kObjectId || v.kind == kObjectIdAlt || v.kind == kParameterRef; }

/* The cells of level t (over indexes[t]) laid out for the indexes as they
** stand, into out: a position that the old level has keeps its cell (at an
** outer level, its fitted inner levels), a new one holds Empty cells, so
** the result is rectangular as the reader builds it. resized is set when
** some level changes length. False when the layout cannot be had (an index
** without an element list, a level over another index than its own), and
** the text is then left as it is. */
bool FitLevel(const Value &old, const std::vector<ObjectId> &indexes, size_t t, Value &out, bool &resized) {
  const ObjectId x = indexes[t];
  const int32_t m = IndexListLength(x);
  if (m < 0) return false;
  const bool present = old.kind == kArray && old.Pointer() != nullptr;
  if (present && ArrayIndexOid(old) != x) return false;
  if (!present && old.kind != kEmpty) return false;
  const int32_t had = present ? ArrayLength(old) : 0;
  if (had != m) resized = true;
  ArrayRef level = MakeArray(m, false);
  if (level.IsNull()) return false;
  level.SetIndexOid(x);
  const ArrayRef from = present ? ValueAsArrayRef(old) : ArrayRef();
  for (int32_t i = 1; i <= m; ++i) {
    Value cell;
    if (i <= had) from.GetElement(i, cell);
    if (t + 1 == indexes.size()) {
      level.Body()->Element(i) = cell;
    } else if (!FitLevel(cell, indexes, t + 1, level.Body()->Element(i), resized)) {
      return false;
    }
  }
  ValueFromArrayRef(out, level);
  return true;
}

/* The text of the table call `definition` with its cells fitted to the
** indexes' lengths; empty when they already fit or cannot be fitted. */
Tex FittedText(ObjectId object, const Value &definition) {
  const int32_t last = ArrayLength(definition);
  std::vector<ObjectId> indexes;
  for (int32_t k = 1; k < last; ++k) {
    const Value &index = *ArrayValueElement(definition, k);
    if (!IsReference(index)) return Tex();
    indexes.push_back(index.Id());
  }
  if (indexes.empty()) return Tex();
  Value cells;
  bool resized = false;
  {
    // An index's elements may have to be computed; what that reports is
    // not part of the file being written.
    Tex discarded;
    OutputCapture capture(discarded);
    if (!FitLevel(*ArrayValueElement(definition, last), indexes, 0, cells, resized) || !resized || IsAborted())
      return Tex();
  }
  // The same call over the fitted cells; the index arguments are shared.
  ArrayRef tuple = MakeArray(last, false);
  if (tuple.IsNull()) return Tex();
  ValueAsArrayRef(definition).CopyDescriptorTo(tuple);
  for (int32_t k = 1; k < last; ++k) tuple.Body()->Element(k) = *ArrayValueElement(definition, k);
  tuple.Body()->Element(last) = cells;
  Value call;
  ValueFromArrayRef(call, tuple);
  Tex text = StoredValueText(call, object);
  return IsAborted() ? Tex() : text;
}

}  // namespace

FittedTableText::FittedTableText(ObjectId object, int32_t n, Value &stored) {
  if (n != kAttrDefinitionText || stored.kind != kText) return;
  const Value definition = GetAttributeCopy(object, kAttrDefinition);
  if (!IsTableCall(definition)) return;
  Tex text;
  {
    ErrorStateKeeper keeper;
    text = FittedText(object, definition);
  }
  if (text.IsEmpty()) return;
  stored_ = &stored;
  kept_ = stored;
  stored.SetText(text);
}

FittedTableText::~FittedTableText() {
  if (stored_ != nullptr) *stored_ = kept_;
}

}  // namespace vosk
