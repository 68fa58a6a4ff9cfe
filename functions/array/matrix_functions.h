/*
** matrix_functions.h - CholeskyFactor, MatrixInverse, MatrixTranspose and
** MatrixDeterminant (built-ins 75 to 78), and two small readers other
** array functions share: an identifier as a C string and element i of an
** array as a number.
**
** A matrix is a value over two indexes of equal length, rows along I and
** columns along J; every other index of the value is walked, one matrix
** per combination. MatrixInverse and MatrixDeterminant factor the matrix
** with its rows and columns first scaled by powers of two (exactly) to
** largest elements near 1, so that no magnitude of a row or a column
** decides alone. A singular matrix (a pivot negligible beside its row in
** the scaled matrix; for a triangular one a zero on the diagonal) has
** determinant 0 and no inverse: MatrixInverse reports it, as both report a
** matrix holding NaN, and that slice stays Empty.
*/
#ifndef VOSK_FUNCTIONS_ARRAY_MATRIX_FUNCTIONS_H
#define VOSK_FUNCTIONS_ARRAY_MATRIX_FUNCTIONS_H

#include <cstdint>
#include <vector>

#include "runtime/name_text.h"
#include "vosk/shared_records.h"

namespace vosk {

inline constexpr int32_t kBuiltinCholeskyFactor = 75;
inline constexpr int32_t kBuiltinMatrixInverse = 76;
inline constexpr int32_t kBuiltinMatrixTranspose = 77;
inline constexpr int32_t kBuiltinMatrixDeterminant = 78;

/* "The same index, %1%, was repeated for both index parameters ..." */
inline constexpr int32_t kMessageMatrixIndexRepeated = 40175;

/* result := built-in id (75 to 78) of the call's evaluated arguments:
** (matrix, I, J), or (matrix) over exactly two indexes (a third innermost
** Run allowed). Empty after every reported failure; a slice that fails
** leaves only its own position Empty. */
void MatrixFunction(int32_t id, const Value &arguments, Value &result);

/* The built-in family evaluator. */
void MatrixFamily(int32_t id, const Value &call, const Value &args, Value &result, int32_t mode);

/* An identifier as a NUL-terminated text the caller owns: it cannot be
** overwritten by later calls. */
struct CName {
  char text[kNameTextMaxLength + 1];
  const char *c_str() const { return text; }
};
CName NameToCString(const NameText &name);

/* A square matrix of numbers, row-major, as the kernels work on it. */
struct DenseMatrix {
  int32_t n = 0;
  std::vector<double> cells;
  double &at(int32_t r, int32_t c) { return cells[static_cast<size_t>(r - 1) * n + (c - 1)]; }
  double at(int32_t r, int32_t c) const { return cells[static_cast<size_t>(r - 1) * n + (c - 1)]; }
};

/* The powers of two a matrix was scaled by: S = 2^R A 2^C, R and C
** diagonal with rows[r - 1] and columns[c - 1]. */
struct MatrixScaling {
  std::vector<int32_t> rows, columns;
};
/* In place: a := S, each row's and then each column's largest magnitude
** brought into [1, 2) by a power of two (a zero row or column is left
** alone). Every element is scaled once and exactly unless it falls below
** the smallest double. */
MatrixScaling EquilibrateMatrix(DenseMatrix &a);

/* In place: the LU factors (Crout order, implicit row scaling, partial
** pivoting with ties to the later row; no exchanges for a triangular
** matrix); pivots[c - 1] := the row exchanged with row c. Answers the
** parity of the row exchanges (1 or -1), or 0 when the matrix is
** singular: some pivot is within a few units in the last place (16 n) of
** the largest magnitude of its row, or, for a triangular matrix, a
** diagonal element is 0; the factors are then of no use. */
int32_t LuDecompose(DenseMatrix &a, std::vector<int32_t> &pivots);
/* Solves A x = b in place of b (1-based positions, b.size() = n). */
void LuBackSubstitute(const DenseMatrix &lu, const std::vector<int32_t> &pivots, std::vector<double> &b);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_ARRAY_MATRIX_FUNCTIONS_H
