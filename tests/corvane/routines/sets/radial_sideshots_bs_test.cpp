#include "corvane/routines/ui/sets/radial_sideshots_bs.h"

#include <gtest/gtest.h>

#include "corvane/routines/routine_fixture.h"
#include "corvane/routines/sets/radial_sideshots.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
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

/// The backsight page of an angle-set run, over a run whose backsight list holds the set being measured.
class BacksightPointing : public RoutineFixture {
 protected:
  BacksightPointing() {
    GetSettings().m_repetition.automatic = false;
    GetSettings().m_repetition.backsightDistance = true;
    routine.m_backsightSets.m_sets.emplace_back();
  }
  ~BacksightPointing() override {
    GetSettings().m_repetition = m_repetition;
    GetGlobals().m_setup = m_setup;
  }

  /// The surveyor takes the next pointing on the instrument.
  void Point(const CShotData& shot) {
    surveyor.Expect(kShotPrompt, [this, shot] {
      instrument.AimAt({shot.m_horizontalAngle, shot.m_zenithAngle, shot.m_slopeDistance});
      surveyor.Click(kPromptMeasure);
    });
  }

  DialogResult Run(int face, int setNumber) {
    return RunSolutionPage(
        new CRadialSideshots_BS(face, routine.m_backsightSets, setNumber, setCount, distanceMode, nullptr, routine));
  }

  [[nodiscard]] auto Observations() const {
    return job.GetRecordIndex().FindAll<CSurveyFileRecordRepetitionObservation>();
  }

  RepetitionSettings m_repetition = GetSettings().m_repetition;
  SetupValues m_setup = GetGlobals().m_setup;
  CRadialSideshots routine;
  int setCount = 2;
  int distanceMode = 0;
  const CShotData face1 = job.Sight({5000, 5100, 100});
};

TEST_F(BacksightPointing, MeasuringAgainReplacesThePointingAndAcceptWaitsForOne) {
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_FALSE(surveyor.IsEnabled(kAccept));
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
  EXPECT_EQ(Run(0, 1), DialogResult::Ok);
  EXPECT_EQ(setCount, 3);
  EXPECT_EQ(GetGlobals().m_setup.repetitionSets, 3);
  ASSERT_EQ(Observations().size(), 1u);
  const CRadialSideshotSet& set = routine.m_backsightSets.m_sets.back();
  EXPECT_TRUE(set.IsAccepted());
  ASSERT_EQ(set.m_observationIds.size(), 1u);
  EXPECT_NEAR(set.m_backsightFace1.m_horizontalAngle, face1.m_horizontalAngle, 1e-9);
  EXPECT_NEAR(Observations().front()->m_slopeDistance, face1.m_slopeDistance, 1e-6);
}

TEST_F(BacksightPointing, AFace2PointingIsAnglesOnlyWhenReverseDistancesAreOff) {
  GetSettings().m_repetition.reverseDistance = false;
  surveyor.Expect(kSolutionDialog, [&] {
    Point(face1);
    surveyor.Click(kMeasure);
    surveyor.Click(kAccept);
  });
  ASSERT_EQ(Run(0, 1), DialogResult::Ok);
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_FALSE(surveyor.IsEnabled(kAccept));
    Point(StationJob::OnFace2(face1));
    surveyor.Click(kMeasure);
    EXPECT_EQ(surveyor.Text(kAccept), LoadResourceString(kFinish));
    surveyor.Click(kAccept);
  });
  setCount = 1;
  ASSERT_EQ(Run(1, 1), DialogResult::Ok);
  ASSERT_EQ(Observations().size(), 2u);
  EXPECT_FALSE(IsSet(Observations().back()->m_slopeDistance));
  EXPECT_EQ(Observations().back()->m_shotType, RepetitionShotType::BacksightFace2);
}

}  // namespace
}  // namespace corvane
