#pragma once

#include <cstdint>
#include <vector>

#include <QPointF>

#include "globe/outline_table.h"
#include "globe/projection.h"

namespace globe {

class GlobeImage;

/// Where a ring's edge crosses the horizon: the point on the unit circle and its angle.
struct HorizonCrossing {
  enum class Kind : std::uint8_t { Entry = 0, Exit = 1 };
  Kind kind;
  double x;
  double y;
  double angle;
};

/// Fills the rings of an outline section into the globe image with a scan-line fill. A ring that crosses the
/// horizon is closed along the disc's outline, each arc running counter-clockwise from an exit to the next entry, as
/// counter-clockwise rings need; where a thinned ring folds over itself at the horizon and its crossings come in the
/// other order, the arcs are those that lie inside the ring. Each ring is filled alone, so rings never cut holes in
/// each other. The row lists are kept for the life of the filler and reused across rings.
class RingFiller {
 public:
  RingFiller(const Projection& view, GlobeImage& image);

  /// Fills each ring of the section with the value.
  void FillRings(OutlineSection section, std::uint8_t value);

 private:
  void FillRing(const OutlineRecord& ring, std::uint8_t value);
  void AddEdge(QPointF from, QPointF to);
  void AddCrossing(const ViewVector& p1, const ViewVector& p2, HorizonCrossing::Kind kind);
  void CloseAlongHorizon();
  [[nodiscard]] std::size_t FirstArcStart() const;
  [[nodiscard]] bool RingContains(const ViewVector& point) const;
  void AddArc(const HorizonCrossing& start, const HorizonCrossing& end, double endAngle);
  void FillScanLines(std::uint8_t value);

  const Projection& view_;
  GlobeImage& image_;
  std::vector<std::vector<double>> rows_;
  std::vector<HorizonCrossing> crossings_;
  // The ring's points in the view frame, for telling which arcs of the disc's outline lie inside it.
  std::vector<ViewVector> ring_;
  int firstRow_ = 0;
  int lastRow_ = -1;
};

/// Draws the polylines of an outline section with the stored points, no resampling: one-pixel lines of the value,
/// cut at the horizon.
void DrawPolylines(const Projection& view, OutlineSection section, GlobeImage& image, std::uint8_t value);

}  // namespace globe
