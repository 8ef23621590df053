// The Marlin driver's side of the packet link: starting a layer's transport, sending on it, and what the link reports
// of the instrument's messages and of the connection coming and going.

#include "instruments/drivers/packetlink/fi_vocabulary.h"
#include "instruments/drivers/packetlink/snp_comm.h"
#include "instruments/drivers/robotic/marlin.h"
#include "instruments/library_settings.h"
#include "instruments/logs.h"
#include "platform/system/clock.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

/// A connect step while a reset of the connection waits gives the reset this long.
constexpr auto kResetBeforeConnect = 5000ms;
/// The instrument is on the first serial port.
const QString kCablePort = QStringLiteral("COM1:");

constexpr int kLowestPriority = 1;
constexpr int kHighestPriority = 3;
constexpr int kFIHeaderSize = 2;

}  // namespace

bool CCvMarlin::ConnectStep(LinkLayer layer) {
  using enum MarlinConnectionState;
  m_connectThreadFlag = true;
  m_linkSetUp = false;
  if (m_ResetConnectionEvent.isSet()) {
    SleepUnlessStopped(kResetBeforeConnect);
    m_ResetConnectionEvent.reset();
    return false;
  }
  if (layer == LinkLayer::Bluetooth && GetLibrarySettings().m_marlinBluetoothAddress.isEmpty()) {
    // No instrument has been chosen yet: watching goes on until one is.
    SetConnectionStateUnlessSuspended(CVM_CON_WAITING);
    return false;
  }
  const bool started = ConnectLinkLayer(layer);
  MarlinConnectionState connecting = CVM_CON_SERIAL_CONNECTING;
  switch (layer) {
    case LinkLayer::Usb:
      connecting = CVM_CON_USB_CONNECTING;
      break;
    case LinkLayer::Bluetooth:
      connecting = CVM_CON_BLUETOOTH_CONNECTING;
      break;
    case LinkLayer::Radio:
      connecting = CVM_CON_RADIO_CONNECTING;
      break;
    case LinkLayer::Serial:
      break;
  }
  SetConnectionStateUnlessSuspended(started ? connecting : CVM_CON_WAITING);
  return started;
}

bool CCvMarlin::ConnectLinkLayer(LinkLayer layer) {
  const MarlinLinkSettings link = Settings().m_link;
  switch (layer) {
    case LinkLayer::Bluetooth: {
      const LibrarySettings library = GetLibrarySettings();
      return m_comm->Connect(LinkType::SNP_BT_SOCKET, library.m_marlinBluetoothAddress, library.m_marlinBluetoothPin);
    }
    case LinkLayer::Radio: {
      RadioConnectRequest request;
      request.m_linkType = link.m_useBridge ? LinkType::SNP_RADIO_BT_SOCKET : LinkType::SNP_RADIO;
      // Radio type 0 leaves the port settings unused: the radio is then on the second serial port, without a bridge.
      request.m_useRadioPort = link.m_radioType != 0;
      request.m_radioPort = static_cast<std::uint8_t>(link.m_useBridge ? link.m_bluetoothComPort : link.m_radioPort);
      request.m_radioChannel = static_cast<std::uint8_t>(link.m_radioChannel);
      request.m_lockoutKey = static_cast<std::uint8_t>(link.m_radioNetworkId);
      request.m_useBridge = link.m_useBridge;
      request.m_bridgeName = link.m_bridgeAddress;
      request.m_bridgeAddress = link.m_bluetoothAddress;
      request.m_bridgePin = link.m_bridgePin;
      // A stop, or a change of the link type, ends the radio's connect at once.
      request.m_cancelA = &m_stopWatchingEvent;
      request.m_cancelB = &m_linkTypeChangedEvent;
      return m_comm->Connect(request);
    }
    case LinkLayer::Serial:
      return m_comm->Connect(LinkType::SNP_SERIAL, kCablePort, {});
    case LinkLayer::Usb:
      return m_comm->Connect(LinkType::SNP_USB);
  }
  return false;
}

bool CCvMarlin::SendDataEx(std::uint8_t destination, std::uint8_t source, FIMessage& message, bool replyExpected,
                           int priority) {
  message.SetReplyExpected(replyExpected);
  if (priority < kLowestPriority || priority > kHighestPriority) {
    WriteTrafficLog("CCvMarlin::SendDataEx... priority is:%d", priority);
    priority = kHighestPriority;
  }
  return m_comm->SendData(static_cast<std::uint8_t>(priority), destination, source, message.GetData().toByteArray());
}

void CCvMarlin::OnSNPMessage(const SNPMsg& message) {
  // What the link carries for another driver is not the instrument speaking to this one.
  if (message.GetAddressee() != kDriverAddress || message.GetDataLength() < kFIHeaderSize) return;
  FIMessage fi;
  fi.SetBytes(message.GetData());
  switch (fi.GetKind()) {
    case FIKind::Response:
      if (!IsDisplayFunction(kInstrumentFI, fi.GetIdentifier())) {
        WriteTrafficLog(FunctionTrace(FIDirection::Received, kInstrumentFI, fi));
        WriteTrafficLog(TrafficDump(FIDirection::Received, message.GetAddressee(), message.GetSender(), fi));
      }
      OnFIResponse(fi);
      break;
    case FIKind::Event: {
      const std::uint16_t event = fi.GetIdentifier();
      const bool announcesInstrument = event == EV_DATA || event == EV_SECOND_DATA || event == EV_INSTRUMENT_READY;
      // The instrument that speaks on a link just started is the one to connect.
      if (announcesInstrument && m_connectThreadFlag) m_connectRequestEvent.set();
      if (const std::optional<QString> trace = EventTrace(FIDriver::Marlin, kInstrumentFI, event)) {
        WriteTrafficLog(*trace);
        WriteTrafficLog(TrafficDump(FIDirection::Received, message.GetAddressee(), message.GetSender(), fi));
      }
      OnFIEvent(fi);
      break;
    }
    default:
      break;
  }
}

void CCvMarlin::OnLyraDisconnected() {
  WriteTrafficLog(
      "CCvMarlin::OnLyraDisconnected...   m_ConnectionState=%d   m_iLinkType=%d    m_ResetConnectionEvent.SetEvent",
      static_cast<int>(m_ConnectionState.load()), Settings().m_link.m_iLinkType);
  m_ResetConnectionEvent.set();
  SetLastError(InstError::PortNotOpen);
  SetConnectionState(MarlinConnectionState::CVM_CON_UNKNOWN);
  // The reset that follows may find the state already unknown and do nothing: what waits on the instrument must hear
  // now that the link is gone.
  m_disconnectedEvent.set();
  WriteTrafficLog("OnLyraDisconnected *********** m_iLinkType=%d", Settings().m_link.m_iLinkType);
}

void CCvMarlin::OnLyraTempDisconnected() {
  using enum MarlinConnectionState;
  const MarlinConnectionState previous = m_ConnectionState;
  if (previous == CVM_CON_RADIO_DISCONNECTED) {
    // Lost again before it came back: the link is gone.
    WriteTrafficLog("CCvMarlin::OnLyraTempDisconnected      !IsConnecting() m_ResetConnectionEvent.SetEvent");
    m_ResetConnectionEvent.set();
    SetLastError(InstError::PortNotOpen);
    SetConnectionState(CVM_CON_UNKNOWN);
    m_disconnectedEvent.set();
    WriteTrafficLog("OnLyraTempDisconnected ***********  -> CVM_CON_UNKNOWN");
    return;
  }
  SetLastError(InstError::LinkLost);
  SetConnectionState(CVM_CON_RADIO_DISCONNECTED);
  WriteTrafficLog("OnLyraTempDisconnected ***********  -> CVM_CON_RADIO_DISCONNECTED  lastConnectionState=%d",
                  static_cast<int>(previous));
}

void CCvMarlin::OnLyraReconnected(int /*code*/) {
  if (!m_linkSetUp) {
    // Lost before the instrument was read and set up: it is connected now as it would have been.
    WriteTrafficLog("Reconnected before the connection was made ***********");
    SetConnectionState(MarlinConnectionState::CVM_CON_RADIO_CONNECTING);
    m_connectThreadFlag = true;
    m_connectRequestEvent.set();
    return;
  }
  if (m_modesPending || IsLevellingModePending()) {
    // Settings kept while the link was away, or a levelling mode that could not go, go first, from the
    // connection's thread: this one carries the replies.
    WriteTrafficLog("Reconnected with settings to send ***********");
    SetConnectionState(MarlinConnectionState::CVM_CON_RADIO_RECONNECTING);
    m_connectThreadFlag = true;
    m_connectRequestEvent.set();
    return;
  }
  SetLastError(InstError::None);
  SetConnectionState(MarlinConnectionState::CVM_CON_RADIO_CONNECTED);
  WriteTrafficLog("Reconnected ***********");
}

bool CCvMarlin::CleanupSNP() {
  WriteTrafficLog("CleanupSNP ---->");
  m_comm->ResetActiveConnection();
  for (std::atomic<bool>& enabled : m_linkLayers) enabled = false;
  m_comm->DeleteAll();
  return true;
}

}  // namespace instruments
