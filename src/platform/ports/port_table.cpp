#include "platform/ports/port_table.h"

#include <algorithm>
#include <atomic>

#include <QDir>
#include <QFile>
#include <QSettings>

#include "platform/files/home.h"

namespace platform {
namespace {

constexpr QLatin1String kSection("Ports");
constexpr QLatin1String kKeyPrefix("COM");

QString TablePath() {
  return HomePath("Ports.ini");
}

/// The kernel makes nodes for built-in ports that may not exist; those report UART type 0.
bool HasHardware(const QString& deviceName) {
  QFile type("/sys/class/tty/" + deviceName + "/type");
  return !type.open(QIODevice::ReadOnly) || type.readAll().trimmed() != "0";
}

std::map<int, QString> DevicesOfThisComputer() {
  const QDir devices("/dev");
  std::map<int, QString> ports;
  int number = 0;
  for (const char* family : {"ttyS[0-9]*", "ttyUSB*", "ttyACM*", "rfcomm[0-9]*"}) {
    QStringList names = devices.entryList({family}, QDir::System, QDir::Name);
    std::ranges::stable_sort(names, {}, &QString::size);  // ttyS2 before ttyS10
    for (const QString& name : names) {
      if (HasHardware(name)) ports[++number] = devices.filePath(name);
    }
  }
  return ports;
}

std::atomic<PresentPortList> g_presentPorts = nullptr;

std::map<int, QString> PresentPorts() {
  const PresentPortList standIn = g_presentPorts.load();
  return standIn ? standIn() : DevicesOfThisComputer();
}

std::map<int, QString> AssignedPorts() {
  QSettings table(TablePath(), QSettings::IniFormat);
  table.beginGroup(kSection);
  std::map<int, QString> ports;
  for (const QString& key : table.childKeys()) {
    if (!key.startsWith(kKeyPrefix, Qt::CaseInsensitive)) continue;
    const int number = key.mid(kKeyPrefix.size()).toInt();
    if (number > 0) ports[number] = table.value(key).toString();
  }
  return ports;
}

}  // namespace

std::map<int, QString> SerialPortTable() {
  auto ports = AssignedPorts();
  return ports.empty() ? PresentPorts() : ports;
}

QString DeviceOfPort(int portNumber) {
  return SerialPortTable()[portNumber];
}

bool AssignPort(int portNumber, const QString& devicePath) {
  QSettings table(TablePath(), QSettings::IniFormat);
  table.beginGroup(kSection);
  table.setValue(kKeyPrefix + QString::number(portNumber), devicePath);
  table.sync();
  return table.status() == QSettings::NoError;
}

void ReplacePresentPorts(PresentPortList standIn) {
  g_presentPorts = standIn;
}

}  // namespace platform
