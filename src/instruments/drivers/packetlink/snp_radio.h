#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "instruments/drivers/packetlink/cirronet_radio.h"
#include "instruments/drivers/packetlink/snp.h"

namespace instruments {

/// The envelope of a link message on the radio: start byte, type, packet id, length, check byte, the message and an
/// end byte.
enum class RadioPacketType : std::uint8_t { Message = 0, AcknowledgedMessage = 1, Acknowledgement = 2, Ignored = 3 };

[[nodiscard]] QByteArray RadioPacket(std::uint8_t type, std::uint8_t id, QByteArrayView payload);

struct RadioPacketContents {
  std::uint8_t m_type = 0;
  std::uint8_t m_id = 0;
  QByteArray m_payload;
};
/// The contents of a packet whose length, frame and check byte are sound.
[[nodiscard]] std::optional<RadioPacketContents> ReadRadioPacket(QByteArrayView packet);

/// The packet link through the radio module on a serial port. Messages go as acknowledged radio packets; a lost
/// carrier is a temporary disconnect, and a carrier that comes back registers the driver again.
class SNPRadio : public SNPNonSlip, public IRadioPacketConsumer, public Thread {
 public:
  SNPRadio();
  ~SNPRadio() override;

  void setRadioConfig(const RadioLinkConfig& config) { m_radioConfig = config; }
  /// Starts the module and waits for the carrier, twelve times two seconds at most; either event cancels.
  bool Connect(ManualEvent* cancelA, ManualEvent* cancelB);
  using SNP::Connect;
  bool SendMessage(const SNPMsg& message) override;
  void ResetActiveConnection() override;
  void AbortConnection() override;
  void DropConnection();
  void DoRadioCarrierChange(bool up);

  void OnRadioPacket(QByteArrayView packet) override;
  void OnRadioCarrierChange(bool present) override;
  void OnRadioCtsChange(bool high) override;
  void OnConnectPacket(QByteArrayView frame) override;
  void OnDisconnectPacket(QByteArrayView frame) override;

 protected:
  void threadMain() override;

 private:
  void SendPacket(RadioPacketType type, QByteArrayView payload);
  void CloseRadio();

  RadioLinkConfig m_radioConfig;
  std::mutex m_connectLock;
  std::atomic<bool> m_CarrierDetectWorks = false;
  std::atomic<bool> m_tempDisconnected = false;
  std::atomic<bool> m_carrierUp = false;
  ManualEvent m_carrierChangeEvent;
  ManualEvent m_ctsDisconnectEvent;
  ManualEvent m_onDisconnectEvent;
  std::unique_ptr<CirronetRadio> m_radio;
  std::atomic<std::uint8_t> m_nextId = 0;
  std::atomic<std::uint8_t> m_lastRxId = 0;
};

}  // namespace instruments
