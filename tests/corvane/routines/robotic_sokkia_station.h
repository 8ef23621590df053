#pragma once

#include <optional>

#include "corvane/routines/routine_fixture.h"
#include "corvane/settings/settings.h"
#include "support/instruments/instrument_kit.h"
#include "support/instruments/robotic_sokkia_by_radio.h"
#include "support/test_kit.h"

namespace corvane {

/// The routines' station with a real driver: a robotic Sokkia by radio, which tells a lost link only by its link
/// figure, locked on a prism that stands on the mark, and the routines' commands.
class RoutinesWithARoboticSokkia : public testing::Test {
 protected:
  RoutinesWithARoboticSokkia() {
    GetSettings().m_surveying.promptDesc = false;
    instruments::iSetSurveyUnits(DistanceUnit::Metres);
    instruments::iSetAngleUnits(AngleUnit::Degrees);
    job.SetScreens(&screens);
    OccupyStation(job);
    RegisterRoutineCommands(commands);
    sokkia.emplace(radio, job.Sight(kMark));
  }
  ~RoutinesWithARoboticSokkia() override {
    job.SetScreens(nullptr);
    GetSettings().m_surveying = m_surveying;
  }

  const CLocation kMark{5030, 5040, 101};
  const SurveyingSettings m_surveying = GetSettings().m_surveying;
  const test::FastClock clock{5};
  test::WiredInstrument radio{instruments::brand::kSokkiaRobotic, 0};
  StationJob job;
  PromptScreens screens;
  std::optional<test::RoboticSokkiaByRadio> sokkia;
  test::Surveyor surveyor;
  CommandTable commands;
};

}  // namespace corvane
