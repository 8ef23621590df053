#include "corvane/setup/ui/backsight_sets.h"

#include <optional>

#include "corvane/document/job_document.h"
#include "corvane/document/job_handle.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/field_work.h"
#include "support/instruments/scripted_instrument.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr DialogId kShotPrompt{1872};
constexpr ControlId kMeasure{606};
constexpr TextId kNotBackOnFace1{2836};
constexpr TextId kSetNotStored{8914};
constexpr int kBacksightToPoint = 1;

/// Set up on the ideal station's mark with A as the backsight, the circle as the instrument reads it.
class BacksightSets : public testing::Test {
 protected:
  BacksightSets() {
    GetSettings().m_repetition.automatic = false;
    EXPECT_TRUE(SetUpOnIdealStation(job, station));
  }

  /// Sights A on face 1 and then on face 2; `onFace2` runs as the second pointing is measured.
  void AnswerBothFaces(const std::function<void()>& onFace2 = {}) {
    for (const bool face2 : {false, true}) {
      surveyor.Expect(kShotPrompt, [this, face2, onFace2] {
        const CShotData sight = station.Sight(job.Point("A").GetGridLocation(), face2);
        instrument.AimAt({sight.m_horizontalAngle, sight.m_zenithAngle, sight.m_slopeDistance});
        if (face2 && onFace2) onFace2();
        surveyor.Click(kMeasure);
      });
    }
  }

  test::ScriptedInstrument instrument;
  test::Surveyor surveyor;
  JobBuilder job;
  IdealStation station;
};

TEST_F(BacksightSets, AnAcceptedSetJoinsTheSetupsSets) {
  AnswerBothFaces();
  surveyor.ExpectMessage(kNotBackOnFace1);
  ASSERT_TRUE(MeasureBacksightSets(JobHandle(job, GetSettings()), 1, kBacksightToPoint, "A"));
  const auto& remembered = job.GetCurrentSetup().GetBacksightSets();
  ASSERT_EQ(remembered.sets.size(), 1u);
  EXPECT_TRUE(remembered.sets.front().m_setRecordId);
  EXPECT_EQ(remembered.setupId, job.GetCurrentSetup().GetStationSetupRecordId());
}

// A set whose records the job cannot take must not count as stored: the surveyor hears of it and the run fails.
TEST_F(BacksightSets, ASetTheJobRefusesIsToldAndFailsTheRun) {
  std::optional<test::FullDisk> full;
  AnswerBothFaces([&] { full.emplace(job.GetJobFile().GetSize()); });
  surveyor.ExpectMessage(kSetNotStored);
  EXPECT_FALSE(MeasureBacksightSets(JobHandle(job, GetSettings()), 1, kBacksightToPoint, "A"));
  full.reset();
  EXPECT_TRUE(job.GetCurrentSetup().GetBacksightSets().sets.empty());
}

}  // namespace
}  // namespace corvane
