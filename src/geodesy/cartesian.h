#pragma once

#include <array>
#include <optional>

#include "geodesy/positions.h"

namespace geodesy {

/// Earth-centred X, Y, Z, or east, north, up in a local frame.
struct Vector3 {
  double x = 0;
  double y = 0;
  double z = 0;

  Vector3 operator+(const Vector3& other) const { return {x + other.x, y + other.y, z + other.z}; }
  Vector3 operator-(const Vector3& other) const { return {x - other.x, y - other.y, z - other.z}; }
  Vector3 operator*(double factor) const { return {x * factor, y * factor, z * factor}; }
  double Dot(const Vector3& other) const { return x * other.x + y * other.y + z * other.z; }
  Vector3 Cross(const Vector3& other) const;
  bool operator==(const Vector3&) const = default;
};

struct Matrix3 {
  std::array<Vector3, 3> rows;

  Vector3 operator*(const Vector3& vector) const {
    return {rows[0].Dot(vector), rows[1].Dot(vector), rows[2].Dot(vector)};
  }
  Matrix3 Transposed() const;
};

/// Empty for a singular matrix.
std::optional<Matrix3> csibInvertMatrix3(const Matrix3& matrix);

/// R3(z)·R2(y)·R1(x) for angles in radians: the coordinate-frame convention, without small-angle shortcuts.
Matrix3 FrameRotation(const Vector3& angles);

/// Turns an earth-centred difference into east, north and up at `place`.
Matrix3 LocalFrame(const LatLon& place);

/// X' = scale · FrameRotation(rotation) · X + translation.
struct SevenParameters {
  Vector3 translation = {};
  Vector3 rotation = {};
  double scale = 1;

  /// The parameters of the opposite direction: exact, where changing the signs would be out by centimetres.
  SevenParameters Inverted() const;
  bool operator==(const SevenParameters&) const = default;
};

/// A seven-parameter transformation with its matrix worked out.
class Helmert {
 public:
  explicit Helmert(const SevenParameters& parameters);

  Vector3 Forward(const Vector3& point) const;
  Vector3 Inverse(const Vector3& point) const;

 private:
  SevenParameters m_parameters;
  Matrix3 m_rotation;
};

}  // namespace geodesy
