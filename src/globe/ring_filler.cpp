#include "globe/ring_filler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "globe/globe_image.h"
#include "globe/projection.h"

namespace globe {
namespace {

constexpr double kArcStep = 0.05;  // radians between the points that stand for the disc's outline

ViewVector Project(const Projection& view, const OutlinePoint& point) {
  return view.ToView(point.x * kOutlineScale, point.y * kOutlineScale, point.z * kOutlineScale);
}

QPointF Plane(const ViewVector& v) {
  return {v.x, v.y};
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
  ViewVector previous = Project(view_, ring[ring.size() - 1]);
  for (int k = 0; k < ring.size(); ++k) {
    const ViewVector current = Project(view_, ring[k]);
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
  const std::size_t pairs = crossings_.size() / 2;
  if (pairs > 0) {
    // Every arc runs counter-clockwise from an exit to the next entry, which lies inside a counter-clockwise ring.
    std::size_t first = 0;
    std::size_t arcs = pairs;
    if (crossings_.front().kind == HorizonCrossing::Kind::Entry) {
      const HorizonCrossing& last = crossings_.back();
      AddArc(last, crossings_.front(), crossings_.front().angle + 2 * std::numbers::pi);
      first = 1;
      arcs = pairs - 1;
    }
    for (std::size_t k = 0; k < arcs; ++k) {
      const HorizonCrossing& exit = crossings_[first + 2 * k];
      const HorizonCrossing& entry = crossings_[first + 2 * k + 1];
      AddArc(exit, entry, entry.angle);
    }
  }
  crossings_.clear();
}

void RingFiller::AddArc(const HorizonCrossing& exit, const HorizonCrossing& entry, double endAngle) {
  QPointF previous(exit.x, exit.y);
  const auto last = static_cast<long>(std::ceil(endAngle / kArcStep));
  for (auto i = static_cast<long>(std::ceil(exit.angle / kArcStep)); i <= last; ++i) {
    const QPointF sample(std::cos(i * kArcStep), std::sin(i * kArcStep));
    AddEdge(previous, sample);
    previous = sample;
  }
  AddEdge(previous, {entry.x, entry.y});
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
