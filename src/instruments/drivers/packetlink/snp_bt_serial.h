#pragma once

#include "instruments/drivers/packetlink/keep_alive_monitor.h"
#include "instruments/drivers/packetlink/serial_stream.h"
#include "instruments/drivers/packetlink/snp.h"

namespace instruments {

class CInstrument;

/// The packet link over a Bluetooth virtual serial port, with SLIP framing and a keep-alive monitor that sends
/// nothing of its own.
class SNP_BtSerial : public SNPSlip, public KeepAliveHandler {
 public:
  SNP_BtSerial();
  ~SNP_BtSerial() override;

  /// The driver that owns the link, which is not owned; it must be set before connecting.
  void SetOwningInstrument(CInstrument* instrument) { m_instrument = instrument; }
  using SNP::Connect;
  bool Connect(const QString& portName);
  void ResetActiveConnection() override;
  void onConnDrop(AbstractStream& stream) override;
  /// A carrier that drops is a dropped connection.
  void onEvent(std::uint32_t eventMask) override;
  void noteSent() override { m_keepAlive.noteSent(); }
  void noteReceived() override { m_keepAlive.noteReceived(); }

  void SendKeepAlive() override {}
  void KeepAliveTimeout() override;

 private:
  CInstrument* m_instrument = nullptr;
  KeepAliveMonitor m_keepAlive;
  BtComStream m_stream;
};

}  // namespace instruments
