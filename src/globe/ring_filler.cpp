#include "globe/ring_filler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "globe/globe_image.h"
#include "globe/projection.h"

namespace globe {
namespace {

constexpr double kArcStep = 0.05;  // radians between the points that stand for the disc's outline
// Below this squared sine of their angle, two directions are taken for one line.
constexpr double kSameDirection = 1e-18;

ViewVector Project(const Projection& view, const OutlinePoint& point) {
  return view.ToView(point.x * kOutlineScale, point.y * kOutlineScale, point.z * kOutlineScale);
}

QPointF Plane(const ViewVector& v) {
  return {v.x, v.y};
}

double Dot(const ViewVector& a, const ViewVector& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

ViewVector Cross(const ViewVector& a, const ViewVector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

RingFiller::RingFiller(const Projection& view, GlobeImage& image)
    : view_(view), image_(image), rows_(static_cast<std::size_t>(std::max(image.Height(), 0))) {}

void RingFiller::FillRings(OutlineSection section, std::uint8_t value) {
  ForEachRing(section, [&](const OutlineRecord& ring) { FillRing(ring, value); });
}

void RingFiller::FillRing(const OutlineRecord& ring, std::uint8_t value) {
  firstRow_ = image_.Height();
  lastRow_ = -1;
  ring_.clear();
  for (int k = 0; k < ring.size(); ++k) ring_.push_back(Project(view_, ring[k]));
  ViewVector previous = ring_.back();
  for (const ViewVector& current : ring_) {
    const bool previousNear = previous.z > 0.0;
    const bool currentNear = current.z > 0.0;
    if (previousNear && currentNear) {
      AddEdge(Plane(previous), Plane(current));
    } else if (previousNear) {
      AddCrossing(previous, current, HorizonCrossing::Kind::Exit);
    } else if (currentNear) {
      AddCrossing(previous, current, HorizonCrossing::Kind::Entry);
    }
    previous = current;
  }
  CloseAlongHorizon();
  if (lastRow_ >= firstRow_) FillScanLines(value);
}

void RingFiller::AddCrossing(const ViewVector& p1, const ViewVector& p2, HorizonCrossing::Kind kind) {
  const QPointF h = HorizonPoint(p1, p2);
  crossings_.push_back({kind, h.x(), h.y(), std::atan2(h.y(), h.x())});
  if (kind == HorizonCrossing::Kind::Entry) {
    AddEdge(h, Plane(p2));
  } else {
    AddEdge(Plane(p1), h);
  }
}

void RingFiller::CloseAlongHorizon() {
  std::sort(crossings_.begin(), crossings_.end(),
            [](const HorizonCrossing& a, const HorizonCrossing& b) { return a.angle < b.angle; });
  const std::size_t count = crossings_.size();
  const std::size_t pairs = count / 2;
  if (pairs > 0) {
    // Each arc runs counter-clockwise from one crossing to the next; the last may wrap past the angle of pi.
    const std::size_t first = FirstArcStart();
    for (std::size_t k = 0; k < pairs; ++k) {
      const std::size_t from = first + 2 * k;
      const HorizonCrossing& start = crossings_[from % count];
      const HorizonCrossing& end = crossings_[(from + 1) % count];
      AddArc(start, end, from + 1 < count ? end.angle : end.angle + 2 * std::numbers::pi);
    }
  }
  crossings_.clear();
}

std::size_t RingFiller::FirstArcStart() const {
  // An arc runs from an exit to the next entry, which lies inside a counter-clockwise ring. But a ring thinned so
  // that it folds over itself at the horizon can give its crossings in the other order, and those arcs would fill the
  // disc outside it. So the arcs are told by the widest gap between crossings, whose middle lies inside the ring
  // exactly when that gap is an arc. A closed ring crosses the horizon an even number of times.
  const std::size_t count = crossings_.size();
  std::size_t widest = count - 1;
  double widestGap = crossings_.front().angle + 2 * std::numbers::pi - crossings_.back().angle;
  for (std::size_t k = 0; k + 1 < count; ++k) {
    if (const double gap = crossings_[k + 1].angle - crossings_[k].angle; gap > widestGap) {
      widest = k;
      widestGap = gap;
    }
  }
  const double middle = crossings_[widest].angle + widestGap / 2;
  const bool widestIsArc = RingContains({std::cos(middle), std::sin(middle), 0.0});
  return widestIsArc ? widest % 2 : (widest + 1) % 2;
}

bool RingFiller::RingContains(const ViewVector& point) const {
  // The point is inside when the arc of great circle from it to a point outside the ring crosses the ring an odd
  // number of times. A ring of the outline is smaller than a hemisphere, so the point opposite its centre is outside.
  ViewVector outside;
  for (const ViewVector& p : ring_) outside = {outside.x - p.x, outside.y - p.y, outside.z - p.z};
  const double length = std::sqrt(Dot(outside, outside));
  if (!(length > 0.0)) return false;
  outside = {outside.x / length, outside.y / length, outside.z / length};
  const ViewVector across = Cross(point, outside);
  // At the ring's centre, or opposite it.
  if (Dot(across, across) < kSameDirection) return Dot(point, outside) < 0.0;
  bool inside = false;
  ViewVector a = ring_.back();
  for (const ViewVector& b : ring_) {
    const double sideA = Dot(across, a);
    const double sideB = Dot(across, b);
    if ((sideA > 0.0) != (sideB > 0.0)) {
      // Where the edge meets the great circle through the two points, on the edge's side of the sphere.
      const double sense = sideB > sideA ? 1.0 : -1.0;
      const ViewVector meet{sense * (sideB * a.x - sideA * b.x), sense * (sideB * a.y - sideA * b.y),
                            sense * (sideB * a.z - sideA * b.z)};
      if (Dot(Cross(point, meet), across) > 0.0 && Dot(Cross(meet, outside), across) > 0.0) inside = !inside;
    }
    a = b;
  }
  return inside;
}

void RingFiller::AddArc(const HorizonCrossing& start, const HorizonCrossing& end, double endAngle) {
  QPointF previous(start.x, start.y);
  const auto last = static_cast<long>(std::ceil(endAngle / kArcStep));
  for (auto i = static_cast<long>(std::ceil(start.angle / kArcStep)); i <= last; ++i) {
    const QPointF sample(std::cos(i * kArcStep), std::sin(i * kArcStep));
    AddEdge(previous, sample);
    previous = sample;
  }
  AddEdge(previous, {end.x, end.y});
}

void RingFiller::AddEdge(QPointF from, QPointF to) {
  const QPointF s1 = view_.ScreenOf(from);
  const QPointF s2 = view_.ScreenOf(to);
  const double ya = std::min(s1.y(), s2.y());
  const double yb = std::max(s1.y(), s2.y());
  // Row r is crossed when its centre line r + 0.5 lies in [ya, yb); a horizontal edge crosses none.
  double first = std::ceil(ya - 0.5);
  double last = std::floor(yb - 0.5);
  if (last == yb - 0.5) last -= 1.0;
  first = std::max(first, 0.0);
  last = std::min(last, image_.Height() - 1.0);
  if (!(first <= last)) return;
  const int firstRow = static_cast<int>(first);
  const int lastRow = static_cast<int>(last);
  firstRow_ = std::min(firstRow_, firstRow);
  lastRow_ = std::max(lastRow_, lastRow);

  const double slope = (s2.x() - s1.x()) / (s2.y() - s1.y());
  double x = s1.x() + (firstRow + 0.5 - s1.y()) * slope;
  for (int row = firstRow; row <= lastRow; ++row, x += slope) rows_[static_cast<std::size_t>(row)].push_back(x);
}

void RingFiller::FillScanLines(std::uint8_t value) {
  const double maxColumn = image_.Width() - 1.0;
  for (int row = firstRow_; row <= lastRow_; ++row) {
    std::vector<double>& xs = rows_[static_cast<std::size_t>(row)];
    std::sort(xs.begin(), xs.end());
    for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
      const double start = std::max(std::ceil(xs[k] - 0.5), 0.0);
      const double end = std::min(std::floor(xs[k + 1] - 0.5), maxColumn);
      // A span of a single pixel is not set.
      if (start < end) image_.FillSpan(row, static_cast<int>(start), static_cast<int>(end), value);
    }
    xs.clear();
  }
}

void DrawPolylines(const Projection& view, OutlineSection section, GlobeImage& image, std::uint8_t value) {
  ForEachPolyline(section, [&](const OutlineRecord& line) {
    ViewVector previous = Project(view, line[0]);
    for (int k = 1; k < line.size(); ++k) {
      const ViewVector current = Project(view, line[k]);
      if (ViewSegment segment; NearSideSegment(previous, current, segment)) {
        const QPoint a = view.PixelOf(segment.from);
        const QPoint b = view.PixelOf(segment.to);
        image.PlotLine(a.x(), a.y(), b.x(), b.y(), value);
      }
      previous = current;
    }
  });
}

}  // namespace globe
