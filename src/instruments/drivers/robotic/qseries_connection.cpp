// How the Q-Series driver gets and keeps its connection through the packet-link server: the connection states, the
// watching and node connection threads, the server's node notices, the final initialisation, resets, suspend and
// resume, and the shutdown.

#include <algorithm>
#include <array>

#include <QtEndian>

#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/drivers/robotic/kept_modes.h"
#include "instruments/drivers/robotic/qseries.h"
#include "instruments/library_settings.h"
#include "instruments/logs.h"
#include "instruments/messages.h"
#include "platform/system/clock.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;
using enum QSeriesConnectionState;

constexpr auto kStepPause = 1000ms;
constexpr auto kRadioSettle = 2000ms;
constexpr auto kNodeThreadStart = 1000ms;
constexpr auto kNodeThreadWait = 10'000ms;
constexpr auto kWatchingThreadWait = 20'000ms;
constexpr auto kDisplayThreadWait = 10'000ms;
constexpr auto kPoll = 50ms;
constexpr auto kRadioPoll = 100ms;
constexpr auto kRadioWaitLimit = 300'000ms;

constexpr TextId kFailedToConnect{1546};
constexpr TextId kWaiting{1553};
constexpr TextId kCableLink{1213};
constexpr TextId kRadioLink{1701};
constexpr TextId kBluetoothLink{1485};
constexpr TextId kConnectingUsbOrSerial{1508};
constexpr TextId kConnectedByCable{1573};
constexpr TextId kConnectingRadio{1505};
constexpr TextId kReconnectingRadio{1528};
constexpr TextId kConnectedRadio{1515};
constexpr TextId kRadioLost{1522};
constexpr TextId kConnectingBluetooth{1537};
constexpr TextId kReconnectingBluetooth{1554};
constexpr TextId kConnectedBluetooth{1563};
constexpr TextId kBluetoothLost{1538};
constexpr TextId kNotConnected{1503};
constexpr TextId kNotSupported{1636};
constexpr TextId kConstructionInstrument{1635};
constexpr TextId kNewerInterface{1637};

/// The capability flags that a Q-Series instrument must have.
constexpr std::uint32_t kRequiredFlags = 0x8 | 0x4;
/// The capability word after the versions names an instrument family that the driver does not work.
constexpr std::uint32_t kExcludedFamilyWord = 2;
constexpr int kDataEventRate = 5;

constexpr std::array kStateNames{"MQX_CON_UNKNOWN",
                                 "MQX_CON_FAILED_TO_CONNECT",
                                 "MQX_CON_WAITING",
                                 "MQX_CON_SUSPENDED",
                                 "MQX_CON_USB_CONNECTING",
                                 "MQX_CON_USB_CONNECTED",
                                 "MQX_CON_SERIAL_CONNECTING",
                                 "MQX_CON_SERIAL_CONNECTED",
                                 "MQX_CON_RADIO_CONNECTING",
                                 "MQX_CON_RADIO_RECONNECTING",
                                 "MQX_CON_RADIO_CONNECTED",
                                 "MQX_CON_RADIO_DISCONNECTED",
                                 "MQX_CON_BLUETOOTH_CONNECTING",
                                 "MQX_CON_BLUETOOTH_RECONNECTING",
                                 "MQX_CON_BLUETOOTH_CONNECTED",
                                 "MQX_CON_BLUETOOTH_DISCONNECTED",
                                 "MQX_CON_INSTR_NOT_SUPPORTED"};

bool IsIn(QSeriesConnectionState state, std::initializer_list<QSeriesConnectionState> states) {
  return std::ranges::find(states, state) != states.end();
}

/// The connecting state of a node on that link layer.
std::optional<QSeriesConnectionState> ConnectingStateOf(int linkLayer) {
  switch (linkLayer) {
    case LL_USB:
      return MQX_CON_USB_CONNECTING;
    case LL_BLUETOOTH:
      return MQX_CON_BLUETOOTH_CONNECTING;
    case LL_RADIO:
      return MQX_CON_RADIO_CONNECTING;
    case LL_SERIAL:
      return MQX_CON_SERIAL_CONNECTING;
    default:
      return {};
  }
}

/// The connected state that a connecting one ends in.
std::optional<QSeriesConnectionState> ConnectedStateAfter(QSeriesConnectionState state) {
  switch (state) {
    case MQX_CON_USB_CONNECTING:
      return MQX_CON_USB_CONNECTED;
    case MQX_CON_SERIAL_CONNECTING:
      return MQX_CON_SERIAL_CONNECTED;
    case MQX_CON_RADIO_CONNECTING:
    case MQX_CON_RADIO_RECONNECTING:
      return MQX_CON_RADIO_CONNECTED;
    case MQX_CON_BLUETOOTH_CONNECTING:
    case MQX_CON_BLUETOOTH_RECONNECTING:
      return MQX_CON_BLUETOOTH_CONNECTED;
    default:
      return {};
  }
}

bool IsConnectedState(QSeriesConnectionState state) {
  return IsIn(state,
              {MQX_CON_USB_CONNECTED, MQX_CON_SERIAL_CONNECTED, MQX_CON_RADIO_CONNECTED, MQX_CON_BLUETOOTH_CONNECTED});
}

/// The families of the maker's construction instruments, which answer as Q-Series instruments but are not worked.
bool IsExcludedModel(const QString& model) {
  const QStringList prefixes = GetLibrarySettings().m_excludedQSeriesModels;
  return std::ranges::any_of(prefixes, [&](const QString& prefix) {
    return !prefix.isEmpty() && model.startsWith(prefix, Qt::CaseInsensitive);
  });
}

}  // namespace

QString ConnectionStateName(QSeriesConnectionState state) {
  const auto index = static_cast<std::size_t>(state);
  return index < kStateNames.size() ? QString::fromLatin1(kStateNames[index]) : QString();
}

void CMorwickQx::SetConnectionState(QSeriesConnectionState state) {
  const QString name = ConnectionStateName(state);
  if (!name.isEmpty()) WriteTrafficLog("Changing connection state to: " + name);
  // The lock held when the link went is not known once it is back, until the instrument's next record says it.
  if (IsConnectedState(m_ConnectionState.exchange(state)) && !IsConnectedState(state)) {
    m_status.Update([](CStatusData& status) { status.m_lockState = LockState::Undetermined; });
  }
}

bool CMorwickQx::IsConnected() const {
  if (!IsConnectedState(m_ConnectionState)) return false;
  if (!ActiveNode().m_name.isEmpty()) return true;
  WriteTrafficLog("Connection state is out of sync with the active node!");
  return false;
}

bool CMorwickQx::IsRadioConnected() const {
  return m_ConnectionState == MQX_CON_RADIO_CONNECTED && IsConnected();
}

bool CMorwickQx::IsTemporarilyDisconnected() const {
  if (!IsIn(m_ConnectionState, {MQX_CON_RADIO_DISCONNECTED, MQX_CON_BLUETOOTH_DISCONNECTED})) return false;
  if (!ActiveNode().m_name.isEmpty()) return true;
  WriteTrafficLog("Connection state is out of sync with the active node!");
  return false;
}

bool CMorwickQx::IsReConnecting() const {
  const QSeriesConnectionState state = m_ConnectionState;
  if (!IsIn(state, {MQX_CON_RADIO_RECONNECTING, MQX_CON_BLUETOOTH_RECONNECTING})) {
    WriteTrafficLog("IsReConnecting() m_ConnectionState=%d", static_cast<int>(state));
    return false;
  }
  if (!ActiveNode().m_name.isEmpty()) return true;
  WriteTrafficLog("Connection state is out of sync with the active node!");
  return false;
}

bool CMorwickQx::IsConnecting() const {
  return IsIn(m_ConnectionState,
              {MQX_CON_USB_CONNECTING, MQX_CON_SERIAL_CONNECTING, MQX_CON_RADIO_CONNECTING, MQX_CON_RADIO_RECONNECTING,
               MQX_CON_BLUETOOTH_CONNECTING, MQX_CON_BLUETOOTH_RECONNECTING});
}

bool CMorwickQx::IsWaiting() const {
  return IsIn(m_ConnectionState, {MQX_CON_WAITING, MQX_CON_SUSPENDED});
}

bool CMorwickQx::IsInstrumentNotSupported() const {
  return m_ConnectionState == MQX_CON_INSTR_NOT_SUPPORTED;
}

bool CMorwickQx::Initialize() {
  WriteTrafficLog("-----> Initializing the Morwick Q Series driver.");
  m_shutdown = false;
  SetComPort(0);
  if (!InitializeSNP() || m_ConnectionState != MQX_CON_UNKNOWN) return false;
  {
    const std::scoped_lock lock(m_threadLock);
    if (!m_waitingThread.joinable()) {
      m_stopWatchingEvent.reset();
      m_waitingThread = std::jthread([this](std::stop_token stop) { WaitForConnectionThread(stop); });
    }
  }
  if (!StartWaitingForConnection()) return false;
  const std::scoped_lock lock(m_threadLock);
  if (!m_displayThread.joinable()) {
    m_stopDisplayEvent.reset();
    m_displayThread = std::jthread([this](std::stop_token stop) { UpdateDisplay2Thread(stop); });
  }
  return true;
}

bool CMorwickQx::ApplyConnectionSettings() {
  (void)Initialize();
  return true;
}

bool CMorwickQx::StartWaitingForConnection() {
  if (m_shutdown) return false;
  if (m_ConnectionState == MQX_CON_SUSPENDED) {
    WriteTrafficLog("Trying to start waiting for a connection while suspended.");
    return false;
  }
  m_startWatchingEvent.set();
  return true;
}

bool CMorwickQx::AnyLayerEnabled() const {
  return m_usbEnabled || m_radioEnabled || m_serialEnabled || m_bluetoothEnabled;
}

bool CMorwickQx::EnableLayer(int layer, const char* enabling, const char* failure) {
  WriteTrafficLog(enabling);
  const std::shared_ptr<ISNPSlave> server = Server();
  const SNPResult result = server ? server->EnableLinkLayer(layer) : kSNPNoServer;
  if (!SNPFailed(result)) return true;
  if (layer == LL_RADIO && SNPErrorWord(result) == kLinkLayerAlreadyEnabled) {
    WriteTrafficLog("0x0302 Radio Link Layer is already enabled.");
    return true;
  }
  WriteTrafficLog(QString::asprintf(failure, SNPErrorWord(result)));
  return false;
}

void CMorwickQx::WatchPass(const std::stop_token& stop) {
  const int linkType = Settings().m_link.m_iLinkType;
  constexpr int kCable = static_cast<int>(QSeriesLinkType::Cable);
  constexpr int kRadio = static_cast<int>(QSeriesLinkType::Radio);
  constexpr int kBluetooth = static_cast<int>(QSeriesLinkType::Bluetooth);

  struct Step {
    int m_linkType;
    int m_layer;
    std::atomic<bool>* m_flag;
    const char* m_enabling;
    const char* m_failure;
    const char* m_disabling;
  };
  const std::array steps{
      Step{kCable, LL_USB, &m_usbEnabled, "Enabling USB link layer.", "Failed to enable the USB link layer: 0x%04x",
           "Disabling USB link layer since we haven't found a node yet ( we'll try again in a bit )."},
      Step{kRadio, LL_RADIO, &m_radioEnabled, "Enabling radio link layer.",
           "Failed to enable the radio link layer: 0x%x",
           "Disabling radio link layer since we haven't found a node yet ( we'll try again in a bit )."},
      Step{kCable, LL_SERIAL, &m_serialEnabled, "Enabling serial link layer.",
           "Failed to enable the serial link layer: 0x%04x",
           "Disabling serial link layer since we haven't found a node yet ( we'll try again in a bit )."},
      Step{kBluetooth, LL_BLUETOOTH, &m_bluetoothEnabled, "Enabling bluetooth link layer.",
           "Failed to enable the bluetooth link layer: 0x%04x",
           "Disabling bluetooth link layer since we haven't found a node yet ( we'll try again in a bit )."},
  };

  int number = 0;
  for (const Step& step : steps) {
    ++number;
    if (linkType == step.m_linkType && !AnyLayerEnabled()) {
      if (EnableLayer(step.m_layer, step.m_enabling, step.m_failure)) {
        if (step.m_layer == LL_RADIO) {
          const QSeriesLinkSettings link = Settings().m_link;
          WriteTrafficLog("Channel %d, network ID %d.", link.m_radioChannel, link.m_radioNetworkId);
          WriteTrafficLog("pThis->m_SNPSlavePtr = %ld", static_cast<long>(Server() != nullptr));
          QByteArray block(6, '\0');
          qToLittleEndian<std::uint16_t>(static_cast<std::uint16_t>(link.m_radioChannel), block.data());
          qToLittleEndian<std::uint16_t>(static_cast<std::uint16_t>(link.m_radioNetworkId), block.data() + 2);
          if (const std::shared_ptr<ISNPSlave> server = Server()) (void)server->SetLinkLayerParameter(LL_RADIO, block);
          *step.m_flag = true;
          Clock::Sleep(kRadioSettle);
        } else {
          *step.m_flag = true;
        }
      } else {
        *step.m_flag = false;
        (void)ResetSNP();
      }
    } else if (*step.m_flag) {
      DisableLayer(step.m_layer, *step.m_flag, step.m_disabling);
    }

    Clock::Sleep(kStepPause);
    if (m_stopWatchingEvent.isSet() || stop.stop_requested()) {
      WriteTrafficLog("Time to leave now! %d ", number);
      if (step.m_layer == LL_RADIO) CloseLinkLayers();
      return;
    }
    if (m_ConnectionState == MQX_CON_SUSPENDED) {
      WriteTrafficLog("WaitForConnectionThread: system suspended; stop waiting for connection");
      if (step.m_layer != LL_RADIO) CloseLinkLayers();
      return;
    }
    if (m_ConnectionState != MQX_CON_WAITING) return;
  }
}

void CMorwickQx::WaitForConnectionThread(std::stop_token stop) {
  if (m_shutdown) return;
  WriteTrafficLog("WaitForConnectionThread starting.");
  while (!stop.stop_requested()) {
    const auto woken = WaitForFirstEvent({&m_stopWatchingEvent, &m_resetRequestEvent, &m_startWatchingEvent}, -1ms);
    if (woken == 0u) break;
    if (woken != 1u && woken != 2u) continue;
    if (woken == 1u) {
      m_resetRequestEvent.reset();
      ResetConnection(MQX_CON_UNKNOWN);
      continue;
    }
    m_startWatchingEvent.reset();
    if (IsConnecting()) continue;
    WriteTrafficLog("Starting to watch for a connection.");
    SetConnectionState(MQX_CON_WAITING);
    while (m_ConnectionState == MQX_CON_WAITING && !m_stopWatchingEvent.isSet() && !stop.stop_requested()) {
      WatchPass(stop);
    }
  }
  WriteTrafficLog("WaitForConnectionThread exiting.");
}

void CMorwickQx::OnNodeFound(const NodeDescriptor& node) {
  WriteTrafficLog("::OnNodeFound  Link layer type: %s", QString::number(node.m_linkLayer));
  const std::optional<QSeriesConnectionState> state = ConnectingStateOf(node.m_linkLayer);
  if (!state) {
    m_resetRequestEvent.set();
    return;
  }
  m_activeNode.Set(node);
  m_nodeSetUp = false;
  SetConnectionState(*state);
  StartNodeConnectionThread();
}

void CMorwickQx::OnNodeRemoved(const NodeDescriptor& node) {
  WriteTrafficLog("Node Removed, Link layer type: %s", QString::number(node.m_linkLayer));
  if (IsWaiting()) {
    WriteTrafficLog("Ignore node removed notification since we're not connected.");
    return;
  }
  m_activeNode.Set({});
  m_resetRequestEvent.set();
}

void CMorwickQx::OnNodeTemporarilyRemoved(const NodeDescriptor& node) {
  WriteTrafficLog("Node Temporarily Removed, Link layer type: %s", QString::number(node.m_linkLayer));
  if (node.m_linkLayer != LL_RADIO && node.m_linkLayer != LL_BLUETOOTH) {
    WriteTrafficLog("Unexpected link layer type for OnNodeTemporarilyRemoved!");
    m_resetRequestEvent.set();
    return;
  }
  SetConnectionState(node.m_linkLayer == LL_RADIO ? MQX_CON_RADIO_DISCONNECTED : MQX_CON_BLUETOOTH_DISCONNECTED);
  SetLastError(InstError::LinkLost);
  m_connectionLostEvent.set();
}

void CMorwickQx::OnNodeRestored(const NodeDescriptor& node) {
  WriteTrafficLog("Link layer type: %s", QString::number(node.m_linkLayer));
  if (node.m_linkLayer != LL_RADIO && node.m_linkLayer != LL_BLUETOOTH) {
    WriteTrafficLog("Unexpected link layer type for OnNodeRestored!");
    m_resetRequestEvent.set();
    return;
  }
  WriteTrafficLog("OnNodeRestored... %d", node.m_linkLayer);
  m_activeNode.Set(node);
  SetConnectionState(node.m_linkLayer == LL_RADIO ? MQX_CON_RADIO_RECONNECTING : MQX_CON_BLUETOOTH_RECONNECTING);
  StartNodeConnectionThread();
}

void CMorwickQx::StartNodeConnectionThread() {
  const std::scoped_lock lock(m_threadLock);
  if (m_nodeThreadRunning) {
    // The thread that runs may be past its look at the node; it goes round once more for this one.
    m_nodeThreadWanted = true;
    return;
  }
  // A thread that has ended has only its handle left to reap.
  if (m_nodeThread.joinable()) m_nodeThread.join();
  m_nodeThreadRunning = true;
  m_nodeThreadWanted = false;
  m_nodeThread = std::thread([this] { ConnectToNodeThread(); });
}

void CMorwickQx::ConnectToNodeThread() {
  while (true) {
    if (!m_shutdown) ConnectOnce();
    const std::scoped_lock lock(m_threadLock);
    if (!m_nodeThreadWanted || m_shutdown) {
      m_nodeThreadRunning = false;
      return;
    }
    m_nodeThreadWanted = false;
  }
}

void CMorwickQx::ConnectOnce() {
  m_connectionLostEvent.reset();
  WriteTrafficLog("ConnectToNodeThread starting.");
  Clock::Sleep(kNodeThreadStart);
  if (m_connectionLostEvent.isSet() && IsTemporarilyDisconnected()) {
    WriteTrafficLog("ConnectToNodeThread exiting due to temporary disconnect.");
    return;
  }
  if (!ConnectToNode()) {
    PlayFeedbackSound(FeedbackSound::Error);
    if (IsTemporarilyDisconnected()) {
      WriteTrafficLog("Temporarily lost the connection...");
    } else {
      SetLastError(InstError::PortNotOpen);
      if (!IsInstrumentNotSupported()) {
        WriteTrafficLog("Failed to connect!");
        m_activeNode.Set({});
        ResetConnection(MQX_CON_FAILED_TO_CONNECT);
      }
    }
  }
  WriteTrafficLog("ConnectToNodeThread exiting.");
}

bool CMorwickQx::ConnectToNode() {
  if (m_connectionLostEvent.isSet()) return false;
  PlayFeedbackSound(FeedbackSound::SecondError);
  WriteTrafficLog("Starting FI registration...");
  const bool skipUnlock = m_FIAlreadyRegisteredEvent.isSet();
  // A node that went before its instrument was set up whole comes back as new.
  const bool setUp = m_nodeSetUp;
  // A service warning given before this connection, perhaps by another instrument, is not this one's, nor is a low
  // battery already told, nor the battery shown; all are let go before the instrument's interface can report again.
  const QSeriesConnectionState before = m_ConnectionState;
  if (!setUp || !IsIn(before, {MQX_CON_RADIO_RECONNECTING, MQX_CON_BLUETOOTH_RECONNECTING})) {
    m_serviceWarning = false;
    m_batteryWarningLevel = 0;
    ForgetThePower();
  }
  if (!RegisterFIOnNode()) {
    WriteTrafficLog("FI registration failed.");
    return false;
  }
  WriteTrafficLog("FI registration successful.");
  WriteTrafficLog("Starting final initialization...");
  if (!FinalInitialization(skipUnlock)) {
    WriteTrafficLog("Final initialization failed.");
    return false;
  }
  WriteTrafficLog("Final initialization successful.");

  SetLastError(InstError::None);
  const QSeriesConnectionState state = m_ConnectionState;
  const std::optional<QSeriesConnectionState> connected = ConnectedStateAfter(state);
  if (!connected) {
    WriteTrafficLog("SERIOUS ERROR: Unexpected connection state (%d), dumping connection.", static_cast<int>(state));
    return false;
  }
  const bool newConnection = !setUp || !IsIn(state, {MQX_CON_RADIO_RECONNECTING, MQX_CON_BLUETOOTH_RECONNECTING});
  m_nodeSetUp = true;
  SetConnectionState(*connected);
  if (newConnection) PostInstrumentMessage(InstrumentEvent::Connected, Param(0));
  PlayFeedbackSound(FeedbackSound::Success);
  return true;
}

bool CMorwickQx::FinalInitialization(bool skipUnlock) {
  // Only an instrument read and set up before is known already when its node comes back.
  const bool reconnecting = IsReConnecting() && m_nodeSetUp;
  if (!reconnecting) {
    // The unlock handshake's selector and key function belong to the instrument's own protocol, which this program
    // does not have; the instrument is worked without it.
    if (skipUnlock) WriteTrafficLog("Skip the Unlock instrument...");
    // The record that came before the link went does not say what runs now: the instrument may have been restarted,
    // turned or changed for another. While the link was down its last values stayed readable. Nor is it known to be
    // collimating, in which case a stop would not be sent. Until its first record it is taken to stand in the manual
    // mode that it is set up in: a search or an EDM mode asked for meanwhile would otherwise go by the automatic lock
    // of the record before, leaving it searching unlocked or sending that lock to a restarted instrument.
    const std::scoped_lock lock(m_dataLock);
    m_currentRecord.m_noData = true;
    m_currentRecord.m_workingMode = WM_MANUAL;
    m_instrumentState = IMSTATE_STANDBY;
  }
  if (!reconnecting) ForgetTracking();
  if (!StopOnConnecting(m_instrumentState)) return false;
  if (reconnecting) return SendPendingModes();

  FICapabilities capabilities;
  FIConfiguration configuration;
  if (!m_commands.qxGetCapabilities(capabilities) || !m_commands.qxGetConfiguration(configuration)) return false;
  TakeCapabilities(capabilities);
  m_configuration.Set(configuration);
  m_instrumentName.Set(configuration.texts[2]);

  const auto refuse = [this](TextId reason) {
    m_notSupportedText.Set(LoadResourceString(reason));
    SetConnectionState(MQX_CON_INSTR_NOT_SUPPORTED);
    return false;
  };
  if ((capabilities.capabilityFlags & kRequiredFlags) != kRequiredFlags) return refuse(kNotSupported);
  if (capabilities.sixth == kExcludedFamilyWord || IsExcludedModel(configuration.texts[1])) {
    return refuse(kConstructionInstrument);
  }
  // The two 16-bit values before that word are the interface's major and minor version.
  const int interfaceVersion = capabilities.fifth[0];
  if (interfaceVersion == 0) return refuse(kNotSupported);
  if (interfaceVersion >= 2) return refuse(kNewerInterface);

  if (!m_commands.qxSetDataEventRate(kDataEventRate)) return false;
  // The instrument is set up whole here, with whatever was kept while it was away.
  m_modesPending = false;
  if (!ApplyInstrumentModes()) WriteTrafficLog("Error setting the instrument settings during final initialization.");
  QueryServiceTime();
  return IsConnecting();
}

bool CMorwickQx::SendPendingModes() {
  return SendKeptModes(
      // Sending them is always taken: each mode the instrument does not take is written to the communications log, and
      // a link gone again keeps them for its return.
      m_modesPending, [this] { (void)ApplyInstrumentModes(); }, [this] { return IsConnecting(); });
}

void CMorwickQx::ResetConnection(QSeriesConnectionState state) {
  WriteTrafficLog("Resetting the connection.");
  const QSeriesConnectionState current = m_ConnectionState;
  if (current == MQX_CON_UNKNOWN || current == state) {
    WriteTrafficLog("Already waiting for a connection...");
    return;
  }
  SetConnectionState(state);
  SetLastError(InstError::PortNotOpen);
  m_connectionLostEvent.set();
  CloseLinkLayers();
  m_activeNode.Set({});
  (void)StartWaitingForConnection();
}

void CMorwickQx::OnPowerEventSuspend() {
  const std::scoped_lock lock(m_suspendLock);
  WriteTrafficLog("-----> Received suspend event. Closing connection.");
  const auto state = static_cast<int>(m_ConnectionState.load());
  const bool linked =
      state >= static_cast<int>(MQX_CON_USB_CONNECTING) && state <= static_cast<int>(MQX_CON_BLUETOOTH_DISCONNECTED);
  SetConnectionState(MQX_CON_SUSPENDED);
  if (linked) {
    m_connectionLostEvent.set();
    (void)CleanUpSNP();  // always true: it only lets the links go
    m_activeNode.Set({});
  }
  WriteTrafficLog("-----| Connection closed.");
}

void CMorwickQx::OnPowerEventResume() {
  const std::scoped_lock lock(m_suspendLock);
  WriteTrafficLog("-----> Received resume event. Restarting the connection.");
  (void)InitializeSNP();
  SetLastError(InstError::PortNotOpen);
  if (m_ConnectionState == MQX_CON_SUSPENDED) {
    SetConnectionState(MQX_CON_WAITING);
    (void)StartWaitingForConnection();
  } else {
    WriteTrafficLog("We didn't properly shut down during the suspend event?");
    ResetConnection(MQX_CON_UNKNOWN);
  }
  WriteTrafficLog("-----| Connection Restarted.");
}

bool CMorwickQx::SafeShutdown() {
  if (!Server()) return true;
  const CWaitCursor wait;
  WriteTrafficLog("-----> Shutting down the Morwick Q Series driver.");
  m_shutdown = true;
  const QSeriesConnectionState state = m_ConnectionState;
  if (IsIn(state,
           {MQX_CON_USB_CONNECTED, MQX_CON_SERIAL_CONNECTED, MQX_CON_RADIO_CONNECTED, MQX_CON_BLUETOOTH_CONNECTED})) {
    // A stop that does not reach an instrument being let go changes nothing: the link ends all the same.
    (void)m_commands.qxStop();
  } else if (IsConnecting()) {
    const Deadline deadline(kNodeThreadWait);
    while (m_nodeThreadRunning && !deadline.HasPassed()) Clock::Sleep(kPoll);
    if (m_nodeThreadRunning) WriteTrafficLog("SIGNIFICANT ERROR: The node connection thread failed to exit in 10 sec!");
  }
  SetConnectionState(MQX_CON_UNKNOWN);
  m_connectionLostEvent.set();
  m_stopWatchingEvent.set();
  WriteTrafficLog(" Stop the connection thread!!!! %ld", 0L);
  StopThreads();
  WriteTrafficLog(" Done Waiting for Display2Thread thread!!!! ");
  (void)CleanUpSNP();  // always true: it only lets the links go
  return true;
}

void CMorwickQx::StopThreads() {
  // Every wait of the threads is bounded, and the events set before this make them end.
  std::jthread watching;
  std::jthread display;
  std::thread node;
  {
    const std::scoped_lock lock(m_threadLock);
    watching = std::move(m_waitingThread);
    display = std::move(m_displayThread);
    node = std::move(m_nodeThread);
  }
  m_stopWatchingEvent.set();
  if (watching.joinable()) {
    watching.request_stop();
    const Deadline deadline(kWatchingThreadWait);
    watching.join();
    if (deadline.HasPassed()) {
      WriteTrafficLog("SIGNIFICANT ERROR: The waiting for connection thread failed to exit in 20 sec!");
    }
  }
  WriteTrafficLog(" Done Waiting for connectiong thread!!!! ");
  m_stopDisplayEvent.set();
  WriteTrafficLog(" Stop the Display2Thread thread!!!! %ld", 0L);
  if (display.joinable()) {
    display.request_stop();
    const Deadline deadline(kDisplayThreadWait);
    display.join();
    if (deadline.HasPassed()) {
      WriteTrafficLog("SIGNIFICANT ERROR: The update face 2 display thread failed to exit in 10 sec!");
    }
  }
  if (node.joinable()) node.join();
}

QString CMorwickQx::GetConnectionStatus() {
  const QString name = InstrumentName();
  const auto named = [&](TextId text) { return FormatResourceStringValue(text, name); };
  switch (m_ConnectionState.load()) {
    case MQX_CON_FAILED_TO_CONNECT:
      return LoadResourceString(kFailedToConnect);
    case MQX_CON_WAITING: {
      const QSeriesLinkSettings link = Settings().m_link;
      QString linkText;
      switch (link.m_iLinkType) {
        case static_cast<int>(QSeriesLinkType::Cable):
          linkText = LoadResourceString(kCableLink);
          break;
        case static_cast<int>(QSeriesLinkType::Radio):
          linkText = FormatResourceStringValue(kRadioLink, link.m_radioChannel, link.m_radioNetworkId);
          break;
        case static_cast<int>(QSeriesLinkType::Bluetooth):
          linkText = LoadResourceString(kBluetoothLink);
          break;
        default:
          return LoadResourceString(kWaiting);
      }
      return LoadResourceString(kWaiting) + " (" + linkText + ")";
    }
    case MQX_CON_USB_CONNECTING:
    case MQX_CON_SERIAL_CONNECTING:
      return LoadResourceString(kConnectingUsbOrSerial);
    case MQX_CON_USB_CONNECTED:
    case MQX_CON_SERIAL_CONNECTED:
      return named(kConnectedByCable);
    case MQX_CON_RADIO_CONNECTING:
      return LoadResourceString(kConnectingRadio);
    case MQX_CON_RADIO_RECONNECTING:
      return named(kReconnectingRadio);
    case MQX_CON_RADIO_CONNECTED:
      return named(kConnectedRadio);
    case MQX_CON_RADIO_DISCONNECTED:
      return named(kRadioLost);
    case MQX_CON_BLUETOOTH_CONNECTING:
      return LoadResourceString(kConnectingBluetooth);
    case MQX_CON_BLUETOOTH_RECONNECTING:
      return named(kReconnectingBluetooth);
    case MQX_CON_BLUETOOTH_CONNECTED:
      return named(kConnectedBluetooth);
    case MQX_CON_BLUETOOTH_DISCONNECTED:
      return named(kBluetoothLost);
    case MQX_CON_INSTR_NOT_SUPPORTED:
      return m_notSupportedText.Get();
    default:
      return LoadResourceString(kNotConnected);
  }
}

bool CMorwickQx::WaitForRadio() {
  if (!IsTemporarilyDisconnected() && !IsReConnecting()) {
    SetLastError(IsConnected() ? InstError::None : InstError::PortNotOpen);
    return false;
  }
  const Deadline deadline(kRadioWaitLimit);
  while ((IsTemporarilyDisconnected() || IsReConnecting()) && !IsWaitCancelled()) {
    if (deadline.HasPassed()) return false;
    Clock::Sleep(kRadioPoll);
  }
  if (IsConnected()) return true;
  if (IsWaitCancelled()) return false;
  SetLastError(InstError::PortNotOpen);
  return false;
}

}  // namespace instruments
