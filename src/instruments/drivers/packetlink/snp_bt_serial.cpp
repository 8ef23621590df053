#include "instruments/drivers/packetlink/snp_bt_serial.h"

#include "instruments/logs.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr std::uint8_t kDriverOfTheLink = 2;
constexpr SNPTimeouts kBluetoothSerialTimeouts{3000ms, 500ms, 5000ms, 20'000ms};
constexpr auto kKeepAliveInterval = 2000ms;
constexpr auto kSecondInterval = 10'000ms;

}  // namespace

SNP_BtSerial::SNP_BtSerial() : SNPSlip(kBluetoothSerialTimeouts) {}

SNP_BtSerial::~SNP_BtSerial() {
  // The link is closed next, whatever the answer.
  std::ignore = DeregisterDriverCommand(kDriverOfTheLink, kBluetoothSerialTimeouts.m_deregister);
  m_stream.Close();
  m_keepAlive.stopAndWait();
}

bool SNP_BtSerial::Connect(const QString& portName) {
  if (!m_instrument) return false;
  m_stream.setEventSink(this);
  WriteTrafficLog("SNP Internal: Connect [SNP_BtSerial]\n");
  if (!m_stream.Open(portName)) {
    WriteTrafficLog("SNP Internal: Failed [SNP_BtSerial | Open] %s\n", portName);
    return false;
  }
  if (!SNP::Connect(kBluetoothSerialLink, m_stream)) {
    m_stream.Close();
    WriteTrafficLog("SNP Internal: Failed [SNP_BtSerial | Connect]\n");
    return false;
  }
  m_keepAlive.setHandler(this);
  m_keepAlive.setKeepAliveInterval(kKeepAliveInterval);
  m_keepAlive.setSecondInterval(kSecondInterval);
  m_keepAlive.setEnabled(true);
  const bool started = m_keepAlive.startThisThread();
  if (started) WriteTrafficLog("SNP Internal: Started [SNPBtSerial]\n");
  return started;
}

void SNP_BtSerial::onConnDrop(AbstractStream& /*stream*/) {
  WriteTrafficLog("SNP_BtSerial::onConnDrop...\n");
  m_stream.stop();
  if (SNPHousekeepingEventConsumer* consumer = m_housekeepingConsumer) {
    WriteTrafficLog("SNP_BtSerial::onConnDrop...   calling OnLyraDisconnected()\n");
    consumer->OnLyraDisconnected();
  }
  AbortConnection();
  WriteTrafficLog("SNP Internal: Disconnect [SNP_BtSerial | Drop]\n");
}

void SNP_BtSerial::onEvent(std::uint32_t eventMask) {
  if (CarrierDropped(eventMask, m_stream)) onConnDrop(m_stream);
}

void SNP_BtSerial::KeepAliveTimeout() {
  m_keepAlive.stop();
  WriteTrafficLog("SNP Internal: KeepAliveTimeout\n");
  onConnDrop(m_stream);
}

void SNP_BtSerial::ResetActiveConnection() {
  // A stream told to stop has dropped and was reported lost, though its thread may not have ended yet.
  if (m_stream.isDead() || m_stream.isClosing()) return;
  WriteTrafficLog("SNP_BtSerial::ResetActiveConnection          BT serial connection is not dead... \n");
  // The link is closed next, whatever the answer.
  std::ignore = DeregisterDriverCommand(kDriverOfTheLink, kBluetoothSerialTimeouts.m_deregister);
  m_stream.Close();
  if (SNPHousekeepingEventConsumer* consumer = m_housekeepingConsumer) consumer->OnLyraDisconnected();
  WriteTrafficLog("SNP Internal: Disconnect [SNP_BtSerial | Reset]\n");
}

}  // namespace instruments
