#pragma once

#include <cstdint>
#include <optional>

#include "platform/ports/channel.h"

namespace platform {

/// The 48 bits of a device address, its first octet the most significant.
using BluetoothAddress = std::uint64_t;

/// The ways to a remote device's serial-port service. Tests put a stand-in in place of the system's.
class BluetoothStack {
 public:
  virtual ~BluetoothStack() = default;

  [[nodiscard]] virtual bool IsRadioAvailable() = 0;
  /// A connected stream socket that the caller owns.
  [[nodiscard]] virtual std::optional<int> ConnectSerialService(BluetoothAddress address) = 0;
  /// The COM number of the serial device that is bound to the address ("rfcomm bind").
  [[nodiscard]] virtual std::optional<int> BoundPort(BluetoothAddress address) = 0;
};

[[nodiscard]] BluetoothStack& Bluetooth();
/// Borrows the stand-in; null brings the system's stack back.
void ReplaceBluetooth(BluetoothStack* standIn);

/// An RFCOMM connection to a device's serial-port service.
class RfcommSocket : public Channel {
 public:
  [[nodiscard]] bool Connect(BluetoothAddress address);
};

}  // namespace platform
