#include "corvane/cogo/station_offset.h"

#include "corvane/jobdata/polylines/poly_record.h"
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

}  // namespace
}  // namespace corvane
