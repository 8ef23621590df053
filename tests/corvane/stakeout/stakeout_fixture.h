#pragma once

#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {

/// A station on point 1 at 5000, 5000, 100 oriented on point 2 due north, the job's pole as the target, and a manual
/// instrument whose readings the surveyor keys in.
class StakeoutFixture : public testing::Test {
 protected:
  static constexpr DialogId kManualShot{1859};
  static constexpr ControlId kManualHorizontal{564};
  static constexpr ControlId kManualVertical{344};
  static constexpr ControlId kManualDistance{354};

  StakeoutFixture() {
    instrument.SetCaps(InstCaps::KeyedIn);
    job.AddPoint("1", {5000, 5000, 100});
    job.AddPoint("2", {5000, 5100, 95});
    job.GetCurrentSetup().Initialise();
    job.Occupy("1", "2");
    EXPECT_TRUE(job.SelectPoleAsTarget());
    GetSettings().m_surveying.promptDesc = GetSettings().m_surveying.promptHR = false;
  }

  /// The surveyor reads the instrument on the rod that stands on the mark and keys the readings into the manual-shot
  /// dialog that the next measurement opens.
  void KeyInShotTo(const CLocation& mark) {
    const CShotData shot = job.Sight(mark);
    surveyor.Expect(kManualShot, [this, shot] {
      surveyor.Type(kManualHorizontal, FormatAngle(shot.m_horizontalAngle, 2, kEditForm));
      surveyor.Type(kManualVertical, FormatAngle(shot.m_zenithAngle, 2, kEditForm));
      surveyor.Type(kManualDistance, QString::number(shot.m_slopeDistance, 'f', 4));
      surveyor.Ok();
    });
  }

  test::ScriptedInstrument instrument;
  StationJob job;
  test::Surveyor surveyor;
};

}  // namespace corvane
