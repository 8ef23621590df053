/*
 * Runs the station check from its menu command and watches how it deals with instrument notices
 * and with its settings button. Each script is registered before the action that opens its screen,
 * and runs while that screen is in front. Commands that the check sends to the main window are
 * caught by a recorder, which stands in the fixture beside the handle of the check's window.
 */
#include "corvane/frame/command_table.h"
#include "corvane/routines/routine_fixture.h"
#include "corvane/setup/main_window_stand_in.h"
#include "corvane/setup/ui/setup_commands.h"
#include "instruments/messages.h"

namespace corvane {
namespace {

constexpr ControlId kStationCheck{33240};
constexpr ControlId kCompensator{33162};
constexpr DialogId kCheckPage{21105};
constexpr DialogId kProgramSettings{158};
constexpr ControlId kSettingsTabs{489};

class StationCheck : public RoutineFixture {
 protected:
  StationCheck() { RegisterSetupCommands(commands); }

  /// Whether a screen may open over the check now, as one that opens asks.
  [[nodiscard]] bool MayCover() const { return static_cast<bool>(platform::SendMessage(wizard, kMsgMayCover)); }

  CommandRecorder main;
  CommandTable commands;
  WindowHandle wizard = WindowHandle::None;
};

TEST_F(StationCheck, ATiltedOrReconnectedInstrumentCallsForTheLevelBubbleOverTheCheck) {
  surveyor.Expect(kCheckPage, [&] {
    // MayCover asks this window, so the handle has to be stored before the first question.
    wizard = surveyor.Front().GetTopLevel().GetHandle();
    for (const InstrumentEvent event : {InstrumentEvent::OverTilt, InstrumentEvent::Connected}) {
      EXPECT_TRUE(platform::SendMessage(wizard, InstrumentAutoMessage(), event));
      // The command may arrive after SendMessage has returned, so its arrival is waited for.
      test::Surveyor::WaitUntil([&] { return !main.commands.empty(); });
      ASSERT_EQ(main.commands.size(), 1u);
      EXPECT_EQ(main.commands.front(), std::pair(kCompensator, Notification::HardwareKey));
      // Emptied so that the second event is counted on its own and the wait does not end on the
      // first one's command.
      main.commands.clear();
      EXPECT_TRUE(MayCover()) << "the level bubble opens over the check";
    }
    // Other notices are not the check's.
    EXPECT_FALSE(platform::SendMessage(wizard, InstrumentAutoMessage(), InstrumentEvent::BatteryLow));
    surveyor.Cancel();
  });
  EXPECT_TRUE(commands.Run(kStationCheck));
}

TEST_F(StationCheck, TheSettingsButtonOpensTheProgramSettingsWithoutTheLevelling) {
  surveyor.Expect(kCheckPage, [&] {
    surveyor.Expect(kProgramSettings, [&] {
      const QStringList tabs = surveyor.Entries(kSettingsTabs);
      EXPECT_TRUE(tabs.contains("Instruments")) << tabs.join(", ").toStdString();
      EXPECT_FALSE(tabs.contains("Level")) << tabs.join(", ").toStdString();
      surveyor.Ok();
    });
    surveyor.Click(kIdSettings);
    // Closing the settings must leave the check open beneath them.
    EXPECT_TRUE(surveyor.IsOpen(kCheckPage));
    surveyor.Cancel();
  });
  EXPECT_TRUE(commands.Run(kStationCheck));
}

}  // namespace
}  // namespace corvane
