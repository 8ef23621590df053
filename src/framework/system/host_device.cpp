#include "framework/system/host_device.h"

#include <QtMath>

#include "framework/bluetooth/known_devices.h"
#include "platform/text/format.h"

namespace framework {

QString GetDefaultJobFolder() {
  return GetProgramFolder() + "Jobs/";
}

QString GetDeviceModelName() {
  return "PC";
}

bool IsBluetoothAvailable() {
  return true;
}

QString GetBluetoothPortName() {
  return "Bluetooth";
}

bool IsComPortPresent(int /*port*/) {
  return true;
}

bool IsLinkPortShared() {
  return false;
}

bool ListKnownBluetoothDevices(QStringList& descriptions) {
  return ListKnownDeviceDescriptions(descriptions);
}

void ShowDeviceBluetoothSettings() {}

bool SetDevicePin(const QString& /*description*/, const QString& /*pin*/) {
  return true;
}

bool RevokeDevicePin(const QString& /*description*/) {
  return true;
}

bool QuerySerialPortChannel(CBluetoothDevice& device) {
  device.serialPortChannel = 1;
  return true;
}

QString MapLinkForPosition(double latitude, double longitude) {
  return Format("https://www.google.com/maps?q=%.8lf,%.8lf", qRadiansToDegrees(latitude), qRadiansToDegrees(longitude));
}

}  // namespace framework
