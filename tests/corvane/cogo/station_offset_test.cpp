#include "corvane/cogo/station_offset.h"

#include <cmath>
#include <functional>
#include <numbers>

#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/jobdata/segments/spiral_segment.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

TEST(StationOffsetOfAPoint, PastTheEndIsMeasuredAlongTheLastSegmentCarriedOn) {
  // East 100 m from station 500, then north 100 m, with no profile.
  CPolyRecord line;
  for (const CLocation vertex : {CLocation{0, 0}, CLocation{100, 0}, CLocation{100, 100}}) line.AppendLocation(vertex);
  line.SetStartStation(500);
  const struct {
    CLocation point;
    double station, offset;
  } cases[] = {{{95, 110}, 710, -5}, {{60, 40}, 560, -40}, {{-20, 3}, 480, -3}, {{100, 0}, 600, 0}};
  for (const auto& [point, station, offset] : cases) {
    const PointAlongLine located = LocateOnLine(point, line).value();
    EXPECT_NEAR(located.projection.station, station, 1e-9) << point.x << ", " << point.y;
    EXPECT_NEAR(located.projection.offset, offset, 1e-9) << point.x << ", " << point.y;
    EXPECT_FALSE(IsSet(located.lineElevation));
  }
}

/// A place along an element, built from its own geometry: where the element is at a distance along it, and which way
/// it runs there, both counter-clockwise from grid east.
struct Place {
  double east, north, heading;
};

struct Element {
  const char* name;
  std::function<std::unique_ptr<CSegment>()> segment;
  double length;
  std::function<Place(double)> at;  ///< Within the element; its ends' tangents carry it on.
  double farRight, farLeft;
};

constexpr double kPi = std::numbers::pi;

Place OnLine(double distance) {
  const double heading = std::atan2(60.0, 80.0);
  return {1000 + distance * std::cos(heading), 2000 + distance * std::sin(heading), heading};
}

/// A quarter circle of 150 m turning left about (1000, 2150), from (1000, 2000) heading east.
Place OnArc(double distance) {
  const double fromCentre = -kPi / 2 + distance / 150;
  return {1000 + 150 * std::cos(fromCentre), 2150 + 150 * std::sin(fromCentre), fromCentre + kPi / 2};
}

/// A clothoid from a straight heading east at (1000, 2000) into a right-hand 200 m radius over 100 m: the heading
/// turns by s² / 2RL, and the place is its integral, by Simpson's rule in fine steps.
Place OnSpiral(double distance) {
  const auto turned = [](double s) { return s * s / (2 * 200.0 * 100.0); };
  constexpr int kSteps = 2000;
  const double step = distance / kSteps;
  double along = 0, across = 0;
  for (int i = 0; i <= kSteps; ++i) {
    const double weight = i == 0 || i == kSteps ? 1 : i % 2 == 1 ? 4 : 2;
    along += weight * std::cos(turned(i * step));
    across += weight * std::sin(turned(i * step));
  }
  return {1000 + along * step / 3, 2000 - across * step / 3, -turned(distance)};
}

/// Carried past either end along the tangent there.
Place Beyond(const Element& element, double distance) {
  const double end = std::clamp(distance, 0.0, element.length);
  const Place place = element.at(end);
  return {place.east + (distance - end) * std::cos(place.heading),
          place.north + (distance - end) * std::sin(place.heading), place.heading};
}

CLocation Offset(const Place& place, double right) {
  return {place.east + right * std::sin(place.heading), place.north - right * std::cos(place.heading)};
}

TEST(StationOffsetOfAPoint, AgreesBothWaysWithEachElementsOwnGeometry) {
  const Element elements[] = {
      {"line", [] { return std::make_unique<CLineSegment>(CLocation(1000, 2000), CLocation(1080, 2060)); }, 100, OnLine,
       1000, -1000},
      {"arc",
       [] {
         return std::make_unique<CArcSegment>(CLocation(1000, 2000), CLocation(1000, 2150), CLocation(1150, 2150),
                                              Turn::Left);
       },
       150 * kPi / 2, OnArc, 1000, -120},
      {"spiral",
       [] {
         return std::make_unique<CCvSpiralSegment>(SpiralKind::Clothoid, CLocation(1000, 2000), 0.0, 100, 200,
                                                   SpiralSense::Entry, Turn::Right);
       },
       100, OnSpiral, -150, 150},
  };
  double worstPlace = 0, worstStation = 0, worstOffset = 0;
  for (const Element& element : elements) {
    CPolyRecord line(PolyKind::Alignment);
    line.SetStartStation(500);
    line.SetStartLocation({1000, 2000});
    line.AppendAlignmentSegment(element.segment());
    ASSERT_NEAR(line.GetEndStation(), 500 + element.length, 1e-6) << element.name;
    for (const double along : {-20.0, 0.0, element.length / 3, element.length, element.length + 20}) {
      for (const double right : {0.0, 0.001, -0.001, 30.0, -30.0, element.farRight, element.farLeft}) {
        SCOPED_TRACE(testing::Message() << element.name << " at " << along << ", " << right << " right");
        const CLocation point = Offset(Beyond(element, along), right);
        const bool within = along >= 0 && along <= element.length;
        if (within) {
          const std::optional<OffsetPoint> placed = line.LocationAtStationOffset(500 + along, right, 0, false);
          ASSERT_TRUE(placed);
          worstPlace = std::max(worstPlace, placed->offsetLocation.HorizontalDistanceTo(point));
        }
        const PointAlongLine located = LocateOnLine(point, line).value();
        worstStation = std::max(worstStation, std::abs(located.projection.station - 500 - along));
        worstOffset = std::max(worstOffset, std::abs(located.projection.offset - right));
      }
    }
  }
  EXPECT_LT(worstPlace, 0.0001);
  EXPECT_LT(worstStation, 0.0001);
  EXPECT_LT(worstOffset, 0.0001);
}

}  // namespace
}  // namespace corvane
