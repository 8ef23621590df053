/*
 * Supplies the vector and matrix arithmetic behind datum shifts: rotations built from angles,
 * local east-north-up frames, and seven-parameter transformations run either way. Rotation
 * matrices are undone by transposing them, which holds because their rows are perpendicular unit
 * vectors.
 */
#include "geodesy/cartesian.h"

#include <cmath>

namespace geodesy {

Vector3 Vector3::Cross(const Vector3& other) const {
  return {y * other.z - z * other.y, z * other.x - x * other.z, x * other.y - y * other.x};
}

Matrix3 Matrix3::Transposed() const {
  const auto& [first, second, third] = rows;
  return {{{{first.x, second.x, third.x}, {first.y, second.y, third.y}, {first.z, second.z, third.z}}}};
}

std::optional<Matrix3> csibInvertMatrix3(const Matrix3& matrix) {
  const auto& [first, second, third] = matrix.rows;
  // Cross products of the rows are the cofactors, so the first row dotted with the first of them
  // gives the determinant. For a diagonal of 2, 4, 5 the cofactors are 20, 10, 8, the determinant
  // is 40 and the inverse is 0.5, 0.25, 0.2.
  Matrix3 cofactors{{second.Cross(third), third.Cross(first), first.Cross(second)}};
  const double determinant = first.Dot(cofactors.rows[0]);
  if (determinant == 0) return std::nullopt;
  for (Vector3& row : cofactors.rows) row = row * (1 / determinant);
  return cofactors.Transposed();
}

Matrix3 FrameRotation(const Vector3& angles) {
  const Vector3 sine{std::sin(angles.x), std::sin(angles.y), std::sin(angles.z)};
  const Vector3 cosine{std::cos(angles.x), std::cos(angles.y), std::cos(angles.z)};
  return {{{
      {cosine.y * cosine.z, cosine.x * sine.z + sine.x * sine.y * cosine.z,
       sine.x * sine.z - cosine.x * sine.y * cosine.z},
      {-cosine.y * sine.z, cosine.x * cosine.z - sine.x * sine.y * sine.z,
       sine.x * cosine.z + cosine.x * sine.y * sine.z},
      {sine.y, -sine.x * cosine.y, cosine.x * cosine.y},
  }}};
}

Matrix3 LocalFrame(const LatLon& place) {
  const double sinLat = std::sin(place.latitude);
  const double cosLat = std::cos(place.latitude);
  const double sinLon = std::sin(place.longitude);
  const double cosLon = std::cos(place.longitude);
  return {{{
      {-sinLon, cosLon, 0},
      {-sinLat * cosLon, -sinLat * sinLon, cosLat},
      {cosLat * cosLon, cosLat * sinLon, sinLat},
  }}};
}

SevenParameters SevenParameters::Inverted() const {
  const Matrix3 back = FrameRotation(rotation).Transposed();
  const auto& [first, second, third] = back.rows;
  // Solving X' = sRX + t for X gives a translation of -Rᵀt/s. The angles are read back from the
  // entries where FrameRotation puts them, so changing its layout or signs means changing these
  // too. The y angle comes back within ±90°.
  return {.translation = back * translation * (-1 / scale),
          .rotation = {std::atan2(-third.y, third.z), std::asin(third.x), std::atan2(-second.x, first.x)},
          .scale = 1 / scale};
}

Helmert::Helmert(const SevenParameters& parameters)
    : m_parameters(parameters), m_rotation(FrameRotation(parameters.rotation)) {}

Vector3 Helmert::Forward(const Vector3& point) const {
  return m_rotation * point * m_parameters.scale + m_parameters.translation;
}

Vector3 Helmert::Inverse(const Vector3& point) const {
  return m_rotation.Transposed() * (point - m_parameters.translation) * (1 / m_parameters.scale);
}

}  // namespace geodesy
