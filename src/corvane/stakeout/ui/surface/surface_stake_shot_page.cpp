/*
 * Turns total station shots into a cut or fill against the wizard's surface and, with a centre
 * line, a station and offset, and stores the result as a staked point. Shots come either from
 * OnTick, which polls continuous measuring once a second, or from OnMeasure, which takes a single
 * one. Both put the shot in m_shot and the solved position in m_solution; BuildTexts and
 * UpdatePreview then show these on the tabs and the map. OnMeasure, OnStore and OnEdmModeChanged
 * stop tracking before they use the instrument and start it again on the way out, so a new exit
 * from them must do so too.
 */
#include "corvane/stakeout/ui/surface/surface_stake_shot_page.h"

#include <cmath>
#include <memory>

#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/format_settings.h"
#include "corvane/frame/application.h"
#include "corvane/jobdata/builders/new_stakeout_point.h"
#include "corvane/jobdata/description_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/map/scene_builder.h"
#include "corvane/map/ui/map_button.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/robotic/gnss_assist_feed.h"
#include "corvane/robotic/ui/link_recovery.h"
#include "corvane/routines/ui/measure_key_handler.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/results/result_lines.h"
#include "corvane/setup/results/ui/result_list.h"
#include "corvane/setup/station_readings.h"
#include "corvane/stakeout/ui/surface/surface_drawing.h"
#include "corvane/stakeout/ui/surface/surface_stake_wizard.h"
#include "corvane/stakeout/ui/wizard/stake_store.h"
#include "corvane/surfaces/dtm.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/small_icon.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/instruments.h"
#include "platform/color.h"
#include "platform/system/clock.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{247};
constexpr DialogId kDataLayout{242};
constexpr DialogId kResultLayout{244};
constexpr DialogId kCentreLineLayout{246};
constexpr ControlId kTarget{2953};
constexpr ControlId kMeasure{606};
constexpr ControlId kStore{478};
constexpr ControlId kMap{578};
constexpr ControlId kStatus{1292};
constexpr ControlId kEdmMode{1224};
constexpr ControlId kTrackingIcon{33373};
constexpr ControlId kTabs{489};
constexpr ControlId kMeasureKey{57330};

// The tabs' controls.
constexpr ControlId kHorizontalAngle{924};
constexpr ControlId kZenith{880};
constexpr ControlId kSlopeDistance{925};
constexpr ControlId kFirstCoordinate{380};
constexpr ControlId kSecondCoordinate{512};
constexpr ControlId kMeasuredElevation{385};
constexpr ControlId kDesignElevation{683};
constexpr ControlId kCutFill{1398};
constexpr ControlId kCutFillLabel{1422};
constexpr ControlId kFirstLabel{3399};
constexpr ControlId kSecondLabel{3400};
constexpr ControlId kElevationHeading{3401};
constexpr ControlId kStation{511};
constexpr ControlId kOffset{668};
constexpr ControlId kOffsetLabel{906};
constexpr ControlId kSegmentKind{1396};

constexpr TextId kDataTitle{1914};
constexpr TextId kResultTitle{2921};
constexpr TextId kCentreLineTitle{3060};
constexpr TextId kElevationText{5805};
constexpr TextId kZText{5799};
constexpr TextId kTargetHeightChanged{1240};
constexpr TextId kNoPositionToStore{2686};
constexpr TextId kNoStatus{2378};
constexpr TextId kMeasuring{2743};
constexpr TextId kAzimuthLabel{2338};
constexpr TextId kHorizontalAngleLabel{1376};
constexpr TextId kZenithLabel{1214};
constexpr TextId kSlopeDistanceLabel{1418};
constexpr TextId kHorizontalDistanceLabel{1699};
constexpr TextId kVerticalDistanceLabel{2803};

constexpr IconId kTrackingOff{1778};
constexpr IconId kTrackingOn{190};

constexpr auto kTick = std::chrono::milliseconds(1000);
constexpr auto kShotPoll = std::chrono::milliseconds(100);
// With kShotPoll this bounds the wait for a first shot: 21 polls of 100 ms, about 2.1 seconds.
constexpr int kShotPolls = 21;
constexpr auto kBusyPoll = std::chrono::milliseconds(10);
// The one message code that OnInstrumentMessage acts on.
constexpr int kTargetChanged = 18;
/// A tracked position nearer than this to the last is the same one.
constexpr double kSamePosition = 0.01;
constexpr double kSameTargetHeight = 0.001;
constexpr ColorRef kTriangleColour = MakeColor(0, 0, 0);
constexpr ColorRef kSightColour = MakeColor(255, 0, 255);

// Asks the instrument in use at the moment of the call, so the answer may differ once another one
// is selected.
bool Can(InstCaps capability) {
  return iGetCaps(iGetInstrument(), capability) != 0;
}

CLocation Corner(const DtmVertex& vertex) {
  return {vertex.easting, vertex.northing, vertex.elevation};
}

}  // namespace

// The tabs.

CStakeDTMGunDataPage::CStakeDTMGunDataPage(const SurfaceStakeTexts& texts)
    : CEasyTabPage(kDataLayout), m_texts(texts) {}

void CStakeDTMGunDataPage::DoDataExchange(CDataExchange& dx) {
  CEasyTabPage::DoDataExchange(dx);
  // The texts go one way only: a loading exchange writes them to the controls, and a saving one
  // reads none of them back.
  if (dx.IsLoading()) UpdateTexts();
}

void CStakeDTMGunDataPage::UpdateTexts() {
  // BuildTexts refreshes all three tabs, whether or not their windows exist. A tab without a
  // window is skipped here and gets its texts from its next loading exchange.
  if (GetHandle() == WindowHandle::None) return;
  SetDlgItemText(kHorizontalAngle, m_texts.horizontalAngle);
  SetDlgItemText(kZenith, m_texts.zenith);
  SetDlgItemText(kSlopeDistance, m_texts.slopeDistance);
}

CStakeDTMGunResultPage::CStakeDTMGunResultPage(const SurfaceStakeTexts& texts)
    : CEasyTabPage(kResultLayout), m_texts(texts) {}

void CStakeDTMGunResultPage::DoDataExchange(CDataExchange& dx) {
  CEasyTabPage::DoDataExchange(dx);
  if (dx.IsLoading()) UpdateTexts();
}

// The labels have to follow the same display order as the two coordinate texts, or a northing
// would stand beside the easting's label.
void CStakeDTMGunResultPage::ShowCoordinateLabels() {
  switch (GetCoordinateDisplayOrder()) {
    case CoordinateDisplayOrder::EastNorth:
      SetDlgItemText(kFirstLabel, GetEastingLabel(true));
      SetDlgItemText(kSecondLabel, GetNorthingLabel(true));
      SetDlgItemText(kElevationHeading, LoadResourceString(kElevationText));
      break;
    case CoordinateDisplayOrder::EastNorthByAxis:
      // The first coordinate name belongs to the northing, so an order that starts with the
      // easting asks for the second name first.
      SetDlgItemText(kFirstLabel, GetSecondCoordinateName(true));
      SetDlgItemText(kSecondLabel, GetFirstCoordinateName(true));
      SetDlgItemText(kElevationHeading, LoadResourceString(kZText));
      break;
    case CoordinateDisplayOrder::NorthEastByAxis:
      SetDlgItemText(kFirstLabel, GetFirstCoordinateName(true));
      SetDlgItemText(kSecondLabel, GetSecondCoordinateName(true));
      SetDlgItemText(kElevationHeading, LoadResourceString(kZText));
      break;
    case CoordinateDisplayOrder::NorthEast:
      SetDlgItemText(kFirstLabel, GetNorthingLabel(true));
      SetDlgItemText(kSecondLabel, GetEastingLabel(true));
      SetDlgItemText(kElevationHeading, LoadResourceString(kElevationText));
      break;
  }
}

void CStakeDTMGunResultPage::UpdateTexts() {
  if (GetHandle() == WindowHandle::None) return;
  // Labels and values are written together, so a change of the display order reaches the labels
  // with the next refresh.
  ShowCoordinateLabels();
  SetDlgItemText(kFirstCoordinate, m_texts.firstCoordinate);
  SetDlgItemText(kSecondCoordinate, m_texts.secondCoordinate);
  SetDlgItemText(kMeasuredElevation, m_texts.measuredElevation);
  SetDlgItemText(kDesignElevation, m_texts.designElevation);
  SetDlgItemText(kCutFill, m_texts.cutFill);
  SetDlgItemText(kCutFillLabel, m_texts.cutFillLabel);
}

CStakeDTMCLPage::CStakeDTMCLPage(const SurfaceStakeTexts& texts) : CEasyTabPage(kCentreLineLayout), m_texts(texts) {}

void CStakeDTMCLPage::DoDataExchange(CDataExchange& dx) {
  CEasyTabPage::DoDataExchange(dx);
  if (dx.IsLoading()) UpdateTexts();
}

void CStakeDTMCLPage::UpdateTexts() {
  if (GetHandle() == WindowHandle::None) return;
  SetDlgItemText(kStation, m_texts.station);
  SetDlgItemText(kOffset, m_texts.offset);
  SetDlgItemText(kOffsetLabel, m_texts.offsetLabel);
  SetDlgItemText(kSegmentKind, m_texts.segmentKind);
  // The result tab uses the same two control ids; each tab writes to the controls of its own
  // window.
  SetDlgItemText(kCutFill, m_texts.cutFill);
  SetDlgItemText(kCutFillLabel, m_texts.cutFillLabel);
}

// The measure page.

CStakeDTMCLShotDlg::CStakeDTMCLShotDlg(CStakeDTMCLWizard& wizard)
    : CWizardCEPage(kLayout),
      m_wizard(wizard),
      m_map(std::make_unique<CMiniPreviewMapCtrl>()),
      m_shot(kShotEverything),
      m_description(m_wizard.Job().Document().NextNames().lastDescription) {
  OnClick(kMeasure, [this] { OnMeasure(); });
  OnClick(kStore, [this] { OnStore(); });
  OnClick(kMeasureKey, [] {});
  OnMessage(kMsgPreciseTick, [this] {
    OnTick();
    return true;
  });
  // The message carries a pointer to the new mode. OnEdmModeChanged copies the mode if the
  // instrument takes it, so the page holds on to no pointer.
  OnMessage(CEdmModeButton::kMsgEdmModeChanged, [this](Param, Param mode) {
    OnEdmModeChanged(*mode.As<const CEdmMode*>());
    return true;
  });
}

CStakeDTMCLShotDlg::~CStakeDTMCLShotDlg() = default;

void CStakeDTMCLShotDlg::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_Control(dx, kMap, *m_map);
  DDX_Text(dx, kStatus, m_status);
  DDX_EasyTab(dx, kTabs, m_tabs);
  DDX_EdmModeButton(dx, kEdmMode, m_edmButton, m_edmMode);
  // While tracking runs, a loading exchange leaves the target row alone, since it would overwrite
  // a height that is just being typed. A saving exchange always reads the row.
  if (dx.IsSaving() || !m_tracking) DDX_CompoundControl(dx, kTarget, m_targetRow);
}

void CStakeDTMCLShotDlg::OnInitDialog() {
  SetAppWindow();
  CWizardCEPage::OnInitDialog();
  m_tabs.AddPage(LoadResourceString(kDataTitle), m_dataPage);
  m_tabs.AddPage(LoadResourceString(kResultTitle), m_resultPage);
  // Added here whether or not a centre line is in use; ShowCentreLineTab removes it again when the
  // page is entered without one.
  m_centreLineTab = m_tabs.AddPage(LoadResourceString(kCentreLineTitle), m_centreLinePage);
  m_tabs.SetValidateOnPageChange(TabValidation::AllPages);
  m_trackingCapable = iGetInstrument() && Can(InstCaps::RemoteControl);
  const bool manualUpdating = GetSettings().m_stake.manualUpdating;
  ShowDlgItem(kTrackingIcon, !Can(InstCaps::ManagesRemoteStaking));
  EnableDlgItem(kTrackingIcon, !manualUpdating);
  // Measure is hidden only where a remote-controlled instrument updates the position by itself.
  ShowDlgItem(kMeasure, !m_trackingCapable || manualUpdating);
}

// Stops tracking and unregisters the keys here as well as in OnLeave, so that neither outlives the
// window. Both may be done a second time.
void CStakeDTMCLShotDlg::OnDestroy() {
  StopTracking();
  GetMeasureKeyHandler().UnregisterDialog(*this);
  if (m_trackingCapable && !Can(InstCaps::NeedsNoStop)) {
    const CWaitCursor wait;
    // The routine ends either way; a stop that is refused leaves the instrument as it was.
    std::ignore = iStop(iGetInstrument());
  }
  CWizardCEPage::OnDestroy();
}

// Borrowed from the wizard, and null when staking runs without a centre line. A line that is
// returned may still be empty, so drawing and storing also ask IsCentreLineInUse.
const CPolyRecord* CStakeDTMCLShotDlg::CentreLineInUse() const {
  return m_wizard.m_useCentreLine ? &m_wizard.m_centreLine : nullptr;
}

// Brings the tab in line with the wizard's choice and may be called repeatedly: it adds the tab
// only when it is absent and removes it only when it is present. A negative m_centreLineTab means
// that there is no tab.
void CStakeDTMCLShotDlg::ShowCentreLineTab() {
  const bool wanted = m_wizard.m_useCentreLine && !m_wizard.m_centreLine.IsEmpty();
  if (wanted && m_centreLineTab < 0) {
    m_centreLineTab = m_tabs.AddPage(LoadResourceString(kCentreLineTitle), m_centreLinePage);
  } else if (!wanted && m_centreLineTab >= 0) {
    // Another tab is made active first, so that the one removed is never the one on show.
    m_tabs.SetActivePage(0);
    m_tabs.RemovePage(m_centreLineTab);
    m_centreLineTab = -1;
  }
}

// Starts the page afresh whichever way the wizard is moving: the previous shot and solution are
// dropped, and the texts and the map are rebuilt from the empty state before tracking begins. It
// never refuses the page.
bool CStakeDTMCLShotDlg::IsPageAvailable(bool /*forward*/) {
  m_tracking = false;
  ShowCentreLineTab();
  m_pointName = m_wizard.m_pointName;
  // Changes are counted from the target in use now, so that one to any other kind, the prism included, is seen.
  m_targetType = m_wizard.Job().Setup().GetCurrentTargetType();
  m_status = GetCurrentSetupText(m_wizard.Job().Setup(), false);
  m_solution.Clear();
  m_shot = CShotData(kShotEverything);
  EnableDlgItem(kStore, false);
  SetStoreDefault(false);
  BuildTexts();
  UpdatePreview();
  if (GetSettings().m_stake.startCoarse && !Can(InstCaps::KeepsEdmModeForStaking)) {
    // Staking starts coarse only where the instrument takes it; the mode read next shows what it took.
    std::ignore = iSetToFastEdmMode(iGetInstrument());
  }
  // Read ahead of StartTracking, which decides from this mode whether Measure is enabled. If the
  // read fails, the mode known before stays.
  if (const std::optional<CEdmMode> mode = iGetEdmMode(iGetInstrument())) m_edmMode = *mode;
  StartTracking();
  LoadControls();
  // Undone in OnLeave and again in OnDestroy.
  GetMeasureKeyHandler().RegisterDialog(*this, kMeasureKey, MeasureKey::First | MeasureKey::Second);
  return true;
}

void CStakeDTMCLShotDlg::OnLeave() {
  // Comes before the change of mode below, because it returns only when the instrument has no
  // operation pending.
  StopTracking();
  // IsPageAvailable takes the name from the wizard again, so the numbering carries on when the
  // surveyor comes back to this page.
  m_wizard.m_pointName = m_pointName;
  GetMeasureKeyHandler().UnregisterDialog(*this);
  // The instrument keeps whatever mode it can; the next screen reads the mode it has.
  std::ignore = iToggleFastEdmMode(iGetInstrument(), true);
  CWizardCEPage::OnLeave();
}

// Pauses the page when opening is true and resumes it when it is false. The mode is read again on
// resuming, because it may have changed in the meantime.
bool CStakeDTMCLShotDlg::CanCloseAll(bool opening) {
  if (opening) {
    // The instrument keeps whatever mode it can; the next screen reads the mode it has.
    std::ignore = iToggleFastEdmMode(iGetInstrument(), true);
    StopTracking();
    // From here on StartTracking returns early for such an instrument, and OnDestroy sends it no
    // stop.
    if (Can(InstCaps::ManagesRemoteStaking)) m_trackingCapable = false;
  } else {
    if (const std::optional<CEdmMode> mode = iGetEdmMode(iGetInstrument())) m_edmMode = *mode;
    m_edmButton.SetMode(m_edmMode);
    StartTracking();
  }
  return true;
}

// Returns false even for the message it acts on, so it never claims one as handled.
bool CStakeDTMCLShotDlg::OnInstrumentMessage(Param code, Param value) {
  if (code.As<int>() != kTargetChanged) return false;
  if (!m_tracking) m_targetRow.UpdateData(false);
  const auto type = value.As<TargetTypes>();
  // The settings are sent only when the kind of target really differs from the last one seen and
  // the tracking timer runs; a repeated message for the same target sends nothing.
  if (Can(InstCaps::ExchangesSettings) && type != m_targetType && m_timer.IsRunning()) {
    const CWaitCursor wait;
    iSendSettingsToInstrument(iGetInstrument());
  }
  m_targetType = type;
  return false;
}

void CStakeDTMCLShotDlg::ShowTrackingIcon(IconId icon) {
  // Ticks call this every second, and an icon that is already shown is not loaded again.
  if (icon == m_shownIcon) return;
  m_shownIcon = icon;
  if (auto* shown = dynamic_cast<CSmallIcon*>(GetDlgItem(kTrackingIcon))) shown->LoadCachedIcon(icon);
}

void CStakeDTMCLShotDlg::SetStoreDefault(bool store) {
  SetDefaultButton(store ? kStore : kMeasure);
}

// Puts the page in one of three states. Without a capable instrument there is no status and no
// timer. With manual updating the surveyor measures with the button, also without a timer.
// Otherwise continuous shots and the timer start; an instrument that manages remote staking goes
// this way even with manual updating.
void CStakeDTMCLShotDlg::StartTracking() {
  if (!m_trackingCapable) {
    m_tracking = false;
    ShowDlgItem(kStatus, false);
    return;
  }
  const bool manualUpdating = GetSettings().m_stake.manualUpdating;
  const bool managed = Can(InstCaps::ManagesRemoteStaking);
  if (!manualUpdating || managed) {
    if (managed) {
      m_status = LoadResourceString(kMeasuring) + "...";
    } else {
      // An empty status is the instrument's own, as while it locks on; only without an instrument is there none.
      const InstrumentHandle instrument = iGetInstrument();
      m_status = instrument ? iGetStatus(instrument) : LoadResourceString(kNoStatus);
    }
    EnableDlgItem(kTrackingIcon, true);
    EnableDlgItem(kMeasure, !m_edmMode.m_fast);
    SetStoreDefault(m_shot.IsValid());
    m_tracking = true;
    // A call while the timer already runs only refreshes the controls. Starting the measurement
    // again would empty m_shot and hold up the page while it waits for a shot.
    if (!m_timer.IsRunning()) {
      StartContinuousMeasuring();
      m_timer.Start(this, kTick);
    }
  } else {
    m_status.clear();
    EnableDlgItem(kTrackingIcon, false);
    EnableDlgItem(kMeasure, true);
    SetStoreDefault(m_shot.IsValid());
  }
  SetDlgItemText(kStatus, m_status);
  ShowDlgItem(kStatus, true);
}

void CStakeDTMCLShotDlg::StartContinuousMeasuring() {
  const CWaitCursor wait;
  m_shot = CShotData(kShotEverything);
  // Tracking measures fast where the instrument can; the shots that come are measured either way.
  std::ignore = iSetToFastEdmMode(iGetInstrument());
  // Without continuous shots the polls below find none, and the page shows no position. Angles alone still come while
  // the prism is out of the beam, so the tick can tell the surveyor that no distance is measured.
  std::ignore = CCorvaneApp::StartContinuousShot(kShotEverything | kShotDistanceOptional, 0, true);
  // Blocks until the first shot has arrived in m_shot or the polls are used up. Nothing is shown
  // from it here; the ticks that follow do that.
  for (int poll = 0; poll < kShotPolls && !CCorvaneApp::GetShotDataContinuous(m_shot); ++poll) Clock::Sleep(kShotPoll);
}

// Returns only when the instrument is idle, so that a caller may send it commands straight
// afterwards. It also does no harm when tracking is not running, which OnDestroy relies on after
// OnLeave.
void CStakeDTMCLShotDlg::StopTracking() {
  // Stopped first, so that no new ticks are produced while the wait below runs.
  m_timer.Stop();
  if (const InstrumentHandle instrument = iGetInstrument()) {
    // The wait below ends once the instrument is idle, whatever it answered.
    std::ignore = iCancelWait(instrument);
    const CWaitCursor wait;
    while (iWaitingForAsyncOp(instrument)) Clock::Sleep(kBusyPoll);
    if (Can(InstCaps::ManagesRemoteStaking)) m_status.clear();
  }
  ShowTrackingIcon(kTrackingOff);
  EnableDlgItem(kTrackingIcon, !GetSettings().m_stake.manualUpdating);
  m_tracking = false;
  CCorvaneApp::CancelAsyncOperation(true);
}

void CStakeDTMCLShotDlg::OnTick() {
  const InstrumentHandle instrument = iGetInstrument();
  // The flag turns away a tick that still arrives after StopTracking. A tick that finds the
  // instrument busy is dropped, and the next one tries again.
  if (!m_tracking || iWaitingForAsyncOp(instrument)) return;
  // An instrument that manages remote staking keeps the measuring text that StartTracking gave it.
  if (!GetSettings().m_stake.manualUpdating && !Can(InstCaps::ManagesRemoteStaking)) {
    m_status = instrument ? iGetStatusContinuous(instrument).m_status : LoadResourceString(kNoStatus);
    SetDlgItemText(kStatus, m_status);
  }
  // Fetched into a local, so that a shot with angles alone cannot replace the last full one in
  // m_shot. Such a shot still feeds the GPS assist, as that comes before the distance is tested.
  CShotData latest(kShotEverything);
  const bool fetched = CCorvaneApp::GetShotDataContinuous(latest);
  if (fetched) FeedGpsAssistFromTracking(m_wizard.Job().Setup(), latest);
  // The negated comparison also catches a distance that is NaN, which a test for zero or less
  // would let through.
  if (fetched && !(latest.m_slopeDistance > 0)) {
    // No distance: the light stays steady until the prism is measured again, and the last position stands.
    ShowTrackingIcon(kTrackingOff);
    return;
  }
  if (fetched) {
    const CLocation previous = m_solution.m_measured;
    m_shot = latest;
    m_targetHeightAtShot = m_wizard.Job().Setup().GetTargetHeight();
    const CLocation position = m_wizard.Job().Setup().GetShotLocation(m_shot);
    // The comparison is with the last position that was solved, not with the last shot, so slow
    // movement adds up: steps of 0.004 are passed over at 0.004 and 0.008 and solved at 0.012.
    // Only horizontal movement counts.
    if (!previous.HasPosition() || position.HorizontalDistanceTo(previous) >= kSamePosition) {
      m_solution.m_measured = position;
      const bool onSurface = m_solution.SolveSurface(m_wizard.m_pSurface);
      // Tracking offers Store only on the surface, whereas a shot taken with Measure can be stored
      // off it too. As this runs only after a movement, the button that OnStore disables stays so
      // while the rod stands still.
      EnableDlgItem(kStore, onSurface);
      SetStoreDefault(onSurface);
      UpdatePreview();
    }
  }
  // The icon blinks once a second while the positions come in.
  const bool firstHalf =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count() % 1000 > 499;
  ShowTrackingIcon(firstHalf ? kTrackingOff : kTrackingOn);
  BuildTexts();
  if (!HasLostRoboticLink(instrument)) return;
  // Tracking is stopped before the reconnection, so that no tick polls a link that is being
  // rebuilt. If the link cannot be restored, the whole wizard ends as cancelled.
  StopTracking();
  if (ReconnectRoboticInstrument()) return StartTracking();
  PlayFeedbackSound(FeedbackSound::Error);
  m_wizard.EndDialog(DialogResult::Cancel);
}

void CStakeDTMCLShotDlg::TakePosition(const CShotData& shot) {
  // Kept with the position because the location is worked out for this height; CheckTargetHeight
  // compares it with the height in force when the point is stored.
  m_targetHeightAtShot = m_wizard.Job().Setup().GetTargetHeight();
  m_solution.m_measured = m_wizard.Job().Setup().GetShotLocation(shot);
  // Off the surface, or with none loaded, the solution has no design elevation or cut, which the page shows blank.
  std::ignore = m_solution.SolveSurface(m_wizard.m_pSurface);
  // The surface has to be solved by now, since the texts and the map both read m_solution.
  BuildTexts();
  UpdatePreview();
}

void CStakeDTMCLShotDlg::OnMeasure() {
  // Saves the target row before the shot, so that a height just typed applies to it. If the input
  // is refused, tracking has not been touched and simply goes on.
  if (!UpdateData()) return;
  StopTracking();
  m_shot = CShotData(kShotEverything);
  m_solution.Clear();
  const std::optional<CEdmMode> before = iGetEdmMode(iGetInstrument());
  const bool measured = CCorvaneApp::TakeShot(
      m_shot, false, true, false, true,
      m_wizard.Job().Document().GetNextPointName(m_wizard.Job().Document().NextNames().currentPoint));
  // The shot itself may leave the instrument in another mode, so the button follows what is read
  // afterwards. A failed read changes nothing.
  if (const std::optional<CEdmMode> after = iGetEdmMode(iGetInstrument()); after && after != before) {
    m_edmMode = *after;
    m_edmButton.SetMode(m_edmMode);
  }
  if (measured) TakePosition(m_shot);
  // Enabled whatever the shot gave: without a position, OnStore shows a message and stores
  // nothing.
  EnableDlgItem(kStore, true);
  SetStoreDefault(true);
  StartTracking();
}

// Returns false when the target height has changed since the shot, as the measured elevation no
// longer fits it. The shot and the solution are then already discarded and tracking is running
// again, so the caller has only to return.
bool CStakeDTMCLShotDlg::CheckTargetHeight() {
  if (std::abs(m_wizard.Job().Setup().GetTargetHeight() - m_targetHeightAtShot) <= kSameTargetHeight) return true;
  MessageBoxById(kTargetHeightChanged);
  m_shot = CShotData(kShotEverything);
  m_solution.Clear();
  BuildTexts();
  UpdatePreview();
  StartTracking();
  EnableDlgItem(kStore, false);
  SetStoreDefault(false);
  return false;
}

void CStakeDTMCLShotDlg::OnStore() {
  StopTracking();
  if (!UpdateData()) return StartTracking();
  // Without a position there is no height to compare with, and the next test deals with that case.
  if (m_solution.HasPosition() && !CheckTargetHeight()) return;
  if (!m_solution.HasPosition()) {
    MessageBoxById(kNoPositionToStore);
    m_shot = CShotData(kShotEverything);
    return StartTracking();
  }
  m_wizard.WritePendingNotes();

  const CPolyRecord* centreLine = CentreLineInUse();
  // Points into the builder when a centre line is in use and is null otherwise. The builder keeps
  // the ownership, so the pointer is good until this method returns.
  CNewStakeoutLinePoint* linePoint = nullptr;
  std::unique_ptr<CNewStakeoutPoint> builder;
  if (IsCentreLineInUse(centreLine)) {
    auto made = std::make_unique<CNewStakeoutLinePoint>(m_wizard.Job().Document(), m_pointName, m_description, m_shot);
    linePoint = made.get();
    builder = std::move(made);
  } else {
    builder = std::make_unique<CNewStakeoutPoint>(m_wizard.Job().Document(), m_pointName, m_description, m_shot);
  }
  CNewStakeoutPoint& point = *builder;
  point.m_location = m_solution.m_measured;
  point.m_target = m_wizard.Job().Setup().GetCurrentTarget();
  // The design location lies straight above or below the measured one: measured at 100, 200 and
  // 50.2 with a design elevation of 50.0, it becomes 100, 200 and 50.0.
  point.m_designLocation = m_solution.m_measured.WithElevation(m_solution.m_designElevation);
  point.m_isSurfaceStake = true;
  if (!JobPointStore(m_wizard.Job().Document()).PromptForPointData(point)) return StartTracking();
  // Taken over before the store, because the prompt may have changed them. If the store fails, the
  // next attempt starts from what the surveyor entered.
  m_pointName = point.m_name;
  m_description = point.m_description;
  if (linePoint) {
    m_solution.SolveCentreLine(*centreLine);
    linePoint->SetDesignRecord(centreLine->GetRecordDbId());
    // A surface stake has no target along the line, so the design values are the staked ones and
    // the two show no difference.
    linePoint->m_designStation = linePoint->m_asStakedStation = m_solution.m_station;
    linePoint->m_designOffset = linePoint->m_asStakedOffset = m_solution.m_offset;
  }
  if (!StoreStakeOrSaySo(m_wizard.Job().Document(), point)) return StartTracking();

  if (GetSettings().m_descriptions.addNewDescription) {
    m_wizard.Job().Document().GetDescriptionDatabase().AddDescription(point.m_description);
  }
  // Reads the angles and distances from m_shot, so it has to run before the shot is emptied below.
  ReportStoredPoint(point.m_location);
  // UpdatePreview draws the stored points from this list, so the name is added before the map is
  // redrawn.
  m_wizard.m_storedNames += point.m_name;
  m_pointName = m_wizard.Job().Document().GetNextPointName(point.m_name);
  m_wizard.Job().Document().NextNames().lastDescription = m_description;
  // The focus moves before Store is disabled, or it could be left on a control that takes no
  // input. Measure may be hidden, and then the focus stays where it is.
  if (const Window* measure = GetDlgItem(kMeasure); measure && measure->IsWindowVisible()) FocusDlgItem(kMeasure);
  EnableDlgItem(kStore, false);
  SetStoreDefault(false);
  // Off the surface, or with none loaded, the solution has no design elevation or cut, which the page shows blank.
  std::ignore = m_solution.SolveSurface(m_wizard.m_pSurface);
  UpdatePreview();
  // Emptied before StartTracking, which makes Store the default button as long as the shot is
  // valid.
  m_shot = CShotData(kShotEverything);
  StartTracking();
}

void CStakeDTMCLShotDlg::ReportStoredPoint(const CLocation& location) {
  ResultLines results(GroundValuesOfTheOpenJob());
  results.SetRecordPastResults(true);
  results.AddCoordinatesLines({}, location);
  // The setting changes only the label; the angle is the same value either way.
  results.AddAngleLine(GetSettings().m_surveying.trueAz ? kAzimuthLabel : kHorizontalAngleLabel,
                       m_shot.m_reducedHorizontalAngle);
  results.AddAngleLine(kZenithLabel, m_shot.m_reducedZenithAngle);
  results.AddDistanceLine(kSlopeDistanceLabel, m_shot.m_reducedSlopeDistance);
  results.AddDistanceLine(kHorizontalDistanceLabel, m_shot.m_horizontalDistance);
  results.AddDistanceLine(kVerticalDistanceLabel, m_shot.m_verticalDistance);
}

void CStakeDTMCLShotDlg::OnEdmModeChanged(const CEdmMode& mode) {
  const CWaitCursor wait;
  // The mode is changed only once the instrument is idle.
  StopTracking();
  if (iSetEdmMode(iGetInstrument(), mode)) {
    m_edmMode = mode;
    if (!GetSettings().m_stake.manualUpdating) {
      EnableDlgItem(kMeasure, !mode.m_fast);
      SetStoreDefault(mode.m_fast);
    }
  } else {
    PlayFeedbackSound(FeedbackSound::Error);
    // m_edmMode still holds the old mode here, so the button goes back to what the instrument has.
    m_edmButton.SetMode(m_edmMode);
  }
  m_shot = CShotData(kShotEverything);
  StartTracking();
}

void CStakeDTMCLShotDlg::BuildTexts() {
  const bool measured = m_shot.m_slopeDistance > 0;
  // A shot without a distance is passed as none, so the texts are built as if nothing had been
  // measured.
  m_texts = m_solution.BuildTexts(measured ? &m_shot : nullptr, CentreLineInUse());
  m_dataPage.UpdateTexts();
  m_resultPage.UpdateTexts();
  m_centreLinePage.UpdateTexts();
}

void CStakeDTMCLShotDlg::UpdatePreview() {
  // A redraw that cannot be done now is dropped, not put off; the next change draws the state of
  // that moment.
  if (m_map->GetHandle() == WindowHandle::None || m_map->IsRendering()) return;
  m_map->ClearPreviewAndRedraw(false);
  DrawStationSetupOnMap(*m_map, true);
  const CDtm* surface = m_wizard.m_pSurface;
  if (surface) DrawSurfaceOnPreview(*m_map, *surface);
  const CLocation& position = m_solution.m_measured;
  if (position.HasPosition()) m_map->AddPreviewLocationWithLabel(position, {}, kPlainLocationIcon);
  // The triangle under the rod is outlined again in black and thicker, on top of the grey one that
  // the surface has already added.
  if (const DTM_TRIANGLE* triangle = m_solution.m_triangle) {
    for (std::size_t corner = 0; corner < triangle->vertices.size(); ++corner) {
      const DtmVertex& next = triangle->vertices[(corner + 1) % triangle->vertices.size()];
      m_map->AddPreviewLine(std::make_unique<CLineSegment>(Corner(triangle->vertices[corner]), Corner(next)),
                            kTriangleColour, 2);
    }
  }
  if (position.HasPosition()) {
    ZoomAroundPosition(*m_map, position);
  } else if (m_solution.m_triangle) {
    m_map->ZoomToPreviewExtents(true);
  }
  // With no triangle found, the labelled corners show the surveyor where the surface lies.
  if (surface && !m_solution.m_triangle) DrawSurfaceCorners(*m_map, *surface);
  if (position.HasPosition()) {
    // The line of sight needs an occupied point to start from and is left out without one.
    if (const CPointRecord* station = m_wizard.Job().Setup().GetOccupiedPoint()) {
      m_map->AddPreviewLine(std::make_unique<CLineSegment>(station->GetGridLocation(), position), kSightColour, 2);
    }
  }
  if (const CPolyRecord* line = CentreLineInUse(); IsCentreLineInUse(line)) {
    DrawCentreLineOnPreview(*m_map, *line, m_solution.m_foot, m_solution.m_station, position);
  }
  // Before a shot the map opens on the station and the surface: a base set up elsewhere, perhaps hundreds of
  // kilometres off, is drawn where it lies but does not shrink the site to a dot.
  if (!position.HasPosition() && !m_solution.m_triangle) m_map->ZoomToPreviewExtents(true);
  // The base and the stored points are added after the zoom, so they do not affect the extents it
  // fits.
  DrawGnssBaseOnMap(*m_map);
  const CPointDatabase& points = m_wizard.Job().Document().GetPointDatabase();
  for (const QString& name : m_wizard.m_storedNames) {
    // The points are looked up by name at each redraw, and a name that the job no longer has is
    // passed over.
    if (CPointRecord* point = points.FindPointByName(name)) m_map->AddPreviewPoint(*point);
  }
}

}  // namespace corvane
