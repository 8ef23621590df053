// Binary surface files: a 76-byte header of the count and the bounds, then the triangle records, little-endian.
#include <algorithm>
#include <array>
#include <cmath>

#include <QFile>
#include <QFileInfo>

#include "corvane/exchange/exchange_values.h"
#include "corvane/surfaces/dtm.h"
#include "framework/text/resource_strings.h"
#include "platform/files/bytes.h"
#include "platform/files/paths.h"

namespace corvane {
namespace {

constexpr TextId kNotThere{9481};
constexpr TextId kCannotOpen{2761};
constexpr TextId kCutShort{2445};
constexpr TextId kCornerBeyondReach{9575};
constexpr qsizetype kHeaderSize = 76;
constexpr qsizetype kHeaderPadding = 38;

}  // namespace

bool CDtm::ImportDtmFile(const QString& path, SurfaceFileUnit unit, QString& error) {
  const QString fileName = QFileInfo(path).fileName();
  if (!platform::FileExists(path)) {
    error = FormatResourceStringValue(kNotThere, fileName);
    return false;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = FormatResourceStringValue(kCannotOpen, fileName);
    return false;
  }
  const QByteArray bytes = file.readAll();
  return ImportDtmBytes(bytes, fileName, unit, error);
}

bool CDtm::ImportDtmBytes(QByteArrayView bytes, const QString& fileName, SurfaceFileUnit unit, QString& error) {
  m_fileUnit = unit;
  m_triangles.clear();
  m_edges.clear();
  m_corners.clear();
  const QString cutShort = FormatResourceStringValue(kCutShort, fileName);

  platform::ByteReader reader(bytes);
  DTM_HEADER header;
  header.triangleCount = reader.Read<std::int32_t>();
  (void)reader.Read<std::int16_t>();  // the record size, which is always that of a triangle
  header.northBound = reader.Read<double>();
  header.eastBound = reader.Read<double>();
  header.southBound = reader.Read<double>();
  header.westBound = reader.Read<double>();
  reader.Skip(kHeaderPadding);
  if (!reader.Ok() || reader.Position() != kHeaderSize) {
    error = cutShort;
    return false;
  }
  // Checked against the bytes left before anything is allocated; a negative count holds nothing.
  if (header.triangleCount < 0 || !reader.Expect(header.triangleCount, kDtmTriangleSize)) {
    error = cutShort;
    return false;
  }
  auto triangles = ReadDtmTriangles(reader.ReadBytes(static_cast<qsizetype>(header.triangleCount) * kDtmTriangleSize),
                                    header.triangleCount);
  if (!triangles) {
    error = cutShort;
    return false;
  }
  m_name = fileName;
  // The file's triangles must be sorted already: one that is not fails its checks.
  return TakeImported(SurfaceSourceType::SurfaceFile, header, std::move(*triangles), false, error);
}

bool CDtm::TakeImported(SurfaceSourceType source, const DTM_HEADER& header, std::vector<DTM_TRIANGLE> triangles,
                        bool sort, QString& error) {
  // A corner far beyond the earth, or at the value that stands for none, would stand the ground there: every volume
  // and staked elevation over its triangles would follow it.
  const auto withinReach = [](const DtmVertex& corner) {
    return std::ranges::all_of(std::array{corner.northing, corner.easting, corner.elevation},
                               [](double value) { return std::abs(value) <= kLargestCoordinate; });
  };
  for (const DTM_TRIANGLE& triangle : triangles) {
    if (std::ranges::all_of(triangle.vertices, withinReach)) continue;
    error = FormatResourceStringValue(kCornerBeyondReach, m_name);
    return false;
  }
  SetImportedTriangles(source, header, std::move(triangles));
  return BuildTaken(sort, error);
}

bool CDtm::BuildTaken(bool sort, QString& error) {
  if (sort) SortTriangles();
  if (BuildImported(error)) {
    // In metres now, as the job keeps them: a corner that the job would take for damage as it opens, such as an
    // elevation of 150 km, would leave the surface unbuilt there.
    if (std::ranges::all_of(m_triangles, HasCornersOnTheEarth)) return true;
    error = FormatResourceStringValue(kCornerBeyondReach, m_name);
  }
  // Triangles that failed their checks are no surface to ask elevations of.
  m_triangles.clear();
  m_header = {};
  return false;
}

}  // namespace corvane
