#pragma once

#include <vector>

#include <QString>

#include "framework/namespace.h"
#include "platform/ports/bluetooth.h"

namespace framework {

/// An instrument, receiver or modem that is reached over Bluetooth.
struct CBluetoothDevice {
  static constexpr int kNoChannel = -1;

  void Reset() { *this = {}; }
  /// Twelve hexadecimal digits.
  [[nodiscard]] QString GetAddressText() const;
  /// Anything but twelve hexadecimal digits answers false, and leaves no address.
  bool SetAddressFromText(const QString& text);
  /// "Rover (00A0F5B6C7D8):1", by which connection settings name the device.
  [[nodiscard]] QString GetDescription() const;

  [[nodiscard]] bool IsNamedAndAddressed() const { return !name.isEmpty() && address != 0; }
  [[nodiscard]] bool HasSerialPortChannel() const { return serialPortChannel >= 0; }
  [[nodiscard]] bool HasDialupChannel() const { return dialupChannel >= 0; }
  [[nodiscard]] bool IsUsable() const { return IsNamedAndAddressed() && HasSerialPortChannel(); }

  QString name;
  BluetoothAddress address = 0;
  int serialPortChannel = kNoChannel;
  int dialupChannel = kNoChannel;
};

using CBluetoothDeviceList = std::vector<CBluetoothDevice>;

}  // namespace framework
