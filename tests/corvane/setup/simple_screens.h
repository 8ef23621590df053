#pragma once

#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {

/// A job in US survey feet whose distances show as feet and inches, while it lives.
class FeetAndInchesJob {
 public:
  FeetAndInchesJob() {
    GetSettings().SetSurveyUnits(DistanceUnit::UsSurveyFeet);
    GetSettings().m_units.displayFeetInches = true;
  }
  ~FeetAndInchesJob() {
    GetSettings().SetSurveyUnits(m_unit);
    GetSettings().m_units.displayFeetInches = m_feetInches;
  }
  FeetAndInchesJob(const FeetAndInchesJob&) = delete;
  FeetAndInchesJob& operator=(const FeetAndInchesJob&) = delete;

  static constexpr double kMetresPerFoot = 1200.0 / 3937.0;

 private:
  DistanceUnit m_unit = GetSettings().GetSurveyUnits();
  bool m_feetInches = GetSettings().m_units.displayFeetInches;
};

/// For the simple shot and stake screens: a station on point 1 at 1000, 1000, 10 with the job's pole as the current
/// target, no prompts before storing, and an instrument that reads what the job's sights give.
class SimpleScreenTest : public testing::Test {
 protected:
  SimpleScreenTest() {
    job.AddPoint("1", {1000, 1000, 10});
    job.Occupy("1");
    CurrentSetup& setup = job.GetCurrentSetup();
    EXPECT_TRUE(setup.GetTargetStore().SelectTarget(&setup.GetTargetStore().AddTarget(job.m_target), true));
    GetSettings().m_surveying.promptDesc = GetSettings().m_surveying.promptHR = false;
  }

  /// The surveyor points the telescope at the shot's prism; every shot from then on reads it.
  void AimAt(const CShotData& shot) {
    instrument.AimAt(
        {.m_circle = shot.m_horizontalAngle, .m_zenith = shot.m_zenithAngle, .m_distance = shot.m_slopeDistance});
  }
  void AimAt(const CLocation& rod) { AimAt(job.Sight(rod)); }

  test::ScriptedInstrument instrument;
  StationJob job;
  test::Surveyor surveyor;
};

}  // namespace corvane
