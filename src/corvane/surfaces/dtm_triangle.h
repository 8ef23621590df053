#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <QByteArray>

namespace corvane {

/// A corner of a surface triangle as the surface stores it: northing first, the reverse of CLocation. Metres.
struct DtmVertex {
  double northing = 0.0;
  double easting = 0.0;
  double elevation = 0.0;
};

/// One triangle of a surface, the 76-byte record of the job record and of the binary surface file: three corners,
/// then the indices (0 to 2) of the corners with the least and the greatest easting.
struct DTM_TRIANGLE {
  std::array<DtmVertex, 3> vertices{};
  std::int16_t westIndex = 0;
  std::int16_t eastIndex = 0;
};

/// The corners, by their places 0 to 3, of the two triangles that cover a face of four corners given in turn round
/// it. The face is split along the diagonal from its first corner to its third, which lies within it unless the face
/// bends in at its second or fourth corner, when the other diagonal does. None where two of its sides cross, as
/// corners given out of turn make them: neither diagonal lies within it, and either pair of triangles would overlap
/// and count ground twice.
[[nodiscard]] std::optional<std::array<std::array<int, 3>, 2>> QuadTriangles(const std::array<DtmVertex, 4>& corners);

/// The bytes of one triangle record.
inline constexpr int kDtmTriangleSize = 76;

/// Reads `count` packed little-endian triangle records; nothing when the bytes do not hold exactly that many.
[[nodiscard]] std::optional<std::vector<DTM_TRIANGLE>> ReadDtmTriangles(QByteArrayView bytes, std::int64_t count);
[[nodiscard]] QByteArray WriteDtmTriangles(std::span<const DTM_TRIANGLE> triangles);

}  // namespace corvane
