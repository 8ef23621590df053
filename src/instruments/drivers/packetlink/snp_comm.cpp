#include "instruments/drivers/packetlink/snp_comm.h"

#include <algorithm>
#include <chrono>

#include "instruments/drivers/packetlink/snp_bt_serial.h"
#include "instruments/drivers/packetlink/snp_bt_socket.h"
#include "instruments/drivers/packetlink/snp_radio.h"
#include "instruments/drivers/packetlink/snp_serial.h"
#include "instruments/drivers/packetlink/snp_usb.h"
#include "instruments/logs.h"
#include "platform/system/clock.h"

namespace instruments {
namespace {

constexpr qsizetype kAddressDigits = 12;
constexpr int kHexadecimal = 16;
/// How often a send looks again whether the link it waits for is still connected.
constexpr std::chrono::milliseconds kLinksBusyRetry{5};

}  // namespace

SNPComm::SNPComm() : m_usb(std::make_unique<SNPUSB>()) {}

SNPComm::~SNPComm() {
  WriteTrafficLog("SNPComm::~SNPComm...\n");
  m_instrument = nullptr;
  DeleteAll();
  m_usb.reset();
}

void SNPComm::GiveConsumers(LyraCommsLayer& transport) const {
  transport.SetMessageConsumer(m_messageConsumer);
  transport.SetConnectMessageConsumer(m_connectConsumer);
  transport.SetHousekeepingConsumer(m_housekeepingConsumer);
}

void SNPComm::SetConsumers(CInstrument* instrument, SNPMessageConsumer* messages, ConnectMessageConsumer* connecting,
                           SNPHousekeepingEventConsumer* housekeeping) {
  m_instrument = instrument;
  m_messageConsumer = messages;
  m_connectConsumer = connecting;
  m_housekeepingConsumer = housekeeping;
  if (m_serial) GiveConsumers(*m_serial);
  GiveConsumers(*m_usb);
  if (m_bluetoothSerial) {
    GiveConsumers(*m_bluetoothSerial);
    m_bluetoothSerial->SetOwningInstrument(instrument);
  }
  if (m_bluetoothSocket) {
    GiveConsumers(*m_bluetoothSocket);
    m_bluetoothSocket->SetOwningInstrument(instrument);
  }
  if (m_radio) GiveConsumers(*m_radio);
  if (m_bridgeRadio) {
    GiveConsumers(*m_bridgeRadio);
    m_bridgeRadio->SetOwningInstrument(instrument);
  }
}

bool SNPComm::Connect(LinkType type, const QString& text, const QString& pin) {
  switch (type) {
    case LinkType::SNP_SERIAL:
      if (text.isEmpty()) return false;
      WriteTrafficLog("SNPComm::Connect... SNP_SERIAL\n");
      break;
    case LinkType::SNP_BT:
      if (!text.contains("COM")) return false;
      WriteTrafficLog("SNPComm::Connect... SNP_BT\n");
      break;
    case LinkType::SNP_BT_SOCKET:
      if (text.isEmpty()) return false;
      WriteTrafficLog("SNPComm::Connect... SNP_BT_SOCKET\n");
      break;
    default:
      return false;
  }

  bool connected = false;
  {
    const std::scoped_lock lock(m_lock);
    m_activeLinkType = type;
    m_connectionText = text;
    if (type == LinkType::SNP_SERIAL) {
      m_serial.reset();
      m_serial = std::make_unique<SNPSerial>();
      GiveConsumers(*m_serial);
      connected = m_serial->Connect(text);
    } else if (type == LinkType::SNP_BT) {
      m_bluetoothSerial.reset();
      m_bluetoothSerial = std::make_unique<SNP_BtSerial>();
      GiveConsumers(*m_bluetoothSerial);
      m_bluetoothSerial->SetOwningInstrument(m_instrument);
      connected = m_bluetoothSerial->Connect(text);
    } else {
      m_bluetoothSocket.reset();
      m_bluetoothSocket = std::make_unique<SNPBTSocket>();
      GiveConsumers(*m_bluetoothSocket);
      m_bluetoothSocket->SetOwningInstrument(m_instrument);
      // A text without an address gives none, and the socket then fails to open.
      connected = m_bluetoothSocket->Connect(BluetoothAddressOfText(text).value_or(0), pin);
    }
  }
  m_connected = connected;
  return connected;
}

bool SNPComm::Connect(const RadioConnectRequest& request) {
  const LinkType type = request.m_linkType;
  if (type != LinkType::SNP_RADIO && type != LinkType::SNP_USB && type != LinkType::SNP_NONE &&
      type != LinkType::SNP_RADIO_BT_SOCKET) {
    return false;
  }
  m_activeLinkType = type;
  m_connectionText.clear();
  RadioLinkConfig config;
  config.RadioPort = request.m_radioPort;
  config.RadioChannel = request.m_radioChannel;
  config.LockoutKey = request.m_lockoutKey;
  config.useRadioPort = request.m_useRadioPort;
  config.UseMorwickBridge = request.m_useBridge;
  config.bridgeName = request.m_bridgeName;
  config.btAddress = request.m_bridgeAddress;
  config.btPin = request.m_bridgePin;

  bool connected = false;
  if (type == LinkType::SNP_RADIO) {
    WriteTrafficLog("SNPComm::Connect... SNP_RADIO\n");
    const std::scoped_lock lock(m_lock);
    m_radio.reset();
    m_radio = std::make_unique<SNPRadio>();
    GiveConsumers(*m_radio);
    m_radio->setRadioConfig(config);
    connected = m_radio->Connect(request.m_cancelA, request.m_cancelB);
  } else if (type == LinkType::SNP_USB) {
    WriteTrafficLog("SNPComm::Connect... SNP_USB\n");
    const std::scoped_lock lock(m_lock);
    connected = m_usb->Connect();
    GiveConsumers(*m_usb);
  } else if (type == LinkType::SNP_RADIO_BT_SOCKET) {
    WriteTrafficLog("SNPComm::Connect... SNP_RADIO_BT_SOCKET\n");
    const std::scoped_lock lock(m_lock);
    m_bridgeRadio.reset();
    m_bridgeRadio = std::make_unique<SNPRadio_BtSocket>();
    m_bridgeRadio->SetOwningInstrument(m_instrument);
    GiveConsumers(*m_bridgeRadio);
    m_bridgeRadio->setRadioConfig(config);
    if (!request.m_bridgeName.isEmpty() && request.m_useRadioPort) {
      connected = m_bridgeRadio->Connect(request.m_cancelA, request.m_cancelB);
    }
  }
  m_connected = connected;
  return connected;
}

LyraCommsLayer* SNPComm::ActiveTransport() const {
  switch (m_activeLinkType) {
    case LinkType::SNP_SERIAL:
      return m_serial.get();
    case LinkType::SNP_BT:
      return m_bluetoothSerial.get();
    case LinkType::SNP_BT_SOCKET:
      return m_bluetoothSocket.get();
    case LinkType::SNP_RADIO:
      return m_radio.get();
    case LinkType::SNP_RADIO_BT_SOCKET:
      return m_bridgeRadio.get();
    case LinkType::SNP_USB:
      return m_usb.get();
    default:
      return nullptr;
  }
}

QString SNPComm::UsbDeviceName() const {
  return m_usb->DeviceName();
}

bool SNPComm::SendData(std::uint8_t priority, std::uint8_t addressee, std::uint8_t sender,
                       const QByteArray& fiMessage) {
  if (!m_connected) return false;
  // The link may be torn down from another thread while this sends, a pulled cable's reset deleting its transport:
  // the send holds the links for as long as it uses one. A link that is no longer connected is not waited for, as
  // its teardown may be waiting on the thread that sends.
  std::unique_lock lock(m_lock, std::defer_lock);
  while (!lock.try_lock()) {
    if (!m_connected) return false;
    Clock::Sleep(kLinksBusyRetry);
  }
  if (!m_connected) return false;
  LyraCommsLayer* transport = ActiveTransport();
  if (!transport) return false;
  SNPMsg message;
  message.SetFlags(priority);
  message.SetAddressee(addressee);
  message.SetSender(sender);
  message.SetData(fiMessage);
  return transport->SendMessage(message);
}

void SNPComm::ResetActiveConnection() {
  if (!m_connected) return;
  WriteTrafficLog("SNPComm::ResetActiveConnection...\n");
  if (LyraCommsLayer* transport = ActiveTransport()) transport->ResetActiveConnection();
  m_connected = false;
}

void SNPComm::DeleteAll() {
  WriteTrafficLog("SNPComm::DeleteAll...\n");
  const std::scoped_lock lock(m_lock);
  m_radio.reset();
  m_bridgeRadio.reset();
  m_bluetoothSerial.reset();
  m_bluetoothSocket.reset();
  m_serial.reset();
}

std::optional<std::uint64_t> BluetoothAddressOfText(const QString& text) {
  const qsizetype open = text.indexOf('(');
  if (open < 0) return {};
  const QString digits = text.mid(open + 1, kAddressDigits);
  const qsizetype after = open + 1 + kAddressDigits;
  if (digits.size() != kAddressDigits || (after < text.size() && text[after] != ')')) return {};
  bool parsed = false;
  const std::uint64_t address = digits.toULongLong(&parsed, kHexadecimal);
  // toULongLong takes a sign and blanks, which an address has not.
  const bool allHex = std::ranges::all_of(digits, [](QChar digit) {
    const QChar lower = digit.toLower();
    return (lower >= '0' && lower <= '9') || (lower >= 'a' && lower <= 'f');
  });
  if (!parsed || !allHex) return {};
  return address;
}

}  // namespace instruments
