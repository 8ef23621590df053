/*
 * Drives the backsight pages of an angle-set run through the program's dialogs and checks the
 * observation records they leave in the job. Each test first queues page handlers with
 * surveyor.Expect, in the order in which the pages come up, and then calls RunRoutine, which plays
 * them. Inside a page, Point queues the answer to the shot prompt that a measure button opens, so
 * it has to come before that click. Observations reads the records, from a later page or after the
 * run.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "corvane/routines/routine_fixture.h"
#include "corvane/routines/sets/radial_sideshots.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/ui/remembered_setup.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/observation_records.h"

namespace corvane {
namespace {

constexpr DialogId kShotPrompt{1872};
constexpr ControlId kPromptMeasure{606};
constexpr ControlId kMeasure{335};
constexpr ControlId kAccept{3101};
constexpr ControlId kSetCount{463};
constexpr TextId kFinish{5016};
constexpr ControlId kRadialSideshots{33166};
// An id has its meaning only within a page: 3101 accepts on the backsight page and measures on the
// sideshot page.
constexpr ControlId kSideshotMeasure{3101};
constexpr ControlId kNext{3100};
constexpr ControlId kEndNewPoints{3099};
constexpr TextId kEndWithoutPoint{5039};

/// The backsight pages of an angle-set run, started from its command.
class BacksightPointing : public RoutineFixture {
 protected:
  BacksightPointing() {
    GetSettings().m_repetition.automatic = false;
    GetSettings().m_repetition.backsightDistance = true;
    GetSettings().m_surveying.promptDesc = false;
    GetSettings().m_surveying.promptHR = false;
  }

  /// The surveyor takes the next pointing on the instrument.
  void Point(const CShotData& shot) {
    // The shot is captured by value because the handler runs when the prompt opens, after this
    // call has returned.
    surveyor.Expect(kShotPrompt, [this, shot] {
      instrument.AimAt({shot.m_horizontalAngle, shot.m_zenithAngle, shot.m_slopeDistance});
      surveyor.Click(kPromptMeasure);
    });
  }

  /// A page of the run measures the mark on that face and goes on to the next.
  void Sideshot(const CShotData& shot) {
    surveyor.Expect(kSolutionDialog, [this, shot] {
      Point(shot);
      surveyor.Click(kSideshotMeasure);
      surveyor.Click(kNext);
    });
  }

  [[nodiscard]] auto Observations() const {
    return job.GetRecordIndex().FindAll<CSurveyFileRecordRepetitionObservation>();
  }

  const CShotData face1 = job.Sight({5000, 5100, 100});
  const CShotData mark = job.Sight({5030, 5040, 101});
};

TEST_F(BacksightPointing, MeasuringAgainReplacesThePointingAndAcceptWaitsForOne) {
  RememberedSetupChoices().repetitionSets = 2;
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_FALSE(surveyor.IsEnabled(kAccept));
    // 100 is one above the range. The click on measure refuses it, and no pointing is queued for
    // that click, so the instrument prompt is not expected to open.
    surveyor.Type(kSetCount, "100");
    surveyor.ExpectMessage(QString("Enter a whole number from 1 to 99."));
    surveyor.Click(kMeasure);
    surveyor.Type(kSetCount, "3");
    Point(face1);
    surveyor.Click(kMeasure);
    Point(face1);
    surveyor.Click(kMeasure);
    EXPECT_TRUE(surveyor.IsEnabled(kAccept));
    surveyor.Picture("backsight_pointing");
    surveyor.Click(kAccept);
  });
  // The first sideshot follows the accepted backsight.
  surveyor.Expect(kSolutionDialog, [&] {
    // Two pointings were measured and one record is expected, so the second took the place of the
    // first. On an empty list ASSERT_EQ leaves the handler before front() is read.
    ASSERT_EQ(Observations().size(), 1u);
    EXPECT_EQ(Observations().front()->m_shotType, RepetitionShotType::BacksightFace1);
    EXPECT_NEAR(Observations().front()->m_zenithAngle, face1.m_zenithAngle, 1e-9);
    EXPECT_NEAR(Observations().front()->m_slopeDistance, face1.m_slopeDistance, 1e-6);
    surveyor.Cancel();
  });
  RunRoutine(kRadialSideshots);
  // The count typed on the page, 3, replaces the remembered 2.
  EXPECT_EQ(RememberedSetupChoices().repetitionSets, 3);
}

TEST_F(BacksightPointing, AFace2PointingIsAnglesOnlyWhenReverseDistancesAreOff) {
  RememberedSetupChoices().repetitionSets = 1;
  GetSettings().m_repetition.reverseDistance = false;
  surveyor.Expect(kSolutionDialog, [&] {
    Point(face1);
    surveyor.Click(kMeasure);
    surveyor.Click(kAccept);
  });
  Sideshot(mark);
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.ExpectMessage(kEndWithoutPoint, DialogResult::Yes);
    surveyor.Click(kEndNewPoints);
  });
  Sideshot(StationJob::OnFace2(mark));
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_FALSE(surveyor.IsEnabled(kAccept));
    // The instrument is given a distance here too, so the unset distance checked after the run is
    // the work of the setting.
    Point(StationJob::OnFace2(face1));
    surveyor.Click(kMeasure);
    // With a single set the face 2 backsight is the last pointing, so the accept button carries
    // the finish text.
    EXPECT_EQ(surveyor.Text(kAccept), LoadResourceString(kFinish));
    surveyor.Click(kAccept);
  });
  RunRoutine(kRadialSideshots);
  const auto observations = Observations();
  const auto face2 = std::ranges::find(observations, RepetitionShotType::BacksightFace2,
                                       &CSurveyFileRecordRepetitionObservation::m_shotType);
  ASSERT_NE(face2, observations.end());
  EXPECT_FALSE(IsSet((*face2)->m_slopeDistance));
  EXPECT_TRUE(IsSet(observations.front()->m_slopeDistance)) << "the face 1 pointing keeps its distance";
}

}  // namespace
}  // namespace corvane
