#include "corvane/settings/ui/settings_commands.h"

#include "corvane/frame/command_ids.h"
#include "corvane/frame/command_table.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/program_settings.h"

namespace corvane {
namespace {

constexpr ControlId kProgramSettings{32775};

void OpenDeviceSettings() {
  // TODO(gnss): the receivers and networks pages (0x10080) in GNSS mode.
  if (GetSettings().m_general.operatingMode == OperatingMode::Gnss) return;
  CProgramSettings(settings_pages::kInstruments).DoModal();
}

}  // namespace

void RegisterSettingsCommands(CommandTable& commands) {
  commands.AddScreen<CProgramSettings>(kProgramSettings, settings_pages::kWholeSet);
  commands.Add(commands::kDeviceSettings, OpenDeviceSettings);
}

}  // namespace corvane
