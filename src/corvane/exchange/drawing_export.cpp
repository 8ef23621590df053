#include "corvane/exchange/drawing_export.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

#include "basemaps/dxf/dxf_writer.h"
#include "corvane/core/units.h"
#include "corvane/document/job_document.h"
#include "corvane/format/progress_scope.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/quick_access_map.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/selection.h"
#include "framework/text/locale_settings.h"
#include "framework/text/resource_strings.h"
#include "jobfile/record.h"

namespace corvane {
namespace {

using basemaps::CDxfAttdef;
using basemaps::CDxfAttrib;
using basemaps::CDxfBlock;
using basemaps::CDxfEntity;
using basemaps::CDxfFile;
using basemaps::CDxfInsert;
using basemaps::CDxfLayer;
using basemaps::CDxfPoint;
using basemaps::CDxfPolyline;
using basemaps::CDxfVertex;
using geometry::CPoint3D;

constexpr TextId kProgressTitle{2052};
constexpr TextId kProgressText{3784};

constexpr int kLayerColour = 7;
constexpr double kPointNumberHeight = 5.0;
constexpr int kChordsPerSpiral = 20;
constexpr QStringView kDefaultLayer = u"0";

/// A layer name as the drawing holds it: without outer blanks, and with "_" for those inside.
QString DrawingLayerName(const CCorvaneDoc& job, const CDbId& layerId) {
  QString name = job.GetLayerDatabase().GetLayerName(layerId).trimmed();
  name.replace(u' ', u'_');
  return name;
}

/// Metres in the job to drawing units; an unset value stays unset.
double ToDrawing(double metres) {
  return IsSet(metres) ? MetersToDisplayDistance(metres) : kUnset;
}

CPoint3D ToDrawing(const CLocation& location) {
  return {ToDrawing(location.x), ToDrawing(location.y), ToDrawing(location.z)};
}

/// The bulge of an arc of that central angle to the next vertex: the tangent of a quarter of the angle, negative
/// turning right.
double BulgeOf(const CArcSegment& arc, double centralAngle) {
  const double bulge = std::tan(centralAngle / 4);
  return arc.TurnsLeft() ? bulge : -bulge;
}

/// Whether the arc ends where it starts round its whole circle, as a round lot's boundary does.
bool IsWholeCircle(const CArcSegment& arc) {
  return arc.GetDelta() > std::numbers::pi && arc.GetStartLocation().HorizontalEquals(arc.GetEndLocation());
}

/// Whether a line's vertices take their elevations from its profile.
bool HasElevations(const CPolyRecord& line) {
  if (line.IsAlignmentRecord()) {
    const std::optional<ProfilePoint> start = line.ElevationAtStation(line.GetStartStation());
    return start && IsSet(start->elevation);
  }
  const auto hasElevation = [](const CPointRecord* point) { return point && IsSet(point->GetElevation()); };
  for (const auto& segment : line.HorizontalSegments()) {
    if (segment && hasElevation(segment->GetStartPoint())) return true;
  }
  const CSegment* last = line.GetLastSegment();
  return last && hasElevation(last->GetEndPoint());
}

/// Gathers the records of the selection and writes them, one call of the library at a time, stopping at the first
/// that fails.
/// A place on the plan that a drawing can hold: a north and east, neither off the earth.
bool IsDrawable(const CLocation& location) {
  return location.HasPosition() && !location.IsOffTheEarth();
}

class DrawingWriter {
 public:
  DrawingWriter(const CCorvaneDoc& job, const CSelection& selection, const DrawingExportOptions& options)
      : m_job(job), m_options(options) {
    for (CRecord* record : selection.GetRecords(RecordKind::Point | RecordKind::Polyline)) {
      if (const auto* point = dynamic_cast<const CPointRecord*>(record)) {
        m_points.push_back(point);
      } else if (const CPolyRecord* line = AsPolyline(record)) {
        m_lines.push_back(line);
      } else {
        continue;
      }
      if (std::ranges::find(m_layerIds, record->GetLayerId()) == m_layerIds.end()) {
        m_layerIds.push_back(record->GetLayerId());
      }
    }
  }

  /// The names of the lines that the last write could not draw.
  [[nodiscard]] const QStringList& LinesLeftOut() const { return m_linesLeftOut; }
  /// The names of the points that it did not draw for a coordinate off the earth.
  [[nodiscard]] const QStringList& PointsLeftOut() const { return m_pointsLeftOut; }
  /// The names of the points that it did not draw for want of a north and an east.
  [[nodiscard]] const QStringList& PointsWithoutPlace() const { return m_pointsWithoutPlace; }

  [[nodiscard]] DrawingExportResult Write(const QString& path) {
    m_progress.SetTitle(LoadResourceString(kProgressTitle));
    m_progress.ShowById(kProgressText);
    m_file.SetCodePage(framework::GetCodePage());
    if (!m_file.Open(path, CDxfFile::kModeWrite, true)) return DrawingExportResult::CannotOpen;
    const bool written = WriteAll();
    if (m_cancelled) {
      m_file.Abandon();
      return DrawingExportResult::Cancelled;
    }
    if (!written) {
      m_file.Abandon();
      return DrawingExportResult::Failed;
    }
    return m_file.Close() ? DrawingExportResult::Written : DrawingExportResult::Failed;
  }

 private:
  [[nodiscard]] bool WriteAll() {
    return m_file.WriteHeader() && m_file.WriteBeginLayerSection() && m_file.WriteDefaultLayer() && WriteLayers() &&
           m_file.WriteEndLayerSection() && m_file.WriteBeginBlocksSection() && WriteNameBlock() &&
           m_file.WriteEndBlocksSection() && m_file.WriteBeginEntities() && WritePoints() && WriteLines() &&
           m_file.WriteEndEntities() && m_file.WriteEndFile();
  }

  /// False once the surveyor has cancelled; otherwise counts one more item done.
  [[nodiscard]] bool Advance() {
    if (m_progress.IsCancelled()) {
      m_cancelled = true;
      return false;
    }
    const auto total = static_cast<int>(m_layerIds.size() + m_points.size() + m_lines.size());
    m_progress.SetPosition(ScaleToPercent(100, ++m_done, total));
    return true;
  }

  /// Layer "0" is the default layer, and names that differ only in case are one layer.
  [[nodiscard]] bool WriteLayers() {
    QStringList written;
    for (const CDbId& layerId : m_layerIds) {
      if (!Advance()) return false;
      const QString name = DrawingLayerName(m_job, layerId);
      if (name == kDefaultLayer || written.contains(name, Qt::CaseInsensitive)) continue;
      if (!m_file.WriteLayer(CDxfLayer(name, kLayerColour))) return false;
      written.append(name);
    }
    return true;
  }

  [[nodiscard]] bool WriteNameBlock() {
    if (!m_options.nameBlocks) return true;
    const CPoint3D origin(0, 0, 0);
    const QString block = kPointNameBlock.toString();
    if (!m_file.WriteBeginBlock(CDxfBlock(origin, block, block, 0)) || !m_file.WriteBlockEntity(CDxfPoint(0, 0, 0)) ||
        !m_file.WriteBlockAttribDef(
            CDxfAttdef(origin, kPointNumberHeight, kPointNumberTag.toString(), "1", kPointNumberTag.toString()))) {
      return false;
    }
    if (m_options.descriptions) {
      const CPoint3D below(0, -(m_options.textHeight + m_options.lineSpacing), 0);
      if (!m_file.WriteBlockAttribDef(CDxfAttdef(below, m_options.textHeight, kDescriptionTag.toString(), QString(),
                                                 kDescriptionTag.toString()))) {
        return false;
      }
    }
    return m_file.WriteEndBlock();
  }

  [[nodiscard]] bool WritePoints() {
    if (m_options.nameBlocks && m_options.descriptions && !m_points.empty()) {
      m_featureRecords = m_job.CollectLinkedRecords(RecordType::Feature);
    }
    for (const CPointRecord* point : m_points) {
      if (!Advance()) return false;
      // A point with no place on the plan has nowhere to be drawn, and one off the earth none that a drawing can
      // hold: both are named, where the first was left out without a word.
      if (!IsSet(point->GetEasting()) || !IsSet(point->GetNorthing())) {
        m_pointsWithoutPlace.append(point->GetName());
        continue;
      }
      if (point->GetGridLocation().IsOffTheEarth()) {
        m_pointsLeftOut.append(point->GetName());
        continue;
      }
      const CPoint3D at(ToDrawing(point->GetEasting()), ToDrawing(point->GetNorthing()),
                        ToDrawing(point->GetElevation()));
      const QString layer = DrawingLayerName(m_job, point->GetLayerId());
      if (!(m_options.nameBlocks ? WriteNamedPoint(*point, at, layer) : WritePlainPoint(at, layer))) return false;
    }
    return true;
  }

  [[nodiscard]] bool WritePlainPoint(const CPoint3D& at, const QString& layer) {
    CDxfPoint entity(at.x(), at.y(), at.z());
    entity.SetLayer(layer);
    return m_file.WriteEntity(entity);
  }

  /// The name, and below it the codes, stand to the right of the point and centred on it.
  [[nodiscard]] bool WriteNamedPoint(const CPointRecord& point, const CPoint3D& at, const QString& layer) {
    CDxfInsert insert(at, kPointNameBlock.toString(), true);
    insert.SetLayer(layer);
    if (!m_file.WriteInsertEntity(insert)) return false;
    const double h = m_options.textHeight;
    const double s = m_options.lineSpacing;
    const double labelsHeight = m_options.descriptions ? 2 * h + s : h;
    CPoint3D label(at.x() + h / 2, at.y() + labelsHeight / 2 - h, at.z());
    if (!WriteAttribute(label, kPointNumberTag, point.GetName(), layer)) return false;
    if (m_options.descriptions) {
      label.SetY(label.y() - (h + s));
      if (!WriteAttribute(label, kDescriptionTag, point.GetCodesTextFromMap(m_featureRecords), layer)) return false;
    }
    return m_file.WriteEndInsert(layer);
  }

  [[nodiscard]] bool WriteAttribute(const CPoint3D& at, QStringView tag, const QString& value, const QString& layer) {
    CDxfAttrib attribute(at, m_options.textHeight, tag.toString(), value);
    attribute.SetLayer(layer);
    return m_file.WriteInsertAttrib(attribute);
  }

  /// A line that runs through a point without a place on the plan, as one whose setup a damaged job lost, cannot be
  /// drawn: it is left out, and named.
  [[nodiscard]] bool WriteLines() {
    for (const CPolyRecord* line : m_lines) {
      if (!Advance()) return false;
      CDxfPolyline polyline;
      if (!BuildPolyline(*line, polyline)) {
        m_linesLeftOut.append(line->GetName());
        continue;
      }
      if (!m_file.WriteEntity(polyline)) return false;
    }
    return true;
  }

  [[nodiscard]] bool BuildPolyline(const CPolyRecord& line, CDxfPolyline& polyline) const {
    polyline.SetLayer(DrawingLayerName(m_job, line.GetLayerId()));
    polyline.SetColor(CDxfEntity::GetNearestColorIndex(line.GetColour()));
    const bool elevations = HasElevations(line);
    const auto vertexAt = [&](const CLocation& location, double station) {
      CPoint3D at = ToDrawing(location);
      at.SetZ(elevations ? ProfileElevation(line, station) : kUnset);
      return std::make_unique<CDxfVertex>(at);
    };

    const CSegment* last = nullptr;
    for (const auto& segment : line.HorizontalSegments()) {
      if (!segment || !IsDrawable(segment->GetStartLocation())) return false;
      auto start = vertexAt(segment->GetStartLocation(), segment->GetStartStation());
      switch (segment->GetKind()) {
        case SegmentKind::Point:
        case SegmentKind::Line:
          polyline.AddVertex(std::move(start));
          break;
        case SegmentKind::Arc:
          if (!AddArcVertices(polyline, static_cast<const CArcSegment&>(*segment), std::move(start), vertexAt))
            return false;
          break;
        case SegmentKind::Spiral:
          polyline.AddVertex(std::move(start));
          if (!AddSpiralVertices(polyline, *segment, vertexAt)) return false;
          break;
        default:
          return false;
      }
      last = segment.get();
    }
    if (!last || !IsDrawable(last->GetEndLocation())) return false;
    polyline.AddVertex(vertexAt(last->GetEndLocation(), last->GetEndStation()));
    return true;
  }

  /// The arc from its start vertex, whose bulge gives it to the next vertex. A whole circle would give a bulge of no
  /// end towards a vertex on its start, which drawing programs draw as nothing: its halves are drawn, the second from
  /// the point across the circle.
  template <class VertexAt>
  [[nodiscard]] static bool AddArcVertices(CDxfPolyline& polyline, const CArcSegment& arc,
                                           std::unique_ptr<CDxfVertex> start, const VertexAt& vertexAt) {
    if (!IsWholeCircle(arc)) {
      start->SetBulge(BulgeOf(arc, arc.GetDelta()));
      polyline.AddVertex(std::move(start));
      return true;
    }
    const double halfTurn = arc.GetDelta() / 2;
    const double across = arc.GetStartStation() + arc.GetLength() / 2;
    const std::optional<StationPoint> place = arc.LocationAtStation(across);
    if (!place || !IsDrawable(place->location)) return false;
    start->SetBulge(BulgeOf(arc, halfTurn));
    polyline.AddVertex(std::move(start));
    std::unique_ptr<CDxfVertex> half = vertexAt(place->location, across);
    half->SetBulge(BulgeOf(arc, halfTurn));
    polyline.AddVertex(std::move(half));
    return true;
  }

  /// The stations between a spiral's ends at twentieths of its length.
  template <class VertexAt>
  [[nodiscard]] static bool AddSpiralVertices(CDxfPolyline& polyline, const CSegment& spiral,
                                              const VertexAt& vertexAt) {
    const double step = spiral.GetLength() / kChordsPerSpiral;
    for (int k = 1; k < kChordsPerSpiral; ++k) {
      const double station = spiral.GetStartStation() + k * step;
      const std::optional<StationPoint> place = spiral.LocationAtStation(station);
      if (!place || !IsDrawable(place->location)) return false;
      polyline.AddVertex(vertexAt(place->location, station));
    }
    return true;
  }

  /// The profile's elevation at the station, 0 where it has none.
  [[nodiscard]] static double ProfileElevation(const CPolyRecord& line, double station) {
    const std::optional<ProfilePoint> profile = line.ElevationAtStation(station);
    return profile && IsSet(profile->elevation) ? ToDrawing(profile->elevation) : 0.0;
  }

  const CCorvaneDoc& m_job;
  const DrawingExportOptions& m_options;
  std::vector<CDbId> m_layerIds;
  std::vector<const CPointRecord*> m_points;
  std::vector<const CPolyRecord*> m_lines;
  QuickAccessMap m_featureRecords;
  ProgressScope m_progress;
  CDxfFile m_file;
  int m_done = 0;
  bool m_cancelled = false;
  QStringList m_linesLeftOut;
  QStringList m_pointsLeftOut;
  QStringList m_pointsWithoutPlace;
};

}  // namespace

DrawingExportResult WriteDrawingFile(const CCorvaneDoc& job, const QString& path, const CSelection& selection,
                                     const DrawingExportOptions& options, QStringList* linesLeftOut,
                                     QStringList* pointsLeftOut, QStringList* pointsWithoutPlace) {
  DrawingWriter writer(job, selection, options);
  const DrawingExportResult result = writer.Write(path);
  if (linesLeftOut) *linesLeftOut = writer.LinesLeftOut();
  if (pointsLeftOut) *pointsLeftOut = writer.PointsLeftOut();
  if (pointsWithoutPlace) *pointsWithoutPlace = writer.PointsWithoutPlace();
  return result;
}

}  // namespace corvane
