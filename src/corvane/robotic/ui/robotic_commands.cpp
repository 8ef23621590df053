#include "corvane/robotic/ui/robotic_commands.h"

#include "corvane/frame/command_ids.h"
#include "corvane/frame/command_table.h"
#include "corvane/frame/preconditions.h"
#include "corvane/robotic/ui/remote_control_launch.h"
#include "corvane/robotic/ui/scan/surface_scan_command.h"
#include "corvane/robotic/ui/smart_target_manager.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

constexpr ControlId kTargets{33152};
constexpr ControlId kSurfaceScan{33164};
constexpr ControlId kCollimation{33459};
constexpr TextId kCannotCollimate{7236};

/// The collimation screen of the active instrument: the telescope, the trunnion axis, the tracker and the compensator,
/// as far as the instrument is adjusted from the controller.
void RunCollimation() {
  (void)iShowSettingsCollimationDlg(iGetInstrument(), /*editable=*/true);
}

}  // namespace

void RegisterRoboticCommands(CommandTable& commands) {
  commands.AddReplacingScreen<CSmartTargetManagerDialog>(kTargets);
  commands.Add(commands::kRemoteControl, [] { RunRemoteControlCommand(JobHandle::OpenJob()); })
      .ChecksMode()
      .Needs(SmartConnectActiveInstrument);
  commands.Add(kSurfaceScan, [] { RunSurfaceScanCommand(JobHandle::OpenJob()); })
      .ChecksMode()
      .Needs([] { return CheckSurfaceScanStation(JobHandle::OpenJob()); })
      .Needs(CheckReflectorlessSupported);
  commands.Add(kCollimation, RunCollimation).Needs(InstrumentCan(InstCaps::Collimates, kCannotCollimate));
}

}  // namespace corvane
