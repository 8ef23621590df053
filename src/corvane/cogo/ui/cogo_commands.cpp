/*
 * Fills the command table with the coordinate geometry routines, tying each command id to the code
 * that opens its screen. Most entries are small functions that build a page for the open job and
 * pass it to RunSolutionPage; the point adjustments and the averaging wizard are registered by
 * class through AddScreen. Nothing is opened during registration. The offset and corner routines
 * also receive a starting point name, and the corner routines carry extra checks.
 */
#include "corvane/cogo/ui/cogo_commands.h"

#include "corvane/cogo/ui/adjust_points_dialogs.h"
#include "corvane/cogo/ui/area.h"
#include "corvane/cogo/ui/average_points_wizard.h"
#include "corvane/cogo/ui/conversion_pages.h"
#include "corvane/cogo/ui/corner_angle.h"
#include "corvane/cogo/ui/corner_routines.h"
#include "corvane/cogo/ui/intersection_page.h"
#include "corvane/cogo/ui/inverse_between_points.h"
#include "corvane/cogo/ui/inverse_by_coordinates.h"
#include "corvane/cogo/ui/inverse_by_line.h"
#include "corvane/cogo/ui/inverse_by_set.h"
#include "corvane/cogo/ui/inverse_multiple.h"
#include "corvane/cogo/ui/map_check_page.h"
#include "corvane/cogo/ui/offset_line_page.h"
#include "corvane/cogo/ui/point_in_direction_page.h"
#include "corvane/cogo/ui/predetermined_area_page.h"
#include "corvane/cogo/ui/station_offset_page.h"
#include "corvane/cogo/ui/surface_area.h"
#include "corvane/cogo/ui/triangle_solutions_page.h"
#include "corvane/document/job_document.h"
#include "corvane/frame/command_table.h"
#include "corvane/frame/preconditions.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/settings/globals.h"

namespace corvane {
namespace {

// The ids are not in numeric order, so compare a new one with the whole list. Each is registered
// once in RegisterCogoCommands.
constexpr ControlId kInverseBetweenPoints{32781};
constexpr ControlId kInverseByLine{32787};
constexpr ControlId kCornerAngle{32792};
constexpr ControlId kInverseBySet{32788};
constexpr ControlId kInverseMultiple{32813};
constexpr ControlId kArea{32782};
constexpr ControlId kSurfaceArea{33185};
constexpr ControlId kStationOffset{33109};
constexpr ControlId kInverseByCoordinates{32795};
constexpr ControlId kIntersection{32785};
constexpr ControlId kPointInDirection{32790};
constexpr ControlId kMapCheck{32794};
constexpr ControlId kTriangleSolutions{32852};
constexpr ControlId kAngleConversion{32812};
constexpr ControlId kDistanceConversion{32810};
constexpr ControlId kOffsetLine{32789};
constexpr ControlId kOffsetPoints{32913};
constexpr ControlId kPreDeterminedArea{32811};
constexpr ControlId kScale{32818};
constexpr ControlId kTranslate{32819};
constexpr ControlId kRotatePoints{32820};
constexpr ControlId kAveragePoints{33175};
constexpr ControlId kCornerAnd2Lines{32930};
constexpr ControlId kCornerAndAngle{32931};
constexpr ControlId kCornerAndDistance{32932};
constexpr ControlId kCornerAndPlane{32936};

/// The name that a routine's page starts with: the next free name after the point last stored, as the survey menu's
/// routines start.
QString NextFreeNameAfterLastStored(const JobHandle& job) {
  // Looked up when a routine starts, so the name takes account of points stored since the commands
  // were registered.
  const CCorvaneDoc& document = job.Document();
  return document.GetNextPointName(document.NextNames().currentPoint);
}

// Works for a routine class that can be built from a job handle and a point name. Each
// instantiation is an ordinary function without arguments, which is why it can be given to the
// table by name.
template <class Routine>
void RunCornerRoutine() {
  const JobHandle job = JobHandle::OpenJob();
  // The same handle serves the routine and the name lookup, so both refer to one job. The new page
  // is handed over to RunSolutionPage and is not kept here.
  RunSolutionPage(new Routine(job, NextFreeNameAfterLastStored(job)));
}

}  // namespace

// The functions call JobHandle::OpenJob in their bodies, so a command works on the job that is
// open when it is chosen. A handle taken here and captured would tie the commands to whatever was
// open at registration.
void RegisterCogoCommands(CommandTable& commands) {
  commands.Add(kInverseBetweenPoints, [] { RunSolutionPage(new CInverseBetweenPoints(JobHandle::OpenJob())); });
  commands.Add(kInverseByLine, [] { RunSolutionPage(new CInverseByLine(JobHandle::OpenJob())); });
  commands.Add(kCornerAngle, [] { RunSolutionPage(new CCornerAngle(JobHandle::OpenJob())); });
  commands.Add(kInverseBySet, [] { RunSolutionPage(new CInverseBySet(JobHandle::OpenJob())); });
  commands.Add(kInverseMultiple, [] { RunSolutionPage(new CInverseMultiple(JobHandle::OpenJob())); });
  commands.Add(kArea, [] { RunSolutionPage(new CArea(JobHandle::OpenJob())); });
  commands.Add(kSurfaceArea, [] { RunSolutionPage(new CSurfaceArea(JobHandle::OpenJob())); });
  commands.Add(kStationOffset, [] { RunSolutionPage(new CStationOffset(JobHandle::OpenJob())); });
  commands.Add(kInverseByCoordinates, [] { RunSolutionPage(new CInverseByCoordinates(JobHandle::OpenJob())); });
  commands.Add(kIntersection, [] { RunSolutionPage(new CIntersection(JobHandle::OpenJob())); });
  commands.Add(kPointInDirection, [] { RunSolutionPage(new CPointInDirection(JobHandle::OpenJob())); });
  commands.Add(kMapCheck, [] { RunSolutionPage(new CMapCheck(JobHandle::OpenJob())); });
  commands.Add(kTriangleSolutions, [] { RunSolutionPage(new CTriangleSolutions(JobHandle::OpenJob())); });
  // Both conversion pages are built from the same argument, so swapping the two classes would
  // still compile and merely open the wrong page.
  commands.Add(kAngleConversion, [] { RunSolutionPage(new CConversionAtoD(JobHandle::OpenJob())); });
  commands.Add(kDistanceConversion, [] { RunSolutionPage(new CConversionDtoA(JobHandle::OpenJob())); });
  commands.Add(kOffsetLine, [] {
    // Held in a local because it is needed twice, for the page and for its starting name.
    const JobHandle job = JobHandle::OpenJob();
    RunSolutionPage(new COffsetLine(job, NextFreeNameAfterLastStored(job)));
  });
  commands.Add(kOffsetPoints, [] {
    const JobHandle job = JobHandle::OpenJob();
    RunSolutionPage(new COffsetPoints(job, NextFreeNameAfterLastStored(job)));
  });
  commands.Add(kPreDeterminedArea, [] { RunSolutionPage(new CPreDeterminedArea(JobHandle::OpenJob())); });
  // The screen's class is given as a template argument and no object is made here. The classes
  // registered this way share a constructor that takes only a job handle, and the averaging wizard
  // fits in beside the dialogs for that reason.
  commands.AddScreen<CScale>(kScale);
  commands.AddScreen<CTranslate>(kTranslate);
  commands.AddScreen<CRotatePoints>(kRotatePoints);
  commands.AddScreen<CAveragePointsWizard>(kAveragePoints);
  // The corners are measured without a prism.
  commands.Add(kCornerAnd2Lines, RunCornerRoutine<CCornerAnd2Lines>).ChecksMode().Needs(CheckReflectorlessSupported);
  // ChecksMode and Needs apply to the entry that Add has just returned, not to the table. Each
  // corner routine therefore repeats the chain, and a new one added without it would start with
  // neither check.
  commands.Add(kCornerAndAngle, RunCornerRoutine<CCornerAndAngle>).ChecksMode().Needs(CheckReflectorlessSupported);
  commands.Add(kCornerAndDistance, RunCornerRoutine<CCornerAndDistance>)
      .ChecksMode()
      .Needs(CheckReflectorlessSupported);
  commands.Add(kCornerAndPlane, RunCornerRoutine<CCornerAndPlane>).ChecksMode().Needs(CheckReflectorlessSupported);
}

}  // namespace corvane
