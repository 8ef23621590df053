/*
 * Checks the building blocks of a road: widenings and superelevations that yield a value at a
 * station, the cross-section template they alter, and the helpers that collect and name stations.
 * Small builders make definitions from plain numbers. Most tests read values straight back, while
 * the apply test passes a template through a definition and checks both the altered segment and
 * the flag left on the template. Stations are compared with a tolerance, so several cases sit just
 * inside or just outside a limit.
 */
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/segment.h"
#include "corvane/roads/road_definition.h"
#include "corvane/roads/road_template.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

using platform::IsSet;
using platform::kUnset;

CRoadWidening Widening(double start, double end, double startWidth, double endWidth) {
  CRoadWidening widening;
  widening.SetStartStation(start);
  widening.SetEndStation(end);
  widening.SetWidths(startWidth, endWidth);
  return widening;
}

// Transition lengths of 0 mean no rounding, so the slope then runs linearly from start to end. A
// non-zero length is centred on its end of the range and widens the stations covered by half of
// itself.
CRoadSuperelevation Superelevation(double start, double end, double startSlope, double endSlope, double l1 = 0,
                                   double l2 = 0) {
  CRoadSuperelevation superelevation;
  superelevation.SetStartStation(start);
  superelevation.SetEndStation(end);
  superelevation.SetSlopes(startSlope, endSlope);
  superelevation.SetTransitionLengths(l1, l2);
  return superelevation;
}

// The first segment is held by slope, giving a rise of 3.6 × -0.02 = -0.072; the second is held by
// rise. Together they reach offset 5.6 and rise -0.572, the sums that later tests expect.
CRoadTemplate TwoLanes() {
  CRoadTemplate lanes("Crown");
  lanes.AddSegment("EOP", 3.6, -0.02, SegmentValue::Slope);
  lanes.AddSegment("SHD", 2.0, -0.5, SegmentValue::Rise);
  return lanes;
}

TEST(RoadWidening, WidthRunsLinearlyInsideItsRangeWithinAMillimetre) {
  const CRoadWidening widening = Widening(100, 200, 3.5, 4.5);
  EXPECT_DOUBLE_EQ(widening.GetWidthAt(150), 4.0);
  // Just before the start the line is extended, not clamped: 3.5 - 0.0005 × 0.01 = 3.499995. At
  // 99.99 the station is outside the tolerance and the width is 0.
  EXPECT_NEAR(widening.GetWidthAt(99.9995), 3.499995, 1e-9);
  EXPECT_EQ(widening.GetWidthAt(99.99), 0.0);
  EXPECT_EQ(widening.GetWidthAt(200.01), 0.0);
  // A range of no length has no gradient to divide by; the start width is the answer.
  EXPECT_DOUBLE_EQ(Widening(100, 100, 3.5, 9).GetWidthAt(100), 3.5);
}

TEST(RoadSuperelevation, RoundingsMeetTheLinearChangeTangentially) {
  const CRoadSuperelevation superelevation = Superelevation(100, 200, -0.02, 0.06, 20, 20);
  EXPECT_TRUE(superelevation.ContainsStation(90));
  EXPECT_TRUE(superelevation.ContainsStation(210));
  EXPECT_FALSE(superelevation.ContainsStation(89.99));
  struct Case {
    double station;
    double slope;
  };
  // The slope changes by 0.08 over 100, or 0.0008 per unit. The first rounding covers 90 to 110
  // and adds 0.0008 × d² / 40, with d counted from 90: 0.002 at 100 and 0.008 at 110, where it
  // meets the straight line. The end mirrors this, so 200 gives 0.06 - 0.002.
  for (const Case& at : {Case{90, -0.02}, Case{100, -0.018}, Case{110, -0.012}, Case{150, 0.02}, Case{200, 0.058},
                         Case{210, 0.06}, Case{89.9, 0.0}}) {
    EXPECT_NEAR(superelevation.GetSlopeAt(at.station), at.slope, 1e-12) << at.station;
  }
  const CRoadSuperelevation linear = Superelevation(100, 200, -0.02, 0.06);
  EXPECT_NEAR(linear.GetSlopeAt(100), -0.02, 1e-12);
  EXPECT_NEAR(linear.GetSlopeAt(175), 0.04, 1e-12);
  EXPECT_EQ(linear.GetSlopeAt(200.5), 0.0);
  EXPECT_EQ(Superelevation(100, 100, 0.03, 0.05).GetSlopeAt(100), 0.03);
}

TEST(RoadDefinitions, ApplyChangesOnlyTheFirstSegment) {
  CRoadTemplate lanes = TwoLanes();
  // Outside its range a widening returns false and leaves the flag unset, so a caller can tell
  // that nothing was applied.
  EXPECT_FALSE(Widening(100, 200, 3.5, 4.5).ApplyToTemplate(lanes, 50));
  EXPECT_FALSE(lanes.IsWideningApplied());
  ASSERT_TRUE(Widening(100, 200, 3.5, 4.5).ApplyToTemplate(lanes, 150));
  EXPECT_TRUE(lanes.IsWideningApplied());
  EXPECT_DOUBLE_EQ(lanes.GetSegment(0)->GetWidth(), 4.0);
  // The segment holds its slope, so the rise follows the new width: 4.0 × -0.02.
  EXPECT_DOUBLE_EQ(lanes.GetSegment(0)->GetRise(), -0.08);
  EXPECT_DOUBLE_EQ(lanes.GetSegment(1)->GetWidth(), 2.0);

  CRoadTemplate crowned = TwoLanes();
  // The segment already has the slope that will be applied. The flag is still raised, so it
  // records the application and not a difference in slope.
  crowned.GetSegment(0)->SetFromSlope(0.04, 3.6, SegmentValue::Slope);
  CRoadSuperelevation aboutCentre = Superelevation(0, 100, 0.04, 0.04);
  ASSERT_TRUE(aboutCentre.ApplyToTemplate(crowned, 50));
  EXPECT_FALSE(IsSet(crowned.GetElevationAdjustment()));
  EXPECT_TRUE(crowned.IsSuperelevationApplied());

  CRoadTemplate banked = TwoLanes();
  CRoadSuperelevation aboutEdge = Superelevation(0, 100, -0.02, 0.04);
  aboutEdge.SetCentrelinePivot(false);
  ASSERT_TRUE(aboutEdge.ApplyToTemplate(banked, 100));
  // Pivoting on the outer edge shifts the whole template by old rise minus new rise: -0.072 -
  // 0.144 = -0.216.
  EXPECT_NEAR(banked.GetElevationAdjustment(), 3.6 * -0.02 - 3.6 * 0.04, 1e-12);
  EXPECT_NEAR(banked.GetSegment(0)->GetRise(), 0.144, 1e-12);
  // A set reference slope replaces the template's own as the starting slope: 0 - 0.144. The second
  // application overwrites the adjustment instead of adding to it.
  aboutEdge.SetReferenceSlope(0.0);
  ASSERT_TRUE(aboutEdge.ApplyToTemplate(banked, 100));
  EXPECT_NEAR(banked.GetElevationAdjustment(), -0.144, 1e-12);

  CRoadTemplate empty;
  EXPECT_TRUE(Widening(0, 10, 1, 1).ApplyToTemplate(empty, 5));
  EXPECT_EQ(empty.GetSegmentCount(), 0);
}

TEST(RoadStations, NextStationKeepsTheNearestAheadWithTheKindsMetThere) {
  double best = kUnset;
  StationKinds kinds = 0;
  // Captures by reference, so each offer builds on the station and kinds left by the one before.
  const auto offer = [&](double candidate, StationKind kind) {
    UpdateNextStation(100.25, best, candidate, kinds, static_cast<StationKinds>(kind));
  };
  // Too close to the current 100.25 to count as ahead. Then 110.5 displaces 120 along with its
  // kind, and 110.50004 is near enough to add its kind without moving the station.
  offer(100.25005, StationKind::Interval);
  offer(120, StationKind::RoadEnd);
  offer(110.5, StationKind::Template);
  offer(110.50004, StationKind::PointOfCurve);
  EXPECT_EQ(best, 110.5);
  EXPECT_EQ(kinds, StationKind::Template | StationKind::PointOfCurve);

  double fromStart = kUnset;
  StationKinds startKinds = 0;
  // With no current station, even 0.0 counts as ahead.
  UpdateNextStation(kUnset, fromStart, 0.0, startKinds, static_cast<StationKinds>(StationKind::RoadStart));
  EXPECT_EQ(fromStart, 0.0);
}

TEST(RoadStations, KindsAreListedInTheirReadingOrder) {
  EXPECT_EQ(FormatStationKinds(StationKind::StationEquation | StationKind::CurveToSpiral | StationKind::PointOfCurve),
            "CS,PC,STEQ");
  EXPECT_EQ(FormatStationKinds(StationKind::RoadStart | StationKind::Template | StationKind::Interval), "XS,RS,T");
  EXPECT_EQ(FormatStationKinds(0), "");
  // Bits that stand for no listed kind add no text.
  EXPECT_EQ(FormatStationKinds(0xFF000000u), "");
}

TEST(RoadStations, SumOfSetValues) {
  EXPECT_EQ(SumSetValues(kUnset, kUnset), 0.0);
  EXPECT_EQ(SumSetValues(0.2, kUnset), 0.2);
  EXPECT_EQ(SumSetValues(kUnset, -0.1), -0.1);
  EXPECT_DOUBLE_EQ(SumSetValues(0.2, -0.1), 0.1);
}

TEST(RoadTemplate, SegmentsKeepTheValueTheyWereGiven) {
  CRoadTemplate lanes;
  lanes.AddSegment("EOP", 3.6, -0.02, SegmentValue::Slope);
  EXPECT_DOUBLE_EQ(lanes.GetTotalWidth(), 3.6);
  EXPECT_DOUBLE_EQ(lanes.GetSegment(0)->GetRise(), -0.072);
  // Too narrow to divide by: the slope stays unset and the rise is kept as given.
  lanes.AddSegment("KERB", 0.0005, 0.15, SegmentValue::Rise);
  EXPECT_EQ(lanes.GetSegment(1)->GetRise(), 0.15);
  EXPECT_FALSE(IsSet(lanes.GetSegment(1)->GetSlope()));
  // An index beyond the end inserts at the front, it does not append.
  lanes.InsertSegment(7, "FIRST", 1.0, 0.0, SegmentValue::Slope);
  EXPECT_EQ(lanes.GetSegment(0)->GetName(), "FIRST");
  EXPECT_DOUBLE_EQ(lanes.GetTotalWidth(), 4.6005);
  EXPECT_FALSE(lanes.RemoveSegment(3));
  EXPECT_TRUE(lanes.RemoveSegment(0));
  EXPECT_DOUBLE_EQ(lanes.GetTotalWidth(), 3.6005);
  EXPECT_EQ(lanes.GetSegment(-1), nullptr);
  EXPECT_EQ(lanes.GetSegment(2), nullptr);
}

TEST(RoadTemplate, OffsetsAndCumulativeSums) {
  const CRoadTemplate lanes = TwoLanes();
  const std::optional<TemplateOffset> second = lanes.LocateOffset(4.0);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->index, 1);
  EXPECT_NEAR(second->offsetInSegment, 0.4, 1e-12);
  EXPECT_EQ(second->segmentWidth, 2.0);
  // The outer edge itself lies outside the template, whereas a negative offset is still located.
  EXPECT_FALSE(lanes.LocateOffset(5.6));
  ASSERT_TRUE(lanes.LocateOffset(-1.0));
  EXPECT_EQ(lanes.LocateOffset(-1.0)->offsetInSegment, -1.0);
  EXPECT_EQ(lanes.GetSegmentNameAtOffset(1.0), "EOP");

  // The sum includes the segment at the index. An index equal to the count is still accepted;
  // beyond that the result is false, yet both outputs hold the full sums.
  for (const auto& [index, inRange] : {std::pair{1, true}, std::pair{2, true}, std::pair{3, false}}) {
    double offset = 0;
    double rise = 0;
    EXPECT_EQ(lanes.GetCumulativeOffsetAndRise(index, offset, rise), inRange) << index;
    EXPECT_DOUBLE_EQ(offset, 5.6);
    EXPECT_DOUBLE_EQ(rise, -0.572);
  }
  double offset = 0;
  double rise = 0;
  EXPECT_TRUE(lanes.GetCumulativeOffsetAndRise(0, offset, rise));
  EXPECT_DOUBLE_EQ(offset, 3.6);
}

TEST(RoadTemplate, CopyKeepsTheStoredTotalAndTheFlags) {
  CRoadTemplate source = TwoLanes();
  source.SetStartStation(250);
  source.SetSideSlopes(2, 3);
  source.SetCutDitchWidth(1.2);
  source.SetWideningApplied(true);
  CRoadTemplate copy;
  copy.AddSegment("OLD", 9, 0, SegmentValue::Slope);
  copy.CopyFrom(source);
  EXPECT_EQ(copy.Segments(), source.Segments());
  EXPECT_EQ(copy.GetName(), "Crown");
  EXPECT_EQ(copy.GetStartStation(), 250);
  EXPECT_EQ(copy.GetEndStation(), 250);
  EXPECT_EQ(copy.GetTotalWidth(), 5.6);
  EXPECT_EQ(copy.GetCutDitchWidth(), 1.2);
  EXPECT_TRUE(copy.IsWideningApplied());
  EXPECT_TRUE(CRoadTemplate().AllSegmentsNamed());
  copy.GetSegment(1)->SetName("");
  EXPECT_FALSE(copy.AllSegmentsNamed());
}

TEST(RoadTemplate, CrossSectionRunsOutwardOnItsSide) {
  const CRoadTemplate lanes = TwoLanes();
  EXPECT_EQ(CRoadTemplate().BuildCrossSection(CLocation(0, 0, 100), true, 0, 1), nullptr);
  // The direction (0.6, -0.8) has length 1, so template offsets are plan distances. The profile
  // instead uses signed offsets, negative on the left, hence -5.6 for the outer edge.
  const std::unique_ptr<CPolyRecord> left = lanes.BuildCrossSection(CLocation(500, 200, 100), true, 0.6, -0.8);
  ASSERT_TRUE(left);
  ASSERT_EQ(left->GetHorizontalSegmentCount(), 2);
  ASSERT_EQ(left->GetVerticalSegmentCount(), 2);
  const CLocation firstEnd = left->GetHorizontalSegment(0)->GetEndLocation();
  EXPECT_NEAR(firstEnd.x, 500 + 3.6 * 0.6, 1e-9);
  EXPECT_NEAR(firstEnd.y, 200 - 3.6 * 0.8, 1e-9);
  EXPECT_NEAR(firstEnd.z, 99.928, 1e-9);
  const CLocation outer = left->GetHorizontalSegment(1)->GetEndLocation();
  EXPECT_NEAR(outer.x, 500 + 5.6 * 0.6, 1e-9);
  EXPECT_NEAR(outer.z, 99.428, 1e-9);
  EXPECT_NEAR(left->GetHorizontalSegment(1)->GetEndStation(), 5.6, 1e-12);
  const CLocation profileEnd = left->GetVerticalSegment(1)->GetEndLocation();
  EXPECT_NEAR(profileEnd.x, -5.6, 1e-9);
  EXPECT_NEAR(profileEnd.z, 99.428, 1e-9);
  EXPECT_NEAR(left->GetVerticalSegment(0)->GetEndLocation().x, -3.6, 1e-9);
}

}  // namespace
}  // namespace corvane
