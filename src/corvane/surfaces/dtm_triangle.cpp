/*
 * Works on surface triangles in plan and packs them as bytes. The sign of one cross product tells
 * on which hand of a side a triangle lies, and also which diagonal splits a face of four corners;
 * elevation plays no part in either. The reader and the writer go through the fields in the same
 * order, so a change to one needs the same change in the other.
 */
#include "corvane/surfaces/dtm_triangle.h"

#include <algorithm>

#include "platform/files/bytes.h"

namespace corvane {
namespace {

/// Twice the plan area of the triangle a, b, c: above 0 where c lies left of the line from a to b, below 0 right of it.
double Side(const DtmVertex& a, const DtmVertex& b, const DtmVertex& c) {
  return (b.easting - a.easting) * (c.northing - a.northing) - (c.easting - a.easting) * (b.northing - a.northing);
}

// The smaller id fills the upper 32 bits, so ids 7 and 3 give the same key as 3 and 7. The casts
// to 32 bits keep the sign of a negative id from spilling into the other half.
std::uint64_t SideKey(int first, int second) {
  const auto [low, high] = std::minmax(first, second);
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(low)) << 32) | static_cast<std::uint32_t>(high);
}

}  // namespace

FaceKey KeyOfFace(FaceKey ids) {
  std::ranges::sort(ids);
  return ids;
}

std::optional<FaceKey> TriangleSides::Take(const FaceKey& ids, const std::array<DtmVertex, 3>& corners) {
  for (std::size_t k = 0; k < ids.size(); ++k) {
    const std::size_t next = (k + 1) % ids.size();
    const std::size_t opposite = (k + 2) % ids.size();
    // A side is always looked along from its lower id to its higher, so two triangles that share
    // it agree on which hand is left, whichever way their own corners run.
    const bool ascending = ids[k] < ids[next];
    const DtmVertex& from = corners[ascending ? k : next];
    const DtmVertex& to = corners[ascending ? next : k];
    const bool onTheLeft = Side(from, to, corners[opposite]) > 0;
    Hands& hands = m_sides[SideKey(ids[k], ids[next])];
    std::optional<FaceKey>& hand = onTheLeft ? hands.left : hands.right;
    if (hand) return hand;
    hand = KeyOfFace(ids);
  }
  return std::nullopt;
}

std::optional<std::array<std::array<int, 3>, 2>> QuadTriangles(const std::array<DtmVertex, 4>& corners) {
  // With corners at easting and northing (0,0), (2,1), (4,0), (2,4), the second and fourth both
  // lie left of the first diagonal (4 * 16 > 0), so the split runs from second to fourth.
  const auto& [first, second, third, fourth] = corners;
  // A diagonal lies within the face where the two other corners stand on either side of it, or one stands on it.
  const bool firstDiagonalOutside = Side(first, third, second) * Side(first, third, fourth) > 0;
  const bool secondDiagonalOutside = Side(second, fourth, first) * Side(second, fourth, third) > 0;
  if (firstDiagonalOutside && secondDiagonalOutside) return std::nullopt;
  if (firstDiagonalOutside) return {{{{0, 1, 3}, {1, 2, 3}}}};
  return {{{{0, 1, 2}, {0, 2, 3}}}};
}

std::optional<std::vector<DTM_TRIANGLE>> ReadDtmTriangles(QByteArrayView bytes, std::int64_t count) {
  platform::ByteReader reader(bytes);
  // Spare bytes are refused like missing ones: two records take exactly 152.
  if (count < 0 || !reader.Expect(count, kDtmTriangleSize) || reader.Remaining() != count * kDtmTriangleSize) {
    return std::nullopt;
  }
  std::vector<DTM_TRIANGLE> triangles(static_cast<std::size_t>(count));
  for (DTM_TRIANGLE& triangle : triangles) {
    for (DtmVertex& vertex : triangle.vertices) {
      // Fields go one by one because the record is packed: nine doubles and two 16-bit indices
      // make 76 bytes, while the struct in memory may be padded.
      vertex.northing = reader.Read<double>();
      vertex.easting = reader.Read<double>();
      vertex.elevation = reader.Read<double>();
    }
    triangle.westIndex = reader.Read<std::int16_t>();
    triangle.eastIndex = reader.Read<std::int16_t>();
  }
  if (!reader.Ok()) return std::nullopt;
  return triangles;
}

QByteArray WriteDtmTriangles(std::span<const DTM_TRIANGLE> triangles) {
  platform::ByteWriter writer;
  writer.Reserve(static_cast<qsizetype>(triangles.size()) * kDtmTriangleSize);
  for (const DTM_TRIANGLE& triangle : triangles) {
    for (const DtmVertex& vertex : triangle.vertices) {
      writer.Write<double>(vertex.northing);
      writer.Write<double>(vertex.easting);
      writer.Write<double>(vertex.elevation);
    }
    writer.Write<std::int16_t>(triangle.westIndex);
    writer.Write<std::int16_t>(triangle.eastIndex);
  }
  return writer.Bytes();
}

}  // namespace corvane
