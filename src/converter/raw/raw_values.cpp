/*
 * Turns internal numbers into the texts, units and codes of RAW lines. An angle is reduced to one
 * turn where the format asks for it, converted to gons or packed degrees, and rounded only when it
 * is written, so that carries into minutes and degrees are settled at the digit that is shown. The
 * RawUnits methods hold the units of one job and chain the free functions in that order. The free
 * functions keep no state between calls.
 */
#include "converter/raw/raw_values.h"

#include <algorithm>
#include <cmath>

#include <QDateTime>

#include "framework/angles.h"
#include "framework/packed_angles.h"
#include "platform/text/format.h"
#include "roadfmt/exchange_numbers.h"

namespace converter {
namespace {

// The international foot is 0.3048 m and the US survey foot 1200/3937 m. The factors differ by 2
// parts per million, so a coordinate of 500000 m comes out about 3.3 ft apart and the two must not
// be swapped.
constexpr double kFeetPerMetre = 3.280839895013123;
constexpr double kUsSurveyFeetPerMetre = 3.280833333333333;
constexpr double kGonsPerRadian = 200 / kPi;
constexpr double kDegreesPerRadian = 180 / kPi;
constexpr double kPartsPerMillion = 1e6;
/// Packed degrees carry four digits for the minutes and whole seconds.
constexpr int kPackedSecondsDigits = 4;
constexpr int kFewestPackedDecimals = 2;
/// A gon angle this close to a full turn is written as 0.
constexpr double kFullTurnTolerance = 4.84813681109536e-6;

/// The packed angle rounded at its last written digit, with the carries, and written with that many decimals.
QString FormatRoundedPacked(double packed, int decimals) {
  // Four of the decimals are minutes and whole seconds, so 5 decimals round at 0.1″, while 2
  // decimals are passed on as -2 and round at whole minutes.
  return FormatFixed(framework::RoundPackedDms(packed, decimals - kPackedSecondsDigits), decimals);
}

// std::fmod keeps the sign of the value, so a negative remainder is moved up by one period: -30
// with a period of 360 gives 330.
double Remainder(double value, double period) {
  const double reduced = std::fmod(value, period);
  return reduced < 0 ? reduced + period : reduced;
}

// The value must not be negative, because std::floor would move it away from zero; callers pass a
// magnitude or a normalized angle. 10.999861° splits into 10, 59 and 59.5 and packs as 10 + 0.59 +
// 0.00595 = 10.59595.
double PackDegrees(double degrees) {
  const double whole = std::floor(degrees);
  const double minutes = (degrees - whole) * 60;
  const double wholeMinutes = std::floor(minutes);
  const double seconds = (minutes - wholeMinutes) * 60;
  const double packed = whole + wholeMinutes / 100 + seconds / 10000;
  // Normalizing a tiny negative angle can round up to exactly 360, which becomes 0 here.
  return packed >= 360 ? 0 : packed;
}

}  // namespace

QString CommentText(const QString& text) {
  // A line break stored as CR LF, LF or a lone CR (as older editors and other programs write one) is one break, so
  // that the words on either side of a lone CR are not run together.
  QString lines = text;
  // The pair goes first: replacing lone CRs before it would make two breaks of each CR LF and add
  // an empty comment line.
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  return lines.replace(u'\n', QStringLiteral("\n--"));
}

QString FormatFixed(double value, int decimals) {
  return IsSet(value) ? FormatDouble(value, decimals) : QString();
}

double NormalizeRadians(double radians) {
  return Remainder(radians, kTwoPi);
}

double NormalizeGons(double gons) {
  return Remainder(gons, 400);
}

double NormalizeDegrees(double degrees) {
  return Remainder(degrees, 360);
}

double DegreesToPackedDms(double degrees) {
  return PackDegrees(NormalizeDegrees(degrees));
}

double SignedDegreesToPackedDms(double degrees) {
  // The magnitude is reduced, not the signed value: -370 gives -10, where reducing it directly
  // would give 350.
  const double packed = DegreesToPackedDms(std::abs(degrees));
  return degrees < 0 ? -packed : packed;
}

double RadiansToSignedPackedDms(double radians) {
  const double degrees = radians * kDegreesPerRadian;
  const double packed = PackDegrees(std::abs(degrees));
  return degrees < 0 ? -packed : packed;
}

QString FormatPackedDms(double packed, int decimals) {
  // Without this return the padding below would turn an empty text into ".0000".
  if (!IsSet(packed)) return {};
  const int written = std::max(decimals, kFewestPackedDecimals);
  QString text = FormatRoundedPacked(packed, written);
  const qsizetype point = text.indexOf(u'.');
  const qsizetype digits = point < 0 ? 0 : text.size() - point - 1;
  if (point < 0) text += u'.';
  if (digits < kPackedSecondsDigits) text += QString(kPackedSecondsDigits - digits, u'0');
  return text;
}

QString FormatAngleValue(AngleUnit unit, double value, int decimals) {
  if (!IsSet(value)) return {};
  if (unit != AngleUnit::Gons) return FormatRoundedPacked(value, decimals);
  // Reducing the magnitude keeps the sign apart from the turn: -410 becomes 10 and is written as
  // -10.
  double gons = NormalizeGons(std::abs(value));
  // A value that rounds up to a full turn is written as none, as 360° is.
  const double step = std::pow(10.0, -decimals) / 2;
  // With 2 decimals the step is 0.005, so 399.996, which would be written as 400.00, becomes 0.
  if (400 - gons < std::max(kFullTurnTolerance, step)) gons = 0;
  return FormatFixed(value < 0 ? -gons : gons, decimals);
}

double ToAngleUnit(AngleUnit unit, double radians) {
  if (unit == AngleUnit::Gons) return radians * kGonsPerRadian;
  return DegreesToPackedDms(radians * kDegreesPerRadian);
}

double ToSignedAngleUnit(AngleUnit unit, double radians) {
  if (unit == AngleUnit::Gons) return radians * kGonsPerRadian;
  return SignedDegreesToPackedDms(radians * kDegreesPerRadian);
}

double MathAngleToAzimuth(double direction, bool southAzimuth) {
  // East, direction 0, is 90° from north and 270° from south. West, direction 180°, gives -90°
  // from north, which the caller has to reduce to 270°.
  return (southAzimuth ? 3 * kHalfPi : kHalfPi) - NormalizeRadians(direction);
}

double ToJobDistanceUnit(double metres, DistanceUnit unit) {
  switch (unit) {
    case DistanceUnit::InternationalFeet:
      return metres * kFeetPerMetre;
    case DistanceUnit::UsSurveyFeet:
      return metres * kUsSurveyFeetPerMetre;
    default:
      return metres;
  }
}

int RawDistanceUnitCode(DistanceUnit unit) {
  switch (unit) {
    case DistanceUnit::Metres:
      return 1;
    case DistanceUnit::UsSurveyFeet:
      return 2;
    default:
      return 0;
  }
}

int RawGnssMethodCode(int surveyMethod) {
  // The stored number is the index, so the order of the entries matters: 0 gives 2, 7 gives 1, and
  // a number outside the table gives 0.
  static constexpr int kCodes[] = {2, 3, 4, 6, 7, 9, 10, 1};
  return surveyMethod >= 0 && surveyMethod < int(std::size(kCodes)) ? kCodes[surveyMethod] : 0;
}

int RawClassificationCode(int classification) {
  static constexpr int kCodes[] = {1, 3, 4};
  return classification >= 0 && classification < int(std::size(kCodes)) ? kCodes[classification] : 0;
}

double ScaleToPpm(double factor) {
  // A factor of 0.9996 gives -400.
  return factor > 0 ? (factor - 1) * kPartsPerMillion : 0;
}

double Atan2OrUnset(double y, double x) {
  // std::atan2 returns 0 for two zeros, which would pass for a real direction along the x axis.
  if (x == 0 && y == 0) return kUnset;
  if (x == 0) return y > 0 ? kHalfPi : -kHalfPi;
  if (y == 0 && x < 0) return -kPi;
  return std::atan2(y, x);
}

bool TimeToLocalFields(TimeStamp time, LocalTimeFields& fields) {
  // The reset comes first so that a caller that ignores the result still gets the fields of a
  // failure, not old ones.
  fields = {};
  const QDateTime local = QDateTime::fromSecsSinceEpoch(time).toLocalTime();
  if (!local.isValid()) return false;
  const QDate date = local.date();
  const QTime clock = local.time();
  fields = {date.month(), date.day(), date.year(), clock.hour(), clock.minute(), clock.second()};
  return true;
}

QString FormatLatitude(double radians, int decimals) {
  if (!IsSet(radians)) return {};
  const QString magnitude = FormatPackedDms(std::abs(RadiansToSignedPackedDms(radians)), decimals);
  return radians < 0 ? u'-' + magnitude : magnitude;
}

QString RawUnits::FormatDistance(double metres, int decimals) const {
  if (!IsSet(metres)) return {};
  return FormatFixed(ToJobDistanceUnit(metres, m_distances), decimals);
}

QString RawUnits::FormatCoordinate6(double metres) const {
  return FormatDistance6(IsSet(metres) ? metres : 0);
}

QString RawUnits::FormatAngle(double radians, int decimals) const {
  if (!IsSet(radians)) return {};
  return FormatAngleValue(m_angles, ToAngleUnit(m_angles, radians), decimals);
}

QString RawUnits::FormatDirection(double direction, bool southAzimuth) const {
  constexpr int kDecimals = 5;
  if (!IsSet(direction)) return {};
  return FormatAzimuthWith(MathAngleToAzimuth(direction, southAzimuth), kDecimals);
}

QString RawUnits::FormatAzimuth(double direction, bool southAzimuth) const {
  constexpr int kDecimals = 6;
  return FormatAzimuthWith(MathAngleToAzimuth(direction, southAzimuth), kDecimals);
}

QString RawUnits::FormatAzimuthWith(double azimuth, int decimals) const {
  // FormatAngleValue keeps the sign of gons, so an azimuth of -100 gon has to become 300 before it
  // gets there.
  const double reduced = NormalizeRadians(azimuth);
  if (m_angles == AngleUnit::Gons) return FormatAngleValue(m_angles, reduced * kGonsPerRadian, decimals);
  return FormatAngleValue(m_angles, DegreesToPackedDms(reduced * kDegreesPerRadian), decimals);
}

QString FormatTimeOfDay(TimeStamp time) {
  LocalTimeFields fields;
  // The clock fields are -1 after a failure and would otherwise show in the text.
  if (!TimeToLocalFields(time, fields)) fields.hour = fields.minute = fields.second = 0;
  return Format("%02d:%02d:%02d", fields.hour, fields.minute, fields.second);
}

}  // namespace converter
