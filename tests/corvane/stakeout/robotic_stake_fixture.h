#pragma once

#include "corvane/frame/command_table.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/setup/current_setup.h"
#include "corvane/stakeout/ui/stakeout_commands.h"
#include "corvane/surfaces/dtm.h"
#include "corvane/surfaces/job_surfaces.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {

/// The surface "Level", at elevation 10 over the square 990..1040, 990..1060, from its four corners.
inline void AddLevelSurface(StationJob& job) {
  for (const double e : {990.0, 1040.0}) {
    for (const double n : {990.0, 1060.0}) job.AddPoint(QString("S%1_%2").arg(e).arg(n), {e, n, 10});
  }
  auto surface = std::make_unique<CDtm>(job.GetLayerDatabase().GetZeroLayerId());
  surface->SetName("Level");
  QString error;
  EXPECT_TRUE(surface->BuildFromLayer(job, job.GetLayerDatabase().GetDefaultLayerId(), error));
  EXPECT_TRUE(GetJobSurfaces(job).Add(std::move(surface)));
}

/// A robotic instrument that is operated from the rod and follows the prism, on a station at 1000, 1000, 10 oriented
/// on grid north, with the job's pole as the target, and the stake commands.
class RoboticStakeTest : public testing::Test {
 protected:
  static constexpr DialogId kStakePage{1959};
  static constexpr DialogId kRemoteStaking{2007};

  RoboticStakeTest() {
    instrument.SetCaps(InstCaps::RemoteControl);
    job.AddPoint("1", {1000, 1000, 10});
    job.Occupy("1");
    EXPECT_TRUE(job.SelectPoleAsTarget());
    RegisterStakeoutCommands(stakeCommands);
  }

  /// Runs the command as its tile does, under the script, which works the wizard that opens on `firstPage`.
  void StakeFromTheMenu(ControlId command, DialogId firstPage, const test::Surveyor::Script& script) {
    surveyor.Expect(firstPage, script);
    stakeCommands.Run(command);
  }

  /// From the wizard's page in front on to its stake page, which measures by itself with a robotic instrument: the
  /// script works the remote staking screen that opens.
  void StakeRemotely(const test::Surveyor::Script& script) {
    constexpr int kMostPagesBefore = 3;
    surveyor.Expect(kRemoteStaking, script);
    for (int page = 0; page < kMostPagesBefore && !surveyor.IsOpen(kStakePage); ++page) surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kStakePage));
  }

  /// The prism stands on the mark, and the instrument follows it.
  void WalkTo(const CLocation& mark) {
    const CShotData sight = job.Sight(mark);
    instrument.AimAt({sight.m_horizontalAngle, sight.m_zenithAngle, sight.m_slopeDistance});
  }

  test::ScriptedInstrument instrument{test::ScriptedInstrument::Kind::Robotic};
  StationJob job;
  test::Surveyor surveyor;
  CommandTable stakeCommands;
};

}  // namespace corvane
