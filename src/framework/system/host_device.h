#pragma once

#include <QString>

#include "framework/files/path_names.h"

// What screens ask about the computer that the program runs on. A port to a field computer answers these differently.
namespace framework {

[[nodiscard]] QString GetDefaultJobFolder();

[[nodiscard]] QString GetDeviceModelName();
[[nodiscard]] bool IsBluetoothAvailable();
/// The entry of a port list that stands for a Bluetooth connection.
[[nodiscard]] QString GetBluetoothPortName();
[[nodiscard]] bool IsComPortPresent(int port);
/// Whether a robotic instrument's radio link uses the port of the internal receiver.
[[nodiscard]] bool IsLinkPortShared();

/// A public web map's address for a position in radians.
[[nodiscard]] QString MapLinkForPosition(double latitude, double longitude);

}  // namespace framework
