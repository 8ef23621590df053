/*
 * Runs the angles-only command on a scripted instrument, as a single shot or as sets on both
 * faces, and checks the observation and point it leaves in the job. The remembered mode is set
 * before the command runs, because the dialog opens in that mode. Dialogs, prompts and messages
 * are announced to the surveyor before the click or command that raises them. The stored records
 * are read once RunRoutine has returned, after the dialog was cancelled.
 */
#include "corvane/routines/ui/sets/angles_only.h"

#include <gtest/gtest.h>

#include "corvane/routines/sets/set_routine_fixture.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/ui/remembered_setup.h"
#include "framework/angles.h"
#include "jobfile/records/observation_records.h"

namespace corvane {
namespace {

constexpr ControlId kAnglesOnlyCommand{33278};
constexpr DialogId kShotPrompt{1872};
constexpr ControlId kMeasure{606};
constexpr ControlId kSetCount{463};
constexpr ControlId kSingleShot{3867};
constexpr ControlId kAngleSets{3866};
constexpr ControlId kAddBacksightSet{334};
constexpr ControlId kPoint{446};
constexpr DialogId kMeasuredPointExists{2150};
constexpr ControlId kNoteDifferences{3741};
constexpr TextId kSetCountIsFixed{6537};
constexpr TextId kSetsOnlyInSetsMode{4121};
constexpr TextId kNotBackOnFace1{2836};

class AnglesOnly : public SetRoutineFixture {
 protected:
  // The list holds pointers, so the reference returned is to the record itself and does not depend
  // on the local list.
  [[nodiscard]] const CSurveyFileRecordConventionalObservation& LastObservation() const {
    const auto observations = job.GetRecordIndex().FindAll<CSurveyFileRecordConventionalObservation>();
    EXPECT_FALSE(observations.empty());
    return *observations.back();
  }

  // From a station at 5000, 5000 this is 30 east and 40 north: 50 metres off, about 36.87 degrees
  // from a backsight due north.
  const CLocation mark{5030, 5040, 101};
};

TEST_F(AnglesOnly, ASingleShotIsStoredWithoutItsDistance) {
  RememberedSetupChoices().anglesOnlyDirectAndReverse = false;
  const CShotData sight = job.Sight(mark);
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_FALSE(surveyor.IsEnabled(kSetCount));
    surveyor.ExpectMessage(kSetsOnlyInSetsMode);
    surveyor.Click(kAddBacksightSet);
    // The queued shot carries a slope distance, so the unset distance checked below shows that the
    // routine drops it, not that none was measured.
    Queue(sight);
    surveyor.Click(kMeasure);
    surveyor.Cancel();
  });
  RunRoutine(kAnglesOnlyCommand, "3");
  const CSurveyFileRecordConventionalObservation& observation = LastObservation();
  EXPECT_FALSE(IsSet(observation.m_slopeDistance));
  EXPECT_NEAR(observation.m_angleRight, sight.m_horizontalAngle, 1e-9);
  EXPECT_NEAR(observation.m_zenithAngle, sight.m_zenithAngle, 1e-9);
  EXPECT_FALSE(job.Point("3").GetGridLocation().HasPosition());
}

TEST_F(AnglesOnly, AShotToAPointThatExistsMayBeCheckedAgainstItAndLeavesThePoint) {
  RememberedSetupChoices().anglesOnlyDirectAndReverse = false;
  // One metre east of the mark, so a point moved to the measured place would fail the position
  // check.
  job.AddPoint("9", {5031, 5040, 101});
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type(kPoint, "9");
    surveyor.Expect(kMeasuredPointExists, [&] { surveyor.Click(kNoteDifferences); });
    Queue(job.Sight(mark));
    surveyor.Click(kMeasure);
    surveyor.Cancel();
  });
  RunRoutine(kAnglesOnlyCommand, "3");
  EXPECT_THAT(job.Point("9").GetGridLocation(), IsAt({5031, 5040, 101}));
  // The observation has to refer to the typed point 9, not to the proposed name 3.
  EXPECT_EQ(LastObservation().m_pointMetadata, job.Point("9").GetMetaDataId());
}

TEST_F(AnglesOnly, TheModeButtonsNeverCheckTheSetCountAndTheChoicesAreKept) {
  MeasureBacksightSets(2);
  RememberedSetupChoices().anglesOnlyDirectAndReverse = true;
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_EQ(surveyor.Text(kSetCount), "2");
    surveyor.Type(kSetCount, "5");
    surveyor.Click(kSingleShot);
    EXPECT_FALSE(surveyor.IsEnabled(kSetCount));
    surveyor.Click(kAngleSets);
    EXPECT_TRUE(surveyor.IsEnabled(kSetCount));
    surveyor.Picture("angles_only");
    // Five sets against two of the backsight: the mismatch is reported on measuring, not when a
    // mode button is clicked.
    surveyor.ExpectMessage(kSetCountIsFixed);
    surveyor.Click(kMeasure);
    surveyor.Click(kSingleShot);
    Queue(job.Sight(mark));
    surveyor.Click(kMeasure);
    surveyor.Cancel();
  });
  RunRoutine(kAnglesOnlyCommand, "3");
  // It was set to true above, so false here proves that the last mode chosen was written back.
  EXPECT_FALSE(RememberedSetupChoices().anglesOnlyDirectAndReverse);
}

TEST_F(AnglesOnly, AngleSetsGiveTheCircleReadingOfTheirMean) {
  MeasureBacksightSets(2);
  RememberedSetupChoices().anglesOnlyDirectAndReverse = true;
  const CShotData face1 = job.Sight(mark);
  const CShotData face2 = StationJob::OnFace2(face1);
  surveyor.Expect(kSolutionDialog, [&] {
    for (int set = 0; set < 2; ++set) {
      for (const CShotData& pointing : {face1, face2}) {
        // The pointing is captured by copy, because the prompt opens only after the loop and its
        // temporary list are gone. The four prompts are answered in the order face 1, face 2, face
        // 1, face 2.
        surveyor.Expect(kShotPrompt, [this, pointing] {
          instrument.AimAt({pointing.m_horizontalAngle, pointing.m_zenithAngle, pointing.m_slopeDistance});
          surveyor.Click(kMeasure);
        });
      }
    }
    surveyor.ExpectMessage(kNotBackOnFace1);
    surveyor.Click(kMeasure);
    surveyor.Cancel();
  });
  RunRoutine(kAnglesOnlyCommand, "3");
  // The backsight reads a circle of its own, which the mean must not count twice.
  ASSERT_NE(job.GetCurrentSetup().GetBacksightSets().sets[0].m_backsightFace1.m_horizontalAngle, 0);
  const CSurveyFileRecordConventionalObservation& observation = LastObservation();
  // Face 2 is derived from face 1 without any error, so the mean must equal the face 1 reading,
  // here within 1e-9 radians.
  EXPECT_NEAR(observation.m_angleRight, face1.m_horizontalAngle, 1e-9);
  EXPECT_NEAR(observation.m_zenithAngle, face1.m_zenithAngle, 1e-9);
  EXPECT_EQ(job.GetRecordIndex().FindAll<CSurveyFileRecordRepetitionRadial>().size(), 1u);
}

}  // namespace
}  // namespace corvane
