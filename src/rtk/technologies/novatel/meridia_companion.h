#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include "platform/system/clock.h"
#include "platform/unset.h"
#include "rtk/technologies/rtk_technology.h"

// What the Meridia 35's companion device, which sits between the controller and the receiver's board, says in its
// own text lines.
namespace rtk {

/// The device's identity from its "GET_DEVICE" line.
struct CKv318GetDevice {
  platform::Clock::time_point m_received;
  QString m_serialNumber;
  QString m_firmwareVersion;
  /// Kept as the device sends them; nothing here reads them.
  QString m_deviceText3;
  QString m_deviceText4;
  QString m_deviceText5;
  QString m_deviceText6;

  [[nodiscard]] bool HasReceived() const { return m_received != platform::Clock::time_point{}; }
};

/// The device's state from its "STATUS" line: two supply voltages, flags and counters. Integer fields that the line
/// leaves empty read as -1, so an empty flag counts as set; empty voltages are unset.
struct CKv318Status {
  platform::Clock::time_point m_received;
  double m_voltage1 = kUnset;
  double m_voltage2 = kUnset;
  bool m_flag1 = false;
  bool m_flag2 = false;
  int m_count1 = -1;
  int m_count2 = -1;
  bool m_flag3 = false;
  bool m_flag4 = false;
  int m_count3 = -1;
  int m_count4 = -1;
  /// Set when the device refuses to serve the board.
  bool m_flag5 = false;
};

/// The fields of a companion line behind its first word, ended by the carriage return. A field that begins with a
/// double quote runs to the closing quote, which is removed; the last field loses its leading blanks.
[[nodiscard]] QStringList CompanionFields(QByteArrayView line);
/// Reads a "GET_DEVICE" line; the record is stamped now.
void ReadGetDeviceReply(QByteArrayView line, CKv318GetDevice& device);
/// Reads a "STATUS" line; the record is stamped now.
void ReadStatusReply(QByteArrayView line, CKv318Status& status);

/// The receiver's power from the device's first voltage, else its second, in per cent; -1 when neither is given.
[[nodiscard]] int CompanionPowerLevel(const CKv318Status& status);
/// The version line of the Meridia 35 that a device firmware version belongs to: below "1.1" the version 1.0 line.
[[nodiscard]] TechnologyModel CompanionVersionToModelNumber(const QString& firmwareVersion);

}  // namespace rtk
