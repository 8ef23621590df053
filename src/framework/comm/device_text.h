#pragma once

#include <cstdint>
#include <optional>

#include <QString>

#include "framework/namespace.h"

// A device text names a Bluetooth device as "Name (0012A1B2C3D4):1": name, address and channel or port number.
namespace framework {

struct DeviceTextParts {
  QString name;
  QString address;
  int port = -1;
};

struct BluetoothEndpoint {
  std::uint64_t address = 0;
  /// Absent when the text ends after the address.
  std::optional<int> channel;
};

/// Whatever is not a hexadecimal digit is dropped from the address.
[[nodiscard]] QString BuildDeviceText(const QString& name, const QString& address, int port);
/// Nothing when the text lacks its "(" or its ":". The name may hold either.
[[nodiscard]] std::optional<DeviceTextParts> ParseDeviceText(const QString& text);

[[nodiscard]] QString GetDeviceName(const QString& text);
/// The twelve digits, or with `separated` as "00:12:A1:B2:C3:D4".
[[nodiscard]] QString GetDeviceAddress(const QString& text, bool separated = false);
/// -1 when the text has none.
[[nodiscard]] int GetDevicePort(const QString& text);

/// Nothing unless exactly twelve hexadecimal digits follow the "(".
[[nodiscard]] std::optional<BluetoothEndpoint> ParseBluetoothAddress(const QString& text);

}  // namespace framework
