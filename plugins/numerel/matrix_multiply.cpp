/*
** matrix_multiply.cpp - MatrixMultiply: the product of A[aRow, aCol] and
** B[bRow, bCol], indexed by aRow and bCol.
**
** The engine nests a value's levels in ascending order of index id, so the
** level holding an argument's rows is the outer one exactly when the row
** index was made first; each element read swaps row and column otherwise.
** The result is always built with aRow outer and bCol inner.
*/
#include <utility>

#include "plugins/numerel/array_values.h"
#include "plugins/numerel/numerel_function_table.h"
#include "plugins/numerel/numeric_arguments.h"
#include "plugins/support/value_accessors.h"

namespace vosk::numerel {

namespace {

ObjectId IndexAt(ArrayRef *arguments, int32_t position) {
  const Value v = PluginHost()->GetElement(*arguments, position);
  return ValueAsObjectId(v);
}

/* One matrix argument and the nesting of its two levels. */
struct Matrix {
  ArrayRef cells;
  bool columnOuter;

  /* Element (row, column), both from 1. A level that is not an array or a
  ** cell that is not a number throws xTypeMismatch; a short array reads
  ** Empty, so it throws too rather than reading past its end. */
  double At(int32_t row, int32_t column) const {
    if (columnOuter) std::swap(row, column);
    const Value outer = PluginHost()->GetElement(cells, row);
    const Value inner = PluginHost()->GetElement(ValueAsArrayRef(outer), column);
    return ValueAsNumber(inner);
  }
};

Matrix MatrixAt(ArrayRef *arguments, int32_t position, ObjectId rowIndex, ObjectId columnIndex) {
  const Value v = PluginHost()->GetElement(*arguments, position);
  return {ValueAsArrayRef(v), rowIndex > columnIndex};
}

}  // namespace

Value *MatrixMultiply(Value *result, ArrayRef *arguments) {
  PluginHostInterface *host = PluginHost();
  const ObjectId aRow = IndexAt(arguments, 2);
  const ObjectId aCol = IndexAt(arguments, 3);
  const ObjectId bRow = IndexAt(arguments, 5);
  const ObjectId bCol = IndexAt(arguments, 6);
  const Matrix a = MatrixAt(arguments, 1, aRow, aCol);
  const Matrix b = MatrixAt(arguments, 4, bRow, bCol);
  const int32_t rows = IndexLength(aRow);
  const int32_t inner = IndexLength(aCol);
  const int32_t columns = IndexLength(bCol);
  if (inner != IndexLength(bRow))
    throw xPluginError("The number of columns of A must match the number of rows of B in MatMult");

  ArrayRef product = host->NewArray(rows, 0);
  host->SetArrayIndex(product, aRow);
  for (int32_t i = 1; i <= rows; ++i) {
    ArrayRef row = host->NewArray(columns, 0);
    host->SetArrayIndex(row, bCol);
    for (int32_t j = 1; j <= columns; ++j) {
      double sum = 0;
      for (int32_t k = 1; k <= inner; ++k) sum += a.At(i, k) * b.At(k, j);
      host->SetElementNumber(row, j, sum);
    }
    host->SetElement(product, i, ArrayValue(row));
  }
  result->SetArray(product);
  return result;
}

}  // namespace vosk::numerel
