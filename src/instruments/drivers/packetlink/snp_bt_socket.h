#pragma once

#include <mutex>

#include "instruments/drivers/packetlink/bt_socket_stream.h"
#include "instruments/drivers/packetlink/keep_alive_monitor.h"
#include "instruments/drivers/packetlink/snp.h"

namespace instruments {

class CInstrument;

/// The packet link over a Bluetooth socket, with SLIP framing; a one-byte packet keeps the link alive when nothing else
/// has been sent for five seconds.
class SNPBTSocket : public SNPSlip, public KeepAliveHandler {
 public:
  SNPBTSocket();
  explicit SNPBTSocket(const SNPTimeouts& timeouts);
  ~SNPBTSocket() override;

  /// The driver that owns the link, which is not owned; it must be set before connecting.
  void SetOwningInstrument(CInstrument* instrument) { m_instrument = instrument; }
  using SNP::Connect;
  bool Connect(platform::BluetoothAddress address, const QString& pin);
  /// Opens the socket to a radio bridge, which has no link layer of its own to register with.
  bool OpenBridge(platform::BluetoothAddress address, const QString& pin);
  void ResetActiveConnection() override;
  void onConnection(AbstractStream& stream) override;
  void onConnDrop(AbstractStream& stream) override;
  void noteSent() override { m_keepAlive.noteSent(); }
  void noteReceived() override { m_keepAlive.noteReceived(); }

  [[nodiscard]] BTSocketStream& Stream() { return m_stream; }

  void SendKeepAlive() override;
  void KeepAliveTimeout() override;

 private:
  bool OpenSocket(platform::BluetoothAddress address, const QString& pin);
  bool StartKeepAlive();

  CInstrument* m_instrument = nullptr;
  KeepAliveMonitor m_keepAlive;
  BTSocketStream m_stream;
  ManualEvent m_connected;
  std::mutex m_lock;
};

}  // namespace instruments
