#include "corvane/core/geometry_matchers.h"
#include "corvane/curves/curve_figures.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "solution_screens.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using namespace test_curves;

constexpr ControlId kPi{592};
constexpr ControlId kTowardsPt{594};
constexpr ControlId kTowardsPc{593};
constexpr ControlId kPt{599};
constexpr TextId kSameTangents{3229};

TEST(KnownPIandTangents, StoresThePtWhereTheSquareTangentsPutIt) {
  StationJob job;
  job.AddPoint("PI", {1000, 2000, 50});
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type({kPi, kRowEdit}, "PI");
    surveyor.Type({kTowardsPc, kRowEdit}, "0");   // due north
    surveyor.Type({kTowardsPt, kRowEdit}, "90");  // due east
    surveyor.Check({kPt, kRowCheckBox});
    surveyor.Type({kPt, kRowEdit}, "PT1");
    surveyor.Click(kSolve);
    for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
      surveyor.Resize(size);
      surveyor.Choose(kTabs, "Input");
      surveyor.Picture(QString("known_pi_%1").arg(size.width()));
      EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
    }
    EXPECT_FALSE(surveyor.IsChecked({kPt, kRowCheckBox})) << "the row moved on";

    surveyor.Type({kTowardsPt, kRowEdit}, "0");
    surveyor.ExpectMessage(kSameTangents);
    surveyor.Click(kSolve);
    surveyor.Cancel();
  });
  RunCurveCommand(kKnownPiCommand);

  const CPointRecord* pt = job.GetPointDatabase().FindPointByName("PT1");
  ASSERT_TRUE(pt);
  EXPECT_THAT(pt->GetGridLocation(), LiesAt(1100, 2000));
  EXPECT_EQ(pt->GetGridLocation().z, 50);
  const CurveStakeHandover& handover = GetCurveStakeHandover();
  EXPECT_TRUE(handover.pcName.isEmpty());
  EXPECT_FALSE(handover.turnsRight);
  EXPECT_NEAR(handover.backTangent, 3 * kHalfPi, 1e-9);
}

}  // namespace
}  // namespace corvane
