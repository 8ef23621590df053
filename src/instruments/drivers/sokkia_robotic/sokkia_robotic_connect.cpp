#include <QRegularExpression>

#include "framework/comm/com_provider.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/drivers/sokkia_robotic/sokkia_robotic.h"
#include "instruments/port_io.h"
#include "instruments/worker.h"
#include "platform/text/format.h"

// How a Sokkia robotic instrument is connected in the background, and its radio link recovered.
namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr int kBluetoothPort = 99;
constexpr auto kStreamStopTimeout = 2000ms;
constexpr auto kIdentifyTimeout = 500ms;

constexpr TextId kIdle{1503};
constexpr TextId kOpeningBluetooth{1498};
constexpr TextId kOpeningPort{1572};
constexpr TextId kConnecting{1518};
constexpr TextId kConnected{1526};

/// The sound of a robotic link that has come up.
constexpr auto kConnectedSound = FeedbackSound::SecondError;

enum ConnectionState { kIdleState = 0, kOpening = 1, kConnectingState = 2, kConnectedState = 3 };

}  // namespace

bool CSokkiaRobotic::CheckOpenCom() {
  // The cancel is left alone, as the base class leaves it: a command that runs meanwhile is the one it is meant for.
  const auto port = Port();
  if (port && port->IsPortOpen()) return true;
  // A port found closed took the instrument with it, its cable pulled: the driver says so itself, whoever found it, so
  // that the port's opening again does not connect an instrument that has yet to be set up.
  if (port) SetLastError(InstError::PortNotOpen);
  Note(Format("Opening COM%d...", GetComPort()));
  if (CInstrument::CheckOpenCom()) {
    ShowRelinkWaitCursor(false);
    return true;
  }
  Note(Format("Failed to open COM%d", GetComPort()));
  return false;
}

bool CSokkiaRobotic::ApplyConnectionSettings() {
  StartConnect();
  m_settingsPending = true;
  return true;
}

void CSokkiaRobotic::StartConnect() {
  if (m_connecting || SmartDetect()) return;
  ResetLink();
  // The instrument connected now, perhaps switched off and on since or another one on the cable, may measure in
  // another mode than the one it took last: the mode chosen goes with the settings again. A radio link that comes
  // back keeps it, as the instrument never went.
  m_confirmedEdmMode = -1;
  m_settingsPending = true;
  // It may be another instrument too: the name answered before is not its name until it answers so again.
  m_identification.Set({});
  // The cancel is left alone: the connecting takes none for its own, and a command that waits for it may have one.
  m_connecting = true;
  m_connection = std::jthread([this](const std::stop_token& stop) {
    m_connectionStop = stop;
    m_connectionThread = std::this_thread::get_id();
    Note("Connecting to instrument...");
    SetLastError(InstError::PortNotOpen);
    bool connected = false;
    while (!connected && !stop.stop_requested()) {
      Clock::Sleep(1ms);
      m_connectionState = kOpening;
      if (!CheckOpenCom()) continue;
      // The link is reconnected in the background while the surveyor works, where a wait cursor would only be in the
      // way.
      ShowRelinkWaitCursor(false);
      connected = ConnectSequence();
    }
    if (connected) {
      const CSokkiaRoboticInstrumentId id = Identification();
      Note(Format("...Connected to %s%s.", id.m_texts[0], id.m_texts[1]));
      SetLastError(InstError::None);
      PlayFeedbackSound(kConnectedSound);
    } else {
      Note("...Connection Canceled.");
    }
    m_connectionThread = std::thread::id();
    m_connecting = false;
  });
}

bool CSokkiaRobotic::ConnectSequence() {
  m_connectionState = kConnectingState;
  if (!StartReader()) return false;
  Clock::Sleep(1000ms);
  if (!StopStatusStream(kStreamStopTimeout)) return false;
  // The instrument may be one that keeps quiet about itself; it is connected all the same.
  Identify(kIdentifyTimeout);
  m_settingsPending = true;
  if (!SendPendingSettings() || !StartStatusStream(false)) return false;
  m_connectionState = kConnectedState;
  return true;
}

bool CSokkiaRobotic::Identify(Milliseconds timeout) {
  const std::optional<QString> reply = AskForLine("A", timeout);
  if (!reply) return false;
  const QStringList fields = reply->trimmed().split(QRegularExpression("[ ,]"), Qt::SkipEmptyParts);
  CSokkiaRoboticInstrumentId id;
  for (std::size_t field = 0; field < id.m_texts.size(); ++field) {
    id.m_texts[field] = fields.value(static_cast<qsizetype>(field) + 1);
  }
  id.m_identified = Clock::now();
  m_identification.Set(id);
  return true;
}

bool CSokkiaRobotic::IsWaitCancelled() const {
  // A cancel is the surveyor's, for a command that may itself be waiting for this connection. Taken by an attempt at
  // connecting, it would end that attempt, which starts again at once, and never reach the command.
  if (m_connectionThread.load() == std::this_thread::get_id()) return m_connectionStop.stop_requested();
  return IsCancelled();
}

bool CSokkiaRobotic::SmartDetect() {
  // The reader goes on running over a port that has been found gone, its cable pulled; the instrument is not
  // connected then, and connecting again must connect it.
  return m_readerRunning && !m_connecting && GetLastErrorCode() != InstError::PortNotOpen;
}

QString CSokkiaRobotic::GetConnectionStatus() {
  switch (m_connectionState) {
    case kOpening:
      if (GetComPort() == kBluetoothPort) {
        const QString address = GetConnection().m_bluetoothAddress;
        const qsizetype bracket = address.indexOf('(');
        return Format(LoadResourceString(kOpeningBluetooth), bracket < 0 ? QString() : address.left(bracket).trimmed());
      }
      return Format(LoadResourceString(kOpeningPort), GetComPort());
    case kConnectingState:
      return LoadResourceString(kConnecting);
    case kConnectedState: {
      // Connected once, the instrument is not connected still once its port has closed, its cable pulled, or a command
      // has found it gone: the connection is told as it is, not as it was. The connecting that has just succeeded
      // says so as it ends.
      if (!IsPortOpen() || (!m_connecting && GetLastErrorCode() == InstError::PortNotOpen)) {
        return LoadResourceString(kIdle);
      }
      const CSokkiaRoboticInstrumentId id = Identification();
      return Format(LoadResourceString(kConnected), id.m_texts[0], id.m_texts[1]);
    }
    default:
      return LoadResourceString(kIdle);
  }
}

void CSokkiaRobotic::StopConnectionThread() {
  if (!m_connection.joinable()) return;
  // Its waits end on the stop: the surveyor's cancel, which a command under way may be given, is not the connecting's.
  m_connection.request_stop();
  m_connection.join();
  m_connection = {};
  StopReader();
  ResetLink();
}

void CSokkiaRobotic::ResetLink() {
  m_connectionState = kIdleState;
  m_linkHistory.Update([](LinkHistory& history) { history.Reset(); });
  m_settingsPending = false;
  m_joystickTurning = false;
  m_checksumErrors = 0;
  m_lastValidStatus = Clock::time_point{};
  m_lastLine = Clock::time_point{};
  m_lastChecksumWarning = Clock::time_point{};
  m_stream.Set({});
  m_streamRunning = false;
  m_streamAsked = Clock::time_point{};
  // Nothing streams from an instrument that is let go: the lock it last told is no longer known until it tells again.
  ForgetTheLock();
  // Nor is its battery, perhaps changed meanwhile, or the instrument another: the next status line tells it.
  m_status.Update([](CStatusData& status) {
    status.m_batteryLevel = CStatusData::kNoLevel;
    status.SetStatusData_BatteryStatus({});
  });
  {
    const std::scoped_lock lock(m_ackLock);
    m_ack.reset();
  }
  m_replies.Reset();
  {
    // A line cut off by a pulled cable is none that the instrument connected next will finish.
    const std::scoped_lock lock(m_portLock);
    m_partialLine.clear();
  }
  // The target type is the surveyor's choice, not the link's: it goes with the settings on connecting again.
  SetLastError(InstError::PortNotOpen);
}

void CSokkiaRobotic::OnDeactivate() {
  const CWaitCursor wait;
  ClearCancel();
  StopConnectionThread();
  StopReader();
  ResetLink();
  ShowRelinkWaitCursor(true);
}

void CSokkiaRobotic::ShowRelinkWaitCursor(bool show) const {
  if (const auto port = Port()) port->SetShowWaitCursor(show);
}

void CSokkiaRobotic::OnPowerEventSuspend() {
  Note("Suspend Event");
}

void CSokkiaRobotic::OnPowerEventResume() {
  Note("Resume Event");
}

bool CSokkiaRobotic::RadioWait() {
  Note("Lost Radio Connection.  Attempting to reconnect...");
  while (!IsCancelled()) {
    Clock::Sleep(1ms);
    const auto port = Port();
    if (!port || !port->IsPortOpen()) {
      OnDeactivate();
      return false;
    }
    if (!IsLinkAvailable()) {
      Note("...Lost connection!.");
      return false;
    }
    // A joystick turn whose stop was lost with the link turns on, and holds the status stream stopped: it is stopped
    // as soon as the instrument answers again.
    if (m_joystickTurning && !StopJoystickTurn()) {
      WarnChecksumErrors();
      continue;
    }
    if (!StopStatusStream(kStreamStopTimeout) || !Identify(kIdentifyTimeout)) {
      WarnChecksumErrors();
      continue;
    }
    m_linkHistory.Update([](LinkHistory& history) { history.Reset(); });
    SetLastError(InstError::None);
    if (!StartStatusStream(false)) continue;
    Note("...Radio reconnection succeeded.");
    return true;
  }
  Note("...User canceled radio reconnection.");
  return false;
}

}  // namespace instruments
