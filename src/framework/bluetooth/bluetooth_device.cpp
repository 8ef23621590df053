#include "framework/bluetooth/bluetooth_device.h"

#include <QRegularExpression>

#include "framework/comm/device_text.h"

namespace framework {
namespace {

constexpr int kAddressDigits = 12;
constexpr int kHexadecimal = 16;

}  // namespace

QString CBluetoothDevice::GetAddressText() const {
  return QString::number(address, kHexadecimal).rightJustified(kAddressDigits, '0').toUpper();
}

bool CBluetoothDevice::SetAddressFromText(const QString& text) {
  static const QRegularExpression kAddress(QRegularExpression::anchoredPattern("[0-9A-Fa-f]{12}"));
  const bool isAddress = kAddress.match(text).hasMatch();
  address = isAddress ? text.toULongLong(nullptr, kHexadecimal) : 0;
  return isAddress;
}

QString CBluetoothDevice::GetDescription() const {
  return BuildDeviceText(name, GetAddressText(), serialPortChannel);
}

}  // namespace framework
