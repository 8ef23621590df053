/*
 * Guides a rod carried with a satellite receiver to a line and stores the stakes. Each position
 * goes into the wizard as the rod location and is solved against the line; station, line point,
 * offset and elevations are shared from there by the texts, the map, the description and the
 * stored stake. Navigating and occupying are two modes of one button, and changing between them
 * must stop the updates, clear the position and switch the receiver before updates start again.
 * Storing follows the same pattern: updates stop, pending notes are written, the collection ends,
 * the stake is stored, and updates resume unless staking is being closed.
 */
#include "corvane/stakeout/ui/polyline/stake_to_polyline_gps.h"

#include <cmath>

#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/gnss_receiver_state.h"
#include "corvane/gnss/survey/gnss_start_point_name.h"
#include "corvane/gnss/ui/survey/gnss_measuring_link.h"
#include "corvane/gnss/ui/survey/gps_measurement_base.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/settings/receiver_prompts.h"
#include "corvane/settings/settings.h"
#include "corvane/stakeout/gnss/gnss_stake_guidance.h"
#include "corvane/stakeout/polyline/polyline_stake_solution.h"
#include "corvane/stakeout/ui/polyline/polyline_guidance_map.h"
#include "corvane/stakeout/ui/polyline/stake_to_polyline_wizard.h"
#include "corvane/stakeout/ui/wizard/stake_store.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/angles.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"
#include "platform/ui/wait_cursor.h"

namespace corvane {
namespace {

constexpr ControlId kMap{578};
constexpr ControlId kView{1118};
constexpr ControlId kMeasureMode{1175};
constexpr ControlId kStore{478};
constexpr ControlId kLevelBubble{1110};
constexpr ControlId kBubbleText{1199};
constexpr ControlId kGuidanceCaption{1029};
constexpr ControlId kPositionCaption{1180};
constexpr ControlId kStation{511};
constexpr ControlId kOffset{668};
constexpr ControlId kSide{906};
constexpr ControlId kCutFillLabel{1182};
constexpr ControlId kCutFill{909};
constexpr ControlId kFirstDirectionLabel{1109};
constexpr ControlId kFirstDirection{1112};
constexpr ControlId kSecondDirectionLabel{904};
constexpr ControlId kSecondDirection{612};
constexpr ControlId kFirstValue{380};
constexpr ControlId kSecondValue{1108};
constexpr ControlId kElevationValue{385};
constexpr ControlId kFirstLabel{1193};
constexpr ControlId kSecondLabel{1194};
constexpr ControlId kElevationLabel{1195};

constexpr TextId kGuidanceView{1944};
constexpr TextId kNavigate{1136};
constexpr TextId kOccupy{2427};
constexpr TextId kCut{2276};
constexpr TextId kFill{3566};
constexpr TextId kStakedAt{1226};
constexpr TextId kSideOn{2268};
constexpr TextId kSideRight{2552};
constexpr TextId kSideLeft{3059};
constexpr TextId kNoRodPosition{2686};

constexpr IconId kGnssRodIcon{20688};
constexpr double kRedrawAfter = 0.01;
/// The site name of an occupation that no prompt named.
const QString kOccupationName = QStringLiteral("STAK");
const QString kNoValue = QStringLiteral("---");

enum class View { Guidance = 0, Position = 1 };

// Decides both whether the way to the line is refreshed and whether a position may be stored.
bool IsUsable(SolutionType type) {
  return type != SolutionType::Other && type != SolutionType::NoPosition;
}

GnssGuidanceMode WayToLineMode() {
  // Along the line of travel means nothing against a line; its rows are those of direction and distance.
  const GnssGuidanceMode mode = GnssGuidanceModeSetting();
  return mode == GnssGuidanceMode::NorthEast ? mode : GnssGuidanceMode::DirectionDistance;
}

}  // namespace

// The display block.

CStakeToPolylineGpsBaseClass::CStakeToPolylineGpsBaseClass(CStakeToPolylineGpsWizard& wizard)
    : m_stakeWizard(wizard), m_data(wizard, wizard.m_stakePoint), m_map(std::make_unique<CMiniPreviewMapCtrl>()) {
  // The item ids are the values of View, so the selected id can be kept as the view mode and
  // compared directly.
  m_viewButton.AddItem(LoadResourceString(kGuidanceView), static_cast<int>(View::Guidance));
  m_viewButton.AddItem(CGpsStakingWizardPage::PositionViewName(), static_cast<int>(View::Position));
  ResetViewTexts();
}

// Defined here, where the type of the map control is complete, as destroying the pointer that owns
// it requires.
CStakeToPolylineGpsBaseClass::~CStakeToPolylineGpsBaseClass() = default;

void CStakeToPolylineGpsBaseClass::ResetViewTexts() {
  m_texts.station = m_texts.offset = kNoValue;
  m_texts.side.clear();
  m_texts.cutFillLabel = LoadResourceString(kCut) + ':';
  m_texts.cutFill.clear();
  // The labels come from the current guidance mode even without values, so they match the rows
  // that ShowWayToLine() fills in later.
  const GnssGuidanceRows empty = EmptyGnssGuidance(WayToLineMode());
  m_texts.firstDirectionLabel = empty.first.label;
  m_texts.secondDirectionLabel = empty.second.label;
  m_texts.firstDirection = m_texts.secondDirection = kNoValue;
}

// Turns a rod location into the state that everything else reads. A solution fills the wizard, the
// data block and the texts together; without one, the station, line point, offset and elevations
// become unset and the texts go back to their placeholders, so no old figure stays beside a new
// rod.
void CStakeToPolylineGpsBaseClass::SolveRodPosition(const CLocation& rod) {
  const PolylineStakeSolution solution =
      SolveGnssRodPosition(m_stakeWizard.m_stakeLine, rod, GetSettings().m_stake.GetLineTolerance());
  if (!solution.solved) {
    m_data.m_offsetFromLine = m_data.m_rodElevation = m_data.m_lineElevation = kUnset;
    m_stakeWizard.m_lineStation = kUnset;
    m_stakeWizard.m_linePoint = CLocation::InitNull();
    ResetViewTexts();
    return;
  }
  m_stakeWizard.m_lineStation = solution.station;
  m_stakeWizard.m_linePoint = solution.linePoint;
  m_stakeWizard.m_leftOfLine = solution.side == LineSide::Left;
  // The numeric side is read later by the description and by the sign of the stored offset.
  m_data.m_sideCode = static_cast<int>(solution.side);
  m_data.m_offsetFromLine = solution.offsetFromLine;
  m_data.m_rodElevation = solution.rodElevation;
  m_data.m_lineElevation = solution.lineElevation;
  m_texts.station = FormatStation(solution.station);
  m_texts.offset = FormatDistance(solution.offsetFromLine, kWithUnit);
  m_texts.side = LoadResourceString(SideTextOf(solution.side, solution.piece));
  m_texts.cutFillLabel.clear();
  m_texts.cutFill.clear();
  // The sign picks the word and the magnitude is shown: -0.25 reads as a cut of 0.25, 0.10 as a
  // fill of 0.10, and exactly 0 counts as fill. Without elevations both texts stay empty as
  // cleared above.
  if (IsSet(solution.cutFill)) {
    m_texts.cutFillLabel = LoadResourceString(solution.cutFill < 0 ? kCut : kFill) + ':';
    m_texts.cutFill = FormatVerticalDistance(std::abs(solution.cutFill), kWithUnit);
  }
}

// Needs the line point left by SolveRodPosition(), so it must run after it. If either end is
// missing, the rows keep what they showed.
void CStakeToPolylineGpsBaseClass::ShowWayToLine() {
  const CLocation& rod = m_stakeWizard.m_rodLocation;
  const CLocation& linePoint = m_stakeWizard.m_linePoint;
  if (!rod.HasPosition() || !linePoint.HasPosition()) return;
  const GnssGuidanceRows rows = ComputeGnssGuidance(rod, linePoint, WayToLineMode(), kUnset);
  m_texts.firstDirectionLabel = rows.first.label;
  m_texts.firstDirection = rows.first.value;
  m_texts.secondDirectionLabel = rows.second.label;
  m_texts.secondDirection = rows.second.value;
}

void CStakeToPolylineGpsBaseClass::DrawGuidanceMap() {
  // Drawing only adds to the map, so the lines and rod of the last position have to go first.
  m_map->ClearPreviewAndRedraw(true);
  DrawPolylineGuidance(*m_map, m_stakeWizard, m_data, kGnssRodIcon);
}

// The page.

CStakeToPolylineGps::CStakeToPolylineGps(CStakeToPolylineGpsWizard& wizard, DialogId layout)
    : CGpsStakingWizardPage(layout), CStakeToPolylineGpsBaseClass(wizard) {
  m_monitor.SetCriteriaMode(GnssCriteriaMode::Stakeout);
  m_measureModeButton.AddItem(LoadResourceString(kNavigate), static_cast<int>(MeasureMode::Navigate));
  m_measureModeButton.AddItem(LoadResourceString(kOccupy), static_cast<int>(MeasureMode::Occupy));
  m_data.Reset();
  OnClick(kStore, [this] { OnStore(); });
  // Asked before the option changes: the veto value keeps the old mode, and 0 lets the change go
  // on. Other controls are let through at once.
  OnMessage(kMsgOptionChanging, [this](Param item, Param control) {
    if (control.As<ControlId>() != kMeasureMode) return Param(0);
    return OnMeasureModeChanging(item.As<int>());
  });
  OnMessage(kMsgOptionChanged, [this](Param item, Param control) {
    // Until the first data exchange has tied the controls to their members there is no view to
    // switch.
    if (control.As<ControlId>() != kView || !m_controlsReady) return false;
    m_viewMode = item.As<int>();
    ShowView(m_viewMode);
    return true;
  });
}

void CStakeToPolylineGps::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kMap, *m_map);
  // Only when loading, so that an exchange from the controls does not put the old selection back.
  if (dx.IsLoading()) m_viewButton.SetSelectedId(m_viewMode);
  DDX_SimpleScrollButton(dx, kView, m_viewButton);
  DDX_Text(dx, kStation, m_texts.station);
  DDX_Text(dx, kOffset, m_texts.offset);
  DDX_Text(dx, kSide, m_texts.side);
  DDX_Text(dx, kCutFillLabel, m_texts.cutFillLabel);
  DDX_Text(dx, kCutFill, m_texts.cutFill);
  DDX_Text(dx, kFirstDirectionLabel, m_texts.firstDirectionLabel);
  DDX_Text(dx, kFirstDirection, m_texts.firstDirection);
  DDX_Text(dx, kSecondDirectionLabel, m_texts.secondDirectionLabel);
  DDX_Text(dx, kSecondDirection, m_texts.secondDirection);
  CGpsStakingWizardPage::DoDataExchange(dx);
  // Not every layout has the level bubble, so its controls are tied only where the dialog contains
  // them.
  if (GetDlgItem(kLevelBubble)) {
    DDX_Control(dx, kLevelBubble, m_levelBubble);
    DDX_Text(dx, kBubbleText, m_bubbleText);
  }
  // The mode button is tied only while the page is active, which IsPageAvailable() sets on entry
  // and leaving the page clears.
  if (m_pageActive) DDX_SimpleScrollButton(dx, kMeasureMode, m_measureModeButton);
  m_controlsReady = true;
}

const JobHandle& CStakeToPolylineGps::Job() const {
  return m_stakeWizard.Job();
}

// Gives out the wizard's own rod location by reference, so the base page and the solution work on
// the same one.
CLocation& CStakeToPolylineGps::GetCurrentLocation() {
  return m_stakeWizard.m_rodLocation;
}

void CStakeToPolylineGps::AbortStaking() {
  if (CWizardCE* wizard = GetWizard()) wizard->CloseDialog(DialogResult::Cancel);
}

void CStakeToPolylineGps::EnableAcceptButton(bool enable) {
  EnableDlgItem(kStore, enable);
}

bool CStakeToPolylineGps::IsOccupying() const {
  return m_measureModeButton.GetCurrentItemId() == static_cast<int>(MeasureMode::Occupy);
}

// The rod location is stored before anything else, because the map and the stored stake read it
// from the wizard. The solution comes next, since the texts and the map show its results.
void CStakeToPolylineGps::OnPosition(const CLocation& location, const CRtkPositionOutputData& /*position*/) {
  m_stakeWizard.m_rodLocation = location;
  SolveRodPosition(location);
  FormatPositionValues();
  ShowPositionValues();
  ShowViewTexts();
  // The map follows the rod only once it has moved by a centimetre.
  if (!m_lastDrawnLocation.HasPosition() || m_lastDrawnLocation.HorizontalDistanceTo(location) >= kRedrawAfter) {
    // Recorded only when the map is drawn, so slow movement adds up: three steps of 4 mm the same
    // way make 12 mm from the last drawing, and the third one redraws.
    m_lastDrawnLocation = location;
    RefreshGuidanceMap();
  }
}

bool CStakeToPolylineGps::ShowPosition() {
  if (!CGpsStakingWizardPage::ShowPosition()) return false;
  // With an unusable solution the way to the line keeps its last rows, while the button below is
  // told that there is nothing to store.
  if (IsUsable(m_position.m_solutionType)) {
    ShowWayToLine();
    ShowViewTexts();
  }
  UpdateStoreButton(kStore, IsUsable(m_position.m_solutionType));
  return true;
}

void CStakeToPolylineGps::ComputeStaking() {
  SolveRodPosition(m_stakeWizard.m_rodLocation);
}

void CStakeToPolylineGps::OnPositionReset() {
  RefreshGuidanceMap();
}

void CStakeToPolylineGps::ClearPosition(bool reset) {
  CGpsStakingWizardPage::ClearPosition(reset);
  // With the reset, the page clears the position itself before it occupies or gives up.
  if (reset || IsOccupying() || !m_stakeWizard.m_rodLocation.HasPosition()) return;
  m_stakeWizard.m_rodLocation = CLocation::InitNull();
  // Forgetting the last drawing makes the next position redraw the map, however little the rod has
  // moved.
  m_lastDrawnLocation = CLocation::InitNull();
  SolveRodPosition(m_stakeWizard.m_rodLocation);
  FormatPositionValues();
  ShowViewTexts();
  RefreshGuidanceMap();
}

void CStakeToPolylineGps::RefreshGuidanceMap() {
  // The map control can be drawn on only after the data exchange has attached it to the dialog.
  if (m_controlsReady) DrawGuidanceMap();
}

void CStakeToPolylineGps::ShowViewTexts() {
  // Without a window the texts simply stay in their members, and the data exchange shows them once
  // the dialog exists.
  if (!IsWindow()) return;
  SetDlgItemText(kStation, m_texts.station);
  SetDlgItemText(kOffset, m_texts.offset);
  SetDlgItemText(kSide, m_texts.side);
  SetDlgItemText(kCutFillLabel, m_texts.cutFillLabel);
  SetDlgItemText(kCutFill, m_texts.cutFill);
  SetDlgItemText(kFirstDirectionLabel, m_texts.firstDirectionLabel);
  SetDlgItemText(kFirstDirection, m_texts.firstDirection);
  SetDlgItemText(kSecondDirectionLabel, m_texts.secondDirectionLabel);
  SetDlgItemText(kSecondDirection, m_texts.secondDirection);
  ShowPositionValues();
}

// Switches only the rows in which the two views differ; station, offset, side and cut or fill are
// not touched.
void CStakeToPolylineGps::ShowView(int mode) {
  const bool position = mode == static_cast<int>(View::Position);
  ShowDlgItems(
      {kPositionCaption, kFirstValue, kSecondValue, kElevationValue, kFirstLabel, kSecondLabel, kElevationLabel},
      position);
  ShowDlgItems({kGuidanceCaption, kFirstDirectionLabel, kFirstDirection, kSecondDirectionLabel, kSecondDirection},
               !position);
  if (position) ShowPositionLabels();
}

void CStakeToPolylineGps::ResetPagePosition() {
  ResetViewTexts();
  m_data.Reset();
  FormatPositionValues();
  ShowViewTexts();
  ShowView(m_viewMode);
  RefreshGuidanceMap();
}

void CStakeToPolylineGps::DrawLevelBubble() {
  if (!GetDlgItem(kLevelBubble)) return;
  // The receiver gives the tilts in radians, the display takes gon.
  const bool shown = m_hasFix && m_levelBubble.SetPoleTilt(m_position.m_tilt,
                                                           {.text = &m_bubbleText, .label = GetDlgItem(kBubbleText)});
  ShowDlgItems({kLevelBubble, kBubbleText}, shown);
  m_levelBubble.Refresh();
}

bool CStakeToPolylineGps::IsPageAvailable(bool forward) {
  m_lastDrawnLocation = CLocation::InitNull();
  // Only a forward entry wipes the figures; coming back from a later page keeps the last solution
  // on view.
  if (forward) ResetPagePosition();
  // A refusal by the base class leaves before the page is marked active.
  if (!CGpsStakingWizardPage::IsPageAvailable(forward)) return false;
  const bool bubble = rtkGetCaps(ActiveReceiver(), rtkReceiverCaps::BubbleLevel) != 0;
  ShowDlgItems({kLevelBubble, kBubbleText}, bubble && GetDlgItem(kLevelBubble));
  m_pageActive = true;
  // Each entry starts by navigating, with storing disabled until ShowPosition() reports a usable
  // solution.
  m_measureModeButton.SelectItem(static_cast<int>(MeasureMode::Navigate), true);
  EnableAcceptButton(false);
  ShowView(m_viewMode);
  return true;
}

PageChoice CStakeToPolylineGps::OnWizardBack() {
  const PageChoice choice = CGpsStakingWizardPage::OnWizardBack();
  // If the base class keeps the page, it must stay active, so the flag is cleared only after this
  // test.
  if (choice.stay) return choice;
  m_pageActive = false;
  return m_backPageId ? PageChoice{m_backPageId} : choice;
}

PageChoice CStakeToPolylineGps::OnWizardNext() {
  const PageChoice choice = CGpsStakingWizardPage::OnWizardNext();
  if (choice.stay) return choice;
  m_pageActive = false;
  return m_nextPageId ? PageChoice{m_nextPageId} : kStayOnPage;
}

// Describes the latest solved position, so it must be called while station, side and offset still
// belong to the stake. Side 0 is on the line, 1 is right, and any other value reads as left.
QString CStakeToPolylineGps::StakeDescription() const {
  const TextId sideWord = m_data.m_sideCode == 0 ? kSideOn : m_data.m_sideCode == 1 ? kSideRight : kSideLeft;
  return LoadResourceString(kStakedAt) + ": " + FormatStation(m_stakeWizard.m_lineStation) + ' ' +
         LoadResourceString(sideWord) + ' ' + FormatDistance(m_data.m_offsetFromLine);
}

// With a receiver that supports surveys, the stake must be named before the collection starts,
// because name and description go along with it; a declined prompt starts nothing. Other receivers
// start under the fixed site name, and StoreOccupation() names the stake afterwards.
bool CStakeToPolylineGps::StartOccupation() {
  CRtkInputData input;
  input.m_siteName = kOccupationName;
  // Fails only when no receiver is active, and then the collection started with it fails too and is reported.
  std::ignore = rtkGetReceiverAntenna(ActiveReceiver(), input.m_collectionAntenna);
  CNewGpsStakeoutLinePoint& stake = m_stakeWizard.m_stakePoint;
  // A fresh record bound to the same job, so nothing from the previous stake is carried into this
  // one.
  stake = CNewGpsStakeoutLinePoint(stake.GetJob());
  stake.m_kind = GnssPointKind::Stakeout;
  if (ReceiverSupportsSurvey()) {
    stake.m_name = MakeGnssStakePointName(m_stakeWizard.Job().Document(), {});
    stake.m_description = StakeDescription();
    if (!JobPointStore(m_stakeWizard.Job().Document()).PromptStakePoint(stake)) return false;
    input.m_siteName = stake.m_name;
    input.m_description = stake.m_description;
  }
  ShowVentrixReceiverNotice();
  return StartCollectionOrCancel(input);
}

// Runs before the button changes, and its result decides whether it does. Updates stop and the
// position is cleared first, so no position from one mode is used in the other; updates resume
// only if they were running before. The paths that give up staking return the veto without
// starting them again.
Param CStakeToPolylineGps::OnMeasureModeChanging(int item) {
  constexpr Param kKeep{kVetoOption};
  constexpr Param kGoOn{0};
  // Without an active receiver there is nothing to switch, so the choice itself is let through.
  if (!ActiveReceiver()) return kGoOn;
  const bool wasUpdating = IsUpdating();
  StopUpdates();
  ClearPosition(true);
  const auto restart = [&] {
    if (wasUpdating) StartUpdates();
  };
  const bool fiveHzWanted = ReceiverSupportsFiveHz();
  if (item == static_cast<int>(MeasureMode::Occupy)) {
    // The faster rate belongs to navigating and has to be off before an occupation starts; if it
    // was on and cannot be turned off, staking ends.
    if (m_fiveHzOn && !SetFiveHz(false)) {
      AbortStaking();
      return kKeep;
    }
    // The receiver's output rate only paces the updates.
    std::ignore = SetFiveHz(false);
    if (!StartOccupation()) {
      // The failed start may already have closed the page or ended the wizard, in which case
      // neither the receiver nor the updates may be started again.
      if (!IsWindow() || !GetWizard() || GetWizard()->HasEnded()) return kKeep;
      // The surveyor stays in navigation, so its rate is put back before the updates resume and
      // the change is vetoed.
      if (fiveHzWanted && !SetFiveHz(true)) {
        AbortStaking();
        return kKeep;
      }
      restart();
      return kKeep;
    }
  } else if (item == static_cast<int>(MeasureMode::Navigate)) {
    // The collection has to end before the rate is raised; if it cannot be stopped, the mode does
    // not change.
    if (!StopCollectionOrCancel()) return kKeep;
    if (fiveHzWanted && !SetFiveHz(true)) {
      AbortStaking();
      return kKeep;
    }
  }
  restart();
  return kGoOn;
}

bool CStakeToPolylineGps::FillAndStoreStakePoint() {
  CNewGpsStakeoutLinePoint& stake = m_stakeWizard.m_stakePoint;
  const CLocation& rod = m_stakeWizard.m_rodLocation;
  stake.m_location = rod;
  stake.m_geodeticPosition = GeodeticOf(m_position);
  // A copy of the position that cannot be changed, so later updates of the page's position do not
  // alter what was stored.
  stake.m_position = std::make_shared<const CRtkPositionOutputData>(m_position);
  stake.m_kind = GnssPointKind::Stakeout;
  stake.SetDesignRecord(m_stakeWizard.m_stakeLine.GetPolyline().GetRecordDbId());
  // The design of a stake on a line lies at the rod itself, at the elevation of the line. That is
  // why the design and as-staked station and offset below are equal, and only the height can
  // differ.
  stake.m_designLocation = rod.WithElevation(m_data.m_lineElevation);
  // Offsets to the right are positive, others negated: 0.30 m right is stored as 0.30, 0.30 m left
  // as -0.30.
  const double offset = m_data.m_sideCode == 1 ? m_data.m_offsetFromLine : -m_data.m_offsetFromLine;
  stake.m_designStation = stake.m_asStakedStation = m_stakeWizard.m_lineStation;
  stake.m_designOffset = stake.m_asStakedOffset = offset;
  if (!StoreStakeOrSaySo(m_stakeWizard.Job().Document(), stake)) return false;
  // Reached only after the stake was stored, so a failed store does not leave its name remembered.
  RememberStakedPointName(m_stakeWizard.Job().Document(), stake.m_name);
  return true;
}

// The result says whether updates may go on, not whether a stake was stored: a collection that
// would not stop and a declined prompt also give true. It is false only when the faster rate
// cannot be restored and staking is being closed.
bool CStakeToPolylineGps::StoreOccupation() {
  const bool occupying = IsOccupying();
  const bool surveying = ReceiverSupportsSurvey();
  m_rawOutput.m_measureMode = GetDefaultGnssMeasureMode();
  if (occupying && surveying && ReceiverHasCapability23())
    m_rawOutput.m_fileName = m_stakeWizard.Job().Document().GetJobFilePath();
  // Has to succeed before the stake is filled, since it is handed the page's position, which is
  // stored with the stake.
  if (!CheckRtkResult(StopDataCollection(m_rawOutput, m_position))) return true;
  m_monitor.StopOccupation();
  CNewGpsStakeoutLinePoint& stake = m_stakeWizard.m_stakePoint;
  // An occupation with a survey receiver was named and prompted for when it began, and its record
  // is kept. In the other cases the record is built and prompted for here.
  if (!occupying || !surveying) {
    const QString name = stake.m_name;
    stake = CNewGpsStakeoutLinePoint(stake.GetJob());
    // An occupation keeps a name it already has; a stake taken while navigating gets a new one, so
    // the previous stake's name is not used twice.
    stake.m_name = occupying && !name.isEmpty() ? name : MakeGnssStakePointName(m_stakeWizard.Job().Document(), {});
    stake.m_description = StakeDescription();
    if (!stake.m_prompts.NeedsPrompt()) PlayFeedbackSound(FeedbackSound::Success);
    if (!JobPointStore(m_stakeWizard.Job().Document()).PromptForStore(stake)) return true;
  }
  // A stake that the job cannot take is said so; staking goes on.
  std::ignore = FillAndStoreStakePoint();
  // The occupation is over, so the page goes back to navigating towards the next stake, even if
  // the job did not take this one.
  if (IsOccupying()) m_measureModeButton.SelectItem(static_cast<int>(MeasureMode::Navigate), true);
  if (!ReceiverSupportsFiveHz()) return true;
  if (SetFiveHz(true)) return true;
  AbortStaking();
  return false;
}

// Updates stop first, so that the rod location cannot move on while messages and prompts are open.
// Each way out that keeps the page must start them again, or the display would stand still.
void CStakeToPolylineGps::OnStore() {
  StopUpdates();
  if (!m_stakeWizard.m_rodLocation.HasPosition()) {
    MessageBoxById(kNoRodPosition);
    StartUpdates();
    return;
  }
  if (!m_monitor.ConfirmAcceptance(false, false, true)) {
    StartUpdates();
    return;
  }
  if (StoreWithNotes()) StartUpdates();
}

// Stores without the checks for a rod position and for acceptance that OnStore() makes, so these
// must be settled before the call. It returns true however the storing went.
bool CStakeToPolylineGps::StorePosition() {
  StopUpdates();
  if (StoreWithNotes()) StartUpdates();
  return true;
}

bool CStakeToPolylineGps::StoreWithNotes() {
  CCorvaneDoc& job = m_stakeWizard.Job().Document();
  // Each note is removed as it is written, so that a second stake from the same wizard does not
  // repeat it. They go in before the stake and stay in the job even if its prompt is then
  // declined.
  while (!m_stakeWizard.m_pendingNotes.empty()) {
    // History notes of the staking; what was staked is stored with its own records.
    std::ignore = job.AddNote(NoteType::Program, m_stakeWizard.m_pendingNotes.front());
    m_stakeWizard.m_pendingNotes.pop_front();
  }
  return StoreOccupation();
}

}  // namespace corvane
