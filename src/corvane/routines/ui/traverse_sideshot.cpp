/*
 * Drives the page on which a surveyor stores points from the current setup and moves that setup
 * along a traverse. A button handler reads the controls into members such as m_pointName and
 * m_pointEntryMode, PrepareShot copies them into a point builder, TakeShot measures into it, and
 * StoreBuiltPoint writes it to the job and shows the results. RefreshAfterStore or MoveSetupTo
 * then readies the rows for the next point. Pointings gathered in m_observations change what
 * storing does, so they are checked against the current setup before they are counted. Live
 * updates run from OnInitDialog to OnDestroy and stop while another screen covers the page.
 */
#include "corvane/routines/ui/traverse_sideshot.h"

#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_reductions.h"
#include "corvane/document/traverse.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/frame/application.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/description_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/robotic/ui/remote_control.h"
#include "corvane/routines/ui/live_update_pause_guard.h"
#include "corvane/routines/ui/measure_key_handler.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/routines/ui/traverse_drawing.h"
#include "corvane/routines/ui/traverse_now.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/program_settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/results/ui/result_list.h"
#include "corvane/setup/smart_target.h"
#include "corvane/setup/station_readings.h"
#include "corvane/setup/ui/point_description.h"
#include "corvane/setup/ui/station_setup_wizard.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{155};
constexpr ControlId kSetupText{465};
constexpr ControlId kPoint{446};
constexpr ControlId kDescription{456};
constexpr ControlId kTarget{2953};
constexpr ControlId kSummary{695};
constexpr ControlId kStationSetup{351};
constexpr ControlId kTraverse{454};
constexpr ControlId kStore{606};
constexpr ControlId kMeasureObservation{4125};
constexpr ControlId kAnglesOnly{4129};
constexpr ControlId kActionPicker{4128};
constexpr ControlId kModePicker{4130};
constexpr ControlId kHorizontalOffset{4137};
constexpr ControlId kVerticalOffset{4138};
constexpr ControlId kClear{393};
constexpr ControlId kTape{4127};
constexpr ControlId kObservations{4136};
constexpr ControlId kSearch{4140};
constexpr ControlId kStop{4133};
constexpr ControlId kFlipFace{4139};
constexpr ControlId kInstrumentMenu{473};
constexpr ControlId kMenuFlipOrTurn{33455};
constexpr ControlId kMenuInstrumentSettings{33457};
constexpr ControlId kMenuGnssAssistSettings{33456};
constexpr ControlId kMenuGnssAssistTurn{33458};
constexpr ControlId kRemoteControl{648};
// Both codes refresh the instrument status, but only kStatusEvent also marks an event as pending
// and records its time.
constexpr int kStatusEvent = 3;
constexpr int kStatusChanged = 23;
constexpr TextId kLoseObservations{7854};

constexpr TextId kTitle{2345};
constexpr TextId kForesightDescription{3599};
constexpr TextId kCloseOtherScreens{2053};
constexpr int kTargetChanged = 18;

/// A distance meter in a tracking mode measures all the time; a shot, which switches it off afterwards, must not.
bool IsDistanceMeterTracking() {
  // An instrument that reports no mode counts as not tracking, so the callers leave its distance
  // meter alone.
  const std::optional<CEdmMode> mode = iGetEdmMode(iGetInstrument());
  return mode && mode->m_fast;
}

}  // namespace

// m_descriptionText is initialised through m_job, which works because m_job is declared first in
// the class and members are built in declaration order.
CTraverseSideshot::CTraverseSideshot(const JobHandle& job, const QString& pointName)
    : CSolutionInput(kLayout),
      m_job(job),
      m_pointName(pointName),
      m_descriptionText(RememberedRowText(m_job.Document().NextNames())),
      m_pointRow(pointName),
      m_summary(std::make_unique<CResultListControl>()) {
  ShowSettingsButton();
  // Wraps a command so that the pause guard lives exactly as long as the call and is released on
  // every return path, early returns included. The inner lambda copies the member pointer, since
  // it outlives the parameter of the outer one. OnClear is registered without the guard.
  const auto guarded = [this](void (CTraverseSideshot::*command)()) {
    return [this, command] {
      const CLiveUpdatePauseGuard pause(this);
      (this->*command)();
    };
  };
  OnClick(kStore, guarded(&CTraverseSideshot::OnStore));
  OnClick(kTraverse, guarded(&CTraverseSideshot::OnTraverse));
  OnClick(kStationSetup, guarded(&CTraverseSideshot::OnStationSetup));
  OnClick(kMeasureObservation, guarded(&CTraverseSideshot::OnMeasureObservation));
  OnClick(kHorizontalOffset, guarded(&CTraverseSideshot::OnHorizontalAngleOffset));
  OnClick(kVerticalOffset, guarded(&CTraverseSideshot::OnVerticalAngleOffset));
  OnClick(kClear, &CTraverseSideshot::OnClear);
  OnClick(kTape, guarded(&CTraverseSideshot::OnTape));
  // Shares its handler with kMeasureObservation, and the handler takes no argument, so the click
  // itself does not tell it which of the two controls was used.
  OnClick(kAnglesOnly, guarded(&CTraverseSideshot::OnMeasureObservation));
  OnMessage(kMsgRowActionChanged, [this](Param row, Param change) {
    // Only the mode picker's change is acted on; a message from another row, the action picker
    // included, is still answered with true.
    if (row.As<ControlId>() == kModePicker) OnPickerModeChanged(*change.As<const ActionChange*>());
    return true;
  });
  OnNotify(kObservations, Notification::ItemCheck, &CTraverseSideshot::OnObservationListClick);
  OnClick(kSearch, guarded(&CTraverseSideshot::OnSearch));
  OnClick(kStop, guarded(&CTraverseSideshot::OnStop));
  OnClick(kFlipFace, guarded(&CTraverseSideshot::OnFlipFace));
  OnClick(kMenuFlipOrTurn, guarded(&CTraverseSideshot::OnMenuFlipOrTurn));
  OnClick(kMenuInstrumentSettings, guarded(&CTraverseSideshot::OnMenuInstrumentSettings));
  OnClick(kMenuGnssAssistSettings, guarded(&CTraverseSideshot::OnMenuGnssAssistSettings));
  OnClick(kMenuGnssAssistTurn, guarded(&CTraverseSideshot::OnMenuGnssAssistTurn));
  OnClick(kRemoteControl, guarded(&CTraverseSideshot::OnRemoteControl));
  // The dialog passes itself as the first parameter and gets 1 back when its shot was stored, 0
  // when nothing was.
  OnMessage(CRemoteControl::kMsgMeasurementStored, [this](Param dialog, Param) {
    return Param(OnStoreFromRemoteControl(*dialog.As<CRemoteControl*>()) ? 1 : 0);
  });
  OnMessage(kMsgPreciseTick, [this] {
    UpdateInstrumentStatus();
    return true;
  });
  OnClick(kIdSettings, [] { OpenProgramSettings(settings_pages::kSurveying | settings_pages::kRepetition); });
}

// The preview points sit in the job's traverse, not in the page, and would stay there after the
// page is gone.
CTraverseSideshot::~CTraverseSideshot() {
  m_job.Traverse().DeletePreviewPoints();
}

QString CTraverseSideshot::GetTitle() const {
  return LoadResourceString(kTitle);
}

void CTraverseSideshot::DoDataExchange(CDataExchange& dx) {
  CSolutionInput::DoDataExchange(dx);
  DDX_ResultList(dx, kSummary, *m_summary);
  DDX_Text(dx, kSetupText, m_setupText);
  DDX_SmartDescription(dx, kDescription, m_descriptionRow, m_descriptionText);
  // One row fills two members: the point's name and what to do if that name exists already.
  // PrepareShot later turns the second into the store flags.
  DDX_CompoundTextMode(dx, kPoint, m_pointRow, m_pointName, m_pointEntryMode);
  DDX_CompoundControl(dx, kTarget, m_targetRow);
  DDX_CompoundControl(dx, kModePicker, m_modePicker);
  DDX_CompoundControl(dx, kActionPicker, m_actionPicker);
  DDX_Control(dx, kInstrumentMenu, m_instrumentMenuButton);
}

// The order matters: the reflectorless target is selected before ShowTarget fills the target row,
// and the updates start last, when the pickers, texts and buttons are ready. The key handler
// registered here must be released in OnDestroy.
void CTraverseSideshot::OnInitDialog() {
  SetAppWindow();
  CSolutionInput::OnInitDialog();
  // A rangefinder measures without a prism.
  if (const CInstHeader* header = iGetInstrumentHeader(); header && header->GetType() == InstType::LaserRangefinder)
    std::ignore = m_job.Setup().SelectStoredTarget(TargetTypes::Reflectorless);  // the target shown stays on failure
  FillPickers();
  RefreshSetupText();
  ShowTarget();
  RedrawTraverse();
  OfferMapSnapping();
  GetMeasureKeyHandler().RegisterDialog(*this, kStore, MeasureKey::First | MeasureKey::SecondTarget);
  SetUpButtons();
  UpdateInstrumentStatus();
  StartUpdates();
}

// Updates stop and the key handler lets go of the page before the base class tears it down, so
// that neither reaches a page that is half destroyed.
void CTraverseSideshot::OnDestroy() {
  StopUpdates();
  GetMeasureKeyHandler().UnregisterDialog(*this);
  CSolutionInput::OnDestroy();
}

// Called with true when another screen is about to cover the page, and with false when the page is
// in front again. The first only stops the updates; the second catches up with what may have
// changed meanwhile and starts them again. Neither case refuses.
bool CTraverseSideshot::CanCloseAll(bool opening) {
  if (opening) {
    StopUpdates();
    return true;
  }
  // Whatever covered the page may have stored points.
  const QString next = m_job.Document().GetNextPointName(m_pointName);
  if (next != m_pointName) {
    m_pointName = next;
    m_pointRow.SetPointName(next);
  }
  RefreshSetupText();
  ShowTarget();
  if (IsDistanceMeterTracking()) CCorvaneApp::StartDistanceMeter();
  StartUpdates();
  return true;
}

// The pending flag and the time are set before UpdateInstrumentStatus is called, so that this
// refresh already finds the new event. The result is false for every code, handled or not.
bool CTraverseSideshot::OnInstrumentMessage(Param code, Param /*value*/) {
  const int event = code.As<int>();
  if (event == kTargetChanged) ShowTarget();
  if (event == kStatusEvent) {
    m_statusEventPending = true;
    m_statusEventTime = Clock::now();
  }
  if (event == kStatusEvent || event == kStatusChanged) UpdateInstrumentStatus();
  return false;
}

// Also rebuilds the observation list, so callers need not refresh the two separately.
void CTraverseSideshot::RefreshSetupText() {
  m_setupText = GetCurrentSetupText(m_job.Setup(), false);
  SetDlgItemText(kSetupText, m_setupText);
  RefreshObservationList();
}

// With no pointing or a single one the page closes without asking; from two on the surveyor must
// confirm. Any answer but Yes keeps the page open and leaves the distance meter as it is.
bool CTraverseSideshot::QueryCancel() {
  if (m_observations.size() > 1) {
    PlayFeedbackSound(FeedbackSound::Warning);
    if (MessageBoxByIdType(kLoseObservations, MessageStyle::YesNo | MessageStyle::SecondIsDefault) !=
        DialogResult::Yes) {
      return false;
    }
  }
  CCorvaneApp::ScheduleDistanceMeterStop();
  return true;
}

void CTraverseSideshot::ShowTarget() {
  m_targetRow.UpdateData(false);
}

// Decides how the point row treats a name that is already taken: with the check on it offers ways
// to use the existing point, with it off it accepts the name silently. The setting stays in the
// row until the next call.
void CTraverseSideshot::SetExistingPointCheck(bool on) {
  m_pointRow.m_existingPointOptions = {.keepExisting = on, .average = on};
  m_pointRow.m_takenName = on ? TakenName::OfferOverwriteByMeasurement : TakenName::Accept;
}

void CTraverseSideshot::PrepareShot(CNewTrssPoint& point, ShotKind kind) {
  // OffsetPointing and AnglesOnly ask for angles alone; Sideshot, Foresight and FaceObservation
  // ask for everything.
  const bool anglesOnly = kind == ShotKind::OffsetPointing || kind == ShotKind::AnglesOnly;
  point.m_shot.m_flags = anglesOnly ? kShotAngles : kShotEverything;
  point.m_name = m_pointName;
  // These two kinds are plain pointings: they take no row data and prompt for nothing. A caller
  // that wants to store one as a point has to fill in the rest afterwards, as OnStore does.
  if (kind == ShotKind::FaceObservation || kind == ShotKind::AnglesOnly) {
    point.m_description = m_descriptionText;
    point.m_prompts = {};
    return;
  }
  point.m_description = m_descriptionText;
  point.m_isSideshot = true;
  point.m_isTraverseForesight = false;
  // The three flags compare one value, so at most one of them is true, and with
  // ExistingPointAction::None all are false.
  point.m_storeAsCheckShot = m_pointEntryMode == ExistingPointAction::CheckShot;
  point.m_storeToExistingPoint = m_pointEntryMode == ExistingPointAction::StoreToExisting;
  point.m_averageWithExistingPoint = m_pointEntryMode == ExistingPointAction::AverageOnGrid;
  point.m_prompts.description = GetSettings().m_surveying.promptDesc;
  m_descriptionRow.SetPointName(m_pointName);
  TakeDescriptionRow(point, m_descriptionRow, PromptGroup::Surveying);
  // The foresight's values are set last because they replace what the common part and the
  // description row have just put into the point.
  if (kind != ShotKind::Foresight) return;
  point.m_isSideshot = false;
  point.m_isTraverseForesight = true;
  point.m_description = LoadResourceString(kForesightDescription);
  point.m_prompts.description = true;
  point.m_rememberDescription = false;
  // The row's codes are those of the sideshots around the station, and would draw their line through it; the prompt
  // that always follows takes any code the station is to have, and the row keeps its codes for the next sideshot.
  point.m_attributes.clear();
  point.m_descriptionControl = nullptr;
}

// The mode is read before the shot, because the shot switches the meter off. The restart does not
// depend on the result, so tracking also goes on after a failed or cancelled shot.
bool CTraverseSideshot::TakeShot(CNewTrssPoint& point, ShotKind kind) {
  const bool tracking = IsDistanceMeterTracking();
  PrepareShot(point, kind);
  const bool taken = CCorvaneApp::TakeTraverseShot(point);
  if (tracking) CCorvaneApp::StartDistanceMeter();
  return taken;
}

// When the store fails, the method returns before the row's attributes are blanked, so they are
// still there for another try. The shot is reduced before ShowStoredPoint, which reads the
// builder.
CPointRecord* CTraverseSideshot::StoreBuiltPoint(CNewTrssPoint& point) {
  CPointRecord* stored = JobPointStore(m_job.Document()).StorePoint(point);
  if (!stored) {
    point.ReportIfNotWritten();
    return nullptr;
  }
  // For the results only: the point is stored from the raw shot, and one that the setup cannot reduce shows no values.
  std::ignore = m_job.Setup().ReduceShot(point.m_shot, point.m_target);
  BlankRowAttributes(m_descriptionRow);
  if (GetSettings().m_descriptions.addNewDescription && !stored->GetDescription().isEmpty()) {
    m_job.Document().GetDescriptionDatabase().AddDescription(stored->GetDescription());
  }
  ShowStoredPoint(*stored, point);
  return stored;
}

// The summary shows just the latest point, while the result list, if the page has one, is appended
// to. Callers that want a fresh list clear it first, as OnStore does.
void CTraverseSideshot::ShowStoredPoint(const CPointRecord& point, const CNewTrssPoint& builder) {
  m_summary->DeleteAllLines();
  const CLocation observed = JobReductions(m_job.Document()).ComputeShotLocation(builder);
  m_summary->AddTraversePointLines(point, builder, observed);
  if (CResultListControl* results = GetResultList()) {
    results->AddBlankLine();
    results->AddTraverseObservationReport(point, builder, observed, /*compact=*/false);
  }
}

// The name is read back only after the row has proposed a free one, so that row and member agree.
// The entry mode returns to None, so a choice such as averaging holds for one point and not for
// the next.
void CTraverseSideshot::RefreshAfterStore() {
  m_descriptionText = m_descriptionRow.TextForNextPoint(m_descriptionText);
  // A row opened again goes on with the code or description it offers, not with the description a prompt gave.
  RememberRowText(m_job.Document().NextNames(), m_descriptionText);
  LoadControls();
  m_pointRow.ProposeNextFreeName();
  m_pointName = m_pointRow.GetPointName();
  m_pointEntryMode = ExistingPointAction::None;
  RedrawTraverse();
  m_summary->AutoSizeColumns();
  if (CResultListControl* results = GetResultList()) results->AutoSizeColumns();
}

void CTraverseSideshot::KeepTraverseOnStation() {
  // The station setup wizard keeps the traverse on the points it occupies; a setup made otherwise, such as the one
  // a job brings along when it is opened, is not on it yet.
  CTraverse& traverse = m_job.Traverse();
  const CPointRecord* station = m_job.Setup().GetOccupiedPoint();
  // Records are compared by identity, and only with the last station. With stations A and B, a
  // setup on B leaves the traverse alone, while a setup on C, or back on A, makes it start anew
  // with that single station. Without an occupied point nothing changes.
  if (!station || (!traverse.Stations().empty() && traverse.Stations().back().m_occupiedPoint == station)) return;
  traverse.RemoveAllStations();
  traverse.AddStation(*station);
}

// Pointings of another setup are dropped before the count decides: two or more are stored as
// rounds, one as a single observation, and with none a new shot is taken. The list is cleared only
// after a successful store.
void CTraverseSideshot::OnStore() {
  if (!UpdateData()) return;
  if (!EnsureStationSetup(true)) return RefreshSetupText();
  ForgetObservationsOfOtherSetup();
  if (m_observations.size() > 1) return StoreRounds();
  if (m_observations.size() == 1) return StoreSingleObservation();
  RefreshSetupText();
  KeepTraverseOnStation();
  SetExistingPointCheck(true);
  CNewTrssPoint point(m_job.Document());
  if (m_anglesOnly) {
    if (!TakeShot(point, ShotKind::AnglesOnly)) return;
    // The first preparation left out the row data and prompts, so the point is prepared again as a
    // sideshot. That resets the flags to kShotEverything, hence the return to kShotAngles before
    // the surveyor is prompted.
    PrepareShot(point, ShotKind::Sideshot);
    point.m_shot.m_flags = kShotAngles;
    if (!JobPointStore(m_job.Document()).PromptForPointData(point)) return;
  } else if (!TakeShot(point, ShotKind::Sideshot)) {
    return;
  }
  // A prompt may have changed the description, and RefreshAfterStore derives the next point's text
  // from this member.
  m_descriptionText = point.m_description;
  // Cleared only once a shot has been taken, so a cancelled one leaves the earlier results in
  // view.
  if (CResultListControl* results = GetResultList()) results->DeleteAllLines();
  if (!StoreBuiltPoint(point)) return;
  RefreshAfterStore();
  ClearObservations();
}

void CTraverseSideshot::OnTraverse() {
  if (IsAnyDialogModal()) {
    MessageBoxById(kCloseOtherScreens);
    return;
  }
  if (!EnsureStationSetup(true)) return RefreshSetupText();
  RefreshSetupText();
  KeepTraverseOnStation();
  // A taken name is legitimate here, since the traverse may go on to a point that exists already.
  // The check is off just for this one read and comes back on before the result is looked at, so a
  // failed read cannot leave it off.
  SetExistingPointCheck(false);
  const bool isRead = UpdateData();
  SetExistingPointCheck(true);
  if (!isRead) return;

  CTraverseNow where(m_job.Traverse(), m_pointName, m_pointEntryMode);
  const DialogResult chosen = where.DoModal();
  // Ok means that the next station is shot and stored first; kTraverseToListedPoint skips the shot
  // and goes straight to the move. Any other answer ends the command.
  if (chosen != DialogResult::Ok && chosen != CTraverseNow::kTraverseToListedPoint) return;
  if (chosen == DialogResult::Ok) {
    m_pointRow.SetPointName(m_pointName);
    CNewTrssPoint foresight(m_job.Document());
    if (!TakeShot(foresight, ShotKind::Foresight) || !StoreBuiltPoint(foresight)) return;
  }
  // Both ways meet here and find the station by its name; if no such point exists, the setup stays
  // where it is.
  CPointRecord* next = m_job.Document().GetPointDatabase().FindPointByName(m_pointName);
  if (!next) return;
  MoveSetupTo(*next);
}

// The wizard must be on the heap because it deletes itself, and it is not touched once DoModal has
// returned.
void CTraverseSideshot::MoveSetupTo(CPointRecord& next) {
  CTraverse& traverse = m_job.Traverse();
  auto* wizard = new CStationSetupWizard(m_job, StationSetupMode::OnGivenPoint, next.GetName());
  wizard->SetAutoDelete();
  // Finishing the wizard is not enough: the setup must stand on this very record, or the traverse
  // would gain a station that is not occupied.
  if (wizard->DoModal() == DialogResult::Ok && m_job.Setup().GetOccupiedPoint() == &next) traverse.AddStation(next);

  // Runs even when the wizard was cancelled, since a foresight may have been stored by then and
  // have used up the name in the row.
  RedrawTraverse();
  RefreshSetupText();
  LoadControls();
  m_pointRow.ProposeNextFreeName();
  m_pointName = m_pointRow.GetPointName();
  m_pointEntryMode = ExistingPointAction::None;
  ClearObservations();
}

// With a known backsight the wizard opens on the existing setup, even while another dialog is
// modal; without one it runs in full, and then a modal dialog blocks it silently. The page is
// refreshed whatever the wizard's outcome.
void CTraverseSideshot::OnStationSetup() {
  const bool hasBacksight = m_job.Setup().IsBacksightKnown();
  if (!hasBacksight && IsAnyDialogModal()) return;
  auto* wizard = new CStationSetupWizard(m_job, m_job.Document().GetNextPointName({}),
                                         hasBacksight ? StationSetupMode::SetupExists : StationSetupMode::Full);
  wizard->SetAutoDelete();
  wizard->DoModal();
  RefreshSetupText();
  RedrawTraverse();
}

void CTraverseSideshot::RedrawTraverse() {
  if (CPreviewMapCtrl* map = GetMapCtrl()) DrawTraverseOnMap(m_job.Traverse(), m_job.Setup(), *map, true);
}

// In GNSS mode the command gives an error sound and opens no page.
void RunTraverseSideshot(const JobHandle& job) {
  if (job.Settings().m_general.operatingMode == OperatingMode::Gnss) return PlayFeedbackSound(FeedbackSound::Error);
  // The next free name after the program's last point name, as every measuring routine's command gives it.
  const CCorvaneDoc& document = job.Document();
  RunSolutionPage(new CTraverseSideshot(job, document.GetNextPointName(document.NextNames().currentPoint)));
}

}  // namespace corvane
