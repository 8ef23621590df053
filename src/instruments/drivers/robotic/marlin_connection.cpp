#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "instruments/drivers/robotic/marlin.h"
#include "instruments/logs.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr auto kSettleAfterReset = 1500ms;
constexpr auto kRadioPoll = 100ms;
constexpr auto kLongestRadioWait = 300'000ms;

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

void CCvMarlin::SetConnectionState(MarlinConnectionState state) {
  WriteTrafficLog(QString("Changing connection state to: ") + StateName(state));
  m_ConnectionState = state;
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
  WriteTrafficLog("Close link layers...");
  // TODO(robotic): close the packet link's layers and watch for the instrument again.
  PlayFeedbackSound(FeedbackSound::KeyClick);
  Clock::Sleep(kSettleAfterReset);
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
    // TODO(robotic): release the packet link.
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
  WriteTrafficLog("CCvMarlin::OnPowerEventResume   InitialiseSeed to zero");
  SetLastError(InstError::PortNotOpen);
  if (m_ConnectionState == CVM_CON_SUSPENDED) {
    SetConnectionState(CVM_CON_WAITING);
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
