/*
 * Does dense matrix arithmetic on elements stored row by row in one vector. Inverse, SolveLinear
 * and Determinant start from LUDecomposition, which factors a copy and so leaves its matrix alone;
 * the first two then pass the factors to LUBacksubstitution. Mat3x3 borrows the inversion of
 * CMatrix. Checks that go through Require overwrite m_lastError on success as well, and assignment
 * is one of them, so an error must be read before the matrix is assigned to again.
 */
#include "geometry/matrix.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace geometry {
namespace {

using enum MatrixError;

// Builds a new matrix by asking `valueAt` for each element. The rule may read the matrix that the
// result will replace, because nothing is written there until the table is complete. With a size
// of 0 the loops do nothing, and the result has no storage and carries the error from Allocate.
template <typename Rule>
CMatrix Tabulate(unsigned columns, unsigned rows, Rule valueAt) {
  CMatrix matrix(columns, rows);
  for (unsigned row = 0; row < rows; ++row) {
    for (unsigned column = 0; column < columns; ++column) matrix.SetAt(column, row, valueAt(column, row));
  }
  return matrix;
}

/// The row, from `step` on, whose element in that column is largest for the size of its row.
unsigned FindPivotRow(const CMatrix& lu, const std::vector<double>& rowSizes, unsigned step) {
  // Dividing by the row's size keeps a row from winning just because it is written in large units:
  // 1 in a row of size 1000 weighs 0.001 and loses to 0.5 in a row of size 0.5, which weighs 1. No
  // size may be 0 here; LUDecomposition returns before that can happen.
  const auto weight = [&](unsigned row) { return std::abs(lu.GetAt(step, row)) / rowSizes[row]; };
  unsigned best = step;
  for (unsigned row = step + 1; row < lu.GetNumRows(); ++row) {
    // On a tie the later row wins.
    if (weight(row) >= weight(best)) best = row;
  }
  return best;
}

/// Whether the pivot is only what rounding left when larger terms cancelled. A small pivot as such is no fault: the
/// unknowns of an adjustment differ widely in scale.
bool IsZeroPivot(const CMatrix& lu, unsigned step) {
  double cancelled = 0;
  // These products are the terms that EliminateBelow subtracted from this diagonal element in the
  // earlier steps, so their sum is the scale of its rounding error. For the rows (3, 6) and (1, 2)
  // the sum is 2, and a second pivot up to about 8.9e-16 counts as zero. At step 0 the sum is 0,
  // so there a finite pivot must be exactly 0 to be rejected.
  for (unsigned k = 0; k < step; ++k) cancelled += std::abs(lu.GetAt(k, step) * lu.GetAt(step, k));
  // The negated comparison also rejects a pivot that is not a number.
  return !(std::abs(lu.GetAt(step, step)) > cancelled * lu.GetNumRows() * std::numeric_limits<double>::epsilon());
}

void EliminateBelow(CMatrix& lu, unsigned step) {
  for (unsigned row = step + 1; row < lu.GetNumRows(); ++row) {
    const double multiplier = lu.GetAt(step, row) / lu.GetAt(step, step);
    // The multiplier takes the place of the element it eliminates, which is how L and U share one
    // matrix. The inner loop therefore starts to the right of this column.
    lu.SetAt(step, row, multiplier);
    for (unsigned column = step + 1; column < lu.GetNumColumns(); ++column) {
      lu.SetAt(column, row, lu.GetAt(column, row) - multiplier * lu.GetAt(column, step));
    }
  }
}

}  // namespace

bool Mat3x3::Inverse() {
  CMatrix matrix(*this);
  if (!matrix.Inverse()) return false;
  // Element i lies in column i % 3 and row i / 3, so element 5 is column 2 of row 1.
  for (unsigned i = 0; i < elements.size(); ++i) elements[i] = matrix.GetAt(i % 3, i / 3);
  return true;
}

Mat3x3 Mat3x3::operator*(const Mat3x3& right) const {
  Mat3x3 product;
  for (unsigned row = 0; row < 3; ++row) {
    for (unsigned column = 0; column < 3; ++column) {
      for (unsigned k = 0; k < 3; ++k)
        product.elements[3 * row + column] += elements[3 * row + k] * right.elements[3 * k + column];
    }
  }
  return product;
}

CMatrix::CMatrix(const Mat3x3& matrix)
    : m_columns(3), m_rows(3), m_elements(matrix.elements.begin(), matrix.elements.end()) {}

// Also resets a matrix that already has storage: its old elements are lost even if the size stays
// the same.
bool CMatrix::Allocate(unsigned columns, unsigned rows) {
  if (!Require(columns > 0 && rows > 0, MATRIX_SIZE_MISMATCH)) return false;
  m_columns = columns;
  m_rows = rows;
  m_elements.assign(std::size_t{columns} * rows, 0.0);
  return true;
}

bool CMatrix::IsIdentity(double tolerance) const {
  CMatrix identity = *this;
  // The tolerance is absolute and applies to each element by itself. An element that is not a
  // number fails the comparison.
  return identity.SetToIdentity() && std::ranges::equal(m_elements, identity.m_elements, [=](double a, double b) {
           return std::abs(a - b) <= tolerance;
         });
}

bool CMatrix::SetToZero() {
  m_lastError = MATRIX_NO_ERROR;
  std::ranges::fill(m_elements, 0.0);
  return IsSet();
}

bool CMatrix::SetDiag(double value) {
  // Runs to the shorter side, so a matrix that is not square is allowed. Elements off the diagonal
  // keep their values; SetToIdentity clears them first.
  for (unsigned i = 0; i < std::min(m_columns, m_rows); ++i) SetAt(i, i, value);
  return IsSet();
}

bool CMatrix::Transpose() {
  if (!IsSet()) return false;
  *this = Tabulate(m_rows, m_columns, [this](unsigned column, unsigned row) { return GetAt(row, column); });
  return true;
}

bool CMatrix::SwapRows(unsigned first, unsigned second) {
  if (first >= m_rows || second >= m_rows) return false;
  for (unsigned column = 0; column < m_columns; ++column) {
    std::swap(m_elements[first * m_columns + column], m_elements[second * m_columns + column]);
  }
  return true;
}

CMatrix CMatrix::GetLowerTriangle(bool withDiagonal) const {
  return Tabulate(m_columns, m_rows, [&](unsigned column, unsigned row) {
    return column < row || (withDiagonal && column == row) ? GetAt(column, row) : 0.0;
  });
}

CMatrix CMatrix::GetUpperTriangle(bool withDiagonal) const {
  // Subtracts the part that is not wanted: to keep the diagonal, the lower triangle is taken
  // without it, and the other way round.
  return *this - GetLowerTriangle(!withDiagonal);
}

CMatrix CMatrix::Mult(const CMatrix& left, const CMatrix& right) {
  if (!left.IsCompatible(right)) {
    // The zeros have the size that the product would have had, so a caller who ignores the error
    // still gets the expected shape.
    CMatrix zeros(right.m_columns, left.m_rows);
    zeros.m_lastError = MATRIX_SIZE_MISMATCH;
    return zeros;
  }
  return Tabulate(right.m_columns, left.m_rows, [&](unsigned column, unsigned row) {
    double sum = 0;
    for (unsigned k = 0; k < left.m_columns; ++k) sum += left.GetAt(k, row) * right.GetAt(column, k);
    return sum;
  });
}

CMatrix& CMatrix::operator*=(const CMatrix& right) {
  // The product is complete before it is assigned, so `right` may be this matrix itself. Requiring
  // two square operands of one size means that the size never changes here.
  if (Require(IsSquare() && IsTheSameSize(right), MATRIX_SIZE_MISMATCH)) *this = *this * right;
  return *this;
}

CMatrix& CMatrix::operator*=(double factor) {
  Require(IsSet(), MATRIX_NOT_ALLOCATED);
  for (double& element : m_elements) element *= factor;
  return *this;
}

CMatrix& CMatrix::operator=(const CMatrix& other) {
  if (this == &other || !Require(other.IsSet(), MATRIX_NOT_ALLOCATED)) return *this;
  m_columns = other.m_columns;
  m_rows = other.m_rows;
  m_elements = other.m_elements;
  return *this;
}

CMatrix& CMatrix::operator=(CMatrix&& other) noexcept {
  if (this == &other || !Require(other.IsSet(), MATRIX_NOT_ALLOCATED)) return *this;
  m_columns = std::exchange(other.m_columns, 0);
  m_rows = std::exchange(other.m_rows, 0);
  m_elements = std::move(other.m_elements);
  // A vector that was moved from has unspecified contents. Clearing it makes IsSet() false, in
  // keeping with the sizes of 0.
  other.m_elements.clear();
  return *this;
}

// Each result is a copy that the operation changed, returned with the error that the operation left in it.
CMatrix CMatrix::operator*(double factor) const {
  CMatrix product = *this;
  product *= factor;
  return product;
}

CMatrix CMatrix::operator+(const CMatrix& other) const {
  CMatrix sum = *this;
  sum += other;
  return sum;
}

CMatrix CMatrix::operator+(double addend) const {
  CMatrix sum = *this;
  sum += addend;
  return sum;
}

CMatrix CMatrix::operator-(const CMatrix& other) const {
  if (!IsTheSameSize(other)) {
    CMatrix copy = other;
    copy.m_lastError = MATRIX_SIZE_MISMATCH;
    return copy;
  }
  CMatrix difference = *this;
  std::ranges::transform(m_elements, other.m_elements, difference.m_elements.begin(), std::minus());
  return difference;
}

CMatrix& CMatrix::operator+=(const CMatrix& other) {
  if (Require(IsTheSameSize(other), MATRIX_SIZE_MISMATCH)) {
    std::ranges::transform(m_elements, other.m_elements, m_elements.begin(), std::plus());
  }
  return *this;
}

CMatrix& CMatrix::operator+=(double addend) {
  Require(IsSet(), MATRIX_NOT_ALLOCATED);
  for (double& element : m_elements) element += addend;
  return *this;
}

// Gaussian elimination with scaled partial pivoting (Golub and Van Loan, Matrix Computations, section 3.4).
std::optional<CMatrix::Factors> CMatrix::LUDecomposition() const {
  if (!IsSquare()) return std::nullopt;
  std::vector<double> rowSizes(m_rows);
  for (unsigned row = 0; row < m_rows; ++row) {
    for (unsigned column = 0; column < m_columns; ++column)
      rowSizes[row] = std::max(rowSizes[row], std::abs(GetAt(column, row)));
    // A row of zeros makes the matrix singular, and its size would be a divisor in FindPivotRow.
    if (rowSizes[row] == 0) return std::nullopt;
  }

  Factors factors{*this};
  for (unsigned step = 0; step < m_rows; ++step) {
    const unsigned pivotRow = FindPivotRow(factors.lu, rowSizes, step);
    factors.pivotRows.push_back(pivotRow);
    if (pivotRow != step) {
      // Exchanges whole rows, including the multipliers already stored on the left, so that L
      // stays in step with the final row order. The row sizes must follow, or later weights would
      // use the wrong divisor. The rows (0, 2) and (4, 1) are exchanged at step 0, which gives
      // pivotRows {1, 1} and parity -1.
      factors.lu.SwapRows(pivotRow, step);
      std::swap(rowSizes[pivotRow], rowSizes[step]);
      factors.parity = -factors.parity;
    }
    if (IsZeroPivot(factors.lu, step)) return std::nullopt;
    EliminateBelow(factors.lu, step);
  }
  return factors;
}

// Solves in place: first L downwards, then U upwards. `vector` needs at least as many elements as
// `lu` has rows.
void CMatrix::LUBacksubstitution(const Factors& factors, std::vector<double>& vector) {
  const CMatrix& lu = factors.lu;
  for (unsigned row = 0; row < lu.m_rows; ++row) {
    // The exchanges are replayed in the order in which they were made. A pivot row is never above
    // its step, so the element fetched here has not been reduced yet. With the factors of the rows
    // (0, 2) and (4, 1), the vector (2, 5) becomes (5, 2) and then the solution (1, 1).
    std::swap(vector[row], vector[factors.pivotRows[row]]);
    for (unsigned k = 0; k < row; ++k) vector[row] -= lu.GetAt(k, row) * vector[k];
  }
  for (unsigned row = lu.m_rows; row-- > 0;) {
    for (unsigned k = row + 1; k < lu.m_rows; ++k) vector[row] -= lu.GetAt(k, row) * vector[k];
    vector[row] /= lu.GetAt(row, row);
  }
}

std::optional<CMatrix> CMatrix::SolveLinear(const CMatrix& a, const CMatrix& b) {
  const auto factors = a.m_columns == b.m_columns ? a.LUDecomposition() : std::nullopt;
  if (!factors) return std::nullopt;
  CMatrix solution = b;
  LUBacksubstitution(*factors, solution.m_elements);
  return solution;
}

bool CMatrix::Inverse() {
  const auto factors = LUDecomposition();
  if (!factors) return false;
  // Solves for one column of the identity at a time. Writing into this matrix is harmless, since
  // the factors are a copy.
  for (unsigned column = 0; column < m_columns; ++column) {
    std::vector<double> unit(m_rows);
    unit[column] = 1;
    LUBacksubstitution(*factors, unit);
    for (unsigned row = 0; row < m_rows; ++row) SetAt(column, row, unit[row]);
  }
  return true;
}

double CMatrix::Determinant() const {
  const auto factors = LUDecomposition();
  // A singular matrix gives exactly 0 too, because there are no factors.
  if (!factors) return 0;
  double product = factors->parity;
  // L has ones on its diagonal, so the pivots of U and the sign of the exchanges are enough: the
  // rows (0, 2) and (4, 1) give -1 · 4 · 2 = -8.
  for (unsigned i = 0; i < m_rows; ++i) product *= factors->lu.GetAt(i, i);
  return product;
}

// Reads only the diagonal and what lies above it, so symmetry is taken for granted and not
// checked. Rows are filled from the top, because each one needs the finished rows above it.
std::optional<CMatrix> CMatrix::CholeskyDecomposition() const {
  if (!IsSquare()) return std::nullopt;
  CMatrix upper(m_rows);
  for (unsigned row = 0; row < m_rows; ++row) {
    for (unsigned column = row; column < m_columns; ++column) {
      double rest = GetAt(column, row);
      for (unsigned k = 0; k < row; ++k) rest -= upper.GetAt(row, k) * upper.GetAt(column, k);
      // The square root and the division below need a positive rest; the negated test also stops
      // at a value that is not a number.
      if (column == row && !(rest > 0)) return std::nullopt;
      upper.SetAt(column, row, column == row ? std::sqrt(rest) : rest / upper.GetAt(row, row));
    }
  }
  return upper;
}

bool CMatrix::Require(bool holds, MatrixError error) {
  m_lastError = holds ? MATRIX_NO_ERROR : error;
  return holds;
}

}  // namespace geometry
