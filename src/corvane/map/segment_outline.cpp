#include "corvane/map/segment_outline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "corvane/core/plan_extents.h"
#include "corvane/core/segments/arc_segment.h"
#include "corvane/core/segments/segment_geometry.h"
#include "corvane/core/segments/spiral_segment.h"
#include "corvane/map/view_transform.h"

namespace corvane {
namespace {

constexpr int kFewestChords = 10;
constexpr int kMostChords = 41;
constexpr double kChordsPerRadian = 20.0 / std::numbers::pi;
/// Stations at which a curve is looked at to find the pieces that come near the view.
constexpr int kCurveSamples = 64;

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

/// Station ranges of the curve that come near the view, each widened by one sample on either side.
std::vector<StationRange> VisiblePieces(const CSegment& segment, const WorldWindow& window) {
  const StationRange stations = StationsOf(segment);
  std::vector<StationRange> pieces;
  bool open = false;
  for (int sample = 0; sample <= kCurveSamples; ++sample) {
    const double station = stations.At(static_cast<double>(sample) / kCurveSamples);
    const CLocation location = LocationAt(segment, station);
    const bool inside = location.HasPosition() && window.Contains(location.x, location.y);
    const double before = stations.At(static_cast<double>(std::max(sample - 1, 0)) / kCurveSamples);
    if (inside && !open) {
      pieces.push_back({before, station});
      open = true;
    }
    if (open) pieces.back().end = station;
    if (!inside) open = false;
  }
  return pieces;
}

void AddCurveOutline(PolylineBatch& batch, const CSegment& segment, const CViewTransform& view) {
  const double radius = CurveRadius(segment);
  const StationRange stations = StationsOf(segment);
  for (const StationRange& piece : VisiblePieces(segment, ClipWindow(view))) {
    const int chords = ChordCount(piece.end - piece.start, radius);
    CLocation previous = piece.start <= stations.start ? segment.GetStartLocation() : LocationAt(segment, piece.start);
    for (int chord = 1; chord <= chords; ++chord) {
      const bool last = chord == chords;
      const CLocation next = last && piece.end >= stations.end ? segment.GetEndLocation()
                                                               : LocationAt(segment, piece.At(1.0 * chord / chords));
      AddClippedLine(batch, previous, next, view);
      previous = next;
    }
  }
}

}  // namespace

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
