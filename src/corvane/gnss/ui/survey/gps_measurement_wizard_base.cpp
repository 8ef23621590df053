#include "corvane/gnss/ui/survey/gps_measurement_wizard_base.h"

#include <QScopeGuard>

#include "corvane/document/job_document.h"
#include "corvane/format/point_naming.h"
#include "corvane/gnss/survey/gps_receiver_helpers.h"
#include "corvane/gnss/survey/gps_receiver_reads.h"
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
constexpr TextId kReceiverBusy{1146};
constexpr TextId kNoPositions{2290};
constexpr int kMostTicks = 3599998;

bool JobHasGnssBase() {
  const CCorvaneDoc* document = GetJobDocument();
  return document && document->GetCurrentSetup().GetGnssSetup().GetGnssBasePoint() != nullptr;
}

bool IsNoPosition(SolutionType type) {
  return type == SolutionType::Other || type == SolutionType::NoPosition;
}

}  // namespace

CGpsMeasurementWizardBaseClass::CGpsMeasurementWizardBaseClass(DialogId layout)
    : CWizardCEPage(layout),
      m_monitor(m_position, m_measurementKind),
      m_newPoint(GetNextFreePointName(GetGlobals().m_lastGnssPointName), GetGlobals().m_lastDescription) {
  OnMessage(kMsgPreciseTick, [this] { OnUpdateTick(); });
  // TODO(gnss): the GNSS status command (662), once the GNSS status dialog is built.
}

CGpsMeasurementWizardBaseClass::~CGpsMeasurementWizardBaseClass() = default;

void CGpsMeasurementWizardBaseClass::OnInitDialog() {
  CWizardCEPage::OnInitDialog();
  m_hadBase = JobHasGnssBase();
}

void CGpsMeasurementWizardBaseClass::OnCancel() {
  StopUpdates();
  const OperatingMode mode = GetSettings().m_general.operatingMode;
  if (mode != OperatingMode::Conventional && mode != OperatingMode::ConventionalOnly)
    std::ignore = CheckRtkResult(StopDataCollection(m_rawOutput, m_position));
  CancelWizard();
}

void CGpsMeasurementWizardBaseClass::OnDestroy() {
  m_timer.Stop();
  // A page that cancels its wizard on a receiver error has not stopped its collection.
  if (m_monitor.IsOccupying()) m_monitor.StopOccupation();
  if (rtkIsAsyncUpdateThreadRunning(ActiveReceiver())) rtkChangeAsyncUpdateDataToUpdate(ActiveReceiver(), 0);
  CWizardCEPage::OnDestroy();
}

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
  if (m_timer.IsRunning() || !rtkIsAsyncUpdateThreadRunning(ActiveReceiver())) return;
  rtkChangeAsyncUpdateDataToUpdate(ActiveReceiver(), 1);
  m_position.InitData();
  m_updating = true;
  m_tickCount = 0;
  m_timer.Start(this, kTick);
}

void CGpsMeasurementWizardBaseClass::StopUpdates() {
  if (!m_timer.IsRunning() || !rtkIsAsyncUpdateThreadRunning(ActiveReceiver())) return;
  rtkChangeAsyncUpdateDataToUpdate(ActiveReceiver(), 0);
  m_updating = false;
  m_timer.Stop();
}

bool CGpsMeasurementWizardBaseClass::IsConnectionLost() const {
  return (m_hadBase && !JobHasGnssBase()) || !rtkPortIsOpen(ActiveReceiver());
}

rtkReceiverError CGpsMeasurementWizardBaseClass::StartDataCollection(const CRtkInputData& input) {
  const rtkReceiverError result = rtkStartDataCollection(ActiveReceiver(), input);
  if (result != rtkReceiverError::Ok) {
    m_monitor.StopOccupation();
    return result;
  }
  return m_monitor.StartOccupation(input.m_siteName) == kOccupationAlreadyRunning ? rtkReceiverError::Failed
                                                                                  : rtkReceiverError::Ok;
}

rtkReceiverError CGpsMeasurementWizardBaseClass::StopDataCollection(CRtkRawOutputData& raw,
                                                                    CRtkPositionOutputData& position) {
  const rtkReceiverError result = rtkStopDataCollection(ActiveReceiver(), raw, position);
  if (result == rtkReceiverError::Ok) m_monitor.StopOccupation();
  return result;
}

void CGpsMeasurementWizardBaseClass::CloseWizard(Window* target, ControlId command) {
  if (!target) return;
  if (IsUpdating()) StopUpdates();
  target->SendCommand(command);
}

void CGpsMeasurementWizardBaseClass::CancelWizard() {
  CloseWizard(GetWizard(), kIdCancel);
}

void CGpsMeasurementWizardBaseClass::OnUpdateTick() {
  m_tickCount += static_cast<int>(kTick.count());
  const auto restartCount = qScopeGuard([this] {
    if (m_tickCount > kMostTicks) m_tickCount = 0;
  });
  bool polled = false;
  if (rtkGetCaps(ActiveReceiver(), rtkReceiverCaps::BubbleLevel) != 0) {
    DrawLevelBubble();
    if (!PollPosition()) return;
    polled = true;
  }
  if (m_tickCount % m_updateInterval.count() != 0) return;
  if (rtkNeedToShowRTKRangeWarning(ActiveReceiver())) rtkShowRTKRangeWarning(ActiveReceiver());
  if (m_updating && !polled) std::ignore = PollPosition();
}

bool CGpsMeasurementWizardBaseClass::PollPosition() {
  if (m_polling) return false;
  m_polling = true;
  struct Release {
    bool& flag;
    ~Release() { flag = false; }
  } release{m_polling};

  m_hasFix = false;
  UpdateDataWithMode(false);
  const rtkReceiverError result = ReadGpsPosition(ActiveReceiver(), m_polledPosition);
  const rtkReceiverError code = result == rtkReceiverError::Ok ? m_polledPosition.m_error : result;
  if (IsConnectionLost()) {
    CancelWizard();
    return false;
  }
  if (!CheckRtkResult(code, true)) return FailPoll(code);

  m_readPolicy.Succeeded();
  ++m_readCount;
  if (IsAtOrigin(m_polledPosition)) m_polledPosition.m_solutionType = SolutionType::NoPosition;
  if (IsNoPosition(m_polledPosition.m_solutionType)) {
    m_statusText = LoadResourceString(kNoPosition);
    return ShowPosition();
  }
  m_hasFix = true;
  const bool shown = ShowPosition();
  if (m_monitor.IsOccupying() && m_monitor.IsAutoAccept() && m_monitor.GetEpochsRemaining() < 0 && CanAutoStore() &&
      m_monitor.IsAcceptable(m_requireLevel)) {
    std::ignore = StorePosition();
  }
  ++m_fixCount;
  return shown;
}

bool CGpsMeasurementWizardBaseClass::FailPoll(rtkReceiverError code) {
  m_position.InitData();
  switch (m_readPolicy.JudgeFailure(code)) {
    case GnssReadPolicy::Step::ReceiverLost:
      // The wizard goes first, then the port.
      CancelWizard();
      rtkCloseCom(ActiveReceiver());
      break;
    case GnssReadPolicy::Step::ShowBusy:
      ShowReceiverBusy();
      break;
    case GnssReadPolicy::Step::ShowFailure:
      ShowPositionFailure();
      break;
    case GnssReadPolicy::Step::GiveUpBusy:
      GiveUp(kReceiverBusy);
      break;
    case GnssReadPolicy::Step::GiveUpFailures:
      GiveUp(kNoPositions);
      break;
  }
  return false;
}

void CGpsMeasurementWizardBaseClass::GiveUp(TextId message) {
  StopUpdates();
  MessageBoxById(message);
  rtkCloseCom(ActiveReceiver());
  CancelWizard();
}

bool CGpsMeasurementWizardBaseClass::StoreAtCurrentPosition(const PointPrompts& prompts) {
  StopUpdates();
  m_storedPosition.InitData();
  const CurrentPositionStore result =
      StoreGnssPointAtCurrentPosition({.position = m_position,
                                       .storedPosition = m_storedPosition,
                                       .monitor = m_monitor,
                                       .builder = m_newPoint,
                                       .requireLevel = m_requireLevel,
                                       .connectionLost = [this] { return IsConnectionLost(); },
                                       .resume =
                                           [this] {
                                             StartUpdates();
                                             m_rawOutput.m_flags = 0;
                                           }},
                                      prompts);
  switch (result) {
    case CurrentPositionStore::ConnectionLost:
      CancelWizard();
      return false;
    case CurrentPositionStore::NotStored:
      StartUpdates();
      return false;
    case CurrentPositionStore::NotStoredResumed:
      return false;
    case CurrentPositionStore::Stored:
      return true;
  }
  return false;
}

}  // namespace corvane
