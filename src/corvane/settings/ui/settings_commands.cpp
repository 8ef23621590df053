/*
 * Registers two commands that open the program settings, one with the whole set of pages and one
 * with the pages for the devices of the operating mode.
 */
#include "corvane/settings/ui/settings_commands.h"

#include "corvane/frame/command_ids.h"
#include "corvane/frame/command_table.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/program_settings.h"

namespace corvane {
namespace {

constexpr ControlId kProgramSettings{32775};

void OpenDeviceSettings() {
  // The mode is read at each call, so the command follows a change of mode without being
  // registered again.
  const bool gnss = GetSettings().m_general.operatingMode == OperatingMode::Gnss;
  OpenProgramSettings(gnss ? settings_pages::kGnssReceivers | settings_pages::kGnssNetworks
                           : settings_pages::kInstruments);
}

}  // namespace

void RegisterSettingsCommands(CommandTable& commands) {
  commands.AddScreen<CProgramSettings>(kProgramSettings, settings_pages::kWholeSet);
  commands.Add(commands::kDeviceSettings, OpenDeviceSettings);
}

}  // namespace corvane
