/*
 * Ties three road commands to what they run: a screen for managing roads and two
 * station-and-offset routines on the open job.
 */
#include "corvane/roads/ui/road_commands.h"

#include "corvane/document/job_handle.h"
#include "corvane/frame/command_table.h"
#include "corvane/roads/ui/road_manager.h"
#include "corvane/roads/ui/road_offset_gps.h"
#include "corvane/roads/ui/show_station_offset_gps.h"

namespace corvane {
namespace {

constexpr ControlId kManageRoads{32922};
constexpr ControlId kRoadStationOffset{32918};
constexpr ControlId kShowStationOffset{32916};

}  // namespace

void RegisterRoadCommands(CommandTable& commands) {
  commands.AddScreen<CLnxManageRoads>(kManageRoads);
  // The job is fetched inside the lambda, so each run takes the job open then, not at
  // registration.
  commands.Add(kRoadStationOffset, [] { RunRoadStationOffset(JobHandle::OpenJob()); }).ChecksMode();
  commands.Add(kShowStationOffset, [] { RunShowStationOffset(JobHandle::OpenJob()); }).ChecksMode();
}

}  // namespace corvane
