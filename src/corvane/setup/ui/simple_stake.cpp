#include "corvane/setup/ui/simple_stake.h"

#include <cmath>

#include "corvane/controls/action_dialog.h"
#include "corvane/core/tolerances.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/point_naming.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/frame/application.h"
#include "corvane/frame/dialogs/where_is_next_point.h"
#include "corvane/frame/preconditions.h"
#include "corvane/jobdata/builders/new_stakeout_point.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/robotic/ui/remote_control_launch.h"
#include "corvane/routines/ui/measure_key_handler.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/program_settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/station_readings.h"
#include "corvane/setup/ui/station_check_wizard.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/angles.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/instruments.h"
#include "platform/ui/controls.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20908};
constexpr DialogId kGuidanceLayout{20915};

constexpr ControlId kStakePoint{610};
constexpr ControlId kDescription{456};
constexpr ControlId kTarget{2953};
constexpr ControlId kSetupText{465};
constexpr ControlId kMeasure{2569};
constexpr ControlId kGuidance{3510};

// The guidance panel.
constexpr ControlId kAngleToTurn{564};
constexpr ControlId kRequiredAngle{711};
constexpr ControlId kSideways{906};
constexpr ControlId kInOut{3530};
constexpr ControlId kCutFill{909};
constexpr ControlId kSideIcon{3604};
constexpr ControlId kInOutIcon{3531};
constexpr ControlId kCutFillIcon{3605};

/// The arrows by nearness: far, near, on line.
using Arrows = std::array<IconId, 3>;
constexpr Arrows kLeftArrows{IconId{20951}, IconId{20989}, IconId{20990}};
constexpr Arrows kRightArrows{IconId{20952}, IconId{20992}, IconId{20993}};
constexpr Arrows kInArrows{IconId{20947}, IconId{20981}, IconId{20982}};
constexpr Arrows kOutArrows{IconId{20950}, IconId{20986}, IconId{20987}};
constexpr IconId kCutIcon{20948};
constexpr IconId kFillIcon{20949};
constexpr IconId kTurnIcon{20945};

constexpr TextId kStakePointTitle{2598};
constexpr TextId kDistanceLabel{1738};
constexpr TextId kPointNotFound{4498};
constexpr TextId kOccupiedPoint{2222};
constexpr TextId kOnTheOccupiedPoint{2586};
constexpr TextId kTargetHeightChanged{1240};

// The screen's commands, from the buttons' fly-outs.
constexpr ControlId kMeasureKey{57316};
constexpr ControlId kPickPoint{57314};
constexpr ControlId kRestake{57313};
constexpr ControlId kSwitchToShot{57330};
constexpr ControlId kStationCheck{57329};
constexpr ControlId kTurnToPoint{57327};
constexpr ControlId kTurn{57328};
constexpr ControlId kChangeFace{57315};
constexpr ControlId kZeroCircle{57319};
constexpr ControlId kSearchLeft{57321};
constexpr ControlId kSearchRight{57320};
constexpr ControlId kSearch{57326};
constexpr ControlId kTrack{57325};
constexpr ControlId kStop{57324};
constexpr ControlId kStoreStake{57323};
constexpr ControlId kStoreSideshot{57322};
constexpr ControlId kInstrumentSettings{57334};
constexpr ControlId kErrorSound{57335};
constexpr ControlId kSimpleShotCommand{33268};

constexpr TextId kPickPointText{6418};
constexpr TextId kRestakeText{6455};
constexpr TextId kSurveyText{3603};
constexpr TextId kStationCheckText{6157};
constexpr TextId kTurnText{6162};
constexpr TextId kChangeFaceText{3765};
constexpr TextId kTurnDialogText{6158};
constexpr TextId kZeroCircleText{6416};
constexpr TextId kStoreStakeText{31808};     // Not 2156, which labels what was stored.
constexpr TextId kStoreSideshotText{31809};  // Not 6161, which stores the pointings of a traverse.
constexpr IconId kPickPointIcon{20923};
constexpr IconId kRestakeIcon{20938};
constexpr IconId kSurveyIcon{20943};
constexpr IconId kStationCheckIcon{20956};
constexpr IconId kTurnIcon2{20945};
constexpr IconId kChangeFaceIcon{20934};
constexpr IconId kTurnDialogIcon{20933};
constexpr IconId kStoreStakeIcon{20946};
constexpr IconId kStoreSideshotIcon{20940};

constexpr TextId kNoStakePoint{4494};
constexpr TextId kNoBacksight{3261};
constexpr TextId kTurnRefused{1398};
constexpr TextId kCircleCannotBeSet{2084};
constexpr TextId kAskToReorient{2976};
constexpr TextId kReorienting{6461};
constexpr TextId kCircleNotRead{3538};
constexpr TextId kCircleNotSet{3539};
constexpr TextId kCircleCheckFailed{6462};
constexpr TextId kNoDistanceToStore{1658};
constexpr TextId kNoDistanceForSideshot{2838};

constexpr double kNearInFeet = 1.0;
/// The moves are shown bold for as long as the measurement behind them is this fresh.
constexpr auto kFreshFor = std::chrono::milliseconds(3000);
/// The circle must read what was set to within this, or the setup is no longer to be trusted.
constexpr double kCircleCheck = 5 * kOneArcSecond;
constexpr auto kCircleSettles = std::chrono::milliseconds(1500);

bool FootUnits() {
  return GetSettings().GetSurveyUnits() != DistanceUnit::Metres;
}

IconId ArrowFor(const Arrows& arrows, StakeNearness nearness) {
  return arrows.at(static_cast<std::size_t>(nearness));
}

QString DistanceLine(double distance) {
  return LoadResourceString(kDistanceLabel) + ' ' +
         (FootUnits() ? FormatDistanceDecimals(distance, 1) : FormatDistanceDecimals(distance, 3));
}

/// In the short form of the instrument's own display, where it has one.
QString FormatPanelAngle(double radians) {
  return iGetCaps(iGetInstrument(), InstCaps::Face2Sexagesimal) ? FormatAngleWholeSeconds(radians)
                                                                : FormatAngleDefault(radians);
}

/// Back from the fast distance mode, which only the second measure key switches on.
void ForceNormalDistanceMode() {
  // The instrument keeps whatever mode it can; the next shot reads the mode it has.
  std::ignore = iToggleFastEdmMode(iGetInstrument(), /*forceBack=*/true);
}

/// Why the point cannot be staked from this setup, or no text when it can.
TextId StakeRefusal(const CurrentSetup& setup, const CPointRecord& point) {
  const CPointRecord* station = setup.GetOccupiedPoint();
  if (station == &point) return kOccupiedPoint;
  if (station && station->GetGridLocation().HorizontalEquals(point.GetGridLocation())) return kOnTheOccupiedPoint;
  return {};
}

}  // namespace

// The guidance panel.

CSimpleStakeResults::CSimpleStakeResults(const JobHandle& job)
    : CDialogCE(kGuidanceLayout), m_job(job), m_sideways(kSideways), m_inOut(kInOut), m_cutFill(kCutFill) {}

void CSimpleStakeResults::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  for (CDistanceReadout* distance : {&m_sideways, &m_inOut, &m_cutFill}) distance->Exchange(dx);
}

void CSimpleStakeResults::OnInitDialog() {
  CDialogCE::OnInitDialog();
  Clear();
}

QString CSimpleStakeResults::GetTitle() const {
  if (!m_point) return {};
  return GetSettings().m_stake.useDesignPointName ? LoadResourceString(kStakePointTitle) + m_point->GetName()
                                                  : m_point->GetDescription();
}

bool CSimpleStakeResults::IsViewReversed() const {
  const StakeSettings& stake = GetSettings().m_stake;
  if (iGetCaps(iGetInstrument(), InstCaps::OperatedFromRod)) return stake.referenceFromRodToGunRemote;
  return m_state == State::Move && !stake.referenceFromGunToRodNonRemote;
}

bool CSimpleStakeResults::SetStakePoint(const QString& name) {
  CPointRecord* point = m_job.Document().GetPointDatabase().FindPointByName(name);
  TextId refusal{};
  if (!point) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxText(FormatResourceToString(kPointNotFound, name));
    return false;
  }
  if (refusal = StakeRefusal(m_job.Setup(), *point); refusal != TextId{}) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxById(refusal);
    return false;
  }
  m_point = point;
  m_design = point->GetGridLocation();
  return true;
}

void CSimpleStakeResults::SetState(State state) {
  m_state = state;
  if (state == State::NoPoint) {
    m_point = nullptr;
    m_design = CLocation::InitNull();
    Clear();
  }
  if (state != State::Move) m_measured = CLocation::InitNull();
}

void CSimpleStakeResults::SetIcon(ControlId id, IconId icon) {
  if (auto* view = dynamic_cast<StaticIcon*>(GetDlgItem(id))) {
    if (icon == IconId{}) {
      view->SetIcon(QIcon());
    } else {
      view->SetIcon(icon);
    }
  }
}

void CSimpleStakeResults::Clear() {
  for (const ControlId value : {kAngleToTurn, kRequiredAngle}) SetDlgItemText(value, QString());
  for (CDistanceReadout* distance : {&m_sideways, &m_inOut, &m_cutFill}) distance->Show(*this, kUnset, QString());
  for (const ControlId icon : {kSideIcon, kInOutIcon, kCutFillIcon}) SetIcon(icon, {});
  m_sight.reset();
}

bool CSimpleStakeResults::UpdateGuidance(const CShotData& shot) {
  const std::optional<StakeStation> station = GetStakeStation(m_job.Setup());
  m_sight = station && m_point ? ComputeStakeSight(*station, m_design) : std::nullopt;
  if (m_state == State::NoPoint || !m_sight) {
    Clear();
    return false;
  }
  StakeBands bands = GetStakeBands(m_job.Settings());
  if (FootUnits()) bands.near = kNearInFeet;
  if (m_state == State::Turn) {
    if (!IsSet(shot.m_horizontalAngle)) return false;
    ShowTurn(ComputeStakeTurn(*m_sight, shot.m_horizontalAngle, IsViewReversed(), bands));
    return true;
  }
  if (!IsSet(shot.m_reducedHorizontalAngle) || !IsSet(shot.m_horizontalDistance)) return false;
  const StakeMove move = ComputeStakeMove(*station, m_design, *m_sight, shot.m_reducedHorizontalAngle,
                                          shot.m_horizontalDistance, shot.m_verticalDistance, IsViewReversed(), bands);
  m_measured = move.measured;
  m_guidanceTargetHeight = station->targetHeight;
  m_freshSince = Clock::now();
  ShowMove(move);
  ShowOnTrackLight(move);
  return true;
}

void CSimpleStakeResults::ShowTurn(const StakeTurn& turn) {
  ShowDlgItems({kAngleToTurn, kRequiredAngle});
  ShowDlgItems({kSideways, kInOut}, false);
  SetDlgItemText(kAngleToTurn, FormatPanelAngle(turn.angleToTurn));
  SetDlgItemText(kRequiredAngle, FormatPanelAngle(m_sight->circle));
  m_cutFill.Show(*this, m_sight->distance, DistanceLine(m_sight->distance));
  // The turn is worked from where the telescope points now, so it is never stale.
  Emphasise(true);
  SetIcon(kSideIcon, ArrowFor(turn.clockwise ? kRightArrows : kLeftArrows, turn.nearness));
  SetIcon(kInOutIcon, kTurnIcon);
  SetIcon(kCutFillIcon, {});
}

void CSimpleStakeResults::ShowMove(const StakeMove& move) {
  ShowDlgItems({kAngleToTurn, kRequiredAngle}, false);
  ShowDlgItems({kSideways, kInOut});
  m_sideways.Show(*this, std::abs(move.sideways), FormatDistance(move.sideways));
  m_inOut.Show(*this, std::abs(move.inOut), FormatDistance(move.inOut));
  SetIcon(kSideIcon, ArrowFor(move.right ? kRightArrows : kLeftArrows, move.sidewaysNearness));
  SetIcon(kInOutIcon, ArrowFor(move.towardsInstrument ? kInArrows : kOutArrows, move.inOutNearness));
  Emphasise(true);
  const bool hasCutFill = IsSet(move.cutFill);
  const double cutFill = hasCutFill ? std::abs(move.cutFill) : kUnset;
  m_cutFill.Show(*this, cutFill, hasCutFill ? FormatVerticalDistance(cutFill) : QString());
  SetIcon(kCutFillIcon, hasCutFill ? (move.cutFill >= 0 ? kCutIcon : kFillIcon) : IconId{});
}

void CSimpleStakeResults::Emphasise(bool fresh) {
  for (CDistanceReadout* distance : {&m_sideways, &m_inOut, &m_cutFill}) distance->SetBold(fresh);
}

void CSimpleStakeResults::FadeWhenStale() {
  if (m_state == State::Move && m_freshSince && Clock::now() - *m_freshSince > kFreshFor) {
    m_freshSince.reset();
    Emphasise(false);
  }
}

void CSimpleStakeResults::ShowStale() {
  m_freshSince.reset();
  Emphasise(false);
}

void CSimpleStakeResults::ShowOnTrackLight(const StakeMove& move) {
  // The rod holder reads from the light on which side of the design point the rod stands.
  const InstrumentHandle instrument = iGetInstrument();
  if (!iGetCaps(instrument, InstCaps::StakingTrackLight)) return;
  const std::optional<double> tolerance = iStakingTracklightTolerance(instrument);
  if (!tolerance) return;
  TrackLightStates state = TrackLightStates::OnLine;
  if (-*tolerance > move.beyond) state = TrackLightStates::NegativeSide;
  if (*tolerance < move.beyond) state = TrackLightStates::PositiveSide;
  // The staking light only guides the rod: one the instrument refuses leaves the screen's guidance to do it.
  std::ignore = iStakingTracklight(instrument, state);
}

bool CSimpleStakeResults::CheckTargetHeightUnchanged() {
  const double now = m_job.Setup().GetTargetHeight();
  const bool same = !IsSet(m_guidanceTargetHeight) || !IsSet(now) || std::abs(now - m_guidanceTargetHeight) <= 0.001;
  if (same) return true;
  MessageBoxById(kTargetHeightChanged);
  Clear();
  return false;
}

// The screen.

CSimpleStakeDlg::CSimpleStakeDlg(const JobHandle& job)
    : CSimpleInstrumentScreen(job, kLayout), m_stakeName(StakeMemoryOfTheRun().lastStakedPointName), m_guidance(job) {
  OnClick(kMeasure, [this] { OnMeasure(); });
  OnClick(kMeasureKey, [this] { OnMeasureKey(); });
  OnClick(kPickPoint, [this] { PickStakePoint(); });
  OnClick(kRestake, [this] { Restake(); });
  OnClick(kSwitchToShot, [this] { SwitchToScreen(kSimpleShotCommand); });
  OnClick(kStationCheck, [this] { OnStationCheck(); });
  OnClick(kTurnToPoint, [this] { TurnToDesignPoint(); });
  OnClick(kChangeFace, [this] { ChangeFace(); });
  OnClick(kTurn, [this] { RunTurnFromLastShot(m_job); });
  OnClick(kZeroCircle, [this] { ZeroCircleOnDesignPoint(); });
  OnClick(kSearchLeft, [this] { SearchInMode(1); });
  OnClick(kSearchRight, [this] { SearchInMode(2); });
  OnClick(kSearch, [this] { Search(); });
  OnClick(kTrack, [this] { Track(); });
  OnClick(kStop, [this] { Stop(); });
  OnClick(kStoreStake, [this] { StoreStakedPoint(); });
  OnClick(kStoreSideshot, [this] { StoreAsSideshot(); });
  OnClick(kInstrumentSettings, [this] { OpenInstrumentSettings(); });
  OnClick(kErrorSound, [] { PlayFeedbackSound(FeedbackSound::Error); });
  OnClick(kIdSettings, [this] { OnSettings(); });
  OnMessage(kMsgRowEdited, [this](Param row, Param) {
    if (row.As<ControlId>() == kStakePoint) OnStakePointChanged();
    return true;
  });
}

void CSimpleStakeDlg::DoDataExchange(CDataExchange& dx) {
  CSimpleInstrumentScreen::DoDataExchange(dx);
  DDX_CompoundText(dx, kStakePoint, m_pointRow, m_stakeName);
  // The station cannot be staked from itself; a quiet read, as the row is typed in, only gives no guidance.
  if (dx.IsSaving() && !dx.IsQuiet() && !m_stakeName.isEmpty()) {
    const CPointRecord* station = m_job.Setup().GetOccupiedPoint();
    if (station && station == m_job.Document().GetPointDatabase().FindPointByName(m_stakeName)) {
      MessageBoxById(kOccupiedPoint);
      dx.Fail();
    }
  }
  DDX_Text(dx, kDescription, m_description);
  DDX_Dialog(dx, kGuidance, m_guidance);
  DDX_Text(dx, kSetupText, m_setupText);
  DDX_CompoundControl(dx, kTarget, m_targetRow);
}

void CSimpleStakeDlg::OnInitDialog() {
  CSimpleInstrumentScreen::OnInitDialog();
  GetMeasureKeyHandler().RegisterDialog(*this, kMeasureKey, MeasureKey::First | MeasureKey::Second);
  ShowDlgItem(kMeasure);
  BuildCommandButtons();
  RefreshSetupText();
  if (!m_stakeName.isEmpty()) ChooseStakePoint(m_stakeName);
  FocusDlgItem(kStakePoint);
}

void CSimpleStakeDlg::OnDestroy() {
  GetMeasureKeyHandler().UnregisterDialog(*this);
  ForceNormalDistanceMode();
  // A circle set on the stake point holds only for staking from this screen.
  if (m_circleReoriented) m_job.Setup().ClearStationSetup();
  // A light that the instrument leaves on shows itself to the rod.
  if (m_stakingLight) std::ignore = iTrackLight(iGetInstrument(), false);
  CSimpleInstrumentScreen::OnDestroy();
}

void CSimpleStakeDlg::BuildCommandButtons() {
  const CommandGroup point{{kPickPoint, kPickPointText, kPickPointIcon},
                           {kRestake, kRestakeText, kRestakeIcon},
                           {kSwitchToShot, kSurveyText, kSurveyIcon},
                           {kStationCheck, kStationCheckText, kStationCheckIcon}};
  const CommandGroup turn = Can(InstCaps::RemoteLink) ? CommandGroup{{kChangeFace, kChangeFaceText, kChangeFaceIcon}}
                                                      : CommandGroup{{kTurnToPoint, kTurnText, kTurnIcon2},
                                                                     {kTurn, kTurnDialogText, kTurnDialogIcon},
                                                                     {kChangeFace, kChangeFaceText, kChangeFaceIcon}};
  const CommandGroup zero{{kZeroCircle, kZeroCircleText, kTurnIcon2}};
  const CommandGroup store{{kStoreStake, kStoreStakeText, kStoreStakeIcon},
                           {kStoreSideshot, kStoreSideshotText, kStoreSideshotIcon}};
  std::vector<CommandGroup> groups{point, Can(InstCaps::CanTurn) ? turn : zero};
  if (Can(InstCaps::AutoLock)) groups.push_back(SearchGroup(kSearchLeft, kSearchRight, kSearch, kTrack, kStop));
  groups.push_back(store);
  PlaceCommandGroups(groups);
}

void CSimpleStakeDlg::RefreshSetupText() {
  m_setupText = GetCurrentSetupText(m_job.Setup(), true);
  SetDlgItemText(kSetupText, m_setupText);
}

void CSimpleStakeDlg::OnStakePointChanged() {
  const QString name = m_pointRow.GetPointName().trimmed();
  if (m_guidance.GetStakePoint() && name == m_guidance.GetStakePoint()->GetName()) return;
  const CPointRecord* point = name.isEmpty() ? nullptr : m_job.Document().GetPointDatabase().FindPointByName(name);
  const CPointRecord* backsight = m_job.Setup().BacksightRecordExists() ? m_job.Setup().GetBacksightPoint() : nullptr;
  if (!point || point == m_job.Setup().GetOccupiedPoint() || point == backsight) return ClearStakePoint();
  ChooseStakePoint(name);
}

void CSimpleStakeDlg::ChooseStakePoint(const QString& name) {
  if (!m_guidance.SetStakePoint(name)) return ClearStakePoint();
  m_stakeName = name;
  StakeMemoryOfTheRun().lastStakedPointName = name;
  m_description = m_guidance.GetStakePoint()->GetDescription();
  SetDlgItemText(kDescription, m_description);
  m_measured = false;
  m_waitingForFirstShot = true;
  ForgetHeldDistance();
  m_guidance.SetState(CSimpleStakeResults::State::Turn);
  const InstrumentHandle instrument = iGetInstrument();
  // Always true with an instrument: it only asks for the next live shot at once.
  std::ignore = iMakeHappenNowAsyncShot(instrument);
  ForceNormalDistanceMode();
  if (Can(InstCaps::StakingTrackLight)) m_stakingLight = iStakingTracklight(instrument, TrackLightStates::NoGuidance);
  ShowTurnGuidance();
}

void CSimpleStakeDlg::ShowTurnGuidance() {
  CShotData shot = GetHeldShotCopy();
  // An instrument without live angles is told the reading to turn to, as from a circle at zero.
  if (IsManualInstrument() && !IsSet(shot.m_horizontalAngle)) shot.m_horizontalAngle = 0;
  m_guidance.UpdateGuidance(shot);
}

void CSimpleStakeDlg::ClearStakePoint() {
  // A light that the instrument leaves on shows itself to the rod.
  if (std::exchange(m_stakingLight, false)) std::ignore = iStakingTracklight(iGetInstrument(), TrackLightStates::Off);
  m_measured = false;
  ForgetHeldDistance();
  m_guidance.SetState(CSimpleStakeResults::State::NoPoint);
  m_description.clear();
  SetDlgItemText(kDescription, m_description);
}

void CSimpleStakeDlg::HoldShot(const CShotData& shot) {
  m_held = shot;
  if (IsSet(shot.m_slopeDistance)) m_lastDistance = Clock::now();
}

bool CSimpleStakeDlg::OnInstrumentMessage(Param code, Param value) {
  if (static_cast<InstrumentEvent>(code.As<int>()) != InstrumentEvent::TargetChanged) {
    return CSimpleInstrumentScreen::OnInstrumentMessage(code, value);
  }
  OnTargetChanged(static_cast<TargetTypes>(value.As<int>()));
  return false;
}

void CSimpleStakeDlg::OnTargetChanged(TargetTypes type) {
  {
    // A distance measured a while ago went to the target before, whose constant and height it was reduced with.
    const std::scoped_lock lock(m_shotLock);
    // Whether one was forgotten need not be told: storing refuses a shot whose distance is gone.
    std::ignore = ForgetHeldDistanceSince(m_lastDistance, kDistanceBeforeTargetChange);
  }
  // A height that the surveyor is typing in the row is left to be taken as it is.
  if (!m_targetRow.Contains(Window::GetFocus())) m_targetRow.UpdateData(false);
  FollowTargetType(type);
}

void CSimpleStakeDlg::ForgetHeldDistance() {
  const std::scoped_lock lock(m_shotLock);
  m_held.m_slopeDistance = kUnset;
}

CShotData CSimpleStakeDlg::GetHeldShotCopy() {
  const std::scoped_lock lock(m_shotLock);
  return m_held;
}

void CSimpleStakeDlg::RefreshStatusIcons() {
  CSimpleInstrumentScreen::RefreshStatusIcons();
  m_guidance.FadeWhenStale();
}

// The live angles may come with a distance, which the guidance takes only as OnDeliveredShot lets it.
std::uint32_t CSimpleStakeDlg::LiveAnglesWanted() const {
  return kShotAngles | kShotDistanceOptional;
}

void CSimpleStakeDlg::OnDeliveredShot(const CShotData& delivered) {
  CShotData shot = delivered;
  // A distance that comes right after a new stake point is chosen was measured to the old one.
  if (m_waitingForFirstShot) shot.m_slopeDistance = kUnset;
  if (m_guidance.GetState() == CSimpleStakeResults::State::Move) {
    // In a continuous mode every distance is a measurement; otherwise the guidance stays with the last one.
    if (!m_edmMode.m_fast || !IsSet(shot.m_slopeDistance) || shot.m_slopeDistance <= 0) return;
    if (!IsSet(shot.m_reducedSlopeDistance) && !m_job.Setup().ReduceShot(shot, m_job.Setup().GetCurrentTarget()))
      return;
    OnMeasured(shot);
    return;
  }
  {
    const std::scoped_lock lock(m_shotLock);
    const double distance = m_held.m_slopeDistance;
    HoldShot(shot);
    if (!IsSet(shot.m_slopeDistance)) m_held.m_slopeDistance = distance;
  }
  m_guidance.UpdateGuidance(shot);
  // The instrument's own display only: a shot that the grid cannot scale leaves it showing what it showed; the guidance
  // is worked from the shot itself.
  std::ignore = ReduceShotForDisplay(m_job.Setup(), shot);
}

void CSimpleStakeDlg::OnMeasure() {
  if (m_guidance.GetState() == CSimpleStakeResults::State::NoPoint) {
    QString prompt = LoadResourceString(kNoStakePoint);
    if (prompt.endsWith(':')) prompt.chop(1);
    MessageBoxText(prompt);
    FocusDlgItem(kStakePoint);
    return;
  }
  const PauseScope pause(*this);
  CShotData shot(kShotEverything);
  if (!CCorvaneApp::TakeShot(shot, false, true, true, true, m_stakeName)) return OnMeasureFailed();
  OnMeasured(shot);
}

void CSimpleStakeDlg::OnMeasureKey() {
  if (m_guidance.GetState() == CSimpleStakeResults::State::NoPoint) return OnMeasure();
  const PauseScope pause(*this);
  m_targetRow.UpdateData();
  // The second key switches the fast distance mode on, and a second press off again without measuring; the first
  // measures in the mode of the surveyor's choice.
  if (GetMeasureKeyHandler().IsSecondKeyActive()) {
    if (iToggleFastEdmMode(iGetInstrument(), false) == TOGGLE_STATE::Normal) return;
  } else {
    ForceNormalDistanceMode();
  }
  CShotData shot(kShotEverything);
  if (!CCorvaneApp::TakeShot(shot, false, false, true, true, m_stakeName)) return OnMeasureFailed();
  OnMeasured(shot);
}

void CSimpleStakeDlg::OnMeasureFailed() {
  ForgetHeldDistance();
  m_guidance.ShowStale();
}

void CSimpleStakeDlg::OnMeasured(const CShotData& shot) {
  m_measured = true;
  m_waitingForFirstShot = false;
  {
    const std::scoped_lock lock(m_shotLock);
    HoldShot(shot);
  }
  m_guidance.SetState(CSimpleStakeResults::State::Move);
  m_guidance.UpdateGuidance(shot);
  // The instrument's own display only: a shot that the grid cannot scale leaves it showing what it showed; the guidance
  // is worked from the shot itself.
  std::ignore = ReduceShotForDisplay(m_job.Setup(), shot);
}

void CSimpleStakeDlg::PickStakePoint() {
  const PauseScope pause(*this);
  const QString current = m_guidance.GetStakePoint() ? m_guidance.GetStakePoint()->GetName() : QString();
  CWhereIsNextPointWizard wizard(m_job, m_lastStoredName, current, {});
  if (!m_lastStoredName.isEmpty() && !current.isEmpty()) wizard.StartOnSolutionWhenValid();
  std::ignore = wizard.DoModal();  // the screen keeps or drops its own work either way
  const QString chosen = StakeMemoryOfTheRun().nextStakePointName;
  if (chosen.isEmpty() || chosen == current) return;
  m_pointRow.SetPointName(chosen);
  FocusDlgItem(kStakePoint);
  ChooseStakePoint(chosen);
}

void CSimpleStakeDlg::Restake() {
  if (m_guidance.GetState() == CSimpleStakeResults::State::NoPoint) return;
  ForgetHeldDistance();
  m_measured = false;
  m_waitingForFirstShot = true;
  m_guidance.SetState(CSimpleStakeResults::State::Turn);
  ShowTurnGuidance();
}

void CSimpleStakeDlg::OnStationCheck() {
  const PauseScope pause(*this);
  if (!m_job.Setup().IsBacksightKnown()) return PlayFeedbackSound(FeedbackSound::Error);
  CStationCheckWizard check(m_job);
  std::ignore = check.DoModal();  // the screen keeps or drops its own work either way
  RefreshSetupText();
}

void CSimpleStakeDlg::TurnToDesignPoint() {
  const PauseScope pause(*this);
  if (!UpdateData() || !m_guidance.UpdateGuidance(GetHeldShotCopy()) || !m_guidance.GetSight()) {
    return PlayFeedbackSound(FeedbackSound::Error);
  }
  CShotData angles(kShotAngles);
  if (!CCorvaneApp::TakeShot(angles) || !IsSet(angles.m_zenithAngle)) return;
  const InstrumentHandle instrument = iGetInstrument();
  CActionDialog progress;
  // Only the progress window: without one, for want of a window or of a current target, the action goes on to its end
  // unwatched, and its outcome is checked as ever.
  std::ignore = progress.RunAction(InstrumentAction::Turning, false);
  // A refused stop leaves the instrument as it was, and the turn below, which is checked, follows.
  std::ignore = iStop(instrument);
  bool turned = iTurnTo(instrument, m_guidance.GetSight()->circle, angles.m_zenithAngle, 0);
  while (turned && iWaitingForAsyncOp(instrument)) PumpPendingMessages();
  // The instrument took the turn; whether it got there is what it answered once it stood still. A turn it refused
  // leaves no error of its own behind, so its outcome is read, not the last error.
  CShotData outcome;
  turned = turned && iGetShotData(instrument, outcome);
  progress.Close();
  if (turned) {
    PlayFeedbackSound(FeedbackSound::Success);
  } else {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxById(kTurnRefused);
  }
}

void CSimpleStakeDlg::ZeroCircleOnDesignPoint() {
  const PauseScope pause(*this);
  if (Can(InstCaps::CircleCannotBeSet)) {
    MessageBoxById(kCircleCannotBeSet);
    return;
  }
  const std::optional<StakeStation> station = GetStakeStation(m_job.Setup());
  const std::optional<StakeSight> sight =
      station && m_guidance.GetStakePoint() ? ComputeStakeSight(*station, m_guidance.GetStakePoint()->GetGridLocation())
                                            : std::nullopt;
  if (!sight) return PlayFeedbackSound(FeedbackSound::Error);
  if (!m_askedToReorient) {
    PlayFeedbackSound(FeedbackSound::KeyClick);
    if (MessageBoxByIdType(kAskToReorient, MessageStyle::YesNo | MessageStyle::Warning) != DialogResult::Yes) return;
    m_askedToReorient = true;
  }
  const double newBacksightCircle = ZeroedBacksightCircle(*station, *sight);
  const auto giveUp = [this](TextId reason) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxById(reason);
    // The instrument's circle and the setup no longer agree.
    m_job.Setup().ClearStationSetup();
    Defer([this] { EndDialog(DialogResult::Cancel); });
  };
  if (!IsManualInstrument()) {
    const CWaitDialog wait(kReorienting);
    const InstrumentHandle instrument = iGetInstrument();
    const std::optional<double> reading = iGetCircle(instrument);
    if (!reading) {
      PlayFeedbackSound(FeedbackSound::Error);
      MessageBoxById(kCircleNotRead);
      return;
    }
    double newReading = mod2PI(*reading + newBacksightCircle - station->backsightCircle);
    if (std::abs(newReading - kTwoPi) < kOneArcSecond) newReading = 0;
    if (!iSetCircle(instrument, newReading)) return giveUp(kCircleNotSet);
    Clock::Sleep(kCircleSettles);
    CShotData check(kShotAngles);
    double difference = kPi;
    if (iTakeShot(instrument, check)) {
      double read = check.m_horizontalAngle;
      double set = newReading;
      AlignAnglePair(read, set);
      difference = std::abs(read - set);
    }
    if (difference > kCircleCheck) return giveUp(kCircleCheckFailed);
  }
  if (!m_job.Setup().ReorientStationSetup(newBacksightCircle)) return PlayFeedbackSound(FeedbackSound::Error);
  m_circleReoriented = true;
  m_guidance.UpdateGuidance(GetHeldShotCopy());
  RefreshSetupText();
  PlayFeedbackSound(FeedbackSound::Success);
}

bool CSimpleStakeDlg::HasStorableShot(TextId refusal) {
  // Restaking and a failed measurement drop only the raw distance, so both must be there for the shot to be the
  // measurement of this stake.
  const CShotData shot = GetHeldShotCopy();
  const bool storable = m_measured && IsSet(shot.m_slopeDistance) && IsSet(shot.m_reducedSlopeDistance) &&
                        shot.m_reducedSlopeDistance > 0;
  if (storable) return true;
  PlayFeedbackSound(FeedbackSound::Error);
  MessageBoxById(refusal);
  return false;
}

void CSimpleStakeDlg::StoreStakedPoint() {
  const PauseScope pause(*this);
  if (!UpdateData() || !HasStorableShot(kNoDistanceToStore) || !m_guidance.CheckTargetHeightUnchanged()) return;
  const CPointRecord* design = m_guidance.GetStakePoint();
  if (!design) return;
  CNewStakeoutPoint stake(
      m_job.Document(),
      MakeDerivedPointName(m_job.Document(), design->GetName(), m_job.Document().NextNames().currentPoint),
      m_guidance.GetTitle(), GetHeldShotCopy());
  stake.m_target = m_job.Setup().GetCurrentTarget();
  stake.m_location = m_guidance.GetMeasuredLocation();
  stake.SetDesignPoint(design);
  const QString designName = design->GetName();
  // The settings may ask for the staked point's name and description first; a cancelled prompt stores nothing.
  if (!JobPointStore(m_job.Document()).PromptForPointData(stake)) return;
  if (!JobPointStore(m_job.Document()).StorePoint(stake)) return stake.ReportIfNotWritten();
  if (!m_job.Setup().IsBacksightKnown()) return;
  m_lastStoredName = stake.m_name;
  RememberStakedPointName(m_job.Document(), stake.m_name);
  m_measured = false;
  ForgetHeldDistance();
  // On to the next point of the job, when there is one.
  const QString next = m_job.Document().IncrementPointName(designName, false, 1);
  if (!next.isEmpty() && next != designName && m_job.Document().GetPointDatabase().FindPointByName(next)) {
    m_pointRow.SetPointName(next);
    ChooseStakePoint(next);
  } else {
    m_guidance.SetState(CSimpleStakeResults::State::Turn);
  }
}

void CSimpleStakeDlg::StoreAsSideshot() {
  const PauseScope pause(*this);
  if (!HasStorableShot(kNoDistanceForSideshot) || !UpdateData()) return;
  CNewTrssPoint point(m_job.Document(), m_job.Document().GetNextPointName(m_job.Document().NextNames().currentPoint),
                      m_job.Document().NextNames().lastDescription, GetHeldShotCopy());
  point.m_target = m_job.Setup().GetCurrentTarget();
  if (!JobPointStore(m_job.Document()).PromptForPointData(point)) return;
  if (!JobPointStore(m_job.Document()).StorePoint(point)) return point.ReportIfNotWritten();
  m_measured = false;
  ForgetHeldDistance();
}

void CSimpleStakeDlg::OnSettings() {
  const PauseScope pause(*this);
  if (!UpdateDataWithMode(true)) return;
  const DistanceUnit unit = GetSettings().GetSurveyUnits();
  OpenProgramSettings(settings_pages::kStakeout | settings_pages::kPointNaming | settings_pages::kCompass);
  LoadControls();
  m_guidance.UpdateGuidance(GetHeldShotCopy());
  if (GetSettings().GetSurveyUnits() != unit && m_guidance.GetState() != CSimpleStakeResults::State::NoPoint) {
    m_guidance.SetState(CSimpleStakeResults::State::Turn);
    // Always true with an instrument: it only asks for the next live shot at once.
    std::ignore = iMakeHappenNowAsyncShot(iGetInstrument());
  }
}

void RunSimpleStake(const JobHandle& job) {
  if (GetSettings().m_general.operatingMode == OperatingMode::Gnss) return PlayFeedbackSound(FeedbackSound::Error);
  if (!EnsureStationSetup(false)) return;
  if (!job.Setup().IsBacksightKnown()) {
    MessageBoxById(kNoBacksight);
    return;
  }
  if (!SmartConnectActiveInstrument()) return;
  auto* screen = new CSimpleStakeDlg(job);
  screen->SetAutoDelete();
  std::ignore = screen->DoModal();  // the screen keeps or drops its own work either way
}

}  // namespace corvane
