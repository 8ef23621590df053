#include "instruments/drivers/robotic/packet_link_server.h"

#include <QtEndian>

#include "instruments/drivers/packetlink/fi_vocabulary.h"
#include "instruments/drivers/packetlink/snp_comm.h"
#include "instruments/drivers/packetlink/usb_devices.h"
#include "instruments/library_settings.h"
#include "instruments/logs.h"
#include "platform/system/clock.h"
#include "platform/system/components.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr SNPResult kOk = 0;
// The server's own results, as the driver names them in its trace.
constexpr auto kUnsupportedLinkLayer = static_cast<SNPResult>(0x80040300U);
constexpr auto kLinkLayerNotEnabled = static_cast<SNPResult>(0x80040301U);
constexpr auto kAlreadyEnabled = static_cast<SNPResult>(0x80040302U);
constexpr auto kNoActiveNetwork = static_cast<SNPResult>(0x80040304U);
constexpr auto kFINotRegistered = static_cast<SNPResult>(0x80040309U);
constexpr auto kWrongSerial = static_cast<SNPResult>(0x80040402U);
constexpr auto kNodeNotFound = static_cast<SNPResult>(0x80040406U);
constexpr auto kNodeWasRemoved = static_cast<SNPResult>(0x80040407U);

// The notices that the server gives.
constexpr int kLocalRegistered = 6;
constexpr int kLocalAlreadyRegistered = 8;
constexpr int kLocalWrongSerial = 9;
constexpr int kLocalUnregistered = 10;
constexpr int kNodeFound = 15;
constexpr int kNodeRemoved = 16;
constexpr int kNetworkFIInitialized = 17;
constexpr int kNodeRestored = 18;
constexpr int kNodeTemporarilyRemoved = 19;
constexpr int kLocalInitialized = 22;

constexpr qsizetype kRadioParameterSize = 6;
/// An attempt that found no instrument is made again after this pause, while the layer stays enabled.
constexpr auto kRetryPause = 500ms;
constexpr auto kSilenceCheck = 250ms;

const QString kCablePort = QStringLiteral("COM1:");
/// Without a port of its own, the radio module is on the second serial port.
constexpr bool kRadioOnItsOwnPort = false;

QString FIText(int fi) {
  return QStringLiteral("<FI>%1</FI>").arg(fi);
}

QString NodeText(const NodeDescriptor& node) {
  return QStringLiteral("<N>%1</N><LL>%2</LL>").arg(node.m_name).arg(node.m_linkLayer);
}

bool IsLinkLayer(int linkLayer) {
  return linkLayer == LL_USB || linkLayer == LL_BLUETOOTH || linkLayer == LL_RADIO || linkLayer == LL_SERIAL;
}

std::int64_t Now() {
  return Clock::now().time_since_epoch().count();
}

/// Sleeps in small steps, so that a stop is noticed.
void SleepUnlessStopped(Clock::duration time, const std::stop_token& stop) {
  const Clock::time_point until = Clock::now() + time;
  while (!stop.stop_requested() && Clock::now() < until) Clock::Sleep(std::min<Clock::duration>(time, 20ms));
}

[[maybe_unused]] const bool kRegistered = [] {
  platform::RegisterComponent<ISNPSlave>(kSNPServerProgramId, [] { return std::make_shared<PacketLinkServer>(); });
  return true;
}();

}  // namespace

PacketLinkServer::PacketLinkServer() : m_comm(std::make_unique<SNPComm>()) {
  m_comm->SetConsumers(nullptr, this, this, this);
  m_silenceWatch = std::jthread([this](const std::stop_token& stop) { WatchForSilence(stop); });
}

PacketLinkServer::~PacketLinkServer() {
  {
    const std::scoped_lock lock(m_lock);
    m_notices.reset();
    m_data.reset();
  }
  m_silenceWatch = {};
  StopConnecting();
  CloseLink();
}

void PacketLinkServer::SetOwningInstrument(CInstrument* instrument) {
  const std::scoped_lock lock(m_commLock);
  m_comm->SetConsumers(instrument, this, this, this);
}

SNPResult PacketLinkServer::RegisterApplication(std::shared_ptr<ISNPCallback> callback, std::uint32_t /*serial*/) {
  const std::scoped_lock lock(m_lock);
  m_notices = std::move(callback);
  return kOk;
}

// The link layers.

bool PacketLinkServer::IsEnabled(int linkLayer) const {
  return IsLinkLayer(linkLayer) && m_enabled[static_cast<std::size_t>(linkLayer)];
}

SNPResult PacketLinkServer::EnableLinkLayer(int linkLayer) {
  if (!IsLinkLayer(linkLayer)) return kUnsupportedLinkLayer;
  if (m_enabled[static_cast<std::size_t>(linkLayer)].exchange(true)) return kAlreadyEnabled;
  switch (linkLayer) {
    case LL_RADIO:
      // The radio is connected once its channel and network are known.
      break;
    default:
      StartConnecting(linkLayer);
      break;
  }
  return kOk;
}

SNPResult PacketLinkServer::SetLinkLayerParameter(int linkLayer, QByteArrayView parameter) {
  if (linkLayer != LL_RADIO || parameter.size() != kRadioParameterSize) return kUnsupportedLinkLayer;
  if (!IsEnabled(LL_RADIO)) return kLinkLayerNotEnabled;
  {
    const std::scoped_lock lock(m_lock);
    m_radio = RadioParameters{qFromLittleEndian<std::uint16_t>(parameter.data()),
                              qFromLittleEndian<std::uint16_t>(parameter.data() + 2)};
  }
  StartConnecting(LL_RADIO);
  return kOk;
}

SNPResult PacketLinkServer::DisableLinkLayer(int linkLayer) {
  if (!IsLinkLayer(linkLayer)) return kUnsupportedLinkLayer;
  if (!m_enabled[static_cast<std::size_t>(linkLayer)].exchange(false)) return kLinkLayerNotEnabled;
  const std::optional<NodeDescriptor> node = Node();
  if (node && node->m_linkLayer == linkLayer) {
    const std::scoped_lock lock(m_lock);
    m_node.reset();
    m_registeredSerial.reset();
  }
  StopConnecting();
  CloseLink();
  return kOk;
}

void PacketLinkServer::StartConnecting(int linkLayer) {
  StopConnecting();
  m_cancelConnect.reset();
  m_connector = std::jthread([this, linkLayer](const std::stop_token& stop) { Connect(linkLayer, stop); });
}

void PacketLinkServer::StopConnecting() {
  m_cancelConnect.set();
  m_connector = {};
}

void PacketLinkServer::Connect(int linkLayer, const std::stop_token& stop) {
  while (!stop.stop_requested() && IsEnabled(linkLayer)) {
    if (ConnectOnce(linkLayer)) {
      if (stop.stop_requested() || !IsEnabled(linkLayer)) {
        CloseLink();
        return;
      }
      NodeDescriptor node{.m_linkLayer = linkLayer};
      switch (linkLayer) {
        case LL_USB:
          node.m_name = UsbDeviceName();
          break;
        case LL_SERIAL:
          node.m_name = kCablePort.chopped(1);
          break;
        case LL_BLUETOOTH:
          node.m_name = GetLibrarySettings().m_marlinBluetoothAddress;
          break;
        default:
          node.m_name = QStringLiteral("Radio");
          break;
      }
      {
        const std::scoped_lock lock(m_lock);
        m_node = node;
        m_registeredSerial.reset();
      }
      m_nodeAway = false;
      m_lastHeard = Now();
      WriteTrafficLog("Packet-link server: instrument found on " + node.m_name);
      NotifyOfNode(kNodeFound, node);
      return;
    }
    SleepUnlessStopped(kRetryPause, stop);
  }
}

bool PacketLinkServer::ConnectOnce(int linkLayer) {
  const std::scoped_lock linkInUse(m_commLock);
  switch (linkLayer) {
    case LL_USB:
      // A bus that cannot be watched has no instrument on it to be found.
      return USB::Instance().Initialise() && m_comm->Connect(LinkType::SNP_USB);
    case LL_SERIAL:
      return m_comm->Connect(LinkType::SNP_SERIAL, kCablePort, {});
    case LL_BLUETOOTH: {
      const LibrarySettings library = GetLibrarySettings();
      // No instrument has been chosen: there is nothing to look for.
      if (library.m_marlinBluetoothAddress.isEmpty()) return false;
      return m_comm->Connect(LinkType::SNP_BT_SOCKET, library.m_marlinBluetoothAddress, library.m_marlinBluetoothPin);
    }
    case LL_RADIO: {
      std::optional<RadioParameters> parameters;
      {
        const std::scoped_lock lock(m_lock);
        parameters = m_radio;
      }
      if (!parameters) return false;
      RadioConnectRequest request;
      request.m_linkType = LinkType::SNP_RADIO;
      request.m_useRadioPort = kRadioOnItsOwnPort;
      request.m_radioChannel = static_cast<std::uint8_t>(parameters->m_channel);
      request.m_lockoutKey = static_cast<std::uint8_t>(parameters->m_networkId);
      request.m_cancelA = &m_cancelConnect;
      return m_comm->Connect(request);
    }
    default:
      return false;
  }
}

QString PacketLinkServer::UsbDeviceName() {
  const std::scoped_lock lock(m_commLock);
  return m_comm->UsbDeviceName();
}

void PacketLinkServer::CloseLink() {
  const std::scoped_lock lock(m_commLock);
  m_comm->ResetActiveConnection();
  m_comm->DeleteAll();
}

// The node.

std::optional<NodeDescriptor> PacketLinkServer::Node() const {
  const std::scoped_lock lock(m_lock);
  return m_node;
}

bool PacketLinkServer::IsNode(int linkLayer, const QString& name) const {
  const std::optional<NodeDescriptor> node = Node();
  return node && node->m_linkLayer == linkLayer && node->m_name == name;
}

SNPResult PacketLinkServer::OpenNode(int linkLayer, const QString& node) {
  return IsNode(linkLayer, node) ? kOk : kNodeNotFound;
}

SNPResult PacketLinkServer::SetActiveNetwork(int linkLayer, const QString& node) {
  return IsNode(linkLayer, node) ? kOk : kNodeNotFound;
}

SNPResult PacketLinkServer::CloseNode(int linkLayer, const QString& node) {
  if (!IsNode(linkLayer, node)) return kNodeNotFound;
  {
    const std::scoped_lock lock(m_lock);
    m_node.reset();
    m_registeredSerial.reset();
  }
  CloseLink();
  return kOk;
}

void PacketLinkServer::RemoveNode(const char* reason) {
  std::optional<NodeDescriptor> node;
  {
    const std::scoped_lock lock(m_lock);
    node = std::exchange(m_node, std::nullopt);
    m_registeredSerial.reset();
  }
  if (!node) return;
  WriteTrafficLog(QStringLiteral("Packet-link server: the instrument on %1 %2.").arg(node->m_name, reason));
  NotifyOfNode(kNodeRemoved, *node);
}

void PacketLinkServer::WatchForSilence(const std::stop_token& stop) {
  while (!stop.stop_requested()) {
    SleepUnlessStopped(kSilenceCheck, stop);
    if (stop.stop_requested() || m_nodeAway || !Node()) continue;
    const auto silent = Clock::duration(Now() - m_lastHeard);
    if (silent < kSilenceLimit) continue;
    RemoveNode("stopped answering");
    // The link's own report of the reset finds no node left to remove.
    const std::scoped_lock lock(m_commLock);
    m_comm->ResetActiveConnection();
  }
}

// The program's function interface.

SNPResult PacketLinkServer::RegisterFI(std::shared_ptr<IFICallback> callback, int localFI, std::uint32_t serial) {
  int notice = kLocalRegistered;
  {
    const std::scoped_lock lock(m_lock);
    if (!m_node) return kNoActiveNetwork;
    if (m_registeredSerial && *m_registeredSerial != serial) {
      notice = kLocalWrongSerial;
    } else {
      // The interface stays registered through a temporary loss of the node.
      if (m_registeredSerial) notice = kLocalAlreadyRegistered;
      m_registeredSerial = serial;
      m_registeredFI = localFI;
      m_data = std::move(callback);
    }
  }
  Notify(notice, FIText(localFI));
  return notice == kLocalWrongSerial ? kWrongSerial : kOk;
}

SNPResult PacketLinkServer::UnregisterFI(int localFI, std::uint32_t serial) {
  {
    const std::scoped_lock lock(m_lock);
    if (!m_registeredSerial) return kFINotRegistered;
    if (*m_registeredSerial != serial) return kWrongSerial;
    m_registeredSerial.reset();
    m_data.reset();
  }
  Notify(kLocalUnregistered, FIText(localFI));
  return kOk;
}

SNPResult PacketLinkServer::InitializeFI(int localFI, std::uint32_t serial) {
  {
    const std::scoped_lock lock(m_lock);
    if (!m_registeredSerial) return kFINotRegistered;
    if (*m_registeredSerial != serial) return kWrongSerial;
  }
  Notify(kLocalInitialized, FIText(localFI));
  return kOk;
}

SNPResult PacketLinkServer::EnumerateFIs() {
  if (!Node()) return kNoActiveNetwork;
  // The link came up only once the instrument's interface answered, so both ends are known.
  Notify(kNetworkFIInitialized, FIText(kProgramFI));
  Notify(kNetworkFIInitialized, FIText(kInstrumentFI));
  return kOk;
}

SNPResult PacketLinkServer::SendData(int destinationFI, int sourceFI, QByteArrayView message, int /*flag*/,
                                     int priority) {
  if (!Node()) return kNoActiveNetwork;
  if (m_nodeAway) return kNodeWasRemoved;
  const std::scoped_lock lock(m_commLock);
  const bool sent = m_comm->SendData(static_cast<std::uint8_t>(priority), static_cast<std::uint8_t>(destinationFI),
                                     static_cast<std::uint8_t>(sourceFI), message.toByteArray());
  return sent ? kOk : kNodeWasRemoved;
}

// What the link reports.

void PacketLinkServer::OnSNPMessage(const SNPMsg& message) {
  m_lastHeard = Now();
  std::shared_ptr<IFICallback> data;
  {
    const std::scoped_lock lock(m_lock);
    if (message.GetAddressee() == m_registeredFI) data = m_data;
  }
  if (data) data->OnData(message.GetData(), message.GetSender());
}

void PacketLinkServer::OnLyraDisconnected() {
  m_nodeAway = false;
  RemoveNode("was disconnected");
}

void PacketLinkServer::OnLyraTempDisconnected() {
  const std::optional<NodeDescriptor> node = Node();
  if (!node || m_nodeAway.exchange(true)) return;
  NotifyOfNode(kNodeTemporarilyRemoved, *node);
}

void PacketLinkServer::OnLyraReconnected(int /*code*/) {
  const std::optional<NodeDescriptor> node = Node();
  if (!node || !m_nodeAway.exchange(false)) return;
  m_lastHeard = Now();
  NotifyOfNode(kNodeRestored, *node);
}

void PacketLinkServer::ShowConnectingMessage(const QString& text) {
  WriteTrafficLog("Packet-link server: " + text);
}

void PacketLinkServer::HideConnectingMessage() {}

void PacketLinkServer::ShowConnectionError(const QString& text) {
  WriteTrafficLog("Packet-link server: " + text);
}

void PacketLinkServer::Notify(int code, const QString& text) {
  std::shared_ptr<ISNPCallback> notices;
  {
    const std::scoped_lock lock(m_lock);
    notices = m_notices;
  }
  if (notices) notices->OnNotification(code, text);
}

void PacketLinkServer::NotifyOfNode(int code, const NodeDescriptor& node) {
  Notify(code, NodeText(node));
}

}  // namespace instruments
