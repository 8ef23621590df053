#include "corvane/roads/line_station_offset.h"

#include <utility>

#include "corvane/format/distance_format.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "framework/text/resource_strings.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

QString Text(unsigned id) {
  return framework::LoadResourceString(TextId{id});
}

TEST(LineStationOffset, PastTheEndTheLastSegmentCarriedOnIsNearerThanAFarSegment) {
  // East 100 m, then north 100 m.
  CPolyRecord line;
  for (const CLocation vertex : {CLocation{0, 0}, CLocation{100, 0}, CLocation{100, 100}}) line.AppendLocation(vertex);
  const struct {
    CLocation point;
    double station, offset;
    bool beyondEnds;
    unsigned side;
  } cases[] = {
      {{95, 110, 20}, 210, -5, true, 1160},   // Past the end, on the left; 110 m beside the first segment.
      {{112, 50, 20}, 150, 12, false, 3417},  // Beside the second segment, on the right.
      {{100, 0, 20}, 100, 0, false, 2506},    // On the corner.
  };
  for (const auto& [point, station, offset, beyondEnds, side] : cases) {
    LineStationOffset result;
    ASSERT_TRUE(ComputeLineStationOffset(line, point, 0.001, result));
    EXPECT_NEAR(result.station, station, 1e-9) << point.x << ", " << point.y;
    EXPECT_NEAR(result.offset, offset, 1e-9) << point.x << ", " << point.y;
    EXPECT_EQ(result.beyondEnds, beyondEnds);
    EXPECT_EQ(result.sideText, Text(side));
    EXPECT_EQ(result.offsetText, FormatDistance(std::abs(offset)));
  }
  // With no tolerance only a position right on the line is on it; the least offset puts it on a side.
  for (const auto& [point, side] : {std::pair{CLocation{50, 0, 20}, 2506u}, {CLocation{50, -1e-9, 20}, 3417u}}) {
    LineStationOffset result;
    ASSERT_TRUE(ComputeLineStationOffset(line, point, 0.0, result));
    EXPECT_EQ(result.sideText, Text(side)) << point.y;
  }
  LineStationOffset none;
  EXPECT_FALSE(ComputeLineStationOffset(line, CLocation::InitNull(), 0.001, none));
  EXPECT_TRUE(none.beyondEnds);
}

}  // namespace
}  // namespace corvane
