/*
 * Turns numbers, angles, distances and version words into text. Numbers are first written with a
 * plain point, because the padding, cutting and splitting of digits count from it; the user's
 * separator comes in only after that. Packed degrees are rounded before DegreeText splits their
 * digits, whereas GonText cuts gons off. An unset value gives dashes, blanks or an empty text,
 * depending on the function and the style.
 */
#include "instruments/value_format.h"

#include <algorithm>
#include <cmath>

#include <QRegularExpression>

#include "framework/angles.h"
#include "framework/lengths.h"
#include "framework/packed_angles.h"
#include "framework/text/locale_settings.h"
#include "framework/text/resource_strings.h"
#include "instruments/library_settings.h"
#include "instruments/units.h"
#include "platform/text/numbers.h"

namespace instruments {
namespace {

constexpr TextId kDegreeSymbol{1051};
constexpr TextId kVersionMismatch{1519};

constexpr int kMinuteAndSecondDigits = 4;

QString UnsetText(TextStyle style) {
  return style == TextStyle::Plain ? "" : "---";
}

QString Localized(const QString& number, Localize localize) {
  return localize == Localize::Yes ? GetLocaleSettings().LocalizeNumber(number) : number;
}

/// Fills the decimals up with zeros.
QString WithDecimalsAtLeast(const QString& number, int decimals) {
  // The width is counted from the point, so the number must contain one: "123.4" with four
  // decimals is filled to eight characters, "123.4000". A longer number is left whole.
  return number.leftJustified(number.indexOf('.') + 1 + decimals, '0');
}

QString GonText(double gons, TextStyle style, int decimals) {
  constexpr double kFullCircle = 400;
  // The turn is taken off the magnitude and the sign put back afterwards, so -450 gons becomes -50
  // and not 350.
  const double magnitude = mod400(std::abs(gons));
  const double reduced = kFullCircle - magnitude < kArcSecond ? 0 : std::copysign(magnitude, gons);

  // Formatted with three digits to spare, which are then cut off and not rounded.
  const QString number = WithDecimalsAtLeast(FormatNumber(reduced, decimals + 4, style), decimals + 1);
  // Gons show one decimal more than was asked for: 12.345678 with four decimals gives 12.34567.
  return number.left(number.indexOf('.') + 1 + decimals + 1);
}

/// The decimals of a second that an angle in degrees shows: the first four of its decimals are the minutes and the
/// whole seconds.
int ShownSecondDecimals(int decimals) {
  return std::max(decimals - kMinuteAndSecondDigits, 0);
}

QString DegreeText(double roundedPacked, TextStyle style, int decimals, Localize localize) {
  // The digits are only split here, never rounded, so the caller must have rounded the angle. With
  // five decimals 123.45305 has the digits 45, 30 and 5 and shows as 123°45'30.5".
  const QString number = WithDecimalsAtLeast(FormatNumber(roundedPacked, decimals + 4, style), kMinuteAndSecondDigits);
  if (style == TextStyle::Plain) return Localized(number, localize);

  const QString digits = number.section('.', 1);
  QString seconds = digits.mid(2, 2);
  if (decimals > kMinuteAndSecondDigits) {
    seconds += localize == Localize::Yes ? GetDecimalSeparator() : ".";
    seconds += digits.mid(kMinuteAndSecondDigits, decimals - kMinuteAndSecondDigits);
  }
  return number.section('.', 0, 0) + LoadResourceString(kDegreeSymbol).left(1) + digits.left(2) + '\'' + seconds + '"';
}

}  // namespace

QString FormatNumber(double value, int decimals, TextStyle style, Localize localize) {
  constexpr int kLeastPlainDecimals = 6;
  constexpr int kLongestFixedText = 29;
  if (!IsSet(value)) return UnsetText(style);
  if (style == TextStyle::Plain) decimals = std::max(decimals, kLeastPlainDecimals);

  QString text = QString::number(value, 'f', decimals);
  // A huge value such as 1e30 would fill the field with digits, so it goes into exponent form. Its
  // zeros are not trimmed, since the last ones may belong to the exponent.
  if (text.size() > kLongestFixedText) {
    text = QString::number(value, 'e', decimals);
  } else if (style == TextStyle::Plain) {
    while (text.endsWith('0') && !text.endsWith(".0")) text.chop(1);
  }
  // A small negative value can round to nothing: -0.001 with two decimals gives "-0.00", which
  // loses its sign. This comes before localizing, while the text still has a plain point.
  if (text.startsWith('-') && ToDouble(text) == 0) text.remove(0, 1);
  return Localized(text, localize);
}

QString FormatAngleValue(double angle, TextStyle style, int decimals, Localize localize) {
  if (!IsSet(angle)) return UnsetText(style);
  if (UsesGons()) return Localized(GonText(angle, style, decimals), localize);
  // Shown with its symbols, the angle is rounded to the seconds that the text shows, which are then taken as they
  // stand: 45'06.99" shows as 45'07", not 45'06".
  const int rounding = style == TextStyle::Plain ? decimals + 2 : ShownSecondDecimals(decimals);
  return DegreeText(RoundPackedDms(angle, rounding), style, decimals, localize);
}

QString FormatAngleHalfSeconds(double angle, TextStyle style, Localize localize) {
  // Five decimals show tenths, which a half second needs. Gons take the ordinary path without
  // rounding to halves.
  constexpr int kDecimals = 5;
  if (!IsSet(angle) || UsesGons()) return FormatAngleValue(angle, style, kDecimals, localize);
  return DegreeText(RoundPackedDmsToHalfSecond(angle), style, kDecimals, localize);
}

QString FormatDirection(double radians, TextStyle style, Localize localize) {
  if (!IsSet(radians)) return UnsetText(style);
  return FormatAngleValue(RadiansToAngleUnit(radians), style, kMinuteAndSecondDigits, localize);
}

QString FormatWholeDegrees(double radians) {
  constexpr long kFullCircle = 360;
  if (!IsSet(radians)) return UnsetText(TextStyle::Display);
  // The remainder is taken after rounding, since 359.6° rounds to 360 and has to show as 0°.
  const long degrees = std::lround(RadiansToDegrees(mod2PI(radians))) % kFullCircle;
  return QString::number(degrees) + LoadResourceString(kDegreeSymbol).left(1);
}

QString FormatAngleCompact(double radians, bool tenths, Localize localize) {
  if (!IsSet(radians)) return "-.----";
  const int decimals = kMinuteAndSecondDigits + (tenths ? 1 : 0);
  return CompactAngleText(FormatAngleValue(RadiansToSignedAngleUnit(radians), TextStyle::Display, decimals, localize));
}

QString CompactAngleText(const QString& text) {
  static const QRegularExpression kLeadingZeros("^[-0°'\"]*");
  static const QRegularExpression kNonZeroDigit("[1-9]");

  // The minus sign goes with the leading zeros and symbols: -0°05'30" leaves 5'30", and the sign
  // is put back at the end.
  QString compact = QString(text).remove(kLeadingZeros);
  if (compact.isEmpty()) return "0\"";
  // A text cut back to its separator needs a zero again: 0°00'00.5" leaves .5" and becomes 0.5".
  if (!compact.front().isDigit()) compact.prepend('0');
  // The sign returns only if a digit other than zero remains, so -0°00'00.0" gives 0.0".
  return text.startsWith('-') && compact.contains(kNonZeroDigit) ? '-' + compact : compact;
}

double RoundAngleForDisplay(double angle) {
  // Going through the text gives the very digits that are shown. The sign is kept aside because
  // packed degrees are reduced to one turn, which would make -10 into 350.
  const QString shown = FormatDirection(AngleToRadians(std::abs(angle)), TextStyle::Plain, Localize::No);
  return angle < 0 ? -ToDouble(shown) : ToDouble(shown);
}

QString FormatDmsValue(double packed, int secondDecimals, Localize localize) {
  if (!IsSet(packed)) return {};
  secondDecimals = std::max(secondDecimals, 0);
  return FormatNumber(RoundPackedDms(packed, secondDecimals), kMinuteAndSecondDigits + secondDecimals,
                      TextStyle::Display, localize);
}

QString FormatDmsFromRadians(double radians, int secondDecimals, Localize localize) {
  return IsSet(radians) ? FormatDmsValue(RadiansToSignedDms(radians), secondDecimals, localize) : QString();
}

QString FormatFeetInches(double metres) {
  constexpr int kFieldWidth = 20;
  constexpr int kMostDecimals = 3;
  if (!IsSet(metres)) return QString(kFieldWidth, ' ');

  const LibrarySettings settings = GetLibrarySettings();
  const double distance = MetresToDistanceUnit(metres);
  if (settings.m_distanceUnit == DistanceUnit::Metres || !settings.m_feetAndInches) {
    // Metres and decimal feet both end here, with at most three decimals whatever the settings ask
    // for.
    return QString::number(distance, 'f', std::min(settings.m_displayDecimals, kMostDecimals));
  }

  const int finest = settings.m_fixedFractionalInches ? settings.m_fractionalInchBase : kFinestInchFraction;
  const FeetInches length = SplitFeetInches(distance, FeetInches().denominator, finest);
  // Whole inches leave the fraction out: 5' 7" instead of 5' 7 0/8".
  if (length.numerator == 0) return Format("%ld' %d\"", length.feet, length.inches);
  return Format("%ld' %d %d/%d\"", length.feet, length.inches, length.numerator, length.denominator);
}

QString FormatVersionWord(std::uint32_t word) {
  constexpr std::uint32_t kMismatchMark = 0xFFFFFFFF;
  // The mark is tested before the split, which would otherwise read it as a letter and three times
  // 255.
  if (word == kMismatchMark) return LoadResourceString(kVersionMismatch);

  const auto byte = [&](int index) { return static_cast<std::uint8_t>(word >> (8 * index)); };
  // 0x56010203 gives V1.2.3; with a top byte of zero the letter is left out, and the text is
  // 1.2.3.
  const QString letter = byte(3) == 0 ? QString() : QChar(byte(3));
  return letter + Format("%d.%d.%d", byte(2), byte(1), byte(0));
}

}  // namespace instruments
