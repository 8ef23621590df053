#include "../robotic_stake_fixture.h"
#include "corvane/controls/rows/compound_control.h"
#include "corvane/document/job_polylines.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/settings/settings.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "instruments/messages.h"
#include "jobfile/records/stakeout_records.h"
#include "slope_staking_pages.h"

namespace corvane {
namespace {

using namespace slope_pages;

constexpr ControlId kSlopeStaking{32864};
constexpr DialogId kRemotePage{2106};

/// The line "Toe" due north from A to B, beside the robotic instrument's station at
/// 1000, 1000, 10.
class RoboticSlopeStaking : public RoboticStakeTest {
 protected:
  RoboticSlopeStaking() {
    SaveToeLine(job);
    GetSettings().m_surveying.promptDesc = false;
    GetSettings().m_stake.promptLayer = GetSettings().m_stake.promptAttr = false;
    GetSettings().m_stake.promptStillPicture = false;
  }

  /// The section 3.5 m left at -2 % and 3 m right at -3 %, station 30, cut 2:1 and fill 3:1, on to the measuring page.
  void GiveSectionAndStation() {
    ASSERT_NO_FATAL_FAILURE(slope_pages::GiveSectionAndStation(surveyor));
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kRemotePage));
  }

  [[nodiscard]] std::vector<CSurveyFileRecordStakeoutSlopeStake*> SlopeStakes() const {
    return job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutSlopeStake>();
  }
};

// While the instrument follows the prism the surveyor measures the rod on demand, and the slope is solved from that
// shot: 6 m right of the line at station 30, half a metre above it, the 2:1 cut slope from the edge 3 m out and 0.09
// down is at 1.41 there, so the ground lies 0.91 below it and meets it 1.82 nearer the line. The rod is stored from the
// page the run began measuring on, also when the instrument's remote control is switched off after the shot.
TEST_F(RoboticSlopeStaking, TheFollowedRodIsMeasuredOnDemandAndStoredAsASlopeStake) {
  WalkTo({1016, 1050, 10.5});
  for (const bool remoteSwitchedOff : {false, true}) {
    SCOPED_TRACE(remoteSwitchedOff ? "remote control switched off" : "remote control on");
    instrument.SetCaps(InstCaps::RemoteControl);
    StakeFromTheMenu(kSlopeStaking, kPickLinePage, [&] {
      GiveSectionAndStation();
      ASSERT_TRUE(surveyor.IsVisible(kMeasure) && surveyor.IsEnabled(kMeasure)) << "measured on demand while tracking";
      surveyor.Click(kMeasure);
      ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return surveyor.Text(kVerticalResult) == "0.910 m"; }))
          << surveyor.Text(kVerticalResult).toStdString();
      EXPECT_EQ(surveyor.Text(kCatchDistance), "1.820 m");
      if (remoteSwitchedOff) instrument.SetCaps(InstCaps::RemoteControl, 0);
      surveyor.Next();
      ASSERT_TRUE(surveyor.IsOpen(kStorePage));
      surveyor.Click(kStore);
      surveyor.ExpectMessage(kNextAfterStore, DialogResult::Yes);
      surveyor.Next();
      EXPECT_TRUE(surveyor.IsOpen(kStationPage));
      surveyor.Cancel();
    });
  }
  const auto stakes = SlopeStakes();
  ASSERT_EQ(stakes.size(), 2u);
  for (const CSurveyFileRecordStakeoutSlopeStake* stake : stakes) {
    EXPECT_NEAR(stake->m_DesignStation, 30, 1e-9);
    EXPECT_NEAR(stake->m_DesignElevation, 11.41, 1e-4);
  }
  job.Reopen();
  EXPECT_EQ(SlopeStakes().size(), 2u) << "the stakes are in the job";
}

// A link lost while the page tracks, and that cannot be restored, ends the whole routine: nothing more can be
// measured.
TEST_F(RoboticSlopeStaking, ALostLinkThatCannotBeRestoredEndsTheRoutine) {
  constexpr int kShotsWhileLost = 20;
  WalkTo({1016, 1050, 10.5});
  bool closedByItself = false;
  StakeFromTheMenu(kSlopeStaking, kPickLinePage, [&] {
    GiveSectionAndStation();
    instrument.Change([](test::ScriptedState& state) { state.m_reachable = false; });
    for (int shot = 0; shot < kShotsWhileLost; ++shot) instrument.QueueFailure(InstError::PortNotOpen);
    closedByItself = test::Surveyor::WaitUntil([&] { return !surveyor.IsOpen(kRemotePage); });
    if (!closedByItself) surveyor.Cancel();
  });
  EXPECT_TRUE(closedByItself);
  EXPECT_TRUE(SlopeStakes().empty());
}

}  // namespace
}  // namespace corvane
