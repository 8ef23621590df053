/*
 * Runs a tabbed screen that guides the surveyor with the receiver's positions: a map, the way to a
 * target, and the current coordinates. A timer tick refreshes the visible page, which reads the
 * receiver itself; the map is left out because it tracks on its own. The pages share the target
 * and the job through the navigator, where TakeTarget keeps name, location and map mark in step.
 * Grid values, targets and storing depend on an active transformer, so each asks
 * CanPutPositionsOnGrid first. Updates start when the screen opens and pause while the receiver
 * status is shown.
 */
#include "corvane/gnss/ui/navigator/nmea_navigator.h"

#include <array>
#include <cmath>
#include <numbers>

#include "corvane/coordsys/job_projection.h"
#include "corvane/curves/ui/alignment_editor.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/editors/ui/point_details_dialog.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/gnss/survey/gnss_start_point_name.h"
#include "corvane/gnss/survey/gps_receiver_reads.h"
#include "corvane/gnss/ui/status/gps_status.h"
#include "corvane/gnss/ui/survey/gnss_measuring_link.h"
#include "corvane/gnss/ui/survey/gps_measurement_base.h"
#include "corvane/jobdata/builders/new_gps_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/map/pick_mask.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/receiver_prompts.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/system/profile.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/data_exchange.h"
#include "framework/ui/message_box.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20866};
constexpr DialogId kMapLayout{20868};
constexpr DialogId kTargetLayout{20869};
constexpr DialogId kPositionLayout{20870};
constexpr DialogId kPromptLayout{20871};

constexpr ControlId kTabControl{489};
constexpr ControlId kTarget{3459};
constexpr ControlId kStore{3460};
constexpr ControlId kMeasureControl{3462};

constexpr ControlId kMap{536};

constexpr ControlId kTargetLine{3470};
constexpr ControlId kFirstLabel{1102};
constexpr ControlId kSecondLabel{1103};
constexpr ControlId kFirstValue{1104};
constexpr ControlId kSecondValue{1105};
constexpr ControlId kIndicator{583};
constexpr ControlId kShowNorthEast{3471};
constexpr ControlId kShowDirection{3472};

constexpr ControlId kShowGeodetic{3468};
constexpr ControlId kShowGrid{3469};
// Has the same number as kMeasureControl without a clash: the heading is addressed from the
// position page and the button from the navigator's own dialog.
constexpr ControlId kHeading{3462};
// Labels and values are matched by index, so both arrays must keep the same order from the top
// down.
constexpr std::array kPositionLabels{ControlId{3461}, ControlId{3463}, ControlId{3464}};
constexpr std::array kPositionValues{ControlId{3465}, ControlId{3466}, ControlId{3467}};
constexpr ControlId kStatus{1188};

constexpr ControlId kPointRow{538};
constexpr ControlId kInstruction{3146};
constexpr ControlId kClearTarget{393};

constexpr TextId kMapCaption{3488};
constexpr TextId kTargetCaption{2270};
constexpr TextId kPositionCaption{2559};
constexpr TextId kNoPosition{3593};
constexpr TextId kTargetIs{6099};
constexpr TextId kNoTarget{6100};
constexpr TextId kAzimuthLabel{2338};
constexpr TextId kBearingLabel{3095};
constexpr TextId kDistanceLabel{2138};
constexpr TextId kGeodeticHeading{6086};
constexpr TextId kLatitude{2199};
constexpr TextId kLongitude{2476};
constexpr TextId kHeight{1533};
constexpr TextId kGridHeading{4824};
constexpr TextId kAxisZ{5799};
constexpr TextId kElevation{5929};
constexpr TextId kNoGrid{6087};
constexpr TextId kUnusablePosition{2737};
constexpr TextId kNoUpdates{6097};
constexpr TextId kChooseTarget{6093};
constexpr TextId kChooseOrClear{6094};
constexpr TextId kClearTargetText{6095};
constexpr TextId kNavigateText{6096};

constexpr IconId kTargetIcon{20877};

const QString kProfileSection = QStringLiteral("NmeaNavigator");
const QString kTargetKey = QStringLiteral("TargetPoint");
const QString kDisplayKey = QStringLiteral("ShowDirection");
const QString kNoValue = QStringLiteral("---");
constexpr int kLatLongDecimals = 5;

[[nodiscard]] CHvnProjection& JobProjection(const JobHandle& job) {
  return job.Setup().GetProjectionEngine();
}

[[nodiscard]] CPointRecord* FindPoint(const JobHandle& job, const QString& name) {
  return name.isEmpty() ? nullptr : job.Document().GetPointDatabase().FindPointByName(name);
}

// Any nonzero answer counts as yes. WatchesBase uses it to leave the base out of account for such
// a receiver.
[[nodiscard]] bool SendsPositionsOnly() {
  return rtkGetCaps(ActiveReceiver(), rtkReceiverCaps::AsksBeforeRover) != 0;
}

/// The receiver's position on the grid without a word: none when the conversion fails.
[[nodiscard]] std::optional<CLocation> GridOf(const JobHandle& job, const LatLngHt& position) {
  // Height 0 stands in for an unset one so that the horizontal part can still be converted. The
  // resulting z then means nothing, and a caller that shows it must test the original height.
  const double height = IsSet(position.height) ? position.height : 0.0;
  const auto grid = JobProjection(job).ConvertWgs84ToGrid({position.latitude, position.longitude, height});
  if (!grid) return std::nullopt;
  // The first two converted values trade places, because the screens read a location's x as east
  // and its y as north: a first value of 5000 and a second of 2000 become x 2000 and y 5000.
  return CLocation{grid->second, grid->first, grid->third};
}

/// The labels of the grid values from the top down, in the coordinate display order.
[[nodiscard]] std::array<QString, 3> GridLabels() {
  QString z = LoadResourceString(kAxisZ);
  // Drops the colon of the resource text, so "Z:" becomes "Z" and matches the axis names beside
  // it.
  if (z.endsWith(u':')) z.chop(1);
  switch (GetCoordinateDisplayOrder()) {
    case CoordinateDisplayOrder::EastNorth:
      return {GetEastAxisName(), GetNorthAxisName(), LoadResourceString(kElevation)};
    case CoordinateDisplayOrder::EastNorthByAxis:
      return {GetSecondCoordinateName(), GetFirstCoordinateName(), z};
    case CoordinateDisplayOrder::NorthEastByAxis:
      return {GetFirstCoordinateName(), GetSecondCoordinateName(), z};
    // Leaves the switch for the return below it, which thereby also serves a value that none of
    // the cases names.
    case CoordinateDisplayOrder::NorthEast:
      break;
  }
  return {GetNorthAxisName(), GetEastAxisName(), LoadResourceString(kElevation)};
}

// Must name the same orders for which GridLabels puts the east label first; otherwise the position
// page would show values beside the wrong labels.
[[nodiscard]] bool ListsEastingFirst() {
  const CoordinateDisplayOrder order = GetCoordinateDisplayOrder();
  return order == CoordinateDisplayOrder::EastNorth || order == CoordinateDisplayOrder::EastNorthByAxis;
}

}  // namespace

// Asked at each use and not remembered, since a control measurement made from this screen can give
// the job its way to the grid while the screen is open.
bool CanPutPositionsOnGrid(const JobHandle& job) {
  return JobProjection(job).HasActiveTransformer();
}

// Pages.

CNmeaNavigatorTabPage::CNmeaNavigatorTabPage(CNmeaNavigator& navigator, DialogId layout)
    : CEasyTabPage(layout), m_navigator(navigator) {}

CNmeaNavigatorTabPageMap::CNmeaNavigatorTabPageMap(CNmeaNavigator& navigator)
    : CNmeaNavigatorTabPage(navigator, kMapLayout), m_map(this) {
  m_map.SetPickMask(map_pick::kNotifyOnly | map_pick::kBasemapPoints | map_pick::kBasemapLines | map_pick::kPoints |
                    map_pick::kPolylines | map_pick::kAlignments);
  m_map.SetContextMenu(true);
  m_map.SetMapCommands(true);
  OnMessage(CMapCtrl::kMsgMapNotify, [this](Param parameter, Param) {
    // The message parameter carries a pointer to the notification. Point picks open the details,
    // line picks go to the line editor, and other codes are ignored.
    const auto& notify = *parameter.As<const CMapCtrl::MapNotify*>();
    if (notify.code == CMapCtrl::PickCode::Point) OnMapPick(notify.record);
    if (notify.code == CMapCtrl::PickCode::Line) OnMapEdit(notify.record);
    return 0;
  });
}

void CNmeaNavigatorTabPageMap::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kMap, m_map);
}

void CNmeaNavigatorTabPageMap::OnActivate(bool active) {
  CNmeaNavigatorTabPage::OnActivate(active);
  // Outside the GNSS mode the receiver gives the map its positions only.
  if (active && m_navigator.Job().Settings().m_general.operatingMode != OperatingMode::Gnss) {
    // Repeated at each activation, so a change of operating mode made in the meantime takes effect
    // when the tab is shown again.
    m_map.SetSourceKind(TrackSource::PositionReceiver);
  }
}

void CNmeaNavigatorTabPageMap::OnMapPick(CRecord* record) {
  CPointDetails details(m_navigator.Job(), AsPoint(record), this);
  std::ignore = details.DoModal();  // the screen keeps or drops its own work either way
}

void CNmeaNavigatorTabPageMap::OnMapEdit(CRecord* record) {
  std::ignore = OpenTappedLine(record, this);
}

CNmeaNavigatorTabPageTarget::CNmeaNavigatorTabPageTarget(CNmeaNavigator& navigator)
    : CNmeaNavigatorTabPage(navigator, kTargetLayout),
      m_display(static_cast<Display>(GetProfileInt(kProfileSection, kDisplayKey, 0) == 1 ? 1 : 0)) {
  m_indicator.SetReferenceIcons(kTargetIcon, kTargetIcon);
  m_indicator.SetHeadingView(true);
  OnClick(kShowNorthEast, [this] { OnShowNorthEast(); });
  OnClick(kShowDirection, [this] { OnShowDirection(); });
}

void CNmeaNavigatorTabPageTarget::OnShowNorthEast() {
  m_display = Display::NorthEast;
  // Refreshed at once, so the labels and values change with the click and not with the next tick.
  UpdatePage();
}

void CNmeaNavigatorTabPageTarget::OnShowDirection() {
  m_display = Display::DirectionDistance;
  UpdatePage();
}

CNmeaNavigatorTabPageTarget::~CNmeaNavigatorTabPageTarget() {
  std::ignore = WriteProfileInt(kProfileSection, kDisplayKey, static_cast<int>(m_display));  // a remembered choice only
}

void CNmeaNavigatorTabPageTarget::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kIndicator, m_indicator);
  int display = static_cast<int>(m_display);
  DDX_Radio(dx, kShowNorthEast, display);
  // The radio group is exchanged as the index of the checked button, so the enumerators of Display
  // must keep the order of the buttons.
  m_display = static_cast<Display>(display);
}

void CNmeaNavigatorTabPageTarget::OnInitDialog() {
  CNmeaNavigatorTabPage::OnInitDialog();
  UpdatePage();
}

void CNmeaNavigatorTabPageTarget::ShowTargetLine() {
  const QString& name = m_navigator.GetTargetName();
  SetDlgItemText(kTargetLine, name.isEmpty() ? FormatResourceStringValue(kNoTarget, LoadResourceString(kTargetCaption))
                                             : FormatResourceStringValue(kTargetIs, name));
}

// Both values are set to dashes first, so that every early return leaves dashes and not the
// numbers of an earlier position. The indicator is hidden as long as no target is set.
void CNmeaNavigatorTabPageTarget::UpdatePage() {
  SetDlgItemText(kFirstValue, kNoValue);
  SetDlgItemText(kSecondValue, kNoValue);
  ShowTargetLine();
  if (!CanPutPositionsOnGrid(m_navigator.Job())) return;
  const CLocation& target = m_navigator.GetTargetLocation();
  ShowDlgItem(kIndicator, target.HasPosition());
  if (!target.HasPosition()) return;

  bool hasPosition = false;
  const std::optional<CLocation> current = m_navigator.ReadGridPosition(hasPosition);
  // A missing position replaces the target line with a message. A position that merely fails to
  // convert leaves the target line and the dashes standing.
  if (!hasPosition) {
    SetDlgItemText(kTargetLine, kNoPosition);
    return;
  }
  if (!current) return;
  // The guide is a member because it needs the earlier positions: the direction of travel and
  // whether the receiver moved come from one update to the next.
  const TargetGuidance guidance = m_guide.Update(*current, target);
  m_indicator.SetDirectionsToReference(guidance.targetAzimuth, 0, guidance.travelAzimuth, guidance.moved, false);
  m_indicator.SetDistances(guidance.distance, guidance.distance);
  m_indicator.Redraw();
  if (m_display == Display::NorthEast) {
    ShowOffsets(guidance);
  } else {
    ShowDirectionAndDistance(guidance);
  }
}

void CNmeaNavigatorTabPageTarget::ShowOffsets(const TargetGuidance& guidance) {
  // The staking labels follow a grid that grows to the south and west.
  SetDlgItemText(kFirstValue, FormatDistance(std::abs(guidance.northOffset)));
  // The number is shown without a sign and the label carries the direction: a north offset of
  // -12.5 shows 12.5 with the southward label. Zero counts as north, and likewise as east below.
  SetDlgItemText(kFirstLabel, guidance.northOffset >= 0 ? GetNorthwardLabel() : GetSouthwardLabel());
  SetDlgItemText(kSecondValue, FormatDistance(std::abs(guidance.eastOffset)));
  SetDlgItemText(kSecondLabel, guidance.eastOffset >= 0 ? GetEastwardLabel() : GetWestwardLabel());
}

void CNmeaNavigatorTabPageTarget::ShowDirectionAndDistance(const TargetGuidance& guidance) {
  // Turns an angle measured clockwise from north into one measured counterclockwise from east,
  // which the formatters are given. North, 0, becomes pi/2 and east, pi/2, becomes 0. South, pi,
  // becomes -pi/2, so the result may be negative.
  const double direction = std::numbers::pi / 2 - guidance.targetAzimuth;
  const bool azimuths = m_navigator.Job().Settings().m_units.direction == DirectionStyle::Azimuth;
  SetDlgItemText(kFirstLabel, azimuths ? kAzimuthLabel : kBearingLabel);
  SetDlgItemText(kFirstValue, azimuths ? FormatAzimuth(direction) : FormatBearing(direction));
  SetDlgItemText(kSecondLabel, kDistanceLabel);
  SetDlgItemText(kSecondValue, FormatDistance(guidance.distance));
}

CNmeaNavigatorTabPagePosition::CNmeaNavigatorTabPagePosition(CNmeaNavigator& navigator)
    : CNmeaNavigatorTabPage(navigator, kPositionLayout) {
  OnClick(kShowGeodetic, [this] { OnShowGeodetic(); });
  OnClick(kShowGrid, [this] { OnShowGrid(); });
  OnClick(kStatus, [this] { OnShowStatus(); });
}

void CNmeaNavigatorTabPagePosition::OnShowStatus() {
  std::ignore = m_navigator.ShowReceiverStatus();
}

void CNmeaNavigatorTabPagePosition::DoDataExchange(CDataExchange& dx) {
  int kind = static_cast<int>(m_kind);
  DDX_Radio(dx, kShowGeodetic, kind);
  // The button index is cast straight to Kind, so its enumerators must follow the order of the
  // buttons.
  m_kind = static_cast<Kind>(kind);
}

void CNmeaNavigatorTabPagePosition::OnActivate(bool active) {
  CNmeaNavigatorTabPage::OnActivate(active);
  // The page is also told when it is left, and then there is nothing to read. On entry the labels
  // are rebuilt, since the projection's status word or the display order may have changed.
  if (!active) return;
  UpdateCoordinateLabels();
  UpdatePage();
}

void CNmeaNavigatorTabPagePosition::UpdateCoordinateLabels() {
  std::array<QString, 3> labels;
  if (m_kind == Kind::Geodetic) {
    SetDlgItemText(kHeading, kGeodeticHeading);
    labels = {LoadResourceString(kLatitude), LoadResourceString(kLongitude), LoadResourceString(kHeight)};
  } else {
    const QString prefix = JobProjection(m_navigator.Job()).GetStatusWord();
    // The space goes in only together with a status word, so the heading never starts with a
    // blank.
    SetDlgItemText(kHeading, (prefix.isEmpty() ? QString() : prefix + u' ') + LoadResourceString(kGridHeading));
    labels = GridLabels();
  }
  for (std::size_t i = 0; i < labels.size(); ++i) SetDlgItemText(kPositionLabels[i], labels[i]);
}

void CNmeaNavigatorTabPagePosition::ShowValues(const QString& first, const QString& second, const QString& third) {
  SetDlgItemText(kPositionValues[0], first);
  SetDlgItemText(kPositionValues[1], second);
  SetDlgItemText(kPositionValues[2], third);
}

// Reads the receiver anew at each call. Without a usable position the first row shows the message
// and the other two show dashes, whichever kind of coordinates is chosen.
void CNmeaNavigatorTabPagePosition::UpdatePage() {
  CRtkPositionOutputData position;
  const bool read =
      CheckRtkResult(ReadGpsPosition(ActiveReceiver(), position), true) && position.m_error == rtkReceiverError::Ok;
  if (!read) {
    ShowValues(LoadResourceString(kNoPosition), kNoValue, kNoValue);
    return;
  }
  const LatLngHt& at = position.m_position;
  if (m_kind == Kind::Geodetic) {
    ShowValues(FormatLatitude(at.latitude, kLatLongDecimals), FormatLongitude(at.longitude, kLatLongDecimals),
               IsSet(at.height) ? FormatElevation(at.height) : kNoValue);
    return;
  }
  const JobHandle& job = m_navigator.Job();
  // GridOf fails without a message. That matters here, because this runs at each tick and a
  // message box would come back again and again.
  const std::optional<CLocation> grid = CanPutPositionsOnGrid(job) ? GridOf(job, at) : std::nullopt;
  if (!grid) {
    ShowValues(kNoValue, kNoValue, kNoValue);
    return;
  }
  const QString north = FormatCoordinate(grid->y);
  const QString east = FormatCoordinate(grid->x);
  // Tests the receiver's height and not the grid's: z is filled even without a height, because the
  // conversion then ran with 0.
  const QString elevation = IsSet(at.height) ? FormatElevation(grid->z) : kNoValue;
  if (ListsEastingFirst()) {
    ShowValues(east, north, elevation);
  } else {
    ShowValues(north, east, elevation);
  }
}

void CNmeaNavigatorTabPagePosition::OnShowGeodetic() {
  if (m_kind == Kind::Geodetic) return;
  m_kind = Kind::Geodetic;
  UpdateCoordinateLabels();
  UpdatePage();
}

void CNmeaNavigatorTabPagePosition::OnShowGrid() {
  if (m_kind == Kind::Grid) return;
  // The click has already moved the check mark, so it is put back by hand when the grid is
  // refused. The kind was not changed yet and still agrees with the buttons.
  if (!CanPutPositionsOnGrid(m_navigator.Job())) {
    MessageBoxByIdType(kNoGrid, MessageStyle::Error);
    CheckDlgButton(kShowGrid, false);
    CheckDlgButton(kShowGeodetic, true);
    return;
  }
  m_kind = Kind::Grid;
  UpdateCoordinateLabels();
  UpdatePage();
}

// The target prompt.

CNmeaGpsPointPrompt::CNmeaGpsPointPrompt(Window* parent) : CDialogCE(kPromptLayout, parent) {
  ShowOkButton();
  ShowCancelButton();
  OnClick(kClearTarget, [this] { OnClearTarget(); });
}

// Closes with Ok and an empty name, without an exchange that would bring the name back from the
// row. TakeTarget receives that empty name and clears the target.
void CNmeaGpsPointPrompt::OnClearTarget() {
  m_name.clear();
  EndDialog(DialogResult::Ok);
}

void CNmeaGpsPointPrompt::DoDataExchange(CDataExchange& dx) {
  DDX_CompoundText(dx, kPointRow, m_pointRow, m_name);
}

void CNmeaGpsPointPrompt::OnInitDialog() {
  // With a target set, the instruction also mentions the button that clears it and quotes that
  // button's own text.
  SetDlgItemText(kInstruction, m_name.isEmpty()
                                   ? LoadResourceString(kChooseTarget)
                                   : FormatResourceStringValue(kChooseOrClear, LoadResourceString(kClearTargetText)));
  SetDlgItemText(kClearTarget, kClearTargetText);
  SetDlgItemText(platform::kIdOk, kNavigateText);
  CDialogCE::OnInitDialog();
}

// The navigator.

CNmeaNavigator::CNmeaNavigator(const JobHandle& job, Window* parent)
    : CDialogCE(kLayout, parent),
      m_job(job),
      m_mapPage(*this),
      m_targetPage(*this),
      m_positionPage(*this),
      m_targetName(GetProfileString(kProfileSection, kTargetKey)) {
  ShowCloseButton();
  OnClick(kTarget, [this] { OnSelectTarget(); });
  OnClick(kStore, [this] { OnStorePoint(); });
  OnClick(kMeasureControl, [this] { OnMeasureControl(); });
  // The message is shared by the precise timers, so the identifier is compared and the ticks of
  // another timer are ignored.
  OnMessage(kMsgPreciseTick, [this](Param timer, Param) {
    if (timer.As<int>() == m_timer.GetId()) OnTimerTick();
  });
}

CNmeaNavigator::~CNmeaNavigator() = default;

void CNmeaNavigator::DoDataExchange(CDataExchange& dx) {
  DDX_EasyTab(dx, kTabControl, m_tabs);
}

void CNmeaNavigator::OnInitDialog() {
  CDialogCE::OnInitDialog();
  m_tabs.AddPage(LoadResourceString(kMapCaption), m_mapPage);
  m_tabs.AddPage(LoadResourceString(kTargetCaption), m_targetPage);
  m_tabs.AddPage(LoadResourceString(kPositionCaption), m_positionPage);
  // The remembered name may come from another job. TakeTarget checks it against this one and drops
  // it if there is no such point or the point has no horizontal position.
  TakeTarget(m_targetName);
  // The navigator calibrates only a job that has no projection of its own.
  ShowDlgItem(kMeasureControl, JobProjection(m_job).HasNoProjection());
  // The first page was added while the screen was hidden, so it is told now.
  m_mapPage.OnActivate(true);
  StartUpdates();
}

// Updates stop before the base class tears the window down. The name is written even when it is
// empty, so a cleared target stays cleared at the next opening.
void CNmeaNavigator::OnDestroy() {
  StopUpdates();
  std::ignore = WriteProfileString(kProfileSection, kTargetKey, m_targetName);  // a remembered choice only
  CDialogCE::OnDestroy();
}

void CNmeaNavigator::StartUpdates() {
  // A running timer is left as it is, so calling this twice does not start a second one.
  if (!m_timer.IsRunning()) std::ignore = m_timer.Start(this, kUpdateEvery);
  // Without a position or a compass the map only stops following, which its marks standing still show.
  std::ignore = m_mapPage.GetMap().StartTracking();
}

void CNmeaNavigator::StopUpdates() {
  // The timer stands for both kinds of updates: while it is not running, the map's tracking is not
  // touched either.
  if (!m_timer.IsRunning()) return;
  m_timer.Stop();
  m_mapPage.GetMap().StopTracking();
}

void CNmeaNavigator::OnTimerTick() {
  // The cast gives null when no page is active or the page is of another kind, and the tick then
  // passes without effect.
  auto* page = dynamic_cast<CNmeaNavigatorTabPage*>(m_tabs.GetActivePage());
  // The map follows the receiver through its own tracking.
  if (page && page != &m_mapPage) page->UpdatePage();
}

// Keeps two failures apart: hasPosition is false when the receiver gave no position, while true
// together with an empty result means that the position could not be put on the grid.
std::optional<CLocation> CNmeaNavigator::ReadGridPosition(bool& hasPosition) {
  CRtkPositionOutputData position;
  hasPosition =
      CheckRtkResult(ReadGpsPosition(ActiveReceiver(), position), true) && position.m_error == rtkReceiverError::Ok;
  if (!hasPosition) return std::nullopt;
  return GridOf(m_job, position.m_position);
}

// Returns false when the port is closed after the status screen, in which case the navigator is
// already ending. The updates are halted for the duration and resume only with an open port.
bool CNmeaNavigator::ShowReceiverStatus() {
  StopUpdates();
  CGpsStatus status(this, GnssStatusTabsOfActiveReceiver(), gnss_status_tabs::kLastShown);
  std::ignore = status.DoModal();  // the screen keeps or drops its own work either way
  if (!rtkPortIsOpen(ActiveReceiver())) {
    EndDialog(DialogResult::Cancel);
    return false;
  }
  StartUpdates();
  return true;
}

// The one place that changes the target, so that name, location and map mark cannot disagree. The
// location is taken over at this moment; a later edit of the point shows only after the target is
// chosen again.
void CNmeaNavigator::TakeTarget(const QString& name) {
  const CPointRecord* point = FindPoint(m_job, name);
  CTrackMapCtrl& map = m_mapPage.GetMap();
  if (!point || !point->HasHorizontal()) {
    m_targetName.clear();
    m_targetLocation = CLocation::InitNull();
    map.ClearTarget();
    return;
  }
  m_targetName = name;
  m_targetLocation = point->GetGridLocation();
  map.SetTarget(m_targetLocation);
}

// Cancelling the prompt keeps the present target. The target page is refreshed straight away and
// does not wait for a tick.
void CNmeaNavigator::OnSelectTarget() {
  if (!CanPutPositionsOnGrid(m_job)) {
    MessageBoxByIdType(kNoGrid, MessageStyle::Error);
    return;
  }
  CNmeaGpsPointPrompt prompt(this);
  prompt.m_name = m_targetName;
  if (prompt.DoModal() != DialogResult::Ok) return;
  TakeTarget(prompt.m_name);
  m_targetPage.UpdatePage();
}

// Holds only if the receiver does more than send positions, the GNSS setup is complete and the
// job's own transformer is ready. Both the storing of a point and the control measurement ask this
// before they read.
bool CNmeaNavigator::WatchesBase() const {
  return !SendsPositionsOnly() && m_job.Setup().GetGnssSetup().IsGnssSetupComplete() &&
         m_job.Setup().GetProjectionEngine().IsTransformerReady();
}

bool CNmeaNavigator::ReadPositionToStore(CRtkPositionOutputData& position) {
  // The read watches the base of a complete GNSS setup; when the surveyor lets that base go, the job has none, and
  // the navigator ends.
  const bool watchesBase = WatchesBase();
  if (!CheckRtkResult(ReadGpsPosition(ActiveReceiver(), position))) return false;
  // A missing base ends the navigator only if there was one to watch before the read; a job that
  // never had a base stores its points all the same.
  if (watchesBase && !m_job.Setup().GetGnssSetup().GetGnssBasePoint()) {
    EndDialog(DialogResult::Cancel);
    return false;
  }
  return true;
}

void CNmeaNavigator::OnStorePoint() {
  if (!CanPutPositionsOnGrid(m_job)) {
    MessageBoxByIdType(kNoGrid, MessageStyle::Error);
    return;
  }
  // The navigator numbers on from the last point that any routine stored, as the conventional routines do.
  NextPointNames& names = m_job.Document().NextNames();
  // The name continues from the last stored point and the last description is offered again. Both
  // are proposals in the builder until the point is stored.
  CNewGpsPoint builder(Job().Document(), GetGnssCollectionNameAfter(Job().Document(), names.currentPoint),
                       names.lastDescription, GnssPointKind::Data);
  builder.m_prompts = PointPrompts::ForMeasuredPoints(Job().Document());
  CRtkPositionOutputData position;
  if (!ReadPositionToStore(position)) return;
  // Judged before the conversion, so an unusable position is reported as such and not as a failure
  // of the grid.
  if (!IsUsableNavigatorPosition(position)) {
    MessageBoxByIdType(kUnusablePosition, MessageStyle::Error);
    return;
  }
  // A position without a height goes on the grid at height 0. The conversion says why it fails.
  CRtkPositionOutputData onGrid = position;
  // Only the copy gets height 0. The geodetic position and the stored measurement keep the height
  // unset.
  if (!IsSet(onGrid.m_position.height)) onGrid.m_position.height = 0;
  const std::optional<CLocation> grid = ComputeGridOfPosition(m_job.Setup(), onGrid);
  if (!grid) return;
  builder.m_geodeticPosition = GeodeticOf(position);
  builder.m_location = *grid;
  position.m_baseline = {};
  // The names move on only after the point was stored, so a failed attempt does not use one up.
  // They are taken from the builder, which holds what was stored, and not from the proposal made
  // above.
  if (JobPointStore(m_job.Document()).StoreGnssPosition(builder, position, true, nullptr)) {
    names.currentPoint = builder.m_name;
    names.lastDescription = builder.m_description;
  } else {
    builder.ReportIfNotWritten();
  }
  // Drawn again in either case, after success as well as after a failed store.
  m_mapPage.GetMap().RedrawAll();
}

void RunNmeaNavigator(const JobHandle& job) {
  const ReceiverHandle receiver = ActiveReceiver();
  // The screen lives on positions that the receiver's update thread delivers, so it does not open
  // while that thread is not running.
  if (!rtkIsAsyncUpdateThreadRunning(receiver)) {
    MessageBoxByIdType(kNoUpdates, MessageStyle::Error);
    return;
  }
  // Limits the updates to positions before the navigator is built, so its first refresh already
  // meets this setting.
  rtkChangeAsyncUpdateDataToUpdate(receiver, static_cast<unsigned>(UpdateMask::Position));
  CNmeaNavigator navigator(job);
  std::ignore = navigator.DoModal();  // the screen keeps or drops its own work either way
}

}  // namespace corvane
