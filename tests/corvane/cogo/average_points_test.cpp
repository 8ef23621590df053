/*
 * Tests position averaging at two levels: the calculation on positions given directly, and the
 * wizard that averages a job's points and stores the mean. The wizard tests register a script for
 * the page first and then run the command, which plays the script. What the script reads off the
 * residual list goes into a member of the fixture, so the test body can check it after the run
 * along with the stored points.
 */
#include "cogo_screens.h"
#include "corvane/cogo/point_averaging.h"
#include "corvane/controls/rows/compound_control.h"
#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_record.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/point_records.h"

namespace corvane {
namespace {

using namespace test_cogo;

constexpr ControlId kPoints{1401};
constexpr ControlId kAllPoints{32840};
constexpr ControlId kByPrecision{1271};
constexpr ControlId kResiduals{695};
constexpr TextId kNoPrecision{22532};
constexpr TextId kReplacePosition{22534};

TEST(PointAveraging, PrecisionsWeighByTheirInverseSquares) {
  // Weights 1 / 0.01^2 = 10000 and 1 / 0.02^2 = 2500: the mean lies a fifth of the way, 0.6 m, from the first.
  const auto average = AveragePositions({{nullptr, {0, 0, 10}, 10000, 1}, {nullptr, {3, 0, kUnset}, 2500, 1}});
  ASSERT_TRUE(average);
  // The second position has no elevation, so the mean takes its 10 from the first position alone.
  EXPECT_THAT(average->mean, IsAt({0.6, 0, 10}));
  // A residual is the position minus the mean: 3 - 0.6 = 2.4.
  EXPECT_NEAR(average->positions[1].east, 2.4, 1e-9);
  EXPECT_FALSE(IsSet(average->positions[1].up));
  EXPECT_FALSE(AveragePositions({{nullptr, {0, 0, 0}}}));
}

/// Three positions of one mark, 20 to 40 mm apart; their mean is 1000, 2000.01, 100.
class AveragePoints : public CogoTest {
 protected:
  void SetUp() override {
    job.AddPoint("P1", {1000, 2000, 100}, "Nail");
    job.AddPoint("P2", {1000.02, 2000.04, 100.03});
    job.AddPoint("P3", {999.98, 1999.99, 99.97});
  }

  // The answers run just before Finish, because a message that Finish raises must be expected
  // before the click.
  void Average(const QString& name, test::Surveyor::Script answers = {}) {
    surveyor.Expect(kAveragePointsPage, [&] {
      surveyor.ExpectMenu(kAllPoints);
      surveyor.Click({kPoints, kRowMenuButton});
      surveyor.Type({kAverageStore, kRowEdit}, name);
      TakePictures("average_points");
      surveyor.Next();
      column = Column(1);
      TakePictures("average_residuals");
      if (answers) answers();
      surveyor.Finish();
    });
    EXPECT_TRUE(commands.Run(kAveragePoints));
  }

  void TakePictures(const QString& name) {
    for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
      surveyor.Resize(size);
      surveyor.Picture(QString("%1_%2").arg(name).arg(size.width()));
      EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
    }
  }

  // Gives an empty string when the list is not found, so a missing list shows as a failed
  // comparison.
  [[nodiscard]] QString Column(int index) const {
    const auto* list = dynamic_cast<const CEasyListCtrl*>(surveyor.Find(kResiduals));
    QStringList cells;
    for (int row = 0; list && row < list->GetItemCount(); ++row) cells << list->GetItemText(row, index);
    return cells.join(' ');
  }

  QString column;
};

TEST_F(AveragePoints, TheMeanIsStoredAsANewPointWithTheResidualsOfEach) {
  Average("AVG");
  // Each is the point's north less the mean's: 2000 - 2000.01, 2000.04 - 2000.01 and 1999.99 -
  // 2000.01.
  EXPECT_EQ(column, "-0.010 0.030 -0.020");  // north residuals
  EXPECT_THAT(job.Point("AVG").GetGridLocation(), IsAt({1000, 2000.01, 100}));
  // P1 is the one source point with a description, and the new point takes it.
  EXPECT_EQ(job.Point("AVG").GetDescription(), "Nail");
  EXPECT_THAT(job.Point("P2").GetGridLocation(), IsAt({1000.02, 2000.04, 100.03}));
  const auto notes = GetJobDocument()->FindNotesOfRecord(*job.Point("AVG").GetMetaDataRecord());
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes.front()->m_text, "Average of P1, P2, P3");
}

TEST_F(AveragePoints, AnExistingPointTakesTheMeanOnlyWhenTheSurveyorAgrees) {
  Average("P1", [&] { surveyor.ExpectMessage(kReplacePosition, DialogResult::Yes); });
  EXPECT_THAT(job.Point("P1").GetGridLocation(), IsAt({1000, 2000.01, 100}));
  // The mean went into P1 itself, so no fourth point appears.
  EXPECT_EQ(job.PointNames(), "P1 P2 P3");
}

TEST_F(AveragePoints, KeyedInPointsHaveNoPrecisionToWeighBy) {
  surveyor.Expect(kAveragePointsPage, [&] {
    surveyor.ExpectMenu(kAllPoints);
    surveyor.Click({kPoints, kRowMenuButton});
    surveyor.Check(kByPrecision);
    // Expected before Next, which raises it; the wizard stays open afterwards and has to be
    // cancelled.
    surveyor.ExpectMessage(kNoPrecision);
    surveyor.Next();
    surveyor.Cancel();
  });
  EXPECT_TRUE(commands.Run(kAveragePoints));
}

}  // namespace
}  // namespace corvane
