#include "corvane/map/segment_outline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "corvane/core/plan_extents.h"
#include "corvane/core/tolerances.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/segment_geometry.h"
#include "corvane/jobdata/segments/spiral_segment.h"
#include "corvane/map/view_transform.h"
#include "framework/angles.h"

namespace corvane {
namespace {

constexpr int kFewestChords = 10;
constexpr int kMostChords = 41;
constexpr double kChordsPerRadian = 20.0 / std::numbers::pi;
/// How far off the border a crossing found on a spiral may lie, for its search stops within this of the line.
constexpr double kBorderTolerance = 0.001;

/// The view's window grown by the clipping margin, so that a piece that only grazes the view still counts.
WorldWindow ClipWindow(const CViewTransform& view) {
  const double margin = CViewTransform::kClipMargin / view.GetScaleX();
  const WorldWindow window = view.GetVisibleWindow();
  return {window.west - margin, window.east + margin, window.north + margin, window.south - margin};
}

bool Overlaps(const PlanExtents& extents, const WorldWindow& window) {
  return !extents.IsEmpty() && extents.minEasting <= window.east && extents.maxEasting >= window.west &&
         extents.minNorthing <= window.north && extents.maxNorthing >= window.south;
}

double CurveRadius(const CSegment& segment) {
  if (const auto* arc = dynamic_cast<const CArcSegment*>(&segment)) return arc->GetRadius();
  if (const auto* spiral = dynamic_cast<const CCvSpiralSegment*>(&segment)) return spiral->GetCurveRadius();
  return 0.0;
}

CLocation LocationAt(const CSegment& segment, double station) {
  const auto place = segment.LocationAtStation(station);
  return place ? place->location : CLocation::InitNull();
}

/// Where the segment runs: from its start station over its length, whatever its end station says.
StationRange StationsOf(const CSegment& segment) {
  return {segment.GetStartStation(), segment.GetStartStation() + segment.GetLength()};
}

/// The curve's stations at each end and where it crosses the window's border, so that each stretch between two of
/// them lies wholly in the window or wholly outside it.
std::vector<double> PieceBounds(const CSegment& curve, const WorldWindow& window) {
  const StationRange stations = StationsOf(curve);
  std::vector<double> bounds = CollectBorderCrossings(curve, window);
  bounds.insert(bounds.begin(), stations.start);
  bounds.push_back(stations.end);
  return bounds;
}

void AddCurvePiece(PolylineBatch& batch, const CSegment& curve, StationRange piece, const CViewTransform& view) {
  const StationRange stations = StationsOf(curve);
  const int chords = ChordCount(piece.end - piece.start, CurveRadius(curve));
  CLocation previous = piece.start <= stations.start ? curve.GetStartLocation() : LocationAt(curve, piece.start);
  for (int chord = 1; chord <= chords; ++chord) {
    const bool last = chord == chords;
    const CLocation next =
        last && piece.end >= stations.end ? curve.GetEndLocation() : LocationAt(curve, piece.At(1.0 * chord / chords));
    AddClippedLine(batch, previous, next, view);
    previous = next;
  }
}

void AddCurveOutline(PolylineBatch& batch, const CSegment& curve, const CViewTransform& view) {
  const WorldWindow window = ClipWindow(view);
  const std::vector<double> bounds = PieceBounds(curve, window);
  // A spiral without crossings is drawn whole: it may lie in the window although its middle does not.
  const bool wholeSpiral = bounds.size() == 2 && curve.GetKind() == SegmentKind::Spiral;
  for (std::size_t i = 1; i < bounds.size(); ++i) {
    const StationRange piece{bounds[i - 1], bounds[i]};
    if (piece.end <= piece.start) continue;
    const CLocation middle = LocationAt(curve, piece.At(0.5));
    const bool shows = middle.HasPosition() && window.Contains(middle.x, middle.y);
    if (shows || wholeSpiral) AddCurvePiece(batch, curve, piece, view);
  }
}

}  // namespace

std::vector<double> CollectBorderCrossings(const CSegment& curve, const WorldWindow& window) {
  const StationRange stations = StationsOf(curve);
  const double tolerance = kBorderTolerance;
  const CLocation northWest(window.west, window.north);
  const CLocation southWest(window.west, window.south);
  std::vector<double> crossings;
  const auto addCrossings = [&](const CLocation& corner, double direction) {
    for (const CLocation& crossing : curve.IntersectWith(corner, direction)) {
      const bool onBorder = crossing.x >= window.west - tolerance && crossing.x <= window.east + tolerance &&
                            crossing.y >= window.south - tolerance && crossing.y <= window.north + tolerance;
      if (!onBorder) continue;
      if (const auto projected = curve.ProjectPoint(crossing)) {
        crossings.push_back(std::clamp(projected->station, stations.start, stations.end));
      }
    }
  };
  addCrossings(northWest, 0.0);                                 // the north edge, running east
  addCrossings(southWest, 0.0);                                 // the south edge
  addCrossings(southWest, kHalfPi);                             // the west edge, running north
  addCrossings(CLocation(window.east, window.south), kHalfPi);  // the east edge
  std::ranges::sort(crossings);
  // A curve that touches an edge meets it twice in one place, and one through a corner meets two edges there.
  const auto same = std::ranges::unique(crossings, [](double a, double b) { return b - a < kStationTolerance; });
  crossings.erase(same.begin(), same.end());
  return crossings;
}

void PolylineBatch::Add(QPoint from, QPoint to) {
  if (!m_points.isEmpty() && from != m_points.back()) Flush();
  if (m_points.isEmpty()) m_points.append(from);
  if (to != m_points.back()) m_points.append(to);
  if (m_points.size() >= kCapacity) Flush();
}

void PolylineBatch::Flush() {
  if (m_points.isEmpty()) return;
  if (m_points.size() == 1) m_points.append(m_points.front());
  m_done.push_back(std::move(m_points));
  m_points = {};
}

std::vector<QPolygon> PolylineBatch::Take() {
  return std::exchange(m_done, {});
}

int ChordCount(double stationSpan, double radius) {
  if (!(radius > 0.0)) return kFewestChords;
  const double chords = std::trunc(std::abs(stationSpan) * kChordsPerRadian / radius);
  return static_cast<int>(std::clamp(chords, 1.0 * kFewestChords, 1.0 * kMostChords));
}

bool AddClippedLine(PolylineBatch& batch, const CLocation& from, const CLocation& to, const CViewTransform& view) {
  if (!from.HasPosition() || !to.HasPosition()) {
    batch.Flush();
    return false;
  }
  const auto pixels = view.ClipSegmentToDevice(from.x, from.y, to.x, to.y);
  if (!pixels) {
    batch.Flush();
    return false;
  }
  batch.Add(pixels->first, pixels->second);
  return true;
}

void AddSegmentOutline(PolylineBatch& batch, const CSegment& segment, const CViewTransform& view) {
  PlanExtents extents;
  ExtendExtentsBySegment(extents, segment);
  if (!Overlaps(extents, ClipWindow(view))) {
    batch.Flush();
    return;
  }
  if (segment.IsHorizontalCurve()) {
    AddCurveOutline(batch, segment, view);
  } else if (segment.GetKind() != SegmentKind::Point) {
    AddClippedLine(batch, segment.GetStartLocation(), segment.GetEndLocation(), view);
  }
}

}  // namespace corvane
