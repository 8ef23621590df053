#pragma once

#include <mutex>
#include <optional>
#include <thread>

#include <QByteArray>
#include <QStringList>

#include "platform/ports/bluetooth.h"
#include "platform/ports/bluetooth_search.h"
#include "support/fake_device.h"

namespace test {

/// One device in Bluetooth range that takes a connection to its serial-port service only once it has been paired with
/// its PIN. The service is the far end of a socket pair, answered by a thread of its own as a FakeDevice answers. While
/// it lives it stands in for the system's stack and its pairing.
class ScriptedBluetooth : public platform::BluetoothStack, public platform::BluetoothSearch {
 public:
  ScriptedBluetooth(platform::BluetoothAddress address, QString pin);
  ~ScriptedBluetooth() override;

  /// As FakeDevice's: given the input not yet dealt with, it removes what it understood and returns the reply.
  void SetResponder(FakeDevice::Responder responder);
  /// Sends to the program over the connection, when there is one.
  void Send(const QByteArray& bytes);
  /// The PINs that the program offered, in order.
  [[nodiscard]] QStringList PinsOffered() const;
  /// The device goes out of range: the connection drops.
  void HangUp();
  /// The device takes nothing more: what the program sends fails, while what the device sends still arrives.
  void StopTakingInput();

  bool IsRadioAvailable() override { return true; }
  std::optional<int> ConnectSerialService(platform::BluetoothAddress address) override;
  std::optional<int> BoundPort(platform::BluetoothAddress /*address*/) override { return {}; }

  bool Begin() override { return false; }
  std::optional<platform::FoundBluetoothDevice> Next() override { return {}; }
  void End() override {}
  bool Pair(platform::BluetoothAddress address, const QString& pin) override;

 private:
  void Answer(int peer);

  const platform::BluetoothAddress m_address;
  const QString m_pin;
  mutable std::mutex m_lock;
  FakeDevice::Responder m_responder;
  QStringList m_pinsOffered;
  bool m_paired = false;
  int m_peer = -1;
  std::thread m_answering;
};

}  // namespace test
