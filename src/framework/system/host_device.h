#pragma once

#include <QStringList>

#include "framework/files/path_names.h"

// What screens ask about the computer that the program runs on. A port to a field computer answers these differently.
namespace framework {

struct CBluetoothDevice;

[[nodiscard]] QString GetDefaultJobFolder();

[[nodiscard]] QString GetDeviceModelName();
[[nodiscard]] bool IsBluetoothAvailable();
/// The entry of a port list that stands for a Bluetooth connection.
[[nodiscard]] QString GetBluetoothPortName();
[[nodiscard]] bool IsComPortPresent(int port);
/// Whether a robotic instrument's radio link uses the port of the internal receiver.
[[nodiscard]] bool IsLinkPortShared();

/// The descriptions of the devices that the surveyor has added; false when there are none.
bool ListKnownBluetoothDevices(QStringList& descriptions);
/// Opens the field computer's own Bluetooth screen. A desktop has none for a program to open.
void ShowDeviceBluetoothSettings();
/// For a system that wants a device's PIN ahead of pairing. A desktop asks while it pairs, so it has nothing to keep.
[[nodiscard]] bool SetDevicePin(const QString& description, const QString& pin);
bool RevokeDevicePin(const QString& description);
/// Gives the device its serial-port channel. On a desktop that is nominal, as each connection looks the channel up.
[[nodiscard]] bool QuerySerialPortChannel(CBluetoothDevice& device);

/// A public web map's address for a position in radians.
[[nodiscard]] QString MapLinkForPosition(double latitude, double longitude);

}  // namespace framework
