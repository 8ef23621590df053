/*
 * Fills the command table with the surveying routines, binding each control id to the code that
 * starts its routine. Registration runs no routine: a handler opens the job only when its command
 * is invoked, so it works on the job open at that moment. Simple pages go through RunNamingPage,
 * which proposes a point name. Routines with checks of their own go through their Run functions,
 * and wizards through AddScreen. Conditions for a command are chained onto the entry that Add or
 * AddScreen returns.
 */
#include "corvane/routines/ui/routine_commands.h"

#include "corvane/document/job_document.h"
#include "corvane/frame/command_table.h"
#include "corvane/frame/preconditions.h"
#include "corvane/routines/ui/auto_collect.h"
#include "corvane/routines/ui/check_point.h"
#include "corvane/routines/ui/define_location_wizard.h"
#include "corvane/routines/ui/fix_station_setup_wizard.h"
#include "corvane/routines/ui/offsets/angle_offset.h"
#include "corvane/routines/ui/offsets/distance_offset.h"
#include "corvane/routines/ui/offsets/dual_prism_offset.h"
#include "corvane/routines/ui/offsets/plane_offset.h"
#include "corvane/routines/ui/past_results_dialog.h"
#include "corvane/routines/ui/record_mode.h"
#include "corvane/routines/ui/remote_elevation.h"
#include "corvane/routines/ui/routine_page_support.h"
#include "corvane/routines/ui/sets/angles_only.h"
#include "corvane/routines/ui/sets/both_ends.h"
#include "corvane/routines/ui/sets/multiple_sideshots.h"
#include "corvane/routines/ui/sets/radial_sideshots_run.h"
#include "corvane/routines/ui/sets/repetition_shots.h"
#include "corvane/routines/ui/solar_observation.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/routines/ui/traverse_adjust_wizard.h"
#include "corvane/routines/ui/traverse_sideshot.h"
#include "corvane/settings/globals.h"
#include "framework/ui/clipboard.h"

namespace corvane {
namespace {

constexpr ControlId kPastResults{32947};
constexpr ControlId kTraverseSideshot{32769};
constexpr ControlId kCheckPoint{33067};
constexpr ControlId kAdjustTraverse{32937};
constexpr ControlId kMultipleSideshots{32826};
constexpr ControlId kAnglesOnly{33278};
constexpr ControlId kShootFromBothEnds{32829};
constexpr ControlId kDistanceOffset{32832};
constexpr ControlId kHorizontalAngleOffset{32833};
constexpr ControlId kVerticalAngleOffset{32834};
constexpr ControlId kDualPrismOffset{33387};
constexpr ControlId kRadialSideshots{33166};
constexpr ControlId kRepetitionShots{32815};
constexpr ControlId kPlaneOffset{32828};
constexpr ControlId kRemoteElevation{32793};
constexpr ControlId kFixStationSetup{33389};
constexpr ControlId kDefineLocation{32929};
constexpr ControlId kSolarObservation{32845};
constexpr ControlId kRecordMode{32835};
constexpr ControlId kAutomaticCollection{2165};
constexpr TextId kCannotTrack{2718};

// The clipboard is written only after Ok; leaving the dialog in another way keeps what was there
// before.
void CopyPastResult() {
  CPastResultsDlg results(/*forClipboard=*/true);
  if (results.DoModal() == DialogResult::Ok) CopyTextToClipboard(results.GetValue());
}

/// Runs the routine's page on the open job, made with the name proposed for its next point.
template <class Page, class... Arguments>
void RunNamingPage(Arguments... arguments) {
  // One handle serves both the name and the page, so the proposed name comes from the same job
  // that the page stores into.
  const JobHandle job = JobHandle::OpenJob();
  // The page is allocated here and handed to RunSolutionPage; this function neither keeps the
  // pointer nor deletes it. Extra arguments follow the job and the name in the page's constructor.
  RunSolutionPage(new Page(job, ProposedPointName(job.Document()), arguments...));
}

}  // namespace

void RegisterRoutineCommands(CommandTable& commands) {
  commands.Add(kPastResults, CopyPastResult);
  commands.Add(kTraverseSideshot, [] { RunTraverseSideshot(JobHandle::OpenJob()); }).ChecksMode();
  commands.Add(kCheckPoint, [] { RunSolutionPage(new CCheckPoint(JobHandle::OpenJob())); }).ChecksMode();
  commands.AddScreen<CTraverseAdjustWizard>(kAdjustTraverse);
  // With no extra arguments RunNamingPage takes no parameters, so the instantiated function itself
  // can be the handler without a lambda around it.
  commands.Add(kMultipleSideshots, RunNamingPage<CMultipleSideshots>).ChecksMode();
  commands.Add(kAnglesOnly, RunNamingPage<CAnglesOnlyMeasurement>).ChecksMode();
  commands.Add(kShootFromBothEnds, [] { RunShootFromBothEnds(JobHandle::OpenJob()); }).ChecksMode();
  commands.Add(kDistanceOffset, RunNamingPage<COffsetShotDistance>).ChecksMode();
  // Both angle offsets share one page class and differ in its last constructor argument: false
  // registers kHorizontalAngleOffset, true kVerticalAngleOffset. The lambda captures the flag by
  // value because it runs long after the loop variable is gone.
  for (const bool vertical : {false, true}) {
    commands
        .Add(vertical ? kVerticalAngleOffset : kHorizontalAngleOffset,
             [vertical] { RunNamingPage<COffsetShotAngle>(vertical); })
        .ChecksMode();
  }
  commands.Add(kDualPrismOffset, RunNamingPage<CDualPrismOffset>).ChecksMode();
  commands.Add(kRadialSideshots, [] { RunRadialSideshots(JobHandle::OpenJob()); }).ChecksMode();
  commands.Add(kRepetitionShots, RunNamingPage<CRepetitionShots>).ChecksMode();
  commands.Add(kPlaneOffset, RunNamingPage<CPlaneAndVertAngleOffset>).ChecksMode();
  // It needs only a station setup with an elevation, whatever the mode.
  commands.Add(kRemoteElevation, [] { RunRemoteElevation(JobHandle::OpenJob()); });
  // Registered without ChecksMode, like the past results, the traverse adjustment and the remote
  // elevation; the remaining commands here all carry that check.
  commands.AddScreen<CFixStationSetupWizard>(kFixStationSetup);
  commands.Add(kSolarObservation, [] { RunSolarObservation(JobHandle::OpenJob()); }).ChecksMode();
  commands.Add(kRecordMode, [] { RunRecordMode(JobHandle::OpenJob()); }).ChecksMode();
  // Besides the mode check this command needs an instrument with the Tracks capability, with
  // kCannotTrack as the text that goes with that condition, and SmartConnectActiveInstrument as a
  // further one.
  commands.AddScreen<CAutoCollectWizard>(kAutomaticCollection)
      .ChecksMode()
      .Needs(InstrumentCan(InstCaps::Tracks, kCannotTrack))
      .Needs(SmartConnectActiveInstrument);
  // Outside the conventional modes it stakes the location with the GNSS receiver.
  commands.Add(kDefineLocation, RunDefineLocation).ChecksMode();
}

}  // namespace corvane
