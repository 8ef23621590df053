// The 3D faces of a DXF drawing as surface triangles. Each face is a "3DFACE" entity whose corners follow as group
// codes 10, 20, 30 to 13, 23, 33; the first three corners make a triangle, and a fourth that stands apart from them
// makes the face a four-sided one of two triangles. Faces drawn on a sheet (paper space) are no part of the ground.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <span>

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "corvane/surfaces/dtm.h"
#include "corvane/surfaces/surface_overlay_volumes.h"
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
constexpr TextId kFacesOverlap{9641};
constexpr TextId kFacesCoverTheSameGround{9862};
constexpr TextId kFacesLeftOut{9642};
constexpr TextId kBinaryDrawing{9643};
constexpr TextId kOnlyFacesLeftOut{9646};
/// How a drawing in binary DXF begins.
constexpr QByteArrayView kBinaryDrawingStart("AutoCAD Binary DXF\r\n\x1a");
constexpr int kEntityStart = 0;
constexpr int kName = 2;
constexpr int kFlags = 70;
constexpr int kSpace = 67;
/// A polyline of these flags is a polygon mesh or a polyface mesh: faces, not a line.
constexpr int kMeshFlags = 16 | 64;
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
  /// False when the code is a corner's and its value is no number, which read as 0 would put the corner at the origin,
  /// or differs from the value given for it before, which leaves the corner's place unknown.
  [[nodiscard]] bool Take(const DxfPair& pair) {
    const int offset = pair.code - kFirstEasting;
    const int axis = offset / kCodesPerAxis;
    const int corner = offset % kCodesPerAxis;
    if (offset < 0 || axis >= kAxes || corner >= kCornersRead) return true;
    const std::optional<double> value = platform::ReadWholeDouble(pair.value);
    std::optional<double>& held = m_values[static_cast<std::size_t>(corner * kAxes + axis)];
    if (!value || (held && *held != *value)) return false;
    held = value;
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

/// The pairs of the entity whose pairs come next, up to the next entity.
std::vector<DxfPair> ReadEntity(DxfPairs& pairs) {
  std::vector<DxfPair> entity;
  while (std::optional<DxfPair> pair = pairs.NextOfEntity()) entity.push_back(std::move(*pair));
  return entity;
}

std::optional<QString> ValueOf(const std::vector<DxfPair>& entity, int code) {
  const auto pair = std::ranges::find(entity, code, &DxfPair::code);
  if (pair == entity.end()) return std::nullopt;
  return pair->value;
}

/// Whether the entity is drawn on a sheet rather than in the drawing's model.
bool IsOnPaper(const std::vector<DxfPair>& entity) {
  return ValueOf(entity, kSpace) == u"1";
}

/// Whether the entity of that type and those pairs holds faces of its own that are not 3D faces: a mesh, or a
/// polyline that is a polygon or polyface mesh.
bool IsMesh(const QString& type, const std::vector<DxfPair>& entity) {
  if (type == u"MESH") return true;
  if (type != u"POLYLINE") return false;
  const std::optional<std::int64_t> flags = platform::ReadWholeInteger(ValueOf(entity, kFlags).value_or("0"));
  return flags && (*flags & kMeshFlags) != 0;
}

/// The triangles of the face of those pairs; none when a corner is missing or is no number, which read as 0 would put
/// the corner at the origin, and an empty list for a face whose sides cross.
std::optional<std::vector<DTM_TRIANGLE>> ReadDxfFace(const std::vector<DxfPair>& entity) {
  DxfFace face;
  for (const DxfPair& pair : entity) {
    if (!face.Take(pair)) return std::nullopt;
  }
  return face.Triangles();
}

/// Moves past the start of the drawing's section of that name; false when it has none before the drawing's end. Only
/// the name that follows the start of a section names one: a layer or a block may be called "ENTITIES" too. What
/// follows the end, such as the blank lines that some programs save after it, is no part of the drawing.
bool FindSection(DxfPairs& pairs, QStringView name) {
  bool sectionStarts = false;
  while (const std::optional<DxfPair> pair = pairs.Next()) {
    if (pair->code == kEntityStart && pair->value == u"EOF") return false;
    if (sectionStarts && pair->code == kName && pair->value == name) return true;
    sectionStarts = pair->code == kEntityStart && pair->value == u"SECTION";
  }
  return false;
}

/// The names of the drawing's blocks that hold faces, 3D faces or meshes, of their own or in a block inserted in them.
std::set<QString> BlocksWithFaces(const QStringList& lines) {
  DxfPairs pairs(lines);
  std::set<QString> withFaces;
  if (!FindSection(pairs, u"BLOCKS")) return withFaces;
  std::multimap<QString, QString> holders;
  QString block;
  while (const std::optional<DxfPair> pair = pairs.Next()) {
    if (pair->code != kEntityStart) continue;
    if (pair->value == u"ENDSEC") break;
    const std::vector<DxfPair> entity = ReadEntity(pairs);
    if (pair->value == u"BLOCK") {
      block = ValueOf(entity, kName).value_or(QString());
    } else if (pair->value == u"3DFACE" || IsMesh(pair->value, entity)) {
      withFaces.insert(block);
    } else if (pair->value == u"INSERT") {
      holders.emplace(ValueOf(entity, kName).value_or(QString()), block);
    }
  }
  std::vector<QString> pending(withFaces.begin(), withFaces.end());
  while (!pending.empty()) {
    const QString inserted = std::move(pending.back());
    pending.pop_back();
    const auto [first, last] = holders.equal_range(inserted);
    for (auto holder = first; holder != last; ++holder) {
      if (withFaces.insert(holder->second).second) pending.push_back(holder->second);
    }
  }
  return withFaces;
}

/// The corners of the drawing numbered by their places as they first come, so that faces which share a side give its
/// two corners the same numbers.
class CornerNumbers {
 public:
  FaceKey Of(const DTM_TRIANGLE& triangle) {
    FaceKey ids{};
    for (std::size_t k = 0; k < ids.size(); ++k) {
      const DtmVertex& corner = triangle.vertices[k];
      const int next = static_cast<int>(m_numbers.size());
      ids[k] = m_numbers.try_emplace({corner.northing, corner.easting, corner.elevation}, next).first->second;
    }
    return ids;
  }

 private:
  std::map<std::array<double, 3>, int> m_numbers;
};

/// A face by its corners in plan, easting then northing, as the surveyor finds it in the drawing.
QString PlaceOf(const DTM_TRIANGLE& triangle) {
  QStringList corners;
  for (const DtmVertex& corner : triangle.vertices) {
    corners << QStringLiteral("(%1, %2)").arg(corner.easting, 0, 'f', 3).arg(corner.northing, 0, 'f', 3);
  }
  return corners.join(u' ');
}

/// The 3D faces of a drawing's model as the triangles of a surface. A face given again is the same face, which
/// counted twice would double its ground in every volume; faces that overlap across a side they share cover their
/// common ground twice, and the surface cannot be known. An upright face, a wall, covers no ground and overlaps none,
/// also where the drawing's rounding leans it a hair over its foot.
class DrawingFaces {
 public:
  /// False, with why, for a face that lies over one taken before.
  bool Take(const std::vector<DTM_TRIANGLE>& face, const QString& path, QString& error) {
    for (const DTM_TRIANGLE& triangle : face) {
      const FaceKey ids = m_corners.Of(triangle);
      const auto [at, added] = m_taken.try_emplace(KeyOfFace(ids), m_triangles.size());
      if (!added) continue;
      if (!CDtm::StandsUpright(triangle)) {
        if (const std::optional<FaceKey> under = m_sides.Take(ids, triangle.vertices)) {
          error = FormatResourceStringValue(kFacesOverlap, path, PlaceOf(m_triangles[m_taken.at(*under)]),
                                            PlaceOf(triangle));
          return false;
        }
      }
      m_triangles.push_back(triangle);
    }
    return true;
  }
  [[nodiscard]] std::vector<DTM_TRIANGLE> TakeTriangles() { return std::move(m_triangles); }

 private:
  CornerNumbers m_corners;
  TriangleSides m_sides;
  std::map<FaceKey, std::size_t> m_taken;
  std::vector<DTM_TRIANGLE> m_triangles;
};

}  // namespace

bool CDtm::ImportDxf(const QString& path, SurfaceFileUnit unit, QString& error) {
  m_fileUnit = unit;
  if (!platform::FileExists(path)) {
    error = FormatResourceStringValue(kNotThere, path);
    return false;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = FormatResourceStringValue(kCannotOpen, path);
    return false;
  }
  // The binary form holds no lines of pairs: read as text it would be called damaged, which it is not.
  if (file.peek(kBinaryDrawingStart.size()) == kBinaryDrawingStart) {
    error = FormatResourceStringValue(kBinaryDrawing, path);
    return false;
  }
  QStringList text;
  QTextStream stream(&file);
  // A line may end in a carriage return alone, as some editors save them: the drawing would be one line of no pairs.
  while (!stream.atEnd()) {
    QString line = stream.readLine();
    if (line.endsWith(u'\r')) line.chop(1);
    text.append(line.split(u'\r'));
  }
  file.close();

  const std::set<QString> blocksWithFaces = BlocksWithFaces(text);
  DxfPairs pairs(std::move(text));
  const QString cutShort = FormatResourceStringValue(kCutShort, path);
  if (!FindSection(pairs, u"ENTITIES")) {
    error = pairs.IsDamaged() ? cutShort : LoadResourceString(kNoEntities);
    return false;
  }
  DrawingFaces faces;
  // Faces of meshes and inserted blocks are not read: a surface made without them would lack their ground.
  int leftOut = 0;
  while (const std::optional<DxfPair> pair = pairs.Next()) {
    if (pair->code != kEntityStart) continue;
    if (pair->value == u"EOF") break;
    // A drawing joined from two may hold a second entities section, whose faces are the drawing's too.
    if (pair->value == u"ENDSEC") {
      if (!FindSection(pairs, u"ENTITIES")) break;
      continue;
    }
    const std::vector<DxfPair> entity = ReadEntity(pairs);
    if (IsOnPaper(entity)) continue;
    if (IsMesh(pair->value, entity) ||
        (pair->value == u"INSERT" && blocksWithFaces.contains(ValueOf(entity, kName).value_or(QString())))) {
      ++leftOut;
      continue;
    }
    if (pair->value != u"3DFACE") continue;
    const std::optional<std::vector<DTM_TRIANGLE>> face = ReadDxfFace(entity);
    // A face cut off by the end of the file, one lacking a corner, or one with a damaged coordinate would stand at the
    // origin.
    if (!face || pairs.IsDamaged()) {
      error = cutShort;
      return false;
    }
    if (face->empty()) {
      error = FormatResourceStringValue(kFaceCrossesItself, path);
      return false;
    }
    if (!faces.Take(*face, path, error)) return false;
  }
  // A line that holds no group code leaves the rest of the drawing unread.
  if (pairs.IsDamaged()) {
    error = cutShort;
    return false;
  }
  std::vector<DTM_TRIANGLE> triangles = faces.TakeTriangles();
  if (triangles.empty()) {
    error = leftOut > 0 ? FormatResourceStringValue(kOnlyFacesLeftOut, path, leftOut)
                        : FormatResourceStringValue(kNoFaces, path);
    return false;
  }
  // Faces that share no side may still lie over one another, as two surfaces of one drawing do on their two layers.
  if (const auto overlap = FindOverlappingTriangles(triangles)) {
    error = FormatResourceStringValue(kFacesCoverTheSameGround, path, PlaceOf(triangles[overlap->first]),
                                      PlaceOf(triangles[overlap->second]));
    return false;
  }
  DTM_HEADER header;
  for (DTM_TRIANGLE& triangle : triangles) NormaliseTriangle(triangle, header);
  m_name = QFileInfo(path).fileName();
  if (!TakeImported(SurfaceSourceType::Dxf, header, std::move(triangles), true, error)) return false;
  if (leftOut > 0) error = FormatResourceStringValue(kFacesLeftOut, path, leftOut);
  return true;
}

}  // namespace corvane
