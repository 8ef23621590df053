#include "corvane/routines/ui/offsets/plane_offset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "corvane/routines/offsets/plane_intersection.h"
#include "corvane/routines/routine_fixture.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/settings/settings.h"
#include "jobfile/records/job_records.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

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

TEST(PlaneIntersection, ASightMeetsAWallOrIsRefusedWhenTooOblique) {
  // A wall 100 m east of the instrument, running north and south; the third point lies above the other two.
  const PlaneVector p1{100, -5, 0};
  const PlaneVector p2{100, 5, 0};
  const PlaneVector p3{100, 0, 100};
  struct Case {
    double elevation;
    PlaneIntersection expected;
    double distance;
  };
  for (const Case& test : {Case{10, PlaneIntersection::Found, 100 / std::cos(Degrees(10))},
                           Case{-30, PlaneIntersection::Found, 100 / std::cos(Degrees(30))},
                           Case{85, PlaneIntersection::NoConvergence, 0}}) {
    SCOPED_TRACE(test.elevation);
    double distance = 100;
    EXPECT_EQ(IntersectRayWithPlane(p1, p2, p3, Degrees(90), Degrees(test.elevation), distance), test.expected);
    if (test.expected == PlaneIntersection::Found) EXPECT_NEAR(distance, test.distance, 1e-5);
  }
  double distance = 100;
  EXPECT_EQ(IntersectRayWithPlane(p1, p2, {100, 15, 0}, Degrees(90), 0, distance), PlaneIntersection::NoPlane);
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
    // Nearly straight up, the sight meets the wall too obliquely: nothing is stored, and no note is left of it.
    Queue(job.Sight({5030.5, 5050, 400}, 0));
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
  RunSolutionPage(new CPlaneAndVertAngleOffset("3"));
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
  RunSolutionPage(new CPlaneAndVertAngleOffset("3"));
}

}  // namespace
}  // namespace corvane
