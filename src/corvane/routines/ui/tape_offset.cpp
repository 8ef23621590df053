/*
 * Stores a point that lies a taped offset away from a measured target. The dialog reads the
 * offsets right or left, in or out and up or down; `OnStore` checks the setup and the input,
 * builds the new point from the shot and the offsets, and gives it to the job's point store. The
 * results and the preview go to the list and the map of the routine page behind the dialog, where
 * it has them. Until the point is stored, each early return leaves the dialog open with its
 * fields.
 */
#include "corvane/routines/ui/tape_offset.h"

#include <cmath>

#include "corvane/controls/rows/scale_params.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/traverse.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/description_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/routines/ui/offsets/offset_preview.h"
#include "corvane/routines/ui/routine_page_support.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/routines/ui/traverse_drawing.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/grid_scaling.h"
#include "corvane/setup/results/ui/result_list.h"
#include "corvane/setup/station_readings.h"
#include "corvane/setup/ui/point_description.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "platform/color.h"

namespace corvane {
namespace {

using namespace shot_labels;

constexpr DialogId kLayout{21450};
constexpr ControlId kSetupText{465};
constexpr ControlId kDescription{456};
constexpr ControlId kRightLeftLabel{1313};
constexpr ControlId kRightLeft{453};
constexpr ControlId kInOut{668};
constexpr ControlId kUpDown{464};
constexpr ControlId kStore{606};

constexpr TextId kLeftRightFromTarget{1564};
constexpr TextId kLeftRightFromInstrument{1456};
constexpr TextId kNoOffset{3022};
constexpr TextId kShotToTarget{7877};
constexpr TextId kHorizontalDistance{2664};
constexpr TextId kVerticalDistance{2665};

constexpr double kSmallestOffset = 0.001;

// The sign does not matter and the limit itself counts: -0.001 is an offset, 0.0005 is none.
bool IsOffset(double distance) {
  return std::abs(distance) >= kSmallestOffset;
}

}  // namespace

TrSs_TapeIn::TrSs_TapeIn(const JobHandle& job, CSolutionInput& page, const CShotData& shot, QString pointName,
                         Window* owner)
    : CDialogCE(kLayout, owner),
      m_description(RememberedRowText(job.Document().NextNames())),
      m_job(job),
      m_page(page),
      m_shot(shot),
      m_pointName(std::move(pointName)) {
  ShowCancelButton();
  OnClick(kStore, &TrSs_TapeIn::OnStore);
}

// Both texts depend on the setup in force, so this runs when the dialog opens and again after
// `EnsureStationSetup`, which may have changed it.
void TrSs_TapeIn::RefreshLabels() {
  m_rightLeftLabel = LoadResourceString(IsOperatedFromTarget() ? kLeftRightFromTarget : kLeftRightFromInstrument);
  SetDlgItemText(kRightLeftLabel, m_rightLeftLabel);
  m_setupText = GetCurrentSetupText(m_job.Setup(), false);
  SetDlgItemText(kSetupText, m_setupText);
}

void TrSs_TapeIn::DoDataExchange(CDataExchange& dx) {
  DDX_SmartDescription(dx, kDescription, m_descriptionRow, m_description);
  DDX_CompoundDouble(dx, kRightLeft, m_rightLeftRow, m_rightLeft);
  DDX_CompoundDouble(dx, kInOut, m_inOutRow, m_inOut);
  DDX_CompoundDouble(dx, kUpDown, m_upDownRow, m_upDown);
  // One real offset is enough: 0, 0 and -0.1 pass, while 0, 0.0005 and 0 are refused. Failing the
  // exchange makes `UpdateData` return false, which stops `OnStore` before anything is written.
  if (dx.IsSaving() && !IsOffset(m_rightLeft) && !IsOffset(m_inOut) && !IsOffset(m_upDown)) {
    MessageBoxById(kNoOffset);
    FocusDlgItem(kRightLeft);
    dx.Fail();
  }
}

void TrSs_TapeIn::OnInitDialog() {
  CDialogCE::OnInitDialog();
  RefreshLabels();
  // A setup that measures only horizontally has no use for a height offset.
  EnableDlgItem(kUpDown, !m_job.Setup().IsHorizontalOnlySetup());
}

// Tells a distance row which place and height its scale is to be worked out for: the occupied
// point and the up or down offset, taken as zero while unset. Without an occupied point it still
// answers 1 and leaves the parameters as they came.
Param TrSs_TapeIn::OnChildRequest(Param wParam, Param /*lParam*/) {
  auto* params = wParam.As<CCpdCtrlScaleParams*>();
  if (!params || !UpdateDataWithMode(false)) return 0;
  if (const CPointRecord* station = m_job.Setup().GetOccupiedPoint(); station && m_job.Setup().HasOccupiedPoint()) {
    params->text = station->GetName();
    params->location = station->GetGridLocation();
    params->value = IsSet(m_upDown) ? m_upDown : 0.0;
  }
  return 1;
}

// The distance comes back unchanged when the setup has no grid scaling or the scaling gives no
// result. The height offset takes part, so `m_upDown` must have been read from its field before
// the call.
double TrSs_TapeIn::ToGround(const CLocation& station, double distance) const {
  const GridScaling* scaling = m_job.Setup().GetGridScaling();
  const std::optional<double> ground =
      scaling ? scaling->GridToGroundDistance(station, distance, m_upDown) : std::nullopt;
  return ground.value_or(distance);
}

void TrSs_TapeIn::OnStore() {
  const bool hasSetup = EnsureStationSetup(true);
  // Done even when the setup was refused, so that the labels match whatever setup is now in force.
  RefreshLabels();
  if (!hasSetup || !UpdateData()) return;
  // The page may show no list, hence the test before each use. The old lines go now, so a prompt
  // cancelled further down leaves just the shot to the target in the list.
  CResultListControl* results = m_page.GetResultList();
  if (results) {
    results->DeleteAllLines();
    results->AddLine(kShotToTarget);
    results->AddAngleLine(kHorizontalAngle, m_shot.m_reducedHorizontalAngle);
    results->AddAngleLine(kZenithAngle, m_shot.m_reducedZenithAngle);
    results->AddDistanceLine(kSlopeDistance, m_shot.m_reducedSlopeDistance);
  }

  const CPointRecord* station = m_job.Setup().GetOccupiedPoint();
  if (!station) return;
  const CLocation stationLocation = station->GetGridLocation();
  const double direction = m_job.Setup().GetDirectionOfCircle(m_shot.m_reducedHorizontalAngle);
  // Used for the preview alone; the stored point is built from the shot and the offsets. The
  // target gets a height only if the setup and the shot both have a vertical part: a station at
  // 100.0 and a vertical distance of -1.5 give 98.5. A station without elevation leaves it unset.
  const CLocation target =
      m_job.Setup().IsHorizontalOnlySetup() || !IsSet(m_shot.m_verticalDistance)
          ? stationLocation.PointAtDirectionDistance(direction, m_shot.m_horizontalDistance, false)
          : stationLocation.PointAtDirectionDistance(direction, m_shot.m_horizontalDistance)
                .WithElevation(stationLocation.HasElevation() ? stationLocation.z + m_shot.m_verticalDistance : kUnset);

  // Someone working at the target faces the instrument, so their right is the instrument's left
  // and the sign is turned: 2.0 to the right is passed as -2.0. The two horizontal offsets are
  // scaled to ground, the vertical one is passed as typed.
  CNewOffsetDistancePoint point(
      m_job.Document(), m_pointName, m_description, m_shot, ToGround(stationLocation, m_inOut),
      ToGround(stationLocation, IsOperatedFromTarget() ? -m_rightLeft : m_rightLeft), m_upDown);
  const SurveyingSettings& prompts = GetSettings().m_surveying;
  point.m_prompts = {.description = prompts.promptDesc,
                     .layer = prompts.promptLayer,
                     .attributes = m_job.Document().ShouldPromptForAttributes(),
                     .picture = prompts.promptStillPicture,
                     .target = prompts.promptHR};
  m_descriptionRow.SetPointName(m_pointName);
  TakeDescriptionRow(point, m_descriptionRow, PromptGroup::Surveying);
  // Only the description and the attributes open this prompt; the other prompt settings do not by
  // themselves. Cancelling it stores nothing.
  if ((point.m_prompts.description || point.m_prompts.attributes) &&
      !JobPointStore(m_job.Document()).PromptForPointData(point))
    return;
  if (point.m_prompts.description) {
    // The text may have been changed in the prompt, so the dialog's row takes it over.
    m_description = point.m_description;
    m_descriptionRow.SetDescriptionText(m_description);
  }
  if (results) results->AddBlankLine();
  CPointRecord* stored = JobPointStore(m_job.Document()).StorePoint(point);
  if (!stored) return point.ReportIfNotWritten();
  // Blanked only after a successful store, so that a failed one does not lose the attributes typed
  // in.
  BlankRowAttributes(m_descriptionRow);

  // The description joins the job's database only when the setting asks for it and the stored
  // point has one.
  if (GetSettings().m_descriptions.addNewDescription && !stored->GetDescription().isEmpty()) {
    m_job.Document().GetDescriptionDatabase().AddDescription(stored->GetDescription());
  }
  ShowPreview(stationLocation, target, direction);
  if (results) {
    results->AddNamedObjectLine(kPointLabel, stored);
    results->AddPointLines(*stored);
    results->AddBlankLine();
    // These lines come from `m_offsetShot`, the ones at the top from `m_shot`, so the list shows
    // the readings to the offset point below those to the target.
    results->AddAngleLine(GetSettings().m_surveying.trueAz ? kAzimuth : kHorizontalAngle,
                          point.m_offsetShot.m_reducedHorizontalAngle);
    results->AddAngleLine(kZenithAngle, point.m_offsetShot.m_reducedZenithAngle);
    results->AddDistanceLine(kSlopeDistance, point.m_offsetShot.m_reducedSlopeDistance);
    results->AddDistanceLine(kHorizontalDistance, point.m_offsetShot.m_horizontalDistance);
    results->AddDistanceLine(kVerticalDistance, point.m_offsetShot.m_verticalDistance);
    results->AutoSizeColumns();
  }
  // The results come to the front before this dialog closes, so that the surveyor returns to them.
  if (CSolutionDialog* dialog = m_page.GetSolutionDialog()) {
    dialog->ShowResultsOrMap(CSolutionDialog::Forward::Results);
  }
  CloseDialog(DialogResult::Ok);
}

void TrSs_TapeIn::ShowPreview(const CLocation& station, const CLocation& target, double direction) {
  CPreviewMapCtrl* map = m_page.GetMapCtrl();
  if (!map) return;
  // The zoom comes last because it has to take in both the traverse and the offset drawn here.
  DrawTraverseOnMap(m_job.Traverse(), m_job.Setup(), *map, true);
  DrawOffsetPreview(*map, station, target, direction, m_inOut, m_rightLeft);
  map->ZoomToPreviewExtents(false);
}

}  // namespace corvane
