/*
 * Takes one shot to a target and stores a point displaced from it by taped offsets. OnMeasure
 * checks the setup and the fields, then MeasureOffsetPoint does the work in one pass: shot,
 * scaling of the tapes, prompts, store, preview and results. The shot lives in a local builder, so
 * an attempt that fails leaves no measurement behind for the next one. The three offsets stay in
 * members between points, while the point name moves on after a successful store.
 */
#include "corvane/routines/ui/offsets/distance_offset.h"

#include <cmath>

#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/controls/rows/scale_params.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/traverse.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/frame/application.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/description_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/routines/ui/measure_key_handler.h"
#include "corvane/routines/ui/offsets/offset_preview.h"
#include "corvane/routines/ui/routine_page_support.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/routines/ui/station_setup_command.h"
#include "corvane/routines/ui/traverse_drawing.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/program_settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/grid_scaling.h"
#include "corvane/setup/results/ui/result_list.h"
#include "corvane/setup/smart_target.h"
#include "corvane/setup/station_readings.h"
#include "corvane/setup/ui/point_description.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/capabilities.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

using namespace shot_labels;

constexpr DialogId kLayout{1902};
constexpr ControlId kSetupText{465};
constexpr ControlId kPoint{446};
constexpr ControlId kDescription{456};
constexpr ControlId kTarget{2953};
constexpr ControlId kRightLeftLabel{1313};
constexpr ControlId kRightLeft{453};
constexpr ControlId kInOut{668};
constexpr ControlId kUpDown{464};
constexpr ControlId kStationSetup{351};
constexpr ControlId kMeasure{606};

constexpr TextId kTitle{2554};
constexpr TextId kLeftRightFromTarget{1564};
constexpr TextId kLeftRightFromInstrument{1456};
constexpr TextId kNoOffset{3022};
constexpr TextId kDescriptionLabel{1783};
constexpr TextId kHorizontalDistance{1699};
constexpr TextId kVerticalDistance{2805};

/// The ground length of a taped grid offset at the station; the grid length where the setup has no scale.
double ToGround(const CurrentSetup& setup, const CLocation& station, double distance, double heightDifference) {
  const GridScaling* scaling = setup.GetGridScaling();
  // Two cases end in an empty value: no scaling in the setup, and a conversion that yields
  // nothing. Either way the taped length is returned unchanged, so 5.000 stays 5.000.
  const std::optional<double> ground =
      scaling ? scaling->GridToGroundDistance(station, distance, heightDifference) : std::nullopt;
  return ground.value_or(distance);
}

}  // namespace

// As m_description is initialised from m_job, m_job must remain declared before it.
COffsetShotDistance::COffsetShotDistance(const JobHandle& job, const QString& pointName)
    : CSolutionInput(kLayout),
      m_job(job),
      m_description(RememberedRowText(m_job.Document().NextNames())),
      m_pointName(pointName),
      m_pointRow(pointName) {
  m_pointRow.m_takenName = TakenName::OfferOverwriteByMeasurement;
  ShowSettingsButton();
  // Leads to the same button that OnInitDialog registers for the measure keys.
  OnClick(kMeasure, &COffsetShotDistance::OnMeasure);
  OnClick(kStationSetup, &COffsetShotDistance::OnStationSetup);
  OnClick(kIdSettings, [] { OpenProgramSettings(settings_pages::kSurveying); });
}

QString COffsetShotDistance::GetTitle() const {
  return LoadResourceString(kTitle);
}

void COffsetShotDistance::DoDataExchange(CDataExchange& dx) {
  CSolutionInput::DoDataExchange(dx);
  DDX_Text(dx, kSetupText, m_setupText);
  DDX_Text(dx, kRightLeftLabel, m_rightLeftLabel);
  DDX_SmartDescription(dx, kDescription, m_descriptionRow, m_description);
  DDX_CompoundText(dx, kPoint, m_pointRow, m_pointName);
  DDX_CompoundDouble(dx, kRightLeft, m_rightLeftRow, m_rightLeft);
  DDX_CompoundDouble(dx, kInOut, m_inOutRow, m_inOut);
  DDX_CompoundDouble(dx, kUpDown, m_upDownRow, m_upDown);
  // Tested only while the fields are being read, so the screen can open before an offset has been
  // keyed. One taped offset of the three is enough. With none, the exchange fails and OnMeasure
  // returns before a shot is taken.
  if (dx.IsSaving() && !IsTapedOffset(m_rightLeft) && !IsTapedOffset(m_inOut) && !IsTapedOffset(m_upDown)) {
    MessageBoxById(kNoOffset);
    FocusDlgItem(kRightLeft);
    dx.Fail();
  }
}

void COffsetShotDistance::OnInitDialog() {
  SetAppWindow();
  CSolutionInput::OnInitDialog();
  RefreshSetupText();
  ShowTarget();
  RedrawTraverse();
  OfferMapSnapping();
  EnableDlgItem(kUpDown, !m_job.Setup().IsHorizontalOnlySetup());
  // Ties the measure keys to the Measure button. This comes last, once the screen has been filled.
  GetMeasureKeyHandler().RegisterDialog(*this, kMeasure, MeasureKey::First | MeasureKey::SecondTarget);
}

bool COffsetShotDistance::OnInstrumentMessage(Param code, Param /*value*/) {
  if (IsTargetChangedMessage(code)) ShowTarget();
  return false;
}

// The caption of the sideways offset depends on where the instrument is operated from, so it is
// renewed along with the setup text, including at the start of each measurement.
void COffsetShotDistance::RefreshSetupText() {
  m_rightLeftLabel = LoadResourceString(IsOperatedFromTarget() ? kLeftRightFromTarget : kLeftRightFromInstrument);
  // Member and control are set together because m_rightLeftLabel is part of the data exchange; an
  // old member would overwrite the caption at the next load.
  SetDlgItemText(kRightLeftLabel, m_rightLeftLabel);
  m_setupText = GetCurrentSetupText(m_job.Setup(), false);
  SetDlgItemText(kSetupText, m_setupText);
}

void COffsetShotDistance::ShowTarget() {
  SetDlgItemText(kTarget, CurrentTargetText(m_job.Setup()));
}

void COffsetShotDistance::RedrawTraverse() {
  RedrawCurrentTraverse(m_job, GetMapCtrl());
}

// Handles what surrounds a measurement: checks before it, and afterwards the name, the fields and
// the focus. The focus returns to the Measure button after success and failure alike, ready for
// the next shot.
void COffsetShotDistance::OnMeasure() {
  // The attempt to get a setup may itself have changed what is shown, so the text is renewed even
  // when measuring cannot go on.
  if (!EnsureStationSetup(true)) return RefreshSetupText();
  RefreshSetupText();
  if (!UpdateData()) return;
  // The name advances only when a point was stored; after a cancelled shot or prompt the same name
  // is offered again.
  if (MeasureOffsetPoint()) {
    m_pointRow.ProposeNextFreeName();
    m_pointName = m_pointRow.GetPointName();
  }
  LoadControls();
  FocusDlgItem(kMeasure);
}

// Expects fields already read and accepted by UpdateData, as OnMeasure sees to. Each early return
// comes before the store or reports its failure, so false means that no point was added.
bool COffsetShotDistance::MeasureOffsetPoint() {
  if (CResultListControl* results = GetResultList()) results->DeleteAllLines();
  const CPointRecord* station = m_job.Setup().GetOccupiedPoint();
  // Directions and grid positions below start from the occupied point; without one there is
  // nothing to measure from.
  if (!station) return false;
  // The builder starts with zero tapes and no prompts, so the shot is taken first. Tapes and
  // prompts are filled in once it has succeeded.
  CNewOffsetDistancePoint point(m_job.Document(), m_pointName, m_description, CShotData(kShotEverything), 0, 0, 0);
  point.m_prompts = {};
  if (!CCorvaneApp::TakeTraverseShot(point, false, true)) return false;

  const CLocation stationLocation = station->GetGridLocation();
  const CShotData& shot = point.m_shot;
  // The circle reading is turned into a direction by the setup, as the position below needs a
  // direction on the grid.
  const double direction = m_job.Setup().GetDirectionOfCircle(shot.m_reducedHorizontalAngle);
  // The target's own position serves the preview; the stored point comes from the builder. With
  // heights in play, a station at 102.500 and a vertical distance of -1.250 give a target at
  // 101.250. A station without an elevation leaves the target's elevation unset, too.
  const CLocation target =
      m_job.Setup().IsHorizontalOnlySetup() || !IsSet(shot.m_verticalDistance)
          ? stationLocation.PointAtDirectionDistance(direction, shot.m_horizontalDistance, false)
          : stationLocation.PointAtDirectionDistance(direction, shot.m_horizontalDistance)
                .WithElevation(stationLocation.HasElevation() ? stationLocation.z + shot.m_verticalDistance : kUnset);
  // The offset along the sight is converted at the station, with the up or down offset as its
  // rise.
  point.m_tapeInOut = ToGround(m_job.Setup(), stationLocation, m_inOut, m_upDown);
  point.m_tapeRightLeft =
      ToGround(m_job.Setup(), stationLocation, IsOperatedFromTarget() ? -m_rightLeft : m_rightLeft, m_upDown);
  // The height offset goes in as keyed: ToGround is applied to the two horizontal offsets and not
  // to this one.
  point.m_tapeUpDown = m_upDown;

  const SurveyingSettings& prompts = GetSettings().m_surveying;
  // Set after the shot, because the builder had its prompts cleared for it.
  point.m_prompts = {.description = prompts.promptDesc,
                     .layer = prompts.promptLayer,
                     .attributes = m_job.Document().ShouldPromptForAttributes(),
                     .picture = prompts.promptStillPicture,
                     .target = prompts.promptHR};
  m_descriptionRow.SetPointName(m_pointName);
  TakeDescriptionRow(point, m_descriptionRow, PromptGroup::Surveying);
  // Cancelling the prompt gives up the shot just taken: nothing is stored and a new measurement is
  // needed.
  if ((point.m_prompts.description || point.m_prompts.attributes) &&
      !JobPointStore(m_job.Document()).PromptForPointData(point))
    return false;
  // Without a description prompt the field's own text stands; with one, the answer is kept for the
  // next point.
  if (point.m_prompts.description) m_description = point.m_description;
  CPointRecord* stored = JobPointStore(m_job.Document()).StorePoint(point);
  // A null result means the point was not stored. The builder reports it, and the preview and
  // results are left alone.
  if (!stored) {
    point.ReportIfNotWritten();
    return false;
  }
  BlankRowAttributes(m_descriptionRow);
  if (GetSettings().m_descriptions.addNewDescription && !stored->GetDescription().isEmpty())
    m_job.Document().GetDescriptionDatabase().AddDescription(stored->GetDescription());

  // The preview gets the target and direction computed here, since the stored record holds the
  // offset point rather than the target.
  ShowPreview(stationLocation, target, direction);
  ShowResults(*stored, point, stationLocation);
  return true;
}

// Lists the stored point and then the builder's m_offsetShot, a shot distinct from the measured
// m_shot that was used to locate the target.
void COffsetShotDistance::ShowResults(const CPointRecord& point, const CNewOffsetDistancePoint& builder,
                                      const CLocation& station) {
  CResultListControl* results = GetResultList();
  if (!results) return;
  AddStoredPointLines(*results, point, kDescriptionLabel);
  results->AddBlankLine();
  const CShotData& shot = builder.m_offsetShot;
  results->AddAngleLine(GetSettings().m_surveying.trueAz ? kAzimuth : kHorizontalAngle, shot.m_reducedHorizontalAngle);
  results->AddAngleLine(kZenithAngle, shot.m_reducedZenithAngle);
  results->AddDistanceLine3(kSlopeDistance, shot.m_reducedSlopeDistance);
  // The station and the vertical distance are passed along with the grid distance because the
  // ground length depends on where the line lies and how it rises.
  results->AddGridGroundDistanceLine(kHorizontalDistance, shot.m_horizontalDistance, station, shot.m_verticalDistance);
  results->AddDistanceLine2(kVerticalDistance, shot.m_verticalDistance);
  results->AutoSizeColumns();
  if (CSolutionDialog* dialog = GetSolutionDialog()) dialog->ShowResultsOrMap(CSolutionDialog::Forward::Results);
}

// Clears the map, draws the traverse again and adds the offset on top. The zoom comes last so that
// the extents take in everything drawn.
void COffsetShotDistance::ShowPreview(const CLocation& station, const CLocation& target, double direction) {
  CPreviewMapCtrl* map = GetMapCtrl();
  if (!map) return;
  map->ClearPreviewAndRedraw(true);
  DrawTraverseOnMap(m_job.Traverse(), m_job.Setup(), *map, true);
  // The offsets as the surveyor keyed them, to the right as seen from the instrument.
  DrawOffsetPreview(*map, station, target, direction, m_inOut, m_rightLeft);
  map->ZoomToPreviewExtents(false);
}

// Answers a child row that asks where its distance lies. The row's structure arrives by pointer in
// wParam and is filled in place; 0 means that nothing was filled.
Param COffsetShotDistance::OnChildRequest(Param wParam, Param /*lParam*/) {
  auto* params = wParam.As<CCpdCtrlScaleParams*>();
  if (!params || !UpdateDataWithMode(false)) return 0;
  // Without an occupied point the structure is left as the row sent it, and the answer is still 1.
  if (const CPointRecord* station = m_job.Setup().GetOccupiedPoint(); station && m_job.Setup().HasOccupiedPoint()) {
    params->text = station->GetName();
    params->location = station->GetGridLocation();
    // An unset height offset counts as level, so the row gets 0.0 and not the unset marker.
    params->value = IsSet(m_upDown) ? m_upDown : 0.0;
  }
  return 1;
}

// No shot is held between measurements here, so a new setup leaves nothing to discard.
void COffsetShotDistance::OnStationSetup() {
  RunStationSetupFromRoutine(m_job);
  RefreshSetupText();
  RedrawTraverse();
}

bool COffsetShotDistance::CanCloseAll(bool opening) {
  if (!opening) TakeNextFreeName(m_job, m_pointName, m_pointRow);
  return true;
}

}  // namespace corvane
