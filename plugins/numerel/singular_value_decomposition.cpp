/*
** singular_value_decomposition.cpp - SingularValueDecomp: A[I, J] = U W V^t
** on newmat, answered as three References over SVDINDEX.
**
** U runs over (I, J), W and V over (J, J2); V's row j is the j-th right
** singular vector laid out along J2. The singular values stay in the order
** newmat gives them. An A constant along I or J is repeated along it, so
** the results always have their full shape.
*/
#include <cstring>
#include <functional>
#include <string>

#include "newmat.h"
#include "newmatap.h"
#include "plugins/numerel/newmat_failures.h"
#include "plugins/numerel/array_values.h"
#include "plugins/numerel/numerel_function_table.h"
#include "plugins/numerel/numeric_arguments.h"
#include "plugins/support/value_accessors.h"

namespace vosk::numerel {

namespace {

/* Room for a composed message, the identifiers included. */
constexpr int32_t kMessageRoom = 100;

std::string NameOf(ObjectId id, int32_t room) {
  char buffer[kMessageRoom] = {};
  if (room <= 0) return "";
  PluginHost()->GetObjectName(id, buffer, room);
  buffer[kMessageRoom - 1] = 0;
  return buffer;
}

/* "Index <first><middle><second>", cut to the message room. */
std::string Composed(ObjectId first, const char *middle, ObjectId second) {
  std::string text = "Index ";
  text += NameOf(first, kMessageRoom - static_cast<int32_t>(text.size()));
  text += middle;
  if (text.size() < static_cast<size_t>(kMessageRoom))
    text += NameOf(second, kMessageRoom - static_cast<int32_t>(text.size()));
  return text.substr(0, kMessageRoom - 1);
}

/* A two-level array over `rowIndex` and `columnIndex`, nested in ascending
** order of index id as the engine nests every value. */
Value Grid(ObjectId rowIndex, int32_t rows, ObjectId columnIndex, int32_t columns,
           const std::function<double(int32_t, int32_t)> &cell) {
  PluginHostInterface *host = PluginHost();
  const bool rowsOuter = rowIndex < columnIndex;
  const ObjectId outerIndex = rowsOuter ? rowIndex : columnIndex;
  const ObjectId innerIndex = rowsOuter ? columnIndex : rowIndex;
  const int32_t outerLength = rowsOuter ? rows : columns;
  const int32_t innerLength = rowsOuter ? columns : rows;
  ArrayRef outer = host->NewArray(outerLength, 0);
  host->SetArrayIndex(outer, outerIndex);
  for (int32_t o = 1; o <= outerLength; ++o) {
    ArrayRef inner = host->NewArray(innerLength, 0);
    host->SetArrayIndex(inner, innerIndex);
    for (int32_t n = 1; n <= innerLength; ++n)
      host->SetElementNumber(inner, n, rowsOuter ? cell(o, n) : cell(n, o));
    host->SetElement(outer, o, ArrayValue(inner));
  }
  return ArrayValue(outer);
}

bool RunsOver(const Value &v, ObjectId index) {
  return v.kind == kArray && PluginHost()->GetArrayIndex(ValueAsArrayRef(v)) == index;
}

/* Cell (r, c) of A over (I, J), whichever of the two is A's outer level
** (the engine hands A in ascending index-id order); a level A lacks is
** repeated along it. */
double Cell(const Value &a, ObjectId i, ObjectId j, int32_t r, int32_t c) {
  PluginHostInterface *host = PluginHost();
  const bool iOuter = RunsOver(a, i);
  if (!iOuter && !RunsOver(a, j)) return ValueAsNumber(a);
  const Value inner = host->GetElement(ValueAsArrayRef(a), iOuter ? r : c);
  if (!RunsOver(inner, iOuter ? j : i)) return ValueAsNumber(inner);
  return host->GetElementNumber(ValueAsArrayRef(inner), iOuter ? c : r);
}

Value *Decompose(Value *result, const Value &a, ObjectId i, ObjectId j, ObjectId j2, int32_t m, int32_t n) {
  PluginHostInterface *host = PluginHost();
  NEWMAT::Matrix am(m, n);
  for (int32_t r = 1; r <= m; ++r)
    for (int32_t c = 1; c <= n; ++c) am(r, c) = Cell(a, i, j, r, c);
  NEWMAT::DiagonalMatrix d(n);
  NEWMAT::Matrix u(m, n);
  NEWMAT::Matrix v(n, n);
  NEWMAT::SVD(am, d, u, v, true, true);

  const Value uGrid = Grid(i, m, j, n, [&](int32_t r, int32_t c) { return u(r, c); });
  const Value wGrid = Grid(j, n, j2, n, [&](int32_t r, int32_t c) { return r == c ? d(r) : 0.0; });
  const Value vGrid = Grid(j, n, j2, n, [&](int32_t r, int32_t c) { return v(c, r); });
  ArrayRef triple = host->NewArray(3, 0);
  host->SetArrayIndex(triple, SvdIndex());
  host->SetElement(triple, 1, ReferenceTo(uGrid));
  host->SetElement(triple, 2, ReferenceTo(wGrid));
  host->SetElement(triple, 3, ReferenceTo(vGrid));
  result->SetArray(triple);
  return result;
}

}  // namespace

Value *SingularValueDecomp(Value *result, ArrayRef *arguments) {
  PluginHostInterface *host = PluginHost();
  const Value a = host->GetElement(*arguments, 1);
  const ObjectId i = host->GetElementObject(*arguments, 2);
  const ObjectId j = host->GetElementObject(*arguments, 3);
  const ObjectId j2 = host->GetElementObject(*arguments, 4);
  if (j2 == j)
    throw xPluginError(
        "The third and fourth parameters of SingularValueDecomp specify the same index. They must specify two "
        "different indexes of the same length");
  if (i == j)
    throw xPluginError(
        "The second and third parameters of SingularValueDecomp specify the same index. They must specify two "
        "different indexes");
  const int32_t m = IndexLength(i);
  const int32_t n = IndexLength(j);
  if (IndexLength(j2) != n)
    throw xPluginError(Composed(j2, " must be the same length as index ", j).c_str());
  if (m < n) throw xPluginError(Composed(i, " must be at least as long as index ", j).c_str());
  return WithNewmat([&] { return Decompose(result, a, i, j, j2, m, n); });
}

}  // namespace vosk::numerel
