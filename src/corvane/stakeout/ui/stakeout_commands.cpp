#include "corvane/stakeout/ui/stakeout_commands.h"

#include "corvane/frame/command_table.h"
#include "corvane/stakeout/ui/surface/surface_stake_wizard.h"

namespace corvane {
namespace {

constexpr ControlId kStakeSurface{32912};

}  // namespace

void RegisterStakeoutCommands(CommandTable& commands) {
  commands.Add(kStakeSurface, RunSurfaceStaking);
}

}  // namespace corvane
