/*
 * Turns byte counts and angles into display text without keeping any state between calls. Angles
 * travel in packed form, where 12.3045 stands for 12° 30' 45". Radians are first packed with their
 * seconds unrounded, then rounded with carries, and only then printed, so that printing never has
 * to round 59.6 seconds up to 60. File sizes take their separator from the same locale lookup that
 * other callers can use.
 */
#include "rtk/display_texts.h"

#include <cmath>

#include "framework/angles.h"
#include "framework/text/locale_settings.h"
#include "framework/text/resource_strings.h"
#include "platform/text/format.h"
#include "platform/unset.h"

namespace rtk {
namespace {

constexpr TextId kByte{1371};
constexpr TextId kBytes{1372};
constexpr double kBytesPerKilobyte = 1024;
/// Below this a size is told in bytes, so that 921 bytes are not called 0.90 KB.
constexpr double kSmallestKilobytes = 0.9;
constexpr int kThousandsGroup = 3;
constexpr int kPackedDigits = 4;
constexpr double kFullCircle = 360;

// Each digit pair is taken with a nudge against the binary representation of its decimal value.
constexpr double kMinutesNudge = 5e-14;
constexpr double kSecondsNudge = 5e-12;
constexpr double kRestNudge = 5e-10;
constexpr double kRoundingNudge = 5e-8;

// Gives about three significant digits. The limits lie just past 9 and 99, so that 9.996 is shown
// as 10.0 and not as 10.00.
int KilobyteDecimals(double kilobytes) {
  if (kilobytes > 99) return 0;
  if (kilobytes > 9) return 1;
  return 2;
}

// Expects bare digits, with no sign or point. Working from the right keeps the positions still to
// come valid after each insertion: 1234567 is split at 4, then at 1. Stopping at 0 keeps 123 free
// of a leading separator.
QString GroupThousands(const QString& digits, const QString& separator) {
  QString grouped = digits;
  for (qsizetype position = grouped.size() - kThousandsGroup; position > 0; position -= kThousandsGroup) {
    grouped.insert(position, separator);
  }
  return grouped;
}

}  // namespace

QString FormatFileSize(std::uint32_t bytes) {
  const double kilobytes = bytes / kBytesPerKilobyte;
  if (kilobytes <= kSmallestKilobytes) return Format(LoadResourceString(bytes <= 1 ? kByte : kBytes), bytes);
  const int decimals = KilobyteDecimals(kilobytes);
  QString number = Format("%.*f", decimals, kilobytes);
  if (decimals == 0) number = GroupThousands(number, GetLocaleText(LocaleItem::ThousandsSeparator));
  return number + " KB";
}

double RoundPackedAngle(double packed, int decimals) {
  if (packed == 0) return 0;
  // The sign is set aside because floor would take -1.3 to -2; halves therefore round away from
  // zero.
  const double sign = packed < 0 ? -1 : 1;
  const double value = std::abs(packed);
  double degrees = std::floor(value);
  const double minuteDigits = (value - degrees + kMinutesNudge) * 100;
  double minutes = std::floor(minuteDigits);
  const double secondDigits = (minuteDigits - minutes + kSecondsNudge) * 100;
  double seconds = std::floor(secondDigits);
  double rest = secondDigits - seconds + kRestNudge;
  if (rest != 0) {
    const double scale = std::pow(10, std::max(decimals, 0));
    const double scaled = rest * scale;
    double whole = std::floor(scaled);
    if (scaled - whole + kRoundingNudge >= 0.5) whole += 1;
    rest = whole / scale;
  }
  // Carries run from the smallest unit up, so that each test sees what the one before added:
  // 12.59596 at 0 decimals goes through 60 seconds and 60 minutes to 13.
  if (rest >= 1) {
    rest = 0;
    seconds += 1;
  }
  if (seconds >= 60) {
    seconds = 0;
    minutes += 1;
  }
  if (minutes >= 60) {
    minutes = 0;
    degrees += 1;
  }
  double result = degrees + minutes / 100 + (seconds + rest) / 10000;
  // Rounding can reach the full circle, so 359.59596 at 0 decimals becomes 0.
  result = std::fmod(result, kFullCircle);
  return result * sign;
}

QString FormatPackedAngle(double packed, int decimals) {
  if (!IsSet(packed)) return {};
  decimals = std::max(decimals, 0);
  QString text = Format("%.*lf", decimals + kPackedDigits, RoundPackedAngle(packed, decimals));
  const qsizetype point = text.indexOf('.');
  if (point < 0) text += '.';
  while (text.size() - text.indexOf('.') - 1 < kPackedDigits) text += '0';
  return text;
}

QString FormatAngleDms(double radians, int decimals) {
  const double degrees = RadiansToDegrees(radians);
  const double magnitude = std::abs(degrees);
  const double whole = std::floor(magnitude);
  const double minutes = (magnitude - whole) * 60;
  const double wholeMinutes = std::floor(minutes);
  const double seconds = (minutes - wholeMinutes) * 60;
  // 12.5125 degrees gives 30.75 minutes, then 45 seconds, packed as 12.3045.
  const double packed = whole + wholeMinutes / 100 + seconds / 10000;
  return FormatPackedAngle(degrees < 0 ? -packed : packed, decimals);
}

QString GetLocaleText(LocaleItem item) {
  switch (item) {
    case LocaleItem::DecimalSeparator:
      return GetDecimalSeparator();
    case LocaleItem::ThousandsSeparator:
      return GetThousandsSeparator();
  }
  return {};
}

}  // namespace rtk
