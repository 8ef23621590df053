#include "instruments/drivers/sokkia_robotic/sokkia_robotic_lines.h"

#include <QRegularExpression>
#include <QStringList>

#include "instruments/units.h"
#include "platform/text/format.h"
#include "platform/text/numbers.h"

namespace instruments {
namespace {

constexpr QChar kAck(0x06);
constexpr QChar kNak(0x15);
constexpr qsizetype kShortestLine = 5;
constexpr qsizetype kLongestError = 6;
constexpr double kShortestDistance = 0.001;

QString Checksum(QStringView text) {
  unsigned sum = 0;
  for (const QChar character : text) sum += character.unicode();
  return Format("%02X", sum & 0xFF);
}

}  // namespace

QString FrameRoboticCommand(const QString& text, bool checksum, bool commas) {
  QString line = text;
  if (checksum) {
    if (commas) line += ',';
    line += Checksum(line);
    if (commas) line += ',';
  }
  return line + "\r\n";
}

RoboticLine ClassifyRoboticLine(const QString& line) {
  if (line == kAck) return RoboticLine::Acknowledged;
  if (line == kNak) return RoboticLine::Refused;
  if (line == "OK\r\n") return RoboticLine::Ok;
  if (line.startsWith('E') && line.size() <= kLongestError) return RoboticLine::Error;
  if (line.startsWith("! ")) return RoboticLine::Notice;
  if (line.size() < kShortestLine) return RoboticLine::TooShort;
  if (line.contains("*ST1") || line.contains("*ST2") || line.contains("*ST3")) return RoboticLine::Status;
  return RoboticLine::Reply;
}

bool HasRoboticChecksum(const QString& line) {
  constexpr qsizetype kChecksumFromEnd = 4;
  if (line.size() < kShortestLine) return false;
  const qsizetype at = line.size() - kChecksumFromEnd;
  return Checksum(QStringView(line).first(at)) == line.mid(at, 2);
}

std::optional<RoboticStatus> ParseRoboticStatus(const QString& line) {
  const qsizetype start = line.indexOf("*ST");
  if (start < 0) return {};
  const QStringList fields = line.mid(start).trimmed().split(QRegularExpression("[ ,]"), Qt::SkipEmptyParts);
  const bool withDistance = !fields.isEmpty() && fields[0] != "*ST1";
  const int needed = withDistance ? 6 : 5;
  // The values and then the checksum: a further field is a value that a blank split on the line, "90.15 30", whose
  // parts would stand in the places of the values after it.
  if (fields.size() != needed + 1) return {};

  const std::optional<std::int64_t> tracking = ReadWholeInteger(fields[1]);
  // The battery is a percentage: one beyond it is a line damaged past its checksum or no instrument's.
  constexpr std::int64_t kFullBattery = 100;
  const std::optional<std::int64_t> battery = platform::ReadIntegerNumber(fields[2], 0, kFullBattery).value;
  const std::optional<double> horizontal = ReadWholeDouble(fields[3]);
  const std::optional<double> vertical = ReadWholeDouble(fields[4]);
  if (!tracking || !battery || !horizontal || !vertical) return {};

  // A circle reading beyond the turn, or whose minutes or seconds reach 60, is none that the instrument streams.
  const std::optional<double> horizontalRadians = CircleReadingToRadians(*horizontal);
  const std::optional<double> verticalRadians = CircleReadingToRadians(*vertical);
  if (!horizontalRadians || !verticalRadians) return {};

  RoboticStatus status{.m_tracking = static_cast<int>(*tracking),
                       .m_battery = static_cast<int>(*battery),
                       .m_horizontalAngle = *horizontalRadians,
                       .m_verticalAngle = *verticalRadians};
  if (withDistance) {
    const std::optional<double> distance = ReadWholeDouble(fields[5]);
    if (!distance) return {};
    if (*distance >= kShortestDistance) status.m_slopeDistance = DistanceToMetres(*distance);
  }
  return status;
}

}  // namespace instruments
