/*
 * Drives a COM port through one device object, and in a second variant finds the port number from
 * a Bluetooth address at each open. Both share the read and write paths and differ in two virtual
 * steps: Reopen, which Write calls before its last attempt, and CloseHungUpLine, which decides
 * whether a dead line is closed. Write refuses a closed port, so a link can only be made anew by a
 * write while its port still counts as open.
 */
#include "framework/comm/serial_method.h"

#include <array>

#include <QCursor>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QThread>

#include "framework/comm/device_text.h"
#include "platform/ports/bluetooth.h"
#include "platform/system/clock.h"

namespace framework {
namespace {

using namespace std::chrono_literals;

constexpr auto kSettleTime = 10ms;
constexpr auto kWriteRetryPause = 100ms;
constexpr auto kReconnectPause = 500ms;
constexpr int kWriteAttempts = 5;
constexpr int kBluetoothOpenAttempts = 4;
constexpr std::size_t kDrainChunk = 512;

// Qt allows cursor changes only on the thread of a GUI application; the cast gives null when there
// is no application or it has no GUI.
bool MayChangeCursor() {
  const auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  return application != nullptr && QThread::currentThread() == application->thread();
}

}  // namespace

ComResult CSerialMethod::ApplySettings(const CComSettings& settings) {
  m_portNumber = settings.portNumber;
  m_line.baudRate = settings.baudRate;
  m_line.parity = settings.parity;
  m_line.dataBits = settings.dataBits;
  // Stop bits and flow control are only stored by their setters, so they reach an open device
  // here, along with the rest of the line settings.
  m_device.Configure(m_line);
  return ComResult::Ok;
}

ComResult CSerialMethod::Open() {
  if (IsOpen()) return ComResult::Ok;
  // Retries come on top of the first try: 0 retries make one attempt.
  if (!OpenDevice(m_portNumber, m_openRetries + 1)) return ComResult::CannotOpen;
  Clock::Sleep(kSettleTime);
  Purge();
  return ComResult::Ok;
}

bool CSerialMethod::OpenDevice(int portNumber, int attempts) {
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (m_device.Open(portNumber, m_line)) return true;
  }
  return false;
}

ComResult CSerialMethod::Close() {
  return m_device.Close() ? ComResult::Ok : ComResult::CloseFailed;
}

void CSerialMethod::SetTimeout(std::chrono::milliseconds timeout) {
  m_timeout = std::max(timeout, kMinimumReadTimeout);
}

ComResult CSerialMethod::Purge() {
  if (!IsOpen()) return ComResult::NotOpen;
  return m_device.DiscardInput() ? ComResult::Ok : ComResult::PurgeFailed;
}

ComResult CSerialMethod::Read(std::span<char> buffer, qsizetype& got) {
  got = 0;
  if (!IsOpen()) return ComResult::NotOpen;
  if (buffer.empty()) return ComResult::Ok;
  const std::optional<qsizetype> read = m_device.Read(buffer, m_timeout);
  // No value means the read failed, while 0 means that nothing came in time. A Bluetooth port not
  // told to close on a hang-up falls through to NoData and stays open for the next write to
  // reconnect.
  if (!read && CloseHungUpLine()) return ComResult::NotOpen;
  got = read.value_or(0);
  return got > 0 ? ComResult::Ok : ComResult::NoData;
}

qsizetype CSerialMethod::GetBytesAvailable() {
  const qsizetype available = m_device.BytesAvailable();
  // The line is checked only once the queue is empty, so bytes that came before the hang-up can
  // still be read.
  if (available == 0 && m_device.HasHungUp()) std::ignore = CloseHungUpLine();
  return available;
}

bool CSerialMethod::CloseHungUpLine() {
  // The cable was pulled or the adapter taken out: nothing more will come. The port is closed as a failed write
  // closes it, so that whoever waits on it for a reply learns at once that the instrument has gone.
  std::ignore = Close();
  return true;
}

ComResult CSerialMethod::Write(QByteArrayView bytes) {
  if (!IsOpen()) return ComResult::NotOpen;
  std::optional<qsizetype> written;
  for (int attempt = 1; attempt <= kWriteAttempts; ++attempt) {
    // The plain port's Reopen returns false, so it writes four times at most; a Bluetooth port
    // makes its fifth write over the new link.
    if (attempt == kWriteAttempts && !Reopen()) break;
    written = m_device.Write(bytes);
    if (written == bytes.size()) return ComResult::Ok;
    Clock::Sleep(kWriteRetryPause);
  }
  // The last write decides: a short count gives Timeout, no count WriteFailed. When Reopen fails,
  // that is the fourth write.
  return written ? ComResult::Timeout : ComResult::WriteFailed;
}

ComResult CSerialMethod::ChangeBreak(bool on) {
  if (!IsOpen()) return ComResult::NotOpen;
  return m_device.SetBreak(on) ? ComResult::Ok : ComResult::BreakUnchanged;
}

CBluetoothComPortMethod::CBluetoothComPortMethod() {
  CSerialMethod::SetOpenRetries(kBluetoothOpenAttempts);
}

ComResult CBluetoothComPortMethod::ApplySettings(const CComSettings& settings) {
  m_deviceText = settings.deviceText;
  return ComResult::Ok;
}

ComResult CBluetoothComPortMethod::Open() {
  if (IsOpen()) return ComResult::Ok;
  const auto endpoint = ParseBluetoothAddress(m_deviceText);
  if (!endpoint || !Bluetooth().IsRadioAvailable()) return ComResult::CannotOpen;
  const auto portNumber = Bluetooth().BoundPort(endpoint->address);
  return portNumber && OpenDevice(*portNumber, GetOpenRetries()) ? ComResult::Ok : ComResult::CannotOpen;
}

void CSerialMethod::Drain() {
  std::array<char, kDrainChunk> chunk{};
  // A failed read counts as 0, so a lost port ends the loop as an empty queue does.
  while (m_device.Read(chunk, 0ms).value_or(0) > 0) {
  }
}

ComResult CBluetoothComPortMethod::Purge() {
  if (!IsOpen()) return ComResult::NotOpen;
  // A virtual port of the Bluetooth stack may not honour a purge of its queue; reading it empty works on every one.
  Drain();
  return ComResult::BreakUnchanged;
}

bool CBluetoothComPortMethod::Reopen() {
  if (!m_autoReopen) return false;
  // Decided once, so that setting and restoring the cursor stay paired even if the flag changes
  // during the reconnect.
  const bool showCursor = m_showWaitCursor && MayChangeCursor();
  if (showCursor) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const auto restoreCursor = qScopeGuard([showCursor] {
    if (showCursor) QGuiApplication::restoreOverrideCursor();
  });

  // Without this, Open would find the port open and return Ok without reconnecting.
  Close();
  Clock::Sleep(kReconnectPause);
  if (Open() != ComResult::Ok) return false;
  m_reopened = true;
  return true;
}

}  // namespace framework
