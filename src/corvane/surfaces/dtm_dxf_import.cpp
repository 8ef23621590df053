// The 3D faces of a DXF drawing as surface triangles. Each face is a "3DFACE" entity whose corners follow as group
// codes 10, 20, 30 to 13, 23, 33; the first three corners make the triangle.
#include <algorithm>
#include <array>
#include <limits>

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
constexpr int kEntityStart = 0;
constexpr int kName = 2;
/// The group codes of the first three corners: easting 10 to 12, northing 20 to 22, elevation 30 to 32.
constexpr int kFirstEasting = 10;
constexpr int kCornersRead = 3;
constexpr int kAxes = 3;
constexpr int kCodesPerAxis = 10;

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

/// The first three corners of a face as its group codes give them; a face of the drawing lacks none of them.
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
  /// The triangle of the corners, as (northing, easting, elevation); none while a coordinate is missing.
  [[nodiscard]] std::optional<DTM_TRIANGLE> Triangle() const {
    if (!std::ranges::all_of(m_values, [](const auto& value) { return value.has_value(); })) return std::nullopt;
    DTM_TRIANGLE triangle;
    for (std::size_t corner = 0; corner < triangle.vertices.size(); ++corner) {
      const std::size_t x = kAxes * corner;
      triangle.vertices[corner] = {*m_values[x + 1], *m_values[x], *m_values[x + 2]};
    }
    return triangle;
  }

 private:
  std::array<std::optional<double>, kCornersRead * kAxes> m_values;
};

/// The first three corners of the face whose pairs come next, read up to the next entity; none when one is missing or
/// is no number, which read as 0 would put the corner at the origin.
std::optional<DTM_TRIANGLE> ReadDxfFace(DxfPairs& pairs) {
  DxfFace face;
  while (const std::optional<DxfPair> pair = pairs.NextOfEntity()) {
    if (!face.Take(*pair)) return std::nullopt;
  }
  return face.Triangle();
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
    std::optional<DTM_TRIANGLE> triangle = ReadDxfFace(pairs);
    // A face cut off by the end of the file, one lacking a corner, or one with a damaged coordinate would stand at the
    // origin.
    if (!triangle) {
      error = cutShort;
      return false;
    }
    NormaliseTriangle(*triangle, header);
    triangles.push_back(*triangle);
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
