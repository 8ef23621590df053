#include "corvane/stakeout/ui/surface/surface_stake_gps_page.h"

#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/gnss_receiver_state.h"
#include "corvane/gnss/ui/status/gps_status_buttons.h"
#include "corvane/gnss/ui/survey/gps_measurement_base.h"
#include "corvane/jobdata/builders/new_stakeout_point.h"
#include "corvane/jobdata/description_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/map/scene_builder.h"
#include "corvane/map/ui/map_button.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/receiver_prompts.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "corvane/setup/results/coordinate_order.h"
#include "corvane/setup/results/result_lines.h"
#include "corvane/setup/results/ui/result_list.h"
#include "corvane/stakeout/ui/surface/surface_drawing.h"
#include "corvane/stakeout/ui/surface/surface_stake_wizard.h"
#include "corvane/stakeout/ui/wizard/stake_store.h"
#include "corvane/surfaces/dtm.h"
#include "framework/text/resource_strings.h"
#include "platform/color.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr ControlId kPosition{662};
constexpr ControlId kMeasureMode{1175};
constexpr ControlId kStore{478};
constexpr ControlId kMap{578};
constexpr ControlId kFirstAxisLabel{3399};
constexpr ControlId kSecondAxisLabel{3400};
constexpr ControlId kElevationLabel{3401};
constexpr ControlId kFirstCoordinate{380};
constexpr ControlId kSecondCoordinate{1108};
constexpr ControlId kMeasuredElevation{385};
constexpr ControlId kDesignElevation{4037};
constexpr ControlId kCutFill{909};
constexpr ControlId kCutFillLabel{1106};
constexpr ControlId kStationLabel{1181};
constexpr ControlId kStation{511};
constexpr ControlId kOffset{668};
constexpr ControlId kOffsetLabel{906};

constexpr TextId kElevationName{5929};
constexpr TextId kElevationAxisName{5799};
constexpr auto kCollectionName = "STAK";

/// A position that moves less than this keeps the map as it is.
constexpr double kSamePosition = 0.01;
constexpr ColorRef kTriangleColour = MakeColor(0, 0, 0);

bool IsNoPosition(SolutionType type) {
  return type == SolutionType::Other || type == SolutionType::NoPosition;
}

CLocation Corner(const DtmVertex& vertex) {
  return {vertex.easting, vertex.northing, vertex.elevation};
}

}  // namespace

CStakeDTMCLGpsDlg::CStakeDTMCLGpsDlg(CStakeDTMCLWizard& wizard)
    : CGpsMeasurementWizardBaseClass(kPageId), m_wizard(wizard), m_map(std::make_unique<CMiniPreviewMapCtrl>()) {
  m_monitor.SetCriteriaMode(GnssCriteriaMode::Stakeout);
  // The cut follows the rod as it walks: the receiver is read on every tick.
  m_updateInterval = kTick;
  m_description = m_wizard.Job().Document().NextNames().lastGnssDescription;
  m_texts = m_solution.BuildTexts(nullptr, nullptr);
  OnClick(kStore, [this] { OnStore(); });
  OnSelect(kMeasureMode, [this] { OnMeasureModeChosen(); });
}

CStakeDTMCLGpsDlg::~CStakeDTMCLGpsDlg() = default;

void CStakeDTMCLGpsDlg::DoDataExchange(CDataExchange& dx) {
  CGpsMeasurementWizardBaseClass::DoDataExchange(dx);
  DDX_Control(dx, kMap, *m_map);
  DDX_Text(dx, kPosition, m_positionText);
  DDX_Text(dx, kFirstCoordinate, m_texts.firstCoordinate);
  DDX_Text(dx, kSecondCoordinate, m_texts.secondCoordinate);
  DDX_Text(dx, kMeasuredElevation, m_texts.measuredElevation);
  DDX_Text(dx, kDesignElevation, m_texts.designElevation);
  DDX_Text(dx, kCutFill, m_texts.cutFill);
  DDX_Text(dx, kCutFillLabel, m_texts.cutFillLabel);
  DDX_Text(dx, kStation, m_texts.station);
  DDX_Text(dx, kOffset, m_texts.offset);
  DDX_Text(dx, kOffsetLabel, m_texts.offsetLabel);
}

void CStakeDTMCLGpsDlg::OnInitDialog() {
  CGpsMeasurementWizardBaseClass::OnInitDialog();
  // The labels go with the values, which the solution gives in the surveyor's order of coordinates.
  const auto [first, second] = InDisplayOrder({GetNorthAxisName, 0}, {GetEastAxisName, 0});
  SetDlgItemText(kFirstAxisLabel, first.name(false));
  SetDlgItemText(kSecondAxisLabel, second.name(false));
  SetDlgItemText(kElevationLabel, NamesCoordinatesByAxis()
                                      ? LoadResourceString(kElevationAxisName).remove(u':').trimmed()
                                      : LoadResourceString(kElevationName));
}

const CPolyRecord* CStakeDTMCLGpsDlg::CentreLineInUse() const {
  return m_wizard.m_useCentreLine ? &m_wizard.m_centreLine : nullptr;
}

bool CStakeDTMCLGpsDlg::IsPageAvailable(bool forward) {
  if (!forward) return CGpsMeasurementWizardBaseClass::IsPageAvailable(forward);
  m_pointName = m_wizard.m_pointName;
  m_solution.Clear();
  m_hasPosition = false;
  m_modeItem = kIdle;
  BuildTexts();
  if (IsWindow()) {
    EnableDlgItem(kStore, false);
    if (GetDlgItem(kMeasureMode)) Item<CCustomComboBox>(kMeasureMode).SetCurSel(kIdle);
    ShowCentreLineRows();
    UpdatePreview();
    LoadControls();
  }
  StartUpdates();
  return true;
}

void CStakeDTMCLGpsDlg::OnLeave() {
  StopUpdates();
  m_wizard.m_pointName = m_pointName;
  CGpsMeasurementWizardBaseClass::OnLeave();
}

void CStakeDTMCLGpsDlg::ShowCentreLineRows() {
  const bool shown = IsCentreLineInUse(CentreLineInUse());
  ShowDlgItems({kStationLabel, kStation, kOffsetLabel, kOffset}, shown);
}

void CStakeDTMCLGpsDlg::BuildTexts() {
  const CPolyRecord* line = CentreLineInUse();
  if (!IsCentreLineInUse(line)) m_solution.ClearCentreLine();
  m_texts = m_solution.BuildTexts(nullptr, line, SurfaceStakePage::Gnss);
}

void CStakeDTMCLGpsDlg::RefreshStoreButton() {
  UpdateStoreButton(kStore, m_hasPosition);
}

bool CStakeDTMCLGpsDlg::ShowPosition() {
  // While the receiver collects data for a point, the page shows what it had; the criteria follow the receiver, so
  // that the collected point may be stored, or is stored by itself, once they are met.
  if (!MayUpdate()) {
    m_position = m_polledPosition;
    UpdateStoreButton(kStore, !IsNoPosition(m_position.m_solutionType));
    return true;
  }
  if (IsNoPosition(m_polledPosition.m_solutionType)) {
    // The button says what the receiver has just answered, not what it had before; the position goes with the clear.
    m_position = m_polledPosition;
    m_positionText = m_monitor.GetStatusTexts(true).solution;
    m_hasPosition = false;
    RefreshStoreButton();
    ClearResults(false);
    return true;
  }
  const std::optional<CLocation> grid = ComputeGridOfPosition(m_wizard.Job().Setup(), m_polledPosition);
  if (!grid) {
    m_solution.Clear();
    BuildTexts();
    ClearResults(true);
    CancelWizard();
    return false;
  }
  const bool moved = !m_solution.HasPosition() || m_solution.m_measured.HorizontalDistanceTo(*grid) >= kSamePosition;
  m_position = m_polledPosition;
  m_hasPosition = true;
  m_solution.m_measured = *grid;
  // Off the surface, or with none loaded, the solution has no design elevation or cut, which the page shows blank.
  std::ignore = m_solution.SolveSurface(m_wizard.m_pSurface);
  const CGpsCriteriaMonitor::StatusTexts status = m_monitor.GetStatusTexts(true, {.withUnit = true});
  m_positionText = QStringLiteral("%1   %2 / %3").arg(status.solution, status.hrms, status.vrms);
  RefreshStoreButton();
  BuildTexts();
  if (moved || !m_previewShowsPosition) UpdatePreview();
  if (IsWindow()) LoadControls();
  return true;
}

void CStakeDTMCLGpsDlg::ShowReceiverBusy() {
  ShowWaiting(BusyWaitingText(m_link.GetReadPolicy()));
}

void CStakeDTMCLGpsDlg::ShowPositionFailure() {
  ShowWaiting(FailureWaitingText(m_link.GetReadPolicy()));
}

void CStakeDTMCLGpsDlg::ShowWaiting(const QString& waiting) {
  // The solution that the button named is gone with the answers.
  m_positionText = waiting;
  RefreshStoreButton();
  ClearResults(false);
}

void CStakeDTMCLGpsDlg::ClearPosition(bool clearAll) {
  ClearResults(clearAll);
}

void CStakeDTMCLGpsDlg::ClearResults(bool resetPositionText) {
  EnableDlgItem(kStore, false);
  m_position.InitData();
  m_hasPosition = false;
  // The last measured position stays: an occupation, which shows no positions, is accepted by itself only where
  // the rod stood on the surface as it began.
  m_texts = CStakeDTMSolution{}.BuildTexts(nullptr, nullptr, SurfaceStakePage::Gnss);
  if (resetPositionText) m_positionText.clear();
  if (m_previewShowsPosition) UpdatePreview();
  if (IsWindow()) LoadControls();
}

bool CStakeDTMCLGpsDlg::StorePosition() {
  // The automatic accept: the base allows it only on the surface. The routine's notes go ahead of the point, as
  // before a point stored with the button.
  m_wizard.WritePendingNotes();
  Store();
  return true;
}

void CStakeDTMCLGpsDlg::OnMeasureModeChosen() {
  const int wanted = Item<CCustomComboBox>(kMeasureMode).GetCurSel();
  if (wanted == m_modeItem) return;
  if (!ChangeMeasureMode(wanted)) Item<CCustomComboBox>(kMeasureMode).SetCurSel(m_modeItem);
}

bool CStakeDTMCLGpsDlg::ChangeMeasureMode(int item) {
  const bool wasUpdating = IsUpdating();
  StopUpdates();
  ClearResults(true);
  const bool changed = item == kCollecting ? StartCollecting() : StopCollecting();
  if (changed) m_modeItem = item;
  if (wasUpdating && (changed || item == kCollecting)) StartUpdates();
  return changed;
}

bool CStakeDTMCLGpsDlg::StopCollecting() {
  while (true) {
    const rtkReceiverError result = StopDataCollection(m_rawOutput, m_position);
    if (result == rtkReceiverError::Ok) return true;
    if (!PromptRetryOnRtkError(result)) {
      CancelWizard();
      return false;
    }
  }
}

bool CStakeDTMCLGpsDlg::StartCollecting() {
  CRtkInputData input;
  input.m_siteName = kCollectionName;
  // Fails only when no receiver is active, and then the collection started with it fails too and is reported.
  std::ignore = rtkGetReceiverAntenna(ActiveReceiver(), input.m_collectionAntenna);
  if (ReceiverSupportsSurvey()) {
    CNewGpsStakeoutPoint point(m_wizard.Job().Document(), m_pointName, m_description);
    point.SetPromptDefaults();
    if (!JobPointStore(m_wizard.Job().Document()).PromptStakePoint(point)) return false;
    m_pointName = input.m_siteName = point.m_name;
    m_description = input.m_description = point.m_description;
  }
  ShowVentrixReceiverNotice();
  while (true) {
    const rtkReceiverError result = StartDataCollection(input);
    if (result == rtkReceiverError::Ok) return true;
    if (!PromptRetryOnRtkError(result)) {
      CancelWizard();
      return false;
    }
  }
}

void CStakeDTMCLGpsDlg::OnStore() {
  StopUpdates();
  // A collection ended before the criteria are met is stored only once the surveyor confirms it.
  if (!m_monitor.ConfirmAcceptance(false, false, true)) {
    StartUpdates();
    return;
  }
  m_wizard.WritePendingNotes();
  Store();
  StartUpdates();
}

void CStakeDTMCLGpsDlg::Store() {
  const bool surveying = ReceiverSupportsSurvey();
  const bool collected = IsCollecting() && surveying;
  if (!collected && !UpdateData()) return;
  const CLocation measured = m_solution.m_measured;
  m_rawOutput.m_measureMode = GetDefaultGnssMeasureMode();
  if (collected && ReceiverHasCapability23()) m_rawOutput.m_fileName = m_wizard.Job().Document().GetJobFilePath();
  if (!CheckRtkResult(StopDataCollection(m_rawOutput, m_position))) {
    ClearResults(true);
    return;
  }
  const CPolyRecord* line = CentreLineInUse();
  std::unique_ptr<CNewGpsStakeoutPoint> builder;
  CNewGpsStakeoutLinePoint* linePoint = nullptr;
  if (IsCentreLineInUse(line)) {
    auto made = std::make_unique<CNewGpsStakeoutLinePoint>(m_wizard.Job().Document(), m_pointName, m_description);
    linePoint = made.get();
    builder = std::move(made);
  } else {
    builder = std::make_unique<CNewGpsStakeoutPoint>(m_wizard.Job().Document(), m_pointName, m_description);
  }
  CNewGpsStakeoutPoint& point = *builder;
  // An autonomous position collected for a point is not stored on a survey with a base: only its layer is asked.
  if (collected && m_position.m_solutionType == SolutionType::Autonomous) {
    if (m_wizard.Job().Setup().GetGnssSetup().GetGnssBasePoint() != nullptr) {
      // Nothing is written here: a cancelled prompt only keeps the layer the builder had.
      std::ignore = JobPointStore(m_wizard.Job().Document()).PromptForLayer(point);
    }
    return;
  }
  point.SetPromptDefaults();
  if (!collected && !JobPointStore(m_wizard.Job().Document()).PromptForStore(point)) return;
  // The position where the collection ended, which is what the receiver measured.
  const std::optional<CLocation> grid = ComputeGridOfPosition(m_wizard.Job().Setup(), m_position);
  point.m_position = std::make_shared<const CRtkPositionOutputData>(m_position);
  point.m_location = grid.value_or(measured);
  point.m_geodeticPosition = GeodeticOf(m_position);
  CStakeDTMSolution stake;
  stake.m_measured = point.m_location;
  // Off the surface the stake has no design elevation, and the point is stored with its measured position alone.
  std::ignore = stake.SolveSurface(m_wizard.m_pSurface);
  point.m_designLocation = point.m_location.WithElevation(stake.m_designElevation);
  point.m_isSurfaceStake = true;
  if (linePoint) {
    stake.SolveCentreLine(*line);
    linePoint->SetDesignRecord(line->GetRecordDbId());
    linePoint->m_designStation = linePoint->m_asStakedStation = stake.m_station;
    linePoint->m_designOffset = linePoint->m_asStakedOffset = stake.m_offset;
  }
  StoreBuilder(point);
}

void CStakeDTMCLGpsDlg::StoreBuilder(CNewGpsStakeoutPoint& point) {
  if (!StoreStakeOrSaySo(m_wizard.Job().Document(), point)) return;
  if (GetSettings().m_descriptions.addNewDescription) {
    m_wizard.Job().Document().GetDescriptionDatabase().AddDescription(point.m_description);
  }
  ResultLines results(GroundValuesOfTheOpenJob());
  results.SetRecordPastResults(true);
  results.AddCoordinatesLines({}, point.m_location);
  m_wizard.m_storedNames += point.m_name;
  m_description = point.m_description;
  m_pointName = m_wizard.Job().Document().GetNextPointName(point.m_name);
  m_wizard.Job().Document().NextNames().lastGnssDescription = m_description;
  if (IsCollecting()) {
    m_modeItem = kIdle;
    Item<CCustomComboBox>(kMeasureMode).SetCurSel(kIdle);
  }
  // Off the surface, or with none loaded, the solution has no design elevation or cut, which the page shows blank.
  std::ignore = m_solution.SolveSurface(m_wizard.m_pSurface);
  UpdatePreview();
  EnableDlgItem(kStore, false);
}

void CStakeDTMCLGpsDlg::UpdatePreview() {
  if (m_map->GetHandle() == WindowHandle::None || m_map->IsRendering()) return;
  m_map->ClearPreviewAndRedraw(false);
  const CDtm* surface = m_wizard.m_pSurface;
  if (surface) DrawSurfaceOnPreview(*m_map, *surface);
  // The last position stays solved for the occupation rule, but without a fix it is no longer where the rod is.
  const CLocation position = m_hasPosition ? m_solution.m_measured : CLocation::InitNull();
  const DTM_TRIANGLE* const held = m_hasPosition ? m_solution.m_triangle : nullptr;
  m_previewShowsPosition = position.HasPosition();
  if (const DTM_TRIANGLE* triangle = held) {
    for (std::size_t corner = 0; corner < triangle->vertices.size(); ++corner) {
      const DtmVertex& next = triangle->vertices[(corner + 1) % triangle->vertices.size()];
      m_map->AddPreviewLine(std::make_unique<CLineSegment>(Corner(triangle->vertices[corner]), Corner(next)),
                            kTriangleColour, 2);
    }
  }
  if (position.HasPosition()) {
    m_map->AddPreviewLocationWithLabel(position, {}, kPlainLocationIcon);
    ZoomAroundPosition(*m_map, position);
  }
  // Off the surface the surveyor sees where it lies.
  if (surface && !held) DrawSurfaceCorners(*m_map, *surface);
  if (const CPolyRecord* line = CentreLineInUse(); IsCentreLineInUse(line)) {
    const CLocation foot = m_hasPosition ? m_solution.m_foot : CLocation::InitNull();
    DrawCentreLineOnPreview(*m_map, *line, foot, m_solution.m_station, position);
  }
  // Without a position the map opens on the surface: a base set up elsewhere is drawn where it lies but does not
  // shrink the site to a dot.
  if (!position.HasPosition() && !held) m_map->ZoomToPreviewExtents(true);
  DrawGnssBaseOnMap(*m_map);
  const CPointDatabase& points = m_wizard.Job().Document().GetPointDatabase();
  for (const QString& name : m_wizard.m_storedNames) {
    if (CPointRecord* point = points.FindPointByName(name)) m_map->AddPreviewPoint(*point);
  }
}

}  // namespace corvane
