// The 3D faces of a DXF drawing as surface triangles. Each face is a "3DFACE" entity whose corners follow as group
// codes 10, 20, 30 to 13, 23, 33; the first three corners make the triangle.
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
/// The values after the first corner's easting: its northing and elevation, then the other two corners.
constexpr int kValuesAfterFirst = 8;

/// The lines of a drawing, walked forwards.
class DxfLines {
 public:
  explicit DxfLines(QStringList lines) : m_lines(std::move(lines)) {}

  /// Moves past the next line that holds the text; false at the end.
  bool SkipPast(QStringView text) {
    while (m_next < m_lines.size()) {
      if (m_lines[m_next++].contains(text)) return true;
    }
    return false;
  }
  /// Moves past the next line that is only a group code; a line that holds it among other figures does not count.
  bool SkipPastCode(QStringView code) {
    while (m_next < m_lines.size()) {
      if (QStringView(m_lines[m_next++]).trimmed() == code) return true;
    }
    return false;
  }
  /// The next line, or none at the end.
  std::optional<QString> Next() {
    if (m_next >= m_lines.size()) return std::nullopt;
    return m_lines[m_next++];
  }

 private:
  QStringList m_lines;
  qsizetype m_next = 0;
};

/// The first three corners of a face, from the line after its first group code 10; none when the file ends first or
/// a coordinate is no number, which read as 0 would put the corner at the origin.
std::optional<DTM_TRIANGLE> ReadDxfFace(DxfLines& lines) {
  std::array<double, 1 + kValuesAfterFirst> values{};
  const std::optional<QString> first = lines.Next();
  if (!first) return std::nullopt;
  const std::optional<double> firstValue = platform::ReadWholeDouble(*first);
  if (!firstValue) return std::nullopt;
  values[0] = *firstValue;
  for (int k = 1; k <= kValuesAfterFirst; ++k) {
    // A group code that is not looked at, then its value.
    const std::optional<QString> code = lines.Next();
    const std::optional<QString> value = lines.Next();
    if (!code || !value) return std::nullopt;
    const std::optional<double> number = platform::ReadWholeDouble(*value);
    if (!number) return std::nullopt;
    values[static_cast<std::size_t>(k)] = *number;
  }
  DTM_TRIANGLE triangle;
  for (std::size_t corner = 0; corner < triangle.vertices.size(); ++corner) {
    const std::size_t x = 3 * corner;
    triangle.vertices[corner] = {values[x + 1], values[x], values[x + 2]};
  }
  return triangle;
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

  DxfLines lines(std::move(text));
  if (!lines.SkipPast(u"ENTITIES")) {
    error = LoadResourceString(kNoEntities);
    return false;
  }
  DTM_HEADER header;
  std::vector<DTM_TRIANGLE> triangles;
  while (lines.SkipPast(u"3DFACE") && lines.SkipPastCode(u"10")) {
    std::optional<DTM_TRIANGLE> triangle = ReadDxfFace(lines);
    if (!triangle) {
      // A face cut off by the end of the file, or with a damaged coordinate, would stand at the origin.
      error = FormatResourceStringValue(kCutShort, path);
      return false;
    }
    NormaliseTriangle(*triangle, header);
    triangles.push_back(*triangle);
  }
  if (triangles.empty()) {
    error = FormatResourceStringValue(kNoFaces, path);
    return false;
  }
  m_name = QFileInfo(path).fileName();
  return TakeImported(SurfaceSourceType::Dxf, header, std::move(triangles), true, error);
}

}  // namespace corvane
