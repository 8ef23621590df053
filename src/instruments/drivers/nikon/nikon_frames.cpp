#include "instruments/drivers/nikon/nikon_frames.h"

#include <cmath>
#include <cstdlib>

#include "instruments/library_settings.h"
#include "instruments/shot_data.h"
#include "instruments/units.h"
#include "platform/text/format.h"
#include "platform/text/numbers.h"

namespace instruments {
namespace {

constexpr char kSoh = 0x01;
constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;
constexpr char kEot = 0x04;
constexpr unsigned kCheckMask = 0x3F;
constexpr unsigned kCheckOffset = 0x20;
constexpr qsizetype kValueOffset = 3;

bool EndsField(QChar character) {
  return character == ' ' || character == kEtx || character == kEot || character == '\r' || character == '\n';
}

bool IsSignOrDigit(QChar character) {
  return character.isDigit() || character == '-' || character == '+';
}

/// Replies give whole steps (tenths of millimetres, thousandths of feet, angle units times 100000): a point or an
/// exponent is no form of theirs, and `SD:1.234570` would otherwise read as a tenth of a millimetre.
bool IsWholeSteps(const QString& digits) {
  const qsizetype first = digits.front() == '-' || digits.front() == '+' ? 1 : 0;
  if (first == digits.size()) return false;
  for (qsizetype at = first; at < digits.size(); ++at)
    if (digits[at] < '0' || digits[at] > '9') return false;
  return true;
}

NikonField ValueAfter(const QString& reply, const QString& key) {
  return ReadNikonField(reply, reply.indexOf(key));
}

}  // namespace

NikonField ReadNikonField(const QString& reply, qsizetype keyAt, bool blanksFirst) {
  if (keyAt < 0 || keyAt + kValueOffset >= reply.size()) return {};
  // A digit in the separator's place is the value's own, moved up where the separator was lost: read from behind it,
  // "SD1234570" would be 23.457 m.
  if (IsSignOrDigit(reply[keyAt + kValueOffset - 1])) return {std::nullopt, true};
  qsizetype start = keyAt + kValueOffset;
  if (blanksFirst) {
    qsizetype first = start;
    while (first < reply.size() && reply[first] == ' ') ++first;
    if (first < reply.size() && IsSignOrDigit(reply[first])) start = first;
  }
  // A value ends at the frame's end or at the blanks before the next key: digits after a blank belong to a value
  // split on the line, which is no value.
  qsizetype end = start;
  while (end < reply.size() && !EndsField(reply[end])) ++end;
  const QString digits = reply.mid(start, end - start);
  if (digits.isEmpty()) return {};
  qsizetype next = end;
  while (next < reply.size() && reply[next] == ' ') ++next;
  const bool split = next > end && next < reply.size() && !reply[next].isLetter() && !EndsField(reply[next]);
  const std::optional<double> number = IsWholeSteps(digits) && !split ? ReadWholeDouble(digits) : std::nullopt;
  return {number, !number};
}

char NikonCheckCharacter(QByteArrayView bytes) {
  unsigned sum = 0;
  for (const char byte : bytes) sum += static_cast<unsigned char>(byte);
  return static_cast<char>((sum & kCheckMask) + kCheckOffset);
}

QByteArray NikonFrame(const QByteArray& command) {
  const QByteArray checked = "CT" + QByteArray(1, kStx) + command + QByteArray(1, kEtx);
  return QByteArray(1, kSoh) + checked + NikonCheckCharacter(checked) + QByteArray(1, kEot) + "\r\n";
}

std::optional<QString> CheckedNikonFrame(const QString& reply, qsizetype at) {
  // A reply read until its key arrived may hold other frames before the one with the values: that one is checked.
  qsizetype start = reply.lastIndexOf(QChar(kSoh), at);
  if (start < 0) start = reply.indexOf(QChar(kSoh));
  const qsizetype end = reply.indexOf(QChar(kEot), start + 1);
  if (start < 0 || end < start + 2 || end < at) return {};
  const QByteArray checked = reply.mid(start + 1, end - start - 2).toLatin1();
  if (NikonCheckCharacter(checked) != reply[end - 1].toLatin1()) return {};
  return reply.mid(start, end - start + 1);
}

bool IsMeasurementFrame(const QString& frame) {
  return frame.contains(QStringLiteral("SD"));
}

NikonValues ReadNikonValues(const QString& reply) {
  const bool metres = GetLibrarySettings().m_distanceUnit == DistanceUnit::Metres;
  constexpr double kTenthsOfMillimetres = 10'000;
  constexpr double kThousandthsOfFeet = 1'000;
  constexpr double kAngleScale = 100'000;

  NikonValues values;
  const NikonField distance = ValueAfter(reply, "SD");
  values.m_refused |= distance.m_damaged;
  if (distance.m_number) {
    const double slope = DistanceToMetres(*distance.m_number / (metres ? kTenthsOfMillimetres : kThousandthsOfFeet));
    if (IsMeasurableDistance(slope)) values.m_slopeDistance = slope;
    values.m_refused |= !IsMeasurableDistance(slope);
  }
  const auto circle = [&values](const NikonField& steps, double& angle) {
    values.m_refused |= steps.m_damaged;
    if (!steps.m_number) return;
    const std::optional<double> radians = AngleStepsToRadians(*steps.m_number, kAngleScale);
    if (radians) angle = *radians;
    values.m_refused |= !radians;
  };
  circle(reply.contains("HA") ? ValueAfter(reply, "HA") : ValueAfter(reply, "HR"), values.m_horizontalAngle);
  circle(ValueAfter(reply, "VA"), values.m_zenithAngle);
  return values;
}

long long NikonStakeoutLength(double metres) {
  constexpr double kInternationalFeetPerMetre = 3.280839895013123;
  constexpr double kSurveyFeetPerMetre = 3.280833333333333;
  constexpr double kThousandths = 1'000;
  constexpr double kTenThousandths = 10'000;
  if (!IsSet(metres)) return 0;
  switch (GetLibrarySettings().m_distanceUnit) {
    case DistanceUnit::InternationalFeet:
      return static_cast<long long>(std::trunc(metres * kInternationalFeetPerMetre * kThousandths));
    case DistanceUnit::UsSurveyFeet:
      return static_cast<long long>(std::trunc(metres * kSurveyFeetPerMetre * kThousandths));
    default:
      return static_cast<long long>(std::trunc(metres * kTenThousandths));
  }
}

QString NikonStakeoutField(long long value, int width) {
  return (value < 0 ? "-" : "0") + QString::number(std::llabs(value)).rightJustified(width - 1, '0');
}

}  // namespace instruments
