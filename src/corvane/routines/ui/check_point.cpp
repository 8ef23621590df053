/*
 * Measures a point that is already in the job once more and shows how far the new position is from
 * the known one. Measuring first makes sure of a station setup, then saves the typed name, takes
 * the shot, shows the differences on the page and the miss on the map, and finally stores the shot
 * as a check shot. The solution list is filled from the stored record, so its lines stand for a
 * check that is in the job. Changes to the station setup or target refresh the texts.
 */
#include "corvane/routines/ui/check_point.h"

#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/traverse.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/frame/application.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/routines/ui/measure_key_handler.h"
#include "corvane/routines/ui/routine_page_support.h"
#include "corvane/routines/ui/traverse_drawing.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/program_settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/results/ui/result_list.h"
#include "corvane/setup/smart_target.h"
#include "corvane/setup/station_readings.h"
#include "corvane/setup/ui/station_setup_wizard.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/color.h"

namespace corvane {
namespace {

using namespace shot_labels;

constexpr DialogId kLayout{20578};
constexpr ControlId kSetupText{465};
constexpr ControlId kPoint{538};
constexpr ControlId kTarget{2953};
constexpr ControlId kResults{695};
constexpr ControlId kMeasure{2569};
constexpr ControlId kStationSetup{351};

constexpr TextId kTitle{3927};
constexpr TextId kShotName{3929};
constexpr TextId kNoPosition{4773};
constexpr ColorRef kMissColour = MakeColor(255, 0, 255);
constexpr ColorRef kSightColour = MakeColor(0, 0, 255);
constexpr int kLineWidth = 2;

/// The first point in name order, or a free name for a job with one point or none.
QString FirstCheckPointName(const CCorvaneDoc& job) {
  // Asking for the point after an empty name gives the first one in the order.
  if (job.GetPointDatabase().GetCount() > 1) {
    if (const CPointRecord* first = job.GetPointAfter({})) return first->GetName();
  }
  return job.GetNextPointName({});
}

}  // namespace

CCheckPoint::CCheckPoint(const JobHandle& job)
    : CSolutionInput(kLayout), m_job(job), m_results(std::make_unique<CResultListControl>()) {
  ShowSettingsButton();
  OnClick(kMeasure, &CCheckPoint::OnMeasure);
  OnClick(kStationSetup, &CCheckPoint::OnStationSetup);
  OnClick(kIdSettings, [] { OpenProgramSettings(settings_pages::kSurveying); });
}

CCheckPoint::~CCheckPoint() = default;

QString CCheckPoint::GetTitle() const {
  return LoadResourceString(kTitle);
}

void CCheckPoint::DoDataExchange(CDataExchange& dx) {
  CSolutionInput::DoDataExchange(dx);
  DDX_Text(dx, kSetupText, m_setupText);
  DDX_CompoundText(dx, kPoint, m_pointRow, m_checkPointName);
  DDX_ResultList(dx, kResults, *m_results);
}

void CCheckPoint::OnInitDialog() {
  SetAppWindow();
  // Set before the base class initialises the dialog, so that the name is there when the controls
  // are first filled.
  m_checkPointName = FirstCheckPointName(m_job.Document());
  CSolutionInput::OnInitDialog();
  RefreshSetupText();
  ShowTarget();
  RedrawTraverse();
  OfferMapSnapping();
  // Lets the measure key act as the Measure button while this page is open; OnDestroy has to take
  // the registration back.
  GetMeasureKeyHandler().RegisterDialog(*this, kMeasure, MeasureKey::First | MeasureKey::SecondTarget);
}

void CCheckPoint::OnDestroy() {
  // Done before the base class tears the page down, so the key handler does not keep a dialog that
  // is gone.
  GetMeasureKeyHandler().UnregisterDialog(*this);
  CSolutionInput::OnDestroy();
}

bool CCheckPoint::OnInstrumentMessage(Param code, Param /*value*/) {
  // Refreshes the target text only; the false returned leaves the message open to other handling.
  if (IsTargetChangedMessage(code)) ShowTarget();
  return false;
}

void CCheckPoint::RefreshSetupText() {
  m_setupText = GetCurrentSetupText(m_job.Setup(), false);
  SetDlgItemText(kSetupText, m_setupText);
}

void CCheckPoint::ShowTarget() {
  SetDlgItemText(kTarget, CurrentTargetText(m_job.Setup()));
}

// The setup text is refreshed whether or not a setup was reached, since the user may have changed
// it on the way. UpdateData must come before the measurement, because it brings the typed name
// into the member that the lookup uses.
void CCheckPoint::OnMeasure() {
  if (!EnsureStationSetup(true)) return RefreshSetupText();
  RefreshSetupText();
  if (!UpdateData()) return;
  // A shot or a store that fails is told by TakeShot or by the point builder; the results show only a check made.
  std::ignore = MeasureCheckShot();
  LoadControls();
  FocusDlgItem(kMeasure);
}

// Gives true only when the check shot is in the job. The point and the station are looked up
// before anything is cleared, so an unknown name leaves the earlier results standing.
bool CCheckPoint::MeasureCheckShot() {
  CResultListControl* solutionResults = GetResultList();
  CPreviewMapCtrl* map = GetMapCtrl();
  if (!solutionResults || !map) return false;
  const CPointRecord* checkPoint = m_job.Document().GetPointDatabase().FindPointByName(m_checkPointName);
  if (!checkPoint) return false;
  const CLocation known = checkPoint->GetGridLocation();
  // Only a message: the shot is still taken and stored, but no differences or miss line can be
  // shown for it.
  if (!known.HasPosition()) MessageBoxById(kNoPosition);
  if (!m_job.Setup().GetOccupiedPoint()) return false;

  m_results->DeleteAllLines();
  // Before the first shot the list is emptied at once. Later the lines of the previous check stay
  // until the new one is stored, so a shot that fails does not wipe them.
  if (!m_hasMeasured) solutionResults->DeleteAllLines();
  map->ClearPreviewAndRedraw(true);
  CShotData shot(kShotEverything);
  if (!CCorvaneApp::TakeShot(shot, false, true, false, true, m_checkPointName)) return false;
  m_hasMeasured = true;

  const CLocation measured = m_job.Setup().GetShotLocation(shot);
  // Map and differences are shown before the store, so they remain to be read even if the store
  // fails.
  ShowCheckOnMap(*map, *checkPoint, measured);
  ShowDifferences(known, measured, shot);

  CNewTrssPoint check(m_job.Document(), m_checkPointName, {}, shot);
  // The shot goes in under the name of the point it checks, marked as a check shot. It asks no
  // questions, and its empty description is not remembered for later points.
  check.m_storeAsCheckShot = true;
  check.m_rememberDescription = false;
  check.m_prompts = {};
  // The shot counts only once it is in the job.
  const CPointRecord* stored = JobPointStore(m_job.Document()).StorePoint(check);
  if (!stored) {
    PlayFeedbackSound(FeedbackSound::Error);
    check.ReportIfNotWritten();
    return false;
  }
  solutionResults->DeleteAllLines();
  solutionResults->AddPointLines(*stored);
  solutionResults->AutoSizeColumns();
  PlayFeedbackSound(FeedbackSound::Success);
  return true;
}

// Fills the page's own list with the differences, the raw readings and the measured coordinates.
// If either position is missing, the differences are null as a whole.
void CCheckPoint::ShowDifferences(const CLocation& known, const CLocation& measured, const CShotData& shot) {
  CLocation differences =
      known.HasPosition() && measured.HasPosition() ? known.Difference(measured) : CLocation::InitNull();
  // A point known in plan only still gets its horizontal differences; just the height is left
  // unset, as a difference against a missing elevation would mean nothing.
  if (!known.HasElevation() || !measured.HasElevation()) differences.z = kUnset;
  m_results->AddLine(ResultLabel(), FormatCoordinateDifferences(differences));
  m_results->AddBlankLine();
  // The setting changes the label only; the angle shown is the same reading in both cases.
  m_results->AddAngleLine(GetSettings().m_surveying.trueAz ? kAzimuth : kHorizontalAngle,
                          shot.m_reducedHorizontalAngle);
  m_results->AddAngleLine(kZenithAngle, shot.m_reducedZenithAngle);
  m_results->AddDistanceLine(kSlopeDistance, shot.m_reducedSlopeDistance);
  m_results->AddBlankLine();
  m_results->AddLine(kPointLabel, LoadResourceString(kShotName));
  m_results->AddCoordinatesLines({}, measured);
  m_results->AutoSizeColumns();
}

// Draws the miss as a line from the known to the measured position, with both ends and the
// station. Parts without a position are left out, so a known point without coordinates still shows
// the shot.
void CCheckPoint::ShowCheckOnMap(CPreviewMapCtrl& map, const CPointRecord& checkPoint, const CLocation& measured) {
  const CPointRecord* station = m_job.Setup().GetOccupiedPoint();
  if (measured.HasPosition() && checkPoint.GetGridLocation().HasPosition()) {
    map.AddPreviewLine(std::make_unique<CLineSegment>(checkPoint.GetGridLocation(), measured), kMissColour, kLineWidth);
  }
  // AddPreviewPoint takes a record that is not const, while the lookup and the setup give const
  // ones, hence the casts.
  map.AddPreviewPoint(const_cast<CPointRecord&>(checkPoint));
  if (measured.HasPosition()) map.AddPreviewLocationWithText(measured, LoadResourceString(kShotName), {}, {});
  if (station) map.AddPreviewPoint(const_cast<CPointRecord&>(*station));
  // The zoom comes before the sight line is added, so the extents follow from the points and the
  // miss line.
  map.ZoomToPreviewExtents(true);
  if (station && measured.HasPosition()) {
    map.AddPreviewLine(std::make_unique<CLineSegment>(station->GetGridLocation(), measured), kSightColour, kLineWidth,
                       true);
  }
}

void CCheckPoint::RedrawTraverse() {
  RedrawCurrentTraverse(m_job, GetMapCtrl());
}

// A setup whose backsight is known opens the wizard in its mode for an existing setup, otherwise
// the full one is run. The text and the traverse on the map are refreshed afterwards, however the
// wizard ended.
void CCheckPoint::OnStationSetup() {
  const bool hasBacksight = m_job.Setup().IsBacksightKnown();
  auto* wizard = new CStationSetupWizard(m_job, m_job.Document().GetNextPointName({}),
                                         hasBacksight ? StationSetupMode::SetupExists : StationSetupMode::Full);
  // The wizard deletes itself, so the pointer must not be used once DoModal has returned.
  wizard->SetAutoDelete();
  wizard->DoModal();
  RefreshSetupText();
  RedrawTraverse();
}

}  // namespace corvane
