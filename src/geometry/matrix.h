#pragma once

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "geometry/namespace.h"

namespace geometry {

/// Nine doubles, row by row.
struct Mat3x3 {
  static constexpr Mat3x3 Identity() { return {{1, 0, 0, 0, 1, 0, 0, 0, 1}}; }

  void SetToIdentity() { *this = Identity(); }
  void SetToZero() { *this = {}; }
  /// False, and unchanged, if it is singular.
  [[nodiscard]] bool Inverse();

  Mat3x3 operator*(const Mat3x3& right) const;
  friend bool operator==(const Mat3x3&, const Mat3x3&) = default;

  std::array<double, 9> elements{};
};

enum class MatrixError { MATRIX_NO_ERROR = 0, MATRIX_NOT_ALLOCATED = 2, MATRIX_SIZE_MISMATCH = 3 };

/// A matrix of any size. Mind the order: sizes and indices are always (column, row), and a vector is a matrix of one
/// row. An operation on operands that do not fit changes nothing and sets the last error of its result.
class CMatrix {
 public:
  struct Factors;

  CMatrix() = default;
  CMatrix(unsigned columns, unsigned rows) { Allocate(columns, rows); }
  explicit CMatrix(unsigned size) : CMatrix(size, size) {}
  explicit CMatrix(const Mat3x3& matrix);
  /// A copy of a matrix without storage has none either, and says so in its last error.
  CMatrix(const CMatrix& other) { *this = other; }
  /// The matrix moves whole, with its last error.
  CMatrix(CMatrix&& other) noexcept
      : m_columns(std::exchange(other.m_columns, 0)),
        m_rows(std::exchange(other.m_rows, 0)),
        m_elements(std::move(other.m_elements)),
        m_lastError(other.m_lastError) {
    other.m_elements.clear();
  }
  ~CMatrix() = default;
  /// A matrix without storage is refused: this one stays as it was, with the last error MATRIX_NOT_ALLOCATED.
  CMatrix& operator=(const CMatrix& other);
  CMatrix& operator=(CMatrix&& other) noexcept;

  /// All zeros. False, and unchanged, if a size is 0.
  bool Allocate(unsigned columns, unsigned rows);

  bool IsSet() const { return !m_elements.empty(); }
  unsigned GetNumColumns() const { return m_columns; }
  unsigned GetNumRows() const { return m_rows; }
  MatrixError GetLastError() const { return m_lastError; }
  double GetAt(unsigned column, unsigned row) const { return m_elements[row * m_columns + column]; }
  void SetAt(unsigned column, unsigned row, double value) { m_elements[row * m_columns + column] = value; }

  bool IsSquare() const { return IsSet() && m_columns == m_rows; }
  bool IsTheSameSize(const CMatrix& other) const {
    return IsSet() && m_columns == other.m_columns && m_rows == other.m_rows;
  }
  /// Whether this · right exists.
  bool IsCompatible(const CMatrix& right) const { return IsSet() && right.IsSet() && m_columns == right.m_rows; }
  bool IsIdentity(double tolerance) const;
  bool operator==(const CMatrix& other) const { return IsTheSameSize(other) && m_elements == other.m_elements; }

  // False for a matrix without storage.
  bool SetToZero();
  bool SetToIdentity() { return SetToZero() && SetDiag(1); }
  bool SetDiag(double value);
  bool Transpose();
  bool SwapRows(unsigned first, unsigned second);

  CMatrix GetLowerTriangle(bool withDiagonal) const;
  CMatrix GetUpperTriangle(bool withDiagonal) const;

  static CMatrix Mult(const CMatrix& left, const CMatrix& right);
  CMatrix operator*(const CMatrix& right) const { return Mult(*this, right); }
  CMatrix operator*(double factor) const;
  CMatrix operator+(const CMatrix& other) const;
  CMatrix operator+(double addend) const;
  /// Of matrices that differ in size, a copy of `other` with the last error MATRIX_SIZE_MISMATCH.
  CMatrix operator-(const CMatrix& other) const;
  CMatrix& operator*=(const CMatrix& right);
  CMatrix& operator*=(double factor);
  CMatrix& operator+=(const CMatrix& other);
  CMatrix& operator+=(double addend);

  /// Nothing unless the matrix is square and regular.
  std::optional<Factors> LUDecomposition() const;
  /// The vector x for which a · x = b.
  static std::optional<CMatrix> SolveLinear(const CMatrix& a, const CMatrix& b);
  /// False, and unchanged, if it is singular.
  [[nodiscard]] bool Inverse();
  /// 0 unless the matrix is square.
  double Determinant() const;
  /// The upper triangle U for which this = Uᵀ · U; nothing unless the matrix is positive definite.
  std::optional<CMatrix> CholeskyDecomposition() const;

 private:
  /// Sets the last error to `error` unless `holds`, and passes `holds` on.
  bool Require(bool holds, MatrixError error);
  static void LUBacksubstitution(const Factors& factors, std::vector<double>& vector);

  unsigned m_columns = 0;
  unsigned m_rows = 0;
  std::vector<double> m_elements;
  MatrixError m_lastError = MatrixError::MATRIX_NO_ERROR;
};

struct CMatrix::Factors {
  CMatrix lu;                       ///< L, without its diagonal of ones, below U.
  std::vector<unsigned> pivotRows;  ///< The row that each step exchanged with its own.
  double parity = 1;                ///< -1 after an odd number of exchanges.
};

}  // namespace geometry
