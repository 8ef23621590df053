#pragma once

#include <functional>
#include <optional>

#include <QRect>
#include <QString>

#include "corvane/map/hit_grid.h"
#include "corvane/map/map_display_options.h"
#include "corvane/map/map_scene.h"
#include "corvane/map/view_transform.h"

namespace corvane {

class CDtm;
class CJobFileDoc;
class CPolyRecord;
class CRecord;
class CPointRecord;
class QuickAccessMap;
struct PointFacts;
struct PointPassBuffers;
struct PreviewItems;
class CRoadRecord;

/// Colours of the map, as 0x00BBGGRR.
namespace map_colours {
inline constexpr ColorRef kBlack = platform::MakeColor(0, 0, 0);
inline constexpr ColorRef kCentredPoint = platform::MakeColor(0, 96, 0);
inline constexpr ColorRef kNotablePoint = platform::MakeColor(128, 0, 0);
inline constexpr ColorRef kMarks = platform::MakeColor(192, 192, 192);
inline constexpr ColorRef kRecordLabels = platform::MakeColor(255, 255, 192);
inline constexpr ColorRef kPreviewLabels = platform::MakeColor(128, 255, 255);
inline constexpr ColorRef kMagenta = platform::MakeColor(255, 0, 255);
/// Roads' centre lines.
inline constexpr ColorRef kAlignment = kBlack;
inline constexpr ColorRef kRed = platform::MakeColor(255, 0, 0);
inline constexpr ColorRef kBlue = platform::MakeColor(0, 0, 255);
/// The thin pen of surface edges.
inline constexpr ColorRef kThin = platform::MakeColor(128, 128, 128);
}  // namespace map_colours

/// The icon that marks a plain location, drawn without a dot of its own.
inline constexpr IconId kPlainLocationIcon{15079};
/// Marks selected points, and the current segment of a profile.
inline constexpr IconId kSelectedPointIcon{1787};

/// What a map decides for itself while its layers are copied.
struct SceneRules {
  std::function<bool(const CRecord&)> isShown;        ///< whether the record is drawn at all
  std::function<bool(const CRecord&)> isSelected;     ///< preview polylines drawn in the selection colours
  std::function<IconId(const CPointRecord&)> symbol;  ///< a point's symbol; none for a dot
  /// A point that the survey rests on, such as the occupied station, drawn first and in colour like design points.
  std::function<bool(const CPointRecord&)> matters;
  bool labelEveryPoint = false;  ///< no thinning by the hit grid
  /// The surface whose triangle edges are drawn under the job's lines, and the one compared with it, drawn under it.
  const CDtm* surface = nullptr;
  const CDtm* secondSurface = nullptr;
};

/// Copies what lies in view into pixels, in the order in which the map draws it. On the user-interface thread.
class SceneBuilder {
 public:
  SceneBuilder(const CViewTransform& view, QRect mapRect, const MapDisplayOptions& options, SceneRules rules);

  /// The surfaces' edges, then the points (the centred point first, then those that matter, then the rest) and
  /// polylines of the job.
  [[nodiscard]] SceneLayer BuildRecords(const CJobFileDoc& job, const QString& centredPoint);
  /// Gives back what the redraws kept for the next one: the storage of the largest layer, and the point pass's buffers
  /// of the calling thread, which also name the points of the last job drawn.
  static void ReleaseKeptStorage();
  /// Sets, lines, infinite lines, points and locations. With `previewPointLabels` preview points are labelled with
  /// names and descriptions whatever the map's own options.
  [[nodiscard]] SceneLayer BuildPreview(const PreviewItems& previews, bool previewPointLabels,
                                        ColorRef labelBack = map_colours::kPreviewLabels);

  /// The same in profile form: stations across and elevations up, each polyline's current segment marked.
  [[nodiscard]] SceneLayer BuildProfilePreview(const PreviewItems& previews, bool showNames,
                                               ColorRef labelBack = map_colours::kPreviewLabels);

  /// The strokes of a polyline with its direction marks, in one pen. A polyline of one point shows that point, which a
  /// preview shows whatever the map's filters say.
  void AddPolyline(SceneLayer& layer, const CPolyRecord& polyline, ColorRef colour, int width, bool preview = false);
  /// The road's centre line, segment by segment.
  void AddRoad(SceneLayer& layer, const CRoadRecord& road, ColorRef colour, int width) const;

 private:
  void AddPoint(SceneLayer& layer, const PointFacts& facts, ColorRef colour, bool bold, bool preview = false);
  [[nodiscard]] QStringList LabelsOf(const PointFacts& facts) const;
  void AddPointPass(SceneLayer& layer, const CJobFileDoc& job, const QString& centredPoint);
  /// Fills `buffers.facts` for the points of `buffers.inView`.
  void FactsInViewOf(PointPassBuffers& buffers) const;
  void AddSurfacePass(SceneLayer& layer) const;
  void AddSurfaceEdges(SceneLayer& layer, const CDtm& surface, ColorRef colour) const;
  void AddPolylinePass(SceneLayer& layer, const CJobFileDoc& job);
  void AddAlignmentPass(SceneLayer& layer, const CJobFileDoc& job) const;
  void AddDirectionMarks(SceneLayer& layer, const CPolyRecord& polyline) const;
  void AddPolylineProfile(SceneLayer& layer, const CPolyRecord& polyline, ColorRef colour, int width) const;
  void AddLines(SceneLayer& layer, const PreviewItems& previews) const;
  void AddLocations(SceneLayer& layer, const PreviewItems& previews) const;
  void AddPreviewLine(SceneLayer& layer, const CLocation& start, const CLocation& end, ColorRef colour, int width,
                      bool arrow) const;
  void AddInfiniteLine(SceneLayer& layer, const CLocation& origin, double direction, bool bothWays, ColorRef colour,
                       int width) const;
  [[nodiscard]] bool IsShown(const CRecord& record) const { return !m_rules.isShown || m_rules.isShown(record); }

  CViewTransform m_view;
  QRect m_mapRect;
  MapDisplayOptions m_options;
  SceneRules m_rules;
  HitGrid m_grid;
  const QuickAccessMap* m_featureLinks = nullptr;
};

/// The strokes, fills and so on of a preview line, as the paint-time overlay draws them too.
void AddPreviewLineItems(SceneLayer& layer, const CViewTransform& view, const CLocation& start, const CLocation& end,
                         ColorRef colour, int width, bool arrow);

}  // namespace corvane
