#pragma once

#include <vector>

#include <QPolygon>

#include "corvane/namespace.h"

namespace corvane {

class CLocation;
class CSegment;
class CViewTransform;
struct WorldWindow;

/// Joins pixel lines that meet end to start into polylines of at most 100 points.
class PolylineBatch {
 public:
  static constexpr int kCapacity = 100;

  void Add(QPoint from, QPoint to);
  /// Ends the polyline being built; a lone point becomes a line of no length.
  void Flush();
  /// The polylines finished so far, which the batch lets go of.
  [[nodiscard]] std::vector<QPolygon> Take();

 private:
  QPolygon m_points;
  std::vector<QPolygon> m_done;
};

/// The chord count of a curved piece: about one chord per nine degrees, at least 10 and at most 41.
[[nodiscard]] int ChordCount(double stationSpan, double radius);

/// Adds the segment's plan outline, clipped to the view. Arcs and spirals are drawn as chords, and only their pieces
/// that come near the view. A segment whose box misses the view ends the batch's polyline.
void AddSegmentOutline(PolylineBatch& batch, const CSegment& segment, const CViewTransform& view);

/// The stations, in ascending order, where an arc or a spiral crosses the border of the window; one where it only
/// touches the border.
[[nodiscard]] std::vector<double> CollectBorderCrossings(const CSegment& curve, const WorldWindow& window);

/// A clipped straight line between two locations; false, having ended the batch's polyline, when none of it shows.
bool AddClippedLine(PolylineBatch& batch, const CLocation& from, const CLocation& to, const CViewTransform& view);

}  // namespace corvane
