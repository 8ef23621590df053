#pragma once

#include <mutex>

#include <QString>

#include "framework/comm/serial_port.h"
#include "rtk/namespace.h"

namespace rtk {

/// A COM port that may be a plain serial port or a Bluetooth serial port, which often fails to open or write on the
/// first try: it opens with several attempts, writes with retries and one reconnection, and can hide what comes in.
/// Used by the links that talk to a device of their own. Opening, closing and reconnecting hold the port's lock;
/// reads and writes do not.
class CBluetoothOrSerialPort : public framework::CSerialPort {
 public:
  static constexpr unsigned kDefaultOpenAttempts = 5;
  static constexpr int kWriteAttempts = 5;

  ~CBluetoothOrSerialPort() override;

  [[nodiscard]] bool Open() override;
  bool Close() override;
  /// 0 while reading is suspended.
  [[nodiscard]] qsizetype GetBytesAvailable() const override;

  [[nodiscard]] bool Write(QByteArrayView bytes) override;
  [[nodiscard]] bool WriteByte(std::uint8_t byte) override { return Write(QByteArrayView(&byte, 1)); }
  [[nodiscard]] bool WriteArray(const QByteArray& bytes) override;
  [[nodiscard]] bool WriteText(const QString& text) override;

  /// Closes, waits half a second and opens again. False when reconnection is not allowed.
  [[nodiscard]] bool Reopen();
  /// Whether a reconnection has succeeded; the mark is cleared when asked.
  [[nodiscard]] bool WasReopened(bool clear);
  void SuspendReadCount(bool suspend) { m_suspendReading = suspend; }
  void SetReconnectAllowed(bool allowed) { m_reconnectAllowed = allowed; }
  void SetOpenAttempts(unsigned attempts) { m_openAttempts = attempts; }
  void SetShowWaitCursor(bool show) { m_waitCursor = show; }

  /// The text given to the Bluetooth link hooks.
  void SetDeviceText(const QString& text) { m_deviceText = text; }
  /// When not empty, the Bluetooth link hooks run around opening.
  void SetServiceText(const QString& text) { m_serviceText = text; }

 protected:
  /// One attempt at the device; the attempts of Open and Write each call these.
  [[nodiscard]] virtual bool OpenOnce();
  [[nodiscard]] virtual bool WriteOnce(QByteArrayView bytes);

 private:
  [[nodiscard]] bool OpenLocked();
  bool CloseLocked();

  std::recursive_mutex m_lock;
  bool m_suspendReading = false;
  QString m_deviceText;
  QString m_serviceText;
  bool m_reconnected = false;
  bool m_reconnectAllowed = true;
  unsigned m_openAttempts = kDefaultOpenAttempts;
  bool m_waitCursor = true;
};

}  // namespace rtk
