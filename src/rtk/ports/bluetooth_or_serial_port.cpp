#include "rtk/ports/bluetooth_or_serial_port.h"

#include <optional>

#include "framework/ui/wait_cursor.h"
#include "platform/system/clock.h"
#include "platform/text/code_pages.h"

namespace rtk {
namespace {

using namespace std::chrono_literals;

constexpr auto kWriteRetryPause = 100ms;
constexpr auto kReconnectPause = 500ms;
/// The attempt after which a failing write reconnects.
constexpr int kReconnectAfterAttempt = 4;

// The Bluetooth link hooks of the platform: none here, so they do nothing and report failure.
bool ConnectBluetoothLink(const QString& /*deviceText*/, const QString& /*serviceText*/) {
  return false;
}
void ReleaseBluetoothLink() {}

}  // namespace

CBluetoothOrSerialPort::~CBluetoothOrSerialPort() {
  Close();
}

bool CBluetoothOrSerialPort::OpenOnce() {
  return CSerialPort::Open();
}

bool CBluetoothOrSerialPort::WriteOnce(QByteArrayView bytes) {
  return CSerialPort::Write(bytes);
}

bool CBluetoothOrSerialPort::Open() {
  const std::scoped_lock lock(m_lock);
  return OpenLocked();
}

bool CBluetoothOrSerialPort::OpenLocked() {
  if (IsOpen()) return true;
  std::optional<platform::CWaitCursor> cursor;
  if (m_waitCursor) cursor.emplace();
  const bool hooks = !m_serviceText.isEmpty();
  if (hooks) std::ignore = ConnectBluetoothLink(m_deviceText, m_serviceText);
  // A Bluetooth port often refuses the first opens; the attempts follow one another at once.
  for (unsigned attempt = 0; attempt < m_openAttempts && !IsOpen(); ++attempt) {
    if (OpenOnce()) break;
  }
  if (hooks) ReleaseBluetoothLink();
  return IsOpen();
}

bool CBluetoothOrSerialPort::Close() {
  const std::scoped_lock lock(m_lock);
  return CloseLocked();
}

bool CBluetoothOrSerialPort::CloseLocked() {
  return CSerialPort::Close();
}

qsizetype CBluetoothOrSerialPort::GetBytesAvailable() const {
  return m_suspendReading ? 0 : CSerialPort::GetBytesAvailable();
}

bool CBluetoothOrSerialPort::Write(QByteArrayView bytes) {
  if (!IsOpen()) return false;
  for (int attempt = 1; attempt <= kWriteAttempts; ++attempt) {
    if (WriteOnce(bytes)) return true;
    Clock::Sleep(kWriteRetryPause);
    if (attempt == kReconnectAfterAttempt && !Reopen()) return false;
  }
  return false;
}

bool CBluetoothOrSerialPort::WriteArray(const QByteArray& bytes) {
  return bytes.size() <= kMaxWriteSize && Write(bytes);
}

bool CBluetoothOrSerialPort::WriteText(const QString& text) {
  return text.size() <= kMaxWriteSize && Write(EncodeText(text));
}

bool CBluetoothOrSerialPort::Reopen() {
  const std::scoped_lock lock(m_lock);
  if (!m_reconnectAllowed) return false;
  std::optional<platform::CWaitCursor> cursor;
  if (m_waitCursor) cursor.emplace();
  CloseLocked();
  Clock::Sleep(kReconnectPause);
  if (!OpenLocked()) return false;
  m_reconnected = true;
  return true;
}

bool CBluetoothOrSerialPort::WasReopened(bool clear) {
  const bool reopened = m_reconnected;
  if (clear) m_reconnected = false;
  return reopened;
}

}  // namespace rtk
