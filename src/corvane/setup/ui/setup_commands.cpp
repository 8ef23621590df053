/*
 * Ties the setup menu's control ids to what they open: station setup, station check, simple shot
 * and simple stake. Registration only stores the actions, so each handler opens the job when its
 * command runs, not when the table is filled. Conditions added with Needs belong to the one
 * command they are chained to.
 */
#include "corvane/setup/ui/setup_commands.h"

#include "corvane/document/job_document.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/frame/command_table.h"
#include "corvane/frame/preconditions.h"
#include "corvane/setup/ui/simple_shot.h"
#include "corvane/setup/ui/simple_stake.h"
#include "corvane/setup/ui/station_check_wizard.h"
#include "corvane/setup/ui/station_setup_wizard.h"

namespace corvane {
namespace {

constexpr ControlId kStationSetup{33233};
constexpr ControlId kStationCheck{33240};
constexpr ControlId kSimpleShot{33268};
constexpr ControlId kSimpleStake{33269};

}  // namespace

// The next free point name is taken from the job's document at the moment of the call, so the
// wizard must be started anew to propose another.
void RunStationSetupWizard(const JobHandle& job) {
  CommandTable::RunReplacingScreen<CStationSetupWizard>(job, job.Document().GetNextPointName({}),
                                                        StationSetupMode::Full);
}

void RegisterSetupCommands(CommandTable& commands) {
  // A station is set up only for a total station; in the other modes these do nothing and say nothing.
  commands.Add(kStationSetup, [] { RunStationSetupWizard(JobHandle::OpenJob()); }).Needs(RequireConventionalMode);
  commands.AddReplacingScreen<CStationCheckWizard>(kStationCheck).Needs(RequireConventionalMode).Needs([] {
    return EnsureStationSetup(false);
  });
  commands.Add(kSimpleShot, [] { RunSimpleShot(JobHandle::OpenJob()); }).Needs(SmartConnectActiveInstrument);
  commands.Add(kSimpleStake, [] { RunSimpleStake(JobHandle::OpenJob()); });
}

}  // namespace corvane
