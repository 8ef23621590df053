#pragma once

// Opens the program settings as the surveyor does: from the home screen's command, or the device settings command.

#include "corvane/frame/command_ids.h"
#include "corvane/frame/command_table.h"
#include "corvane/settings/ui/program_settings.h"
#include "corvane/settings/ui/settings_commands.h"
#include "support/surveyor.h"

namespace corvane::test_settings {

inline constexpr DialogId kSettingsLayout{158};
inline constexpr ControlId kPageTabs{489};
inline constexpr ControlId kProgramSettingsCommand{32775};

/// The settings dialog in front.
inline CProgramSettings& ShownSettings(const test::Surveyor& surveyor) {
  return dynamic_cast<CProgramSettings&>(surveyor.Front());
}

/// Runs a settings command under the script, which must close the dialog.
inline void RunSettingsCommand(test::Surveyor& surveyor, ControlId command, const test::Surveyor::Script& script) {
  CommandTable commands;
  RegisterSettingsCommands(commands);
  surveyor.Expect(kSettingsLayout, script);
  EXPECT_TRUE(commands.Run(command));
}

/// Opens the whole set from the home screen's command under the script.
inline void OpenSettings(test::Surveyor& surveyor, const test::Surveyor::Script& script) {
  RunSettingsCommand(surveyor, kProgramSettingsCommand, script);
}

/// The same, with the page of that title shown first, as the surveyor taps its tab.
inline void OpenSettingsOn(test::Surveyor& surveyor, const QString& title, const test::Surveyor::Script& script) {
  OpenSettings(surveyor, [&] {
    surveyor.Choose(kPageTabs, title);
    script();
  });
}

/// Opens the pages of the instrument or receivers, as the device settings command does in the operating mode.
inline void OpenDeviceSettings(test::Surveyor& surveyor, const test::Surveyor::Script& script) {
  RunSettingsCommand(surveyor, commands::kDeviceSettings, script);
}

}  // namespace corvane::test_settings
