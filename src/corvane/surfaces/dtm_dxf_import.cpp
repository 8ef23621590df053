// The 3D faces of a DXF drawing as surface triangles. Each face is a "3DFACE" entity whose corners follow as group
// codes 10, 20, 30 to 13, 23, 33; the first three corners make a triangle, and a fourth that stands apart from them
// makes the face a four-sided one of two triangles.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "corvane/surfaces/dtm.h"
#include "framework/text/resource_strings.h"
#include "platform/files/paths.h"
#include "platform/text/numbers.h"

namespace corvane {
namespace {

constexpr TextId kNotThere{9481};
constexpr TextId kCannotOpen{2761};
constexpr TextId kCutShort{2445};
constexpr TextId kNoEntities{3421};
constexpr TextId kNoFaces{1657};
constexpr TextId kFaceCrossesItself{9733};
constexpr int kEntityStart = 0;
constexpr int kName = 2;
/// The group codes of the corners: easting 10 to 13, northing 20 to 23, elevation 30 to 33.
constexpr int kFirstEasting = 10;
constexpr int kTriangleCorners = 3;
constexpr int kCornersRead = 4;
constexpr int kAxes = 3;
constexpr int kCodesPerAxis = 10;
/// Three corners whose triangle is narrower than this, against its sides, stand on one line.
constexpr double kSameLine = 1e-9;

/// One pair of a drawing: a group code and the value on the line after it.
struct DxfPair {
  int code;
  QString value;
};

/// The lines of a drawing, walked forwards as DXF writes them: a line of a group code, then a line of its value. A
/// value is known only by the code before it, so that a colour or a layer of "10" or "3DFACES" is never taken for one.
class DxfPairs {
 public:
  explicit DxfPairs(QStringList lines) : m_lines(std::move(lines)) {}

  /// The next pair; none at the end of the file, or where a code line holds no group code, as in a damaged file.
  std::optional<DxfPair> Next() {
    if (m_next + 1 >= m_lines.size()) return std::nullopt;
    const std::optional<std::int64_t> code = platform::ReadWholeInteger(m_lines[m_next]);
    if (!code || *code < 0 || *code > std::numeric_limits<int>::max()) {
      m_damaged = true;
      return std::nullopt;
    }
    DxfPair pair{static_cast<int>(*code), m_lines[m_next + 1].trimmed()};
    m_next += 2;
    return pair;
  }
  /// The next pair of the entity being read; none where the next entity begins, which is left to be read, or at the
  /// end as for Next().
  std::optional<DxfPair> NextOfEntity() {
    const qsizetype at = m_next;
    std::optional<DxfPair> pair = Next();
    if (!pair || pair->code != kEntityStart) return pair;
    m_next = at;
    return std::nullopt;
  }
  /// Whether the pairs ended at a line that holds no group code.
  [[nodiscard]] bool IsDamaged() const { return m_damaged; }

 private:
  QStringList m_lines;
  qsizetype m_next = 0;
  bool m_damaged = false;
};

/// The corners of a face as its group codes give them; a face of the drawing lacks none of the first three, and
/// writes a triangle with its fourth corner on its third.
class DxfFace {
 public:
  /// False when the code is a corner's and its value is no number, which read as 0 would put the corner at the origin.
  [[nodiscard]] bool Take(const DxfPair& pair) {
    const int offset = pair.code - kFirstEasting;
    const int axis = offset / kCodesPerAxis;
    const int corner = offset % kCodesPerAxis;
    if (offset < 0 || axis >= kAxes || corner >= kCornersRead) return true;
    const std::optional<double> value = platform::ReadWholeDouble(pair.value);
    if (!value) return false;
    m_values[static_cast<std::size_t>(corner * kAxes + axis)] = *value;
    return true;
  }
  /// The triangles that cover the face, its corners as (northing, easting, elevation): one, or two for a face of four
  /// sides; none while a coordinate of the first three corners, or some of the fourth's, is missing, and an empty list
  /// for a face of four sides two of which cross.
  [[nodiscard]] std::optional<std::vector<DTM_TRIANGLE>> Triangles() const {
    std::array<DtmVertex, kCornersRead> corners;
    for (int corner = 0; corner < kTriangleCorners; ++corner) {
      const std::optional<DtmVertex> vertex = Corner(corner);
      if (!vertex) return std::nullopt;
      corners[corner] = *vertex;
    }
    // A fourth corner given in part is damaged: passed over, it would leave half of the face out without a word.
    if (IsPartlyGiven(kCornersRead - 1)) return std::nullopt;
    const std::optional<DtmVertex> fourth = Corner(kCornersRead - 1);
    if (!fourth || !SpansAPlane(corners[0], corners[2], *fourth) || IsAt(*fourth, corners[1])) {
      return std::vector{TriangleOf(corners, {0, 1, 2})};
    }
    corners.back() = *fourth;
    const auto halves = QuadTriangles(corners);
    if (!halves) return std::vector<DTM_TRIANGLE>();
    const auto& [one, other] = *halves;
    return std::vector{TriangleOf(corners, one), TriangleOf(corners, other)};
  }

 private:
  [[nodiscard]] bool IsPartlyGiven(int corner) const {
    const auto values = std::span(m_values).subspan(static_cast<std::size_t>(kAxes * corner), kAxes);
    const auto given = std::ranges::count_if(values, [](const auto& value) { return value.has_value(); });
    return given > 0 && given < kAxes;
  }
  [[nodiscard]] std::optional<DtmVertex> Corner(int corner) const {
    const auto at = static_cast<std::size_t>(kAxes * corner);
    if (!m_values[at] || !m_values[at + 1] || !m_values[at + 2]) return std::nullopt;
    return DtmVertex{*m_values[at + 1], *m_values[at], *m_values[at + 2]};
  }
  /// Whether the three corners stand apart from one line, so that the fourth corner adds a triangle to the face:
  /// one on the third, on the first or on the diagonal between them adds none.
  [[nodiscard]] static bool SpansAPlane(const DtmVertex& a, const DtmVertex& b, const DtmVertex& c) {
    const std::array u{b.northing - a.northing, b.easting - a.easting, b.elevation - a.elevation};
    const std::array v{c.northing - a.northing, c.easting - a.easting, c.elevation - a.elevation};
    const std::array normal{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double area = std::hypot(normal[0], normal[1], normal[2]);
    return area > kSameLine * std::hypot(u[0], u[1], u[2]) * std::hypot(v[0], v[1], v[2]);
  }
  [[nodiscard]] static bool IsAt(const DtmVertex& a, const DtmVertex& b) {
    return a.northing == b.northing && a.easting == b.easting && a.elevation == b.elevation;
  }
  [[nodiscard]] static DTM_TRIANGLE TriangleOf(const std::array<DtmVertex, kCornersRead>& corners,
                                               const std::array<int, kTriangleCorners>& places) {
    DTM_TRIANGLE triangle;
    for (std::size_t k = 0; k < triangle.vertices.size(); ++k) triangle.vertices[k] = corners[places[k]];
    return triangle;
  }

  std::array<std::optional<double>, kCornersRead * kAxes> m_values;
};

/// The triangles of the face whose pairs come next, read up to the next entity; none when a corner is missing or
/// is no number, which read as 0 would put the corner at the origin, and an empty list for a face whose sides cross.
std::optional<std::vector<DTM_TRIANGLE>> ReadDxfFace(DxfPairs& pairs) {
  DxfFace face;
  while (const std::optional<DxfPair> pair = pairs.NextOfEntity()) {
    if (!face.Take(*pair)) return std::nullopt;
  }
  return face.Triangles();
}

/// Moves past the start of the drawing's entities section; false when it has none.
bool FindEntities(DxfPairs& pairs) {
  while (const std::optional<DxfPair> pair = pairs.Next()) {
    if (pair->code == kName && pair->value == u"ENTITIES") return true;
  }
  return false;
}

}  // namespace

bool CDtm::ImportDxf(const QString& path, SurfaceFileUnit unit, QString& error) {
  m_fileUnit = unit;
  if (!platform::FileExists(path)) {
    error = FormatResourceStringValue(kNotThere, path);
    return false;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    error = FormatResourceStringValue(kCannotOpen, path);
    return false;
  }
  QStringList text;
  QTextStream stream(&file);
  while (!stream.atEnd()) text.append(stream.readLine());
  file.close();

  DxfPairs pairs(std::move(text));
  const QString cutShort = FormatResourceStringValue(kCutShort, path);
  if (!FindEntities(pairs)) {
    error = pairs.IsDamaged() ? cutShort : LoadResourceString(kNoEntities);
    return false;
  }
  DTM_HEADER header;
  std::vector<DTM_TRIANGLE> triangles;
  while (const std::optional<DxfPair> pair = pairs.Next()) {
    if (pair->code != kEntityStart) continue;
    if (pair->value == u"ENDSEC" || pair->value == u"EOF") break;
    if (pair->value != u"3DFACE") continue;
    std::optional<std::vector<DTM_TRIANGLE>> face = ReadDxfFace(pairs);
    // A face cut off by the end of the file, one lacking a corner, or one with a damaged coordinate would stand at the
    // origin.
    if (!face) {
      error = cutShort;
      return false;
    }
    if (face->empty()) {
      error = FormatResourceStringValue(kFaceCrossesItself, path);
      return false;
    }
    for (DTM_TRIANGLE& triangle : *face) {
      NormaliseTriangle(triangle, header);
      triangles.push_back(triangle);
    }
  }
  // A line that holds no group code leaves the rest of the drawing unread.
  if (pairs.IsDamaged()) {
    error = cutShort;
    return false;
  }
  if (triangles.empty()) {
    error = FormatResourceStringValue(kNoFaces, path);
    return false;
  }
  m_name = QFileInfo(path).fileName();
  return TakeImported(SurfaceSourceType::Dxf, header, std::move(triangles), true, error);
}

}  // namespace corvane
