#include <system_error>

#include <QDate>

#include "framework/system/main_window.h"
#include "framework/system/tick_count.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/drivers/packetlink/snp_comm.h"
#include "instruments/drivers/packetlink/usb_devices.h"
#include "instruments/drivers/robotic/kept_modes.h"
#include "instruments/drivers/robotic/marlin.h"
#include "instruments/logs.h"
#include "instruments/messages.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr auto kSettleAfterReset = 1500ms;
constexpr auto kBetweenLayers = 1000ms;
constexpr auto kAfterRadioEnabled = 2000ms;
/// The radio connect that a changed link type aborts is given this long to give up.
constexpr auto kLinkTypeChangeHold = 5000ms;
constexpr auto kConnectThreadStartWait = 30'000ms;
constexpr auto kBeforeFinalInitialization = 1000ms;
constexpr auto kConnectThreadFailed = "Failed to create thread to connect to node!";

/// Data events come this often a second; over Bluetooth less often.
constexpr int kDataEventRate = 5;
constexpr int kBluetoothDataEventRate = 4;

// What the instrument must have for this driver to work it.
constexpr std::uint32_t kNeededCapabilityFlags = 0x4 | 0x8;
/// The bit of the capability word after the interface version that marks an instrument of the kind this driver works.
constexpr std::uint32_t kNeededFamilyBit = 0x1;
constexpr int kSupportedInterfaceVersion = 1;
constexpr TextId kInstrumentTooOld{1636};
constexpr TextId kInstrumentOfOtherKind{1635};
constexpr TextId kInstrumentTooNew{1637};
constexpr auto kRadioPoll = 100ms;
constexpr auto kLongestRadioWait = 300'000ms;
/// How long a shot waits for each data record; Bluetooth brings them more slowly.
constexpr auto kDataTimeout = 1000ms;
constexpr auto kBluetoothDataTimeout = 3000ms;

constexpr TextId kFailedToConnect{1546};
constexpr TextId kWaiting{1631};
constexpr TextId kWaitingOnCable{1213};
constexpr TextId kWaitingOnRadio{1701};
constexpr TextId kWaitingOnBluetooth{1485};
constexpr TextId kConnectingByCable{1632};
constexpr TextId kConnectedByCable{1573};
constexpr TextId kConnectingByRadio{1633};
constexpr TextId kReconnectingByRadio{1528};
constexpr TextId kConnectedByRadio{1515};
constexpr TextId kRadioLost{1522};
constexpr TextId kConnectingByBluetooth{1634};
constexpr TextId kReconnectingByBluetooth{1554};
constexpr TextId kConnectedByBluetooth{1563};
constexpr TextId kBluetoothLost{1538};
constexpr TextId kNotConnected{1503};

/// The instrument's name is the third text of its configuration.
constexpr std::size_t kNameText = 2;

const char* StateName(MarlinConnectionState state) {
  using enum MarlinConnectionState;
  switch (state) {
    case CVM_CON_UNKNOWN:
      return "CVM_CON_UNKNOWN";
    case CVM_CON_FAILED_TO_CONNECT:
      return "CVM_CON_FAILED_TO_CONNECT";
    case CVM_CON_WAITING:
      return "CVM_CON_WAITING";
    case CVM_CON_SUSPENDED:
      return "CVM_CON_SUSPENDED";
    case CVM_CON_USB_CONNECTING:
      return "CVM_CON_USB_CONNECTING";
    case CVM_CON_USB_CONNECTED:
      return "CVM_CON_USB_CONNECTED";
    case CVM_CON_SERIAL_CONNECTING:
      return "CVM_CON_SERIAL_CONNECTING";
    case CVM_CON_SERIAL_CONNECTED:
      return "CVM_CON_SERIAL_CONNECTED";
    case CVM_CON_RADIO_CONNECTING:
      return "CVM_CON_RADIO_CONNECTING";
    case CVM_CON_RADIO_RECONNECTING:
      return "CVM_CON_RADIO_RECONNECTING";
    case CVM_CON_RADIO_CONNECTED:
      return "CVM_CON_RADIO_CONNECTED";
    case CVM_CON_RADIO_DISCONNECTED:
      return "CVM_CON_RADIO_DISCONNECTED";
    case CVM_CON_BLUETOOTH_CONNECTING:
      return "CVM_CON_BLUETOOTH_CONNECTING";
    case CVM_CON_BLUETOOTH_RECONNECTING:
      return "CVM_CON_BLUETOOTH_RECONNECTING";
    case CVM_CON_BLUETOOTH_CONNECTED:
      return "CVM_CON_BLUETOOTH_CONNECTED";
    case CVM_CON_BLUETOOTH_DISCONNECTED:
      return "CVM_CON_BLUETOOTH_DISCONNECTED";
    case CVM_CON_INSTR_NOT_SUPPORTED:
      return "CVM_CON_INSTR_NOT_SUPPORTED";
  }
  return "";
}

}  // namespace

void CCvMarlin::SleepUnlessStopped(std::chrono::milliseconds time) {
  (void)WaitForFirstEvent({&m_stopWatchingEvent},
                          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::RealTime(time)));
}

bool CCvMarlin::Initialize() {
  using enum MarlinConnectionState;
  WriteTrafficLog("-----> Initializing the CV Marlin driver.");
  m_shuttingDown = false;
  SetComPort(0);
  if (m_ConnectionState == CVM_CON_BLUETOOTH_CONNECTING) m_ConnectionState = CVM_CON_UNKNOWN;
  if (m_ConnectionState != CVM_CON_UNKNOWN && m_ConnectionState != CVM_CON_WAITING) return false;

  m_stopWatchingEvent.reset();
  {
    const std::scoped_lock lock(m_threadLock);
    if (!m_waitingThreadRunning) {
      if (m_waitingThread.joinable()) m_waitingThread.join();
      m_waitingThreadRunning = true;
      m_waitingThread = std::jthread([this] { WaitForConnectionThread(); });
    }
  }
  if (!StartWaitingForConnection()) return false;
  StartDisplayThread();
  return true;
}

bool CCvMarlin::StartWaitingForConnection() {
  if (m_shuttingDown) return false;
  if (m_ConnectionState == MarlinConnectionState::CVM_CON_SUSPENDED) {
    WriteTrafficLog("Trying to start waiting for a connection while suspended.");
    return false;
  }
  m_startWatchingEvent.set();
  return true;
}

bool CCvMarlin::SafeShutdown() {
  if (!m_waitingThread.joinable()) return true;
  const CWaitCursor waitCursor;
  WriteTrafficLog("-----> Shutting down the CV Marlin driver.");
  m_shuttingDown = true;
  const MarlinConnectionState state = m_ConnectionState;
  // A stop that does not reach an instrument being let go changes nothing: the link ends all the same.
  if (IsConnectedState(state)) (void)m_commands.qxStop();

  SetConnectionState(MarlinConnectionState::CVM_CON_UNKNOWN);
  m_disconnectedEvent.set();
  m_stopWatchingEvent.set();
  WriteTrafficLog(" Stop the connection thread!!!! %ld", 0L);
  // The threads' waits are all bounded or end on the events just set, so they are joined, never left running. The
  // waiting thread may start the connect-to-node thread until it ends, so that one is taken after it.
  const auto take = [this](std::jthread& thread) {
    const std::scoped_lock lock(m_threadLock);
    return std::exchange(thread, {});
  };
  take(m_waitingThread).join();
  if (std::jthread connect = take(m_connectThread); connect.joinable()) connect.join();
  WriteTrafficLog(" Done Waiting for connectiong thread!!!! ");
  StopDisplayThread();
  (void)CleanupSNP();  // always true: it only lets the links go
  // A thread or the link may have changed the state while they ended; a driver shut down starts again from unknown.
  if (m_ConnectionState != MarlinConnectionState::CVM_CON_UNKNOWN) {
    SetConnectionState(MarlinConnectionState::CVM_CON_UNKNOWN);
  }
  WriteTrafficLog(" Done CCvMarlin::SafeShutdown.....  m_ConnectionState = %d",
                  static_cast<int>(m_ConnectionState.load()));
  {
    const std::scoped_lock lock(m_dataLock);
    m_currentRecord.m_noData = true;
  }
  return true;
}

void CCvMarlin::WaitForConnectionThread() {
  if (m_shuttingDown) {
    m_waitingThreadRunning = false;
    return;
  }
  WriteTrafficLog("WaitForConnectionThread starting.");
  enum Wake : std::size_t { StartWatching, StopWatching, Reset, ConnectRequest, ConnectPending };
  int watchedType = -1;
  for (;;) {
    const std::optional<std::size_t> woken =
        WaitForFirstEvent({&m_startWatchingEvent, &m_stopWatchingEvent, &m_ResetConnectionEvent, &m_connectRequestEvent,
                           &m_connectPendingEvent},
                          std::chrono::milliseconds(-1));
    if (!woken || *woken == StopWatching) break;
    if (*woken == StartWatching) m_startWatchingEvent.reset();
    if (*woken == Reset) {
      m_ResetConnectionEvent.reset();
      WriteTrafficLog("CCvMarlin::WaitForConnectionThread    Found Event ResetConnection..");
      ResetConnection(MarlinConnectionState::CVM_CON_UNKNOWN);
      continue;
    }
    if (*woken == ConnectRequest) {
      m_connectRequestEvent.reset();
      if (m_connectThreadFlag && StartConnectThread()) m_connectPendingEvent.set();
    }
    if (*woken == ConnectPending) {
      m_connectPendingEvent.reset();
      const std::optional<std::size_t> started = WaitForFirstEvent(
          {&m_connectStartedEvent, &m_stopWatchingEvent},
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::RealTime(kConnectThreadStartWait)));
      if (!started) {
        WriteTrafficLog(
            "CCvMarlin::WaitForConnectionThread        wait for the StartConnectToNodeThread() to start failed.  "
            "Calling it by force...");
        m_connectThreadFlag = true;
        (void)StartConnectThread();
        break;
      }
      if (*started == 1u) break;
      WriteTrafficLog("CCvMarlin::WaitForConnectionThread      ConnectToNodeThread started.");
      m_connectStartedEvent.reset();
    }
    if (IsConnecting()) continue;
    WriteTrafficLog("Starting to watch for a connection.");
    SetConnectionStateUnlessSuspended(MarlinConnectionState::CVM_CON_WAITING);
    while (m_ConnectionState == MarlinConnectionState::CVM_CON_WAITING) {
      if (!WatchLinkLayers(watchedType)) break;
    }
  }
  WriteTrafficLog("CCvMarlin::WaitForConnectionThread()         WaitForConnectionThread exiting.");
  m_waitingThreadRunning = false;
}

bool CCvMarlin::WatchLinkLayers(int& watchedType) {
  const int type = Settings().m_link.m_iLinkType;
  if (watchedType != -1 && watchedType != type) {
    // A radio connect in progress gives up.
    m_linkTypeChangedEvent.set();
    SleepUnlessStopped(kLinkTypeChangeHold);
    m_linkTypeChangedEvent.reset();
  }
  watchedType = type;
  switch (static_cast<MarlinLinkType>(type)) {
    case MarlinLinkType::Cable:
      // A bus that cannot be watched leaves the cable to the serial port.
      std::ignore = USB::Instance().Initialise();
      WriteTrafficLog("Watching for a USB connection...");
      if (!EnableLinkLayerAndWatch(LinkLayer::Usb)) return false;
      WriteTrafficLog("Watching for a RS232 connection...");
      return EnableLinkLayerAndWatch(LinkLayer::Serial);
    case MarlinLinkType::Radio:
      WriteTrafficLog("Watching for a Radio connection...");
      return EnableLinkLayerAndWatch(LinkLayer::Radio);
    case MarlinLinkType::Bluetooth:
      WriteTrafficLog("Watching for a BT connection...");
      return EnableLinkLayerAndWatch(LinkLayer::Bluetooth);
  }
  // A link type that does not exist watches nothing, but still gives way to a stop.
  SleepUnlessStopped(kBetweenLayers);
  return !m_stopWatchingEvent.isSet();
}

namespace {

struct LayerTexts {
  MarlinLinkType m_servedType;
  const char* m_enabling;
  const char* m_failure;
};

}  // namespace

bool CCvMarlin::EnableLinkLayerAndWatch(LinkLayer layer) {
  static constexpr LayerTexts kUsb{MarlinLinkType::Cable, "Enabling USB link layer.",
                                   "Failed to enable the USB link layer: 0x%04x"};
  static constexpr LayerTexts kSerial{MarlinLinkType::Cable, "Enabling serial link layer.",
                                      "Failed to enable the serial link layer: 0x%04x"};
  static constexpr LayerTexts kRadio{MarlinLinkType::Radio, "Enabling radio link layer.",
                                     "Failed to enable the radio link layer: 0x%04x"};
  static constexpr LayerTexts kBluetooth{MarlinLinkType::Bluetooth, "Enabling bluetooth link layer.",
                                         "Failed to enable the bluetooth link layer: 0x%04x"};
  const LayerTexts& texts = layer == LinkLayer::Usb      ? kUsb
                            : layer == LinkLayer::Serial ? kSerial
                            : layer == LinkLayer::Radio  ? kRadio
                                                         : kBluetooth;
  const MarlinLinkSettings link = Settings().m_link;
  if (link.m_iLinkType == static_cast<int>(texts.m_servedType) && !IsAnyLinkLayerEnabled()) {
    WriteTrafficLog(texts.m_enabling);
    if (!ConnectStep(layer)) {
      constexpr int kFailed = -1;
      WriteTrafficLog(texts.m_failure, kFailed & 0xFFFF);
      LayerFlag(layer) = false;
      SetConnectionStateUnlessSuspended(MarlinConnectionState::CVM_CON_WAITING);
    } else {
      LayerFlag(layer) = true;
      if (layer == LinkLayer::Radio) {
        WriteTrafficLog("Radio type %d on COM%d, channel %d, network %d, bridge %d %s, Bluetooth COM%d %llu",
                        link.m_radioType, link.m_radioPort + 1, link.m_radioChannel, link.m_radioNetworkId,
                        link.m_useBridge ? 1 : 0, link.m_bridgeAddress, link.m_bluetoothComPort,
                        static_cast<unsigned long long>(link.m_bluetoothAddress));
        SleepUnlessStopped(kAfterRadioEnabled);
      }
    }
  }
  SleepUnlessStopped(kBetweenLayers);
  if (m_stopWatchingEvent.isSet()) {
    WriteTrafficLog("Time to leave now!");
    if (layer == LinkLayer::Radio) (void)CleanupSNP();  // always true: it only lets the links go
    return false;
  }
  if (m_ConnectionState == MarlinConnectionState::CVM_CON_SUSPENDED) {
    WriteTrafficLog("WaitForConnectionThread: system suspended; stop waiting for connection");
    CloseLinkLayers();
    return false;
  }
  return IsWaiting();
}

std::atomic<bool>& CCvMarlin::LayerFlag(LinkLayer layer) {
  return m_linkLayers[static_cast<std::size_t>(layer) - static_cast<std::size_t>(LinkLayer::Usb)];
}

bool CCvMarlin::IsAnyLinkLayerEnabled() const {
  return std::ranges::any_of(m_linkLayers, [](const std::atomic<bool>& enabled) { return enabled.load(); });
}

void CCvMarlin::CloseLinkLayers() {
  WriteTrafficLog("Close link layers...");
  for (std::atomic<bool>& enabled : m_linkLayers) enabled = false;
  (void)CleanupSNP();  // always true: it only lets the links go
}

bool CCvMarlin::StartConnectThread() {
  if (!m_connectThreadFlag) return false;
  SleepUnlessStopped(kBeforeFinalInitialization);
  {
    const std::scoped_lock lock(m_threadLock);
    if (m_connectThreadRunning || m_shuttingDown) return false;
    if (m_connectThread.joinable()) m_connectThread.join();
    m_connectThreadRunning = true;
    try {
      m_connectThread = std::jthread([this] { ConnectToNodeThread(); });
      m_connectThreadFlag = false;
      return true;
    } catch (const std::system_error&) {
      m_connectThreadRunning = false;
    }
  }
  // The flag stays set, so the instrument's next sign of life tries again. The box is shown without the thread lock,
  // which a shutdown on the screen's thread takes.
  PlayFeedbackSound(FeedbackSound::Error);
  MessageBoxTextType(kConnectThreadFailed, MessageStyle::Error);
  return false;
}

void CCvMarlin::ConnectToNodeThread() {
  if (m_shuttingDown) {
    m_connectThreadRunning = false;
    return;
  }
  m_disconnectedEvent.reset();
  WriteTrafficLog("ConnectToNodeThread starting.");
  m_connectStartedEvent.set();
  // A link that drops meanwhile ends the wait.
  (void)WaitForFirstEvent({&m_disconnectedEvent}, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                      Clock::RealTime(kBeforeFinalInitialization)));

  bool connected = false;
  if (m_disconnectedEvent.isSet() && IsTemporarilyDisconnected()) {
    WriteTrafficLog("ConnectToNodeThread exiting due to temporary disconnect.");
    m_connectThreadRunning = false;
    return;
  }
  if (!m_disconnectedEvent.isSet()) {
    PlayFeedbackSound(FeedbackSound::SecondError);
    WriteTrafficLog("Starting FI registration...");
    WriteTrafficLog("Starting final initialization...");
    if (FinalInitialization()) {
      WriteTrafficLog("Final initialization successful.");
      connected = CompleteConnection();
    } else {
      WriteTrafficLog("Final initialization failed.");
    }
  }
  // A connection that the shutdown broke off is not a failure to connect: the shutdown releases the link itself.
  if (!connected && !m_shuttingDown) {
    PlayFeedbackSound(FeedbackSound::Error);
    if (IsTemporarilyDisconnected()) {
      WriteTrafficLog("Temporarily lost the connection...");
    } else {
      SetLastError(InstError::PortNotOpen);
      if (!IsInstrumentNotSupported()) {
        WriteTrafficLog("Failed to connect!");
        ResetConnection(MarlinConnectionState::CVM_CON_FAILED_TO_CONNECT);
      }
    }
  }
  WriteTrafficLog("ConnectToNodeThread exiting.");
  m_connectThreadRunning = false;
}

bool CCvMarlin::CompleteConnection() {
  using enum MarlinConnectionState;
  SetLastError(InstError::None);
  const MarlinConnectionState state = m_ConnectionState;
  bool reconnected = false;
  switch (state) {
    case CVM_CON_USB_CONNECTING:
      SetConnectionState(CVM_CON_USB_CONNECTED);
      break;
    case CVM_CON_SERIAL_CONNECTING:
      SetConnectionState(CVM_CON_SERIAL_CONNECTED);
      break;
    case CVM_CON_RADIO_CONNECTING:
      SetConnectionState(CVM_CON_RADIO_CONNECTED);
      break;
    case CVM_CON_RADIO_RECONNECTING:
      SetConnectionState(CVM_CON_RADIO_CONNECTED);
      reconnected = true;
      break;
    case CVM_CON_BLUETOOTH_CONNECTING:
      SetConnectionState(CVM_CON_BLUETOOTH_CONNECTED);
      break;
    case CVM_CON_BLUETOOTH_RECONNECTING:
      SetConnectionState(CVM_CON_BLUETOOTH_CONNECTED);
      reconnected = true;
      break;
    default:
      WriteTrafficLog("SERIOUS ERROR: Unexpected connection state (%d), dumping connection.", static_cast<int>(state));
      return false;
  }
  if (m_resumePending.exchange(false)) {
    m_resumeTick = GetTickCountNoWrap();
    WriteTrafficLog("Posting message: iResumeFromSuspendSucceeded   clock:%ld...", static_cast<long>(m_resumeTick));
    PostInstrumentMessage(InstrumentEvent::Resumed, Param(0));
  }
  if (!reconnected) PostInstrumentMessage(InstrumentEvent::Connected, Param(0));
  return true;
}

bool CCvMarlin::FinalInitialization() {
  using enum MarlinConnectionState;
  // The unlock handshake turns the instrument's lock value into a key by the instrument's own function, which is
  // not known here; the instrument is worked without it.
  if (!IsReConnecting()) {
    WriteTrafficLog("Skip the Unlock instrument...");
    // A service warning given before this connection, perhaps by another instrument, is not this one's, nor is a
    // low battery already told, nor the battery shown; nor are the modes sent before: until this instrument takes its
    // own, none is known to run here.
    m_serviceText.Set({});
    m_batteryWarningLevel = 0;
    ForgetThePower();
    m_lastSentModes.Set({});
    // Nor does the record that came before the link went say what runs now: the instrument may have been restarted,
    // or be another. Its switches are sent, not taken as set, and its angles are waited for. While the link was down
    // its last values stayed readable. Nor is it known to be measuring, stopped or collimating, which the commands
    // would otherwise take for so: a measurement stopped for its pointer would be started on an instrument that ran
    // none.
    {
      const std::scoped_lock lock(m_dataLock);
      m_currentRecord.m_noData = true;
      m_instrumentState = IMSTATE_STANDBY;
    }
    ForgetTracking();
  }
  const MarlinConnectionState state = m_ConnectionState;
  // A link that comes back is counted as radio, Bluetooth too; the link type tells which it is.
  const bool bluetooth =
      state == CVM_CON_BLUETOOTH_CONNECTING || state == CVM_CON_BLUETOOTH_RECONNECTING ||
      state == CVM_CON_BLUETOOTH_CONNECTED ||
      (IsReConnecting() && Settings().m_link.m_iLinkType == static_cast<int>(MarlinLinkType::Bluetooth));
  const int rate = bluetooth ? kBluetoothDataEventRate : kDataEventRate;
  if (!m_commands.qxSetDataEventRate(rate) || !StopOnConnecting(m_instrumentState)) return false;
  if (IsReConnecting()) {
    SendPendingLevellingMode();
    return SendPendingModes();
  }

  FICapabilities capabilities;
  FIConfiguration configuration;
  if (!m_commands.qxGetCapabilities(capabilities) || !m_commands.qxGetConfiguration(configuration)) return false;
  SetCapabilities(capabilities);
  m_configuration.Set(configuration);
  if (const std::optional<QString> reason = UnsupportedReason(capabilities)) {
    m_notSupportedReason.Set(*reason);
    SetConnectionState(CVM_CON_INSTR_NOT_SUPPORTED);
    return false;
  }
  // The instrument is set up whole here, with whatever was kept while it was away.
  m_modesPending = false;
  if (!ApplyInstrumentModes()) WriteTrafficLog("Error setting the instrument settings during final initialization.");
  // A levelling screen still open asks the mode of an instrument that may have been restarted while it was away.
  if (m_levellingDisplay) m_levellingModeTaken = -1;
  SendPendingLevellingMode();
  QueryServiceTime();
  if (!m_commands.qxSetDataEventRate(rate)) return false;
  return IsConnecting();
}

bool CCvMarlin::SendPendingModes() {
  return SendKeptModes(
      // Sending them is always taken: each mode the instrument does not take is written to the communications log, and
      // a link gone again keeps them for its return.
      m_modesPending, [this] { (void)ApplyInstrumentModes(); }, [this] { return IsConnecting(); });
}

std::optional<QString> CCvMarlin::UnsupportedReason(const FICapabilities& capabilities) const {
  // The interface's major and minor version are the two 16-bit values before the family word; any minor version will
  // do.
  const int version = capabilities.fifth[0];
  if ((capabilities.capabilityFlags & kNeededCapabilityFlags) != kNeededCapabilityFlags || version == 0) {
    return LoadResourceString(kInstrumentTooOld);
  }
  if ((capabilities.sixth & kNeededFamilyBit) == 0) return LoadResourceString(kInstrumentOfOtherKind);
  if (version > kSupportedInterfaceVersion) return LoadResourceString(kInstrumentTooNew);
  return {};
}

void CCvMarlin::QueryServiceTime() {
  const QDate today = QDate::currentDate();
  // The time read at an earlier connection, perhaps of another instrument, is not this one's.
  m_serviceTime.Set(std::nullopt);
  FIServiceTime service;
  if (!m_commands.qxGetServiceTime(today.year(), today.month(), today.day(), service)) return;
  m_serviceTime.Set(ServiceTime{service.year, service.month, service.day, service.runTimeHoursLeft});
}

void CCvMarlin::SetConnectionState(MarlinConnectionState state) {
  WriteTrafficLog(QString("Changing connection state to: ") + StateName(state));
  NoteLinkChange(m_ConnectionState.exchange(state), state);
}

void CCvMarlin::NoteLinkChange(MarlinConnectionState from, MarlinConnectionState to) {
  // The lock held when the link went is not known once it is back: a record that leaves the lock as it stands
  // (levelling, or measuring without tracking) must not bring it back.
  if (IsConnectedState(from) && !IsConnectedState(to)) {
    m_status.Update([](CStatusData& status) { status.m_lockState = LockState::Undetermined; });
  }
  // The data that an earlier link failed to bring says nothing of this one: its silence is counted afresh.
  if (!IsConnectedState(from) && IsConnectedState(to)) {
    m_linkSetUp = true;
    m_shootFirstFailure = 0;
    m_levellingFirstFailure = 0;
  }
}

void CCvMarlin::SetConnectionStateUnlessSuspended(MarlinConnectionState next) {
  // A suspend that came while the watching thread was between two steps stands until the computer resumes.
  MarlinConnectionState state = m_ConnectionState;
  do {
    if (state == MarlinConnectionState::CVM_CON_SUSPENDED) return;
  } while (!m_ConnectionState.compare_exchange_weak(state, next));
  WriteTrafficLog(QString("Changing connection state to: ") + StateName(next));
  NoteLinkChange(state, next);
}

void CCvMarlin::ResetConnection(MarlinConnectionState state) {
  WriteTrafficLog("CCvMarlin::Resetting the connection...   newState=%d", static_cast<int>(state));
  if (state == m_ConnectionState) {
    WriteTrafficLog("Already waiting for a connection...");
    return;
  }
  SetConnectionState(state);
  SetLastError(InstError::PortNotOpen);
  m_disconnectedEvent.set();
  CloseLinkLayers();
  PlayFeedbackSound(FeedbackSound::KeyClick);
  Clock::Sleep(kSettleAfterReset);
  (void)StartWaitingForConnection();
}

std::chrono::milliseconds CCvMarlin::DataTimeout() const {
  return m_ConnectionState == MarlinConnectionState::CVM_CON_BLUETOOTH_CONNECTED ? kBluetoothDataTimeout : kDataTimeout;
}

bool CCvMarlin::IsOnWirelessLink() const {
  using enum MarlinConnectionState;
  switch (m_ConnectionState.load()) {
    case CVM_CON_RADIO_CONNECTING:
    case CVM_CON_RADIO_RECONNECTING:
    case CVM_CON_RADIO_CONNECTED:
    case CVM_CON_RADIO_DISCONNECTED:
    case CVM_CON_BLUETOOTH_CONNECTING:
    case CVM_CON_BLUETOOTH_RECONNECTING:
    case CVM_CON_BLUETOOTH_CONNECTED:
    case CVM_CON_BLUETOOTH_DISCONNECTED:
      return true;
    default:
      return false;
  }
}

void CCvMarlin::DropSilentLink() {
  OnLyraDisconnected();
}

bool CCvMarlin::IsReConnecting() const {
  const MarlinConnectionState state = m_ConnectionState;
  if (IsReConnectingState(state)) return true;
  WriteTrafficLog("IsReConnecting() m_ConnectionState=%d", static_cast<int>(state));
  return false;
}

bool CCvMarlin::WaitForRadio() {
  const auto lostForNow = [this] { return IsTemporarilyDisconnected() || IsReConnectingState(m_ConnectionState); };
  if (!lostForNow()) {
    if (IsConnected()) {
      SetLastError(InstError::None);
      WriteTrafficLog("CCvMarlin::WaitForRadio()    isConnected, set back to iSUCCESS ...\n");
    } else {
      SetLastError(InstError::PortNotOpen);
      WriteTrafficLog("CCvMarlin::WaitForRadio()    !isConnected, set to iNOTCONNECTED ...\n");
    }
    return false;
  }
  const Deadline deadline(kLongestRadioWait);
  while (lostForNow() && !IsWaitCancelled()) {
    if (deadline.HasPassed()) return false;
    Clock::Sleep(kRadioPoll);
  }
  if (IsConnected()) return true;
  if (!IsWaitCancelled()) SetLastError(InstError::PortNotOpen);
  return false;
}

void CCvMarlin::OnPowerEventSuspend() {
  using enum MarlinConnectionState;
  const std::scoped_lock lock(m_powerLock);
  WriteTrafficLog("-----> Received suspend event. Closing connection.");
  const MarlinConnectionState state = m_ConnectionState;
  const bool hadLink = !(state == CVM_CON_UNKNOWN || state == CVM_CON_FAILED_TO_CONNECT || state == CVM_CON_WAITING ||
                         state == CVM_CON_SUSPENDED || state == CVM_CON_INSTR_NOT_SUPPORTED);
  SetConnectionState(CVM_CON_SUSPENDED);
  if (hadLink) {
    m_disconnectedEvent.set();
    (void)CleanupSNP();  // always true: it only lets the links go
  }
  m_settings.Update([](MarlinSettings& settings) {
    settings.m_edm.m_measurementMode = 0;
    settings.m_edm.m_laserPointer = false;
  });
  WriteTrafficLog("OnPowerEventSuspend -----| Connection closed.");
}

void CCvMarlin::OnPowerEventResume() {
  using enum MarlinConnectionState;
  const std::scoped_lock lock(m_powerLock);
  m_resumePending = true;
  WriteTrafficLog("-----> Received resume event. Restarting the connection.");
  (void)USB::Instance();
  WriteTrafficLog("CCvMarlin::OnPowerEventResume   InitialiseSeed to zero");
  SetLastError(InstError::PortNotOpen);
  if (m_ConnectionState == CVM_CON_SUSPENDED) {
    SetConnectionState(CVM_CON_WAITING);
    (void)StartWaitingForConnection();
  } else {
    WriteTrafficLog("We didn't properly shut down during the suspend event?");
    ResetConnection(CVM_CON_UNKNOWN);
  }
  WriteTrafficLog("-----| Connection Restarted.");
}

QString CCvMarlin::GetConnectionStatus() {
  using enum MarlinConnectionState;
  const QString name = m_configuration.Get().texts[kNameText];
  const auto named = [&name](TextId text) { return Format(LoadResourceString(text), name); };
  switch (m_ConnectionState.load()) {
    case CVM_CON_FAILED_TO_CONNECT:
      return LoadResourceString(kFailedToConnect);
    case CVM_CON_WAITING: {
      const MarlinLinkSettings link = Settings().m_link;
      QString detail;
      switch (static_cast<MarlinLinkType>(link.m_iLinkType)) {
        case MarlinLinkType::Cable:
          detail = LoadResourceString(kWaitingOnCable);
          break;
        case MarlinLinkType::Radio:
          detail = Format(LoadResourceString(kWaitingOnRadio), link.m_radioChannel, link.m_radioNetworkId);
          break;
        case MarlinLinkType::Bluetooth:
          detail = LoadResourceString(kWaitingOnBluetooth);
          break;
        default:
          return LoadResourceString(kWaiting);
      }
      return LoadResourceString(kWaiting) + " (" + detail + ")";
    }
    case CVM_CON_USB_CONNECTING:
    case CVM_CON_SERIAL_CONNECTING:
      return LoadResourceString(kConnectingByCable);
    case CVM_CON_USB_CONNECTED:
    case CVM_CON_SERIAL_CONNECTED:
      return named(kConnectedByCable);
    case CVM_CON_RADIO_CONNECTING:
      return LoadResourceString(kConnectingByRadio);
    case CVM_CON_RADIO_RECONNECTING:
      return named(kReconnectingByRadio);
    case CVM_CON_RADIO_CONNECTED:
      return named(kConnectedByRadio);
    case CVM_CON_RADIO_DISCONNECTED:
      return named(kRadioLost);
    case CVM_CON_BLUETOOTH_CONNECTING:
      return LoadResourceString(kConnectingByBluetooth);
    case CVM_CON_BLUETOOTH_RECONNECTING:
      return named(kReconnectingByBluetooth);
    case CVM_CON_BLUETOOTH_CONNECTED:
      return named(kConnectedByBluetooth);
    case CVM_CON_BLUETOOTH_DISCONNECTED:
      return named(kBluetoothLost);
    case CVM_CON_INSTR_NOT_SUPPORTED:
      return m_notSupportedReason.Get();
    case CVM_CON_UNKNOWN:
    case CVM_CON_SUSPENDED:
      break;
  }
  return LoadResourceString(kNotConnected);
}

}  // namespace instruments
