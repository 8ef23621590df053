#include "framework/comm/device_text.h"

#include <QRegularExpression>
#include <QStringList>

#include "platform/text/numbers.h"

namespace framework {
namespace {

constexpr qsizetype kAddressDigits = 12;
constexpr int kHexadecimal = 16;

}  // namespace

QString BuildDeviceText(const QString& name, const QString& address, int port) {
  static const QRegularExpression notHexadecimal("[^0-9A-Fa-f]");
  return name + " (" + QString(address).remove(notHexadecimal) + "):" + QString::number(port);
}

std::optional<DeviceTextParts> ParseDeviceText(const QString& text) {
  const qsizetype bracket = text.lastIndexOf('(');
  const qsizetype colon = text.lastIndexOf(':');
  if (bracket < 0 || colon < 0) return std::nullopt;
  return DeviceTextParts{.name = text.left(std::max<qsizetype>(bracket - 1, 0)),
                         .address = text.mid(bracket + 1, kAddressDigits),
                         .port = ToInt(text.mid(colon + 1))};
}

QString GetDeviceName(const QString& text) {
  return ParseDeviceText(text).value_or(DeviceTextParts()).name;
}

QString GetDeviceAddress(const QString& text, bool separated) {
  QString digits = ParseDeviceText(text).value_or(DeviceTextParts()).address;
  if (!separated) return digits;
  QStringList octets;
  for (qsizetype index = 0; index < digits.size(); index += 2) octets += digits.mid(index, 2);
  return octets.join(':');
}

int GetDevicePort(const QString& text) {
  return ParseDeviceText(text).value_or(DeviceTextParts()).port;
}

std::optional<BluetoothEndpoint> ParseBluetoothAddress(const QString& text) {
  static const QRegularExpression form(R"(\(([0-9A-Fa-f]{12})(?:$|\)(?::(\d+))?[^(]*$))");
  const auto match = form.match(text);
  if (!match.hasMatch()) return std::nullopt;
  BluetoothEndpoint endpoint{.address = match.captured(1).toULongLong(nullptr, kHexadecimal), .channel = {}};
  if (match.hasCaptured(2)) endpoint.channel = match.captured(2).toInt();
  return endpoint;
}

}  // namespace framework
