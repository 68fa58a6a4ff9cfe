/*
** eigen_decomposition.cpp - EigenDecomp: eigenvalues and eigenvectors of a
** symmetric matrix A[I, J] on newmat.
**
** The result runs over J, largest eigenvalue first; each element is a pair
** over the local index .item: the eigenvalue, and a Reference to its unit
** eigenvector over I. .item is made on the first call of an engine start
** and kept (with the reference its making hands over and one more, both
** given back when the plug-in is unloaded), so every result shares it.
*/
#include <cmath>

#include "newmat.h"
#include "newmatap.h"
#include "plugins/numerel/newmat_failures.h"
#include "plugins/numerel/array_values.h"
#include "plugins/numerel/numerel_function_table.h"
#include "plugins/numerel/numeric_arguments.h"
#include "plugins/support/value_accessors.h"

namespace vosk::numerel {

namespace {

/* Mirror entries may differ by rounding; beyond this A is not symmetric.
** The test asks for "within", so a pair whose difference is NaN (a NaN, or
** two infinities) is not symmetric either. */
constexpr double kSymmetryTolerance = 3e-9;

ObjectId itemIndexId = 0;

Value *Decompose(Value *result, const ArrayRef &a, ObjectId i, ObjectId j, int32_t n) {
  PluginHostInterface *host = PluginHost();
  NEWMAT::Matrix m(n, n);
  // A's outer level gives the rows, whichever index it is: for a symmetric
  // matrix the outcome is the same.
  for (int32_t r = 1; r <= n; ++r) {
    const Value row = host->GetElement(a, r);
    const ArrayRef cells = ValueAsArrayRef(row);
    for (int32_t c = 1; c <= n; ++c) m(r, c) = host->GetElementNumber(cells, c);
  }
  for (int32_t r = 1; r <= n; ++r)
    for (int32_t c = r + 1; c <= n; ++c)
      if (!(std::fabs(m(r, c) - m(c, r)) <= kSymmetryTolerance))
        throw xPluginError("The EigenDecomp function can only be used to decompose symmetric matrices.");
  NEWMAT::SymmetricMatrix s(n);
  for (int32_t r = 1; r <= n; ++r)
    for (int32_t c = r; c <= n; ++c) s(r, c) = m(r, c);
  NEWMAT::DiagonalMatrix d(n);
  NEWMAT::Matrix v(n, n);
  // An empty matrix has no eigenvalues; newmat refuses to reduce one.
  if (n > 0) NEWMAT::EigenValues(s, d, v);  // ascending eigenvalues

  if (itemIndexId == 0) {
    itemIndexId = host->DefineIndex(".item", "['value','vector']");
    host->AddObjectRef(itemIndexId);
  }
  ArrayRef pairs = host->NewArray(n, 0);
  host->SetArrayIndex(pairs, j);
  for (int32_t e = 1; e <= n; ++e) {
    ArrayRef vector = host->NewArray(n, 0);
    host->SetArrayIndex(vector, i);
    for (int32_t k = 1; k <= n; ++k) host->SetElementNumber(vector, k, v(k, e));
    ArrayRef pair = host->NewArray(2, 0);
    host->SetArrayIndex(pair, itemIndexId);
    host->SetElementNumber(pair, 1, d(e));
    host->SetElement(pair, 2, ReferenceTo(ArrayValue(vector)));
    host->SetElement(pairs, n - e + 1, ArrayValue(pair));
  }
  result->SetArray(pairs);
  return result;
}

}  // namespace

void ForgetItemIndex(bool giveBack) {
  // Both references the plug-in holds are given back, the one making the
  // local index handed over and the one added to it, so the engine can
  // free the index when it closes.
  if (giveBack && itemIndexId != 0) {
    ReleaseIndexRef(itemIndexId);
    ReleaseIndexRef(itemIndexId);
  }
  itemIndexId = 0;
}

Value *EigenDecomp(Value *result, ArrayRef *arguments) {
  PluginHostInterface *host = PluginHost();
  const Value a = host->GetElement(*arguments, 1);
  const ObjectId i = host->GetElementObject(*arguments, 2);
  const ObjectId j = host->GetElementObject(*arguments, 3);
  const int32_t n = IndexLength(i);
  if (IndexLength(j) != n)
    throw xPluginError(
        "The matrix to EigenDecomp is not square, i.e., the two dimensions are not the same length.");
  const ArrayRef cells = ValueAsArrayRef(a);
  return WithNewmat([&] { return Decompose(result, cells, i, j, n); });
}

}  // namespace vosk::numerel
