/*
 * Guides the surveyor to the wizard's design location and stores what was staked there. Measuring
 * fills the shot, ComputeGuidance turns it into moves and elevations, and ShowValues puts these on
 * the screen. The store, design-distance and skip buttons set a mode and go through the wizard's
 * Next, where OnWizardNext uses that mode to store or pass over the point and to choose the
 * following page. The design point, design location and description belong to the wizard.
 * IsPageAvailable clears the previous measurement on entry, and leaving or destroying the page
 * gives back the measure key and the track light.
 */
#include "corvane/stakeout/ui/wizard/stake_gun.h"

#include <cmath>

#include "corvane/controls/prompters/prompter.h"
#include "corvane/core/tolerances.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/editors/ui/store_point_no_shot_dialog.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/point_naming.h"
#include "corvane/frame/application.h"
#include "corvane/jobdata/builders/new_cogo_point.h"
#include "corvane/jobdata/builders/new_stakeout_point.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/routines/ui/measure_key_handler.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/stakeout/ui/pages/pick_station_offset.h"
#include "corvane/stakeout/ui/pages/remote_staking_dialog.h"
#include "corvane/stakeout/ui/pages/stake_solved.h"
#include "corvane/stakeout/ui/road/stake_road.h"
#include "corvane/stakeout/ui/slope/staking_results_dialog.h"
#include "corvane/stakeout/ui/wizard/instrument_staking_dialog.h"
#include "corvane/stakeout/ui/wizard/stake_wizard_base.h"
#include "corvane/stakeout/wizard/stake_measurement.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/angles.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/dialog_messages.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "jobfile/records/job_records.h"

namespace corvane {
namespace {

/// The moves, elevations and distances name their unit.
constexpr TextForm kReadOut{.withUnit = true};
constexpr ControlId kMeasure{606};
constexpr ControlId kStore{478};
constexpr ControlId kStoreAtDesignDistance{922};
constexpr ControlId kSkip{923};
constexpr ControlId kStoreAsPoint{1191};
constexpr ControlId kTurn{967};
constexpr ControlId kEditDesignElevation{1173};
constexpr ControlId kReference{1312};
constexpr ControlId kEdmMode{1224};
constexpr ControlId kEdmLabel{1704};
constexpr ControlId kTarget{2953};

constexpr ControlId kHorizontalAngle{924};
constexpr ControlId kZenith{880};
constexpr ControlId kSlopeDistance{925};
constexpr ControlId kMeasuredElevation{911};
constexpr ControlId kCutFill{909};
constexpr ControlId kInOut{611};
constexpr ControlId kLeftRight{906};
constexpr ControlId kLeftRightCaption{903};
constexpr ControlId kCutFillCaption{896};
constexpr ControlId kInOutCaption{901};
constexpr ControlId kDesignElevation{1174};

constexpr TextId kIn{2997};
constexpr TextId kOut{2796};
constexpr TextId kRight{2680};
constexpr TextId kLeft{1734};
constexpr TextId kCut{1800};
constexpr TextId kFill{1135};
constexpr TextId kFromRod{1397};
constexpr TextId kFromInstrument{2354};
constexpr TextId kRemoteMeasure{3119};
constexpr TextId kTargetHeightChanged{1240};
constexpr TextId kNoDistanceForDesignDistance{1567};
constexpr TextId kNoDistanceForPoint{2838};
constexpr TextId kNoStoreWithoutShot{1658};
constexpr TextId kCannotTurn{3117};
constexpr TextId kDesignElevationPrompt{2463};
constexpr TextId kMovedOut{6409};
constexpr TextId kMovedIn{6774};

constexpr MessageId kMsgSettingsChanged{0x8002};
// The largest change of target height that still counts as the same height in CheckTargetHeight.
constexpr double kSameHeight = 0.001;

const QString kNoValue = QStringLiteral("---");

// Asks the current instrument at each call, so the answer follows a change of instrument while the
// page exists.
bool Can(InstCaps query) {
  return iGetCaps(iGetInstrument(), query) != 0;
}

/// A remote or instrument-guided stake measures by itself and has no measure key of the page.
bool MeasuresByItself() {
  return Can(InstCaps::RemoteControl) || Can(InstCaps::ShowsStakeout);
}

bool HasOwnTrackLight() {
  return Can(InstCaps::StakingTrackLight) && !Can(InstCaps::ManagesRemoteStaking);
}

}  // namespace

CStakeGun::CStakeGun(DialogId layout) : CWizardCEPage(layout) {
  m_shot.Invalidate();
  OnClick(kMeasure, [this] { Measure(); });
  OnClick(kStore, [this] { StoreWithMode(StakeStoreMode::Store); });
  OnClick(kStoreAtDesignDistance, [this] { StoreWithMode(StakeStoreMode::StoreAtDesignDistance); });
  // A skip stores nothing and so does not close the wizard itself; clearing the flag also keeps a
  // later store from closing it.
  OnClick(kSkip, [this] {
    m_closeAfterStore = false;
    StoreWithMode(StakeStoreMode::Skip);
  });
  OnClick(kStoreAsPoint, [this] { StoreAsPoint(); });
  OnClick(kTurn, [this] { TurnToTarget(); });
  OnClick(kEditDesignElevation, [this] { EditDesignElevation(); });
  OnMessage(CEdmModeButton::kMsgEdmModeChanged, [this](Param, Param mode) {
    OnEdmModeChosen(*mode.As<const CEdmMode*>());
    return true;
  });
  OnMessage(kMsgSettingsChanged, [this] {
    // The settings may tell the way to the rod from the other end; the button says which.
    ShowReference();
    ComputeGuidance();
    ShowValues();
    return true;
  });
}

CStakeGun::~CStakeGun() = default;

// Valid only while a stake wizard holds the page: with a wizard of another type the reference cast
// throws std::bad_cast.
CStakeWizardBaseClass& CStakeGun::Wizard() const {
  return dynamic_cast<CStakeWizardBaseClass&>(*GetWizard());
}

void CStakeGun::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_CompoundControl(dx, kTarget, m_targetRow);
  DDX_EdmModeButton(dx, kEdmMode, m_edmButton, m_edmMode);
  DDX_Text(dx, kHorizontalAngle, m_horizontalAngle);
  DDX_Text(dx, kZenith, m_zenith);
  DDX_Text(dx, kSlopeDistance, m_slopeDistance);
  DDX_Text(dx, kMeasuredElevation, m_measuredElevation);
  DDX_Text(dx, kCutFill, m_cutFill);
  DDX_Text(dx, kInOut, m_inOutValue);
  DDX_Text(dx, kLeftRight, m_leftRight);
  DDX_Text(dx, kLeftRightCaption, m_leftRightCaption);
  DDX_Text(dx, kCutFillCaption, m_cutFillCaption);
  DDX_Text(dx, kInOutCaption, m_inOutCaption);
  DDX_Text(dx, kDesignElevation, m_designElevation);
}

void CStakeGun::OnInitDialog() {
  SetAppWindow();
  CWizardCEPage::OnInitDialog();
  if (Can(InstCaps::RemoteControl)) {
    SetDlgItemText(kMeasure, LoadResourceString(kRemoteMeasure));
    ShowDlgItems({kEdmMode, kEdmLabel}, false);
  }
  if (!Can(InstCaps::CanTurn) || Can(InstCaps::RemoteLink)) ShowDlgItem(kTurn, false);
}

// Always accepts the page and uses the call to prepare it for the current design location. What
// the last point left behind must be reset here; the unset target height, for one, lets
// CheckTargetHeight pass until a new measurement records its own.
bool CStakeGun::IsPageAvailable(bool /*forward*/) {
  ClearValues();
  m_storeMode = StakeStoreMode::Store;
  m_measuredLocation = CLocation::InitNull();
  m_zeroStakeoutData = false;
  m_trackLightOn = false;
  m_inOut = 0;
  m_shotTargetHeight = kUnset;
  const CLocation& design = Wizard().m_designLocation;
  m_designElevation = design.HasElevation() ? FormatElevation(design.z, kReadOut) : QString();

  const InstrumentHandle instrument = iGetInstrument();
  if (GetSettings().m_stake.startCoarse && !Can(InstCaps::KeepsEdmModeForStaking)) {
    // Staking starts coarse only where the instrument takes it; the mode read next shows what it took.
    std::ignore = iSetToFastEdmMode(instrument);
  }
  ReadEdmMode();
  // Requests a single iZeroStakeoutData call, which Measure makes after its first completed shot
  // and then forgets.
  if (Can(InstCaps::ShowsStakeout)) m_zeroStakeoutData = true;

  const std::optional<StakeStation> station = GetStakeStation(Wizard().Job().Setup());
  const bool elevations = station && GivesElevations(*station);
  EnableDlgItem(kEditDesignElevation, elevations);
  // A station without an elevation gives none to the rod, so there is no cut or fill to tell.
  ShowDlgItems({kEditDesignElevation, kDesignElevation, kMeasuredElevation, kCutFillCaption, kCutFill}, elevations);
  ShowReference();
  ShowValues();

  if (!MeasuresByItself()) {
    // The page can be prepared again without having been left, so the flag keeps it from
    // registering twice; ReleaseInstrument clears it.
    if (!m_measureKeyRegistered) GetMeasureKeyHandler().RegisterDialog(*this, kMeasure, MeasureKey::First);
    m_measureKeyRegistered = true;
    if (HasOwnTrackLight()) m_trackLightOn = iStakingTracklight(instrument, TrackLightStates::NoGuidance);
  }
  // Such an instrument leads the surveyor itself, so measuring starts as soon as the page is shown.
  if (IsWindow() && (MeasuresByItself() || Can(InstCaps::ManagesRemoteStaking))) PostCommand(kMeasure);
  return true;
}

// Invalidates the shot along with the texts, so that figures no longer shown cannot be stored. The
// screen keeps the old texts until ShowValues is called.
void CStakeGun::ClearValues() {
  m_shot.Invalidate();
  for (QString* text : {&m_horizontalAngle, &m_zenith, &m_slopeDistance, &m_measuredElevation, &m_cutFill,
                        &m_inOutValue, &m_leftRight}) {
    *text = kNoValue;
  }
  m_leftRightCaption = LoadResourceString(kRight);
  m_cutFillCaption = LoadResourceString(kCut);
  m_inOutCaption = LoadResourceString(kIn);
}

// The values may be set before the page has a window; there are no controls to load then.
void CStakeGun::ShowValues() {
  if (IsWindow()) LoadControls();
}

// The two settings run in opposite senses, hence the negation. With referenceFromGunToRodNonRemote
// set, an instrument not operated from the rod gives false, and the moves are told from the
// instrument.
bool CStakeGun::IsReferenceFromRod() const {
  const StakeSettings& stake = GetSettings().m_stake;
  return Can(InstCaps::OperatedFromRod) ? stake.referenceFromRodToGunRemote : !stake.referenceFromGunToRodNonRemote;
}

void CStakeGun::ShowReference() {
  SetDlgItemText(kReference, LoadResourceString(IsReferenceFromRod() ? kFromRod : kFromInstrument));
}

// When the instrument reports no mode, the last known one is kept.
void CStakeGun::ReadEdmMode() {
  if (const std::optional<CEdmMode> mode = iGetEdmMode(iGetInstrument())) m_edmMode = *mode;
}

// A zero or negative distance counts as none. Guidance and both ways of storing the shot depend on
// this test.
bool CStakeGun::HasShotDistance() const {
  return IsSet(m_shot.m_reducedSlopeDistance) && m_shot.m_reducedSlopeDistance > 0;
}

// Returns false when no shot was obtained. The flag plain becomes true only for an ordinary shot
// taken without a staking dialog; Measure then also updates the companion page and the track
// light.
bool CStakeGun::TakeStakeShot(CShotData& shot, bool& plain) {
  plain = false;
  const JobHandle& job = Wizard().Job();
  const CPointRecord* design = Wizard().m_designPoint;
  const QString name =
      design ? design->GetName() : job.Document().GetNextPointName(job.Document().NextNames().currentPoint);
  if (Can(InstCaps::RemoteControl) || Can(InstCaps::ManagesRemoteStaking)) {
    CRemoteStakingDlg staking(job, design, Wizard().m_designLocation,
                              job.Document().GetNextPointName(job.Document().NextNames().currentPoint), this);
    if (const auto* road = dynamic_cast<const CStakeRoadWizard*>(&Wizard())) {
      staking.SetRoadSection(road->m_station, road->m_choice);
    }
    if (staking.DoModal() != DialogResult::Ok || !staking.HasShot()) return false;
    shot = staking.GetShot();
    return true;
  }
  if (Can(InstCaps::ShowsStakeout) && !Can(InstCaps::RemoteControl) && !Can(InstCaps::ManagesRemoteStaking)) {
    // The point the last list stake handed over is not what a map pick, a line or a road sets out.
    CInstrumentStakingDlg staking(job, Wizard().m_designLocation, design ? design->GetName() : Wizard().m_description,
                                  this);
    // The shot is taken only after the guiding dialog ends with OK; cancelling it leaves the
    // instrument unasked.
    return staking.DoModal() == DialogResult::Ok && CCorvaneApp::TakeShot(shot, false, true, false, true, name);
  }
  if (!CCorvaneApp::TakeShot(shot, false, true, false, true, name)) return false;
  plain = true;
  return true;
}

void CStakeGun::Measure() {
  if (!UpdateData()) return;
  CShotData shot(kShotEverything);
  bool plain = false;
  // A cancelled or failed measurement ends here, before m_shot is touched, so the previous shot
  // and its guidance remain usable.
  if (!TakeStakeShot(shot, plain)) return;
  if (plain && m_companionSolutionPage) {
    // The companion page gets the design before the shot, because its summary compares the two.
    m_companionSolutionPage->m_designPoint = Wizard().m_designPoint;
    m_companionSolutionPage->m_designLocation = Wizard().m_designLocation;
    m_companionSolutionPage->SetMeasuredShot(shot, Wizard().m_designLocation);
    m_companionSolutionPage->UpdateMeasuredSummary();
  }
  m_shot = shot;
  m_horizontalAngle = FormatAngleDefault(m_shot.m_reducedHorizontalAngle);
  m_zenith = FormatAngleDefault(m_shot.m_reducedZenithAngle);
  m_slopeDistance = FormatOffsetDistance(m_shot.m_reducedSlopeDistance, kReadOut);
  ComputeGuidance();
  ShowValues();
  // Has to follow ComputeGuidance, which sets the m_inOut that picks the light's state.
  if (plain) DriveTrackLight();
  // The instrument's own stakeout display only helps: the page guides.
  if (std::exchange(m_zeroStakeoutData, false)) std::ignore = iZeroStakeoutData(iGetInstrument());
}

// Works from the shot already held, so it can run again after a change of settings or design
// elevation without measuring. Without a distance or a station it returns and leaves the texts as
// they were.
void CStakeGun::ComputeGuidance() {
  if (!HasShotDistance()) return;
  const std::optional<StakeStation> station = GetStakeStation(Wizard().Job().Setup());
  if (!station) return;
  CStakeWizardBaseClass& wizard = Wizard();
  const std::optional<PointStakeGuidance> guidance =
      ComputePointStakeGuidance(*station, wizard.m_designLocation, m_shot, IsReferenceFromRod());
  // Blanked before anything is computed, since the guidance may come without an elevation or cut
  // and fill, and the old figures would otherwise stay beside the new moves.
  m_measuredElevation = m_cutFill = kNoValue;
  m_cutFillCaption = LoadResourceString(kCut);
  if (!guidance) return;
  m_inOut = guidance->inOut;
  // The sign goes into the caption and the value is shown without it: -0.25 reads as 0.25 out,
  // unless footBehind turns the caption to in.
  m_inOutCaption = LoadResourceString(guidance->footBehind || m_inOut >= 0 ? kIn : kOut);
  m_leftRightCaption = LoadResourceString(guidance->right ? kRight : kLeft);
  if (IsSet(guidance->measuredElevation)) m_measuredElevation = FormatElevation(guidance->measuredElevation, kReadOut);
  if (IsSet(guidance->cutFill)) {
    // Positive is cut and negative is fill, so -0.40 is shown as 0.40 under the fill caption.
    m_cutFill = FormatVerticalDistance(std::abs(guidance->cutFill), kReadOut);
    if (guidance->cutFill < 0) m_cutFillCaption = LoadResourceString(kFill);
  }
  wizard.m_lastElevation = guidance->measuredElevation;
  m_inOutValue = FormatDistance(std::abs(m_inOut), kReadOut);
  m_leftRight = FormatDistance(guidance->leftRight, kReadOut);
  m_measuredLocation = guidance->measured;
  // Kept with the result so that CheckTargetHeight can tell later whether the height has changed
  // since.
  m_shotTargetHeight = station->targetHeight;
}

void CStakeGun::DriveTrackLight() {
  if (!HasOwnTrackLight()) return;
  const InstrumentHandle instrument = iGetInstrument();
  const std::optional<double> tolerance = iStakingTracklightTolerance(instrument);
  if (!tolerance) return;
  // The limits themselves count as on line. With a tolerance of 0.02, an m_inOut of 0.02 stays on
  // line, 0.05 is the positive side and -0.03 the negative side.
  TrackLightStates state = TrackLightStates::OnLine;
  if (m_inOut < -*tolerance) state = TrackLightStates::NegativeSide;
  if (m_inOut > *tolerance) state = TrackLightStates::PositiveSide;
  // The track light only helps: the screen shows the guidance.
  std::ignore = iStakingTracklight(instrument, state);
  // Set whatever the call returned, so that ReleaseInstrument will switch the light off in any
  // case.
  m_trackLightOn = true;
}

// The measured elevation rests on the target height of its time, so a different height now makes
// the result stale. Measured at 1.500, a height of 1.5005 passes, while 1.600 clears the
// measurement and returns false. If either height is unset there is nothing to compare and the
// check passes.
bool CStakeGun::CheckTargetHeight() {
  const double now = Wizard().Job().Setup().GetTargetHeight();
  if (!IsSet(m_shotTargetHeight) || !IsSet(now) || std::abs(now - m_shotTargetHeight) <= kSameHeight) return true;
  MessageBoxById(kTargetHeightChanged);
  ClearValues();
  ShowValues();
  return false;
}

QString CStakeGun::MakeStakeName() const {
  const CPointRecord* design = Wizard().m_designPoint;
  const CCorvaneDoc& job = Wizard().Job().Document();
  QString name = MakeDerivedPointName(job, design ? design->GetName() : QString(), job.NextNames().currentPoint);
  // An empty derived name falls back to the job's next point name.
  return name.isEmpty() ? job.GetNextPointName(job.NextNames().currentPoint) : name;
}

void CStakeGun::StoreWithMode(StakeStoreMode mode) {
  // The mode must be set before OnNext, because OnWizardNext reads it there and puts it back to
  // Store; the wizard's own Next therefore means a plain store.
  m_storeMode = mode;
  GetWizard()->OnNext();
}

// Stores the design location itself as a construction point, with the elevation from the dialog,
// since there is no measurement to store. It is allowed only when the wizard permits it, and each
// refusal, cancelled prompt or failed store keeps the page open.
PageChoice CStakeGun::StoreWithoutShot() {
  CStakeWizardBaseClass& wizard = Wizard();
  if (!wizard.m_allowStoreWithoutShot) {
    MessageBoxById(kNoStoreWithoutShot);
    return kStayOnPage;
  }
  // The elevation offered in the dialog falls back to 0 when the target has none.
  const double elevation = IsSet(wizard.m_target.m_designElevation) ? wizard.m_target.m_designElevation : 0;
  CStorePointNoShotDlg dialog(MakeStakeName(), wizard.m_description, elevation, this);
  if (dialog.DoModal() != DialogResult::Ok) return kStayOnPage;
  CNewCogoPoint point(wizard.Job().Document(), dialog.m_pointName, dialog.m_description,
                      wizard.m_designLocation.WithElevation(dialog.m_elevation));
  // A staked point: a line code keyed in the dialog, or else the stake settings, tell whether its attributes are
  // asked for.
  dialog.GiveCodesTo(point, PromptGroup::Stake);
  if (!JobPointStore(wizard.Job().Document()).PromptForPointData(point)) return kStayOnPage;
  if (!JobPointStore(wizard.Job().Document()).StorePoint(point, PointClassification::Construction)) return kStayOnPage;
  // Reached only after the point is stored, so a cancelled dialog does not change the codes
  // remembered for the next one.
  dialog.RememberCodesGiven(wizard.Job().Document().NextNames());
  return m_pageAfterStore ? PageChoice{m_pageAfterStore} : kStayOnPage;
}

// Rewrites a copy of the shot as if the rod had stood at the design distance. Horizontal angle and
// vertical distance are carried over, so only the distance along the line of sight is corrected,
// not the left or right offset. False means the changed shot could not be reduced and must not be
// stored.
bool CStakeGun::ShotAtDesignDistance(CShotData& shot, CLocation& location) const {
  shot = m_shot;
  // The move is measured on the grid and the instrument's distance on the ground: the move goes over by the shot's
  // own scale.
  const double ground = shot.m_groundHorizontalDistance;
  // For example, 100 on the ground and 99.96 on the grid give 0.9996; a move in of 0.4998 on the
  // grid is then 0.5 on the ground, leaving 99.5. A ground distance near zero uses 1.0 to avoid
  // the division.
  const double scale =
      ground > kLengthTolerance && IsSet(shot.m_horizontalDistance) ? shot.m_horizontalDistance / ground : 1.0;
  const double horizontal = ground - m_inOut / scale;
  const double vertical = shot.m_verticalDistance;
  shot.m_groundHorizontalDistance = horizontal;
  // Zenith angles count from straight up: no vertical distance gives 90 degrees, and a rise equal
  // to the horizontal distance gives 45.
  shot.m_reducedZenithAngle = kHalfPi - std::atan2(vertical, horizontal);
  shot.m_reducedSlopeDistance = std::hypot(vertical, horizontal);
  const CurrentSetup& setup = Wizard().Job().Setup();
  setup.UnreduceShot(shot);
  if (!setup.ReduceShot(shot)) return false;
  const std::optional<StakeStation> station = GetStakeStation(Wizard().Job().Setup());
  location = station ? LocateShotRod(*station, shot) : CLocation::InitNull();
  return true;
}

PageChoice CStakeGun::OnWizardNext() {
  CStakeWizardBaseClass& wizard = Wizard();
  // Taken and reset at once, so that after any early return below the next press of Next is a
  // plain store again.
  const StakeStoreMode mode = std::exchange(m_storeMode, StakeStoreMode::Store);
  if (!UpdateData()) return kStayOnPage;
  bool stored = false;
  std::vector<QString> notes;
  if (mode != StakeStoreMode::Skip) {
    if (!HasShotDistance()) {
      if (mode == StakeStoreMode::StoreAtDesignDistance) {
        MessageBoxById(kNoDistanceForDesignDistance);
        return kStayOnPage;
      }
      return StoreWithoutShot();
    }
    if (!CheckTargetHeight()) return kStayOnPage;
    CLocation location = m_measuredLocation;
    CShotData shot = m_shot;
    if (mode == StakeStoreMode::StoreAtDesignDistance) {
      // The correction is the opposite of the remaining move: an m_inOut of 0.12 gives -0.12,
      // noted as moved in by 0.12.
      const double correction = -m_inOut;
      notes.push_back(LoadResourceString(correction > 0 ? kMovedOut : kMovedIn) + ": " +
                      FormatDistance(std::abs(correction)));
      if (!ShotAtDesignDistance(shot, location)) return kStayOnPage;
    }
    CNewStakeoutPoint stake(wizard.Job().Document(), MakeStakeName(), wizard.m_description, shot);
    stake.m_target = wizard.Job().Setup().GetCurrentTarget();
    stake.SetDesignPoint(wizard.m_designPoint);
    if (!JobPointStore(wizard.Job().Document()).PromptForPointData(stake)) return kStayOnPage;
    stake.m_location = location;
    stored = wizard.StoreStakedPoint(stake);
    if (!stored) {
      // The surveyor has been told; the measurement stays for another try.
      StakeMemoryOfTheRun().lastStakedPointName.clear();
      return kStayOnPage;
    }
    // The notes refer to the record of the stored stake, whose id is there only after the store.
    for (const QString& note : notes)
      // The stake is stored; the notes only describe it.
      std::ignore = wizard.Job().Document().AddNote(NoteType::Program, note, stake.m_storedRecordId);
  }
  // After a skip there is no staked point for the run's memory to name.
  if (!stored) StakeMemoryOfTheRun().lastStakedPointName.clear();
  if (stored) ShowStakingResultsAfterStore(wizard, this);
  if (stored && m_closeAfterStore) {
    wizard.CloseDialog(DialogResult::Ok);
    return kStayOnPage;
  }
  return m_pageAfterStore ? PageChoice{m_pageAfterStore} : kStayOnPage;
}

PageChoice CStakeGun::OnWizardBack() {
  // Only the station-and-offset wizards step stations; another wizard's Back leaves their next station alone.
  if (m_pageAfterStore == CPickStationAndOffset::kPageId) StepStationBack();
  std::ignore = UpdateDataWithMode(false);  // quiet: OK or Next says which field is bad
  return CWizardCEPage::OnWizardBack();
}

// Stores the shot as measured under the next point name, without a link to the design point or a
// correction, and stays on the page, so the same shot can still be stored as a stake.
void CStakeGun::StoreAsPoint() {
  if (!UpdateData()) return;
  if (!HasShotDistance()) {
    MessageBoxById(kNoDistanceForPoint);
    return;
  }
  if (!CheckTargetHeight()) return;
  CCorvaneDoc& job = Wizard().Job().Document();
  CNewTrssPoint point(job, job.GetNextPointName(job.NextNames().currentPoint), job.NextNames().lastDescription, m_shot);
  point.m_target = job.GetCurrentSetup().GetCurrentTarget();
  if (JobPointStore(job).PromptForPointData(point) && !JobPointStore(job).StorePoint(point)) point.ReportIfNotWritten();
}

void CStakeGun::TurnToTarget() {
  if (!Can(InstCaps::CanTurn)) {
    MessageBoxById(kCannotTurn);
    return;
  }
  Wizard().TurnToDesign(true);
  // The shot belongs to the former pointing, so guidance starts afresh after the turn.
  ClearValues();
  ShowValues();
}

void CStakeGun::EditDesignElevation() {
  CStakeWizardBaseClass& wizard = Wizard();
  CPrompter prompt(PromptKind::Elevation);
  prompt.m_strPrompt = LoadResourceString(kDesignElevationPrompt);
  prompt.m_dValue = wizard.m_designLocation.z;
  if (prompt.DoModal() != DialogResult::Ok) return;
  // The elevation is kept in two places that must agree: the guidance reads the design location,
  // while StoreWithoutShot offers the target's value.
  wizard.m_designLocation.z = prompt.m_dValue;
  wizard.m_target.m_designElevation = prompt.m_dValue;
  m_designElevation = IsSet(prompt.m_dValue) ? FormatElevation(prompt.m_dValue, kReadOut) : QString();
  ComputeGuidance();
  ShowValues();
}

void CStakeGun::OnEdmModeChosen(const CEdmMode& mode) {
  if (iSetEdmMode(iGetInstrument(), mode)) {
    m_edmMode = mode;
  } else {
    PlayFeedbackSound(FeedbackSound::Error);
  }
  // Also needed after a refusal, to bring the button back from the rejected choice to the mode
  // still in force.
  m_edmButton.SetMode(m_edmMode);
}

bool CStakeGun::CanCloseAll(bool opening) {
  if (!opening) {
    ReadEdmMode();
    m_edmButton.SetMode(m_edmMode);
  }
  return CWizardCEPage::CanCloseAll(opening);
}

bool CStakeGun::OnInstrumentMessage(Param code, Param /*value*/) {
  if (code.As<InstrumentEvent>() == InstrumentEvent::TargetChanged) m_targetRow.UpdateData(false);
  return false;
}

// Runs on leaving and again on destruction; the two flags make a repeated call do nothing. The
// light is switched off by a different call in each case.
void CStakeGun::ReleaseInstrument(bool destroying) {
  if (std::exchange(m_measureKeyRegistered, false)) GetMeasureKeyHandler().UnregisterDialog(*this);
  if (!m_trackLightOn) return;
  m_trackLightOn = false;
  const InstrumentHandle instrument = iGetInstrument();
  if (destroying) {
    // The track light only helps: the screen shows the guidance.
    std::ignore = iStakingTracklight(instrument, TrackLightStates::Off);
  } else {
    // The track light only helps: the screen shows the guidance.
    std::ignore = iTrackLight(instrument, false);
  }
}

void CStakeGun::OnLeave() {
  // Done before the base class handles the leaving, while the page is still the one registered for
  // the measure key.
  ReleaseInstrument(false);
  CWizardCEPage::OnLeave();
}

void CStakeGun::OnDestroy() {
  ReleaseInstrument(true);
  CWizardCEPage::OnDestroy();
}

}  // namespace corvane
