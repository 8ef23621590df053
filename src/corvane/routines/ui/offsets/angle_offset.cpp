/*
 * Pairs a distance shot to a prism with an angle shot and stores one point from the two. Both
 * buttons lead to OnMeasure, which checks the setup and the fields before it takes the shot asked
 * for; each shot is kept in a member with a flag beside it. Whichever shot completes the pair
 * calls StoreOffsetPoint, which spends the flags, builds the point, asks for its data, stores it
 * and shows map and results. The horizontal variant accepts the shots in either order, while the
 * vertical one insists on the distance shot first. Changing the station setup discards shots
 * already taken.
 */
#include "corvane/routines/ui/offsets/angle_offset.h"

#include <cmath>

#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/traverse.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/frame/application.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/description_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/routines/ui/routine_page_support.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/routines/ui/station_setup_command.h"
#include "corvane/routines/ui/traverse_drawing.h"
#include "corvane/routines/ui/traverse_sideshot_prompt.h"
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
#include "platform/color.h"

namespace corvane {
namespace {

using namespace shot_labels;

constexpr DialogId kLayout{1901};
constexpr ControlId kFirstButton{703};
constexpr ControlId kSecondButton{505};
constexpr ControlId kSteps{695};
constexpr ControlId kTarget{2953};
constexpr ControlId kSetupText{465};
constexpr ControlId kDescription{456};
constexpr ControlId kPoint{446};
constexpr ControlId kStationSetup{351};

constexpr TextId kHorizontalTitle{1457};
constexpr TextId kVerticalTitle{1571};
constexpr TextId kAngleShotButton{3169};
constexpr TextId kDistanceShotButton{3170};
constexpr TextId kVerticalAngleButton{3067};
constexpr TextId kNeedsElevations{3907};
constexpr TextId kDistanceShotFirst{3992};
constexpr TextId kAnglesDisagree{3993};
constexpr TextId kFirstStepHeading{1621};
constexpr TextId kVerticalStepHeading{3524};
constexpr TextId kHorizontalStepHeading{1781};
constexpr TextId kDescriptionLabel{1783};
constexpr TextId kHorizontalDistance{1699};
constexpr TextId kGround{2383};
constexpr TextId kVerticalDistance{2805};
constexpr TextId kRadius{1782};
constexpr TextId kCircumference{3171};
constexpr TextId kTargetLabel{2270};

/// The most by which the two shots of a vertical offset may point apart.
constexpr double kMostAngleDifference = 30 * std::numbers::pi / 180 / 3600;
constexpr ColorRef kPreviewColour = MakeColor(0, 0, 255);
constexpr int kPreviewWidth = 1;

// Reads the setting at each call, so a change made through the settings button shows in the next
// lines listed.
TextId AngleLabel() {
  return GetSettings().m_surveying.trueAz ? kAzimuth : kHorizontalAngle;
}

}  // namespace

// The initialiser of m_description reads m_job, so m_job must stay declared ahead of it in the
// class.
COffsetShotAngle::COffsetShotAngle(const JobHandle& job, const QString& pointName, bool vertical)
    : CSolutionInput(kLayout),
      m_job(job),
      m_description(RememberedRowText(m_job.Document().NextNames())),
      m_pointName(pointName),
      m_pointRow(pointName),
      m_steps(std::make_unique<CResultListControl>()),
      m_vertical(vertical) {
  m_pointRow.m_takenName = TakenName::OfferOverwriteByMeasurement;
  ShowSettingsButton();
  OnClick(kFirstButton, &COffsetShotAngle::OnFirstButton);
  OnClick(kSecondButton, &COffsetShotAngle::OnSecondButton);
  OnClick(kStationSetup, &COffsetShotAngle::OnStationSetup);
  OnClick(kIdSettings, [] { OpenProgramSettings(settings_pages::kSurveying); });
}

// Defined here because the header only forward declares CResultListControl, and the unique_ptr
// that owns it needs the complete type to delete it.
COffsetShotAngle::~COffsetShotAngle() = default;

QString COffsetShotAngle::GetTitle() const {
  return LoadResourceString(m_vertical ? kVerticalTitle : kHorizontalTitle);
}

void COffsetShotAngle::DoDataExchange(CDataExchange& dx) {
  CSolutionInput::DoDataExchange(dx);
  DDX_ResultList(dx, kSteps, *m_steps);
  DDX_Text(dx, kSetupText, m_setupText);
  DDX_SmartDescription(dx, kDescription, m_descriptionRow, m_description);
  DDX_CompoundText(dx, kPoint, m_pointRow, m_pointName);
}

void COffsetShotAngle::OnInitDialog() {
  SetAppWindow();
  CSolutionInput::OnInitDialog();
  // The captions must match OnFirstButton and OnSecondButton: the horizontal variant puts the
  // angle shot first, the vertical one the distance shot.
  SetDlgItemText(kFirstButton, LoadResourceString(m_vertical ? kDistanceShotButton : kAngleShotButton));
  SetDlgItemText(kSecondButton, LoadResourceString(m_vertical ? kVerticalAngleButton : kDistanceShotButton));
  RefreshSetupText();
  ShowTarget();
  RedrawTraverse();
  m_steps->DeleteAllLines();
  OfferMapSnapping();
}

bool COffsetShotAngle::OnInstrumentMessage(Param code, Param /*value*/) {
  if (IsTargetChangedMessage(code)) ShowTarget();
  return false;
}

// Sets the member as well as the control, because m_setupText also takes part in the data exchange
// and a stale member would bring the old text back.
void COffsetShotAngle::RefreshSetupText() {
  m_setupText = GetCurrentSetupText(m_job.Setup(), false);
  SetDlgItemText(kSetupText, m_setupText);
}

void COffsetShotAngle::ShowTarget() {
  SetDlgItemText(kTarget, CurrentTargetText(m_job.Setup()));
}

void COffsetShotAngle::RedrawTraverse() {
  RedrawCurrentTraverse(m_job, GetMapCtrl());
}

// Runs every check that can refuse a measurement before anything on the screen or in the held
// shots changes. The setup comes first, as the later checks depend on it.
void COffsetShotAngle::OnMeasure(bool angleShot) {
  if (!EnsureStationSetup(true)) return RefreshSetupText();
  // The vertical variant derives a height, which a setup without elevations cannot give; the
  // horizontal variant may go on with such a setup.
  if (m_vertical && m_job.Setup().IsHorizontalOnlySetup()) {
    MessageBoxById(kNeedsElevations);
    return;
  }
  // In the vertical variant the angle shot adds a zenith angle to a known distance, so without a
  // distance shot it would have nothing to work on.
  if (m_vertical && angleShot && !m_distanceShotTaken) {
    MessageBoxById(kDistanceShotFirst);
    return;
  }
  RefreshSetupText();
  // A refused field stops here, before the step list is cleared, so the lines of the previous shot
  // stay readable.
  if (!UpdateData()) return;
  m_steps->DeleteAllLines();
  // True for the shot behind the first button: an angle shot when horizontal (true != false), a
  // distance shot when vertical (false != true). An angle shot in the vertical variant gives true
  // != true, so it gets the second step's heading.
  const bool firstButton = angleShot != m_vertical;
  m_steps->AddLine(firstButton ? kFirstStepHeading : m_vertical ? kVerticalStepHeading : kHorizontalStepHeading);
  angleShot ? MeasureAngleShot() : MeasureDistanceShot();
  m_steps->AutoSizeColumns();
}

// Serves both the step list and the results. The ground distance gets a line of its own just where
// the setup has grid scaling.
void COffsetShotAngle::AddDistanceLines(CResultListControl& list, const CShotData& shot) {
  list.AddDistanceLine3(kSlopeDistance, shot.m_reducedSlopeDistance);
  list.AddDistanceLine(kHorizontalDistance, shot.m_horizontalDistance);
  if (m_job.Setup().GetGridScaling()) {
    list.AddDistanceLine(LoadResourceString(kGround) + u' ' + LoadResourceString(kHorizontalDistance),
                         shot.m_groundHorizontalDistance);
  }
  list.AddDistanceLine2(kVerticalDistance, shot.m_verticalDistance);
}

void COffsetShotAngle::MeasureDistanceShot() {
  // The first button's shot goes under the name in the point field and the second one's under the
  // name the document proposes. The distance shot is first in the vertical variant, so it takes
  // m_pointName there; MeasureAngleShot makes the opposite choice.
  CTraverseSideshotPrompt prompt(m_job.Document(), m_vertical ? m_pointName : ProposedPointName(m_job.Document()));
  // The shot to the prism asks at most for its target height; the description and the like are the offset point's.
  prompt.m_prompts = {.target = GetSettings().m_surveying.promptHR};
  CShotData shot(kShotEverything);
  DialogResult result = DialogResult::None;
  // Both the call and the dialog must succeed. Otherwise the previous distance shot and its flag
  // stay as they were, and a pair already begun can still be completed.
  if (!CCorvaneApp::TakeShotWithDialog(shot, prompt, &result, false, true, true) || result != DialogResult::Ok) return;
  LoadControls();
  m_distanceShot = shot;
  m_distanceShotTaken = true;
  if (m_vertical) {
    m_steps->AddAngleLine(AngleLabel(), shot.m_reducedHorizontalAngle);
    m_steps->AddAngleLine(kZenithAngle, shot.m_reducedZenithAngle);
  }
  AddDistanceLines(*m_steps, shot);
  if (m_vertical) {
    // A new distance shot starts a new pair.
    m_angleShot.Invalidate();
    m_angleShotTaken = false;
  } else if (m_angleShotTaken) {
    // Reached in the horizontal variant when the angle shot came first and this distance shot
    // completes the pair.
    std::ignore = StoreOffsetPoint();  // the results, or a message, say what became of the point
  }
}

void COffsetShotAngle::MeasureAngleShot() {
  // Asks the instrument for no more than is used: both angles when vertical, so that the
  // horizontal one can be compared with the distance shot, and the horizontal angle alone
  // otherwise.
  CShotData shot(m_vertical ? kShotAngles : kShotHorizontalAngle);
  if (!CCorvaneApp::TakeShot(shot, false, true, false, true,
                             m_vertical ? ProposedPointName(m_job.Document()) : m_pointName))
    return;
  if (m_vertical && m_distanceShotTaken && IsSet(m_distanceShot.m_horizontalAngle)) {
    double distanceCircle = m_distanceShot.m_horizontalAngle;
    double angleCircle = shot.m_horizontalAngle;
    // Readings of 359°59'50" and 0°00'10" lie 20 seconds apart, yet subtracting them as they stand
    // gives almost a full turn; hence the pair is aligned before the difference is taken.
    AlignAnglePair(distanceCircle, angleCircle);
    const double difference = std::abs(distanceCircle - angleCircle);
    // The limit of 30 seconds of arc is about 0.000145 radians, so 20 seconds pass without a
    // question and 40 seconds ask. Answering no returns before m_angleShot is replaced; the
    // distance shot is kept and the angle shot can simply be repeated.
    if (difference > kMostAngleDifference &&
        !AskYesNo(FormatResourceStringValue(kAnglesDisagree, FormatSmallSignedAngle(difference))))
      return;
  }
  m_angleShot = shot;
  m_angleShotTaken = true;
  if (m_vertical) {
    m_steps->AddAngleLine(kZenithAngle, shot.m_reducedZenithAngle);
  } else {
    m_steps->AddAngleLine(AngleLabel(), shot.m_reducedHorizontalAngle);
  }
  if (m_distanceShotTaken) std::ignore = StoreOffsetPoint();  // the results, or a message, say what became of the point
}

bool COffsetShotAngle::StoreOffsetPoint() {
  // The fields were taken, and refused where bad, as this measurement began; only its shots have come since, so
  // they are taken again as they stand.
  std::ignore = UpdateData();
  // The flags are spent before anything can fail, so a cancelled prompt or a refused point calls
  // for new shots. The vertical variant keeps its distance shot, which is what lets one distance
  // shot serve several angle shots, each storing a point.
  m_angleShotTaken = false;
  if (!m_vertical) m_distanceShotTaken = false;
  // Exactly one of the two angles is handed over and the other is kUnset: the horizontal circle in
  // the horizontal variant, the zenith angle in the vertical one.
  CNewOffsetAnglePoint point(m_job.Document(), m_pointName, m_description, m_distanceShot,
                             m_vertical ? kUnset : m_angleShot.m_horizontalAngle,
                             m_vertical ? m_angleShot.m_zenithAngle : kUnset);
  point.m_prompts = {};
  point.m_prompts.description = GetSettings().m_surveying.promptDesc;
  point.m_prompts.attributes = m_job.Document().ShouldPromptForAttributes();
  m_descriptionRow.SetPointName(m_pointName);
  TakeDescriptionRow(point, m_descriptionRow, PromptGroup::Surveying);
  if (!JobPointStore(m_job.Document()).PromptForPointData(point)) return false;
  // The prompt may have changed the description, so it is taken back for the field and for the
  // next point.
  m_description = point.m_description;
  point.m_shot = m_distanceShot;
  CPointRecord* stored = JobPointStore(m_job.Document()).StorePoint(point);
  if (!stored) {
    point.ReportIfNotWritten();
    return false;
  }
  BlankRowAttributes(m_descriptionRow);
  if (GetSettings().m_descriptions.addNewDescription && !stored->GetDescription().isEmpty())
    m_job.Document().GetDescriptionDatabase().AddDescription(stored->GetDescription());
  ShowResults(*stored, point);
  // Runs after a successful store only, so a failed attempt keeps the name for the next try.
  m_pointRow.ProposeNextFreeName();
  m_pointName = m_pointRow.GetPointName();
  LoadControls();
  return true;
}

// Draws the map first and lists the results after it. Either control may be absent, and the radius
// is worked out even without a map because the list needs it too.
void COffsetShotAngle::ShowResults(const CPointRecord& point, const CNewOffsetAnglePoint& builder) {
  CPreviewMapCtrl* map = GetMapCtrl();
  const CPointRecord* station = m_job.Setup().GetOccupiedPoint();
  double radius = kUnset;
  if (map) {
    map->ClearPreviewAndRedraw(true);
    DrawTraverseOnMap(m_job.Traverse(), m_job.Setup(), *map, true);
  }
  // In the vertical variant, or without an occupied point, the radius stays kUnset, and the radius
  // and circumference lines are left out further down.
  if (!m_vertical && station) {
    const CLocation from = station->GetGridLocation();
    const double direction = m_job.Setup().GetDirectionOfCircle(m_distanceShot.m_reducedHorizontalAngle);
    const CLocation prism = from.PointAtDirectionDistance(direction, m_distanceShot.m_horizontalDistance);
    // The prism touches the surface and the stored point is the centre, so their distance in plan
    // is the radius. With 0.250 m between them the list shows a radius of 0.250 and a
    // circumference of 2 * pi * 0.250, about 1.571.
    radius = point.GetGridLocation().HorizontalDistanceTo(prism);
    if (const GridScaling* scaling = m_job.Setup().GetGridScaling())
      radius = scaling->GridToGroundDistance(point.GetGridLocation(), radius, 0).value_or(radius);
    if (map) {
      map->AddPreviewLine(std::make_unique<CLineSegment>(from, prism), kPreviewColour, kPreviewWidth);
      map->AddPreviewLocationWithLabel(prism, LoadResourceString(kTargetLabel), {});
      map->AddPreviewSet(MakeCirclePolyline(point.GetGridLocation(), radius), kPreviewColour, kPreviewWidth);
    }
  }
  if (map) map->ZoomToPreviewExtents(false);

  CResultListControl* results = GetResultList();
  if (!results) return;
  AddStoredPointLines(*results, point, kDescriptionLabel);
  results->AddBlankLine();
  // These lines come from the shot held by the builder, not from m_distanceShot, whose figures
  // went into the step list when it was measured.
  const CShotData& shot = builder.m_offsetShot;
  results->AddAngleLine(AngleLabel(), shot.m_reducedHorizontalAngle);
  results->AddAngleLine(kZenithAngle, shot.m_reducedZenithAngle);
  AddDistanceLines(*results, shot);
  if (IsSet(radius)) {
    // The prism was held against the side of something round, such as a tree.
    results->AddBlankLine();
    results->AddDistanceLine(kRadius, radius);
    results->AddDistanceLine(kCircumference, 2 * kPi * radius);
  }
  results->AddBlankLine();
  results->AddBlankLine();
  results->AutoSizeColumns();
  if (CSolutionDialog* dialog = GetSolutionDialog()) dialog->ShowResultsOrMap(CSolutionDialog::Forward::Results);
}

void COffsetShotAngle::OnStationSetup() {
  // The record id tells a new setup from a visit that changed nothing. Shots taken from the old
  // setup must not be paired with shots from a new one, so they are dropped only when the id
  // differs.
  const CDbId before = m_job.Setup().GetStationSetupRecordId();
  RunStationSetupFromRoutine(m_job);
  if (m_job.Setup().GetStationSetupRecordId() != before) {
    m_steps->DeleteAllLines();
    m_distanceShotTaken = m_angleShotTaken = false;
  }
  RefreshSetupText();
  RedrawTraverse();
}

// Does not hold up closing, whatever the state of the shots; the name is renewed just when the
// call is not for an opening screen.
bool COffsetShotAngle::CanCloseAll(bool opening) {
  if (!opening) TakeNextFreeName(m_job, m_pointName, m_pointRow);
  return true;
}

}  // namespace corvane
