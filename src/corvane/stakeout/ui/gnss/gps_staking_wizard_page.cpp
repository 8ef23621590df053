/*
 * Follows the rover for a staking wizard: each polled receiver position is turned to grid through
 * the job's setup and handed to the deriving page by OnPosition. IsPageAvailable sets the
 * receiver's rate, labels the fields and starts the updates, while Next and Back stop them first
 * and start them again when the page stays. ShowPosition keeps m_position and m_currentLocation
 * from the same fix, and the waiting and failure paths empty both through ClearPosition. The shown
 * values are formatted from GetCurrentLocation(), which the deriving page supplies and which need
 * not be m_currentLocation.
 */
#include "corvane/stakeout/ui/gnss/gps_staking_wizard_page.h"

#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/gnss_receiver_state.h"
#include "corvane/gnss/ui/status/gps_status_buttons.h"
#include "corvane/gnss/ui/survey/gps_measurement_base.h"
#include "corvane/settings/receiver_prompts.h"
#include "framework/text/resource_strings.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr ControlId kPosition{662};
constexpr ControlId kFirstValue{380};
constexpr ControlId kSecondValue{1108};
constexpr ControlId kElevationValue{385};
constexpr ControlId kFirstLabel{1193};
constexpr ControlId kSecondLabel{1194};
constexpr ControlId kElevationLabel{1195};
constexpr TextId kElevationName{5842};
constexpr TextId kElevationAxisName{5799};
constexpr TextId kNorthEastView{5914};
constexpr TextId kEastNorthView{5915};
constexpr TextId kYXView{5916};
constexpr TextId kXYView{5917};
constexpr TextId kSouthWestView{6017};
constexpr TextId kWestSouthView{6018};
// At 5 Hz a new position comes every 200 ms, so reading at 250 ms does not outrun the receiver.
constexpr std::chrono::milliseconds kFastInterval = 250ms;
constexpr std::chrono::milliseconds kUpdateInterval = 1000ms;

const QString kNoValue = QStringLiteral("---");

bool IsNoPosition(SolutionType type) {
  return type == SolutionType::Other || type == SolutionType::NoPosition;
}

// Decides which value stands first; the ByAxis orders differ from the plain ones in the names, not
// in the sequence.
bool ShowsEastingFirst() {
  const CoordinateDisplayOrder order = GetCoordinateDisplayOrder();
  return order == CoordinateDisplayOrder::EastNorth || order == CoordinateDisplayOrder::EastNorthByAxis;
}

}  // namespace

CGpsStakingWizardPage::CGpsStakingWizardPage(DialogId layout) : CGpsMeasurementWizardBaseClass(layout) {
  m_firstText = m_secondText = m_elevationText = kNoValue;
}

CGpsStakingWizardPage::~CGpsStakingWizardPage() = default;

void CGpsStakingWizardPage::DoDataExchange(CDataExchange& dx) {
  CGpsMeasurementWizardBaseClass::DoDataExchange(dx);
  DDX_Text(dx, kPosition, m_positionText);
  // A page that shows the coordinates elsewhere, on a tab of its own, has no fields for them.
  if (!GetDlgItem(kFirstValue)) return;
  DDX_Text(dx, kFirstValue, m_firstText);
  DDX_Text(dx, kSecondValue, m_secondText);
  DDX_Text(dx, kElevationValue, m_elevationText);
}

// A query that fails counts as no support, so the page falls back to the slow interval instead of
// reporting an error.
bool CGpsStakingWizardPage::ReceiverSupportsFiveHz() {
  bool supported = false;
  return rtkSupports5HzMode(ActiveReceiver(), supported) == rtkReceiverError::Ok && supported;
}

bool CGpsStakingWizardPage::SetFiveHz(bool on) {
  // The flag and the interval follow the outcome, not the request: switching on gives true and the
  // fast interval if the receiver accepts, but false and the slow one if it refuses.
  const bool switched = CheckRtkResult(rtkFiveHzMode(ActiveReceiver(), on), true);
  m_fiveHzOn = on && switched;
  m_updateInterval = UpdateIntervalFor(m_fiveHzOn);
  return switched;
}

std::chrono::milliseconds CGpsStakingWizardPage::UpdateIntervalFor(bool fiveHz) const {
  return fiveHz ? kFastInterval : kUpdateInterval;
}

bool CGpsStakingWizardPage::IsPageAvailable(bool forward) {
  if (!CanActivatePage(forward)) return false;
  // The antenna is checked on the way forward only; a mismatch ends the wizard, not just this
  // page.
  if (forward && !ReceiverMatchesAntenna()) {
    AbortStaking();
    return false;
  }
  // The rate is settled before StartUpdates below, so that m_updateInterval already fits the
  // receiver when polling begins.
  if (ReceiverSupportsFiveHz()) {
    // The receiver's output rate only paces the updates.
    std::ignore = SetFiveHz(true);
  } else {
    m_fiveHzOn = false;
    m_updateInterval = UpdateIntervalFor(false);
  }
  ShowPositionLabels();
  // Coming back to the page keeps the coordinates it showed; going forward starts from dashes.
  if (forward) ResetPosition();
  StartUpdates();
  return true;
}

PageChoice CGpsStakingWizardPage::OnWizardNext() {
  // Stopped before the checks, so that no new position replaces the one being judged. Both ways of
  // staying on the page have to start the updates again.
  StopUpdates();
  if (!UpdateData() || !CanFinishPage()) {
    StartUpdates();
    return kStayOnPage;
  }
  const PageChoice choice = CGpsMeasurementWizardBaseClass::OnWizardNext();
  if (choice.stay) {
    StartUpdates();
    return choice;
  }
  // The receiver's output rate only paces the updates.
  if (ReceiverSupportsFiveHz()) std::ignore = rtkFiveHzMode(ActiveReceiver(), false);
  // m_updateInterval is left as it is: IsPageAvailable sets it again before the page next starts
  // its updates.
  m_fiveHzOn = false;
  return choice;
}

PageChoice CGpsStakingWizardPage::OnWizardBack() {
  StopUpdates();
  // The base class is asked first: if the page stays, the occupation goes on untouched, and
  // collection is stopped once leaving is certain.
  const PageChoice choice = CGpsMeasurementWizardBaseClass::OnWizardBack();
  if (choice.stay) {
    StartUpdates();
    return choice;
  }
  // Going back abandons the occupation: nothing of it is stored.
  std::ignore = StopDataCollection(m_rawOutput, m_position);
  if (ReceiverSupportsFiveHz()) std::ignore = rtkFiveHzMode(ActiveReceiver(), false);
  m_fiveHzOn = false;
  return choice;
}

void CGpsStakingWizardPage::StartUpdates() {
  // Remembered so that a call made while updates already run does not disable an Accept button
  // that a shown position has enabled.
  const bool wasUpdating = IsUpdating();
  CGpsMeasurementWizardBaseClass::StartUpdates();
  // Starting forgets the last position, so nothing can be accepted until the next one is shown.
  if (!wasUpdating && IsUpdating() && IsWindow()) EnableAcceptButton(false);
}

// Returns false only after the staking has been aborted; a receiver without a position still gives
// true, and the updates go on.
bool CGpsStakingWizardPage::ShowPosition() {
  if (IsNoPosition(m_polledPosition.m_solutionType)) {
    // The button says what the receiver has just answered, not what it had before; the position goes with the clear.
    m_position = m_polledPosition;
    m_positionText = m_monitor.GetStatusTexts(true).solution;
    // With false the text set above survives, and ClearPosition writes it to the button.
    ClearPosition(false);
    return true;
  }
  const std::optional<CLocation> grid = ComputeGridOfPosition(Job().Setup(), m_polledPosition);
  if (!grid) {
    // Without grid coordinates the routine cannot go on, so the page is emptied and polling
    // stopped before AbortStaking ends the wizard.
    ClearPosition(true);
    StopUpdates();
    AbortStaking();
    return false;
  }
  // Both members are set before OnPosition, so whatever the deriving page reads there belongs to
  // the same fix.
  m_currentLocation = *grid;
  m_position = m_polledPosition;
  const CGpsCriteriaMonitor::StatusTexts texts = m_monitor.GetStatusTexts(true, {.withUnit = true});
  m_positionText = Format("%s   %s / %s", texts.solution, texts.hrms, texts.vrms);
  SetDlgItemText(kPosition, m_positionText);
  OnPosition(m_currentLocation, m_position);
  update();
  return true;
}

// Stores the text before clearing, because ClearPosition(false) writes m_positionText to the
// button again.
void CGpsStakingWizardPage::ShowWaiting(const QString& waiting) {
  m_positionText = waiting;
  SetDlgItemText(kPosition, m_positionText);
  ClearPosition(false);
}

void CGpsStakingWizardPage::ShowReceiverBusy() {
  ShowWaiting(BusyWaitingText(m_link.GetReadPolicy()));
}

void CGpsStakingWizardPage::ShowPositionFailure() {
  ShowWaiting(FailureWaitingText(m_link.GetReadPolicy()));
}

// A reset also empties the button's text. The members are cleared even without a window; only the
// drawing needs one.
void CGpsStakingWizardPage::ClearPosition(bool reset) {
  if (reset) m_positionText.clear();
  m_position.InitData();
  m_currentLocation = CLocation::InitNull();
  if (!IsWindow()) return;
  SetDlgItemText(kPosition, m_positionText);
  update();
}

void CGpsStakingWizardPage::FormatPositionValues() {
  const CLocation& location = GetCurrentLocation();
  // A location lacking any of its three coordinates shows dashes in all three fields, not a
  // partial position.
  if (!location.HasPosition3D()) {
    m_firstText = m_secondText = m_elevationText = kNoValue;
    return;
  }
  // With x = 500 and y = 1200, an easting-first order gives 500 then 1200, the others 1200 then
  // 500. The result stays in the members until ShowPositionValues writes it.
  const bool eastFirst = ShowsEastingFirst();
  m_firstText = FormatCoordinate(eastFirst ? location.x : location.y);
  m_secondText = FormatCoordinate(eastFirst ? location.y : location.x);
  m_elevationText = FormatElevation(location.z);
}

void CGpsStakingWizardPage::ShowPositionValues() {
  if (!IsWindow() || !GetDlgItem(kFirstValue)) return;
  SetDlgItemText(kFirstValue, m_firstText);
  SetDlgItemText(kSecondValue, m_secondText);
  SetDlgItemText(kElevationValue, m_elevationText);
}

QString CGpsStakingWizardPage::PositionViewName() {
  // A reversed grid turns north-east into south-west in the plain orders, but swaps the two
  // letters in the ByAxis orders: NorthEastByAxis gives the XY view normally and the YX view when
  // reversed.
  const bool reversed = IsGridReversed();
  switch (GetCoordinateDisplayOrder()) {
    case CoordinateDisplayOrder::EastNorth:
      return LoadResourceString(reversed ? kWestSouthView : kEastNorthView);
    case CoordinateDisplayOrder::EastNorthByAxis:
      return LoadResourceString(reversed ? kXYView : kYXView);
    case CoordinateDisplayOrder::NorthEastByAxis:
      return LoadResourceString(reversed ? kYXView : kXYView);
    case CoordinateDisplayOrder::NorthEast:
      break;
  }
  return LoadResourceString(reversed ? kSouthWestView : kNorthEastView);
}

// Has to agree with ShowsEastingFirst: the two orders that put the easting's name first here are
// those for which FormatPositionValues puts x first. Otherwise a value would stand under the wrong
// name.
void CGpsStakingWizardPage::ShowPositionLabels() {
  QString first;
  QString second;
  QString elevation = LoadResourceString(kElevationName);
  switch (GetCoordinateDisplayOrder()) {
    case CoordinateDisplayOrder::EastNorth:
      first = GetEastOffsetName(true);
      second = GetNorthOffsetName(true);
      break;
    case CoordinateDisplayOrder::EastNorthByAxis:
      // By axis, the first coordinate is the northing and the second the easting, so an
      // easting-first order begins with the second name.
      first = GetSecondCoordinateName(true);
      second = GetFirstCoordinateName(true);
      elevation = LoadResourceString(kElevationAxisName);
      break;
    case CoordinateDisplayOrder::NorthEastByAxis:
      first = GetFirstCoordinateName(true);
      second = GetSecondCoordinateName(true);
      elevation = LoadResourceString(kElevationAxisName);
      break;
    case CoordinateDisplayOrder::NorthEast:
      first = GetNorthOffsetName(true);
      second = GetEastOffsetName(true);
      break;
  }
  SetDlgItemText(kFirstLabel, first);
  SetDlgItemText(kSecondLabel, second);
  SetDlgItemText(kElevationLabel, elevation);
}

// Repeats until the receiver accepts or the surveyor declines to retry. After false the wizard is
// already ending, so the caller must not carry on with the occupation.
bool CGpsStakingWizardPage::StartCollectionOrCancel(const CRtkInputData& input) {
  while (true) {
    const rtkReceiverError result = StartDataCollection(input);
    if (result == rtkReceiverError::Ok) return true;
    if (!PromptRetryOnRtkError(result)) {
      AbortStaking();
      return false;
    }
  }
}

bool CGpsStakingWizardPage::StopCollectionOrCancel() {
  while (true) {
    const rtkReceiverError result = StopDataCollection(m_rawOutput, m_position);
    if (result == rtkReceiverError::Ok) return true;
    if (!PromptRetryOnRtkError(result)) {
      AbortStaking();
      return false;
    }
  }
}

// Clears the location through the deriving page's own reference, then formats and shows it, which
// gives dashes. OnPositionReset comes last, so the deriving page finds the location already null.
void CGpsStakingWizardPage::ResetPosition() {
  GetCurrentLocation() = CLocation::InitNull();
  FormatPositionValues();
  ShowPositionValues();
  OnPositionReset();
}

}  // namespace corvane
