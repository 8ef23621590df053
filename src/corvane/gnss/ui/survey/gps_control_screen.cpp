/*
 * Drives the display and the store button of a screen that occupies a control point, while the
 * deriving screen supplies the position rows and the store itself. Each poll ends in the quality
 * texts, in the no-position state or in a waiting state, and the last two disable the store button
 * and empty the position. A press of that button stops the updates, has the criteria monitor
 * confirm the position and only then calls StorePosition. The bubble parts run only where both the
 * loaded layout and the active receiver have them.
 */
#include "corvane/gnss/ui/survey/gps_control_screen.h"

#include "corvane/document/job_document.h"
#include "corvane/format/gnss_receiver_state.h"
#include "corvane/format/time_format.h"
#include "corvane/gnss/survey/gps_receiver_helpers.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/data_exchange.h"

namespace corvane {
namespace {

constexpr ControlId kStore{807};
constexpr ControlId kStatusLine{823};
constexpr ControlId kElapsed{821};
constexpr ControlId kHrms{812};
constexpr ControlId kVrms{816};
constexpr ControlId kSatellites{825};
constexpr ControlId kLevelBubble{1110};
constexpr ControlId kBubbleText{1199};
constexpr ControlId kReceiverStatus{1114};

constexpr TextId kNoPosition{1821};
constexpr TextId kReceiverBusy{1303};
constexpr TextId kNoReply{1302};
constexpr auto kNoValue = "- - -";

// Asks the active receiver anew at each call, so the answer can differ from the one that chose the
// layout; later uses therefore test HasBubble() as well.
bool HasTiltSensor() {
  return rtkGetCaps(ActiveReceiver(), rtkReceiverCaps::BubbleLevel) != 0;
}

}  // namespace

// The layout is picked once, here. The base is built before m_layout, so the choice has to read
// the parameter and not the member.
CGpsControlScreen::CGpsControlScreen(const JobHandle& job, const QString& pointName, const Layout& layout,
                                     GnssCriteriaMode criteria, Window* parent)
    : CGpsMeasurementBaseClass(job, false, pointName, nullptr, HasTiltSensor() ? layout.withBubble : layout.plain,
                               parent),
      m_layout(layout) {
  ShowCancelButton();
  m_monitor.SetCriteriaMode(criteria);
  OnClick(kStore, [this] { OnStore(); });
}

CGpsControlScreen::~CGpsControlScreen() = default;

// Tells which layout was loaded by whether the bubble control exists in it.
bool CGpsControlScreen::HasBubble() const {
  return GetDlgItem(kLevelBubble) != nullptr;
}

void CGpsControlScreen::DoDataExchange(CDataExchange& dx) {
  CGpsMeasurementBaseClass::DoDataExchange(dx);
  if (HasBubble()) {
    DDX_Control(dx, kLevelBubble, m_levelBubble);
    DDX_Text(dx, kBubbleText, m_bubbleText);
    DDX_Control(dx, kReceiverStatus, m_statusButton);
  }
  DDX_Text(dx, kElapsed, m_elapsedText);
  DDX_Text(dx, kStatusLine, m_statusText);
  DDX_Text(dx, kHrms, m_hrmsText);
  DDX_Text(dx, m_layout.solution, m_solutionText);
  DDX_Text(dx, kVrms, m_vrmsText);
  DDX_Text(dx, m_layout.pdop, m_pdopText);
  DDX_Text(dx, kSatellites, m_satellitesText);
}

void CGpsControlScreen::OnInitDialog() {
  if (HasBubble()) AttachLevelBubble(&m_levelBubble, {.text = &m_bubbleText, .label = GetDlgItem(kBubbleText)});
  CGpsMeasurementBaseClass::OnInitDialog();
  EnableDlgItem(kStore, false);  // until there is a position to store
}

void CGpsControlScreen::ShowRowsForReceiver(std::initializer_list<ControlId> positionRows) {
  const bool tilt = HasTiltSensor() && HasBubble();
  ShowDlgItems({kLevelBubble, kBubbleText, kReceiverStatus}, tilt);
  ShowDlgItems({kSatellites, kHrms, kVrms, m_layout.solution, m_layout.pdop}, !tilt);
  for (const ControlId row : positionRows) ShowDlgItem(row, !tilt);
}

void CGpsControlScreen::ShowMembers() {
  if (!IsWindow()) return;
  LoadControls();
  update();
}

// The texts are set before ClearPosition(false), which leaves the solution and the time alone. The
// solution type comes from m_polledPosition, as clearing resets m_position.
void CGpsControlScreen::ShowNoPosition() {
  m_solutionText = GetSolutionTypeText(m_polledPosition.m_solutionType);
  m_statusText = LoadResourceString(kNoPosition);
  m_elapsedText = kNoValue;
  EnableDlgItem(kStore, false);
  ClearPosition(false);
}

void CGpsControlScreen::ShowQuality() {
  const CGpsCriteriaMonitor::StatusTexts texts = m_monitor.GetStatusTexts(true, {.withUnit = true});
  m_solutionText = texts.solution;
  m_hrmsText = texts.hrms;
  m_vrmsText = texts.vrms;
  m_pdopText = texts.pdop;
  m_satellitesText = texts.satellites;
  m_elapsedText = FormatMinutesSeconds(m_monitor.GetElapsedSeconds());
  m_statusText = m_monitor.GetEpochsText();
  EnableDlgItem(kStore, m_monitor.GetAcceptButtonState().enabled);
  ShowMembers();
  if (!HasTiltSensor() || !HasBubble()) return;
  CRtkStatusOutputData status;
  // A failed status read only puts the status button into its waiting state; the quality texts
  // shown above stay.
  if (rtkReturnReceiverStatus(ActiveReceiver(), status) == rtkReceiverError::Ok) {
    m_statusButton.Update(status, m_monitor.GetCriteriaMode());
  } else {
    m_statusButton.ShowWaiting(1);
  }
  UpdateLevelBubble();
}

void CGpsControlScreen::ClearQuality(bool clearAll) {
  if (GetDlgItem(kElapsed) != nullptr) FocusDlgItem(kElapsed);
  // Drops the last position along with its texts, so that a stale one is not left behind the
  // emptied rows.
  m_position.InitData();
  for (QString* text : {&m_hrmsText, &m_vrmsText, &m_pdopText, &m_satellitesText}) text->clear();
  if (HasBubble()) m_statusButton.ShowWaiting(1);
  if (clearAll) {
    m_solutionText.clear();
    m_elapsedText.clear();
  }
}

void CGpsControlScreen::ShowWaiting(TextId waiting, int count) {
  m_solutionText = BlinkingWaitText(waiting, count, 1);
  m_statusText = LoadResourceString(kNoPosition);
  m_elapsedText = kNoValue;
  EnableDlgItem(kStore, false);
  ClearPosition(false);
}

void CGpsControlScreen::ShowReceiverBusy() {
  // The policy has counted this answer already.
  ShowWaiting(kReceiverBusy, m_link.GetReadPolicy().BusyCount() - 1);
}

void CGpsControlScreen::ShowPositionFailure() {
  const int count = m_link.GetReadPolicy().FailureCount() - 1;
  // The first two failures in a row both pass 0: counts 1 and 2 give 0 and 1, and 1 is not above
  // 1. The third passes 2.
  ShowWaiting(kNoReply, count > 1 ? count : 0);
}

void CGpsControlScreen::OnStore() {
  // Input that fails the exchange returns before the updates are stopped, so they simply go on.
  if (m_readsControls && !UpdateData()) return;
  // Stopped before the confirmation, so that no new poll replaces m_position while the surveyor
  // decides. Only a refusal starts the updates again here; after acceptance StorePosition decides
  // whether the screen closes.
  StopUpdates();
  if (m_monitor.ConfirmAcceptance(false, m_allowsAutonomous, true)) {
    std::ignore = StorePosition();  // it tells what it could not store
  } else {
    StartUpdates();
  }
}

// On failure the screen has already been closed with Cancel, so the caller only has to return.
bool CGpsControlScreen::StopCollectionForStore(bool withJobFile) {
  m_rawOutput.m_measureMode = GetDefaultGnssMeasureMode();
  if (withJobFile) m_rawOutput.m_fileName = m_job.Document().GetJobFilePath();
  if (CheckRtkResult(StopDataCollection(m_rawOutput, m_position))) return true;
  CloseWithResult(DialogResult::Cancel);
  return false;
}

}  // namespace corvane
