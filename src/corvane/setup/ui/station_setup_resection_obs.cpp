/*
 * Shows the known points of a resection or of multiple backsights with their residuals, and can
 * turn the instrument to a point from the solved station. The solver belongs to the job's current
 * setup, not to the page: UpdateMode finds out which kind is there, and GetSolver relies on that
 * mode, so the mode must be refreshed when the setup changes. FillList solves again before it
 * rebuilds the rows and the status. A click on a use flag changes the observation inside the
 * solver and then goes through FillList. Next solves once more and leaves for the solution page
 * only if that succeeds.
 */
#include <cmath>
#include <numbers>

#include "corvane/document/job_document.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/multi_backsight_engine.h"
#include "corvane/setup/resection_engine.h"
#include "corvane/setup/ui/instrument_steps.h"
#include "corvane/setup/ui/station_setup_resection.h"
#include "corvane/setup/ui/station_setup_wizard.h"
#include "framework/angles.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr DialogId kLayout{21029};
constexpr DialogId kSetupTypePage{21006};
constexpr DialogId kSolutionPage{21052};
constexpr ControlId kMeasure{606};
constexpr ControlId kPoint{832};
constexpr ControlId kMeasureMode{871};
constexpr ControlId kObservations{872};
constexpr ControlId kStatus{1246};
constexpr ControlId kTurn{1297};
constexpr ControlId kTargetRow{2953};

constexpr TextId kMorePointsNeeded{6064};
constexpr TextId kStationErrors{6065};
constexpr TextId kNoStartingPosition{2241};
constexpr TextId kNoSolution{1939};
constexpr TextId kNotConverged{3483};
constexpr TextId kUsed{4012};
constexpr TextId kHeightErrorLabel{3181};
constexpr TextId kZErrorLabel{5785};

/// The columns of the list; in multiple backsights the vertical use is left out.
enum class Column {
  // The order is the order on the screen, and kHeadings is indexed by it, so a column added here
  // needs a heading at the same place.
  Name,
  Horizontal,
  Vertical,
  Description,
  DistanceResidual,
  AngleResidual,
  First,
  Second,
  Elevation,
  Circle,
  Distance,
  Rise,
  TargetHeight
};

// The two empty entries are the coordinates, whose headings depend on the display order and are
// filled in by SetupColumns.
constexpr TextId kHeadings[] = {TextId{3561}, TextId{3172}, TextId{2717}, TextId{2990}, TextId{1731},
                                TextId{1248}, TextId{},     TextId{},     TextId{5771}, TextId{3605},
                                TextId{3606}, TextId{3607}, TextId{3608}};
constexpr TextId kBacksightUseHeading{6924};
constexpr TextId kAxisElevationHeading{5785};

// Points closer to the station than this give no usable direction, so no turn is made to them.
constexpr double kShortestTurn = 0.001;
constexpr auto kErrorPairGap = "    ";
constexpr auto kSettleAfterTurn = 3000ms;
constexpr auto kSettlePoll = 10ms;

bool Can(InstCaps capability) {
  return iGetCaps(iGetInstrument(), capability) != 0;
}

bool UsesAxisNames() {
  const CoordinateDisplayOrder order = GetCoordinateDisplayOrder();
  return order == CoordinateDisplayOrder::EastNorthByAxis || order == CoordinateDisplayOrder::NorthEastByAxis;
}

bool EastingFirst() {
  const CoordinateDisplayOrder order = GetCoordinateDisplayOrder();
  return order == CoordinateDisplayOrder::EastNorth || order == CoordinateDisplayOrder::EastNorthByAxis;
}

// With axis names the first name belongs to the northing, even when the easting is displayed
// first; the callers put the two in display order.
QString NorthHeading() {
  return UsesAxisNames() ? GetFirstCoordinateName() : GetNorthingLabel();
}

QString EastHeading() {
  return UsesAxisNames() ? GetSecondCoordinateName() : GetEastingLabel();
}

QString Cell(const ResectionEngineDataV2& observation, Column column) {
  const CLocation location = observation.GetLocation();
  const CShotData& mean = observation.m_meanShot;
  switch (column) {
    case Column::Name:
      // Needs an observation with a point, here and for the description; FillList passes over
      // those without one.
      return observation.m_point->GetName();
    case Column::Horizontal:
      return observation.m_useHorizontal ? LoadResourceString(kUsed) : QString();
    case Column::Vertical:
      return observation.m_useVertical ? LoadResourceString(kUsed) : QString();
    case Column::Description:
      return observation.m_point->GetDescription();
    case Column::DistanceResidual:
      return FormatDistance(observation.m_distanceResidual);
    case Column::AngleResidual:
      return FormatSignedAngle(observation.m_angleResidual);
    case Column::First:
      // x is the easting and y the northing, so only the choice between them follows the display
      // order.
      return FormatCoordinate(EastingFirst() ? location.x : location.y);
    case Column::Second:
      return FormatCoordinate(EastingFirst() ? location.y : location.x);
    case Column::Elevation:
      return FormatElevation(location.z);
    case Column::Circle:
      return FormatAngle(mean.m_reducedHorizontalAngle, kSettingsDecimals);
    case Column::Distance:
      return FormatDistance(mean.m_groundHorizontalDistance);
    case Column::Rise:
      return FormatVerticalDistance(mean.m_verticalDistance);
    case Column::TargetHeight:
      return FormatDistance3Decimals(observation.m_target.m_dHeight);
  }
  return QStringLiteral("???");
}

/// Each label with its value after a space, the pairs apart; a setup without heights has no height error.
QString DescribeErrors(const CLocation& errors, bool withHeight) {
  // Labels are chosen by meaning, values by axis: y is the north error and x the east error. The
  // pairs are put in display order only afterwards, so that a label cannot part from its value.
  const QString north = UsesAxisNames() ? GetResectionFirstLabel() : GetResectionNorthLabel();
  const QString east = UsesAxisNames() ? GetResectionSecondLabel() : GetResectionEastLabel();
  const QString height = LoadResourceString(UsesAxisNames() ? kZErrorLabel : kHeightErrorLabel);
  const QString northValue = FormatCoordinate(errors.y);
  const QString eastValue = FormatCoordinate(errors.x);
  const QString heightValue = FormatElevation(errors.z);
  const auto pair = [](const QString& label, const QString& value) { return label + ": " + value; };
  QStringList pairs = EastingFirst() ? QStringList{pair(east, eastValue), pair(north, northValue)}
                                     : QStringList{pair(north, northValue), pair(east, eastValue)};
  if (withHeight) pairs += pair(height, heightValue);
  return pairs.join(kErrorPairGap);
}

// Headings, cells and clicks all ask this function, which keeps them in step. A resection with
// heights shows all 13 columns, the other cases 12.
bool ShowsColumn(Column column, CStationSetupResectionObs::Mode mode, bool horizontalOnly) {
  // Multiple backsights solve no position, and a station without heights uses no point's elevation.
  return column != Column::Vertical || (mode == CStationSetupResectionObs::Mode::Resection && !horizontalOnly);
}

/// The direction from the station to the point, as the instrument's circle turns; unset when too near.
double TurnDirection(const CLocation& station, const CLocation& point) {
  if (!station.HasPosition()) return kUnset;
  const Inverse3D line = station.InverseTo3D(point);
  if (!IsSet(line.distance) || line.distance < kShortestTurn) return kUnset;
  // The circle runs against the sense of the computed direction, hence the minus sign: a direction
  // of a quarter turn becomes three quarters of a turn.
  return mod2PI(-line.direction);
}

}  // namespace

CStationSetupResectionObs::CStationSetupResectionObs(CStationSetupWizard& wizard)
    : CWizardCEPage(kLayout), m_wizard(wizard) {
  SetCloseWithOthers(false);
  m_targetRow.m_bBacksightControl = true;
  OnClick(kMeasure, [this] { OnMeasure(); });
  OnClick(kTurn, [this] { OnTurnToPoint(); });
  // A point newly created from the row is measured straight away, without a press of Measure.
  OnMessage(kMsgRowPointCreated, [this] { OnMeasure(); });
  OnNotify(kObservations, Notification::ItemClick,
           [this](const Command& click) { OnListClick(click.row, click.column); });
  // Handled like a single click, so that a quick second tap on a use flag also counts.
  OnNotify(kObservations, Notification::DoubleClick,
           [this](const Command& click) { OnListClick(click.row, click.column); });
  UpdateMode();
}

void CStationSetupResectionObs::DoDataExchange(CDataExchange& dx) {
  DDX_ComboIndex(dx, kMeasureMode, m_measureMode);
  DDX_CompoundText(dx, kPoint, m_pointRow, m_pointName);
  DDX_Control(dx, kObservations, m_list);
  DDX_CompoundControl(dx, kTargetRow, m_targetRow);
}

void CStationSetupResectionObs::OnInitDialog() {
  SetAppWindow();
  CWizardCEPage::OnInitDialog();
  SetupColumns();
  SetDlgItemText(kStatus, kMorePointsNeeded);
  ShowDlgItem(kTurn, iGetCaps(iGetInstrument(), InstCaps::CanTurn) != 0);
  // Stays disabled until FillList finds a solved resection with a reference angle and a known
  // point name.
  EnableDlgItem(kTurn, false);
}

// A target made current by another way than the row, as the laser pointer or the instrument switching its target
// does, is shown in the row; the setup is measured with it.
bool CStationSetupResectionObs::OnInstrumentMessage(Param code, Param /*value*/) {
  if (code.As<InstrumentEvent>() == InstrumentEvent::TargetChanged) m_targetRow.UpdateData(false);
  return false;
}

bool CStationSetupResectionObs::UpdateMode() {
  const CurrentSetup& setup = m_wizard.Job().Setup();
  // A resection engine takes precedence if the setup holds both kinds.
  m_mode = setup.GetResectionEngine()        ? Mode::Resection
           : setup.GetMultiBacksightEngine() ? Mode::MultipleBacksights
                                             : Mode::None;
  return m_mode != Mode::None;
}

// Goes by the stored m_mode rather than looking for either engine, and gives null for no mode. The
// casts in SolveAndDescribe and MoveReference depend on this match between mode and type.
KnownPointSolver* CStationSetupResectionObs::GetSolver() const {
  const CurrentSetup& setup = m_wizard.Job().Setup();
  if (m_mode == Mode::Resection) return setup.GetResectionEngine();
  if (m_mode == Mode::MultipleBacksights) return setup.GetMultiBacksightEngine();
  return nullptr;
}

bool CStationSetupResectionObs::IsPageAvailable(bool forward) {
  // The columns are rebuilt each time, since the kind of solver or the use of heights may have
  // changed since the page was last shown.
  SetupColumns();
  FillList();
  // The row was laid out for the setup in force; a station found without heights needs no target height.
  m_targetRow.Layout(m_wizard.m_horizontalOnly);
  return CWizardCEPage::IsPageAvailable(forward);
}

PageChoice CStationSetupResectionObs::OnWizardBack() {
  return kSetupTypePage;
}

void CStationSetupResectionObs::SetupColumns() {
  UpdateMode();
  m_list.DeleteAllColumns();
  for (int column = 0; column < static_cast<int>(std::size(kHeadings)); ++column) {
    const auto kind = static_cast<Column>(column);
    if (!ShowsColumn(kind, m_mode, m_wizard.m_horizontalOnly)) continue;
    QString heading = kHeadings[column] ? LoadResourceString(kHeadings[column]) : QString();
    if (kind == Column::Horizontal && m_mode == Mode::MultipleBacksights)
      heading = LoadResourceString(kBacksightUseHeading);
    if (kind == Column::First) heading = EastingFirst() ? EastHeading() : NorthHeading();
    if (kind == Column::Second) heading = EastingFirst() ? NorthHeading() : EastHeading();
    if (kind == Column::Elevation && UsesAxisNames()) heading = LoadResourceString(kAxisElevationHeading);
    // Appending at the current count closes the gap when the vertical column is left out.
    m_list.InsertColumn(m_list.GetColumnCount(), heading);
  }
}

QString CStationSetupResectionObs::SolveAndDescribe(bool& solved) {
  solved = false;
  // The caller must have made sure that there is a solver; it is used below without a check.
  KnownPointSolver* solver = GetSolver();
  const auto& observations = solver->Observations();
  if (m_mode == Mode::Resection) {
    auto& resection = static_cast<ResectionEngineV2&>(*solver);
    // Solving comes before the count is looked at, so the engine is brought up to date even with
    // fewer than two points, where the result itself is not reported.
    const ResectionResult result = resection.Solve();
    if (observations.size() < 2) return LoadResourceString(kMorePointsNeeded);
    switch (result) {
      case ResectionResult::Solved:
        solved = true;
        return FormatResourceStringValue(kStationErrors, QStringLiteral(":\n")) +
               DescribeErrors(resection.GetSolution().precision, !m_wizard.m_horizontalOnly);
      case ResectionResult::NoStartingPosition:
        return LoadResourceString(kNoStartingPosition);
      case ResectionResult::Singular:
      case ResectionResult::NegativeVariance:
        return LoadResourceString(kNoSolution);
      case ResectionResult::NotConverged:
        return LoadResourceString(kNotConverged);
    }
    return LoadResourceString(kMorePointsNeeded);
  }
  auto& backsights = static_cast<CMultiBacksightEngine&>(*solver);
  const MultiBacksightResult result = backsights.Solve(m_wizard.Job().Document());
  // One backsight is enough for an orientation as long as it is used in the plan, whereas a
  // resection needs two points.
  if (observations.empty() || (observations.size() == 1 && !observations.front().m_useHorizontal))
    return LoadResourceString(kMorePointsNeeded);
  switch (result) {
    case MultiBacksightResult::Solved:
      solved = true;
      return Format("F1 Correction: %s", FormatSignedAngle(backsights.GetFace1Correction()));
    case MultiBacksightResult::DataMissing:
    case MultiBacksightResult::NoOrientation:
      break;
  }
  return LoadResourceString(kNoSolution);
}

void CStationSetupResectionObs::FillList() {
  if (!UpdateMode()) {
    SetDlgItemText(kStatus, kMorePointsNeeded);
    return;
  }
  bool solved = false;
  // The residuals shown in the cells come from the solver, so it has to be solved before the rows
  // are built.
  const QString status = SolveAndDescribe(solved);
  m_list.DeleteAllItems();
  for (const ResectionEngineDataV2& observation : GetSolver()->Observations()) {
    if (!observation.m_point) continue;
    QStringList cells;
    for (int column = 0; column < static_cast<int>(std::size(kHeadings)); ++column) {
      const auto kind = static_cast<Column>(column);
      if (ShowsColumn(kind, m_mode, m_wizard.m_horizontalOnly)) cells << Cell(observation, kind);
    }
    m_list.AddRow(cells);
  }
  m_list.AutoSizeColumns();
  SetDlgItemText(kStatus, status);
  if (m_mode == Mode::Resection && solved) {
    const bool canTurn = iGetCaps(iGetInstrument(), InstCaps::CanTurn) != 0;
    ShowDlgItem(kTurn, canTurn);
    const bool named =
        m_wizard.Job().Document().GetPointDatabase().FindPointByName(m_pointRow.GetPointName()) != nullptr;
    // Turning needs the circle reading of a reference point, which starts unset, and a point name
    // that exists in the job.
    EnableDlgItem(kTurn, canTurn && IsSet(m_lastReferenceAngle) && named);
  }
}

void CStationSetupResectionObs::OnListClick(int row, int column) {
  KnownPointSolver* solver = GetSolver();
  if (!solver || row < 0 || row >= static_cast<int>(solver->Observations().size())) return;
  ResectionEngineDataV2& observation = solver->Observations()[row];
  // Comparing the screen column with the enum works because only Vertical can be missing and
  // Horizontal stands before it. When Vertical is hidden, column 2 is the description, which the
  // second test rules out.
  const bool horizontalColumn = column == static_cast<int>(Column::Horizontal);
  const bool verticalColumn =
      column == static_cast<int>(Column::Vertical) && ShowsColumn(Column::Vertical, m_mode, m_wizard.m_horizontalOnly);
  if (horizontalColumn) observation.m_useHorizontal = !observation.m_useHorizontal;
  if (verticalColumn) observation.m_useVertical = !observation.m_useVertical;
  const bool switchedOn = horizontalColumn && observation.m_useHorizontal;
  // When the point that orients the solver is switched off in the plan, another must take over
  // before FillList solves again.
  if (!switchedOn && observation.m_point && observation.m_point->GetName() == solver->m_referencePointName)
    MoveReference();
  FillList();
  // The rows were deleted and added again, so the clicked one is scrolled back into view.
  m_list.EnsureVisible(row);
}

/// The first point, in the list's order, that is still used in the plan orients the solver.
void CStationSetupResectionObs::MoveReference() {
  KnownPointSolver& solver = *GetSolver();
  for (const ResectionEngineDataV2& observation : solver.Observations()) {
    // A point without sets has no circle reading to orient by. With A switched off and B and C
    // measured and used, B becomes the reference; if no point qualifies, the old reference stays.
    if (!observation.m_useHorizontal || !observation.m_point || observation.m_sets.empty()) continue;
    solver.m_referencePointName = observation.m_point->GetName();
    // A resection also keeps the reference's circle reading, which must change together with the
    // name. It is the reduced face 1 angle of the point's first set.
    if (m_mode == Mode::Resection)
      static_cast<ResectionEngineV2&>(solver).m_referenceCircle =
          observation.m_sets.front().m_foresightFace1.m_reducedHorizontalAngle;
    return;
  }
}

PageChoice CStationSetupResectionObs::OnWizardNext() {
  KnownPointSolver* solver = GetSolver();
  if (!solver) return kStayOnPage;
  bool solved = false;
  // Solved again here so that the decision rests on the observations as they are now, not on the
  // status text last shown.
  const QString status = SolveAndDescribe(solved);
  if (!solved) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxTextType(status, MessageStyle::Error);
    return kStayOnPage;
  }
  if (m_mode == Mode::Resection) {
    for (const ResectionEngineDataV2& observation : solver->Observations()) {
      // The first point that MoveReference would accept becomes the wizard's backsight. The circle
      // stored is m_horizontalAngle, not the reduced angle used there. For multiple backsights the
      // wizard's values are left alone.
      if (!observation.m_useHorizontal || !observation.m_point || observation.m_sets.empty()) continue;
      m_wizard.m_backsightName = observation.m_point->GetName();
      m_wizard.m_backsightCircle = observation.m_sets.front().m_foresightFace1.m_horizontalAngle;
      break;
    }
  }
  return kSolutionPage;
}

void CStationSetupResectionObs::OnTurnToPoint() {
  auto* resection = m_wizard.Job().Setup().GetResectionEngine();
  if (!resection || !UpdateData()) return;
  const CPointDatabase& points = m_wizard.Job().Document().GetPointDatabase();
  const CPointRecord* point = points.FindPointByName(m_pointName);
  const CPointRecord* reference = points.FindPointByName(m_lastReferenceName);
  if (!point || !reference || !IsSet(m_lastReferenceAngle)) return;
  // An angles-only shot gives the present zenith angle, which is kept for the turn unless a zenith
  // to the target can be worked out below.
  CShotData pointing(kShotAngles);
  if (!iTakeShot(iGetInstrument(), pointing) || !IsSet(pointing.m_zenithAngle)) return;

  const CLocation station = resection->GetSolution().station;
  const double toReference = TurnDirection(station, reference->GetGridLocation());
  const double toPoint = TurnDirection(station, point->GetGridLocation());
  if (!IsSet(toReference) || !IsSet(toPoint)) return;
  double referenceAngle = m_lastReferenceAngle;
  double referenceDirection = toReference;
  // Brings the two angles into line across the zero of the circle before they are subtracted.
  AlignAnglePair(referenceAngle, referenceDirection);
  // The offset between the circle and the computed directions. If the reference was read at 350
  // degrees and computes to 10, a point that computes to 100 needs 350 - 10 + 100 = 440, which is
  // 80 on the circle.
  const double correction = referenceAngle - referenceDirection;

  double zenith = pointing.m_zenithAngle;
  const int turnGun = GetSettings().m_stake.turnGun;
  const double horizontal = station.InverseTo3D(point->GetGridLocation()).distance;
  // The telescope is tilted to the target only if both ends have elevations, the distance is long
  // enough and the turnGun setting is neither 0 nor 2. Otherwise only the horizontal angle
  // changes, and tracking is not stopped here.
  const bool toTarget =
      station.HasElevation() && point->HasElevation() && turnGun != 0 && turnGun != 2 && horizontal >= kShortestTurn;
  bool wasLocked = false;
  if (toTarget) {
    const CSmartTarget* target = m_wizard.Job().Setup().GetCurrentTarget();
    const double sighted =
        resection->SightedZenith(station, point->GetGridLocation(), target ? target->GetTotalHeight() : kUnset);
    // Without a usable sighted zenith the present one is kept.
    if (IsSet(sighted)) zenith = sighted;
    wasLocked = StopTracking();
  }
  // The lock is sought again only after a turn that succeeded, and only if StopTracking found the
  // instrument locked on.
  if (TurnInstrumentTo(mod2PI(toPoint + correction), zenith) && wasLocked) LockOnAgain();
}

bool CStationSetupResectionObs::StopTracking() {
  const InstrumentHandle instrument = iGetInstrument();
  // Read before the stop below, which could change it.
  const bool locked = iGetAutoLockStatus(instrument);
  // A tracking instrument would follow the prism it has, not turn to the point; one that predicts goes on.
  if (iGetStatusMsgData(instrument).m_lockState != LockState::Locked) return locked;
  std::ignore = iStop(instrument);
  return true;
}

void CStationSetupResectionObs::LockOnAgain() {
  const InstrumentHandle instrument = iGetInstrument();
  // Only a prism can be locked on to again, and only by an instrument with automatic lock.
  if (!Can(InstCaps::AutoLock) || m_wizard.Job().Setup().GetCurrentTargetType() != TargetTypes::Prism) return;
  // The telescope settles on the point before it looks for the prism there.
  const Deadline settled(kSettleAfterTurn);
  // Waits three seconds in steps of 10 milliseconds and handles pending messages meanwhile, so the
  // screen stays responsive. Other handlers of the program can therefore run during the wait.
  while (!settled.HasPassed()) {
    PumpPendingMessages();
    Clock::Sleep(kSettlePoll);
  }
  if (Can(InstCaps::ZenithNotCompared)) return;
  // An instrument that can search after a turn looks for the prism; others are told to track
  // directly. The outcome is ignored in both cases, so a prism that is not found brings no message
  // from here.
  if (Can(InstCaps::SearchesAfterTurn)) {
    std::ignore = iSearch(instrument, 0);
  } else {
    std::ignore = iTrack(instrument);
  }
}

}  // namespace corvane
