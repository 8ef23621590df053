// The robotic screens with a real driver: a robotic Sokkia by radio, which tells a lost link only by its link figure,
// drops its radio while the screen follows the prism.

#include <QTest>

#include "corvane/frame/command_ids.h"
#include "corvane/frame/command_table.h"
#include "corvane/robotic/ui/robotic_commands.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/stakeout/ui/polyline/stake_to_polyline_gun.h"
#include "corvane/stakeout/ui/polyline/stake_to_polyline_wizard.h"
#include "corvane/stakeout/ui/stakeout_commands.h"
#include "corvane/stakeout/ui/wizard/point_list_wizard.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/text/resource_strings.h"
#include "instruments/instruments.h"
#include "robotic_stake_fixture.h"
#include "support/instruments/instrument_kit.h"
#include "support/instruments/link_wait.h"
#include "support/instruments/robotic_sokkia_by_radio.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr TextId kRadioWaitTitle{3790};
constexpr auto kPatience = std::chrono::seconds(30);
/// Long enough for a screen to have followed the prism for a few of its ticks.
constexpr int kSettlingMs = 800;

/// A robotic screen, reached from its command as the surveyor reaches it; `openThenRun` works the way there and runs
/// the script on the screen, which it leaves open, and closes what is left after it.
struct RoboticScreen {
  const char* name;
  ControlId command;
  DialogId firstPage;
  DialogId screen;
  std::function<void(test::Surveyor&, DialogId screen, const test::Surveyor::Script&)> openThenRun;
};

const RoboticScreen kScreens[] = {
    {"the remote control", commands::kRemoteControl, DialogId{1887}, DialogId{1887},
     [](test::Surveyor& surveyor, DialogId, const test::Surveyor::Script& script) {
       script();
       surveyor.Cancel();
     }},
    {"the remote staking screen", ControlId{32816}, CStakePointListSetup::kPageId, DialogId{2007},
     [](test::Surveyor& surveyor, DialogId screen, const test::Surveyor::Script& script) {
       constexpr int kMostPagesBefore = 3;
       constexpr DialogId kStakePage{1959};
       surveyor.Type(ControlId{610}, "20");
       surveyor.Expect(screen, [&] {
         script();
         surveyor.Cancel();
       });
       for (int page = 0; page < kMostPagesBefore && !surveyor.IsOpen(kStakePage); ++page) surveyor.Next();
       surveyor.Cancel();
     }},
    {"the tracking page of staking to a polyline", ControlId{32817}, CStakeToPolylineSetup::kPageId,
     CStakeToPolylineRemote::kPageId,
     [](test::Surveyor& surveyor, DialogId screen, const test::Surveyor::Script& script) {
       surveyor.Type(ControlId{983}, "A");
       surveyor.Type(ControlId{348}, "B");
       surveyor.Type(ControlId{555}, "100");
       surveyor.Next();
       ASSERT_TRUE(surveyor.IsOpen(screen));
       script();
       surveyor.CloseWindow();
     }},
    {"the tracking page of surface staking", ControlId{32912}, DialogId{241}, DialogId{247},
     [](test::Surveyor& surveyor, DialogId screen, const test::Surveyor::Script& script) {
       surveyor.Choose({ControlId{2594}, ControlId{4019}}, "Level");
       surveyor.Next();
       ASSERT_TRUE(surveyor.IsOpen(screen));
       script();
       surveyor.Cancel();
     }},
};

class RoboticScreensWithASokkia : public testing::Test {
 protected:
  RoboticScreensWithASokkia() {
    instruments::iSetSurveyUnits(DistanceUnit::Metres);
    instruments::iSetAngleUnits(AngleUnit::Degrees);
    job.AddPoint("1", {1000, 1000, 10});
    job.Occupy("1");
    EXPECT_TRUE(job.SelectPoleAsTarget());
    job.AddPoint("20", {1020, 1030, 11});
    job.AddPoint("A", {1000, 1040, 10});
    job.AddPoint("B", {1040, 1040, 12});
    AddLevelSurface(job);
    GetSettings().m_surveying.promptDesc = false;
    GetSettings().m_stake.manualUpdating = false;
    RegisterStakeoutCommands(commands);
    RegisterRoboticCommands(commands);
  }
  ~RoboticScreensWithASokkia() override {
    GetSettings().m_surveying = m_surveying;
    GetSettings().m_stake = m_stake;
  }

  const decltype(CSettings::m_surveying) m_surveying = GetSettings().m_surveying;
  const decltype(CSettings::m_stake) m_stake = GetSettings().m_stake;
  const test::FastClock clock{5};
  test::WiredInstrument radio{instruments::brand::kSokkiaRobotic, 0};
  StationJob job;
  test::RoboticSokkiaByRadio sokkia{radio, job.Sight({1010, 1022, 10.5})};
  test::Surveyor surveyor;
  CommandTable commands;
};

// The radio drops while the screen follows the prism, and comes back once the screen waits for it: the screen waits
// with the radio's own words and goes on once the instrument answers again, where it never learnt that the link was
// lost, went on failing its shots for as long as the radio was away and never offered the wait.
TEST_F(RoboticScreensWithASokkia, ARadioThatDropsIsWaitedForAndTheScreenGoesOn) {
  ASSERT_TRUE(test::Eventually([&] { return instruments::iSmartDetect(radio); })) << "the instrument never connected";
  test::LinkWaitAnswer answer([&] { return sokkia.HasDropped(); }, [&] { sokkia.ComeBack(); });

  for (const RoboticScreen& screen : kScreens) {
    SCOPED_TRACE(screen.name);
    StakeMemoryOfTheRun().stakeLine.kind = 1;
    answer.Forget();
    bool goesOn = false;
    surveyor.Expect(screen.firstPage, [&] {
      screen.openThenRun(surveyor, screen.screen, [&] {
        QTest::qWait(kSettlingMs);
        sokkia.Drop();
        if (!test::Surveyor::WaitUntil([&] { return !sokkia.HasDropped(); }, kPatience)) {
          ADD_FAILURE() << "the link was never waited for";
          sokkia.ComeBack();
        }
        ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return !test::LinkWaitAnswer::IsWaiting(); }, kPatience));
        QTest::qWait(kSettlingMs);
        goesOn = surveyor.IsOpen(screen.screen) && instruments::iGetLastError(radio) == instruments::InstError::None;
      });
    });
    commands.Run(screen.command);
    EXPECT_EQ(answer.WaitedWith(), LoadResourceString(kRadioWaitTitle));
    EXPECT_TRUE(goesOn) << "the screen did not go on once the link was back";
  }
}

}  // namespace
}  // namespace corvane
