/*
 * Splits the companion device's comma-separated lines into fields and fills the identity and
 * status records from them by position. Both readers go through CompanionFields and reset their
 * record before filling it, so a short line leaves no value of an earlier one behind. A missing
 * field is no error: it reads as empty text, and from there as unset or -1. Two further functions
 * judge the results, one turning the voltages into a charge level and the other the firmware text
 * into a receiver model.
 */
#include "rtk/technologies/novatel/meridia_companion.h"

#include <algorithm>
#include <array>

#include "platform/text/numbers.h"

namespace rtk {
namespace {

constexpr int kVersionParts = 3;
/// The first firmware of the device that serves the current Meridia 35 line.
constexpr std::array<int, kVersionParts> kCurrentLineFirmware{1, 1, 0};

/// Full charge and empty on the device's two supplies, in volts.
constexpr double kEmptyVolts = 6.5;
// Volts between empty and full: the first supply is full at 6.5 + 8.5 = 15 V, the second at 6.5 +
// 1.5 = 8 V.
constexpr double kFirstSupplySpan = 8.5;
constexpr double kSecondSupplySpan = 1.5;
constexpr int kFullPercent = 100;

/// Unset for an empty field or one that is no finite number.
double DecimalField(const QStringList& fields, qsizetype index) {
  return platform::ReadWholeDouble(fields.value(index)).value_or(kUnset);
}

/// -1 for an empty field or one that is no number.
int IntegerField(const QStringList& fields, qsizetype index) {
  bool ok = false;
  const int value = fields.value(index).toInt(&ok);
  return ok ? value : -1;
}

bool FlagField(const QStringList& fields, qsizetype index) {
  return IntegerField(fields, index) != 0;
}

// A part that is missing or no number stays 0 and parts past the third are ignored, so "1.1"
// becomes 1, 1, 0.
std::array<int, kVersionParts> VersionParts(const QString& version) {
  std::array<int, kVersionParts> parts{};
  const QStringList texts = version.trimmed().split(u'.');
  for (std::size_t i = 0; i < parts.size() && i < static_cast<std::size_t>(texts.size()); ++i)
    parts[i] = texts[static_cast<qsizetype>(i)].toInt();
  return parts;
}

// On the first supply 10.75 V gives 4.25 * 100 / 8.5 = 50; a fraction is cut off.
int PercentOf(double volts, double span) {
  // Limited before it is made whole: a voltage far beyond either end gives a count that no int holds.
  return static_cast<int>(std::clamp((volts - kEmptyVolts) * kFullPercent / span, 0.0, double{kFullPercent}));
}

}  // namespace

// Commas between quotes do not split: GET_DEVICE,"A,B", 7 gives the fields A,B and 7. A quote that
// is never closed takes the rest of the line.
QStringList CompanionFields(QByteArrayView line) {
  if (const qsizetype end = line.indexOf('\r'); end >= 0) line = line.first(end);
  const QString text = QString::fromLatin1(line);
  QStringList fields;
  qsizetype at = 0;
  for (;;) {
    qsizetype next = 0;
    if (text.mid(at).startsWith(u'"')) {
      const qsizetype close = text.indexOf(u'"', at + 1);
      const qsizetype end = close < 0 ? text.size() : close;
      fields.append(text.mid(at + 1, end - at - 1));
      next = text.indexOf(u',', end);
    } else {
      next = text.indexOf(u',', at);
      fields.append(text.mid(at, next < 0 ? -1 : next - at));
    }
    if (next < 0) break;
    at = next + 1;
  }
  // The word itself is no field.
  fields.removeFirst();
  // A line of the word alone has no field left to trim.
  if (!fields.isEmpty()) {
    QString& last = fields.last();
    last.remove(0, std::ranges::find_if(last, [](QChar c) { return c != u' '; }) - last.begin());
  }
  return fields;
}

void ReadGetDeviceReply(QByteArrayView line, CKv318GetDevice& device) {
  const QStringList fields = CompanionFields(line);
  device = {};
  device.m_received = platform::Clock::now();
  device.m_serialNumber = fields.value(0);
  device.m_firmwareVersion = fields.value(1);
  device.m_deviceText3 = fields.value(2);
  device.m_deviceText4 = fields.value(3);
  device.m_deviceText5 = fields.value(4);
  device.m_deviceText6 = fields.value(5);
}

void ReadStatusReply(QByteArrayView line, CKv318Status& status) {
  const QStringList fields = CompanionFields(line);
  status = {};
  status.m_received = platform::Clock::now();
  status.m_voltage1 = DecimalField(fields, 0);
  status.m_voltage2 = DecimalField(fields, 1);
  status.m_flag1 = FlagField(fields, 2);
  status.m_flag2 = FlagField(fields, 3);
  status.m_count1 = IntegerField(fields, 4);
  status.m_count2 = IntegerField(fields, 5);
  status.m_flag3 = FlagField(fields, 6);
  status.m_flag4 = FlagField(fields, 7);
  status.m_count3 = IntegerField(fields, 8);
  status.m_count4 = IntegerField(fields, 9);
  status.m_flag5 = FlagField(fields, 10);
}

// A first voltage that is given decides alone, even when it comes out as 0 per cent.
int CompanionPowerLevel(const CKv318Status& status) {
  if (platform::IsSet(status.m_voltage1)) return PercentOf(status.m_voltage1, kFirstSupplySpan);
  if (platform::IsSet(status.m_voltage2)) return PercentOf(status.m_voltage2, kSecondSupplySpan);
  return -1;
}

// The arrays compare part by part from the left: 1.0.9 is below 1.1.0, while "1.1" equals it and
// belongs to the current line. Empty text counts as 0.0.0 and so as the version 1.0 line.
TechnologyModel CompanionVersionToModelNumber(const QString& firmwareVersion) {
  return VersionParts(firmwareVersion) < kCurrentLineFirmware ? TechnologyModel::Meridia35Version10
                                                              : TechnologyModel::Meridia35;
}

}  // namespace rtk
