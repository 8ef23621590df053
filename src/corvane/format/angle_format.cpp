#include "corvane/format/angle_format.h"

#include <algorithm>
#include <cmath>

#include <QRegularExpression>

#include "corvane/core/units.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/format_settings.h"
#include "corvane/settings/settings_groups.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr char16_t kDegreeSign = u'°';
constexpr char16_t kMinuteMark = u'\'';
constexpr char16_t kSecondMark = u'"';

constexpr int kPackedDigits = 4;  // MMSS
constexpr int kMinEditDecimals = 2;
constexpr int kMaxDecimals = 8;  // A double holds no more behind 359.5959.
constexpr int kArcSecondDecimals = 5;
constexpr double kArcSecondsPerDegree = 3600;
constexpr double kFullTurnGrads = 400;

/// An angle field filled from a value shows it as lists do, with its marks and the job's decimals, which the angle
/// readers take back; only an unset angle is empty, as in edit form.
TextForm ShownForm(TextForm form) {
  if (!form.edit || !form.displayDecimals) return form;
  return {.withUnit = form.withUnit, .regional = form.regional, .grouping = false};
}

int SecondsDecimals(int decimals, TextForm form) {
  if (decimals == kSettingsDecimals) decimals = GetFormatSettings().m_angle;
  return std::clamp(decimals, form.edit ? kMinEditDecimals : 0, kMaxDecimals);
}

bool HasNoText(double angle) {
  return ShowsAsUnset(angle) || std::isinf(angle);
}

/// Turns "12.34567" into 12°34'56.7".
QString InsertMarks(const QString& packed) {
  const qsizetype point = packed.indexOf(u'.');
  const QString fraction = packed.mid(point + 1 + kPackedDigits);
  const QString seconds = packed.mid(point + 3, 2) + (fraction.isEmpty() ? QString() : u'.' + fraction);
  return packed.left(point) + kDegreeSign + packed.mid(point + 1, 2) + kMinuteMark + seconds + kSecondMark;
}

QString FormatRoundedDms(double packed, int decimals, TextForm form) {
  const QString number = FormatNumber(packed, decimals + kPackedDigits, {.edit = form.edit, .regional = false});
  const QString padded = number.leftJustified(number.indexOf(u'.') + 1 + kPackedDigits, u'0');
  form.grouping = false;
  return ApplyRegionalForm(form.edit ? padded : InsertMarks(padded), form);
}

QString FormatGrads(double grads, int decimals, TextForm form) {
  const int shownDecimals = decimals + kPackedDigits;
  const double halfLastDigit = std::pow(10, -shownDecimals) / 2;
  const double reduced = std::fmod(grads, kFullTurnGrads);
  const bool showsFullTurn = kFullTurnGrads - std::abs(reduced) <= halfLastDigit;
  return FormatNumber(showsFullTurn ? 0 : reduced, shownDecimals, form);
}

QString CutAfterDegrees(const QString& angle) {
  const qsizetype sign = angle.indexOf(kDegreeSign);
  return sign < 0 ? angle : angle.left(sign + 1);
}

struct Bearing {
  QChar from;
  double angle;
  QChar towards;
};

Bearing BearingOf(double direction) {
  const double turned = mod2PI(IsGridReversed() ? direction + kPi : direction);
  const bool north = turned <= kPi;
  const bool west = turned > kHalfPi && turned <= 3 * kHalfPi;
  const double fromMeridian = std::abs(turned - (turned <= kPi ? kHalfPi : 3 * kHalfPi));
  return {north ? u'N' : u'S', fromMeridian, west ? u'W' : u'E'};
}

struct ShownBearing {
  QChar from;
  QString angle;
  QChar towards;

  [[nodiscard]] QString Text() const { return from + angle + towards; }
};

/// The bearing as shown, its letters read from the rounded angle: whatever side of an axis the direction lies on, a
/// bearing shown as 90° or 0° keeps the letters of the axis itself (S90°E due east, N90°W due west, N0°E due north,
/// S0°W due south), so that the text of an axis does not depend on the side of it that the direction lay on.
template <typename FormatAngle>
ShownBearing ShowBearing(double direction, const FormatAngle& format) {
  const Bearing bearing = BearingOf(direction);
  ShownBearing shown{bearing.from, format(bearing.angle), bearing.towards};
  if (shown.angle == format(kHalfPi)) {
    shown.from = shown.towards == u'E' ? u'S' : u'N';
  } else if (shown.angle == format(0.0)) {
    shown.towards = shown.from == u'N' ? u'E' : u'W';
  }
  return shown;
}

QString FormatGeographic(double radians, int decimals, Hemispheres hemispheres, TextForm form) {
  if (HasNoText(radians)) return FormatUnset(form);
  const double packed = RadiansToSignedDms(radians);
  if (form.edit) return FormatDmsAngle(packed, decimals, form);
  const TextId hemisphere = radians < 0 ? hemispheres.negative : hemispheres.positive;
  return FormatDmsAngle(std::abs(packed), decimals, form) + u' ' + LoadResourceString(hemisphere);
}

/// Applies a conversion that would turn the unset value into a plausible angle.
double ConvertIfSet(double (*convert)(double), double angle) {
  return HasNoText(angle) ? angle : convert(angle);
}

}  // namespace

QString FormatDisplayAngle(double angle, int decimals, TextForm form) {
  if (HasNoText(angle)) return FormatUnset(form);
  form = ShownForm(form);
  if (IsGradsJob()) return FormatGrads(angle, SecondsDecimals(decimals, form), form);
  return FormatDmsAngle(angle, decimals, form);
}

QString FormatDisplayAngleHalfSecond(double angle, TextForm form) {
  if (HasNoText(angle)) return FormatUnset(form);
  form = ShownForm(form);
  if (IsGradsJob()) return FormatDisplayAngle(angle, 0, form);
  return FormatRoundedDms(RoundPackedDmsToHalfSecond(angle), 1, form);
}

QString FormatDmsAngle(double packed, int decimals, TextForm form) {
  if (HasNoText(packed)) return FormatUnset(form);
  form = ShownForm(form);
  decimals = SecondsDecimals(decimals, form);
  return FormatRoundedDms(RoundPackedDms(packed, decimals), decimals, form);
}

QString FormatAngle(double radians, int decimals, TextForm form) {
  return FormatDisplayAngle(ConvertIfSet(RadiansToDisplayAngle, radians), decimals, form);
}

QString FormatAngleDefault(double radians, TextForm form) {
  return FormatAngle(radians, kSettingsDecimals, form);
}

QString FormatAngleWholeSeconds(double radians, TextForm form) {
  return FormatAngle(radians, 0, form);
}

QString FormatAngleHalfSecond(double radians, TextForm form) {
  return FormatDisplayAngleHalfSecond(ConvertIfSet(RadiansToDisplayAngle, radians), form);
}

QString FormatSignedAngle(double radians, int decimals, TextForm form) {
  return FormatDisplayAngle(ConvertIfSet(RadiansToDisplayAngleSigned, radians), decimals, form);
}

QString FormatSmallSignedAngle(double radians, int decimals, TextForm form) {
  static const QRegularExpression kLeadingZeros(QStringLiteral("^[0°']+(?=[0-9])"));
  return FormatSignedAngle(radians, decimals, form).remove(kLeadingZeros);
}

QString FormatArcSeconds(double radians, TextForm form) {
  if (HasNoText(radians)) return FormatUnset(form);
  const QString number = FormatNumber(RadiansToDegrees(radians) * kArcSecondsPerDegree, kArcSecondDecimals, form);
  return form.edit ? number : number + kSecondMark;
}

QString FormatAzimuth(double direction, TextForm form) {
  return FormatDisplayAngle(ConvertIfSet(DirectionToDisplayAzimuth, direction), kSettingsDecimals, form);
}

QString FormatAzimuthWholeSeconds(double direction, TextForm form) {
  return FormatDisplayAngle(ConvertIfSet(DirectionToDisplayAzimuth, direction), 0, form);
}

QString FormatAzimuthHalfSecond(double direction, TextForm form) {
  return FormatDisplayAngleHalfSecond(ConvertIfSet(DirectionToDisplayAzimuth, direction), form);
}

QString FormatAzimuthDegrees(double direction, TextForm form) {
  return CutAfterDegrees(FormatAzimuth(direction, {.regional = form.regional}));
}

QString FormatBearing(double direction, TextForm form) {
  if (HasNoText(direction)) return FormatUnset(form);
  return ShowBearing(direction, [form](double angle) { return FormatAngleDefault(angle, form); }).Text();
}

QString FormatBearingDegrees(double direction, TextForm form) {
  if (HasNoText(direction)) return FormatUnset();
  ShownBearing shown = ShowBearing(direction, [regional = form.regional](double angle) {
    return FormatAngleWholeSeconds(angle, {.regional = regional});
  });
  shown.angle = CutAfterDegrees(shown.angle);
  return shown.Text();
}

QString FormatDirection(double direction, DirectionStyle style, TextForm form) {
  return style == DirectionStyle::Azimuth ? FormatAzimuth(direction, form) : FormatBearing(direction, form);
}

QString FormatLatitude(double radians, int decimals, TextForm form) {
  return FormatGeographic(radians, decimals, kNorthSouth, form);
}

QString FormatLongitude(double radians, int decimals, TextForm form) {
  return FormatGeographic(radians, decimals, kEastWest, form);
}

}  // namespace corvane
