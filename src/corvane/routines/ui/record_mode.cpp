/*
 * Turns shots that arrive from the instrument as messages into points of the job. Starting passes
 * the page's handle to the instrument; the shots that come back are queued, stored one at a time
 * and listed in the summary and the result list. The recording flag decides whether the page may
 * be covered, and the start and stop branches that set it also lock and release the setup button
 * and the target menu. Name, description and target are read afresh for each shot, so the row must
 * already hold the next name when a waiting shot is taken up.
 */
#include "corvane/routines/ui/record_mode.h"

#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/traverse.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/description_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/routines/ui/routine_page_support.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/routines/ui/station_setup_command.h"
#include "corvane/routines/ui/traverse_drawing.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/program_settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/results/ui/result_list.h"
#include "corvane/setup/station_readings.h"
#include "corvane/setup/ui/point_description.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "instruments/messages.h"

namespace corvane {
namespace {

using namespace shot_labels;

constexpr DialogId kLayout{1905};
constexpr ControlId kStationSetup{351};
constexpr ControlId kStartStop{705};
constexpr ControlId kSummary{695};
constexpr ControlId kTarget{2953};
constexpr ControlId kSetupText{465};
constexpr ControlId kDescription{456};
constexpr ControlId kPoint{446};

constexpr TextId kTitle{1585};
constexpr TextId kNotRecording{1258};
constexpr TextId kStart{1739};
constexpr TextId kStop{3354};
constexpr TextId kPortNotOpen{5382};
constexpr TextId kCannotStart{2684};
constexpr TextId kNoRecordMode{2128};
constexpr TextId kInstructionsFirst{2520};
constexpr TextId kInstructionsOther{1419};
constexpr TextId kInstructionsThird{3489};
constexpr TextId kInstructionsThen{2683};
constexpr TextId kHorizontalDistance{1699};
constexpr TextId kVerticalDistance{2805};
constexpr TextId kDescriptionLabel{1783};
// Code of the instrument message on which OnInstrumentMessage reloads the target row.
constexpr int kTargetChanged = 18;

// Asks for the instrument anew at each call, so nothing here goes stale when another one is
// selected; a nonzero capability value counts as yes.
bool Can(InstCaps capability) {
  return iGetCaps(iGetInstrument(), capability) != 0;
}

// Chooses the caption alone: ShowStoredPoint puts the same reduced horizontal angle behind it
// whichever way the setting stands.
TextId AngleLabel() {
  return GetSettings().m_surveying.trueAz ? kAzimuth : kHorizontalAngle;
}

}  // namespace

CRecordMode::CRecordMode(const JobHandle& job, const QString& pointName)
    : CSolutionInput(kLayout),
      m_job(job),
      m_description(RememberedRowText(job.Document().NextNames())),
      m_pointName(pointName),
      m_pointRow(pointName),
      m_descriptionRow(pointName),
      m_summary(std::make_unique<CResultListControl>()) {
  m_pointRow.m_takenName = TakenName::OfferOverwriteByMeasurement;
  ShowSettingsButton();
  OnClick(kStationSetup, [this] { OnStationSetup(); });
  OnClick(kStartStop, [this] { OnStartStop(); });
  OnClick(kIdSettings, [] { OpenProgramSettings(settings_pages::kSurveying); });
  // The shot travels as a pointer inside the message parameter. A null one is turned down with
  // false before it is dereferenced; otherwise the result says whether the shot was stored or
  // queued.
  OnMessage(RecordShotMessage(), [this](Param shot, Param) {
    const auto* recorded = shot.As<const CShotData*>();
    return recorded && OnRecordedShot(*recorded);
  });
}

CRecordMode::~CRecordMode() = default;

QString CRecordMode::GetTitle() const {
  return LoadResourceString(kTitle);
}

void CRecordMode::DoDataExchange(CDataExchange& dx) {
  CSolutionInput::DoDataExchange(dx);
  DDX_ResultList(dx, kSummary, *m_summary);
  DDX_CompoundControl(dx, kTarget, m_targetRow);
  DDX_Text(dx, kSetupText, m_setupText);
  DDX_SmartDescription(dx, kDescription, m_descriptionRow, m_description);
  DDX_CompoundText(dx, kPoint, m_pointRow, m_pointName);
}

void CRecordMode::OnInitDialog() {
  SetAppWindow();
  CSolutionInput::OnInitDialog();
  RefreshSetupText();
  RedrawTraverse();
  m_summary->AddLine(kNotRecording);
  m_summary->AutoSizeColumns();
}

// Sends the stop whether or not recording is on, so that closing the page in the middle of a
// recording does not leave the instrument sending shots to it.
void CRecordMode::OnDestroy() {
  CSolutionInput::OnDestroy();
  std::ignore = iStopRecordMode(iGetInstrument());  // the screen is closing
}

// Loads the target row alone, so text being typed in the other rows is not overwritten. The result
// is false for the handled code too.
bool CRecordMode::OnInstrumentMessage(Param code, Param /*value*/) {
  if (code.As<int>() == kTargetChanged) m_targetRow.UpdateData(false);
  return false;
}

// Both directions end in CanBeCovered, so a recording page answers false either way; on
// uncovering, the point name is brought up to date first.
bool CRecordMode::CanCloseAll(bool opening) {
  return opening ? CanBeCovered() : OnUncovered();
}

// Another page may have used the proposed name in the meantime. The member and the row are set
// together, since the next UpdateData reads the row back into the member.
bool CRecordMode::OnUncovered() {
  const QString next = m_job.Document().GetNextPointName(m_pointName);
  if (next != m_pointName) {
    m_pointName = next;
    m_pointRow.SetPointName(next);
  }
  return CanBeCovered();
}

// Sets the member as well as the control, because DoDataExchange would otherwise put the old text
// back at its next load.
void CRecordMode::RefreshSetupText() {
  m_setupText = GetCurrentSetupText(m_job.Setup(), false);
  SetDlgItemText(kSetupText, m_setupText);
}

void CRecordMode::RedrawTraverse() {
  if (CPreviewMapCtrl* map = GetMapCtrl()) DrawTraverseOnMap(m_job.Traverse(), m_job.Setup(), *map, true);
}

// One button serves both ways, with m_recording choosing the branch. The flag, the caption and the
// locks change only after iStartRecordMode has succeeded, so a closed port, a failed UpdateData or
// a refused start leaves the page as it was.
void CRecordMode::OnStartStop() {
  if (!EnsureStationSetup(true)) return RefreshSetupText();
  InstrumentHandle instrument = iGetInstrument();
  if (m_recording) {
    std::ignore = iStopRecordMode(instrument);  // the instrument's status shows
    m_recording = false;
    SetDlgItemText(kStartStop, LoadResourceString(kStart));
    EnableDlgItem(kStationSetup, true);
    m_targetRow.EnableTargetMenu();
  } else {
    if (iGetLastError(instrument) == InstError::PortNotOpen) {
      MessageBoxById(kPortNotOpen);
      return;
    }
    // The rows are checked before the instrument starts, so that recording does not begin with
    // entries the page would refuse.
    if (!UpdateData()) return;
    if (const std::optional<QString> message = iGetMessage(instrument, InstMsg::RecordModeInstructions))
      MessageBoxText(*message);
    if (!iStartRecordMode(instrument, GetHandle())) {
      MessageBoxById(kCannotStart);
      return;
    }
    EnableDlgItem(kStationSetup, false);
    m_recording = true;
    SetDlgItemText(kStartStop, LoadResourceString(kStop));
    m_targetRow.DisableTargetMenu();
  }
  ShowInstructions();
}

// Runs after a stop as well as a start, and replaces whatever the summary held. The first
// capability that matches wins; with none, the text id keeps its empty value and the list stays
// blank.
void CRecordMode::ShowInstructions() {
  m_summary->DeleteAllLines();
  TextId first{};
  if (Can(InstCaps::RecordModeInstructions)) {
    first = kInstructionsFirst;
  } else if (Can(InstCaps::RecordModeOtherInstructions)) {
    first = kInstructionsOther;
  } else if (Can(InstCaps::RecordModeThirdInstructions)) {
    first = kInstructionsThird;
  }
  if (first != TextId{}) {
    m_summary->AddLine(first);
    m_summary->AddLine(kInstructionsThen);
  }
  m_summary->AutoSizeColumns();
}

// Can be entered again while StoreShot waits in a prompt. Say shot A is being stored when B
// arrives: the inner call queues B, sees m_storing and returns true at once, and the outer loop
// takes B after A is done. For a queued shot, true thus means accepted, not yet stored.
bool CRecordMode::OnRecordedShot(const CShotData& shot) {
  // A shot recorded while the last one's point prompt is open would be stored under the same name: it waits.
  m_waitingShots.push_back(shot);
  if (m_storing) return true;
  m_storing = true;
  bool stored = false;
  while (!m_waitingShots.empty()) {
    // The shot is copied and removed before it is stored, so the queue holds just the shots still
    // waiting, and one that fails is not tried again.
    const CShotData next = m_waitingShots.front();
    m_waitingShots.pop_front();
    // StoreShot stands on the left so that it runs for every waiting shot; with the operands
    // swapped, the first success would short-circuit the rest.
    stored = StoreShot(next) || stored;
  }
  m_storing = false;
  return stored;
}

// Takes the shot by value because ReduceShot later fills in its reduced values. Returns false when
// the rows are refused, the prompt is not completed or the point is not stored.
bool CRecordMode::StoreShot(CShotData shot) {
  if (!UpdateData()) return false;
  m_summary->DeleteAllLines();
  if (CResultListControl* results = GetResultList()) results->DeleteAllLines();
  if (CPreviewMapCtrl* map = GetMapCtrl()) map->ClearPreviewAndRedraw(true);

  const bool promptDescription = GetSettings().m_surveying.promptDesc;
  // A code in the row is the point's code, not its description, unless the surveyor is to describe it.
  const bool codesOnly = m_descriptionRow.IsFeatureCodeMode() && !promptDescription;
  // The row's text is remembered before the next line may clear it; the other way round, a code
  // would be lost to the next page that offers the remembered text.
  RememberRowText(m_job.Document().NextNames(), m_description);
  if (codesOnly) m_description.clear();
  CNewTrssPoint point(m_job.Document(), m_pointName, m_description, shot);
  point.m_target = m_job.Setup().GetCurrentTarget();
  point.m_prompts = {};
  point.m_prompts.description = promptDescription;
  m_descriptionRow.SetPointName(m_pointName);
  TakeDescriptionRow(point, m_descriptionRow, PromptGroup::Surveying);
  // Tested after TakeDescriptionRow has worked on the point, so the prompt opens if either flag is
  // set by then, and stays away when both are off.
  if ((point.m_prompts.description || point.m_prompts.attributes) &&
      !JobPointStore(m_job.Document()).PromptForPointData(point))
    return false;
  const CPointRecord* stored = JobPointStore(m_job.Document()).StorePoint(point);
  if (!stored) {
    point.ReportIfNotWritten();
    return false;
  }

  BlankRowAttributes(m_descriptionRow);
  // In the codes-only case m_description was emptied above, and writing it back would wipe the
  // code from the row that the next shot needs.
  if (!codesOnly) m_descriptionRow.SetDescriptionText(m_description);
  // For the results only: the point is stored from the raw shot, and one that the setup cannot reduce shows no values.
  std::ignore = m_job.Setup().ReduceShot(shot);
  if (GetSettings().m_descriptions.addNewDescription && !stored->GetDescription().isEmpty())
    m_job.Document().GetDescriptionDatabase().AddDescription(stored->GetDescription());
  // The preview was cleared at the start of this method, so the traverse is drawn again, now with
  // the new point stored.
  if (CPreviewMapCtrl* map = GetMapCtrl()) {
    DrawTraverseOnMap(m_job.Traverse(), m_job.Setup(), *map, true);
    map->ZoomToPreviewExtents(false);
  }
  // Must follow the storing, which takes up the current name. A waiting shot then reads the new
  // name from the row through its own UpdateData.
  m_pointRow.ProposeNextFreeName();
  m_pointName = m_pointRow.GetPointName();
  ShowStoredPoint(*stored, shot);
  return true;
}

// Expects a shot that has been through ReduceShot, since the reduced fields are what it lists. The
// summary gets the three measured values; the result list, if there is one, gets them too,
// followed by the distances and the stored point.
void CRecordMode::ShowStoredPoint(const CPointRecord& point, const CShotData& shot) {
  const auto addShot = [&shot](CResultListControl& list) {
    list.AddAngleLine(AngleLabel(), shot.m_reducedHorizontalAngle);
    list.AddAngleLine(kZenithAngle, shot.m_reducedZenithAngle);
    list.AddDistanceLine3(kSlopeDistance, shot.m_reducedSlopeDistance);
  };
  addShot(*m_summary);
  m_summary->AutoSizeColumns();
  CResultListControl* results = GetResultList();
  if (!results) return;
  addShot(*results);
  results->AddDistanceLine(kHorizontalDistance, shot.m_horizontalDistance);
  results->AddDistanceLine2(kVerticalDistance, shot.m_verticalDistance);
  results->AddBlankLine();
  AddStoredPointLines(*results, point, kDescriptionLabel);
  results->AutoSizeColumns();
}

// Text and map are refreshed without asking how the setup command ended, which also covers a setup
// that was changed and then left.
void CRecordMode::OnStationSetup() {
  RunStationSetupFromRoutine(m_job);
  RefreshSetupText();
  RedrawTraverse();
}

// An instrument without the record mode is turned away before a page is made. The page proposes
// the name that follows the job's current point.
void RunRecordMode(const JobHandle& job) {
  if (!Can(InstCaps::RecordMode)) {
    MessageBoxById(kNoRecordMode);
    return;
  }
  RunSolutionPage(new CRecordMode(job, job.Document().GetNextPointName(job.Document().NextNames().currentPoint)));
}

}  // namespace corvane
