#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include <QByteArray>
#include <QString>

#include "instruments/drivers/packetlink/snp.h"

namespace instruments {

class CInstrument;
class ManualEvent;
class SNPBTSocket;
class SNPRadio;
class SNPRadio_BtSocket;
class SNPSerial;
class SNPUSB;
class SNP_BtSerial;

/// The link types of the packet link.
enum class LinkType {
  SNP_SERIAL = 0,
  SNP_RADIO = 1,
  SNP_USB = 2,
  SNP_NONE = 3,
  SNP_BT = 4,
  SNP_BT_SOCKET = 5,
  SNP_RADIO_BT_SOCKET = 6,
};

/// What a connect over the radio needs: the module's settings and two events that cancel the attempt.
struct RadioConnectRequest {
  LinkType m_linkType = LinkType::SNP_RADIO;
  bool m_useRadioPort = true;
  std::uint8_t m_radioPort = 1;
  std::uint8_t m_radioChannel = 1;
  std::uint8_t m_lockoutKey = 1;
  bool m_useBridge = false;
  QString m_bridgeName;
  std::uint64_t m_bridgeAddress = 0;
  QString m_bridgePin;
  ManualEvent* m_cancelA = nullptr;
  ManualEvent* m_cancelB = nullptr;
};

/// The one object through which a robotic driver uses the packet link: it makes the transport of the link type asked
/// for, connects it, sends the driver's messages on the one in use, and resets or deletes them. Each connect makes a
/// new transport of its kind.
class SNPComm {
 public:
  SNPComm();
  virtual ~SNPComm();

  /// Keeps the driver and its consumers, which are not owned, and hands them to every transport.
  void SetConsumers(CInstrument* instrument, SNPMessageConsumer* messages, ConnectMessageConsumer* connecting,
                    SNPHousekeepingEventConsumer* housekeeping);
  /// For the links over a port or a Bluetooth device: `text` is the port's name or the device's address text.
  bool Connect(LinkType type, const QString& text, const QString& pin);
  /// For the links over the radio and USB.
  bool Connect(const RadioConnectRequest& request);
  /// With the default request of the link type: port, channel and lockout key 1, no bridge. The driver's USB link.
  bool Connect(LinkType type) { return Connect(RadioConnectRequest{.m_linkType = type}); }
  /// Sends one function-interface message on the link in use; false when none is connected.
  bool SendData(std::uint8_t priority, std::uint8_t addressee, std::uint8_t sender, const QByteArray& fiMessage);
  void ResetActiveConnection();
  void DeleteAll();

  [[nodiscard]] bool IsConnected() const { return m_connected; }
  [[nodiscard]] LinkType GetActiveLinkType() const { return m_activeLinkType; }
  /// The path on the bus of the instrument that the USB link is connected to; empty while it is not.
  [[nodiscard]] QString UsbDeviceName() const;

 private:
  [[nodiscard]] LyraCommsLayer* ActiveTransport() const;
  void GiveConsumers(LyraCommsLayer& transport) const;

  CInstrument* m_instrument = nullptr;
  std::unique_ptr<SNPSerial> m_serial;
  std::unique_ptr<SNP_BtSerial> m_bluetoothSerial;
  std::unique_ptr<SNPBTSocket> m_bluetoothSocket;
  std::unique_ptr<SNPRadio> m_radio;
  std::unique_ptr<SNPRadio_BtSocket> m_bridgeRadio;
  /// Made with the manager and kept for its whole life: each USB connect uses it again.
  std::unique_ptr<SNPUSB> m_usb;
  QString m_connectionText;
  /// Held while a transport is made, used to send or deleted. Not a timed mutex: the thread sanitizer does not see a
  /// timed lock taken, and would take every later unlock for one of a mutex not held.
  std::recursive_mutex m_lock;
  SNPMessageConsumer* m_messageConsumer = nullptr;
  ConnectMessageConsumer* m_connectConsumer = nullptr;
  SNPHousekeepingEventConsumer* m_housekeepingConsumer = nullptr;
  std::atomic<bool> m_connected = false;
  std::atomic<LinkType> m_activeLinkType = LinkType::SNP_SERIAL;
};

/// The device address in a text such as "Marlin (00A1B2C3D4E5)": the twelve hexadecimal digits after the first "(",
/// ended by ")" or the end of the text; nothing for any other form.
[[nodiscard]] std::optional<std::uint64_t> BluetoothAddressOfText(const QString& text);

}  // namespace instruments
