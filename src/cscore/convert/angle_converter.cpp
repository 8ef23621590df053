/*
 * Shows an angle held in radians in one of several formats and reads such text back. ToWideText
 * and FromWideText choose a method by m_Format; the degree formats meet in DegreesToDmsWideText
 * for output and in ParseDms for input, while grads, mils and arc seconds are plain scaled
 * numbers. Azimuths pass through the zone's orientation between the held value and the text, but
 * quadrant bearings do not. The degree and scaled parsers work on a local value and touch m_Value
 * only once the text is accepted.
 */
#include "cscore/convert/angle_converter.h"

#include <cmath>
#include <numbers>

#include "cscore/base/text.h"
#include "cscore/convert/number_text.h"

namespace cscore {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kRadiansToDegrees = 57.29577951308232;
constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kRadiansToArcSeconds = 206264.80624709636;
constexpr double kArcSecondsToRadians = 4.84813681109536e-6;
// 400 grads make a full turn: 400 / 2π = 63.66.
constexpr double kRadiansToGrads = 63.66197723675814;
constexpr double kGradsToRadians = 0.015707963267948967;
// Based on 6400 mils to a full turn: 6400 / 2π = 1018.59.
constexpr double kRadiansToMils = 1018.5916357881301;
constexpr double kMilsToRadians = 0.0009817477042468104;
constexpr double kMinutesToDegrees = 0.016666666666666666;
constexpr double kSecondsToDegrees = 0.0002777777777777778;
/// A direction this close to a full turn counts as none.
constexpr double kFullTurnTolerance = 1e-7;

// The unset value is an ordinary double, so multiplying it would give infinity or another large
// number that no longer compares equal to kUnset.
double Scaled(double value, double factor) {
  return value == kUnset ? kUnset : value * factor;
}

// fmod keeps the sign of its first argument, so a negative remainder is moved up by a turn: -90°
// stays -90° and becomes 270°.
double IntoOneTurn(double radians) {
  double reduced = std::fmod(radians, kTwoPi);
  if (reduced < 0) reduced += kTwoPi;
  return reduced;
}

/// Whether the first character of one of the letter entries is `character`.
bool IsLetterOf(QChar character, const QString& letter) {
  // Only the letter entry is converted to upper case here, so callers must pass a character of
  // text that is already upper case.
  return !letter.isEmpty() && character == letter.front().toUpper();
}

}  // namespace

double RadiansToArcSeconds(double radians) {
  return Scaled(radians, kRadiansToArcSeconds);
}
double ArcSecondsToRadians(double seconds) {
  return Scaled(seconds, kArcSecondsToRadians);
}
double RadiansToGrads(double radians) {
  return Scaled(radians, kRadiansToGrads);
}
double GradsToRadians(double grads) {
  return Scaled(grads, kGradsToRadians);
}

// Each kind is its own inverse, which is what lets ToInternal call this method. A half turn takes
// 30° to 210° and 210° back to 30°; the reversed kind takes 30° to 60° and 60° back to 30°. A new
// kind must keep this property or get its own way back.
double tZoneOrientation::ToDisplay(double direction) const {
  if (direction == kUnset) return kUnset;
  switch (m_Kind) {
    case kHalfTurn:
      direction -= std::numbers::pi;
      break;
    case kReversed:
      direction = std::numbers::pi / 2 - direction;
      break;
    default:
      break;
  }
  return IntoOneTurn(direction);
}

void tAngleConverter::SetFormat(std::int32_t format) {
  m_Format = format;
  // In these formats the sign is the hemisphere letter, and the minus-only mode would drop the
  // letters for north and east.
  if (format == kLatitude || format == kLongitude) m_SignMode = kAlwaysSign;
}

QString tAngleConverter::ToWideText() const {
  switch (m_Format) {
    case kDms:
    case kLatitude:
    case kLongitude:
      return ToDmsWideText();
    case kGrads:
      return ToGradsWideText();
    case kAzimuth:
      return ToAzimuthWideText();
    case kBearing:
      return ToBearingWideText();
    case kArcSeconds:
      return ToArcSecondsWideText();
    case kMils:
      return ToMilsWideText();
    case kRadians:
      return tRealConverter::ToWideText();
    default:
      return {};
  }
}

tConverterStatus tAngleConverter::FromWideText(const QString& text) {
  // A plain parse sends latitudes, longitudes, azimuths and bearings to the same degree reader as
  // kDms, so a letter or an orientation plays no part.
  if (m_PlainParse) {
    switch (m_Format) {
      case kGrads:
        return FromGradsWideText(text);
      case kArcSeconds:
        return FromArcSecondsWideText(text);
      case kMils:
        return FromMilsWideText(text);
      case kRadians:
        return tRealConverter::FromWideText(text);
      default:
        return FromDmsWideText(text);
    }
  }
  switch (m_Format) {
    case kLatitude:
      return FromLatitudeWideText(text);
    case kLongitude:
      return FromLongitudeWideText(text);
    case kAzimuth:
      return FromAzimuthWideText(text);
    case kArcSeconds:
      return FromArcSecondsWideText(text);
    case kRadians:
      return tRealConverter::FromWideText(text);
    case kDms:
    case kGrads:
    case kBearing:
    case kMils:
      // These formats accept quadrant letters too. Text without such letters is then told apart by
      // format inside FromBearingWideText.
      return FromBearingWideText(text);
    default:
      return {};
  }
}

QString tAngleConverter::ToDmsWideText() const {
  return DegreesToDmsWideText(Scaled(m_Value, kRadiansToDegrees));
}

// Splits the magnitude into parts and formats each with a helper converter, then adds sign and
// filling zeros. 12.5125 has 0.5125 * 60 = 30.75 minutes, and 0.75 * 60 = 45 seconds, so it shows
// 12 degrees, 30 minutes, 45 seconds.
QString tAngleConverter::DegreesToDmsWideText(double degrees) const {
  const tConverterSymbols& symbols = GetSymbols();
  if (degrees == kUnset) return symbols.GetUnsetText();
  const bool hasMinutes = m_DmsStyle != kDecimalDegrees;
  const bool hasSeconds = m_DmsStyle == kDegreesMinutesSeconds;
  double whole = std::abs(degrees);
  double minutes = 0;
  double seconds = 0;
  if (hasMinutes) {
    const double magnitude = whole;
    whole = std::floor(magnitude);
    minutes = (magnitude - whole) * 60;
    if (hasSeconds) {
      seconds = (minutes - std::floor(minutes)) * 60;
      minutes = std::floor(minutes);
      // What would show as 60 seconds is the next minute, and so on into the degrees.
      if (RoundForDisplay(seconds) >= 60) {
        // With rounding to whole seconds, 29.99999 degrees gives 59 minutes and 59.964 seconds.
        // The seconds show as 60, so the minutes become 60, and the next check turns them into 30
        // degrees and 0 minutes. The seconds are left at -0.036, which is why the parts are
        // formatted without a sign.
        minutes += 1;
        seconds -= 60;
      }
    }
    if (RoundForDisplay(minutes) >= 60) {
      whole += 1;
      minutes -= 60;
    }
  }

  tRealConverter part(0);
  part.SetSymbols(symbols);
  part.m_SignMode = kNoSign;
  part.m_MinIntegerDigits = m_MinIntegerDigits;
  part.m_Decimals = 0;
  part.m_Rounding = kTruncate;
  // Only the last part shown carries this converter's decimals and rounding; the parts before it
  // are cut to whole numbers. It must therefore run just before that part is formatted, and the
  // style decides which one it is.
  const auto lastPart = [this, &part] {
    part.m_Decimals = m_Decimals;
    part.m_Rounding = m_Rounding;
    if (m_FixedDecimals) part.m_MinDecimals = m_Decimals == kAllDecimals ? 0 : m_Decimals;
  };
  if (m_DmsStyle == kDecimalDegrees) lastPart();
  QString text = part.FormatNumber(whole) + symbols.GetDegreeSymbol();
  // The minimum of integer digits set by the user applies to the degrees only, so it is replaced
  // once they are formatted.
  part.m_MinIntegerDigits = m_TwoDigitParts ? 2 : 1;
  if (hasMinutes) {
    if (m_DmsStyle == kDecimalMinutes) lastPart();
    text += part.FormatNumber(minutes) + symbols.GetMinuteSymbol();
  }
  if (hasSeconds) {
    lastPart();
    text += part.FormatNumber(seconds) + symbols.GetSecondSymbol();
  }

  // For the other formats both signs stay empty, which DmsOfDirection relies on.
  QString negativeSign;
  QString positiveSign;
  if (m_Format == kDms) {
    negativeSign = symbols.GetMinusSign();
    positiveSign = symbols.GetPlusSign();
  } else if (m_Format == kLatitude) {
    negativeSign = symbols.GetSouthLetter();
    positiveSign = symbols.GetNorthLetter();
  } else if (m_Format == kLongitude) {
    negativeSign = symbols.GetWestLetter();
    positiveSign = symbols.GetEastLetter();
  }
  // The sign goes by the digits shown: a tiny negative angle that shows only zeros counts as
  // positive.
  const QString sign = SignText(degrees < 0 && HasNonZeroDigit(text), negativeSign, positiveSign);
  // A sign takes one character of the width. Zeros stand between a minus and the digits, but a
  // hemisphere letter comes last.
  const QString zeros = Zeros(text.size() + (sign.isEmpty() ? 0 : 1));
  return m_Format == kDms ? sign + zeros + text : zeros + text + sign;
}

// Takes up to three numbers off the front of the text, then handles a decimal point in the degrees
// according to the style, and adds the parts up. The result is written only for an unset text or a
// complete success.
tConverterStatus tAngleConverter::ParseDms(const QString& given, double& degrees) const {
  const QString& decimal = GetSymbols().GetDecimalSymbol();
  QString text = given.trimmed();
  if (IsUnsetText(text)) {
    degrees = kUnset;
    return {};
  }
  // Only one of the parts can have decimals.
  if (!decimal.isEmpty() && text.count(decimal) >= 2) return tConverterError::InvalidAngle;
  const bool negative = TakeSign(text);
  const auto number = [&] {
    QString taken = TakeNumber(text);
    // The checks below look for a point, whatever decimal symbol the table has.
    if (!decimal.isEmpty()) taken.replace(decimal, ".");
    return taken;
  };
  QString whole = number();
  if (whole.isEmpty()) return tConverterError::InvalidAngle;
  QString minutes;
  QString seconds;
  if (!text.isEmpty()) {
    // One character may separate two parts, and it is not checked which one, so "12°30" and "12
    // 30" read alike.
    if (TakeLeadingNonDigits(text).size() > 1) return tConverterError::InvalidAngle;
    minutes = number();
    if (!text.isEmpty()) {
      if (TakeLeadingNonDigits(text).size() > 1) return tConverterError::InvalidAngle;
      seconds = number();
      // One character may be left over, such as the symbol after the seconds.
      if (text.size() > 1) return tConverterError::InvalidAngle;
    }
  }

  if (const qsizetype point = whole.indexOf(u'.'); point >= 0) {
    if (!minutes.isEmpty() || !seconds.isEmpty()) return tConverterError::InvalidDecimalAngle;
    // In the styles with minutes, the digits after the point are not a decimal fraction but packed
    // minutes and seconds. In decimal degrees the number stays whole and is read as it is.
    if (m_DmsStyle != kDecimalDegrees) {
      const QString fraction = whole.mid(point + 1);
      whole.truncate(point);
      const qsizetype digits = fraction.size();
      const bool zero = fraction == "0";
      if (m_DmsStyle == kDecimalMinutes && digits > 0) {
        // DDD.MMmm
        if (digits < 2 && !zero) return tConverterError::DecimalMinutes;
        minutes = fraction.left(2) + "." + fraction.mid(2);
      } else if (m_DmsStyle == kDegreesMinutesSeconds && digits > 0) {
        // DDD.MMSSss
        if ((digits == 1 && !zero) || digits == 3) return tConverterError::DecimalSeconds;
        minutes = fraction.left(2);
        seconds = fraction.mid(2, 2);
        if (digits > 4) seconds += "." + fraction.mid(4);
      }
    }
  }

  // Empty parts count 0, and minutes and seconds have no limit: 75 minutes are a degree and a quarter.
  double values[3] = {0, 0, 0};
  const QString* parts[3] = {&whole, &minutes, &seconds};
  for (int index = 0; index < 3; ++index) {
    if (!parts[index]->isEmpty() && ScanDouble(*parts[index], values[index]) == tScan::Nothing)
      return tConverterError::InvalidAngle;
  }
  degrees = values[0] + values[1] * kMinutesToDegrees + values[2] * kSecondsToDegrees;
  // The sign applies to the sum and not to the degrees alone, so "-0°30'" becomes -0.5 even though
  // its degrees are zero.
  if (negative) degrees = -degrees;
  return {};
}

tConverterStatus tAngleConverter::FromDmsWideText(const QString& text) {
  double degrees = kUnset;
  const tConverterStatus status = ParseDms(text, degrees);
  if (status.IsOk()) {
    if (degrees == kUnset)
      m_Value = kUnset;
    else
      SetValue(degrees * kDegreesToRadians);
  }
  return status;
}

// Accepts the letter at either end and in either case. A minus sign is still read by ParseDms, so
// it and a negative letter cancel out: "-12S" is 12 degrees north.
tConverterStatus tAngleConverter::FromHemisphereText(const QString& given, const QString& negativeLetter,
                                                     const QString& positiveLetter) {
  QString text = given.trimmed();
  if (IsUnsetText(text)) {
    m_Value = kUnset;
    return {};
  }
  text = text.toUpper();
  // Must come before the trimming, which removes the letters that tell the hemisphere.
  const bool negative = IsLetterOf(text.front(), negativeLetter) || IsLetterOf(text.back(), negativeLetter);
  text = Trimmed(text, TrimKind::BothEnds, positiveLetter.toUpper(), TrimPattern::CharacterSet);
  text = Trimmed(text, TrimKind::BothEnds, negativeLetter.toUpper(), TrimPattern::CharacterSet);
  tAngleConverter plain(*this);
  plain.m_Format = kDms;
  plain.m_PlainParse = true;
  double degrees = kUnset;
  const tConverterStatus status = plain.ParseDms(text, degrees);
  if (!status.IsOk()) return status;
  // A text of letters only changes nothing.
  if (degrees != kUnset) SetValue((negative ? -degrees : degrees) * kDegreesToRadians);
  return {};
}

tConverterStatus tAngleConverter::FromLatitudeWideText(const QString& text) {
  return FromHemisphereText(text, GetSymbols().GetSouthLetter(), GetSymbols().GetNorthLetter());
}

tConverterStatus tAngleConverter::FromLongitudeWideText(const QString& text) {
  return FromHemisphereText(text, GetSymbols().GetWestLetter(), GetSymbols().GetEastLetter());
}

// Reads one number in the unit whose size in radians is given: 100 grads * 0.015708 = 1.5708, a
// quarter turn.
tConverterStatus tAngleConverter::FromScaledText(const QString& text, double toRadians) {
  double value = kUnset;
  const tConverterStatus status = ParseNumber(text, value);
  if (status.IsOk()) {
    if (value == kUnset)
      m_Value = kUnset;
    else
      SetValue(value * toRadians);
  }
  return status;
}

QString tAngleConverter::ToScaledText(double fromRadians) const {
  return FormatNumber(Scaled(m_Value, fromRadians));
}

tConverterStatus tAngleConverter::FromArcSecondsWideText(const QString& text) {
  return FromScaledText(text, kArcSecondsToRadians);
}
QString tAngleConverter::ToArcSecondsWideText() const {
  return ToScaledText(kRadiansToArcSeconds);
}
tConverterStatus tAngleConverter::FromGradsWideText(const QString& text) {
  return FromScaledText(text, kGradsToRadians);
}
QString tAngleConverter::ToGradsWideText() const {
  return ToScaledText(kRadiansToGrads);
}
tConverterStatus tAngleConverter::FromMilsWideText(const QString& text) {
  return FromScaledText(text, kMilsToRadians);
}
QString tAngleConverter::ToMilsWideText() const {
  return ToScaledText(kRadiansToMils);
}

QString tAngleConverter::ToAzimuthWideText() const {
  // The orientation works in radians, so it is applied before the change to degrees; reading does
  // the two steps in the opposite order.
  return DmsOfDirection(Scaled(m_Orientation.ToDisplay(m_Value), kRadiansToDegrees));
}

QString tAngleConverter::DmsOfDirection(double degrees) const {
  // Directions have no sign of their own.
  tAngleConverter direction(*this);
  // This format has no sign texts in DegreesToDmsWideText. The change is made to a copy because
  // the method is const.
  direction.m_Format = kAzimuth;
  return direction.DegreesToDmsWideText(degrees);
}

tConverterStatus tAngleConverter::FromAzimuthWideText(const QString& text) {
  double degrees = kUnset;
  const tConverterStatus status = ParseDms(text, degrees);
  if (status.IsOk()) {
    if (degrees == kUnset)
      m_Value = kUnset;
    else
      SetValue(m_Orientation.ToInternal(degrees * kDegreesToRadians));
  }
  return status;
}

// Measures the angle from north or south towards east or west: 30° is N30E, 120° is S60E, 210° is
// S30W and 330° is N30W.
QString tAngleConverter::ToBearingWideText() const {
  if (!m_QuadrantBearing) return ToAzimuthWideText();
  const tConverterSymbols& symbols = GetSymbols();
  if (m_Value == kUnset) return symbols.GetUnsetText();
  double turn = IntoOneTurn(m_Value);
  // A direction just short of a full turn would otherwise fall in the north-west quadrant instead
  // of showing as zero towards the east.
  if (kTwoPi - turn < kFullTurnTolerance) turn = 0;
  const double degrees = turn * kRadiansToDegrees;
  // The quadrant goes by the direction as it is shown.
  double shown = kUnset;
  tRealConverter reader(0);
  reader.SetSymbols(symbols);
  // Formatting and reading back gives the value with the decimals the user sees. With two decimals
  // and rounding to nearest, 90.0000001 counts as 90 and stays in the north-east quadrant.
  if (!reader.ParseNumber(FormatNumber(degrees), shown).IsOk() || shown == kUnset) return symbols.GetUnsetText();
  // The quadrants share their borders, and the order of the returns settles them: 90 is
  // north-east, 180 south-east and 270 north-west.
  const bool north = (shown >= 0 && shown <= 90) || (shown >= 270 && shown <= 360);
  const bool east = shown >= 0 && shown <= 180;
  if (north && east) return symbols.GetNorthLetter() + DmsOfDirection(degrees) + symbols.GetEastLetter();
  if (north) return symbols.GetNorthLetter() + DmsOfDirection(360 - degrees) + symbols.GetWestLetter();
  if (east) return symbols.GetSouthLetter() + DmsOfDirection(180 - degrees) + symbols.GetEastLetter();
  return symbols.GetSouthLetter() + DmsOfDirection(degrees - 180) + symbols.GetWestLetter();
}

tConverterStatus tAngleConverter::FromBearingWideText(const QString& given) {
  // Upper case is needed for the letter comparisons below and in FromQuadrantBearingWideText.
  const QString text = given.trimmed().toUpper();
  if (IsUnsetText(text)) {
    m_Value = kUnset;
    return {};
  }
  const tConverterSymbols& symbols = GetSymbols();
  const auto isLetter = [&symbols](QChar character) {
    return IsLetterOf(character, symbols.GetNorthLetter()) || IsLetterOf(character, symbols.GetSouthLetter()) ||
           IsLetterOf(character, symbols.GetEastLetter()) || IsLetterOf(character, symbols.GetWestLetter());
  };
  // Letters decide before the format does, so a quadrant bearing is also understood while the
  // format is grads or mils.
  if (isLetter(text.front()) || isLetter(text.back())) return FromQuadrantBearingWideText(text);
  if (m_Format == kGrads) return FromGradsWideText(text);
  if (m_Format == kMils) return FromMilsWideText(text);
  return FromAzimuthWideText(text);
}

tConverterStatus tAngleConverter::FromQuadrantBearingWideText(const QString& given) {
  const QString text = given.toUpper();
  // Two letters and at least one more character are needed; this also keeps the four indexes below
  // in range.
  if (text.size() <= 2) return tConverterError::InvalidAngle;
  const tConverterSymbols& symbols = GetSymbols();
  // Looking at two characters from each end finds the letters in "N45E" as well as in "NE45" and
  // "45SE".
  const QChar ends[] = {text[0], text[1], text[text.size() - 2], text[text.size() - 1]};
  const auto atAnEnd = [&ends](const QString& letter) {
    return std::ranges::any_of(ends, [&letter](QChar character) { return IsLetterOf(character, letter); });
  };
  const bool north = atAnEnd(symbols.GetNorthLetter());
  const bool south = atAnEnd(symbols.GetSouthLetter());
  const bool east = atAnEnd(symbols.GetEastLetter());
  const bool west = atAnEnd(symbols.GetWestLetter());
  if (!(north || south) || !(east || west)) return tConverterError::InvalidAngle;
  QString angle = text;
  for (const QString& letter :
       {symbols.GetNorthLetter(), symbols.GetSouthLetter(), symbols.GetEastLetter(), symbols.GetWestLetter()}) {
    // Every occurrence goes, not just those at the ends, so that ParseDms gets the angle alone.
    for (const QChar character : letter.toUpper()) angle.remove(character);
  }
  double degrees = kUnset;
  if (const tConverterStatus status = ParseDms(angle, degrees); !status.IsOk()) return status;
  if (degrees != kUnset) {
    // The inverse of ToBearingWideText: N30W becomes 330, S60E becomes 120 and S30W becomes 210.
    if (north)
      degrees = east ? degrees : 360 - degrees;
    else
      degrees = east ? 180 - degrees : 180 + degrees;
  }
  SetValue(Scaled(degrees, kDegreesToRadians));
  return {};
}

}  // namespace cscore
