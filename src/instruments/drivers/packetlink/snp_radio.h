#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "instruments/drivers/packetlink/cirronet_radio.h"
#include "instruments/drivers/packetlink/snp.h"
#include "instruments/drivers/packetlink/snp_bt_socket.h"

namespace instruments {

/// The envelope of a link message on the radio: start byte, type, packet id, length, check byte, the message and an
/// end byte.
enum class RadioPacketType : std::uint8_t { Message = 0, AcknowledgedMessage = 1, Acknowledgement = 2, Ignored = 3 };

/// Forgets what the radio modules' start-ups have learnt of their rates, as when the library starts.
void ForgetRadioRateSearches();

[[nodiscard]] QByteArray RadioPacket(std::uint8_t type, std::uint8_t id, QByteArrayView payload);

struct RadioPacketContents {
  std::uint8_t m_type = 0;
  std::uint8_t m_id = 0;
  QByteArray m_payload;
};
/// The contents of a packet whose length, frame and check byte are sound.
[[nodiscard]] std::optional<RadioPacketContents> ReadRadioPacket(QByteArrayView packet);

/// What sets the two radio transports apart besides their module.
struct RadioTransportKind {
  const char* m_name;
  int m_linkType;
  SNPTimeouts m_timeouts;
  /// The traffic log's lines when a connection begins and when it is made.
  const char* m_connectTrace;
  const char* m_connectedTrace;
  /// Announces the connection to the link's connect consumer.
  TextId m_connectingText;
};

/// The packet link through the radio module. Messages go in radio packets, acknowledged where they ask for it; a lost
/// carrier is a temporary disconnect, and a carrier that comes back registers the driver again. `LinkBase` is the
/// link that reaches the module.
template <class LinkBase>
class RadioTransport : public LinkBase, public IRadioPacketConsumer, public Thread {
 public:
  explicit RadioTransport(const RadioTransportKind& kind);
  ~RadioTransport() override;

  void setRadioConfig(const RadioLinkConfig& config) { m_radioConfig = config; }
  /// Starts the module and waits for the carrier, twelve times two seconds at most; either event cancels.
  bool Connect(ManualEvent* cancelA, ManualEvent* cancelB);
  using LinkBase::Connect;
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
  void OnRadioStreamLost() override;

 protected:
  void threadMain() override;
  [[nodiscard]] virtual std::unique_ptr<CirronetModule> MakeRadio() = 0;
  /// The stream on which the link layer runs once the module is started.
  [[nodiscard]] virtual AbstractStream& RadioStream() = 0;
  [[nodiscard]] virtual bool MayConnect() const { return true; }

  /// Ends the transport's thread and then closes the module. Both call the overrides of the class that is destroyed, so
  /// that class calls this first.
  void StopTransport();

  std::unique_ptr<CirronetModule> m_radio;

 private:
  void SendPacket(RadioPacketType type, QByteArrayView payload);
  void CloseRadio();
  /// Waits for the module to report a carrier change, for up to one pass of the connection.
  void WaitForCarrier();

  RadioTransportKind m_kind;
  RadioLinkConfig m_radioConfig;
  std::mutex m_connectLock;
  std::atomic<bool> m_CarrierDetectWorks = false;
  std::atomic<bool> m_tempDisconnected = false;
  std::atomic<bool> m_carrierUp = false;
  ManualEvent m_carrierChangeEvent;
  ManualEvent m_ctsDisconnectEvent;
  /// The clear-to-send timer: armed when the line goes low, and cancelled when it comes back first.
  std::atomic<bool> m_ctsTimerArmed = false;
  ManualEvent m_ctsLowEvent;
  ManualEvent m_onDisconnectEvent;
  /// Set when the stream to the module has gone: the link cannot go on, nor be made.
  ManualEvent m_streamLostEvent;
  std::atomic<std::uint8_t> m_nextId = 0;
  std::atomic<std::uint8_t> m_lastRxId = 0;
};

/// The radio module on a serial port of the data collector.
class SNPRadio : public RadioTransport<SNPNonSlip> {
 public:
  SNPRadio();
  ~SNPRadio() override { StopTransport(); }

 protected:
  [[nodiscard]] std::unique_ptr<CirronetModule> MakeRadio() override;
  [[nodiscard]] AbstractStream& RadioStream() override;
};

/// The radio module inside the radio bridge, over this link's Bluetooth socket.
class SNPRadio_BtSocket : public RadioTransport<SNPBTSocket> {
 public:
  SNPRadio_BtSocket();
  ~SNPRadio_BtSocket() override { StopTransport(); }

 protected:
  [[nodiscard]] std::unique_ptr<CirronetModule> MakeRadio() override;
  [[nodiscard]] AbstractStream& RadioStream() override { return Stream(); }
};

}  // namespace instruments
