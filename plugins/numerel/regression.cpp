/*
** regression.cpp - Regression: general linear least squares by singular
** value decomposition.
**
** Y over I is fitted by the basis functions B over I and K; the result is
** the coefficients over K of smallest length among the least-squares
** solutions, so a rank-deficient B still has an answer. The index checks
** all come before any element is read. A long fill polls the abort flag
** every 1024 rows and between the stages; an abort ends with Empty.
**
** newmat runs with C++ exceptions: exhausted memory becomes the plug-in's
** out-of-memory error, any other newmat failure an error with newmat's
** text; the host's own exceptions pass through unchanged.
*/
#include <algorithm>
#include <cmath>

#include "newmat.h"
#include "newmatap.h"
#include "plugins/numerel/newmat_failures.h"
#include "plugins/numerel/numerel_function_table.h"
#include "plugins/numerel/numeric_arguments.h"
#include "plugins/support/value_accessors.h"

namespace vosk::numerel {

namespace {

/* Singular values this far below the largest are taken as 0. */
constexpr double kSingularThreshold = 1e-10;
constexpr int32_t kAbortPollRows = 1024;

bool Aborted() { return PluginHost()->IsAborted() != 0; }

Value *Ended(Value *result) {
  *result = Value();
  return result;
}

/* The number of elements of an index, or raise `message` when its element
** list is not an array. */
int32_t IndexLength(ObjectId index, const char *message) {
  const Value elements = PluginHost()->GetIndexElements(index);
  if (elements.kind != kArray) throw xPluginError(message);
  return PluginHost()->ArraySize(ValueAsArrayRef(elements));
}

Value *Solve(Value *result, const Value &y, const Value &b, ObjectId k, int32_t rows, int32_t columns) {
  PluginHostInterface *host = PluginHost();
  const ArrayRef bRows = ValueAsArrayRef(b);
  const ArrayRef yCells = ValueAsArrayRef(y);
  NEWMAT::Matrix u(rows, columns);
  u = 0.0;  // a row shorter than K leaves 0 in its unfilled entries
  for (int32_t i = 1; i <= rows; ++i) {
    if (i % kAbortPollRows == 1 && Aborted()) return Ended(result);
    const Value row = host->GetElement(bRows, i);
    if (row.kind != kArray) throw xPluginError("Regression:<<B>> is not a rectangular 2-D array.");
    const ArrayRef cells = ValueAsArrayRef(row);
    const int32_t filled = std::min(columns, host->ArraySize(cells));
    for (int32_t j = 1; j <= filled; ++j) u(i, j) = host->GetElementNumber(cells, j);
  }
  if (Aborted()) return Ended(result);

  NEWMAT::DiagonalMatrix d(columns);
  NEWMAT::Matrix v(columns, columns);
  // No basis function: no singular value to read, and the fit has no
  // coefficient; the answer is the empty list over K.
  if (columns > 0) NEWMAT::SVD(u, d, u, v, true, true);
  if (Aborted()) return Ended(result);

  double largest = columns > 0 ? d(1) : 0.0;
  for (int32_t j = 2; j <= columns; ++j)
    if (d(j) >= largest) largest = d(j);
  for (int32_t j = 1; j <= columns; ++j) {
    const double ratio = d(j) / largest;
    // NaN when every singular value is 0: nothing is kept.
    d(j) = (std::isnan(ratio) || std::fabs(ratio) < kSingularThreshold) ? 0.0 : 1.0 / d(j);
  }
  if (Aborted()) return Ended(result);

  NEWMAT::ColumnVector c(columns);
  c = 0.0;
  for (int32_t j = 1; j <= columns; ++j) {
    if (d(j) == 0) continue;
    double s = 0;
    for (int32_t i = 1; i <= rows; ++i) s += u(i, j) * host->GetElementNumber(yCells, i);
    const double t = s * d(j);
    for (int32_t m = 1; m <= columns; ++m) c(m) += t * v(m, j);
  }
  if (Aborted()) return Ended(result);

  IndexIdSet overK{};
  IndexIdSet::Insert(k, &overK);
  const Value coefficients = host->ConformToDimensions(&overK, Value());
  const ArrayRef cells = ValueAsArrayRef(coefficients);
  for (int32_t j = 1; j <= columns; ++j) host->SetElementNumber(cells, j, c(j));
  *result = coefficients;
  return result;
}

}  // namespace

Value *Regression(Value *result, ArrayRef *arguments) {
  PluginHostInterface *host = PluginHost();
  const Value y = host->GetElement(*arguments, 1);
  Value b = host->GetElement(*arguments, 2);
  const ObjectId i = host->GetElementObject(*arguments, 3);
  const ObjectId k = host->GetElementObject(*arguments, 4);

  const ArrayRef yIndexes = host->IndexListOfValue(y);
  if (host->ArraySize(yIndexes) != 1 || host->GetElementObject(yIndexes, 1) != i)
    throw xPluginError(
        "First arg <<Y>> to Regression is not indexed properly.  It must have <<I>> as an index and must not have "
        "<<K>> as an index.");
  const ArrayRef bIndexes = host->IndexListOfValue(b);
  const ObjectId outer = host->ArraySize(bIndexes) == 2 ? host->GetElementObject(bIndexes, 1) : 0;
  const ObjectId inner = host->ArraySize(bIndexes) == 2 ? host->GetElementObject(bIndexes, 2) : 0;
  if (!((outer == i && inner == k) || (outer == k && inner == i)) || i == k)
    throw xPluginError(
        "Second arg <<B>> to Regression is not indexed properly.  It must have both <<I>> and <<K>> as indexes.");
  if (outer == k) {
    // Rows over I, columns over K.
    host->SetElementObject(bIndexes, 1, i);
    host->SetElementObject(bIndexes, 2, k);
    b = host->ReorderDimensions(b, bIndexes);
  }
  const int32_t rows = IndexLength(i, "Third arg <<I>> to Regression does not evaluate to a list");
  const int32_t columns = IndexLength(k, "Fourth arg <<K>> to Regression does not evaluate to a list");

  return WithNewmat([&] { return Solve(result, y, b, k, rows, columns); });
}

}  // namespace vosk::numerel
