#pragma once

#include "corvane/setup/current_setup.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {

/// A robotic instrument that is operated from the rod and follows the prism, on a station at 1000, 1000, 10 oriented
/// on grid north, with the job's pole as the target.
class RoboticStakeTest : public testing::Test {
 protected:
  RoboticStakeTest() {
    instrument.SetCaps(InstCaps::RemoteControl);
    job.AddPoint("1", {1000, 1000, 10});
    job.Occupy("1");
    EXPECT_TRUE(job.SelectPoleAsTarget());
  }

  /// The prism stands on the mark, and the instrument follows it.
  void WalkTo(const CLocation& mark) {
    const CShotData sight = job.Sight(mark);
    instrument.AimAt({sight.m_horizontalAngle, sight.m_zenithAngle, sight.m_slopeDistance});
  }

  test::ScriptedInstrument instrument{test::ScriptedInstrument::Kind::Robotic};
  StationJob job;
  test::Surveyor surveyor;
};

}  // namespace corvane
