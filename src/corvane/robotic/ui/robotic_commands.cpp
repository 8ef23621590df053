#include "corvane/robotic/ui/robotic_commands.h"

#include "corvane/frame/command_ids.h"
#include "corvane/frame/command_table.h"
#include "corvane/frame/preconditions.h"
#include "corvane/robotic/ui/remote_control_launch.h"
#include "corvane/robotic/ui/scan/surface_scan_command.h"
#include "corvane/robotic/ui/smart_target_manager.h"

namespace corvane {
namespace {

constexpr ControlId kTargets{33152};
constexpr ControlId kSurfaceScan{33164};

}  // namespace

void RegisterRoboticCommands(CommandTable& commands) {
  commands.AddReplacingScreen<CSmartTargetManagerDialog>(kTargets);
  commands.Add(commands::kRemoteControl, RunRemoteControlCommand).ChecksMode().Needs(SmartConnectActiveInstrument);
  commands.Add(kSurfaceScan, RunSurfaceScanCommand)
      .ChecksMode()
      .Needs(CheckSurfaceScanStation)
      .Needs(CheckReflectorlessSupported);
}

}  // namespace corvane
