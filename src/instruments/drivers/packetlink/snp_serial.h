#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "instruments/drivers/packetlink/keep_alive_monitor.h"
#include "instruments/drivers/packetlink/serial_stream.h"
#include "instruments/drivers/packetlink/snp.h"

namespace instruments {

/// The packet link over a cable serial port, with SLIP framing. Each connect opens a new stream; a lost port ends in
/// the driver's OnLyraDisconnected.
class SNPSerial : public SNPSlip, public KeepAliveHandler {
 public:
  SNPSerial();
  ~SNPSerial() override;

  using SNP::Connect;
  bool Connect(const QString& portName);
  void ResetActiveConnection() override;
  void onConnDrop(AbstractStream& stream) override;
  /// A carrier that drops is a dropped connection.
  void onEvent(std::uint32_t eventMask) override;

  void SendKeepAlive() override {}
  void KeepAliveTimeout() override;

 private:
  void DropConnection();
  /// Closes the stream, which waits for its thread, under the transport lock.
  void CloseStream();
  /// The transport lock, for the stream's thread: none while the stream is being closed, as the closer holds the lock
  /// and waits for that thread.
  [[nodiscard]] std::unique_lock<std::recursive_mutex> LockUnlessClosing();

  KeepAliveMonitor m_keepAlive;
  std::unique_ptr<OverlappedComStream> m_stream;
  std::recursive_mutex m_lock;
  std::atomic<bool> m_closingStream = false;
};

}  // namespace instruments
