#pragma once

#include <map>

#include <QString>

namespace platform {

/// The device behind each COM number. "Ports.ini" in the home decides, with lines such as COM1=/dev/ttyUSB0 under
/// [Ports]. Where it names no port, the serial devices that are present are numbered from 1.
[[nodiscard]] std::map<int, QString> SerialPortTable();

/// Empty when no device has that number.
[[nodiscard]] QString DeviceOfPort(int portNumber);

/// Enters a device into "Ports.ini".
[[nodiscard]] bool AssignPort(int portNumber, const QString& devicePath);

/// What lists the serial devices that are present, numbered from 1. Tests put a computer without ports in place of this
/// one, so that only the devices a test enters into "Ports.ini" are reached; null brings this computer's devices back.
using PresentPortList = std::map<int, QString> (*)();
void ReplacePresentPorts(PresentPortList standIn);

}  // namespace platform
