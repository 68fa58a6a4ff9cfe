// Tests of the matrix functions: fixed cases, random matrices against a
// plain LU with partial pivoting written here, the walk over other indexes
// and the levels that stand for all their positions.
#include "functions/array/matrix_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "objects/attribute_store.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "support/array_blocks_fixture.h"
#include "support/evaluator_values.h"
#include "support/value_fixtures.h"

namespace vosk {
namespace {

using test::ConstantLevel;
using test::Level;
using test::Numbers;

using Rows = std::vector<std::vector<double>>;

class MatrixFunctionsTest : public test::ArrayBlocksTest {
 protected:
  void SetUp() override {
    ArrayBlocksTest::SetUp();
    i_ = Index("I", {1, 2});
    j_ = Index("J", {1, 2});
    k_ = Index("K", {1, 2, 3});
  }

  // Builds the rows as the outer level and the columns as the inner one, so cells[r][c] is found
  // at row r + 1 and column c + 1.
  Value Matrix(ObjectId rows, ObjectId columns, const Rows &cells) {
    std::vector<Value> levels;
    for (const auto &row : cells) {
      std::vector<Value> numbers;
      for (double x : row) numbers.push_back(test::Number(x));
      levels.push_back(Level(columns, numbers));
    }
    return Level(rows, levels);
  }

  // The function reads its arguments from one unnamed list: the matrix, then the row index, then
  // the column index. The order of the two indexes decides which level counts as rows.
  Value Call(int32_t id, const Value &m, ObjectId rows, ObjectId columns) {
    Value result;
    MatrixFunction(id, Level(0, {m, ObjectIdValue(rows), ObjectIdValue(columns)}), result);
    return result;
  }

  // Positions count from 1. A cell that is not a number reads as NaN, which fails both the near
  // and the equal checks, so a missing cell cannot pass for 0.
  double At(const Value &m, int32_t r, int32_t c) {
    Value row, cell;
    ValueAsArrayRef(m).GetElement(r, row);
    ValueAsArrayRef(row).GetElement(c, cell);
    return cell.kind == kNumber ? cell.payload.number : NAN;
  }

  ObjectId i_ = 0, j_ = 0, k_ = 0;
};

TEST_F(MatrixFunctionsTest, KnownMatricesGiveTheirResults) {
  struct Case {
    int32_t id;
    Rows cells;
    const char *shown;
  } cases[] = {
      {kBuiltinMatrixDeterminant, {{4, 3}, {6, 3}}, "-6"},
      {kBuiltinMatrixInverse, {{4, 7}, {2, 6}}, "I(J(0.6,-0.7),J(-0.2,0.4))"},
      {kBuiltinCholeskyFactor, {{4, 2}, {2, 3}}, "I(J(2,0),J(1,1.41421))"},
      {kBuiltinMatrixTranspose, {{1, 2}, {3, 4}}, "I(J(1,3),J(2,4))"},
  };
  for (const Case &c : cases) EXPECT_EQ(Show(Call(c.id, Matrix(i_, j_, c.cells), i_, j_)), c.shown) << c.id;
  // A singular matrix: determinant 0, and no inverse (reported, Empty).
  const Value det = Call(kBuiltinMatrixDeterminant, Matrix(i_, j_, {{1, 2}, {2, 4}}), i_, j_);
  ASSERT_EQ(det.kind, kNumber);
  const double determinant = det.payload.number;  // no reference into the packed record
  EXPECT_EQ(determinant, 0);
  EXPECT_EQ(Call(kBuiltinMatrixInverse, Matrix(i_, j_, {{1, 2}, {2, 4}}), i_, j_).kind, kEmpty);
  // The refused inverse has reported an error, which is cleared here so that it does not outlast
  // the test.
  ResetAllErrors();
}

TEST_F(MatrixFunctionsTest, CholeskyRefusesWhatHasNoFactor) {
  // Not symmetric, so no product of a factor with its own transpose can give it.
  EXPECT_EQ(Call(kBuiltinCholeskyFactor, Matrix(i_, j_, {{1, 2}, {3, 4}}), i_, j_).kind, kEmpty);
  // Symmetric but not positive definite: after the first column the second pivot would be 1 - 2 *
  // 2 = -3, which has no real root.
  EXPECT_EQ(Call(kBuiltinCholeskyFactor, Matrix(i_, j_, {{1, 2}, {2, 1}}), i_, j_).kind, kEmpty);
  ResetAllErrors();
}

TEST_F(MatrixFunctionsTest, OtherIndexesAreWalkedAndLevelsStandingForAllAreSpread) {
  // One matrix per element of K; K is the newest index, so it ends innermost
  // before preparation and outermost in the result's canonical order only
  // because the walk sorts the levels.
  std::vector<Value> rows;
  for (int r = 1; r <= 2; ++r) {
    std::vector<Value> columns;
    // Along K each cell holds its number, its double and 0. The number names row and column, so 12
    // and 24 show where the cell of row 1, column 2 ends up: row 2, column 1 of the transpose.
    for (int c = 1; c <= 2; ++c) columns.push_back(Numbers(k_, {r * 10.0 + c, 2 * (r * 10.0 + c), 0}));
    rows.push_back(Level(j_, columns));
  }
  const Value walked = Call(kBuiltinMatrixTranspose, Level(i_, rows), i_, j_);
  EXPECT_EQ(Show(walked), "I(J(K(11,22,0),K(21,42,0)),J(K(12,24,0),K(22,44,0)))");
  // A value without I is the same row at every position of I.
  EXPECT_EQ(Show(Call(kBuiltinMatrixTranspose, Numbers(j_, {1, 2}), i_, j_)), "I(J(1,1),J(2,2))");
  // Both rows are (1, 2), so the determinant is 1 * 2 - 2 * 1 = 0.
  EXPECT_EQ(Show(Call(kBuiltinMatrixDeterminant, Numbers(j_, {1, 2}), i_, j_)), "0");
  // A constant level repeats the row (2, 0) at both positions, which makes the matrix singular, so
  // the inverse is Empty.
  EXPECT_EQ(Show(Call(kBuiltinMatrixInverse, ConstantLevel(i_, 2, Numbers(j_, {2, 0})), i_, j_)), "E");
  ResetAllErrors();
}

TEST_F(MatrixFunctionsTest, IndexesWithoutElementsGiveTheEmptyMatrix) {
  const ObjectId e = Index("E", {});
  const ObjectId f = Index("F", {});
  const Value empty = Level(e, std::vector<Value>{});
  // The determinant of a matrix without rows is the empty product, 1.
  EXPECT_EQ(Show(Call(kBuiltinMatrixDeterminant, empty, e, f)), "1");
  EXPECT_EQ(Show(Call(kBuiltinMatrixTranspose, empty, e, f)), "E()");
  // The inverse comes out over the column index, while the transpose and the factor come out over
  // the row index.
  EXPECT_EQ(Show(Call(kBuiltinMatrixInverse, empty, e, f)), "F()");
  EXPECT_EQ(Show(Call(kBuiltinCholeskyFactor, empty, e, f)), "E()");
}

// Reference: Doolittle LU with plain partial pivoting.
double ReferenceDeterminant(Rows a) {
  // The matrix is taken by value, as the elimination overwrites it. For (4, 3), (6, 3) the rows
  // are swapped, the factor is 4 / 6 and the cell left is 3 - 2 = 1, so the result is -(6 * 1) =
  // -6.
  const size_t n = a.size();
  double det = 1;
  for (size_t c = 0; c < n; ++c) {
    // Picks the largest entry at or below the diagonal, which keeps the factors at 1 or less and
    // the rounding small.
    size_t p = c;
    for (size_t r = c + 1; r < n; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    if (p != c) {
      std::swap(a[p], a[c]);
      // Each exchange of two rows changes the sign of the determinant.
      det = -det;
    }
    det *= a[c][c];
    for (size_t r = c + 1; r < n; ++r) {
      // This needs a pivot other than 0. The caller adds n to the diagonal of cells between -1 and
      // 1, so it passes no singular matrix.
      const double f = a[r][c] / a[c][c];
      for (size_t k = c; k < n; ++k) a[r][k] -= f * a[c][k];
    }
  }
  return det;
}

TEST_F(MatrixFunctionsTest, RandomMatricesAgreeWithAPlainLu) {
  // Entry n - 1 holds the labels 1 to n, so it is the element list of an index of size n.
  const std::initializer_list<double> labels[] = {
      {1}, {1, 2}, {1, 2, 3}, {1, 2, 3, 4}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6, 7},
      {1, 2, 3, 4, 5, 6, 7, 8}};
  std::mt19937 random(44);
  std::uniform_real_distribution<double> cell(-1, 1);
  for (int n = 1; n <= 8; ++n) {
    // The size is written as one digit, which works because n stops at 8. It also gives the
    // indexes of each size their own names.
    const char rowName[] = {'R', static_cast<char>('0' + n), '\0'};
    const char columnName[] = {'C', static_cast<char>('0' + n), '\0'};
    const ObjectId rows = Index(rowName, labels[n - 1]);
    const ObjectId columns = Index(columnName, labels[n - 1]);
    for (int trial = 0; trial < 5; ++trial) {
      SCOPED_TRACE(testing::Message() << "n=" << n << " trial=" << trial);
      Rows b(n, std::vector<double>(n));
      for (auto &row : b)
        for (double &x : row) x = cell(random);
      Rows a = b, spd(n, std::vector<double>(n));
      for (int r = 0; r < n; ++r) {
        a[r][r] += n;  // diagonally dominant, so well conditioned
        for (int c = 0; c < n; ++c) {
          // The product of b with its own transpose is symmetric and never negative definite. The
          // n added on the diagonal below makes it positive definite, so it has a factor.
          for (int k = 0; k < n; ++k) spd[r][c] += b[r][k] * b[c][k];
          if (r == c) spd[r][c] += n;
        }
      }
      const Value inverse = Call(kBuiltinMatrixInverse, Matrix(rows, columns, a), rows, columns);
      for (int r = 1; r <= n; ++r) {
        for (int c = 1; c <= n; ++c) {
          double sum = 0;
          // Multiplies the matrix by its inverse and compares with the identity, so no second
          // inversion is needed. The plain rows count from 0 and the engine's positions from 1.
          for (int k = 1; k <= n; ++k) sum += a[r - 1][k - 1] * At(inverse, k, c);
          EXPECT_NEAR(sum, r == c ? 1 : 0, 1e-10);
        }
      }
      const Value det = Call(kBuiltinMatrixDeterminant, Matrix(rows, columns, a), rows, columns);
      ASSERT_EQ(det.kind, kNumber);
      const double expected = ReferenceDeterminant(a);
      // The determinant grows quickly with n, so the tolerance is relative to it.
      EXPECT_NEAR(det.payload.number, expected, 1e-10 * std::fabs(expected));
      const Value l = Call(kBuiltinCholeskyFactor, Matrix(rows, columns, spd), rows, columns);
      for (int r = 1; r <= n; ++r) {
        for (int c = 1; c <= n; ++c) {
          if (c > r) {
            // Cells above the diagonal must be exactly 0: they are set, not computed.
            EXPECT_EQ(At(l, r, c), 0);
          }
          double sum = 0;
          // Row r times row c of the factor is the cell of the factor times its transpose, which
          // must give back the matrix.
          for (int k = 1; k <= n; ++k) sum += At(l, r, k) * At(l, c, k);
          EXPECT_NEAR(sum, spd[r - 1][c - 1], 1e-10 * n * n);
        }
      }
    }
  }
}

}  // namespace
}  // namespace vosk
