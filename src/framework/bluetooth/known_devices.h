#pragma once

#include <QStringList>

#include "framework/bluetooth/bluetooth_device.h"

// The Bluetooth devices that the surveyor has added, kept in the user's registry, and the search for new ones. For the
// user-interface thread.
namespace framework {

/// Replaces the list's contents by the devices that have a serial port, by name; false when there are none.
bool LoadKnownBluetoothDevices(CBluetoothDeviceList& devices);
bool ListKnownDeviceDescriptions(QStringList& descriptions);
[[nodiscard]] bool IsKnownBluetoothDevice(const CBluetoothDevice& device);

// These three refuse a device that lacks its name or its address.
[[nodiscard]] bool StoreKnownBluetoothDevice(const CBluetoothDevice& device);
[[nodiscard]] bool RenameKnownBluetoothDevice(CBluetoothDevice& device, const QString& name);
[[nodiscard]] bool RemoveKnownBluetoothDevice(const CBluetoothDevice& device);

/// Pairs with the device. The PIN is kept nowhere.
[[nodiscard]] bool AuthenticateBluetoothDevice(const CBluetoothDevice& device, const QString& pin);

/// False without a radio, and while a search is running.
[[nodiscard]] bool BeginBluetoothInquiry();
/// Waits for the next device; false at the end of the search. A device without a name comes back reset, as does one
/// whose name contains none of `nameFilter`, if that has entries.
[[nodiscard]] bool NextBluetoothInquiryResult(CBluetoothDevice& device, const QStringList& nameFilter = {});
void EndBluetoothInquiry();

}  // namespace framework
