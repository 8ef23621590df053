#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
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

/// A triangle by the ids of its three corners, in order of id: the same however its corners run.
using FaceKey = std::array<int, 3>;
[[nodiscard]] FaceKey KeyOfFace(FaceKey ids);

/// The sides of a surface's triangles, each by the ids of its two corners, and the triangle on either hand of it: in a
/// surface each side has at most one triangle on each hand, and two on one hand cover the same ground.
class TriangleSides {
 public:
  /// Takes the triangle of those corners and ids; the key of a triangle already on the same hand of one of its sides,
  /// which it overlaps, or none.
  std::optional<FaceKey> Take(const FaceKey& ids, const std::array<DtmVertex, 3>& corners);

 private:
  struct Hands {
    std::optional<FaceKey> left;
    std::optional<FaceKey> right;
  };

  std::unordered_map<std::uint64_t, Hands> m_sides;
};

/// The bytes of one triangle record.
inline constexpr int kDtmTriangleSize = 76;

/// Reads `count` packed little-endian triangle records; nothing when the bytes do not hold exactly that many.
[[nodiscard]] std::optional<std::vector<DTM_TRIANGLE>> ReadDtmTriangles(QByteArrayView bytes, std::int64_t count);
[[nodiscard]] QByteArray WriteDtmTriangles(std::span<const DTM_TRIANGLE> triangles);

}  // namespace corvane
