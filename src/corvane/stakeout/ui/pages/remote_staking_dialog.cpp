/*
 * Guides the rod to a design location from the instrument's measurements. In continuous mode a
 * timer tick fetches the latest shot and passes it to OnShot, or calls OnNoShot when there is
 * none; in manual mode MeasureNow takes single shots. Both ways end in ComputeGuidance, which
 * works on the one shot held in m_shot and hands the moves to the fields, the arrow, the track
 * light, the road section and the map. StartMeasuring and StopMeasuring choose what to start or
 * stop by m_bManualUpdating, so the order in which that flag and the measuring change matters.
 * Work that needs the instrument for itself, such as its settings, stops the measuring first and
 * starts it again afterwards.
 */
#include "corvane/stakeout/ui/pages/remote_staking_dialog.h"

#include <memory>

#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/number_format.h"
#include "corvane/frame/application.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/map/ui/map_button.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/roads/job_roads.h"
#include "corvane/roads/road_record.h"
#include "corvane/robotic/gnss_assist_feed.h"
#include "corvane/robotic/ui/link_recovery.h"
#include "corvane/robotic/ui/remote_control.h"
#include "corvane/routines/ui/measure_key_handler.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/stakeout/pages/remote_staking_guidance.h"
#include "corvane/stakeout/pages/skew_line.h"
#include "corvane/stakeout/ui/road/road_section_drawing.h"
#include "corvane/stakeout/ui/wizard/robotic_shot.h"
#include "corvane/stakeout/wizard/stake_measurement.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/buttons.h"
#include "framework/ui/controls/small_icon.h"
#include "framework/ui/dialog_messages.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/instruments.h"
#include "platform/color.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{2007};
constexpr ControlId kSectionMap{1335};
constexpr ControlId kStatusHint{1587};
constexpr ControlId kStatus{662};
constexpr ControlId kInOut{611};
constexpr ControlId kLeftRight{906};
constexpr ControlId kCutFill{909};
constexpr ControlId kLeftRightLabel{903};
constexpr ControlId kCutFillLabel{896};
constexpr ControlId kInOutLabel{901};
constexpr ControlId kDirection{583};
constexpr ControlId kGuidanceMap{584};
constexpr ControlId kMeasureNow{1090};
constexpr ControlId kRemoteControl{648};
constexpr ControlId kStoreSideshot{1191};
constexpr ControlId kMeasureKey{57330};
constexpr ControlId kView{4135};
constexpr ControlId kEdmMode{1224};
constexpr ControlId kStatusIcon{33373};
constexpr ControlId kDesignName{3473};
// The legend of the arrow's symbols: the design, the rod and the station, and the labels of the first two.
constexpr ControlId kDesignLegend{1093};
constexpr ControlId kRodLegend{964};
constexpr ControlId kStationLegend{965};
constexpr ControlId kDesignLegendLabel{2893};
constexpr ControlId kRodLegendLabel{2885};

constexpr TextId kHint{1263};
constexpr TextId kRight{2680};
constexpr TextId kCut{1800};
constexpr TextId kIn{2997};
constexpr TextId kTitleFromRod{4669};
constexpr TextId kTitle{4670};
constexpr TextId kNoStatus{2378};
constexpr TextId kMeasuring{2743};
constexpr TextId kPrismLostText{1252};
constexpr TextId kNoDistanceToStore{2838};

constexpr IconId kArrowViewIcon{20790};
constexpr IconId kMapViewIcon{1749};
constexpr IconId kIdleIcon{1778};
constexpr IconId kBlinkIcon{190};
constexpr IconId kDesignSymbol{237};
constexpr IconId kRodSymbol{964};
constexpr IconId kSectionTargetIcon{21443};
constexpr IconId kRodIcon{21444};
constexpr IconId kLockedRodIcon{297};
constexpr IconId kCentrelineIcon{15079};
constexpr ColorRef kRoadColour = MakeColor(0, 0, 0);
constexpr TextId kRoadStationText{2305};
constexpr ColorRef kGrey = MakeColor(192, 192, 192);
// A quarter turn in radians: the direction of the upright line that marks the rod when its height
// is not known.
constexpr double kUp = 1.5707963267948966;

constexpr QSize kLargeIcon{32, 32};
constexpr QSize kSmallIcon{16, 16};
constexpr int kArrowView = 1;
constexpr int kMapView = 2;

constexpr ColorRef kToDesignColour = MakeColor(255, 0, 0);
constexpr ColorRef kSightColour = MakeColor(0, 0, 255);
constexpr ColorRef kBaseLineColour = MakeColor(192, 192, 192);

// Asks the instrument in use at the moment of the call; nothing is cached, so the answer follows a
// change of instrument while the screen is open.
bool Can(InstCaps capability) {
  return iGetCaps(iGetInstrument(), capability) != 0;
}

// A reference into the remembered values, so that a view chosen here is still the chosen one when
// the screen is next opened.
int& StakeMapMode() {
  return RememberedStakingValues().mapMode;
}

/// The instrument's status as it gives it, empty too, as while it locks on; only without an instrument is there none
/// to read.
QString StatusOrNone(InstrumentHandle instrument, const std::function<QString(InstrumentHandle)>& read) {
  return instrument ? read(instrument) : LoadResourceString(kNoStatus);
}

}  // namespace

// Makes no instrument call; measuring starts at the end of OnInitDialog. The design point may be
// null, which OnInitDialog tests before it shows a name, while the guidance itself needs only the
// design location.
CRemoteStakingDlg::CRemoteStakingDlg(const JobHandle& job, const CPointRecord* designPoint,
                                     const CLocation& designLocation, QString storeName, Window* parent)
    : CDialogCE(kLayout, parent),
      m_job(job),
      m_pDesignPoint(designPoint),
      m_designLocation(designLocation),
      m_strStoreName(std::move(storeName)),
      m_shot(kShotEverything),
      m_openedAt(Clock::now()),
      m_strInOut(FormatUnset()),
      m_strLeftRight(FormatUnset()),
      m_strCutFill(FormatUnset()),
      m_strInOutLabel(LoadResourceString(kIn)),
      m_strLeftRightLabel(LoadResourceString(kRight)),
      m_strCutFillLabel(LoadResourceString(kCut)),
      m_ctlGuidanceMap(std::make_unique<CMiniPreviewMapCtrl>()),
      m_ctlSectionMap(std::make_unique<CMiniPreviewMapCtrl>()) {
  ShowCancelButton();
  ShowSettingsButton();
  OnClick(kMeasureNow, [this] { MeasureNow(); });
  OnClick(kRemoteControl, [this] { OpenRemoteControl(); });
  OnClick(kStoreSideshot, [this] { StoreSideshot(); });
  OnClick(kIdSettings, [this] { OpenInstrumentSettings(); });
  OnClick(kMeasureKey, [this] { OnMeasureKey(); });
  OnClick(kView, [this] { SwitchView(); });
  OnMessage(kMsgPreciseTick, [this] {
    OnTick();
    return true;
  });
  // The second parameter carries a pointer to the chosen mode, which the sender must keep alive
  // for the length of the call.
  OnMessage(CEdmModeButton::kMsgEdmModeChanged, [this](Param, Param mode) {
    OnEdmModeChosen(*mode.As<const CEdmMode*>());
    return true;
  });
}

// Defined here, where the map control is a complete type, as the owning pointers need in order to
// delete it.
CRemoteStakingDlg::~CRemoteStakingDlg() = default;

void CRemoteStakingDlg::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_Text(dx, kStatus, m_strStatus);
  DDX_Text(dx, kInOut, m_strInOut);
  DDX_Text(dx, kLeftRight, m_strLeftRight);
  DDX_Text(dx, kCutFill, m_strCutFill);
  DDX_Text(dx, kInOutLabel, m_strInOutLabel);
  DDX_Text(dx, kLeftRightLabel, m_strLeftRightLabel);
  DDX_Text(dx, kCutFillLabel, m_strCutFillLabel);
  DDX_Control(dx, kDirection, m_ctlDirection);
  DDX_Control(dx, kGuidanceMap, *m_ctlGuidanceMap);
  DDX_Control(dx, kSectionMap, *m_ctlSectionMap);
  DDX_EdmModeButton(dx, kEdmMode, m_btnEdmMode, m_edmMode);
}

// The manual flag is settled before the status icon and StartMeasuring, which depend on it.
// Measuring comes last, when the road section, the view and the EDM mode are ready for the first
// shot.
void CRemoteStakingDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  SetDlgItemText(kStatusHint, LoadResourceString(kHint));
  if (const CPointRecord* station = m_job.Setup().HasOccupiedPoint() ? m_job.Setup().GetOccupiedPoint() : nullptr) {
    m_stationLocation = station->GetGridLocation();
  }
  if (!m_stationLocation.HasPosition() || !m_designLocation.HasPosition()) {
    // Deferred, because the rest of this method still runs on the open dialog.
    Defer([this] { EndDialog(DialogResult::Cancel); });
  }
  // An instrument that manages remote staking itself begins in manual mode whatever the setting
  // says; the measure key can switch it to continuous shots later.
  m_bManualUpdating = Can(InstCaps::ManagesRemoteStaking) || GetSettings().m_stake.manualUpdating;
  ShowDlgItem(kMeasureNow, m_bManualUpdating);
  EnableDlgItem(kMeasureNow, m_bManualUpdating);
  const bool remote = Can(InstCaps::RemoteControl);
  ShowDlgItem(kStatusIcon, remote);
  ShowDlgItem(kRemoteControl, remote);
  EnableDlgItem(kRemoteControl, remote);
  ShowStatusIcon(remote && !m_bManualUpdating, kIdleIcon);
  // The road's section shows only while the road staked is still in the job.
  const CRoadRecord* road = CurrentRoadOf(&m_job.Document());
  // From here on a road section that is set means that the road was found, which the scale test
  // below relies on when it uses the road.
  if (!road) m_roadSection.reset();
  m_ctlSectionMap->SetDisplayFlags(false, false);
  m_ctlSectionMap->SetCaption(false);
  // A design location with its elevation on a road with a profile is shown in a section drawn true to scale.
  if (m_roadSection && m_designLocation.HasElevation() && !road->GetAlignment().HasNoVerticalSegments()) {
    m_ctlSectionMap->SetFixedScale(1.0);
  }
  // The road's section takes the place of the design point's name and of the legend of the arrow's symbols.
  ShowDlgItem(kSectionMap, m_roadSection.has_value());
  ShowDlgItems({kDesignLegend, kRodLegend, kStationLegend, kDesignLegendLabel, kRodLegendLabel, kDesignName},
               !m_roadSection);
  // A point 12 with the description CP is shown as 12 "CP", and one without a description as plain
  // 12.
  if (m_pDesignPoint) {
    const QString description = m_pDesignPoint->GetDescription();
    SetDlgItemText(kDesignName, description.isEmpty() ? m_pDesignPoint->GetName()
                                                      : Format("%s \"%s\"", m_pDesignPoint->GetName(), description));
  }
  int& view = StakeMapMode();
  // Any other remembered number falls back to the arrow, since ShowView would take it for the map
  // while DrawGuidanceMap would draw nothing.
  if (view != kArrowView && view != kMapView) view = kArrowView;
  ShowView();
  const CWaitCursor wait;
  if (GetSettings().m_stake.startCoarse && !Can(InstCaps::KeepsEdmModeForStaking)) {
    // Staking starts coarse only where the instrument takes it; the mode read next shows what it took.
    std::ignore = iSetToFastEdmMode(iGetInstrument());
  }
  ReadEdmMode();
  m_btnEdmMode.SetMode(m_edmMode);
  SetWindowText(LoadResourceString(Can(InstCaps::OperatedFromRod) ? kTitleFromRod : kTitle));
  if (Can(InstCaps::StakingTrackLight)) {
    // The track light only helps: the screen shows the guidance.
    std::ignore = iStakingTracklight(iGetInstrument(), TrackLightStates::NoGuidance);
    m_bTrackLightOn = true;
  }
  StartMeasuring();
}

void CRemoteStakingDlg::OnOK() {
  if (!UpdateData()) return;
  StopMeasuring();
  EndDialog(DialogResult::Ok);
}

// Runs after OnOK too, which has already stopped the measuring; in continuous mode the second stop
// then finds the timer idle and cancels nothing. The polling ends before the instrument is told to
// stop and its light is put out.
void CRemoteStakingDlg::OnDestroy() {
  StopMeasuring();
  // The routine ends either way; a stop that is refused leaves the instrument as it was.
  if (!Can(InstCaps::NeedsNoStop)) std::ignore = iStop(iGetInstrument());
  if (Can(InstCaps::StakingTrackLight)) {
    // The track light only helps: the screen shows the guidance.
    std::ignore = iStakingTracklight(iGetInstrument(), TrackLightStates::Off);
    m_bTrackLightOn = false;
  }
  CDialogCE::OnDestroy();
}

// The two settings have opposite senses: the one for a rod-operated instrument is taken as it is,
// the other is negated. With both off, a rod-operated instrument gives false and any other gives
// true.
bool CRemoteStakingDlg::IsReferenceFromRod() const {
  const StakeSettings& stake = GetSettings().m_stake;
  return Can(InstCaps::OperatedFromRod) ? stake.referenceFromRodToGunRemote : !stake.referenceFromGunToRodNonRemote;
}

void CRemoteStakingDlg::ShowStatusIcon(bool active, IconId icon) {
  if (auto* status = dynamic_cast<CSmallIcon*>(GetDlgItem(kStatusIcon))) {
    status->SetDimmed(!active);
    status->LoadCachedIcon(icon);
  }
}

void CRemoteStakingDlg::ReadEdmMode() {
  // If the instrument gives no mode, the last known one stays.
  if (const std::optional<CEdmMode> mode = iGetEdmMode(iGetInstrument())) m_edmMode = *mode;
}

// The caller's status text survives only in the last case, continuous shots on an instrument that
// does not manage the staking itself. The other two replace it and hide the hint.
void CRemoteStakingDlg::UpdateStatusLine() {
  if (m_bManualUpdating) {
    m_strStatus.clear();
    ShowDlgItem(kStatusHint, false);
  } else if (Can(InstCaps::ManagesRemoteStaking)) {
    m_strStatus = LoadResourceString(kMeasuring) + "...";
    ShowDlgItem(kStatusHint, false);
  } else {
    ShowDlgItem(kStatusHint, true);
  }
  SetDlgItemText(kStatus, m_strStatus);
}

void CRemoteStakingDlg::StartMeasuring() {
  // Manual mode runs no timer: the distance meter is started, and each shot waits for MeasureNow.
  if (m_bManualUpdating) {
    m_strStatus.clear();
    UpdateStatusLine();
    ShowStatusIcon(false, kIdleIcon);
    CCorvaneApp::StartDistanceMeter();
    return;
  }
  // Makes a repeated call harmless: continuous shots that are already running are not started a
  // second time.
  if (m_timer.IsRunning()) return;
  m_strStatus = StatusOrNone(iGetInstrument(), &iGetStatus);
  UpdateStatusLine();
  ShowStatusIcon(true, kIdleIcon);
  // Without continuous shots the ticks bring nothing, and the light stays steady.
  std::ignore = CCorvaneApp::StartContinuousShot(kShotEverything, 0, true);
  m_timer.Start(this, kTick);
}

void CRemoteStakingDlg::StopMeasuring() {
  // The flag decides what is stopped, so it must still hold the mode in which the measuring was
  // started.
  if (m_bManualUpdating) {
    CCorvaneApp::ScheduleDistanceMeterStop();
  } else if (m_timer.IsRunning()) {
    // The timer goes first, so that no tick asks for a shot while the operation is being
    // cancelled.
    m_timer.Stop();
    const CWaitCursor wait;
    CCorvaneApp::CancelAsyncOperation(false);
  }
  ShowStatusIcon(!m_bManualUpdating, kIdleIcon);
}

void CRemoteStakingDlg::OnTick() {
  const InstrumentHandle instrument = iGetInstrument();
  // A tick that comes while the instrument is still busy is dropped and the next one tries again.
  // An instrument that manages the staking itself is asked at every tick.
  if (!Can(InstCaps::ManagesRemoteStaking) && iWaitingForAsyncOp(instrument)) return;
  m_strStatus = StatusOrNone(instrument, [](InstrumentHandle active) { return iGetStatusContinuous(active).m_status; });
  UpdateStatusLine();
  if (HasLostRoboticLink(instrument)) {
    // Measuring is stopped before the reconnection and started afresh after it, because the
    // continuous shots have to be requested again. If the link cannot be restored, the screen
    // closes as cancelled.
    StopMeasuring();
    if (!ReconnectRoboticInstrument()) {
      EndDialog(DialogResult::Cancel);
      PlayFeedbackSound(FeedbackSound::Error);
      return;
    }
    StartMeasuring();
  }
  CShotData shot(kShotEverything);
  if (CCorvaneApp::GetShotDataContinuous(shot)) {
    OnShot(shot);
  } else {
    OnNoShot();
  }
  // Written a second time because OnShot and OnNoShot may have put the lost-prism text in place of
  // the status that UpdateStatusLine showed.
  SetDlgItemText(kStatus, m_strStatus);
}

void CRemoteStakingDlg::OnShot(const CShotData& shot) {
  // Comes before the distance test, so the assist also gets shots that carry no distance.
  FeedGpsAssistFromTracking(m_job.Setup(), shot);
  const bool remote = Can(InstCaps::RemoteControl);
  if (IsSet(shot.m_reducedSlopeDistance) && shot.m_reducedSlopeDistance > 0) {
    m_bHaveShot = true;
    m_bLossReported = false;
    m_lastGoodShot = Clock::now();
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch());
    // The icon changes with the clock, not with the count of shots: 300 ms into a second shows the
    // blink icon, 700 ms the idle one.
    if (remote) ShowStatusIcon(true, sinceEpoch.count() % 1000 > 499 ? kIdleIcon : kBlinkIcon);
  } else {
    // Until a first good shot the time runs from the opening of the screen. The status below
    // reports the loss at once; only the sound waits for the limit, and it then comes with each
    // further shot that has no distance.
    if (Clock::now() - m_lastGoodShot.value_or(m_openedAt) > kPrismLost) PlayFeedbackSound(FeedbackSound::Warning);
    m_bHaveShot = false;
    m_strStatus = LoadResourceString(kPrismLostText);
    if (remote) ShowStatusIcon(true, kIdleIcon);
  }
  // Kept even without a distance: ComputeGuidance then puts the unset text in the fields, so that
  // no old moves stay on show.
  m_shot = shot;
  ComputeGuidance();
}

void CRemoteStakingDlg::OnNoShot() {
  // A short gap between shots changes nothing in the held shot; only after the limit is it
  // dropped, and StoreSideshot then has nothing to store.
  if (Clock::now() - m_lastGoodShot.value_or(m_openedAt) > kPrismLost) {
    // Each loss is reported once, until OnShot sees a distance again. There is no sound if no good
    // shot has come since the screen opened, as then nothing was lost.
    if (!m_bLossReported) {
      if (m_lastGoodShot) PlayFeedbackSound(FeedbackSound::Warning);
      m_bLossReported = true;
    }
    m_strStatus = LoadResourceString(kPrismLostText);
    m_shot = CShotData(kShotEverything);
    m_bHaveShot = false;
  }
  if (Can(InstCaps::RemoteControl)) ShowStatusIcon(true, kIdleIcon);
  ReadEdmMode();
  // In manual or fast mode a missing shot clears the arrow and the map at once; in other modes
  // they stay as last drawn.
  if (m_bManualUpdating || m_edmMode.m_fast) ClearGuidance();
}

// Clears only the drawings. The moves in the text fields stay until ComputeGuidance next runs.
void CRemoteStakingDlg::ClearGuidance() {
  m_ctlDirection.SetCompassView(false);
  m_ctlDirection.SetDistances(kUnset, kUnset);
  m_ctlDirection.Redraw();
  m_ctlGuidanceMap->ClearPreviewAndRedraw(true);
}

// Works from the held shot alone, so it can be called again without a new measurement, as
// SwitchView does. Without a station or a positive distance only the text fields are reset; the
// arrow and the maps are left as they are.
void CRemoteStakingDlg::ComputeGuidance() {
  const std::optional<StakeStation> station = GetStakeStation(m_job.Setup());
  const bool measured = IsSet(m_shot.m_reducedSlopeDistance) && m_shot.m_reducedSlopeDistance > 0;
  const std::optional<RemoteStakeGuidance> guidance =
      station && measured ? ComputeRemoteStakeGuidance(*station, m_designLocation, m_shot, IsReferenceFromRod())
                          : std::nullopt;
  if (!guidance) {
    m_strInOut = m_strLeftRight = m_strCutFill = FormatUnset();
    LoadControls();
    return;
  }
  ShowGuidance(*guidance);
}

void CRemoteStakingDlg::ShowGuidance(const RemoteStakeGuidance& guidance) {
  const PointStakeGuidance& moves = guidance.moves;
  // In or out and cut or fill are shown without a sign, because the label names the direction: a
  // move of -0.25 reads 0.25. The left or right move is formatted as it comes.
  m_strInOut = FormatDistance(std::abs(moves.inOut), kWithUnit);
  m_strInOutLabel = LoadResourceString(guidance.inOutLabel);
  m_strLeftRight = FormatDistance(moves.leftRight, kWithUnit);
  m_strLeftRightLabel = LoadResourceString(guidance.leftRightLabel);
  m_strCutFill = IsSet(moves.cutFill) ? FormatVerticalDistance(std::abs(moves.cutFill), kWithUnit) : FormatUnset();
  m_strCutFillLabel = LoadResourceString(guidance.cutFillLabel);
  m_ctlDirection.SetDirections(guidance.arrowAngle, 0);
  m_ctlDirection.SetDistances(m_shot.m_horizontalDistance, guidance.rodToDesign);
  m_ctlDirection.SetCompassView(GetSettings().m_compass.enabled);
  m_ctlDirection.Redraw();
  // Gets the signed move, unlike the field above, since the light has to tell in from out.
  DriveTrackLight(moves.inOut);
  DrawRoadSection(guidance.rod);
  DrawGuidanceMap(guidance.rod);
  LoadControls();
}

void CRemoteStakingDlg::DrawRoadSection(const CLocation& rodInPlan) {
  // The road is looked up again for each drawing instead of being kept, because it may have left
  // the job since the screen opened.
  CRoadRecord* road = m_roadSection ? CurrentRoadOf(&m_job.Document()) : nullptr;
  if (!road) return;
  CMiniPreviewMapCtrl& map = *m_ctlSectionMap;
  // Cleared before the section is computed, so that a station without a section leaves an empty
  // map and not the previous drawing.
  map.ClearPreviewAndRedraw(true);
  const std::optional<StakeStation> station = GetStakeStation(m_job.Setup());
  // The rod is located from the shot where the station is known, as the section needs its height;
  // the place from the guidance serves only without a station.
  const CLocation rod = station ? LocateShotRod(*station, m_shot) : rodInPlan;
  // A copy, so that whatever the computation does to the choice, the next shot starts from the
  // same one.
  RoadStakeChoice choice = m_roadSection->choice;
  const std::optional<RoadStakeSection> section =
      ComputeRoadStakeTarget(*road, m_roadSection->station, choice, GetSettings().m_stake.cutFillToOffsetNode);
  if (!section) return;
  const QString stationText = FormatResourceStringValue(kRoadStationText, FormatStation(m_roadSection->station));
  map.AddAnchorText(stationText, CMapCtrlAnchorText::kLeft | CMapCtrlAnchorText::kTop);
  // Without a place for the rod only the station's text is shown.
  if (!rod.HasPosition()) {
    map.ZoomToPreviewExtents(false);
    return;
  }
  // A design without its elevation has no height in the section of a road with a profile: the plan shows where it
  // lies instead.
  if (!m_designLocation.HasPosition3D() && !road->GetAlignment().HasNoVerticalSegments()) {
    DrawRoadPlan(*road, *section, rod);
    return;
  }
  const CLocation& target = section->sectionPoint;
  // With the design at 101.2, the rod at 101.5 and the section point at height 0.4, the rod is
  // drawn at 101.5 - 101.2 + 0.4 = 0.7. If either height is missing, only its distance across is
  // used.
  const bool threeDimensional = m_designLocation.HasPosition3D() && rod.HasElevation();
  // The rod sits in the section as far across as it stands from the station's centreline, and as high above the
  // template as it stands above the design.
  const CLocation rodInSection(section->OffsetAcross(rod),
                               threeDimensional ? rod.z - m_designLocation.z + target.y : 0.0);
  // A design at 101.2 over a rod at 100.9 needs fill, so only fill slopes are drawn; with the rod
  // at 101.5 only cut slopes are. A design without elevation could need either and gets both. If
  // only the rod lacks a height, the cut slopes are drawn.
  const bool onFill = threeDimensional && m_designLocation.z > rod.z;
  const bool withoutElevation = !m_designLocation.HasElevation();
  const SideSlopes slopes{.fill = onFill || withoutElevation, .cut = !onFill || withoutElevation};
  DrawTemplateSide(map, section->left, true, slopes);
  DrawTemplateSide(map, section->right, false, slopes);
  DrawSectionCentreline(map);
  map.AddPreviewLocation(target, kSectionTargetIcon);
  if (threeDimensional) {
    map.AddPreviewLocation(rodInSection, RodIcon());
  } else {
    // An upright line instead of a symbol: it shows how far across the rod stands and claims no
    // height.
    map.AddPreviewInfiniteLine({rodInSection.x, 0}, kUp, true, kGrey, 1);
  }
  map.ZoomToPreviewExtents(false);
}

IconId CRemoteStakingDlg::RodIcon() const {
  // The lock is asked for only where remote control exists; any other instrument gets the plain
  // rod.
  const bool locked = Can(InstCaps::RemoteControl) && iGetAutoLockStatus(iGetInstrument());
  return locked ? kLockedRodIcon : kRodIcon;
}

void CRemoteStakingDlg::DrawRoadPlan(const CRoadRecord& road, const RoadStakeSection& section, const CLocation& rod) {
  CMiniPreviewMapCtrl& map = *m_ctlSectionMap;
  map.AddPreviewLocation(m_designLocation, kDesignSymbol);
  DrawStationSetupOnMap(map, false);
  map.AddPreviewLocation(section.centreline, kCentrelineIcon);
  map.AddPreviewLocation(rod, RodIcon());
  map.ZoomToPreviewExtents(false);
  // The road runs on beyond the view, which keeps to the rod, the design and the station.
  map.AddPreviewRoad(road, true, kRoadColour, 1);
}

void CRemoteStakingDlg::DriveTrackLight(double inOut) {
  if (!Can(InstCaps::StakingTrackLight)) return;
  const std::optional<double> tolerance = iStakingTracklightTolerance(iGetInstrument());
  // Without a tolerance there is no telling when the rod is close enough, so the light keeps its
  // present state.
  if (!tolerance || !IsSet(*tolerance)) return;
  // The track light only helps: the screen shows the guidance.
  std::ignore = iStakingTracklight(iGetInstrument(), TrackLightForInOut(inOut, *tolerance));
  m_bTrackLightOn = true;
}

void CRemoteStakingDlg::DrawGuidanceMap(const CLocation& rod) {
  CMiniPreviewMapCtrl& map = *m_ctlGuidanceMap;
  if (map.GetHandle() == WindowHandle::None) return;
  map.ClearPreviewAndRedraw(true);
  // Tested after the clearing, so no old drawing waits behind the arrow. SwitchView therefore has
  // to compute the guidance again when the map returns.
  if (StakeMapMode() != kMapView) return;
  map.AddPreviewLocation(m_designLocation, kDesignSymbol);
  map.AddPreviewLocation(rod, kRodSymbol);
  map.AddPreviewLine(std::make_unique<CLineSegment>(rod, m_designLocation), kToDesignColour, 1, true);
  const SkewLineMemory& skew = GetSkewLineMemory();
  // While a skew line is staked, the line it was taken from is drawn as well, for orientation.
  if (skew.valid && skew.savedBaseLine.GetPointCount() > 0) map.AddPreviewSet(skew.savedBaseLine, kBaseLineColour, 2);
  // The rod and the design point with room round them; the station and the sight to the rod may run on beyond.
  map.ZoomToPreviewExtents(false);
  DrawStationSetupOnMap(map, true);
  map.AddPreviewLine(std::make_unique<CLineSegment>(m_stationLocation, rod), kSightColour, 1);
}

void CRemoteStakingDlg::MeasureNow() {
  const CWaitCursor wait;
  m_strStatus = StatusOrNone(iGetInstrument(), &iGetStatus);
  UpdateStatusLine();
  m_timer.Stop();
  // A measurement that the surveyor cancels is no failure: the guidance stays as it was, without a word.
  CShotData shot;
  if (!MeasureRoboticShot(shot)) return;
  // Replaced only after a successful measurement; until then the earlier shot stays the one that
  // StoreSideshot would store.
  m_shot = shot;
  m_bHaveShot = true;
  ComputeGuidance();
}

void CRemoteStakingDlg::OpenRemoteControl() {
  if (!Can(InstCaps::RemoteControl)) return;
  {
    // The inner block ends the wait cursor before the remote control opens and waits for the user.
    const CWaitCursor wait;
    StopMeasuring();
  }
  CRemoteControl remote(m_job, m_strStoreName, false, true);
  std::ignore = remote.DoModal();  // the screen keeps or drops its own work either way
  // The mode may have been changed from the remote control, so it is read again before the
  // controls are loaded.
  ReadEdmMode();
  LoadControls();
  StartMeasuring();
}

void CRemoteStakingDlg::StoreSideshot() {
  if (!UpdateData()) return;
  // The same test as in ComputeGuidance: an unset or zero distance gives directions only, which is
  // not enough for a point.
  if (!(IsSet(m_shot.m_reducedSlopeDistance) && m_shot.m_reducedSlopeDistance > 0)) {
    MessageBoxById(kNoDistanceToStore);
    return;
  }
  CCorvaneDoc& job = m_job.Document();
  CNewTrssPoint point(job, job.GetNextPointName(job.NextNames().currentPoint), job.NextNames().lastDescription, m_shot);
  point.m_target = m_job.Setup().GetCurrentTarget();
  // The surveyor names the point and says what it is; the rod and its layer are the staking's own.
  point.m_prompts.name = true;
  point.m_prompts.description = true;
  point.m_prompts.target = false;
  point.m_prompts.layer = false;
  // Cancelling the prompt ends here without a message; a failure is reported only when the point
  // was confirmed and could not be stored.
  if (JobPointStore(job).PromptForPointData(point) && !JobPointStore(job).StorePoint(point)) point.ReportIfNotWritten();
}

void CRemoteStakingDlg::OpenInstrumentSettings() {
  StopMeasuring();
  // The routine ends either way; a stop that is refused leaves the instrument as it was.
  if (!Can(InstCaps::NeedsNoStop)) std::ignore = iStop(iGetInstrument());
  // The mode is read again only if the settings call reports success; measuring restarts either
  // way.
  if (iShowUserSettings(iGetInstrument(), true, true)) {
    ReadEdmMode();
    m_btnEdmMode.SetMode(m_edmMode);
  }
  StartMeasuring();
}

// On an instrument that manages the staking, the second key switches between continuous and manual
// shots, and the plain key goes to manual and measures once. On any other instrument the key
// measures only in manual mode.
void CRemoteStakingDlg::OnMeasureKey() {
  const bool managed = Can(InstCaps::ManagesRemoteStaking);
  if (GetMeasureKeyHandler().IsSecondKeyActive() && managed) {
    const std::optional<TOGGLE_STATE> state = iToggleFastEdmMode(iGetInstrument(), false);
    // No answer from the instrument counts as off and leads to manual mode.
    if (state && static_cast<int>(*state) != 0) {
      m_bManualUpdating = false;
      StartMeasuring();
    } else {
      // Must come before the flag is set: with the flag already manual, StopMeasuring would leave
      // the timer ticking.
      StopMeasuring();
      m_bManualUpdating = true;
      UpdateStatusLine();
    }
    return;
  }
  if (managed) {
    // The instrument keeps whatever mode it can; the next screen reads the mode it has.
    std::ignore = iToggleFastEdmMode(iGetInstrument(), true);
    StopMeasuring();
    m_bManualUpdating = true;
    UpdateStatusLine();
    return MeasureNow();
  }
  if (m_bManualUpdating) MeasureNow();
}

void CRemoteStakingDlg::ShowView() {
  const bool arrow = StakeMapMode() == kArrowView;
  ShowDlgItem(kDirection, arrow);
  ShowDlgItem(kGuidanceMap, !arrow);
  if (auto* button = dynamic_cast<CCustomIconButton*>(GetDlgItem(kView))) {
    button->SetIconIdAndSize(arrow ? kArrowViewIcon : kMapViewIcon, arrow ? kLargeIcon : kSmallIcon);
  }
}

void CRemoteStakingDlg::SwitchView() {
  int& view = StakeMapMode();
  view = view == kArrowView ? kMapView : kArrowView;
  ShowView();
  // The map is left empty while the arrow shows, so it is redrawn from the held shot. The arrow is
  // kept up to date in both views and needs no such step.
  if (view == kMapView) ComputeGuidance();
}

void CRemoteStakingDlg::OnEdmModeChosen(const CEdmMode& mode) {
  const CWaitCursor wait;
  StopMeasuring();
  if (iSetEdmMode(iGetInstrument(), mode)) {
    m_edmMode = mode;
  } else {
    PlayFeedbackSound(FeedbackSound::Error);
    // The instrument refused the mode, so the button goes back to the one still in force.
    m_btnEdmMode.SetMode(m_edmMode);
  }
  // In continuous mode the old shot is dropped, and the guidance stays empty until one arrives in
  // the new mode. In manual mode the single shot is kept, as no other follows by itself.
  if (!m_bManualUpdating) {
    m_bHaveShot = false;
    m_shot = CShotData(kShotEverything);
    ComputeGuidance();
  }
  StartMeasuring();
}

// Never refuses. The opening call puts the measuring down and the other one takes it up again with
// the mode the instrument has by then.
bool CRemoteStakingDlg::CanCloseAll(bool opening) {
  if (opening) {
    StopMeasuring();
    if (Can(InstCaps::ManagesRemoteStaking)) {
      // The instrument keeps whatever mode it can; the next screen reads the mode it has.
      std::ignore = iToggleFastEdmMode(iGetInstrument(), true);
      // Set after the stop, which still needs the old value; measuring then resumes in manual
      // mode.
      m_bManualUpdating = true;
    }
    return true;
  }
  ReadEdmMode();
  m_btnEdmMode.SetMode(m_edmMode);
  StartMeasuring();
  return true;
}

}  // namespace corvane
