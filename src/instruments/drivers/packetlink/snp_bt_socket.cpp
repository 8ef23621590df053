#include "instruments/drivers/packetlink/snp_bt_socket.h"

#include "instruments/logs.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr std::uint8_t kDriverOfTheLink = 2;
constexpr int kBluetoothSocketLink = 5;
constexpr SNPTimeouts kBluetoothSocketTimeouts{3000ms, 500ms, 5000ms, 20'000ms};
constexpr auto kConnectionWait = 30'000ms;
constexpr auto kKeepAliveInterval = 5000ms;
constexpr auto kSecondInterval = 5000ms;
constexpr char kKeepAlivePacket = static_cast<char>(0xFF);

}  // namespace

SNPBTSocket::SNPBTSocket() : SNPSlip(kBluetoothSocketTimeouts) {}

SNPBTSocket::SNPBTSocket(const SNPTimeouts& timeouts) : SNPSlip(timeouts) {}

SNPBTSocket::~SNPBTSocket() {
  if (m_stream.IsConnected()) {
    // The link is closed next, whatever the answer.
    std::ignore = DeregisterDriverCommand(kDriverOfTheLink, kBluetoothSocketTimeouts.m_deregister);
  }
  m_stream.setEventSink(nullptr);
  m_stream.Close();
  m_keepAlive.stopAndWait();
}

bool SNPBTSocket::OpenSocket(platform::BluetoothAddress address, const QString& pin) {
  m_connected.reset();
  m_stream.setEventSink(this);
  if (!m_stream.Open(address, pin)) return false;
  return WaitForFirstEvent({&m_connected}, kConnectionWait).has_value();
}

bool SNPBTSocket::StartKeepAlive() {
  m_keepAlive.setHandler(this);
  m_keepAlive.setKeepAliveInterval(kKeepAliveInterval);
  m_keepAlive.setSecondInterval(kSecondInterval);
  m_keepAlive.setEnabled(true);
  return m_keepAlive.startThisThread();
}

bool SNPBTSocket::Connect(platform::BluetoothAddress address, const QString& pin) {
  if (!m_instrument) return false;
  const std::scoped_lock lock(m_lock);
  if (!OpenSocket(address, pin)) return false;
  // The link's first packet wakes the instrument's end, so the stream is attached before the connect attaches it.
  AttachStream(m_stream);
  // The connect below fails on a dead socket.
  std::ignore = SendBytes(QByteArray(1, kKeepAlivePacket));
  if (!SNP::Connect(kBluetoothSocketLink, m_stream)) {
    m_stream.setEventSink(nullptr);
    m_stream.Close();
    return false;
  }
  return StartKeepAlive();
}

bool SNPBTSocket::OpenBridge(platform::BluetoothAddress address, const QString& pin) {
  if (!m_instrument) return false;
  const std::scoped_lock lock(m_lock);
  if (!OpenSocket(address, pin)) return false;
  // The bridge speaks no link layer; the stream is attached for the packets that are sent through it.
  AttachStream(m_stream);
  // The keep-alive finds a dead socket.
  std::ignore = SendBytes(QByteArray(1, kKeepAlivePacket));
  return StartKeepAlive();
}

void SNPBTSocket::onConnection(AbstractStream& /*stream*/) {
  m_connected.set();
}

void SNPBTSocket::onConnDrop(AbstractStream& /*stream*/) {
  // A connection being made gives up at once: nothing more can be answered. Each connection has a link of its own.
  AbortConnection();
  m_stream.stop();
  if (SNPHousekeepingEventConsumer* consumer = m_housekeepingConsumer) consumer->OnLyraDisconnected();
}

void SNPBTSocket::SendKeepAlive() {
  // A keep-alive that goes unanswered drops the connection in KeepAliveTimeout.
  std::ignore = SendBytes(QByteArray(1, kKeepAlivePacket));
}

void SNPBTSocket::KeepAliveTimeout() {
  m_keepAlive.stop();
  onConnDrop(m_stream);
}

void SNPBTSocket::ResetActiveConnection() {
  if (m_stream.IsConnected()) {
    // The link is closed next, whatever the answer.
    std::ignore = DeregisterDriverCommand(kDriverOfTheLink, kBluetoothSocketTimeouts.m_deregister);
    m_keepAlive.stop();
  }
  m_stream.setEventSink(nullptr);
  m_stream.Close();
  if (SNPHousekeepingEventConsumer* consumer = m_housekeepingConsumer) consumer->OnLyraDisconnected();
}

}  // namespace instruments
