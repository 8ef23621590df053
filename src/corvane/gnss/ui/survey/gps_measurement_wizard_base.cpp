/*
 * Polls the receiver from within a wizard page, with the same link, monitor and store function as
 * the modal screens. The differences lie in how things end: a page cannot close itself, so it
 * sends a command to a window above it, and an automatic accept leaves it open for the next point.
 * Each tick makes a single read, whose result goes to ShowPosition or, on an error, to FailPoll.
 * The job is the open document throughout.
 */
#include "corvane/gnss/ui/survey/gps_measurement_wizard_base.h"

#include "corvane/document/job_document.h"
#include "corvane/gnss/survey/gps_receiver_helpers.h"
#include "corvane/gnss/survey/gps_receiver_reads.h"
#include "corvane/gnss/ui/status/gps_status.h"
#include "corvane/gnss/ui/survey/gps_measurement_base.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr TextId kNoPosition{1821};

}  // namespace

// GetJobDocument() is dereferenced while the members are initialised, so a job must be open before
// a page is constructed. The new point starts with the name after the last GNSS point and with
// that point's description.
CGpsMeasurementWizardBaseClass::CGpsMeasurementWizardBaseClass(DialogId layout)
    : CWizardCEPage(layout),
      m_monitor(m_position, m_measurementKind),
      m_link(m_monitor),
      m_newPoint(*GetJobDocument(), GetJobDocument()->GetNextPointName(GetJobDocument()->NextNames().lastGnssPoint),
                 GetJobDocument()->NextNames().lastGnssDescription) {
  OnMessage(kMsgPreciseTick, [this] { OnUpdateTick(); });
  OnClick(kGpsStatusCommand, [this] { OnGpsStatus(); });
}

void CGpsMeasurementWizardBaseClass::OnGpsStatus() {
  StopUpdates();
  m_statusText.clear();
  ClearPosition(true);
  CGpsStatus status(this, gnss_status_tabs::kDefault, gnss_status_tabs::kLastShown);
  (void)status.DoModal();  // the screen keeps or drops its own work either way
  if (IsConnectionLost()) return CloseWizard(GetParent(), kIdCancel);
  StartUpdates();
}

CGpsMeasurementWizardBaseClass::~CGpsMeasurementWizardBaseClass() = default;

void CGpsMeasurementWizardBaseClass::OnInitDialog() {
  CWizardCEPage::OnInitDialog();
  m_link.NoteBase();
}

void CGpsMeasurementWizardBaseClass::OnCancel() {
  // Ticks must end before the collection does, or a poll could run while the receiver is being
  // stopped.
  StopUpdates();
  // CheckRtkResult tells the surveyor of a failure; nothing here waits on it.
  if (StopsCollectionOnCancel()) std::ignore = CheckRtkResult(StopDataCollection(m_rawOutput, m_position));
  CancelWizard();
}

void CGpsMeasurementWizardBaseClass::OnDestroy() {
  m_link.Release();
  CWizardCEPage::OnDestroy();
}

// Unlike the modal screens, both directions test IsUpdating first. Resuming a page that already
// runs therefore does not call StartUpdates, and its current position is kept.
bool CGpsMeasurementWizardBaseClass::Pause(bool pause) {
  if (pause) {
    if (IsUpdating()) StopUpdates();
    m_statusText = LoadResourceString(kNoPosition);
    ClearPosition(true);
  } else {
    if (!IsUpdating()) StartUpdates();
    m_statusText.clear();
  }
  return true;
}

bool CGpsMeasurementWizardBaseClass::CanCloseAll(bool opening) {
  Pause(opening);
  return CWizardCEPage::CanCloseAll(opening);
}

// Unlike the screens, a page waits a whole tick for its first position.
void CGpsMeasurementWizardBaseClass::StartUpdates() {
  // When the link reports no start, the position read last is left as it is.
  if (m_link.Start(*this, false)) m_position.InitData();
}

void CGpsMeasurementWizardBaseClass::StopUpdates() {
  m_link.Stop();
}

bool CGpsMeasurementWizardBaseClass::IsConnectionLost() const {
  return m_link.IsConnectionLost();
}

// A page occupies whatever kind of collection it starts.
rtkReceiverError CGpsMeasurementWizardBaseClass::StartDataCollection(const CRtkInputData& input) {
  return m_link.StartCollection(input, true);
}

rtkReceiverError CGpsMeasurementWizardBaseClass::StopDataCollection(CRtkRawOutputData& raw,
                                                                    CRtkPositionOutputData& position) {
  return m_link.StopCollection(raw, position);
}

// Without a target nothing happens at all, and the updates keep running. The command goes last
// because handling it may take the page down; nothing here touches the page afterwards.
void CGpsMeasurementWizardBaseClass::CloseWizard(Window* target, ControlId command) {
  if (!target) return;
  if (IsUpdating()) StopUpdates();
  target->SendCommand(command);
}

void CGpsMeasurementWizardBaseClass::CancelWizard() {
  CloseWizard(GetWizard(), kIdCancel);
}

void CGpsMeasurementWizardBaseClass::OnUpdateTick() {
  const bool withBubble = rtkGetCaps(ActiveReceiver(), rtkReceiverCaps::BubbleLevel) != 0;
  m_link.RunTick(
      m_updateInterval, withBubble, [this] { DrawLevelBubble(); }, [this] { return PollPosition(); });
}

// One read, without waiting for a fresh one; the automatic accept stores and leaves the page open.
bool CGpsMeasurementWizardBaseClass::PollPosition() {
  // Held until the method returns, so also while StorePosition runs below; a tick that arrives
  // during its prompts leaves at once.
  const GnssMeasuringLink::PollGuard guard(m_link);
  if (!guard.IsTaken()) return false;
  m_hasFix = false;
  UpdateDataWithMode(false);
  const rtkReceiverError result = ReadGpsPosition(ActiveReceiver(), m_polledPosition);
  // An error of the call itself wins. When the call returns Ok but the record holds an error, the
  // record's error is the one handled.
  const rtkReceiverError code = result == rtkReceiverError::Ok ? m_polledPosition.m_error : result;
  // Tested ahead of the error code, because FailPoll of this class does not look at the connection
  // itself.
  if (IsConnectionLost()) {
    CancelWizard();
    return false;
  }
  if (!CheckRtkResult(code, true)) return FailPoll(code);
  ++m_readCount;
  // A position that is not fresh is still shown, but without a fix: it cannot trigger the
  // automatic accept and is not added to m_fixCount.
  if (!m_link.TakeFreshPosition(m_polledPosition)) {
    m_statusText = LoadResourceString(kNoPosition);
    return ShowPosition();
  }
  m_hasFix = true;
  const bool shown = ShowPosition();
  // CanAutoStore comes first, so the monitor's criteria are not consulted on a page that may not
  // store by itself. The updates are not stopped here, and the poll returns what ShowPosition
  // said, whatever the store did.
  if (CanAutoStore() && m_link.IsAutoAcceptDue(m_requireLevel))
    std::ignore = StorePosition();  // the page stays; its store reports
  ++m_fixCount;
  return shown;
}

bool CGpsMeasurementWizardBaseClass::FailPoll(rtkReceiverError code) {
  // Drops the last good position before the link picks a reaction, so that the failure displays
  // cannot show old coordinates.
  m_position.InitData();
  m_link.ActOnFailure(code, {.showBusy = [this] { ShowReceiverBusy(); },
                             .showFailure = [this] { ShowPositionFailure(); },
                             .giveUp = [this](TextId message) { GiveUp(message); },
                             .receiverLost =
                                 [this] {
                                   // The wizard goes first, then the port.
                                   CancelWizard();
                                   rtkCloseCom(ActiveReceiver());
                                 }});
  return false;
}

void CGpsMeasurementWizardBaseClass::GiveUp(TextId message) {
  // The message box lets ticks through, so polling has to end before it opens.
  StopUpdates();
  MessageBoxById(message);
  rtkCloseCom(ActiveReceiver());
  CancelWizard();
}

bool CGpsMeasurementWizardBaseClass::StoreAtCurrentPosition(const PointPrompts& prompts) {
  StopUpdates();
  // An attempt that gives up before the copy is made then leaves an empty record here, not the
  // position of an earlier point.
  m_storedPosition.InitData();
  // The page has no job of its own: its point is stored into the open one.
  return StoreGnssPointAtCurrentPosition(
      {*GetJobDocument(), m_position, m_storedPosition, m_rawOutput, m_monitor, m_newPoint, m_requireLevel,
       [this] { return IsConnectionLost(); }, [this] { StartUpdates(); }, [this] { CancelWizard(); }},
      prompts);
}

// The button needs both the monitor's consent and the page's own condition. Its text follows the
// monitor alone, so it changes even while the button is disabled.
void CGpsMeasurementWizardBaseClass::UpdateStoreButton(ControlId store, bool usable) {
  const CGpsCriteriaMonitor::AcceptButtonState state = m_monitor.GetAcceptButtonState();
  EnableDlgItem(store, state.enabled && usable);
  SetDlgItemText(store, state.text);
}

}  // namespace corvane
