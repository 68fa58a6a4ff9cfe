/*
** matrix_functions.cpp - the matrix built-ins: preparing the argument into
** a working matrix (J innermost, I right outside it), walking the other
** indexes, and the four kernels.
**
** The kernels read a slice into a dense row-major copy and write their
** result as new arrays, so the argument is never changed and a level that
** stands for all its positions (a constant body, as a value that does not
** vary along I or J is expanded to) reads as the rows it stands for: the
** four functions then give the true matrix's result.
*/
#include "functions/array/matrix_functions.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "evaluator/array_abstraction.h"
#include "evaluator/builtin_families.h"
#include "evaluator/callables.h"
#include "functions/array/call_arguments.h"
#include "functions/array/dimensions.h"
#include "functions/array/reorder_dimensions.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/index_elements.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "runtime/messages.h"
#include "runtime/object_names.h"
#include "runtime/value.h"

namespace vosk {

namespace {

/* A pivot is negligible, and the matrix singular, when beside the largest
** magnitude of its row in the equilibrated matrix it is no more than the
** rounding error that n steps of elimination leave: n times this many units
** in the last place. */
constexpr double kNegligiblePivotUlps = 16;

/* Items of catalogue list 1019 reported by the matrix functions. */
constexpr uint16_t kWrongArgumentCount = 30;
constexpr uint16_t kObsoleteFormTooFewDimensions = 46;
constexpr uint16_t kMatrixIndexesMismatch = 47;
constexpr uint16_t kMatrixNotSymmetric = 56;
constexpr uint16_t kMatrixNotPositiveDefinite = 57;

struct MatrixCall {
  int32_t id;
  ObjectId rows;     // I
  ObjectId columns;  // J
  int32_t n;
};

NameText NameOf(ObjectId id) { return CurrentObjectNameServices().objectName(id); }

CName BuiltinCName(int32_t id) { return NameToCString(NameOf(BuiltinOid(kClassBuiltinFunction, id)).LowerTail()); }

void ReportObsoleteFormTooDeep(int32_t id) {
  std::string text = "An array of more than 2 dimensions passed to an obsolete form of ";
  text += BuiltinCName(id).c_str();
  text += ".\rInclude two index arguments to indicate the dimensions of the matrix.";
  ReportText(text, MessageClass::EvaluationError);
}

/* value with I and J, where it lacks them, as constant levels (one element
** standing for every position) at the places that keep its levels in
** ascending index order. Wrapping the whole value instead would put a named
** level outside a list's unnamed dimension, a nesting that re-nesting it
** refuses as holding more than one null index. */
void ExpandOverIndexes(Value &value, const MatrixCall &call) {
  IndexIdSet wanted{};
  IndexIdSet::Insert(call.rows, &wanted);
  IndexIdSet::Insert(call.columns, &wanted);
  bool changed = false;
  value = AddMissingDeclaredIndexes(value, wanted, 0, changed);
}

/* The working matrix and its indexes, or false after a report. */
bool PrepareMatrixArguments(int32_t id, const Value &arguments, Value &matrix, MatrixCall &call) {
  matrix = Argument(arguments, 1);
  IndexIdSet dims{};
  DimensionList(matrix, dims);
  const int32_t k = ArgumentCount(arguments);
  if (k == 3) {
    call.rows = ObjectIdOfValue(Argument(arguments, 2));
    call.columns = ObjectIdOfValue(Argument(arguments, 3));
  } else if (k == 1) {
    if (dims.count < 2) {
      ReportFunctionError(id, kObsoleteFormTooFewDimensions);
      return false;
    }
    if (dims.count > 3 || (dims.count == 3 && dims.ids[2] != kRunObjectId)) {
      ReportObsoleteFormTooDeep(id);
      return false;
    }
    call.rows = dims.ids[0];
    call.columns = dims.ids[1];
  } else {
    ReportFunctionError(id, kWrongArgumentCount);
    return false;
  }
  const Value rows = call.rows != 0 ? IndexValue(call.rows) : Value();
  const Value columns = call.columns != 0 ? IndexValue(call.columns) : Value();
  if (rows.kind != kArray || rows.Pointer() == nullptr || columns.kind != kArray || columns.Pointer() == nullptr ||
      ArrayLength(rows) != ArrayLength(columns)) {
    ReportFunctionError(id, kMatrixIndexesMismatch);
    return false;
  }
  call.n = ArrayLength(rows);
  /* Over indexes without elements the value holds no element that could
  ** show where I and J lie; every kernel gives its empty result. */
  if (call.n == 0) return true;
  ExpandOverIndexes(matrix, call);
  if (IsAborted()) return false;
  DimensionList(matrix, dims);
  const bool inPlace = dims.count >= 2 && dims.ids[dims.count - 2] == call.rows &&
                       dims.ids[dims.count - 1] == call.columns;
  if (!inPlace) {
    if (dims.ids[dims.count - 1] != call.rows) MoveDimension(matrix, call.rows, matrix, kMoveInnermost);
    MoveDimension(matrix, call.columns, matrix, kMoveInnermost);
  }
  return !IsAborted();
}

/* Element (r, c) of a working matrix; anything but a Number is a type
** mismatch. */
double MatrixElementAt(const Value &matrix, int32_t r, int32_t c) {
  if (matrix.kind != kArray) throw xTypeMismatch();
  Value row;
  ValueAsArrayRef(matrix).GetElement(r, row);
  if (row.kind != kArray) throw xTypeMismatch();
  Value cell;
  ValueAsArrayRef(row).GetElement(c, cell);
  if (cell.kind != kNumber) throw xTypeMismatch();
  return cell.payload.number;
}

DenseMatrix ReadMatrix(const Value &matrix, int32_t n) {
  DenseMatrix a;
  a.n = n;
  a.cells.resize(static_cast<size_t>(n) * n);
  for (int32_t r = 1; r <= n; ++r)
    for (int32_t c = 1; c <= n; ++c) a.at(r, c) = MatrixElementAt(matrix, r, c);
  return a;
}

/* A list of numbers over index. */
ArrayRef NumberList(const double *numbers, int32_t n, ObjectId index) {
  ArrayRef list = MakeArray(n, false);
  if (list.IsNull()) return list;
  list.SetIndexOid(index);
  for (int32_t i = 1; i <= n; ++i) list.Body()->Element(i).SetNumber(numbers[i - 1]);
  return list;
}

/* result := a over I (outer) and J (inner); Empty when aborted. */
void WriteMatrix(const DenseMatrix &a, ObjectId rows, ObjectId columns, Value &result) {
  ArrayRef outer = MakeArray(a.n, false);
  if (outer.IsNull()) return;
  outer.SetIndexOid(rows);
  for (int32_t r = 1; r <= a.n; ++r) {
    if (IsAborted()) return;
    ValueFromArrayRef(outer.Body()->Element(r), NumberList(&a.cells[static_cast<size_t>(r - 1) * a.n], a.n, columns));
  }
  ValueFromArrayRef(result, outer);
}

void CholeskyKernel(const MatrixCall &call, const Value &matrix, Value &result) {
  DenseMatrix a = ReadMatrix(matrix, call.n);
  const int32_t n = call.n;
  for (int32_t r = 1; r <= n; ++r) {
    for (int32_t c = r + 1; c <= n; ++c) {
      if (a.at(r, c) < a.at(c, r) || a.at(c, r) < a.at(r, c)) {
        ReportFunctionError(call.id, kMatrixNotSymmetric);
        return;
      }
    }
  }
  std::vector<double> p(static_cast<size_t>(n), 0.0);
  for (int32_t r = 1; r <= n; ++r) {
    for (int32_t c = r; c <= n; ++c) {
      double s = a.at(r, c);
      for (int32_t k = r - 1; k >= 1; --k) s -= a.at(r, k) * a.at(c, k);
      if (c == r) {
        /* NaN counts as not positive: no square root is taken of it. */
        if (!(s > 0)) {
          ReportFunctionError(call.id, kMatrixNotPositiveDefinite);
          return;
        }
        p[r - 1] = std::sqrt(s);
      } else {
        a.at(c, r) = s / p[r - 1];
      }
    }
  }
  for (int32_t r = 1; r <= n; ++r) {
    a.at(r, r) = p[r - 1];
    for (int32_t c = r + 1; c <= n; ++c) a.at(r, c) = 0;
  }
  WriteMatrix(a, call.rows, call.columns, result);
}

/* A matrix holding NaN or an infinite number has no determinant or inverse
** to answer (elimination would turn an infinity into NaN or a false 0):
** reported, true. */
bool ReportedNonFinite(const MatrixCall &call, const DenseMatrix &a) {
  for (double v : a.cells)
    if (!std::isfinite(v)) {
      ReportText(std::string("The matrix passed to ") + BuiltinCName(call.id).c_str() +
                     (std::isnan(v) ? " holds NaN" : " holds an infinite number") + ", so it has no result.",
                 MessageClass::EvaluationError);
      return true;
    }
  return false;
}

void InverseKernel(const MatrixCall &call, const Value &matrix, Value &result) {
  DenseMatrix lu = ReadMatrix(matrix, call.n);
  if (ReportedNonFinite(call, lu)) return;
  const MatrixScaling scaling = EquilibrateMatrix(lu);
  std::vector<int32_t> pivots;
  if (LuDecompose(lu, pivots) == 0) {
    ReportText(std::string("The matrix passed to ") + BuiltinCName(call.id).c_str() +
                   " is singular: it has no inverse.",
               MessageClass::EvaluationError);
    return;
  }
  const int32_t n = call.n;
  /* With S = 2^R A 2^C the factored matrix, A's inverse is 2^C S^-1 2^R:
  ** column i solves S x = e(i), and x's entry r is scaled by 2^(C_r + R_i),
  ** exactly. The column is stored as position i of a list over J whose
  ** elements run along I. */
  ArrayRef columns = MakeArray(n, false);
  if (columns.IsNull()) return;
  columns.SetIndexOid(call.columns);
  std::vector<double> b(static_cast<size_t>(n));
  for (int32_t i = 1; i <= n; ++i) {
    if (IsAborted()) return;
    std::fill(b.begin(), b.end(), 0.0);
    b[i - 1] = 1.0;
    LuBackSubstitute(lu, pivots, b);
    for (int32_t r = 1; r <= n; ++r)
      b[r - 1] = std::ldexp(b[r - 1], scaling.columns[r - 1] + scaling.rows[i - 1]);
    ValueFromArrayRef(columns.Body()->Element(i), NumberList(b.data(), n, call.rows));
  }
  Value unsorted;
  ValueFromArrayRef(unsorted, columns);
  SortDimensions(unsorted, result);
}

void TransposeKernel(const MatrixCall &call, const Value &matrix, Value &result) {
  const DenseMatrix a = ReadMatrix(matrix, call.n);
  DenseMatrix t;
  t.n = a.n;
  t.cells.resize(a.cells.size());
  for (int32_t r = 1; r <= a.n; ++r)
    for (int32_t c = 1; c <= a.n; ++c) t.at(r, c) = a.at(c, r);
  WriteMatrix(t, call.rows, call.columns, result);
}

void DeterminantKernel(const MatrixCall &call, const Value &matrix, Value &result) {
  DenseMatrix lu = ReadMatrix(matrix, call.n);
  if (ReportedNonFinite(call, lu)) return;
  const MatrixScaling scaling = EquilibrateMatrix(lu);
  std::vector<int32_t> pivots;
  const int32_t parity = LuDecompose(lu, pivots);
  /* A singular matrix's determinant is 0, whatever rounding left. */
  if (parity == 0) {
    result.SetNumber(0);
    return;
  }
  /* det A = det S / 2^(sum R + sum C). The product runs on fractions and
  ** a separate exponent, so that no partial product overflows or
  ** underflows on the way to a determinant that fits; each step rounds as
  ** the plain product would. */
  double fraction = parity;
  long exponent = 0;
  for (int32_t r = 1; r <= call.n; ++r) {
    int e = 0;
    fraction = std::frexp(fraction * lu.at(r, r), &e);
    exponent += e;
  }
  for (int32_t e : scaling.rows) exponent -= e;
  for (int32_t e : scaling.columns) exponent -= e;
  const long clamped = std::max(std::min(exponent, 4L * DBL_MAX_EXP), 4L * DBL_MIN_EXP);
  result.SetNumber(std::ldexp(fraction, static_cast<int>(clamped)));
}

void RunKernel(const MatrixCall &call, const Value &matrix, Value &result) {
  switch (call.id) {
    case kBuiltinCholeskyFactor: return CholeskyKernel(call, matrix, result);
    case kBuiltinMatrixInverse: return InverseKernel(call, matrix, result);
    case kBuiltinMatrixTranspose: return TransposeKernel(call, matrix, result);
    case kBuiltinMatrixDeterminant: return DeterminantKernel(call, matrix, result);
    default: ReportUnhandledBuiltin(call.id);
  }
}

/* One kernel per slice of the indexes outside I and J. */
void MatrixDispatch(const MatrixCall &call, const Value &matrix, Value &result) {
  result.Clear();
  if (IsAborted()) return;
  if (matrix.kind != kArray || ArrayIndexOid(matrix) == call.rows) {
    /* The kernels write rows outside columns; when the column index has
    ** the lower id that order is not canonical, and the operators and
    ** reductions that receive the result align indexes by canonical order. */
    Value rowsOutside;
    RunKernel(call, matrix, rowsOutside);
    SortDimensions(rowsOutside, result);
    return;
  }
  const ArrayRef level = ValueAsArrayRef(matrix);
  ArrayBody *body = level.Body();
  if (body == nullptr) return;
  const bool constant = body->IsConstant();
  ArrayRef walked = MakeArray(body->count, constant);
  if (walked.IsNull()) return;
  walked.SetIndexOid(level.IndexOid());
  const int32_t stored = constant ? std::min(body->count, 1) : body->count;
  for (int32_t p = 1; p <= stored; ++p) {
    Value slice;
    MatrixDispatch(call, body->Element(p), slice);
    if (IsAborted()) return;
    walked.Body()->Element(p) = slice;
  }
  Value unsorted;
  ValueFromArrayRef(unsorted, walked);
  SortDimensions(unsorted, result);
}

}  // namespace

CName NameToCString(const NameText &name) {
  CName out{};
  const size_t n = std::min<size_t>(static_cast<size_t>(name.Length()), kNameTextMaxLength);
  std::memcpy(out.text, name.Chars(), n);
  out.text[n] = '\0';
  return out;
}

MatrixScaling EquilibrateMatrix(DenseMatrix &a) {
  const int32_t n = a.n;
  MatrixScaling s;
  s.rows.assign(static_cast<size_t>(n), 0);
  s.columns.assign(static_cast<size_t>(n), 0);
  /* Exponents first, from ilogb, and each element scaled once by its
  ** row's and column's together: an element far below its row's largest
  ** but not below its column's is not lost on the way. */
  for (int32_t r = 1; r <= n; ++r) {
    int top = INT_MIN;
    for (int32_t c = 1; c <= n; ++c)
      if (a.at(r, c) != 0) top = std::max(top, std::ilogb(a.at(r, c)));
    if (top != INT_MIN) s.rows[r - 1] = -top;
  }
  for (int32_t c = 1; c <= n; ++c) {
    int top = INT_MIN;
    for (int32_t r = 1; r <= n; ++r)
      if (a.at(r, c) != 0) top = std::max(top, std::ilogb(a.at(r, c)) + s.rows[r - 1]);
    if (top != INT_MIN) s.columns[c - 1] = -top;
  }
  for (int32_t r = 1; r <= n; ++r)
    for (int32_t c = 1; c <= n; ++c) a.at(r, c) = std::ldexp(a.at(r, c), s.rows[r - 1] + s.columns[c - 1]);
  return s;
}

namespace {

/* True when every element below the diagonal, or every one above it, is
** zero. */
bool IsTriangular(const DenseMatrix &a) {
  bool lower = true, upper = true;
  for (int32_t r = 1; r <= a.n; ++r)
    for (int32_t c = 1; c <= a.n; ++c) {
      if (c < r && a.at(r, c) != 0) upper = false;
      if (c > r && a.at(r, c) != 0) lower = false;
    }
  return lower || upper;
}

}  // namespace

int32_t LuDecompose(DenseMatrix &a, std::vector<int32_t> &pivots) {
  const int32_t n = a.n;
  pivots.assign(static_cast<size_t>(n), 0);
  int32_t parity = 1;
  if (n == 0) return parity;
  /* A triangular matrix is its own factors (U itself, or its diagonal with
  ** L the columns divided by it): taken in place without exchanges, no
  ** elimination step subtracts anything, so nothing cancels, and the
  ** matrix is singular exactly when a diagonal element is 0. Exchanging
  ** rows there would mix large elements into small ones and lose them. */
  const bool triangular = IsTriangular(a);
  const double negligible = kNegligiblePivotUlps * n * DBL_EPSILON;
  bool singular = false;
  std::vector<double> scale(static_cast<size_t>(n));
  for (int32_t r = 1; r <= n; ++r) {
    double big = 0;
    for (int32_t c = 1; c <= n; ++c) big = std::fabs(a.at(r, c)) > big ? std::fabs(a.at(r, c)) : big;
    scale[r - 1] = 1.0 / big;  // a zero row: +infinity
  }
  for (int32_t c = 1; c <= n; ++c) {
    for (int32_t r = 1; r < c; ++r) {
      double t = a.at(r, c);
      for (int32_t k = 1; k < r; ++k) t -= a.at(r, k) * a.at(k, c);
      a.at(r, c) = t;
    }
    /* No row qualifies when every score is NaN; c then stays the pivot. */
    double big = 0;
    int32_t m = c;
    for (int32_t r = c; r <= n; ++r) {
      double t = a.at(r, c);
      for (int32_t k = 1; k < c; ++k) t -= a.at(r, k) * a.at(k, c);
      a.at(r, c) = t;
      const double score = scale[r - 1] * std::fabs(t);
      if (score >= big && (!triangular || r == c)) {  // ties to the later row; NaN never qualifies
        big = score;
        m = r;
      }
    }
    if (m != c) {
      for (int32_t k = 1; k <= n; ++k) std::swap(a.at(m, k), a.at(c, k));
      parity = -parity;
      scale[m - 1] = scale[c - 1];
    }
    pivots[c - 1] = m;
    /* The scaled pivot: its size beside its row's largest element (a zero
    ** row scores NaN or infinity times 0 and counts as negligible). */
    if (triangular ? a.at(c, c) == 0 : !(big > negligible)) {
      singular = true;
      continue;
    }
    const double inverse = 1.0 / a.at(c, c);
    for (int32_t r = c + 1; r <= n; ++r) a.at(r, c) *= inverse;
  }
  return singular ? 0 : parity;
}

void LuBackSubstitute(const DenseMatrix &lu, const std::vector<int32_t> &pivots, std::vector<double> &b) {
  const int32_t n = lu.n;
  /* Forward: the leading zeros of the permuted b need no sums. */
  int32_t first = 0;
  for (int32_t r = 1; r <= n; ++r) {
    const int32_t q = pivots[r - 1];
    double t = b[q - 1];
    b[q - 1] = b[r - 1];
    if (first != 0) {
      for (int32_t k = first; k < r; ++k) t -= lu.at(r, k) * b[k - 1];
    } else if (t != 0) {
      first = r;
    }
    b[r - 1] = t;
  }
  for (int32_t r = n; r >= 1; --r) {
    double t = b[r - 1];
    for (int32_t k = r + 1; k <= n; ++k) t -= lu.at(r, k) * b[k - 1];
    b[r - 1] = t / lu.at(r, r);
  }
}

void MatrixFunction(int32_t id, const Value &arguments, Value &result) {
  result.Clear();
  if (IsAborted()) return;
  Value matrix;
  MatrixCall call{id, 0, 0, 0};
  if (!PrepareMatrixArguments(id, arguments, matrix, call)) return;
  if (call.rows == call.columns) {
    const CName index = NameToCString(NameOf(call.rows).LowerTail());
    ReportMessage2(kMessageMatrixIndexRepeated, index.c_str(), BuiltinCName(id).c_str(), MessageClass::EvaluationError);
    return;
  }
  Value computed;
  try {
    MatrixDispatch(call, matrix, computed);
  } catch (const xTypeMismatch &) {
    /* A cell that is no Number (a text, Null, a warning): reported as any
    ** call whose argument does not have the kind it needs, never as an
    ** internal failure; the result stays Empty. */
    ReportTypeMismatchCalling(BuiltinOid(kClassBuiltinFunction, id));
    return;
  }
  result = computed;
}

void MatrixFamily(int32_t id, const Value &, const Value &args, Value &result, int32_t) {
  MatrixFunction(id, args, result);
}

}  // namespace vosk
