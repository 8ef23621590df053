/*
 * Connects the stakeout command ids to the functions that start each routine, from surfaces, lines
 * and curves to roads and slopes. Registration only stores the callbacks; a routine starts when
 * its command is run, on the job open at that moment. Each entry is also marked with ChecksMode.
 */
#include "corvane/stakeout/ui/stakeout_commands.h"

#include "corvane/document/job_handle.h"
#include "corvane/frame/command_table.h"
#include "corvane/stakeout/ui/gnss/gnss_stake_wizards.h"
#include "corvane/stakeout/ui/offset/offset_staking_wizard.h"
#include "corvane/stakeout/ui/polyline/stake_to_polyline_wizard.h"
#include "corvane/stakeout/ui/road/stake_road.h"
#include "corvane/stakeout/ui/slope/point_slope_wizard.h"
#include "corvane/stakeout/ui/slope/slope_staking_gps.h"
#include "corvane/stakeout/ui/slope/slope_staking_road.h"
#include "corvane/stakeout/ui/slope/slope_staking_wizard.h"
#include "corvane/stakeout/ui/surface/surface_stake_wizard.h"
#include "corvane/stakeout/ui/wizard/design_points_dialog.h"
#include "corvane/stakeout/ui/wizard/point_list_wizard.h"

namespace corvane {
namespace {

// Each id is used once below, paired with one routine. An id swapped here would start another
// routine from the same command without any compile error, as they share one type.
constexpr ControlId kStakeSurface{32912};
constexpr ControlId kLineAndOffset{33066};
constexpr ControlId kSkewLine{33104};
constexpr ControlId kCurveAndOffset{32861};
constexpr ControlId kSpiralAndOffset{32862};
constexpr ControlId kManageDesignPoints{32928};
constexpr ControlId kStakeToPolyline{32817};
constexpr ControlId kStakePointList{32816};
constexpr ControlId kPointSlopeStaking{33107};
constexpr ControlId kStakeRoad{32917};
constexpr ControlId kOffsetStaking{32863};
constexpr ControlId kSlopeStaking{32864};
constexpr ControlId kRoadSlopeStaking{32920};

}  // namespace

void RegisterStakeoutCommands(CommandTable& commands) {
  // OpenJob is called inside the lambda, not at registration, so a job opened or changed later is
  // the one staked. The lambdas capture nothing and so hold no job alive between runs.
  commands.Add(kStakeSurface, [] { RunSurfaceStaking(JobHandle::OpenJob()); }).ChecksMode();
  commands.Add(kLineAndOffset, [] { RunLineAndOffsetStaking(JobHandle::OpenJob()); }).ChecksMode();
  commands.Add(kSkewLine, [] { RunSkewLineStaking(JobHandle::OpenJob()); }).ChecksMode();
  commands.Add(kCurveAndOffset, [] { RunCurveAndOffsetStaking(JobHandle::OpenJob()); }).ChecksMode();
  commands.Add(kSpiralAndOffset, [] { RunSpiralAndOffsetStaking(JobHandle::OpenJob()); }).ChecksMode();
  commands.Add(kManageDesignPoints, [] { RunManageDesignPoints(JobHandle::OpenJob()); }).ChecksMode();
  commands.Add(kStakeToPolyline, [] { RunStakeToPolyline(JobHandle::OpenJob()); }).ChecksMode();
  commands.Add(kStakePointList, [] { RunStakePointList(JobHandle::OpenJob()); }).ChecksMode();
  commands.Add(kPointSlopeStaking, [] { RunPointSlopeStaking(JobHandle::OpenJob()); }).ChecksMode();
  commands.Add(kStakeRoad, [] { RunStakeRoad(JobHandle::OpenJob()); }).ChecksMode();
  commands.Add(kOffsetStaking, [] { RunOffsetStaking(JobHandle::OpenJob()); }).ChecksMode();
  // A line's slopes and a road's slopes are separate commands, 32864 and 32920, each with its own
  // run function.
  commands.Add(kSlopeStaking, [] { RunSlopeStaking(JobHandle::OpenJob()); }).ChecksMode();
  commands.Add(kRoadSlopeStaking, [] { RunRoadSlopeStaking(JobHandle::OpenJob()); }).ChecksMode();
}

}  // namespace corvane
