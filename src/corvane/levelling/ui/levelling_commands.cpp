/*
 * Connects the levelling menu commands to their screens. The run command goes straight to the
 * level start page when a loop is open, and otherwise tells the user and offers the loops first.
 * Loops are rebuilt from the job's records before one is selected or adjusted, so the screens work
 * on current heights.
 */
#include "corvane/levelling/ui/levelling_commands.h"

#include "corvane/document/job_document.h"
#include "corvane/document/job_level_records.h"
#include "corvane/frame/command_table.h"
#include "corvane/levelling/ui/level_adjust_wizard.h"
#include "corvane/levelling/ui/level_open_new.h"
#include "corvane/levelling/ui/level_solution_dialog.h"
#include "corvane/levelling/ui/peg_test_screens.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/level_loop_book.h"
#include "corvane/setup/level_run.h"
#include "framework/system/main_window.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr ControlId kLevelRun{33096};
constexpr ControlId kOpenOrNewLoop{33099};
constexpr ControlId kAdjustLoop{33173};
constexpr ControlId kPegTest{33097};
constexpr TextId kNoLoopOpen{4318};

/// Whether the job has a level loop open to observe in.
bool HasCurrentLoop(const JobHandle& job) {
  // The requested rebuild comes first, then the ordinary one, and only then is a current loop
  // selected, since the selection works on the built loops.
  CCorvaneDoc& document = job.Document();
  JobLevelRecords(document).RebuildLevelLoopsIfRequested();
  JobLevelRecords(document).RebuildLevelLoops();
  QString current;
  return job.Setup().GetLevelLoops().GetLevelRun().SelectCurrentLevelLoop(current);
}

void RunLevelStart(const JobHandle& job) {
  CLevelStart page(job);
  RunLevelSolutionDialog(page);
}

/// Offers the loops first; goes on to the run only with an open loop.
void RunOpenOrNewLoop(const JobHandle& job) {
  CLevelOpenNewDlg loops(job);
  // The loop is looked for again after the dialog, because Ok alone does not prove that one is
  // open.
  if (loops.DoModal() == DialogResult::Ok && HasCurrentLoop(job)) RunLevelStart(job);
}

void RunLevelRun(const JobHandle& job) {
  // With no open loop this hands over to RunOpenOrNewLoop, which calls RunLevelStart directly, so
  // the two cannot call each other in circles.
  if (HasCurrentLoop(job)) return RunLevelStart(job);
  PlayFeedbackSound(FeedbackSound::Warning);
  framework::MessageBoxByIdType(kNoLoopOpen, framework::MessageStyle::Information);
  RunOpenOrNewLoop(job);
}

}  // namespace

void RegisterLevellingCommands(CommandTable& commands) {
  // The open job is fetched inside each handler, when the command runs, and not once at
  // registration.
  commands.Add(kOpenOrNewLoop, [] { RunOpenOrNewLoop(JobHandle::OpenJob()); }).ChecksMode();
  commands.Add(kLevelRun, [] { RunLevelRun(JobHandle::OpenJob()); }).ChecksMode();
  commands.Add(kPegTest, [] { RunPegTest(JobHandle::OpenJob(), GetSettings().m_level.numOfSets); }).ChecksMode();
  commands
      .Add(kAdjustLoop,
           [] {
             const JobHandle job = JobHandle::OpenJob();
             // A benchmark given a new height since the loops were built changed the heights of their sights.
             JobLevelRecords(job.Document()).RebuildLevelLoopsIfRequested();
             JobLevelRecords(job.Document()).RebuildLevelLoops();
             CLevelAdjWizard(job).DoModal();
           })
      .ChecksMode();
}

}  // namespace corvane
