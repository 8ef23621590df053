#include "instruments/drivers/packetlink/snp_radio.h"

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
constexpr SNPTimeouts kRadioTimeouts{4000ms, 500ms, 2000ms, 20'000ms};

/// The rate search of the module's start-up: after a first failure of the process it tries the slower rate too.
std::atomic<bool> g_autoBaud = false;
std::atomic<bool> g_firstInitFailure = true;

char Check(QByteArrayView header) {
  char check = 0;
  for (const char byte : header) check ^= byte;
  return check;
}

}  // namespace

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

SNPRadio::SNPRadio() : SNPNonSlip(kRadioTimeouts) {}

SNPRadio::~SNPRadio() {
  {
    const std::scoped_lock lock(m_connectLock);
    m_radio.reset();
  }
  stopAndWait();
}

void SNPRadio::SendPacket(RadioPacketType type, QByteArrayView payload) {
  const std::uint8_t id = m_nextId.fetch_add(1);
  if (m_radio) m_radio->sendRadioPacket(RadioPacket(static_cast<std::uint8_t>(type), id, payload));
}

bool SNPRadio::SendMessage(const SNPMsg& message) {
  const bool acknowledged = (message.GetFlags() & kAcknowledgedDelivery) != 0;
  SendPacket(acknowledged ? RadioPacketType::AcknowledgedMessage : RadioPacketType::Message, message.Write());
  return true;
}

void SNPRadio::OnRadioPacket(QByteArrayView packet) {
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
  if (deliver) OnPacketData(contents->m_payload);
  m_lastRxId = contents->m_id;
}

void SNPRadio::OnRadioCarrierChange(bool present) {
  if (present && !m_CarrierDetectWorks) {
    m_CarrierDetectWorks = true;
    WriteTrafficLog("SNPRadio: the carrier-detect line works\n");
  }
  m_carrierUp = present;
  m_carrierChangeEvent.set();
}

void SNPRadio::OnRadioCtsChange(bool /*high*/) {
  // The port's lines reach no thread that could time a clear-to-send drop, so a drop is left to the carrier and to
  // the requests' time-outs.
}

void SNPRadio::OnConnectPacket(QByteArrayView /*frame*/) {
  if (m_CarrierDetectWorks) return;
  m_carrierUp = true;
  m_carrierChangeEvent.set();
}

void SNPRadio::OnDisconnectPacket(QByteArrayView /*frame*/) {
  m_onDisconnectEvent.set();
  if (m_CarrierDetectWorks) return;
  m_carrierUp = false;
  m_carrierChangeEvent.set();
}

void SNPRadio::CloseRadio() {
  std::ignore = DeregisterDriverCommand(kDriverOfTheLink, kRadioTimeouts.m_deregister);
  if (m_radio) m_radio->Close();
}

bool SNPRadio::Connect(ManualEvent* cancelA, ManualEvent* cancelB) {
  const std::scoped_lock lock(m_connectLock);
  WriteTrafficLog("SNP Internal: Connect [SNPRadio]\n");
  if (!m_radio) m_radio = std::make_unique<CirronetRadio>();
  m_radio->setRadioPacketConsumer(this);
  m_CarrierDetectWorks = false;
  if (!m_radio->Initialize(m_radioConfig, g_autoBaud)) {
    WriteTrafficLog("TheCirronetRadio.Init Failed\n");
    if (g_firstInitFailure.exchange(false)) {
      g_autoBaud = true;
      WriteTrafficLog("Next time it will try all possible baud rate.\n");
    } else {
      g_autoBaud = false;
    }
    return false;
  }

  WriteTrafficLog("SNP::Connect initialized...\n");
  const auto cancelled = [](const ManualEvent* event) { return event && event->isSet(); };
  for (int pass = 0; pass < kConnectPasses; ++pass) {
    if (m_onDisconnectEvent.isSet() || cancelled(cancelA) || cancelled(cancelB)) {
      m_onDisconnectEvent.reset();
      CloseRadio();
      return false;
    }
    Clock::Sleep(1ms);
    if (!m_carrierUp) {
      std::ignore = WaitForFirstEvent({&m_carrierChangeEvent}, kCarrierWait);
      m_carrierChangeEvent.reset();
      continue;
    }
    if (SNP::Connect(kRadioLink, *m_radio)) {
      if (!m_CarrierDetectWorks) WriteTrafficLog("SNPRadio - CD inactive\n");
      WriteTrafficLog("SNP::Connect SUCCESS\n");
      m_carrierChangeEvent.reset();
      return startThisThread();
    }
    WriteTrafficLog("SNPRadio: the link did not connect\n");
  }
  WriteTrafficLog("SNPRadio: no carrier\n");
  CloseRadio();
  return false;
}

void SNPRadio::threadMain() {
  while (!isClosing()) {
    const int event = doWait(kNoLimit, &m_carrierChangeEvent, &m_ctsDisconnectEvent);
    if (event == kFirstEvent) {
      m_carrierChangeEvent.reset();
      if (!isClosing()) DoRadioCarrierChange(m_carrierUp);
    } else if (event == kFirstEvent + 1) {
      m_ctsDisconnectEvent.reset();
      if (!isClosing()) DropConnection();
    }
  }
}

void SNPRadio::DoRadioCarrierChange(bool up) {
  if (!up) {
    if (m_tempDisconnected.exchange(true)) return;
    if (SNPHousekeepingEventConsumer* consumer = m_housekeepingConsumer) consumer->OnLyraTempDisconnected();
    WriteTrafficLog("SNP Internal: Temp Disconnect [SNPRadio | NoCarrier]\n");
    return;
  }
  if (!m_tempDisconnected.exchange(false)) return;

  constexpr int kRegisteredNow = 1;
  constexpr int kRegisteredBefore = 2;
  constexpr int kInUse = 3;
  for (int attempt = 0; attempt < kRegistrationAttempts && m_carrierUp; ++attempt) {
    int status = 0;
    if (!RegisterDriverCommand(kDriverOfTheLink, kRadioTimeouts.m_register, status)) continue;
    ConnectMessageConsumer* connecting = m_connectConsumer;
    switch (status) {
      case kRegisteredNow:
        // The instrument forgot the driver: the link has to start again.
        DropConnection();
        break;
      case kRegisteredBefore:
        if (SNPHousekeepingEventConsumer* consumer = m_housekeepingConsumer) {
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

void SNPRadio::DropConnection() {
  stop();
  if (m_radio && !m_radio->isDead()) CloseRadio();
  if (SNPHousekeepingEventConsumer* consumer = m_housekeepingConsumer) consumer->OnLyraDisconnected();
  WriteTrafficLog("SNP Internal: Disconnect [SNPRadio | Error]\n");
}

void SNPRadio::ResetActiveConnection() {
  WriteTrafficLog("SNPRadio::ResetActiveConnection...\n");
  stopAndWait();
  if (!m_radio || m_radio->isDead()) return;
  CloseRadio();
  if (SNPHousekeepingEventConsumer* consumer = m_housekeepingConsumer) consumer->OnLyraDisconnected();
  WriteTrafficLog("SNP Internal: Disconnect [SNPRadio | Reset]\n");
}

void SNPRadio::AbortConnection() {
  WriteTrafficLog("SNPRadio::AbortConnection\n");
  if (m_radio) m_radio->Quit();
  SNP::AbortConnection();
}

}  // namespace instruments
