#include "corvane/stakeout/ui/stakeout_commands.h"

#include "corvane/frame/command_table.h"
#include "corvane/stakeout/ui/surface/surface_stake_wizard.h"
#include "corvane/stakeout/ui/wizard/design_points_dialog.h"

namespace corvane {
namespace {

constexpr ControlId kStakeSurface{32912};
constexpr ControlId kManageDesignPoints{32928};

}  // namespace

void RegisterStakeoutCommands(CommandTable& commands) {
  commands.Add(kStakeSurface, RunSurfaceStaking);
  commands.Add(kManageDesignPoints, RunManageDesignPoints).ChecksMode();
}

}  // namespace corvane
