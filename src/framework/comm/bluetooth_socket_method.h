#pragma once

#include <atomic>

#include "framework/comm/com_method.h"
#include "framework/comm/polling_thread.h"
#include "framework/containers/circular_buffer.h"
#include "platform/ports/bluetooth.h"

namespace framework {

/// A Bluetooth device behind an RFCOMM socket. A thread of its own moves what arrives into a ring, where the newest
/// bytes displace the oldest, and closes the socket when the peer has gone.
class CBluetoothSocketMethod : public CComMethod {
 public:
  CBluetoothSocketMethod();

  ComResult ApplySettings(const CComSettings& settings) override;

  bool IsOpen() const override { return m_socket.IsOpen(); }
  ComResult Open() override;
  ComResult Close() override;
  void SetOpenRetries(int retries) override { m_connectRetries = retries; }
  int GetOpenRetries() const override { return m_connectRetries; }

  void SetTimeout(std::chrono::milliseconds timeout) override { m_timeout = timeout; }
  std::chrono::milliseconds GetTimeout() const override { return m_timeout; }

  ComResult Purge() override;
  /// Ok only when the buffer was filled; after a Timeout it holds the `got` bytes that came.
  ComResult Read(std::span<char> buffer, qsizetype& got) override;
  ComResult Write(QByteArrayView bytes) override;
  qsizetype GetBytesAvailable() override { return IsOpen() ? m_received.GetCount() : 0; }

 private:
  CPollingThread::Next PollSocket();

  QString m_deviceText;
  int m_connectRetries = 2;
  std::atomic<std::chrono::milliseconds> m_timeout = kDefaultReadTimeout;
  RfcommSocket m_socket;
  CCircularBuffer m_received;
  /// Last, so that it stops before what it uses is destroyed.
  CPollingThread m_reader;
};

}  // namespace framework
