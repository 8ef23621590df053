#include "instruments/drivers/aspect/aspect_common.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "framework/angles.h"
#include "framework/text/resource_strings.h"
#include "instruments/library_settings.h"
#include "instruments/units.h"
#include "platform/text/format.h"

namespace instruments {
namespace {

constexpr char kSoh = 0x01;
constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;
constexpr char kEot = 0x04;
constexpr int kChecksumModulus = 64;
constexpr int kChecksumOffset = 0x20;

constexpr double kTenthsOfMillimetre = 10000;
constexpr double kThousandthsOfFoot = 1000;
constexpr double kInternationalFeetPerMetre = 3.280839895013123;
constexpr double kUsSurveyFeetPerMetre = 3.280833333333333;
constexpr double kGonsPerTurn = 400;

}  // namespace

QStringList AspectModelNames() {
  return {LoadResourceString(TextId{1468}),
          LoadResourceString(TextId{1469}),
          LoadResourceString(TextId{1478}),
          "ASPECT 50/55",
          "ASPECT 7/7+",
          "ASPECT 9/9+",
          "ASPECT 3"};
}

std::vector<ModelChoice> AspectModelChoices(const CInstrument& instrument) {
  std::vector<ModelChoice> choices;
  for (const int model : {aspect::kMarlinModel, aspect::kAspect9, aspect::kAspect7, aspect::kAspect3,
                          aspect::kOrvalisModel, aspect::kMotorised, aspect::kAspect4}) {
    choices.push_back({instrument.GetModelName(model), model});
  }
  return choices;
}

char AspectChecksum(QByteArrayView fromC) {
  int sum = 0;
  for (const char byte : fromC) sum += static_cast<unsigned char>(byte);
  return static_cast<char>(sum % kChecksumModulus + kChecksumOffset);
}

QByteArray FrameAspectPacket(QByteArrayView payload) {
  QByteArray checked = "CT";
  checked += kStx;
  checked += payload;
  checked += kEtx;
  QByteArray frame(1, kSoh);
  frame += checked;
  frame += AspectChecksum(checked);
  frame += kEot;
  frame += "\r\n";
  return frame;
}

bool HasGoodAspectChecksum(const QString& reply) {
  const qsizetype start = reply.indexOf(QChar(kSoh));
  const qsizetype end = start < 0 ? -1 : reply.indexOf(QChar(kEot), start);
  // The checksum character stands just before EOT, and at least one byte lies between it and SOH.
  if (end < start + 2) return false;
  const QByteArray summed = reply.mid(start + 1, end - start - 2).toLatin1();
  return AspectChecksum(summed) == reply[end - 1].toLatin1();
}

QString AspectSignedField(long long value, int width) {
  constexpr std::array kWidths{6, 7, 9, 12};
  if (std::ranges::find(kWidths, width) == kWidths.end()) return {};
  const QChar sign = value < 0 ? QChar('-') : QChar('0');
  return sign + QString::number(std::llabs(value)).rightJustified(width - 1, '0');
}

double AspectDistanceUnits(double metres) {
  switch (GetLibrarySettings().m_distanceUnit) {
    case DistanceUnit::InternationalFeet:
      return metres * kInternationalFeetPerMetre * kThousandthsOfFoot;
    case DistanceUnit::UsSurveyFeet:
      return metres * kUsSurveyFeetPerMetre * kThousandthsOfFoot;
    default:
      return metres * kTenthsOfMillimetre;
  }
}

double AspectAngleValue(double radians) {
  if (UsesGons()) return std::fmod(std::fmod(radians / kRadiansPerGon, kGonsPerTurn) + kGonsPerTurn, kGonsPerTurn);
  constexpr long long kSecondsPerDegree = 3600;
  constexpr long long kSecondsPerMinute = 60;
  const auto seconds = std::llround(mod360(RadiansToDegrees(radians)) * kSecondsPerDegree);
  const auto degrees = seconds / kSecondsPerDegree;
  const auto minutes = seconds % kSecondsPerDegree / kSecondsPerMinute;
  return static_cast<double>(degrees) + static_cast<double>(minutes) / 100 +
         static_cast<double>(seconds % kSecondsPerMinute) / 10000;
}

QString AspectLabelAngle(double radians) {
  return Format("%.4lf", AspectAngleValue(radians));
}

}  // namespace instruments
