/*
 * Runs single wizard pages under a scripted surveyor and checks how a measuring page gets its
 * position. CountingPage lends the base class storage for the shot and counts its callbacks, so a
 * test can read afterwards what the base did. The conventional page is fed a keyed-in shot through
 * its measure button. The robotic page is fed by a tracking timer, or by the same button once
 * manual updating is on. The script passed to Run works the window while it is open and closes it
 * at the end.
 */
#include "corvane/stakeout/ui/wizard/staking_wizard_pages.h"

#include "corvane/settings/settings.h"
#include "framework/ui/precise_timer.h"
#include "stake_wizard_fixture.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1959};  // The stake page's, which has every control these pages bind.
constexpr ControlId kMeasure{606};
constexpr ControlId kHorizontalAngle{924};
constexpr ControlId kSlopeDistance{925};
constexpr ControlId kTarget{2953};
constexpr TextId kTargetHeightChanged{1240};

/// Counts what the measuring base hands it.
template <class Base>
class CountingPage : public Base {
 public:
  CountingPage() : Base(kLayout) {}

  // Hands out a reference to the member, so a shot taken by the base lands in m_location, and a
  // discarded one empties it again. The tests read both effects there.
  CLocation& GetMeasuredLocation() override { return m_location; }
  CShotData& GetShotRecord() override { return m_shot; }
  void OnTrackingPosition(const CLocation& location, const CShotData&) override {
    m_tracked = location;
    ++m_trackedCount;
  }
  void OnShotTaken() override { ++m_shotsTaken; }

  // Both locations start without a position, so a later match with the rod proves that the page
  // delivered one.
  CLocation m_location = CLocation::InitNull();
  CLocation m_tracked = CLocation::InitNull();
  CShotData m_shot;
  int m_shotsTaken = 0;
  int m_trackedCount = 0;
};

using ConventionalPage = CountingPage<CGunStakingWizardPage>;

/// Binds the tracking timer's tick, as a deriving page must.
class RoboticPage : public CountingPage<CRemoteStakingWizardPage> {
 public:
  RoboticPage() {
    OnMessage(kMsgPreciseTick, [this] {
      OnTrackingTimer();
      return true;
    });
  }
};

class OnePageWizard : public CWizardCE {
 public:
  // The page is passed by reference. The tests declare it before the wizard, so it is destroyed
  // after it.
  explicit OnePageWizard(CWizardCEPage& page) { AddPage(page); }
};

TEST_F(StakeWizardTest, AConventionalPageLocatesTheRodAndRefusesNextAfterTheTargetHeightChanged) {
  ConventionalPage page;
  OnePageWizard wizard(page);
  const CLocation rod{1020.4, 1029.1, 11.3};
  surveyor.Run(wizard, [&] {
    EXPECT_EQ(surveyor.Text(kSlopeDistance), "---");
    KeyInShotTo(rod);
    surveyor.Click(kMeasure);
    EXPECT_THAT(page.m_location, IsAt(rod, 0.001));
    EXPECT_NE(surveyor.Text(kHorizontalAngle), "---");
    EXPECT_EQ(page.m_shotsTaken, 1);
    surveyor.Type(kTarget, "2.0");
    // The message is announced before OnNext, because that call raises it.
    surveyor.ExpectMessage(kTargetHeightChanged);
    wizard.OnNext();  // The stake page's layout goes on from its store button.
    EXPECT_FALSE(page.m_location.HasPosition()) << "the shot is discarded";
    // The callback therefore also runs when a shot is dropped: one call for the measurement and
    // one for its removal, so an override must cope with an empty location.
    EXPECT_EQ(page.m_shotsTaken, 2) << "and the guidance shown again without it";
    surveyor.CloseWindow();
  });
}

class RoboticStaking : public testing::Test {
 protected:
  RoboticStaking() {
    job.AddPoint("1", {1000, 1000, 10});
    job.Occupy("1");
    EXPECT_TRUE(job.SelectPoleAsTarget());
  }

  // Members are built in this order, so the instrument is there before the job occupies its
  // station and outlasts both job and surveyor.
  test::ScriptedInstrument instrument{test::ScriptedInstrument::Kind::Robotic};
  StationJob job;
  test::Surveyor surveyor;
};

TEST_F(RoboticStaking, ThePageFollowsTheTrackedPrismUnlessTheSurveyorUpdatesByHand) {
  const CLocation rod{1010, 1020, 10.5};
  const CShotData sight = job.Sight(rod);
  // The angles and distance are worked back from the rod as seen from the station, so the page's
  // own reduction must arrive at 1010, 1020, 10.5 again.
  instrument.AimAt(
      {.m_circle = sight.m_horizontalAngle, .m_zenith = sight.m_zenithAngle, .m_distance = sight.m_slopeDistance});
  {
    RoboticPage page;
    OnePageWizard wizard(page);
    surveyor.Run(wizard, [&] {
      EXPECT_FALSE(surveyor.IsVisible(kMeasure));
      ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return page.m_trackedCount > 0; }));
      EXPECT_THAT(page.m_tracked, IsAt(rod, 0.001));
      surveyor.CloseWindow();
    });
  }
  // The first page and wizard are gone by now, and the new page meets the setting from its start.
  // The settings outlive the fixture's members, hence the reset at the end.
  GetSettings().m_stake.manualUpdating = true;
  RoboticPage page;
  OnePageWizard wizard(page);
  surveyor.Run(wizard, [&] {
    EXPECT_TRUE(surveyor.IsVisible(kMeasure));
    surveyor.Click(kMeasure);
    EXPECT_THAT(page.m_location, IsAt(rod, 0.001));
    EXPECT_EQ(page.m_trackedCount, 0) << "no tracking";
    surveyor.CloseWindow();
  });
  GetSettings().m_stake.manualUpdating = false;
}

}  // namespace
}  // namespace corvane
