#include "instruments/drivers/packetlink/snp_serial.h"

#include "instruments/logs.h"
#include "platform/system/clock.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr std::uint8_t kDriverOfTheLink = 2;
constexpr int kSerialLink = 0;
constexpr SNPTimeouts kSerialTimeouts{3000ms, 500ms, 1000ms, 10'000ms};
constexpr auto kLockRetry = 1ms;

}  // namespace

SNPSerial::SNPSerial() : SNPSlip(kSerialTimeouts) {}

SNPSerial::~SNPSerial() {
  WriteTrafficLog("SNPSerial::~SNPSerial...\n");
  const std::scoped_lock lock(m_lock);
  if (m_stream) {
    // The link is closed next, whatever the answer.
    std::ignore = DeregisterDriverCommand(kDriverOfTheLink, kSerialTimeouts.m_deregister);
    CloseStream();
    m_stream.reset();
  }
}

void SNPSerial::CloseStream() {
  m_closingStream = true;
  m_stream->Close();
  m_closingStream = false;
}

std::unique_lock<std::recursive_mutex> SNPSerial::LockUnlessClosing() {
  std::unique_lock lock(m_lock, std::defer_lock);
  while (!lock.try_lock()) {
    if (m_closingStream) return lock;
    Clock::Sleep(kLockRetry);
  }
  return lock;
}

bool SNPSerial::Connect(const QString& portName) {
  WriteTrafficLog("SNPSerial::Connect...\n");
  const std::scoped_lock lock(m_lock);
  if (m_stream) {
    // The link is closed next, whatever the answer.
    std::ignore = DeregisterDriverCommand(kDriverOfTheLink, kSerialTimeouts.m_deregister);
    CloseStream();
    m_stream.reset();
  }
  m_stream = std::make_unique<OverlappedComStream>();
  m_stream->setEventSink(this);
  WriteTrafficLog("SNP Internal: Connect [SNPSerial] m_pSerialStream=%lx\n",
                  static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(m_stream.get())));
  if (!m_stream->Open(portName)) {
    WriteTrafficLog("SNP Internal: Failed [SNPSerial | Open] %s\n", portName);
    return false;
  }
  if (!SNP::Connect(kSerialLink, *m_stream)) {
    WriteTrafficLog("SNP Internal: Failed [SNPSerial | Connect]\n");
    return false;
  }
  WriteTrafficLog("SNP Internal: Started [SNPSerial]\n");
  return true;
}

void SNPSerial::onConnDrop(AbstractStream& /*stream*/) {
  WriteTrafficLog("SNPSerial::onConnDrop...\n");
  DropConnection();
}

void SNPSerial::onEvent(std::uint32_t eventMask) {
  if ((eventMask & line_event::kCarrierDetect) == 0) return;
  WriteTrafficLog("SNPSerial::onEvent... EV_RLSD\n");
  const std::unique_lock lock = LockUnlessClosing();
  if (lock && m_stream && CarrierDropped(eventMask, *m_stream)) onConnDrop(*m_stream);
}

void SNPSerial::DropConnection() {
  // A stream that is being closed ends no link of its own: its closer tells what it closes.
  if (m_closingStream) return;
  // The link's waits end first: a connect or a reset that holds the lock meanwhile gives it up at once.
  AbortConnection();
  {
    const std::unique_lock lock = LockUnlessClosing();
    if (!lock) return;
    if (m_stream) m_stream->stop();
    if (SNPHousekeepingEventConsumer* consumer = m_housekeepingConsumer) {
      WriteTrafficLog("SNPSerial::onConnDrop...   calling OnLyraDisconnected()\n");
      consumer->OnLyraDisconnected();
    }
  }
  WriteTrafficLog("SNP Internal: Disconnect [SNPSerial | Drop]\n");
}

void SNPSerial::KeepAliveTimeout() {
  m_keepAlive.stop();
  WriteTrafficLog("SNP Internal: KeepAliveTimeout\n");
  DropConnection();
}

void SNPSerial::ResetActiveConnection() {
  WriteTrafficLog("SNPSerial::ResetActiveConnection...\n");
  const std::scoped_lock lock(m_lock);
  // A stream told to stop has dropped and was reported lost, though its thread may not have ended yet.
  if (!m_stream || m_stream->isDead() || m_stream->isClosing()) return;
  WriteTrafficLog("SNPSerial::ResetActiveConnection            serial connection is not dead...\n");
  // The link is closed next, whatever the answer.
  std::ignore = DeregisterDriverCommand(kDriverOfTheLink, kSerialTimeouts.m_deregister);
  CloseStream();
  if (SNPHousekeepingEventConsumer* consumer = m_housekeepingConsumer) consumer->OnLyraDisconnected();
  WriteTrafficLog("SNP Internal: Disconnect [SNPSerial | Reset]\n");
}

}  // namespace instruments
