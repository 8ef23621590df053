/*
 * Turns base-map elements near a tap into something the map can pick. The candidate methods file
 * temporary points and lines in the job and append them to the caller's list; the discard methods
 * later take them out again, sparing the one to be kept. OnTapBasemapFeature files nothing and
 * sends a notification with the element or a location snapped to it. The tap and search square are
 * in ground coordinates and elements in those of their own base map, so positions pass through
 * ToBasemap before measuring and ToGround before leaving.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "corvane/map/basemaps/basemap_lines.h"
#include "corvane/map/basemaps/basemap_set.h"
#include "corvane/map/pick_mask.h"
#include "corvane/map/ui/map_ctrl.h"
#include "framework/files/path_names.h"
#include "framework/system/main_window.h"
#include "geometry/elements/block.h"
#include "geometry/elements/shapes.h"

// Base-map features are picked as job records would be: their points become temporary points of the job for as long
// as the pick lasts, and the one picked stays until the idle clean-up finds it unselected.

namespace corvane {
namespace {

using geometry::CAD_TYPE;
using geometry::CCADElement;

// Horizontal distance below which two found points count as one.
constexpr double kSamePlace = 0.001;

bool IsPointFeature(CAD_TYPE type) {
  return type == CAD_TYPE::CAD_POINT || type == CAD_TYPE::CAD_BLOCK;
}

bool IsLineFeature(CAD_TYPE type) {
  return type == CAD_TYPE::CAD_CIRCLE || type == CAD_TYPE::CAD_POLYLINE || type == CAD_TYPE::CAD_ARC;
}

geometry::CRect2D WorldRect(const CMapCtrl::SearchSquare& square) {
  return {square.left, square.right, square.bottom, square.top};
}

/// A block stands for its point nearest the tap, given in the base map's own coordinates.
const geometry::CCADPoint* PointOf(const CCADElement& element, const geometry::CPoint2D& own) {
  // The result is null for an element that is neither a block nor a point, so callers have to test
  // it.
  if (const auto* block = dynamic_cast<const geometry::CCADBlock*>(&element)) return block->GetNearestPointElement(own);
  return dynamic_cast<const geometry::CCADPoint*>(&element);
}

/// What a temporary point says of where it came from.
QString DescriptionOf(const CBasemap& basemap, const CCADElement& element) {
  const QString file = framework::GetFileNameFromPath(basemap.GetFilePath());
  switch (GetBasemapFileKind(basemap.GetFilePath())) {
    case BasemapFileKind::Shp:
      return QString("SHP: \"%1\"").arg(file);
    case BasemapFileKind::Osm:
      return QString("OSM: \"%1, %2\"").arg(file, element.GetLayerName());
    default:
      return QString("DXF: \"%1, %2\"").arg(file, element.GetLayerName());
  }
}

}  // namespace

// Works in two steps: first it gathers plain positions and descriptions, then it sorts them by
// distance and files them. Nothing enters the job before the order is known, because the names are
// handed out in the order of filing.
void CMapCtrl::AddBasemapPointCandidates(QPoint pixel, int pass, std::vector<CRecord*>& candidates) {
  CJobFileDoc* job = GetJob();
  if (!job || !ShowsBasemaps()) return;
  const geometry::CRect2D square = WorldRect(SearchSquareAt(pixel, pass));
  const auto [east, north] = m_view.DeviceToWorld(pixel);
  const geometry::CPoint2D tap(east, north);

  struct Found {
    CLocation at;
    QString description;
  };
  std::vector<Found> found;
  for (const CBasemapSet::Element& pair : m_pBasemaps->CollectElementsInRect(square)) {
    const CCADElement* element = pair.basemap->GetElement(pair.index);
    if (!element || !IsPointFeature(element->GetType())) continue;
    // A block's nearest point depends on the tap, which has to be in this base map's coordinates
    // for the comparison to mean anything.
    const geometry::CCADPoint* point = PointOf(*element, pair.basemap->ToBasemap(tap));
    if (!point) continue;
    const geometry::CPoint2D grid = pair.basemap->ToGround(point->m_Point);
    const CLocation at(grid.x(), grid.y(), point->m_Point.z());
    // Heights play no part: points 0.0004 apart in plan are twins even at different elevations,
    // while a gap of exactly 0.001 keeps both. The first one found stays, with its description.
    const bool isTwin =
        std::ranges::any_of(found, [&](const Found& other) { return other.at.HorizontalDistanceTo(at) < kSamePlace; });
    // The point is tested again because a block can reach into the square while its nearest point
    // lies outside.
    if (square.PtInRect(grid) && !isTwin) found.push_back({at, DescriptionOf(*pair.basemap, *element)});
  }
  const CLocation tapped(east, north);
  std::ranges::sort(found, [&](const Found& a, const Found& b) {
    return a.at.HorizontalDistanceTo(tapped) < b.at.HorizontalDistanceTo(tapped);
  });
  // The nearest takes the lowest free number.
  for (const Found& point : found) {
    // Asked for inside the loop, after the previous point has been filed, so that the name just
    // used is already taken.
    const QString name = job->GetNextControlPointName("$1");
    CPointRecord* made =
        job->GetPointDatabase().AddPoint(std::make_unique<CTemporaryPointRecord>(name, point.description, point.at));
    if (!made) continue;
    // The name is remembered rather than the pointer; the discard looks the point up again and
    // passes over one that has since gone.
    m_basemapTempPoints.append(made->GetName());
    candidates.push_back(made);
  }
}

// With a null argument no remembered point is spared. The kept point is also dropped from the
// list, so a later call here will not remove it.
void CMapCtrl::DiscardBasemapPoints(const CRecord* kept) {
  CJobFileDoc* job = GetJob();
  if (job) {
    for (const QString& name : std::exchange(m_basemapTempPoints, {})) {
      CPointRecord* point = job->GetPointDatabase().FindPointByName(name);
      if (point && point != kept) job->GetPointDatabase().RemovePoint(*point);
    }
  }
  // Matters when there is no job: the names are then forgotten without any removal.
  m_basemapTempPoints.clear();
}

void CMapCtrl::AddBasemapLineCandidates(QPoint pixel, int pass, std::vector<CRecord*>& candidates) {
  CJobFileDoc* job = GetJob();
  if (!job || !ShowsBasemaps()) return;
  const SearchSquare area = SearchSquareAt(pixel, pass);
  for (const CBasemapSet::Element& pair : m_pBasemaps->CollectElementsInRect(WorldRect(area))) {
    const CCADElement* element = pair.basemap->GetElement(pair.index);
    if (!element || !IsLineFeature(element->GetType())) continue;
    // The record is built before the tests because both the square and the twin comparison need
    // its geometry. A rejected one is freed with its unique_ptr and never reaches the job.
    std::unique_ptr<CPolyRecord> line = MakeBasemapLine(*element, *pair.basemap);
    if (!line || !line->IsInsideRect(area.left, area.top, area.right, area.bottom, true)) continue;
    // Two base maps that draw the same line offer it once.
    const auto isTwin = [&line](const CRecord* other) {
      const auto* made = dynamic_cast<const CPolyRecord*>(other);
      // Only temporary lines count as twins, so a job line of the same shape remains a candidate
      // beside the base map's.
      return made && made->IsTemporaryRecord() && made->IsEqual(*line);
    };
    if (std::ranges::any_of(candidates, isTwin)) continue;
    // Ownership moves to the record database here; the two lists hold plain pointers to the filed
    // record.
    if (CPolyRecord* filed = job->GetRecordDatabase().AddRecord(std::move(line))) {
      m_basemapTempLines.push_back(filed);
      candidates.push_back(filed);
    }
  }
}

// The list is emptied before the loop, so the kept line is no longer tracked afterwards. Without a
// job the pointers are dropped without being used.
void CMapCtrl::DiscardBasemapLines(const CRecord* kept) {
  CJobFileDoc* job = GetJob();
  for (CRecord* line : std::exchange(m_basemapTempLines, {})) {
    if (!job || line == kept) continue;
    CRecordDatabase& records = job->GetRecordDatabase();
    // Lines picked from a base map live in memory only: the job's file never held them.
    if (const RecordIterator filed = records.FindRecord(line); *filed) std::ignore = records.DeleteRecordAt(filed);
  }
}

// Returns the closest element that the pick mask admits and sets its base map in the owner
// argument, or leaves both null. For a block the result is the point inside it, so callers never
// receive the block itself.
const CCADElement* CMapCtrl::FindNearestBasemapElement(QPoint pixel, CBasemap*& owner) const {
  owner = nullptr;
  if (!ShowsBasemaps()) return nullptr;
  const bool points = (m_pickMask & map_pick::kBasemapPoints) != 0;
  const bool lines = (m_pickMask & map_pick::kBasemapLines) != 0;
  const auto [east, north] = m_view.DeviceToWorld(pixel);
  const geometry::CRect2D square = WorldRect(SearchSquareAt(pixel, 2));
  const CCADElement* nearest = nullptr;
  // Only what passes within the square counts, not what merely spans it.
  double best = square.GetWidth() / 2;
  for (const CBasemapSet::Element& pair : m_pBasemaps->CollectElementsInRect(square)) {
    const CCADElement* element = pair.basemap->GetElement(pair.index);
    if (!element) break;
    const CAD_TYPE type = element->GetType();
    // Converted anew for each pair, since neighbouring elements can belong to different base maps.
    const geometry::CPoint2D own = pair.basemap->ToBasemap({east, north});
    if (type == CAD_TYPE::CAD_BLOCK && points && !pair.basemap->BlockTouchesRect(pair.index, square)) continue;
    if (!(points && IsPointFeature(type)) && !(lines && IsLineFeature(type))) continue;
    const CCADElement* candidate = type == CAD_TYPE::CAD_BLOCK ? PointOf(*element, own) : element;
    if (!candidate) continue;
    const double distance = candidate->DistanceTo(own);
    // The limit starts at half the square's width and shrinks with each hit: with a square 10
    // wide, an element at 7 is refused, one at 3 is taken, and then one at 4 is refused. On a tie
    // the later element wins.
    if (distance <= best) {
      best = distance;
      nearest = candidate;
      owner = pair.basemap;
    }
  }
  return nearest;
}

// Returns true when the tap has been used up, and false to let the caller try something else.
bool CMapCtrl::OnTapBasemapFeature(QPoint pixel) {
  if ((m_pickMask & (map_pick::kBasemapPoints | map_pick::kBasemapLines)) == 0) return false;
  CBasemap* basemap = nullptr;
  const CCADElement* element = FindNearestBasemapElement(pixel, basemap);
  if (!element || !basemap) return false;
  // Without snapping the whole element is reported, as pointers to it and its base map rather than
  // copies.
  if ((m_pickMask & map_pick::kBasemapSnap) == 0) {
    PlayFeedbackSound(FeedbackSound::KeyClick);
    SendNotify({.code = PickCode::BasemapFeature, .element = element, .basemap = basemap});
    return true;
  }

  const auto [east, north] = m_view.DeviceToWorld(pixel);
  const geometry::CPoint2D own = basemap->ToBasemap({east, north});
  std::optional<geometry::CPoint2D> snapped;
  if (const auto* point = dynamic_cast<const geometry::CCADPoint*>(element)) {
    snapped = point->m_Point;
  } else if (const geometry::CPolyline* vertices = element->GetPoints();
             vertices && (element->GetType() == CAD_TYPE::CAD_POLYLINE || element->GetType() == CAD_TYPE::CAD_ARC)) {
    // Only vertices attract the tap, not the stretches between them: with vertices at 4, 1.5 and
    // 2.5 the second is taken. The first of equally near ones stays.
    double best = std::numeric_limits<double>::max();
    for (const geometry::CPoint3D& vertex : vertices->GetPoints()) {
      if (const double distance = own.GetDistance(vertex); distance < best) {
        best = distance;
        snapped = vertex;
      }
    }
  }
  // A circle ends here, having no vertex to snap to, and so does a line without vertices; no sound
  // or notification is given.
  if (!snapped) return false;
  const geometry::CPoint2D grid = basemap->ToGround(*snapped);
  PlayFeedbackSound(FeedbackSound::KeyClick);
  SendNotify({.code = PickCode::Location,
              .east = grid.x(),
              .north = grid.y(),
              .toleranceEast = static_cast<double>(m_nPickRadius),
              .toleranceNorth = static_cast<double>(m_nPickRadius)});
  return true;
}

}  // namespace corvane
