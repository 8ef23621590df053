/*
 * Tests the planning, moving and storing of points along an alignment without any screen. Small
 * builders make segments at the origin, and the alignment builder chains them from one fixed
 * start, so that expected places can be written as plain offsets from it. A plan yields places in
 * order; these are then moved as a whole or stored in a job under free names.
 */
#include "corvane/curves/alignment_points.h"

#include <cmath>

#include "corvane/jobdata/builders/new_cogo_point.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/jobdata/segments/vertical_segments.h"
#include "support/program/job_builder.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr double kMillimetre = 0.001;
constexpr CLocation kStart{1000, 2000, 50};

// Directions are in radians, counted from east towards north: 0 runs east and M_PI / 2 north.
std::unique_ptr<CSegment> Line(double direction, double length) {
  return std::make_unique<CLineSegment>(CLocation(), direction, length);
}

std::unique_ptr<CSegment> Arc(double radius, double delta) {
  return std::make_unique<CArcSegment>(CLocation(), 0.0, radius, delta, Turn::Left, true);
}

// x carries the distance along the alignment and z the height. The heights begin at 0 here and
// come out above the start's 50 in the plan.
std::unique_ptr<CSegment> Grade(double length, double rise) {
  return std::make_unique<CVerticalLineSegment>(CLocation(0, 0, 0), CLocation(length, 0, rise));
}

template <typename... Segments>
CPolyRecord Alignment(double startStation, Segments... segments) {
  CPolyRecord alignment;
  alignment.SetStartLocation(kStart);
  (alignment.AppendAlignmentSegment(std::move(segments)), ...);
  // Each segment was built at the origin, so the chain is laid end to end from its first segment
  // before it is used.
  alignment.RechainSegments(Chain::Horizontal, 0);
  alignment.SetStartStation(startStation);
  return alignment;
}

/// East for 30 m from station 0, then a square turn north for 40 m.
CPolyRecord Corner() {
  return Alignment(0, Line(0, 30), Line(M_PI / 2, 40));
}

/// The places east and north of the point of beginning, to the millimetre.
std::vector<std::pair<double, double>> Offsets(const std::vector<CLocation>& places) {
  std::vector<std::pair<double, double>> offsets;
  for (const CLocation& place : places) {
    // Rounding lets the expected doubles be compared with ==; a tiny negative becomes -0.0, which
    // equals 0.
    offsets.emplace_back(std::round((place.x - kStart.x) * 1000) / 1000,
                         std::round((place.y - kStart.y) * 1000) / 1000);
  }
  return offsets;
}

TEST(AlignmentPoints, PointsFallOnTheBreaksAndOnIntervalStationsCarriedAcrossSegments) {
  using Places = std::vector<std::pair<double, double>>;
  // The choice reads: break points, interval stations, interval. Corner is 70 long with its corner
  // at 30, so station 40 lies 10 north of the corner, at {30, 10}. The interval counts from the
  // start station rather than from round values: from 5 by 20 come 25 and 45, that is 20 and 40
  // from the start. A negative one counts back from the end: 70, 50, 30, 10, where 30 is also the
  // corner and appears once.
  const struct {
    const char* what;
    CPolyRecord alignment;
    AlignmentPointChoice choice;
    Places places;
  } cases[] = {
      {"break points only", Corner(), {true, false, 20}, {{0, 0}, {30, 0}, {30, 40}}},
      {"breaks and stations 20, 40, 60 between them",
       Corner(),
       {true, true, 20},
       {{0, 0}, {20, 0}, {30, 0}, {30, 10}, {30, 30}, {30, 40}}},
      {"interval only: the start and the stations, not the corner",
       Corner(),
       {false, true, 20},
       {{0, 0}, {20, 0}, {30, 10}, {30, 30}}},
      {"interval only: a station on the end is made there", Corner(), {false, true, 35}, {{0, 0}, {30, 5}, {30, 40}}},
      {"with breaks, the end is stored once", Corner(), {true, true, 35}, {{0, 0}, {30, 0}, {30, 5}, {30, 40}}},
      {"from station 5: 25, 45, 65, 85, and not the end at 95",
       Alignment(5, Line(0, 90)),
       {false, true, 20},
       {{0, 0}, {20, 0}, {40, 0}, {60, 0}, {80, 0}}},
      {"from station 5: the end at 105 is a station",
       Alignment(5, Line(0, 100)),
       {false, true, 20},
       {{0, 0}, {20, 0}, {40, 0}, {60, 0}, {80, 0}, {100, 0}}},
      {"a negative interval counts back from the end station 95",
       Alignment(5, Line(0, 90)),
       {false, true, -20},
       {{90, 0}, {70, 0}, {50, 0}, {30, 0}, {10, 0}}},
      {"backwards with breaks: from the end station 70 by 50, the corner, 10 and the start",
       Corner(),
       {true, true, -20},
       {{30, 40}, {30, 20}, {30, 0}, {10, 0}, {0, 0}}},
      {"an interval shorter than a millimetre", Corner(), {true, true, 0.0005}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Offsets(PlanAlignmentPoints(c.alignment, c.choice)), c.places) << c.what;
}

TEST(AlignmentPoints, BreaksOfTheProfileCountAndTakeItsElevations) {
  // The profile breaks half a millimetre past the corner, which is the same break, and again at 50 on the second line.
  const CPolyRecord alignment =
      Alignment(0, Line(0, 30), Line(M_PI / 2, 40), Grade(30.0005, 3), Grade(19.9995, 2), Grade(20, -6));
  // The rises add up from the start's 50: 3, 2 and -6 give 53, 55 and 49.
  const std::vector<CLocation> places = PlanAlignmentPoints(alignment, {true, false, 0});
  EXPECT_EQ(Offsets(places), (std::vector<std::pair<double, double>>{{0, 0}, {30, 0}, {30, 20}, {30, 40}}));
  ASSERT_EQ(places.size(), 4U);
  EXPECT_NEAR(places[0].z, 50, kMillimetre);
  EXPECT_NEAR(places[1].z, 53, kMillimetre);
  EXPECT_NEAR(places[2].z, 55, kMillimetre);
  EXPECT_NEAR(places[3].z, 49, kMillimetre);

  const std::vector<CLocation> stations = PlanAlignmentPoints(alignment, {false, true, 10});
  // Stations 0 to 70 by 10 make eight, so index 4 is station 40. It lies 9.9995 past the profile's
  // break at 30.0005; reckoning with 10 differs by 0.00005, within the tolerance.
  ASSERT_EQ(stations.size(), 8U);
  EXPECT_NEAR(stations[4].z, 53 + 10 * 2 / 19.9995, kMillimetre) << "station 40 lies on the second grade";
}

TEST(AlignmentPoints, MovingThePointOfBeginningMovesEveryPointAndShiftsHeightsWhereBothHaveThem) {
  std::vector<CLocation> places{{1000, 2000, 50}, {1030, 2040, 47}, {1030, 2000, kUnset}};
  // The shift is 10 east and 2 up, so 47 becomes 49.
  MoveAlignmentPoints(places, kStart, {1010, 2000, 52});
  EXPECT_NEAR(places[1].x, 1040, 1e-9);
  EXPECT_NEAR(places[1].y, 2040, 1e-9);
  EXPECT_NEAR(places[1].z, 49, 1e-9);
  EXPECT_FALSE(places[2].HasElevation()) << "a place without an elevation gets none";

  std::vector<CLocation> flat{{1000, 2000, 50}};
  MoveAlignmentPoints(flat, kStart, {1010, 2000, kUnset});
  EXPECT_NEAR(flat[0].x, 1010, 1e-9);
  EXPECT_NEAR(flat[0].z, 50, 1e-9) << "without a new elevation the heights stay";
}

TEST(AlignmentPoints, ATangentArcTangentGivesFourPointsNamedOnPastTakenNames) {
  JobBuilder job;
  job.AddPoint("101", {0, 0, 0});
  const CPolyRecord alignment = Alignment(0, Line(0, 40), Arc(100, 0.5), Line(0.5, 40));
  const std::vector<CLocation> places = PlanAlignmentPoints(alignment, {true, false, 0});
  // Four breaks: the start, both ends of the arc and the end.
  ASSERT_EQ(places.size(), 4U);
  CNewCogoPoint builder(job, "100", "CL");
  // "101" is taken, so the names run 100, 102, 103, 104, and "103" is the third place, the end of
  // the arc.
  const AlignmentPointsStored stored = StoreAlignmentPoints(job, places, builder);
  EXPECT_TRUE(stored.failedName.isEmpty());
  ASSERT_EQ(stored.points.size(), 4U);
  job.Reopen();
  EXPECT_EQ(job.PointNames(), "100 101 102 103 104");
  EXPECT_EQ(job.Point("101").GetGridLocation().x, 0) << "a point of the job is never replaced";
  // The arc of radius 100 turns left by 0.5 rad after 40 m east.
  const CLocation arcEnd = job.Point("103").GetGridLocation();
  EXPECT_NEAR(arcEnd.x, 1040 + 100 * std::sin(0.5), kMillimetre);
  EXPECT_NEAR(arcEnd.y, 2000 + 100 * (1 - std::cos(0.5)), kMillimetre);
  EXPECT_EQ(job.Point("104").GetDescription(), "CL");
}

}  // namespace
}  // namespace corvane
