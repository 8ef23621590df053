#include "instruments/drivers/packetlink/snp_radio.h"

#include "framework/text/resource_strings.h"
#include "instruments/logs.h"
#include "platform/system/clock.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr char kStart = 0x7E;
constexpr char kEnd = static_cast<char>(0x81);
constexpr qsizetype kEnvelope = 7;
constexpr qsizetype kHeader = 6;
constexpr std::uint8_t kTypeMask = 0x07;
constexpr std::uint8_t kAcknowledgedDelivery = 0x10;
constexpr std::uint8_t kDriverOfTheLink = 2;
constexpr int kRadioLink = 1;
constexpr int kConnectPasses = 12;
constexpr int kRegistrationAttempts = 3;
constexpr int kReconnectedCode = 8;
constexpr auto kCarrierWait = 2000ms;
/// A module that holds its clear-to-send line low for this long cannot take the link's packets any more.
constexpr auto kClearToSendTimeout = 2ms;
constexpr SNPTimeouts kRadioTimeouts{4000ms, 500ms, 2000ms, 20'000ms};
constexpr int kBridgeRadioLink = 6;
constexpr SNPTimeouts kBridgeRadioTimeouts{3000ms, 500ms, 2000ms, 20'000ms};
constexpr TextId kConnectingByRadio{1721};
constexpr TextId kConnectingThroughBridge{1722};

/// The rate search of a module's start-up, kept for as long as the library runs: after the first failure it tries the
/// slower rate too, until a start-up fails again. The two transports reach different modules, so each has its own.
struct RateSearch {
  std::atomic<bool> m_autoBaud = false;
  std::atomic<bool> m_firstInitFailure = true;
};

template <class LinkBase>
RateSearch& RateSearchOf() {
  static RateSearch search;
  return search;
}

char Check(QByteArrayView header) {
  char check = 0;
  for (const char byte : header) check ^= byte;
  return check;
}

}  // namespace

void ForgetRadioRateSearches() {
  for (RateSearch* search : {&RateSearchOf<SNPNonSlip>(), &RateSearchOf<SNPBTSocket>()}) {
    search->m_autoBaud = false;
    search->m_firstInitFailure = true;
  }
}

QByteArray RadioPacket(std::uint8_t type, std::uint8_t id, QByteArrayView payload) {
  QByteArray packet;
  packet += kStart;
  packet += static_cast<char>(type & kTypeMask);
  packet += static_cast<char>(id);
  packet += static_cast<char>((payload.size() >> 8) & 0xFF);
  packet += static_cast<char>(payload.size() & 0xFF);
  packet += Check(packet);
  packet += payload;
  packet += kEnd;
  return packet;
}

std::optional<RadioPacketContents> ReadRadioPacket(QByteArrayView packet) {
  if (packet.size() < kEnvelope) {
    WriteTrafficLog("radio packet length wrong\n");
    return {};
  }
  const qsizetype length = static_cast<std::uint8_t>(packet[3]) * 256 + static_cast<std::uint8_t>(packet[4]);
  if (packet.size() != length + kEnvelope) {
    WriteTrafficLog("radio packet length wrong\n");
    return {};
  }
  if (packet[0] != kStart || packet[kHeader + length] != kEnd || packet[5] != Check(packet.first(5))) {
    WriteTrafficLog("radio packet failed framing/checksum\n");
    return {};
  }
  return RadioPacketContents{static_cast<std::uint8_t>(static_cast<std::uint8_t>(packet[1]) & kTypeMask),
                             static_cast<std::uint8_t>(packet[2]), packet.sliced(kHeader, length).toByteArray()};
}

template <class LinkBase>
RadioTransport<LinkBase>::RadioTransport(const RadioTransportKind& kind) : LinkBase(kind.m_timeouts), m_kind(kind) {
  this->SetConnectingText(LoadResourceString(kind.m_connectingText));
}

template <class LinkBase>
RadioTransport<LinkBase>::~RadioTransport() {
  StopTransport();
}

template <class LinkBase>
void RadioTransport<LinkBase>::StopTransport() {
  // The thread goes first: what the module does while it is closed is no news of the link.
  stopAndWait();
  const std::scoped_lock lock(m_connectLock);
  m_radio.reset();
}

template <class LinkBase>
void RadioTransport<LinkBase>::SendPacket(RadioPacketType type, QByteArrayView payload) {
  const std::uint8_t id = m_nextId.fetch_add(1);
  if (m_radio) m_radio->sendRadioPacket(RadioPacket(static_cast<std::uint8_t>(type), id, payload));
}

template <class LinkBase>
bool RadioTransport<LinkBase>::SendMessage(const SNPMsg& message) {
  const bool acknowledged = (message.GetFlags() & kAcknowledgedDelivery) != 0;
  SendPacket(acknowledged ? RadioPacketType::AcknowledgedMessage : RadioPacketType::Message, message.Write());
  return true;
}

template <class LinkBase>
void RadioTransport<LinkBase>::OnRadioPacket(QByteArrayView packet) {
  const std::optional<RadioPacketContents> contents = ReadRadioPacket(packet);
  if (!contents) return;
  const auto type = static_cast<RadioPacketType>(contents->m_type);
  switch (type) {
    case RadioPacketType::AcknowledgedMessage:
      SendPacket(RadioPacketType::Acknowledgement, QByteArray(1, static_cast<char>(contents->m_id)));
      break;
    case RadioPacketType::Message:
    case RadioPacketType::Acknowledgement:
    case RadioPacketType::Ignored:
      break;
    default:
      WriteTrafficLog("Radio packet contains unknown packet type\n");
      break;
  }
  // A repeated acknowledged packet is acknowledged again, but delivered once.
  const bool deliver = type == RadioPacketType::Message ||
                       (type == RadioPacketType::AcknowledgedMessage && contents->m_id != m_lastRxId);
  if (deliver) this->OnPacketData(contents->m_payload);
  m_lastRxId = contents->m_id;
}

template <class LinkBase>
void RadioTransport<LinkBase>::OnRadioCarrierChange(bool present) {
  if (present && !m_CarrierDetectWorks) {
    m_CarrierDetectWorks = true;
    WriteTrafficLog("SNPRadio: the carrier-detect line works\n");
  }
  m_carrierUp = present;
  m_carrierChangeEvent.set();
}

template <class LinkBase>
void RadioTransport<LinkBase>::OnRadioCtsChange(bool high) {
  if (high) {
    m_ctsTimerArmed = false;
    return;
  }
  if (m_ctsTimerArmed.exchange(true)) return;
  WriteTrafficLog("%s: clear-to-send went low, the timer is armed\n", QString(m_kind.m_name));
  m_ctsLowEvent.set();
}

template <class LinkBase>
void RadioTransport<LinkBase>::OnConnectPacket(QByteArrayView /*frame*/) {
  if (m_CarrierDetectWorks) return;
  m_carrierUp = true;
  m_carrierChangeEvent.set();
}

template <class LinkBase>
void RadioTransport<LinkBase>::OnDisconnectPacket(QByteArrayView /*frame*/) {
  m_onDisconnectEvent.set();
  if (m_CarrierDetectWorks) return;
  m_carrierUp = false;
  m_carrierChangeEvent.set();
}

template <class LinkBase>
void RadioTransport<LinkBase>::OnRadioStreamLost() {
  // What waits on the link, as a registration after the carrier came back, gives up at once: no answer can come any
  // more. The module has quit its own start-up.
  SNP::AbortConnection();
  m_streamLostEvent.set();
}

template <class LinkBase>
void RadioTransport<LinkBase>::CloseRadio() {
  // The link is closed next, whatever the answer.
  std::ignore = this->DeregisterDriverCommand(kDriverOfTheLink, m_kind.m_timeouts.m_deregister);
  if (m_radio) m_radio->Close();
}

template <class LinkBase>
void RadioTransport<LinkBase>::WaitForCarrier() {
  // The wait runs on the program's clock, so that a test of the whole connection need not take its real time.
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(Clock::RealTime(kCarrierWait));
  std::ignore = WaitForFirstEvent({&m_carrierChangeEvent, &m_streamLostEvent}, wait);
  m_carrierChangeEvent.reset();
}

template <class LinkBase>
bool RadioTransport<LinkBase>::Connect(ManualEvent* cancelA, ManualEvent* cancelB) {
  const std::scoped_lock lock(m_connectLock);
  if (!MayConnect()) return false;
  WriteTrafficLog(m_kind.m_connectTrace);
  if (!m_radio) m_radio = MakeRadio();
  m_radio->setRadioPacketConsumer(this);
  m_CarrierDetectWorks = false;
  m_ctsTimerArmed = false;
  m_ctsLowEvent.reset();
  m_streamLostEvent.reset();
  RateSearch& rates = RateSearchOf<LinkBase>();
  if (!m_radio->Initialize(m_radioConfig, rates.m_autoBaud)) {
    WriteTrafficLog("TheCirronetRadio.Init Failed\n");
    if (rates.m_firstInitFailure.exchange(false)) {
      rates.m_autoBaud = true;
      WriteTrafficLog("Next time it will try all possible baud rate.\n");
    } else {
      rates.m_autoBaud = false;
    }
    return false;
  }

  WriteTrafficLog("SNP::Connect initialized...\n");
  const auto cancelled = [](const ManualEvent* event) { return event && event->isSet(); };
  for (int pass = 0; pass < kConnectPasses; ++pass) {
    if (m_onDisconnectEvent.isSet() || m_streamLostEvent.isSet() || cancelled(cancelA) || cancelled(cancelB)) {
      m_onDisconnectEvent.reset();
      CloseRadio();
      return false;
    }
    Clock::Sleep(1ms);
    if (!m_carrierUp) WaitForCarrier();
    // A carrier that comes during the wait is used at once: in the last pass there is no other.
    if (!m_carrierUp) continue;
    if (SNP::Connect(m_kind.m_linkType, RadioStream())) {
      if (!m_CarrierDetectWorks) WriteTrafficLog("%s - CD inactive\n", QString(m_kind.m_name));
      WriteTrafficLog(m_kind.m_connectedTrace);
      m_carrierChangeEvent.reset();
      return startThisThread();
    }
    WriteTrafficLog("SNPRadio: the link did not connect\n");
  }
  WriteTrafficLog("SNPRadio: no carrier\n");
  CloseRadio();
  return false;
}

template <class LinkBase>
void RadioTransport<LinkBase>::threadMain() {
  while (!isClosing()) {
    const int event =
        doWait(kNoLimit, &m_carrierChangeEvent, &m_ctsDisconnectEvent, &m_ctsLowEvent, &m_streamLostEvent);
    if (event == kFirstEvent + 2) {
      // The timer runs out on this thread, which then finds its own expiry.
      m_ctsLowEvent.reset();
      if (doWait(std::chrono::duration<double>(kClearToSendTimeout).count()) == kTimedOut &&
          m_ctsTimerArmed.exchange(false)) {
        WriteTrafficLog("%s: clear-to-send time-out\n", QString(m_kind.m_name));
        m_ctsDisconnectEvent.set();
      }
    } else if (event == kFirstEvent) {
      m_carrierChangeEvent.reset();
      if (!isClosing()) DoRadioCarrierChange(m_carrierUp);
    } else if (event == kFirstEvent + 1) {
      m_ctsDisconnectEvent.reset();
      if (!isClosing()) DropConnection();
    } else if (event == kFirstEvent + 3) {
      m_streamLostEvent.reset();
      WriteTrafficLog("%s: the module's stream has gone\n", QString(m_kind.m_name));
      if (!isClosing()) DropConnection();
    }
  }
}

template <class LinkBase>
void RadioTransport<LinkBase>::DoRadioCarrierChange(bool up) {
  if (!up) {
    if (m_tempDisconnected.exchange(true)) return;
    if (SNPHousekeepingEventConsumer* consumer = this->m_housekeepingConsumer) consumer->OnLyraTempDisconnected();
    WriteTrafficLog("SNP Internal: Temp Disconnect [%s | NoCarrier]\n", QString(m_kind.m_name));
    return;
  }
  if (!m_tempDisconnected.exchange(false)) return;

  constexpr int kRegisteredNow = 1;
  constexpr int kRegisteredBefore = 2;
  constexpr int kInUse = 3;
  for (int attempt = 0; attempt < kRegistrationAttempts && m_carrierUp; ++attempt) {
    int status = 0;
    if (!this->RegisterDriverCommand(kDriverOfTheLink, m_kind.m_timeouts.m_register, status)) continue;
    ConnectMessageConsumer* connecting = this->m_connectConsumer;
    switch (status) {
      case kRegisteredNow:
        // The instrument forgot the driver: the link has to start again.
        DropConnection();
        break;
      case kRegisteredBefore:
        if (SNPHousekeepingEventConsumer* consumer = this->m_housekeepingConsumer) {
          consumer->OnLyraReconnected(kReconnectedCode);
        }
        break;
      case kInUse:
        if (connecting) connecting->ShowConnectionError("Connection failed - instrument in use");
        DropConnection();
        break;
      default:
        if (connecting) connecting->HideConnectingMessage();
        DropConnection();
        break;
    }
    return;
  }
  if (m_carrierUp) {
    WriteTrafficLog("SNPRadio: no registration after the carrier came back\n");
    DropConnection();
  }
}

template <class LinkBase>
void RadioTransport<LinkBase>::DropConnection() {
  stop();
  if (m_radio && m_radio->IsStreamAlive()) CloseRadio();
  if (SNPHousekeepingEventConsumer* consumer = this->m_housekeepingConsumer) consumer->OnLyraDisconnected();
  WriteTrafficLog("SNP Internal: Disconnect [%s | Error]\n", QString(m_kind.m_name));
}

template <class LinkBase>
void RadioTransport<LinkBase>::ResetActiveConnection() {
  WriteTrafficLog("%s::ResetActiveConnection...\n", QString(m_kind.m_name));
  stopAndWait();
  if (!m_radio || !m_radio->IsStreamAlive()) return;
  CloseRadio();
  if (SNPHousekeepingEventConsumer* consumer = this->m_housekeepingConsumer) consumer->OnLyraDisconnected();
  WriteTrafficLog("SNP Internal: Disconnect [%s | Reset]\n", QString(m_kind.m_name));
}

template <class LinkBase>
void RadioTransport<LinkBase>::AbortConnection() {
  WriteTrafficLog("%s::AbortConnection\n", QString(m_kind.m_name));
  if (m_radio) m_radio->Quit();
  SNP::AbortConnection();
}

SNPRadio::SNPRadio()
    : RadioTransport({"SNPRadio", kRadioLink, kRadioTimeouts, "SNP Internal: Connect [SNPRadio]\n",
                      "SNP::Connect SUCCESS\n", kConnectingByRadio}) {}

std::unique_ptr<CirronetModule> SNPRadio::MakeRadio() {
  return std::make_unique<CirronetRadio>();
}

AbstractStream& SNPRadio::RadioStream() {
  return static_cast<CirronetRadio&>(*m_radio);
}

SNPRadio_BtSocket::SNPRadio_BtSocket()
    : RadioTransport({"SNPRadio_BtSocket", kBridgeRadioLink, kBridgeRadioTimeouts,
                      "SNPRadio_BtSocket::Connect() [SNPRadio_BtSocket]\n", "SNPRadio_BtSocket::Connect SUCCESS\n",
                      kConnectingThroughBridge}) {}

std::unique_ptr<CirronetModule> SNPRadio_BtSocket::MakeRadio() {
  return std::make_unique<CirronetRadio_BtSocket>(*this);
}

template class RadioTransport<SNPNonSlip>;
template class RadioTransport<SNPBTSocket>;

}  // namespace instruments
