/*
 * Keeps the latest total station shot in m_held and shows it on an embedded results panel until it
 * is stored as a sideshot or a traverse point. Shots arrive by two routes, OnDeliveredShot for
 * those the instrument sends and MeasureAndHold for one taken on demand, and both end in
 * OnNewShot, which joins new angles to the distance held before. StoreHeldShot takes only a
 * distance still marked current, reduces it anew and clears the mark once the point is written.
 * The held shot is read and changed under m_shotLock. Whether a job is open decides which commands
 * the screen offers and what closing it means.
 */
#include "corvane/setup/ui/simple_shot.h"

#include <QCursor>

#include "corvane/controls/prompters/prompter.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/traverse.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/frame/application.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/description_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/robotic/ui/remote_control_launch.h"
#include "corvane/routines/ui/measure_key_handler.h"
#include "corvane/routines/ui/traverse_now.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/program_settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/smart_target.h"
#include "corvane/setup/station_readings.h"
#include "corvane/setup/ui/point_description.h"
#include "corvane/setup/ui/station_check_wizard.h"
#include "corvane/setup/ui/station_setup_wizard.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "platform/ui/menu.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20907};
constexpr DialogId kResultsLayout{20911};

constexpr ControlId kDescription{456};
constexpr ControlId kTarget{2953};
constexpr ControlId kSetupText{465};
constexpr ControlId kPoint{446};
constexpr ControlId kMeasure{2569};
constexpr ControlId kResults{3510};

constexpr ControlId kModeButton{2991};
constexpr ControlId kHorizontalAngle{564};
constexpr ControlId kZenith{711};
constexpr ControlId kHorizontalDistance{401};
// Holds the slope distance in one display mode and the vertical distance in the other, so
// SetDisplayMode changes its label but does not hide it.
constexpr ControlId kSecondDistance{556};
constexpr ControlId kSecondLabel{2986};
constexpr ControlId kThirdLabel{2987};
constexpr TextId kZenithAndSlope{6118};
constexpr TextId kHorizontalAndVertical{6119};
constexpr TextId kZenithLabel{2381};
constexpr TextId kSlopeLabel{2814};
constexpr TextId kHorizontalLabel{1738};
constexpr TextId kVerticalLabel{1256};

// The screen's commands. Those from 57300 up come from the buttons' fly-outs.
constexpr ControlId kMeasureKey{57311};
constexpr ControlId kSwitchToStake{57321};
constexpr ControlId kChangeFace{57328};
constexpr ControlId kTurn{57329};
constexpr ControlId kSearch{57327};
constexpr ControlId kTrack{57326};
constexpr ControlId kStop{57325};
constexpr ControlId kStationSetup{57323};
constexpr ControlId kStationCheck{57322};
constexpr ControlId kMeasureAndStore{57320};
constexpr ControlId kTraverse{57319};
constexpr ControlId kSearchLeft{57318};
constexpr ControlId kSearchRight{57317};
constexpr ControlId kInstrumentSettings{57334};
constexpr ControlId kErrorSound{57335};
constexpr ControlId kMainMenu{57340};
// Has no handler here: it is the command that the kSwitchToStake button passes to SwitchToScreen.
constexpr ControlId kSimpleStakeCommand{33269};
// Without a job.
constexpr ControlId kZeroCircle{57331};
constexpr ControlId kSetCircle{57330};
constexpr ControlId kOpenJob{57324};
// This and the next five are choices of the menu shown without a job. RunInstrumentCommand sends
// them to the main window, so kTrackCommand and kStopCommand are separate from kTrack and kStop,
// which call the screen's own methods.
constexpr ControlId kCompensator{33153};
constexpr ControlId kTrackCommand{33141};
constexpr ControlId kStopCommand{33140};
constexpr ControlId kTrackLightOn{33134};
constexpr ControlId kTrackLightOff{33135};
constexpr ControlId kAbout{57664};

constexpr TextId kStakeText{6499};
constexpr TextId kStationSetupText{6156};
constexpr TextId kStationCheckText{6157};
constexpr TextId kChangeFaceText{3765};
constexpr TextId kTurnText{6158};
constexpr TextId kMeasureAndStoreText{1781};
constexpr TextId kTraverseText{2071};
constexpr IconId kStakeIcon{20941};
constexpr IconId kStationSetupIcon{20942};
constexpr IconId kStationCheckIcon{20956};
constexpr IconId kChangeFaceIcon{20934};
constexpr IconId kTurnIcon{20933};
constexpr IconId kMeasureAndStoreIcon{20940};
constexpr IconId kTraverseIcon{20944};
constexpr TextId kZeroCircleText{6154};
constexpr TextId kSetCircleText{6417};
constexpr TextId kOpenJobText{1890};
constexpr IconId kZeroCircleIcon{20932};
constexpr IconId kSetCircleIcon{20931};
constexpr IconId kOpenJobIcon{20939};

constexpr TextId kZeroCircleQuestion{6148};
constexpr TextId kSetCircleTitle{6151};
constexpr TextId kSetCircleLabel{6152};
constexpr TextId kCompensatorText{4654};
constexpr TextId kTrackText{7063};
constexpr TextId kStopText{7064};
constexpr TextId kTrackLightOnText{7850};
constexpr TextId kTrackLightOffText{7851};
constexpr TextId kAboutText{4113};

/// An instrument that tracks its target without locking on to it first.
constexpr InstCaps kTracksWithoutLock{76};

constexpr TextId kTraverseWhileModal{2053};
constexpr TextId kNoCurrentDistance{6183};
constexpr TextId kForesightDescription{3599};

constexpr auto kSecondTargetMark = "*";

/// Only one simple shot screen is open at a time.
bool g_isOpen = false;

// The setting holds the enum's number, which also serves as the item id on the mode button, so the
// enumerators must keep their values or a remembered choice would change its meaning.
CSimpleShotResults::DisplayMode StoredDisplayMode() {
  return static_cast<CSimpleShotResults::DisplayMode>(GetSettings().m_simpleShot.displayMode);
}

/// The screen measures without storing while no job is open.
bool IsNoJobMode(const JobHandle& job) {
  // Asked afresh each time and not kept in a member, because OpenJob can give the running screen a
  // job.
  return !job.Document().HasJob();
}

// Puts the mark before a formatted value, so that "12.50" becomes "*12.50". The distance argument
// only tells whether there is a measurement to mark. ShowShot passes the slope distance for it
// even with a vertical distance, which may be zero or negative in a good shot and would otherwise
// lose its mark.
QString Marked(const QString& value, bool secondTarget, double distance) {
  return secondTarget && IsSet(distance) && distance > 0 ? kSecondTargetMark + value : value;
}

}  // namespace

// The results panel.

CSimpleShotResults::CSimpleShotResults()
    : CDialogCE(kResultsLayout), m_horizontalDistance(kHorizontalDistance), m_secondDistance(kSecondDistance) {
  // The item ids are the DisplayMode values, which lets GetChosenMode cast the selected id
  // straight back.
  m_modeButton.AddItem(LoadResourceString(kHorizontalAndVertical),
                       static_cast<int>(DisplayMode::HorizontalAndVertical));
  m_modeButton.AddItem(LoadResourceString(kZenithAndSlope), static_cast<int>(DisplayMode::ZenithAndSlope));
}

void CSimpleShotResults::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_SimpleScrollButton(dx, kModeButton, m_modeButton);
  m_horizontalDistance.Exchange(dx);
  m_secondDistance.Exchange(dx);
}

void CSimpleShotResults::OnInitDialog() {
  CDialogCE::OnInitDialog();
  // One text serves the angles and the distances alike, so the fields look the same until the
  // first shot arrives.
  const QString unset = FormatAngle(kUnset, 0);
  for (const ControlId value : {kHorizontalAngle, kZenith}) SetDlgItemText(value, unset);
  for (CDistanceReadout* distance : {&m_horizontalDistance, &m_secondDistance}) distance->Show(*this, kUnset, unset);
  // Repeated here because the call from the screen's constructor came before the windows existed
  // and could set only the mode and the selected id, not the labels or the visible fields.
  SetDisplayMode(m_mode);
}

CSimpleShotResults::DisplayMode CSimpleShotResults::GetChosenMode() const {
  const int chosen = m_modeButton.GetCurrentItemId();
  // With nothing selected on the button the present mode is returned, so the screen's check on
  // each tick does not mistake an empty selection for a change.
  return chosen == CSimpleScrollButton::kNoItem ? m_mode : static_cast<DisplayMode>(chosen);
}

void CSimpleShotResults::SetDisplayMode(DisplayMode mode) {
  m_mode = mode;
  m_modeButton.SetSelectedId(static_cast<int>(mode));
  // The labels and fields below need their windows. Before they exist the mode is only remembered,
  // and OnInitDialog applies it.
  if (!m_modeButton.IsWindow()) return;
  m_modeButton.SelectItem(static_cast<int>(mode), true);
  const bool zenith = mode == DisplayMode::ZenithAndSlope;
  SetDlgItemText(kSecondLabel, zenith ? kZenithLabel : kHorizontalLabel);
  SetDlgItemText(kThirdLabel, zenith ? kSlopeLabel : kVerticalLabel);
  ShowDlgItem(kZenith, zenith);
  ShowDlgItem(kHorizontalDistance, !zenith);
}

// Fills only the fields of the present mode, so a change of mode has to be followed by another
// call, as in ApplyDisplayMode. The screen calls it with m_shotLock held, since the shot passed is
// m_held itself.
void CSimpleShotResults::ShowShot(const CShotData& shot, bool current, bool secondTarget) {
  SetDlgItemText(kHorizontalAngle, FormatAngleDefault(shot.m_horizontalAngle));
  const double slope = shot.m_reducedSlopeDistance;
  if (m_mode == DisplayMode::ZenithAndSlope) {
    SetDlgItemText(kZenith, FormatAngleDefault(shot.m_zenithAngle));
    m_secondDistance.Show(*this, slope, Marked(FormatOffsetDistance(slope), secondTarget, slope));
  } else {
    // The shown value is the horizontal distance, but the slope distance decides about the mark,
    // so both fields of a shot are marked or unmarked together.
    m_horizontalDistance.Show(*this, shot.m_horizontalDistance,
                              Marked(FormatDistance(shot.m_horizontalDistance), secondTarget, slope));
    m_secondDistance.Show(*this, shot.m_verticalDistance,
                          Marked(FormatVerticalDistance(shot.m_verticalDistance), secondTarget, slope));
    m_horizontalDistance.SetBold(current);
  }
  m_secondDistance.SetBold(current);
}

// The screen.

CSimpleShotDlg::CSimpleShotDlg(const JobHandle& job, const QString& pointName)
    : CSimpleInstrumentScreen(job, kLayout),
      m_pointName(pointName),
      m_description(RememberedRowText(job.Document().NextNames())),
      m_pointRow(pointName),
      m_descriptionRow(pointName) {
  if (IsNoJobMode(m_job)) ShowCancelButton();
  OnClick(kMeasure, [this] { OnMeasure(); });
  // The key has a command of its own because it may stand for the second target, which the button
  // on the screen cannot.
  OnClick(kMeasureKey, [this] { OnMeasureKey(); });
  OnClick(kChangeFace, [this] { ChangeFace(); });
  OnClick(kTurn, [this] {
    // The controls are read first, and an entry that is refused stops the turn.
    if (UpdateData()) RunTurnFromLastShot(m_job);
  });
  OnClick(kSearch, [this] { Search(); });
  OnClick(kSearchLeft, [this] { SearchInMode(1); });
  OnClick(kSearchRight, [this] { SearchInMode(2); });
  OnClick(kTrack, [this] { Track(); });
  OnClick(kStop, [this] { Stop(); });
  OnClick(kSwitchToStake, [this] { SwitchToScreen(kSimpleStakeCommand); });
  OnClick(kStationSetup, [this] { OnStationSetup(); });
  OnClick(kStationCheck, [this] { OnStationCheck(); });
  OnClick(kMeasureAndStore, [this] { OnMeasureAndStore(); });
  OnClick(kTraverse, [this] { OnTraverse(); });
  OnClick(kInstrumentSettings, [this] { OpenInstrumentSettings(); });
  OnClick(kErrorSound, [] { PlayFeedbackSound(FeedbackSound::Error); });
  OnClick(kZeroCircle, [this] { ZeroCircle(); });
  OnClick(kSetCircle, [this] { SetCircle(); });
  OnClick(kOpenJob, [this] { OpenJob(); });
  OnClick(kMainMenu, [this] { ShowMenu(); });
  OnClick(kIdSettings, [this] { OnSettings(); });
  // The panel opens in the remembered mode, so that the first look at its button finds nothing changed.
  m_results.SetDisplayMode(StoredDisplayMode());
}

// The flag is set for the whole run of the screen, so a second screen started meanwhile gets
// Cancel without being shown.
DialogResult CSimpleShotDlg::DoModal() {
  if (g_isOpen) return DialogResult::Cancel;
  g_isOpen = true;
  const DialogResult result = CSimpleInstrumentScreen::DoModal();
  g_isOpen = false;
  return result;
}

void CSimpleShotDlg::DoDataExchange(CDataExchange& dx) {
  CSimpleInstrumentScreen::DoDataExchange(dx);
  DDX_SmartDescription(dx, kDescription, m_descriptionRow, m_description);
  // The other methods read m_pointName, not the row. Code that changes the name through m_pointRow
  // must copy it back, as is done after ProposeNextFreeName.
  DDX_CompoundText(dx, kPoint, m_pointRow, m_pointName);
  DDX_Dialog(dx, kResults, m_results);
  DDX_Text(dx, kSetupText, m_setupText);
  DDX_CompoundControl(dx, kTarget, m_targetRow);
}

void CSimpleShotDlg::OnInitDialog() {
  CSimpleInstrumentScreen::OnInitDialog();
  // Both measure keys arrive as the one command kMeasureKey, and OnMeasureKey asks the handler
  // which of them was pressed. OnDestroy has to undo this registration.
  GetMeasureKeyHandler().RegisterDialog(*this, kMeasureKey, MeasureKey::First | MeasureKey::SecondTarget);
  ShowDlgItem(kMeasure);
  BuildCommandButtons();
  ApplyDisplayMode();
}

void CSimpleShotDlg::OnDestroy() {
  GetMeasureKeyHandler().UnregisterDialog(*this);
  CSimpleInstrumentScreen::OnDestroy();
}

// Runs when the screen opens and again when OpenJob has found a job. It therefore sets each
// control's state for both cases instead of relying on what the dialog started with.
void CSimpleShotDlg::BuildCommandButtons() {
  const bool noJob = IsNoJobMode(m_job);
  // Without a job this screen is all the program shows, so nothing may close it in passing.
  SetCloseWithOthers(!noJob);
  const CommandGroup setup = noJob ? CommandGroup{{kZeroCircle, kZeroCircleText, kZeroCircleIcon},
                                                  {kSetCircle, kSetCircleText, kSetCircleIcon}}
                                   : CommandGroup{{kSwitchToStake, kStakeText, kStakeIcon},
                                                  {kStationSetup, kStationSetupText, kStationSetupIcon},
                                                  {kStationCheck, kStationCheckText, kStationCheckIcon}};
  const CommandGroup store = noJob ? CommandGroup{{kOpenJob, kOpenJobText, kOpenJobIcon}}
                                   : CommandGroup{{kMeasureAndStore, kMeasureAndStoreText, kMeasureAndStoreIcon},
                                                  {kTraverse, kTraverseText, kTraverseIcon}};
  // An instrument with a remote link is offered only the change of face; the others get the turn
  // first and the change of face beside it.
  const CommandGroup face = Can(InstCaps::RemoteLink) ? CommandGroup{{kChangeFace, kChangeFaceText, kChangeFaceIcon}}
                                                      : CommandGroup{{kTurn, kTurnText, kTurnIcon},
                                                                     {kChangeFace, kChangeFaceText, kChangeFaceIcon}};
  // The store commands take the first free button after the setup's.
  std::vector<CommandGroup> groups{setup, Can(InstCaps::CanTurn) ? face : store};
  // The order of the groups is the order of the buttons. With CanTurn and AutoLock there are four:
  // setup, face, search, store. With neither there are two: setup, store. With AutoLock alone the
  // search group comes third, after the store.
  if (Can(InstCaps::AutoLock)) groups.push_back(SearchGroup(kSearchLeft, kSearchRight, kSearch, kTrack, kStop));
  if (Can(InstCaps::CanTurn)) groups.push_back(store);
  PlaceCommandGroups(groups);

  // Nothing is stored without a job, so only the target is asked for.
  EnableDlgItem(kPoint, !noJob);
  ShowDlgItem(kDescription, !noJob);
  ShowDlgItem(kSetupText, !noJob);
  ShowDlgItem(kTarget);
  if (!noJob) RefreshSetupText();
}

void CSimpleShotDlg::RefreshSetupText() {
  // The member is set along with the control because the data exchange writes the member to the
  // screen, and an old text there would come back at the next load.
  m_setupText = GetCurrentSetupText(m_job.Setup(), true);
  SetDlgItemText(kSetupText, m_setupText);
}

void CSimpleShotDlg::ApplyDisplayMode() {
  const CSimpleShotResults::DisplayMode mode = StoredDisplayMode();
  // The panel must have its mode before ShowShot runs below, as the mode selects the fields that
  // are filled.
  m_results.SetDisplayMode(mode);
  iSetDisplayMode(static_cast<int>(mode));
  const std::scoped_lock lock(m_shotLock);
  m_results.ShowShot(m_held, m_distanceCurrent, m_secondTarget);
}

void CSimpleShotDlg::RefreshStatusIcons() {
  // The mode button lies on the panel, which passes nothing on, so the screen looks at it on every tick.
  if (m_results.GetChosenMode() != StoredDisplayMode()) {
    const PauseScope pause(*this);
    // Stored before ApplyDisplayMode, which reads the mode back from the settings; the other way
    // round it would return the button to the old mode.
    GetSettings().m_simpleShot.displayMode = static_cast<int>(m_results.GetChosenMode());
    ApplyDisplayMode();
    return;
  }
  CSimpleInstrumentScreen::RefreshStatusIcons();
}

// Returns a copy made under the lock, so the caller works on one whole shot even if another is
// taken up meanwhile.
CShotData CSimpleShotDlg::GetHeldShot() {
  const std::scoped_lock lock(m_shotLock);
  return m_held;
}

// Takes the angles from the new shot and the reduced distances from kept, which is the new shot if
// it has a reduced slope distance of zero or more and otherwise the old held one. After a distance
// of 25 m, a shot of angles alone thus shows its new angles beside the same 25 m. An unset or
// negative reduced distance counts as none.
void CSimpleShotDlg::OnNewShot(const CShotData& shot) {
  const std::scoped_lock lock(m_shotLock);
  CShotData kept = m_held;
  if (IsSet(shot.m_reducedSlopeDistance) && shot.m_reducedSlopeDistance >= 0) {
    // Only the fast mode makes an arriving distance current here. In the other modes that is left
    // to MeasureAndHold, which sets the flag before it calls this method.
    if (m_edmMode.m_fast) m_distanceCurrent = true;
    kept = shot;
    m_lastDistance = Clock::now();
    // A new distance has not been put to the surveyor yet, so the earlier consent must not carry
    // over to it.
    m_heldDistanceKept = false;
  } else if ((m_edmMode.m_fast || IsNoJobMode(m_job)) && Clock::now() - m_lastDistance > kHeldDistanceLifetime) {
    // The old distance stays on the panel but loses its bold type, and storing will need a new
    // measurement. With a job open and the fast mode off, age alone does not end a distance.
    m_distanceCurrent = false;
  }
  // Saved before m_held is overwritten. It is the last resort for a shot that brings a reduced
  // distance but no raw one, where kept has no raw distance to give either.
  const double rawDistance = m_held.m_slopeDistance;
  m_held = shot;
  m_held.m_reducedSlopeDistance = kept.m_reducedSlopeDistance;
  m_held.m_horizontalDistance = kept.m_horizontalDistance;
  m_held.m_verticalDistance = kept.m_verticalDistance;
  m_held.m_groundHorizontalDistance = kept.m_groundHorizontalDistance;
  // A shot of angles keeps the distance measured before it.
  if (!IsSet(shot.m_slopeDistance))
    m_held.m_slopeDistance = IsSet(kept.m_slopeDistance) ? kept.m_slopeDistance : rawDistance;
  m_results.ShowShot(m_held, m_distanceCurrent, m_secondTarget);
  const CSmartTarget* second =
      m_secondTarget ? m_job.Setup().GetTargetStore().FindByName(QString::fromLatin1(CSmartTarget::kSecondKeyName))
                     : nullptr;
  // The instrument's own display only: a shot that the grid cannot scale leaves it showing what it showed, and the
  // results show the held shot.
  std::ignore = ReduceShotForDisplay(m_job.Setup(), m_held, second);
}

void CSimpleShotDlg::OnDeliveredShot(const CShotData& delivered) {
  CShotData shot = delivered;
  // Both angles are needed; a shot lacking either leaves the held shot and its display as they
  // were.
  if (!IsSet(shot.m_horizontalAngle) || !IsSet(shot.m_zenithAngle)) return;
  // For the display: a shot that cannot come down on the grid is left without its reduced values, and the store,
  // which reduces it again, refuses it.
  if (IsSet(shot.m_slopeDistance)) std::ignore = m_job.Setup().ReduceShot(shot, m_job.Setup().GetCurrentTarget());
  OnNewShot(shot);
}

void CSimpleShotDlg::ForgetHeldDistance() {
  const std::scoped_lock lock(m_shotLock);
  // Only the raw distance is unset. The reduced values remain for the display, and the cleared
  // flag below is what keeps them from being stored.
  m_held.m_slopeDistance = kUnset;
  m_distanceCurrent = false;
  m_heldDistanceKept = false;
}

bool CSimpleShotDlg::MeasureAndHold() {
  CShotData shot(kShotEverything);
  if (!CCorvaneApp::TakeShot(shot, false, true, true, true, m_pointName)) {
    ForgetHeldDistance();
    return false;
  }
  // Both flags are set before OnNewShot, which draws the panel with them; set later, the shot
  // would first appear with the mark and type of the one before.
  m_secondTarget = false;
  m_distanceCurrent = true;
  OnNewShot(shot);
  // The shared shot command put a doubtful distance to the surveyor, who kept it.
  const std::scoped_lock lock(m_shotLock);
  // Has to come after OnNewShot, which clears this flag for each shot that has a distance.
  m_heldDistanceKept = true;
  return true;
}

void CSimpleShotDlg::OnMeasure() {
  const PauseScope pause(*this);
  // With measureKey at 1 measuring also stores. The command finds the distance current and does
  // not measure a second time.
  if (MeasureAndHold() && GetSettings().m_simpleShot.measureKey == 1 && !IsNoJobMode(m_job))
    SendCommand(kMeasureAndStore);
}

void CSimpleShotDlg::OnMeasureKey() {
  const PauseScope pause(*this);
  const bool secondKey = GetMeasureKeyHandler().IsSecondKeyActive();
  // Only the first key measures to the target chosen in the row, so only then is the row read.
  if (!secondKey) m_targetRow.UpdateData();
  if (!MeasureAndHold()) return;
  // Set after measuring because MeasureAndHold clears it.
  m_secondTarget = secondKey;
  // The second key stores whatever measureKey says, provided that a job is open.
  if ((secondKey || GetSettings().m_simpleShot.measureKey == 1) && !IsNoJobMode(m_job)) SendCommand(kMeasureAndStore);
}

void CSimpleShotDlg::OnMeasureAndStore() {
  const PauseScope pause(*this);
  // The setup text is refreshed on refusal too, since the setup may have changed before the
  // surveyor gave up.
  if (!EnsureStationSetup(true)) return RefreshSetupText();
  RefreshSetupText();
  // Must be set before UpdateData, which reads the name and so meets the rule for one already
  // taken.
  m_pointRow.m_takenName = TakenName::OfferOverwriteByMeasurement;
  if (!UpdateData()) return;
  // A distance still current is stored as held; only an old or missing one is measured first.
  if (!m_distanceCurrent && !MeasureAndHold()) return;
  // A new name is proposed only after a successful store, so a failed attempt can be repeated
  // under the same name.
  if (StoreHeldShot(false)) m_pointRow.ProposeNextFreeName();
  m_pointName = m_pointRow.GetPointName();
}

void CSimpleShotDlg::OnTraverse() {
  const PauseScope pause(*this);
  if (IsAnyDialogModal()) {
    MessageBoxById(kTraverseWhileModal);
    return;
  }
  if (!EnsureStationSetup(true)) return RefreshSetupText();
  RefreshSetupText();
  // A taken name is accepted for this one reading, as the traverse may go on to a point that
  // already exists. The usual rule is put back before the result is looked at, so a refused
  // reading does not leave the row accepting taken names.
  m_pointRow.m_takenName = TakenName::Accept;
  const bool isRead = UpdateData();
  m_pointRow.m_takenName = TakenName::OfferOverwriteByMeasurement;
  if (!isRead) return;
  ExistingPointAction entry = ExistingPointAction::None;
  CTraverseNow where(m_job.Traverse(), m_pointName, entry);
  const DialogResult chosen = where.DoModal();
  // Ok means that the next point must first be measured and stored as a foresight. Traversing to a
  // listed point skips both, and any other answer ends the command with nothing stored.
  if (chosen == DialogResult::Ok) {
    m_pointRow.SetPointName(m_pointName);
    if (!MeasureAndHold()) return;
    if (!StoreHeldShot(true)) return;
  } else if (chosen != CTraverseNow::kTraverseToListedPoint) {
    return;
  }
  // Both ways meet here: the name is that of the point just stored or of the listed one. Without a
  // record there is nothing to set up on.
  CPointRecord* next = m_job.Document().GetPointDatabase().FindPointByName(m_pointName);
  if (!next) return;
  auto* wizard = new CStationSetupWizard(m_job, StationSetupMode::OnGivenPoint, next->GetName());
  // The wizard deletes itself, so it must be made with new and must not be deleted here.
  wizard->SetAutoDelete();
  // The traverse grows only if the wizard was finished and the occupied point is this very record,
  // so a setup abandoned or made elsewhere adds no station.
  if (wizard->DoModal() == DialogResult::Ok && m_job.Setup().GetOccupiedPoint() == next)
    m_job.Traverse().AddStation(*next);
  RefreshSetupText();
  LoadControls();
  m_pointRow.ProposeNextFreeName();
  m_pointName = m_pointRow.GetPointName();
}

// Works on a copy of the held shot. On each failure it returns before the current flag is cleared,
// so the surveyor can correct the cause and store the same distance without measuring again.
bool CSimpleShotDlg::StoreHeldShot(bool traverse) {
  CShotData shot = GetHeldShot();
  const bool keptAsMeasured = [this] {
    const std::scoped_lock lock(m_shotLock);
    return m_heldDistanceKept;
  }();
  shot.m_flags = kShotEverything;
  const CSmartTarget* target = m_job.Setup().GetCurrentTarget();
  // The shot is reduced again, as the target or the setup may have changed since it was measured.
  if (IsSet(shot.m_horizontalAngle) && IsSet(shot.m_zenithAngle) && IsSet(shot.m_slopeDistance)) {
    // One that cannot come down on the grid, its station's scale factor unknown, loses its reduced values, and the
    // check below refuses to store it.
    std::ignore = m_job.Setup().ReduceShot(shot, target);
  }
  const bool complete = IsSet(shot.m_reducedSlopeDistance) && IsSet(shot.m_slopeDistance) &&
                        IsSet(shot.m_horizontalDistance) && IsSet(shot.m_verticalDistance);
  // Both conditions count: a complete shot may be too old or already stored, and a current one may
  // have lost its reduced values just above.
  if (!m_distanceCurrent || !complete) {
    PlayFeedbackSound(FeedbackSound::Warning);
    MessageBoxById(kNoCurrentDistance);
    return false;
  }
  // A distance that the surveyor kept as it was measured is not put to him again, where a second No dropped it.
  if (!(keptAsMeasured ? CCorvaneApp::HasValuesForMode(shot) : CCorvaneApp::CheckShotForMode(shot))) return false;

  CNewTrssPoint point(m_job.Document(), m_pointName, m_description, shot);
  // The same target that the shot was reduced with, so that the point's record and its distances
  // agree.
  point.m_target = target;
  point.m_isSideshot = !traverse;
  point.m_isTraverseForesight = traverse;
  // A traverse point asks for its description in any case; a sideshot does so only if the setting
  // wants it.
  point.m_prompts.description = traverse || GetSettings().m_surveying.promptDesc;
  if (traverse) {
    point.m_description = LoadResourceString(kForesightDescription);
    // The fixed foresight text must not be offered as the description of later points.
    point.m_rememberDescription = false;
  }
  TakeDescriptionRow(point, m_descriptionRow, PromptGroup::Surveying);
  if (!JobPointStore(m_job.Document()).PromptForPointData(point)) return false;
  const CPointRecord* stored = JobPointStore(m_job.Document()).StorePoint(point);
  if (!stored) {
    // No record came back, so the point itself reports a failed write; the row and the held
    // distance stay for another try.
    point.ReportIfNotWritten();
    return false;
  }
  BlankRowAttributes(m_descriptionRow);
  // After a foresight the row keeps the description meant for the sideshots.
  if (!traverse) {
    m_description = m_descriptionRow.TextForNextPoint(stored->GetDescription());
    // The row keeps what was typed in it, but for a code's linework command, which was for this point alone.
    if (m_descriptionRow.IsFeatureCodeMode()) m_descriptionRow.SetDescriptionText(m_description);
    RememberRowText(m_job.Document().NextNames(), m_description);
  }
  if (GetSettings().m_descriptions.addNewDescription && !stored->GetDescription().isEmpty()) {
    m_job.Document().GetDescriptionDatabase().AddDescription(stored->GetDescription());
  }
  // Prevents one measurement from being stored as two points: the next store command measures
  // again unless a new distance has become current by then. The panel is redrawn below to take the
  // bold type away.
  m_distanceCurrent = false;
  const std::scoped_lock lock(m_shotLock);
  m_results.ShowShot(m_held, m_distanceCurrent, m_secondTarget);
  return true;
}

void CSimpleShotDlg::OnStationSetup() {
  const PauseScope pause(*this);
  // A known backsight opens the wizard on the existing setup, otherwise it runs in full. The point
  // name offered is the next free one in the job, not the name in this screen's row.
  auto* wizard = new CStationSetupWizard(
      m_job, m_job.Document().GetNextPointName({}),
      m_job.Setup().IsBacksightKnown() ? StationSetupMode::SetupExists : StationSetupMode::Full);
  wizard->SetAutoDelete();
  std::ignore = wizard->DoModal();  // the screen keeps or drops its own work either way
  RefreshSetupText();
}

void CSimpleShotDlg::OnStationCheck() {
  const PauseScope pause(*this);
  // The check compares against a backsight, so without one there is only the error sound, and
  // EnsureStationSetup is not reached.
  if (!m_job.Setup().IsBacksightKnown() || !EnsureStationSetup(false)) {
    PlayFeedbackSound(FeedbackSound::Error);
    return;
  }
  CStationCheckWizard check(m_job);
  std::ignore = check.DoModal();  // the screen keeps or drops its own work either way
  RefreshSetupText();
}

void CSimpleShotDlg::OnSettings() {
  const PauseScope pause(*this);
  const bool noJob = IsNoJobMode(m_job);
  // What was typed is read into the members first, because LoadControls below fills the controls
  // from them again and would lose it.
  if (!noJob && !UpdateDataWithMode(true)) return;
  OpenProgramSettings(noJob ? settings_pages::kUnits | settings_pages::kFormat
                            : settings_pages::kSurveying | settings_pages::kQuickShot);
  // The settings pages may have changed the display mode, so it is read and applied anew.
  ApplyDisplayMode();
  LoadControls();
}

bool CSimpleShotDlg::OnInstrumentMessage(Param code, Param value) {
  switch (static_cast<InstrumentEvent>(code.As<int>())) {
    case InstrumentEvent::TargetChanged:
      // The events handled in this switch are not passed on to the base class; the rest are.
      OnTargetChanged(static_cast<TargetTypes>(value.As<int>()));
      return false;
    case InstrumentEvent::OverTilt:
    case InstrumentEvent::Connected:
      // The program's notice opens the compensator, which this screen lets cover it once.
      if (IsNoJobMode(m_job)) SetCloseWithOthers(true);
      return false;
    default:
      return CSimpleInstrumentScreen::OnInstrumentMessage(code, value);
  }
}

bool CSimpleShotDlg::CanCloseAll(bool opening) {
  if (IsNoJobMode(m_job) && AreAllClosableTogether()) {
    // The permission is used up here: it was granted for one notice or command, and the next one
    // has to grant it again. With a job open the base class decides instead.
    SetCloseWithOthers(false);
    if (opening) StopContinuousMeasuring();
    return true;
  }
  return CSimpleInstrumentScreen::CanCloseAll(opening);
}

void CSimpleShotDlg::OnCancel() {
  if (!IsNoJobMode(m_job)) return CSimpleInstrumentScreen::OnCancel();
  if (!ConfirmExit()) return;
  // Goes past CSimpleInstrumentScreen's own handling straight to the plain dialog, and leaves the
  // program only after the dialog has been told to close.
  CDialogCE::OnCancel();
  CCorvaneApp::LeaveWithoutJob();
}

void CSimpleShotDlg::ZeroCircle() {
  const PauseScope pause(*this);
  if (MessageBoxByIdType(kZeroCircleQuestion, MessageStyle::OkCancel) != DialogResult::Ok) return;
  if (!iSetCircle(iGetInstrument(), 0)) CCorvaneApp::ShowInstrumentError();
}

void CSimpleShotDlg::SetCircle() {
  const PauseScope pause(*this);
  CPrompter prompter(PromptKind::Angle);
  prompter.m_strTitle = LoadResourceString(kSetCircleTitle);
  prompter.m_strPrompt = LoadResourceString(kSetCircleLabel);
  if (prompter.DoModal() != DialogResult::Ok) return;
  if (!iSetCircle(iGetInstrument(), prompter.m_dValue)) CCorvaneApp::ShowInstrumentError();
}

void CSimpleShotDlg::OpenJob() {
  const PauseScope pause(*this);
  CCorvaneApp* app = GetApp();
  // If the surveyor returns without a job, the screen goes on as it was, still without storing.
  if (!app || !app->ShowWelcomeUntilJob()) return;
  // From here on the screen measures into the job.
  BuildCommandButtons();
  // The name given at construction was formed without this job, so the row takes the next free one
  // from its points.
  m_pointRow.SetPointName(m_job.Document().GetNextPointName(m_job.Document().NextNames().currentPoint));
  m_pointName = m_pointRow.GetPointName();
  m_pointRow.UpdateData(false);
  m_targetRow.UpdateData(false);
  setFocus();
  // A distance measured before the job was open stays visible but has to be measured again before
  // it can be stored.
  m_distanceCurrent = false;
  const std::scoped_lock lock(m_shotLock);
  m_results.ShowShot(m_held, m_distanceCurrent, m_secondTarget);
}

void CSimpleShotDlg::ShowMenu() {
  if (!IsNoJobMode(m_job)) {
    PostToMainWindow(kMainMenu);
    return;
  }
  Menu menu;
  const auto add = [&menu](ControlId command, TextId text) { menu.AppendItem(command, LoadResourceString(text)); };
  add(kCompensator, kCompensatorText);
  const bool smart = Can(InstCaps::SmartConnection);
  // Over a smart connection tracking is offered only to an instrument that needs no lock for it,
  // and over others to one with AutoLock. An instrument with AutoLock alone on a smart connection
  // therefore gets the stop and track light items below but not this one.
  if ((smart && Can(kTracksWithoutLock)) || (!smart && Can(InstCaps::AutoLock))) add(kTrackCommand, kTrackText);
  if (Can(InstCaps::AutoLock) || Can(kTracksWithoutLock)) {
    add(kStopCommand, kStopText);
    add(kTrackLightOn, kTrackLightOnText);
    add(kTrackLightOff, kTrackLightOffText);
  }
  add(kAbout, kAboutText);
  const QSize size = menu.sizeHint();
  // Centres the menu on the pointer: a menu of 200 by 300 with the pointer at (400, 500) opens at
  // (300, 350). Closing it without a choice gives an empty result and runs nothing.
  if (const std::optional<ControlId> choice = menu.Choose(QCursor::pos() - QPoint(size.width(), size.height()) / 2)) {
    RunInstrumentCommand(*choice);
  }
}

void CSimpleShotDlg::RunInstrumentCommand(ControlId command) {
  Window* main = Window::FromHandle(GetMainWindow());
  if (!main) return;
  // Lets the command's own dialog cover this screen, and has to be set before the command is sent.
  SetCloseWithOthers(true);
  // A command to the main window, which reports its own refusals.
  std::ignore = main->SendCommand({command, Notification::HardwareKey});
  // Set from the job state and not simply to false, as a screen with a job may always be closed
  // with the others. CanCloseAll may already have taken the permission back.
  SetCloseWithOthers(!IsNoJobMode(m_job));
}

void CSimpleShotDlg::OnTargetChanged(TargetTypes type) {
  {
    // The lock is held only for the held shot and released before the row is updated and the
    // target type followed.
    const std::scoped_lock lock(m_shotLock);
    // The time of the last distance decides whether it belongs to the former target; the current
    // flag falls only if the distance was really dropped.
    if (ForgetHeldDistanceSince(m_lastDistance, kDistanceBeforeTargetChange)) m_distanceCurrent = false;
  }
  m_targetRow.UpdateData(false);
  FollowTargetType(type);
}

void RunSimpleShot(const JobHandle& job) {
  // The screen open already stays the only one; a second, refused, would never be shown to delete itself.
  if (g_isOpen) return;
  // The first name proposed is the next free one after the job's current point.
  auto* screen = new CSimpleShotDlg(job, job.Document().GetNextPointName(job.Document().NextNames().currentPoint));
  screen->SetAutoDelete();
  std::ignore = screen->DoModal();  // the screen keeps or drops its own work either way
}

}  // namespace corvane
