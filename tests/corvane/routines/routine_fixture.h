#pragma once

#include "corvane/document/job_document.h"
#include "corvane/document/job_screens.h"
#include "corvane/document/traverse.h"
#include "corvane/frame/command_table.h"
#include "corvane/routines/ui/routine_commands.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/routines/ui/traverse_sideshot_prompt.h"
#include "corvane/settings/globals.h"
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

/// Puts the instrument on point 1 at 5000, 5000, 100, oriented on point 2 due north, with the job's target.
inline void OccupyStation(StationJob& job) {
  job.AddPoint("1", {5000, 5000, 100});
  job.AddPoint("2", {5000, 5100, 100});
  job.GetCurrentSetup().Initialise();
  CSmartTarget* target = job.GetCurrentSetup().GetCurrentTarget();
  target->m_dHeight = StationJob::kTargetHeight;
  target->m_dPrismConstant = StationJob::kPrismConstant * 1000;
  job.Occupy("1", "2");
  job.CurrentTraverse().RemoveAllStations();
}

/// A station on point 1, oriented on point 2 due north, with a scripted total station that sees what the job says, and
/// the routines' commands.
class RoutineFixture : public testing::Test {
 protected:
  static constexpr DialogId kSolutionDialog{1898};

  RoutineFixture() {
    job.SetScreens(&screens);
    OccupyStation(job);
    RegisterRoutineCommands(commands);
  }
  ~RoutineFixture() override { job.SetScreens(nullptr); }

  /// The instrument's next shot is this one, or the one to the mark.
  void Queue(const CShotData& shot) {
    instrument.QueueShot({shot.m_horizontalAngle, shot.m_zenithAngle, shot.m_slopeDistance});
  }
  void Sight(const CLocation& mark) { Queue(job.Sight(mark)); }

  /// Runs the command as its tile does, with the point name that the routine is to propose first.
  void RunRoutine(ControlId command, const QString& firstName = {}) {
    if (!firstName.isEmpty()) GetJobDocument()->NextNames().currentPoint = firstName;
    EXPECT_TRUE(commands.Run(command));
  }
  /// The input page of the solution dialog in front.
  CSolutionInput& InputPage() const { return dynamic_cast<CSolutionDialog&>(surveyor.Front()).GetInputPage(); }

  test::ScriptedInstrument instrument;
  StationJob job;
  PromptScreens screens;
  test::Surveyor surveyor;
  CommandTable commands;
};

}  // namespace corvane
