#include "framework/system/host_device.h"

#include <QtMath>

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

QString MapLinkForPosition(double latitude, double longitude) {
  return Format("https://www.google.com/maps?q=%.8lf,%.8lf", qRadiansToDegrees(latitude), qRadiansToDegrees(longitude));
}

}  // namespace framework
