#pragma once

#include "cscore/base/stream.h"
#include "cscore/base/unset.h"
#include "geodesy/cartesian.h"

namespace cscore {

/// Three doubles, such as an earth-centred position in metres or three rotations in radians.
struct tVector3 {
  double x = 0;
  double y = 0;
  double z = 0;

  static constexpr tVector3 Unset() { return {kUnset, kUnset, kUnset}; }
  static constexpr tVector3 Zero() { return {}; }
  bool operator==(const tVector3&) const = default;

  void Write(tOutputStream& stream) const;
  /// A version other than 0 fails the stream and leaves the vector as it was.
  void Read(tInputStream& stream);
};

/// The engine's vector of the same three values.
constexpr geodesy::Vector3 ToEngine(const tVector3& vector) {
  return {vector.x, vector.y, vector.z};
}
constexpr tVector3 FromEngine(const geodesy::Vector3& vector) {
  return {vector.x, vector.y, vector.z};
}

}  // namespace cscore
