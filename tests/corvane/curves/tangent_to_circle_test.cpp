
/*
 * Solves the tangent to two circles through the dialog, first with a pair that has one and stores
 * both tangent points, then with an overlapping pair that must be refused. The stored points are
 * read from the job's database after the dialog has closed.
 */
#include "corvane/core/geometry_matchers.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/map/ui/map_ctrl.h"
#include "solution_screens.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using namespace test_curves;

constexpr ControlId kKind{1136};
constexpr ControlId kFirstCentre{1142};
constexpr ControlId kFirstRadius{1140};
constexpr ControlId kFirstPoint{1135};
constexpr ControlId kSecondCentre{542};
constexpr ControlId kSecondRadius{543};
constexpr ControlId kSecondPoint{544};
constexpr TextId kNoTangent{2172};

TEST(TangentToCircle, StoresBothTangentPointsAndMovesTheNamesOn) {
  StationJob job;
  job.AddPoint("10", {1000, 2000, 50});
  job.AddPoint("11", {1100, 2000, 51});
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    // Choice 0 gives the tangent that keeps both circles on one side; choice 1, used further down,
    // gives the one that crosses between them.
    surveyor.Choose(kKind, 0);
    surveyor.Type({kFirstCentre, kRowEdit}, "10");
    surveyor.Type({kFirstRadius, kRowEdit}, "10");
    surveyor.Type({kSecondCentre, kRowEdit}, "11");
    surveyor.Type({kSecondRadius, kRowEdit}, "10");
    surveyor.Check({kFirstPoint, kRowCheckBox});
    surveyor.Type({kFirstPoint, kRowEdit}, "T1");
    surveyor.Check({kSecondPoint, kRowCheckBox});
    surveyor.Type({kSecondPoint, kRowEdit}, "T2");
    surveyor.Click(kSolve);
    for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
      surveyor.Resize(size);
      surveyor.Choose(kTabs, "Map");
      auto* map = dynamic_cast<CMapCtrl*>(surveyor.Find(kMap));
      ASSERT_TRUE(map);
      // The map may still be drawing after the resize, so the picture waits until it is up to
      // date.
      EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return map->IsUpToDate(); }));
      surveyor.Picture(QString("tangent_to_circle_map_%1").arg(size.width()));
      surveyor.Choose(kTabs, "Input");
      surveyor.Picture(QString("tangent_to_circle_%1").arg(size.width()));
      EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
    }
    // A store clears its tick, so the next solve does not store the point a second time.
    EXPECT_FALSE(surveyor.IsChecked({kFirstPoint, kRowCheckBox}));

    // Two circles that overlap have no crossing tangent.
    surveyor.Choose(kKind, 1);
    // The centres are 100 apart and the radii add up to 110, so the circles overlap; a crossing
    // tangent needs a distance of at least the sum.
    surveyor.Type({kFirstRadius, kRowEdit}, "60");
    surveyor.Type({kSecondRadius, kRowEdit}, "50");
    surveyor.ExpectMessage(kNoTangent);
    surveyor.Click(kSolve);
    surveyor.Cancel();
  });
  RunCurveCommand(kTangentToCirclesCommand);

  const CPointRecord* first = job.GetPointDatabase().FindPointByName("T1");
  const CPointRecord* second = job.GetPointDatabase().FindPointByName("T2");
  ASSERT_TRUE(first && second);
  // Equal radii make the tangent parallel to the line of centres, which runs east at y = 2000, so
  // both points lie one radius to its right, at 2000 - 10 = 1990.
  EXPECT_THAT(first->GetGridLocation(), LiesAt(1000, 1990));
  EXPECT_THAT(second->GetGridLocation(), LiesAt(1100, 1990));
  EXPECT_EQ(first->GetDescription(), "Tangent point");
}

}  // namespace
}  // namespace corvane
