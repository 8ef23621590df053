#include "corvane/routines/ui/offsets/plane_offset.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <random>

#include "corvane/routines/offsets/plane_intersection.h"
#include "corvane/routines/routine_fixture.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/settings/settings.h"
#include "jobfile/records/job_records.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

constexpr ControlId kPlaneOffsetCommand{32828};
constexpr ControlId kDefinePlane{1523};
constexpr ControlId kMeasurePoint{3977};
constexpr ControlId kTabs{597};
constexpr TextId kFirstPlanePoint{4659};
constexpr TextId kSecondPlanePoint{4664};
constexpr TextId kNoIntersection{1666};
constexpr TextId kPlanePointsTooClose{7387};

double Degrees(double degrees) {
  return degrees * std::numbers::pi / 180;
}

TEST(PlaneIntersection, ASightMeetsAPlaneHoweverObliquelyAndIsRefusedOnlyAlongOrBehindIt) {
  // A wall 100 m east of the instrument, running north and south; the third point lies above the other two.
  const PlaneVector p1{100, -5, 0};
  const PlaneVector p2{100, 5, 0};
  const PlaneVector p3{100, 0, 100};
  // A wall through (100, 0) running at 10 degrees to an easterly sight, and one at a hundredth of a degree.
  const auto skewWall = [](double degrees) {
    const PlaneVector along{std::cos(Degrees(degrees)) * 50, std::sin(Degrees(degrees)) * 50, 0};
    return std::array{PlaneVector{100, 0, 0}, PlaneVector{100 + along.east, along.north, 0}, PlaneVector{100, 0, 100}};
  };
  // Level ground 10 m below the instrument.
  const std::array ground{PlaneVector{0, 0, -10}, PlaneVector{10, 0, -10}, PlaneVector{0, 10, -10}};
  const std::array wall{p1, p2, p3};
  // A ceiling 5 m above the instrument, whose two edges from the first point mirror each other across the east axis.
  const std::array ceiling{PlaneVector{0, 0, 5}, PlaneVector{10, 10, 5}, PlaneVector{10, -10, 5}};
  struct Case {
    const char* what;
    std::array<PlaneVector, 3> plane;
    double azimuth;
    double elevation;
    PlaneIntersection expected;
    double distance;  // 100 / cos(elevation) for the wall
  };
  const Case cases[]{
      {"10 degrees up", wall, 90, 10, PlaneIntersection::Found, 101.542661},
      {"30 degrees down", wall, 90, -30, PlaneIntersection::Found, 115.470054},
      {"80 degrees up", wall, 90, 80, PlaneIntersection::Found, 575.877048},
      {"85 degrees up", wall, 90, 85, PlaneIntersection::Found, 1147.371324},
      {"level, along a wall at 10 degrees", skewWall(10), 90, 0, PlaneIntersection::Found, 100},
      {"level, along a wall at 0.01 degrees", skewWall(0.01), 90, 0, PlaneIntersection::Found, 100},
      {"45 degrees down to the ground", ground, 0, -45, PlaneIntersection::Found, 10 * std::sqrt(2)},
      {"60 degrees up to a ceiling", ceiling, 90, 60, PlaneIntersection::Found, 5 / std::sin(Degrees(60))},
      {"along the wall", wall, 0, 0, PlaneIntersection::NoConvergence, 0},
      {"straight up the wall", wall, 90, 90, PlaneIntersection::NoConvergence, 0},
      {"away from the wall", wall, 270, 10, PlaneIntersection::NoConvergence, 0},
      {"up, away from the ground", ground, 0, 20, PlaneIntersection::NoConvergence, 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    double distance = 100;
    EXPECT_EQ(IntersectRayWithPlane(test.plane[0], test.plane[1], test.plane[2], Degrees(test.azimuth),
                                    Degrees(test.elevation), distance),
              test.expected);
    if (test.expected == PlaneIntersection::Found) EXPECT_NEAR(distance, test.distance, 1e-6);
  }
  double distance = 100;
  EXPECT_EQ(IntersectRayWithPlane(p1, p2, {100, 15, 0}, Degrees(90), 0, distance), PlaneIntersection::NoPlane);
}

TEST(PlaneIntersection, AnyThreePointsNotInLineDefineThePlaneASightMeets) {
  std::mt19937 random(115);
  std::uniform_real_distribution<double> coordinate(-50, 50), angle(-180, 180);
  double worst = 0;
  int found = 0;
  for (int run = 0; run < 20000; ++run) {
    const PlaneVector target = RayVector(Degrees(angle(random)), Degrees(angle(random) / 2.1), 5 + (run % 40));
    // Three points of a plane through the target, half of them with edges that mirror each other across axes.
    const PlaneVector toFirst{coordinate(random), coordinate(random), coordinate(random)};
    const PlaneVector edge1{coordinate(random), coordinate(random), coordinate(random)};
    const int mirror = run % 2 ? 1 + run / 2 % 6 : 0;  // which components of the first edge the second negates
    const auto flip = [&](int bit, double value) { return mirror & (1 << bit) ? -value : value; };
    const PlaneVector edge2 =
        mirror ? PlaneVector{flip(0, edge1.east) * 0.7, flip(1, edge1.north) * 0.7, flip(2, edge1.up) * 0.7}
               : PlaneVector{coordinate(random), coordinate(random), coordinate(random)};
    const PlaneVector p1{target.east + toFirst.east, target.north + toFirst.north, target.up + toFirst.up};
    const PlaneVector p2{p1.east + edge1.east, p1.north + edge1.north, p1.up + edge1.up};
    const PlaneVector p3{p1.east + edge2.east, p1.north + edge2.north, p1.up + edge2.up};
    // The normal by its own reckoning: the cofactors of the two edges.
    const double ne = edge1.north * edge2.up - edge1.up * edge2.north;
    const double nn = edge1.up * edge2.east - edge1.east * edge2.up;
    const double nu = edge1.east * edge2.north - edge1.north * edge2.east;
    const double sine = std::sqrt(ne * ne + nn * nn + nu * nu) /
                        (std::hypot(edge1.east, edge1.north, edge1.up) * std::hypot(edge2.east, edge2.north, edge2.up));
    if (sine < std::sin(Degrees(1))) continue;
    // The sight to the point of the plane that the target's direction meets, by Cramer on n.(s r) = n.p1.
    const double length = std::hypot(target.east, target.north, target.up);
    const PlaneVector r{target.east / length, target.north / length, target.up / length};
    const double cosine = ne * r.east + nn * r.north + nu * r.up;
    const double reach = (ne * p1.east + nn * p1.north + nu * p1.up) / cosine;
    if (!(reach > 0) || std::abs(cosine) < 1e-3 * std::hypot(ne, nn, nu)) continue;
    double distance = 0;
    const double azimuth = std::atan2(r.east, r.north), elevation = std::asin(r.up);
    ASSERT_EQ(IntersectRayWithPlane(p1, p2, p3, azimuth, elevation, distance), PlaneIntersection::Found) << run;
    worst = std::max(worst, std::abs(distance - reach));
    ++found;
  }
  EXPECT_GT(found, 5000);
  EXPECT_LT(worst, 1e-6);
}

/// A wall 30 m east of the fixture's station, running north and south.
class PlaneOffset : public RoutineFixture {
 protected:
  PlaneOffset() { GetSettings().m_surveying.promptDesc = false; }
  ~PlaneOffset() override { GetSettings().m_surveying = m_surveying; }

  void DefinePlane() {
    surveyor.ExpectMessage(kFirstPlanePoint);
    Sight(first);
    surveyor.ExpectMessage(kSecondPlanePoint);
    // The second plane point is taken on face 2.
    Queue(StationJob::OnFace2(job.Sight(second)));
    surveyor.Click(kDefinePlane);
  }

  [[nodiscard]] std::size_t CountNotes() const { return job.GetRecordIndex().FindAll<CSurveyFileRecordNote>().size(); }

  SurveyingSettings m_surveying = GetSettings().m_surveying;
  const CLocation first{5030, 5040, 101};
  const CLocation second{5030, 5060, 102};
};

TEST_F(PlaneOffset, APointSightedOnTheWallIsStoredWhereTheSightMeetsIt) {
  const CLocation corner{5030, 5052, 104.5};
  const std::size_t notesBefore = CountNotes();
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_FALSE(surveyor.IsEnabled(kMeasurePoint));
    DefinePlane();
    EXPECT_TRUE(surveyor.IsEnabled(kMeasurePoint));
    // Turned away from the wall, the sight meets it only behind the instrument: nothing is stored, and no note is
    // left of it.
    Queue(job.Sight({4970, 5050, 101}, 0));
    surveyor.ExpectMessage(kNoIntersection);
    surveyor.Click(kMeasurePoint);
    Queue(job.Sight(corner, 0));
    surveyor.Click(kMeasurePoint);
    surveyor.Choose(kTabs, "Input");
    surveyor.Picture("plane_offset");
    Queue(job.Sight({5030, 5045, 99}, 0));
    surveyor.Click(kMeasurePoint);
    surveyor.Cancel();
  });
  RunRoutine(kPlaneOffsetCommand, "3");
  EXPECT_THAT(job.Point("3").GetGridLocation(), IsAt(corner));
  EXPECT_THAT(job.Point("4").GetGridLocation(), IsAt({5030, 5045, 99}));
  // The first point has the two plane notes, its angle shot and its distance; the second only the last two.
  EXPECT_EQ(CountNotes(), notesBefore + 6);
}

TEST_F(PlaneOffset, PlanePointsTooCloseTogetherAreMeasuredAgain) {
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.ExpectMessage(kFirstPlanePoint);
    Sight(first);
    surveyor.ExpectMessage(kSecondPlanePoint);
    Sight({first.x + 0.003, first.y + 0.003, first.z + 1});
    surveyor.ExpectMessage(kPlanePointsTooClose, DialogResult::Cancel);
    surveyor.Click(kDefinePlane);
    EXPECT_FALSE(surveyor.IsEnabled(kMeasurePoint));
    surveyor.Cancel();
  });
  RunRoutine(kPlaneOffsetCommand, "3");
}

}  // namespace
}  // namespace corvane
