#pragma once

#include <atomic>

#include "framework/comm/com_method.h"

namespace framework {

/// A serial COM port.
class CSerialMethod : public CComMethod {
 public:
  ComResult ApplySettings(const CComSettings& settings) override;

  bool IsOpen() const override { return m_device.IsOpen(); }
  ComResult Open() override;
  ComResult Close() override;
  void SetOpenRetries(int retries) override { m_openRetries = retries; }
  int GetOpenRetries() const override { return m_openRetries; }

  void SetTimeout(std::chrono::milliseconds timeout) override;
  std::chrono::milliseconds GetTimeout() const override { return m_timeout; }

  ComResult Purge() override;
  /// Ok as soon as one byte came in time, NoData when none did, NotOpen when the line hung up and was closed for it.
  ComResult Read(std::span<char> buffer, qsizetype& got) override;
  ComResult Write(QByteArrayView bytes) override;
  /// As Read, closes a line that has hung up, for a driver that only asks what has come before it reads.
  qsizetype GetBytesAvailable() override;

  bool SupportsBreak() const override { return true; }
  ComResult SetBreak() override { return ChangeBreak(true); }
  ComResult ClearBreak() override { return ChangeBreak(false); }
  void SetStopBits(StopBits stopBits) override { m_line.stopBits = stopBits; }
  void SetFlowControl(FlowControl flowControl) override { m_line.flowControl = flowControl; }

 protected:
  /// Write asks before its last attempt; true when the link has been made anew.
  [[nodiscard]] virtual bool Reopen() { return false; }
  /// A read found the line hung up. True when the port is closed for it, so that the read reports the port closed.
  [[nodiscard]] virtual bool CloseHungUpLine();
  [[nodiscard]] bool OpenDevice(int portNumber, int attempts);
  /// Reads and drops what has come, until nothing more is waiting.
  void Drain();

 private:
  ComResult ChangeBreak(bool on);

  SerialDevice m_device;
  LineSettings m_line;
  int m_portNumber = 1;
  int m_openRetries = 0;
  std::atomic<std::chrono::milliseconds> m_timeout = kDefaultReadTimeout;
};

/// A Bluetooth device behind a virtual COM port. A write that keeps failing reconnects it.
class CBluetoothComPortMethod : public CSerialMethod {
 public:
  CBluetoothComPortMethod();

  ComResult ApplySettings(const CComSettings& settings) override;
  ComResult Open() override;
  ComResult Purge() override;

  bool SupportsBreak() const override { return false; }
  ComResult SetBreak() override { return ComResult::NotSupported; }
  ComResult ClearBreak() override { return ComResult::NotSupported; }

  void SetAutoReopen(bool on) override { m_autoReopen = on; }
  void SetCloseOnHangUp(bool on) override { m_closeOnHangUp = on; }
  void SetShowWaitCursor(bool show) override { m_showWaitCursor = show; }
  bool GetShowWaitCursor() const override { return m_showWaitCursor; }
  bool WasReopened(bool clear) override { return clear ? m_reopened.exchange(false) : m_reopened.load(); }

 protected:
  bool Reopen() override;
  /// A link that dropped is made anew by the next write, so a read leaves the port to it unless told otherwise.
  bool CloseHungUpLine() override { return m_closeOnHangUp && CSerialMethod::CloseHungUpLine(); }

 private:
  QString m_deviceText;
  std::atomic<bool> m_autoReopen = true;
  std::atomic<bool> m_showWaitCursor = false;
  std::atomic<bool> m_reopened = false;
  std::atomic<bool> m_closeOnHangUp = false;
};

}  // namespace framework
