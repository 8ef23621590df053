/*
 * Checks a point that is to be readjusted from one coordinate system into another: how it stores
 * its coordinates, when it counts as moved and which values it hands out. The tests stand in for
 * the conversion by writing m_dNewX, m_dNewY and m_dNewZ by hand, then ask the getters. The
 * answers depend on the readjust flags, the source and target kinds and the error state together.
 * X is east on the grid and latitude for a geodetic kind; Y is north or longitude.
 */
#include "corvane/coordsys/calibration/readjust_point.h"

#include "support/test_kit.h"

namespace corvane {
namespace {

using Point = CGeoCalcConvertPoint;

// Source and target are both grid, so a test that wants a geodetic result sets m_nTargetKind or
// builds the point itself.
Point GridPoint(double east, double north, double elevation, ReadjustFlags flags) {
  return Point(CDbId{}, east, north, elevation, Point::kGrid, Point::kGrid, flags);
}

TEST(ReadjustPoint, PlacesCoordinatesByTheSourceKind) {
  const Point grid = GridPoint(1000, 2000, 30, {});
  EXPECT_EQ(grid.m_dEast, 1000);
  EXPECT_EQ(grid.m_dNorth, 2000);
  EXPECT_FALSE(grid.IsGeodeticKind());
  EXPECT_FALSE(IsSet(grid.m_dLatitude));

  // For a geodetic source the same three arguments are latitude, longitude and height, and GetX
  // answers with the latitude.
  const Point geodetic("P", "", 0.8, 0.2, 300, Point::kLocalGeodetic, Point::kGrid, ReadjustFlag::Calibration);
  EXPECT_EQ(geodetic.GetX(), 0.8);
  EXPECT_TRUE(geodetic.HasGeodeticPosition());
  EXPECT_TRUE(geodetic.HasFlag(ReadjustFlag::Calibration));

  Point other("Q", "");
  // With 7 as the source kind the point ends up with neither an east nor a name, although "Q" went
  // into both the constructor and this call.
  other.Reinitialize("Q", "label", 1, 2, 3, 7, Point::kGrid, {});
  EXPECT_FALSE(IsSet(other.m_dEast));
  EXPECT_TRUE(other.m_strName.isEmpty());
}

TEST(ReadjustPoint, ChangesOnlyBeyondAMillimetre) {
  struct Case {
    const char* description;
    double newEast;
    bool changed;
  };
  // The moves are 0.9 mm and 1.1 mm, so rounding in a double near 1000 cannot decide a case. An
  // unset result counts as a change as long as the horizontal flag is set.
  for (const auto& [description, newEast, changed] :
       {Case{"0.9 mm east", 1000.0009, false}, Case{"1 mm east", 1000.0011, true},
        Case{"not computed", kUnset, true}}) {
    SCOPED_TRACE(description);
    Point point = GridPoint(1000, 2000, 30, ReadjustFlag::HorizontalReadjust);
    point.m_dNewX = newEast;
    point.m_dNewY = 2000;
    EXPECT_EQ(point.HorizontalChanged(), changed);
  }

  // Without its height a geodetic point never counts as unmoved.
  Point noHeight("G", "", 0.8, 0.2, kUnset, Point::kWgs84, Point::kWgs84, ReadjustFlag::HorizontalReadjust);
  noHeight.m_dNewX = 0.8;
  noHeight.m_dNewY = 0.2;
  EXPECT_TRUE(noHeight.HorizontalChanged());

  // A horizontal result that is missing changes the point vertically too.
  Point both = GridPoint(1000, 2000, 30, ReadjustFlag::HorizontalReadjust | ReadjustFlag::VerticalReadjust);
  // The new elevation equals the old one, so the unset m_dNewX and m_dNewY alone make the point
  // count as changed vertically.
  both.m_dNewZ = 30;
  EXPECT_TRUE(both.VerticalChanged());
  both.m_dNewX = 1000;
  both.m_dNewY = 2000;
  EXPECT_FALSE(both.VerticalChanged());
  EXPECT_FALSE(both.Changed());
  // Without flags a point is unchanged even though its new values are unset.
  EXPECT_EQ(GridPoint(1, 2, 3, {}).Changed(), false);
}

TEST(ReadjustPoint, FactorsMessagesAndReversal) {
  Point point = GridPoint(1000, 2000, 30, ReadjustFlag::HorizontalReadjust);
  double ratio = 0;
  // A refused ratio is still written: the 0 becomes 1, so a caller who multiplies by it changes
  // nothing.
  EXPECT_FALSE(point.GetScaleRatio(ratio));
  EXPECT_EQ(ratio, 1);
  point.ResetFactors();
  EXPECT_TRUE(point.GetScaleRatio(ratio));
  EXPECT_EQ(ratio, 1);
  point.m_dNewCombinedScale = 1.0002;
  point.m_dNewConvergence = 0.01;
  double change = 0;
  EXPECT_TRUE(point.GetScaleAndRotationChange(ratio, change));
  EXPECT_DOUBLE_EQ(ratio, 1.0002);
  EXPECT_DOUBLE_EQ(change, 0.01);

  point.AddMessage("one");
  point.AddMessage("two");
  EXPECT_EQ(point.GetMessagesText(), "one  | two");
  Point emptyFirst = GridPoint(1, 2, 3, {});
  // An empty message keeps its place in the list, so the separator comes first in the joined text.
  emptyFirst.AddMessage("");
  emptyFirst.AddMessage("held");
  EXPECT_EQ(emptyFirst.GetMessagesText(), "  | held");
  // SetError drops the two earlier messages and leaves its own as the sole entry.
  point.SetError("failed");
  EXPECT_EQ(point.m_astrMessages, QStringList{"failed"});
  EXPECT_FALSE(IsSet(point.GetResultX()));
  // Clearing the messages also takes back the error state, which lets the same point go on below.
  point.ClearMessages();
  EXPECT_FALSE(point.m_bError);

  // Readjusted into geodetic coordinates, and back.
  point.m_nTargetKind = Point::kWgs84;
  point.m_dNewX = 0.8;
  point.m_dNewY = 0.2;
  point.m_dNewZ = 300;
  EXPECT_EQ(point.GetResultX(), 0.8);
  EXPECT_EQ(point.GetResultZ(), 30);  // not readjusted vertically: the stored elevation
  // Reverse swaps both sides: the result 0.8 becomes the stored latitude, the old 1000 and 2000
  // become the new values, and the new factors become the old ones.
  point.Reverse();
  EXPECT_EQ(point.m_nSourceKind, Point::kWgs84);
  EXPECT_EQ(point.m_dLatitude, 0.8);
  EXPECT_EQ(point.m_dNewX, 1000);
  EXPECT_EQ(point.m_dNewY, 2000);
  EXPECT_EQ(point.m_dOldCombinedScale, 1.0002);
  EXPECT_EQ(point.m_dOldConvergence, 0.01);
}

TEST(ReadjustPoint, GridResultsAfterTheChange) {
  struct Case {
    const char* description;
    ReadjustFlags flags;
    int targetKind;
    bool failed;
    // Northing and elevation after the change, and the new values alone.
    double north;
    double elevation;
    double newNorth;
    double newElevation;
  };
  constexpr ReadjustFlag kHorizontal = ReadjustFlag::HorizontalReadjust;
  constexpr ReadjustFlag kVertical = ReadjustFlag::VerticalReadjust;
  for (const Case& c : {
           Case{"both readjusted", kHorizontal | kVertical, Point::kGrid, false, 2000.5, 31, 2000.5, 31},
           Case{"horizontally only", kHorizontal, Point::kGrid, false, 2000.5, 30, 2000.5, kUnset},
           Case{"vertically only", kVertical, Point::kGrid, false, 2000, 31, kUnset, 31},
           Case{"held", {}, Point::kGrid, false, 2000, 30, kUnset, kUnset},
           Case{"failed", kHorizontal | kVertical, Point::kGrid, true, 2000, 30, kUnset, kUnset},
           Case{"wanted geodetic", kHorizontal | kVertical, Point::kWgs84, false, kUnset, kUnset, 2000.5, 31},
       }) {
    SCOPED_TRACE(c.description);
    // The new values below are the same in each case, so the flags, the target kind and m_bError
    // alone decide what the getters return.
    Point point(CDbId{}, 1000, 2000, 30, Point::kGrid, c.targetKind, c.flags);
    point.m_dNewX = 1000.25;
    point.m_dNewY = 2000.5;
    point.m_dNewZ = 31;
    point.m_bError = c.failed;
    // A held or failed point falls back to its old grid values. A geodetic target has no grid
    // position after the change, while GetNewNorth still returns the raw 2000.5. Comparing with
    // kUnset works because it equals itself, which a NaN would not.
    EXPECT_EQ(point.GetGridNorthAfterChange(), c.north);
    // The expected east follows from the north: 2000.5 goes with 1000.25, 2000 with 1000, and
    // unset with unset.
    EXPECT_EQ(point.GetGridEastAfterChange(), c.north == 2000.5 ? 1000.25 : IsSet(c.north) ? 1000 : kUnset);
    EXPECT_EQ(point.GetGridElevationAfterChange(), c.elevation);
    EXPECT_EQ(point.GetNewNorth(), c.newNorth);
    EXPECT_EQ(point.GetNewEast(), IsSet(c.newNorth) ? 1000.25 : kUnset);
    EXPECT_EQ(point.GetNewElevation(), c.newElevation);
  }
}

TEST(ReadjustPoint, ALinesScaleChangesWithTheMeanOfItsEnds) {
  Point start = GridPoint(1000, 2000, 30, ReadjustFlag::HorizontalReadjust);
  Point end = GridPoint(9000, 2000, 30, ReadjustFlag::HorizontalReadjust);
  double ratio = 0;
  EXPECT_FALSE(Point::GetMeanScaleRatio(start, end, ratio));
  EXPECT_EQ(ratio, 1);
  start.ResetFactors();
  end.ResetFactors();
  start.m_dOldCombinedScale = 0.9996;
  start.m_dNewCombinedScale = 1.0001;
  end.m_dOldCombinedScale = 0.9998;
  end.m_dNewCombinedScale = 1.0005;
  ASSERT_TRUE(Point::GetMeanScaleRatio(start, end, ratio));
  // The means are taken first: (1.0001 + 1.0005) / 2 over (0.9996 + 0.9998) / 2, about 1.00060018.
  // Averaging the two ratios would give about 1.00060017, which this comparison tells apart.
  EXPECT_DOUBLE_EQ(ratio, 1.0003 / 0.9997);
  // One end without its old factor is enough to refuse the line, and the ratio from before is
  // overwritten with 1.
  end.m_dOldCombinedScale = kUnset;
  EXPECT_FALSE(Point::GetMeanScaleRatio(start, end, ratio));
  EXPECT_EQ(ratio, 1);
}

}  // namespace
}  // namespace corvane
