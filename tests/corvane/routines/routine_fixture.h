#pragma once

#include "corvane/document/job_screens.h"
#include "corvane/document/traverse.h"
#include "corvane/routines/ui/traverse_sideshot_prompt.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/smart_target.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {

/// The program's point prompt, as the frame hands it to the document.
struct PromptScreens : JobScreens {
  bool AskForShotDetails(CNewTrssPoint& point, TextId title) override {
    return corvane::AskForShotDetails(point, title);
  }
};

/// A station on point 1, oriented on point 2 due north, with a scripted total station that sees what the job says.
class RoutineFixture : public testing::Test {
 protected:
  static constexpr DialogId kSolutionDialog{1898};

  RoutineFixture() {
    job.SetScreens(&screens);
    job.AddPoint("1", {5000, 5000, 100});
    job.AddPoint("2", {5000, 5100, 100});
    job.GetCurrentSetup().Initialise();
    CSmartTarget* target = job.GetCurrentSetup().GetCurrentTarget();
    target->m_dHeight = StationJob::kTargetHeight;
    target->m_dPrismConstant = StationJob::kPrismConstant * 1000;
    job.Occupy("1", "2");
    GetCurrentTraverse().RemoveAllStations();
  }
  ~RoutineFixture() override { job.SetScreens(nullptr); }

  /// The instrument's next shot is this one, or the one to the mark.
  void Queue(const CShotData& shot) {
    instrument.QueueShot({shot.m_horizontalAngle, shot.m_zenithAngle, shot.m_slopeDistance});
  }
  void Sight(const CLocation& mark) { Queue(job.Sight(mark)); }

  test::ScriptedInstrument instrument;
  StationJob job;
  PromptScreens screens;
  test::Surveyor surveyor;
};

}  // namespace corvane
