#include "valueconv/angle_engine.h"

#include <cmath>
#include <numbers>

#include "valueconv/string_lists.h"
#include "valueconv/unit_constants.h"

namespace valueconv {
namespace {

constexpr double kSixty = 60;
constexpr double kFullCircle = 360;
constexpr double kHalfCircle = 180;
constexpr double kQuarterCircle = 90;
constexpr double kThreeQuarters = 270;
constexpr double kTwoPi = 2 * std::numbers::pi;
/// The significant digits that each form of the angle keeps, before the rest is rounded off.
constexpr int kDigitsOfWholeAngle = 15;
constexpr int kDigitsAfterDegrees = 13;
constexpr int kDigitsAfterMinutes = 11;
/// Minutes and seconds are written with two integer digits.
constexpr int kPartLeadingZeros = 2;
const QString kTab{"\t"};
const QString kSpace{" "};

}  // namespace

/// The parts of a sexagesimal angle, its sign and its quadrant.
struct CAngleEngine::Parts {
  double degrees = 0;
  double minutes = 0;
  double seconds = 0;
  /// The fraction digits that the last part was rounded to.
  int lastDecimals = 0;
  bool negative = false;
  bool north = true;
  bool east = true;
};

/// Writes the parts of an angle through the inner number engine, whose settings it changes part by part and
/// restores at the end. The inner engine writes only magnitudes; the sign is written once around the angle.
class CAngleEngine::PartWriter {
 public:
  PartWriter(CRealEngine& number, CTextBuilder& builder)
      : m_number(number),
        m_builder(builder),
        m_decimalPlaces(number.DecimalPlaces()),
        m_groupingSize(number.GroupingSize()),
        m_leadingZeros(number.LeadingZeros()),
        m_trailingZeros(number.TrailingZeros()),
        m_positivePrefix(number.PositivePrefix()),
        m_positiveSuffix(number.PositiveSuffix()) {
    m_number.SetPositivePrefix(QString());
    m_number.SetPositiveSuffix(QString());
  }
  ~PartWriter() {
    std::ignore = m_number.SetDecimalPlaces(m_decimalPlaces);  // cannot fail: a count the engine held or chose
    std::ignore = m_number.SetGroupingSize(m_groupingSize);    // cannot fail: a count the engine held or chose
    std::ignore = m_number.SetLeadingZeros(m_leadingZeros);    // cannot fail: a count the engine held or chose
    std::ignore = m_number.SetTrailingZeros(m_trailingZeros);  // cannot fail: a count the engine held or chose
    m_number.SetPositivePrefix(m_positivePrefix);
    m_number.SetPositiveSuffix(m_positiveSuffix);
  }
  PartWriter(const PartWriter&) = delete;
  PartWriter& operator=(const PartWriter&) = delete;

  [[nodiscard]] int DecimalPlaces() const { return m_decimalPlaces; }
  /// The fraction digits left for a part after the digits of the parts before it.
  [[nodiscard]] int Decimals(int digits, double before) const {
    const int left = digits - IntegerDigits(before);
    return m_decimalPlaces == CRealEngine::kAllDecimals ? left : std::min(left, m_decimalPlaces);
  }

  void Prefix(bool negative) { m_builder.Append(negative ? m_number.NegativePrefix() : m_positivePrefix); }
  void Suffix(bool negative) { m_builder.Append(negative ? m_number.NegativeSuffix() : m_positiveSuffix); }
  /// A whole part: no fraction digits.
  void Whole(double value, int leadingZeros, const QString& symbol) { Write(value, 0, 0, leadingZeros, symbol); }
  /// The last part, with the user's fraction digits.
  void Last(double value, int leadingZeros, const QString& symbol) {
    Write(value, m_decimalPlaces, m_trailingZeros, leadingZeros, symbol);
  }
  [[nodiscard]] int UserLeadingZeros() const { return m_leadingZeros; }
  [[nodiscard]] Result First() const { return m_result; }
  CTextBuilder& Builder() { return m_builder; }

 private:
  void Write(double value, int decimalPlaces, int trailingZeros, int leadingZeros, const QString& symbol) {
    std::ignore = m_number.SetDecimalPlaces(decimalPlaces);  // cannot fail: a count the engine held or chose
    std::ignore = m_number.SetTrailingZeros(trailingZeros);  // cannot fail: a count the engine held or chose
    std::ignore = m_number.SetLeadingZeros(leadingZeros);    // cannot fail: a count the engine held or chose
    if (Succeeded(m_result)) m_result = m_number.FormatTo(value, m_builder);
    m_builder.Append(symbol);
  }

  CRealEngine& m_number;
  CTextBuilder& m_builder;
  int m_decimalPlaces;
  int m_groupingSize;
  int m_leadingZeros;
  int m_trailingZeros;
  QString m_positivePrefix;
  QString m_positiveSuffix;
  Result m_result = Result::Ok;
};

CAngleEngine::CAngleEngine()
    : CUnitEngine({"rad", "deg", "gra", "mil", "min", "sec"},
                  {1, units::kDegreesPerRadian, units::kGradsPerRadian, units::kMilsPerRadian,
                   units::kArcMinutesPerRadian, units::kArcSecondsPerRadian}) {
  std::ignore = SetUnit(kDegrees);                    // cannot fail: one of the engine's own units
  std::ignore = Number().SetGroupingSeparator(kTab);  // cannot fail: a separator that is not empty
  std::ignore = Number().SetGroupingSize(0);          // cannot fail: a count the engine held or chose
}

Result CAngleEngine::SetGroupingSize(int /*size*/) {
  return Result::GroupingIgnored;
}

Result CAngleEngine::SetDegreesFormat(int format) {
  if (format < kDecimalDegrees || format > kDecimalSeconds) return Result::InvalidArgument;
  m_degreesFormat = format;
  return Result::Ok;
}

Result CAngleEngine::SetDegreesSymbol(const QString& symbol) {
  return SetNonEmptyString(symbol, m_degreesSymbol);
}
Result CAngleEngine::SetMinutesSymbol(const QString& symbol) {
  return SetNonEmptyString(symbol, m_minutesSymbol);
}
Result CAngleEngine::SetSecondsSymbol(const QString& symbol) {
  return SetNonEmptyString(symbol, m_secondsSymbol);
}
Result CAngleEngine::SetNorthSymbol(const QString& symbol) {
  return SetNonEmptyString(symbol, m_northSymbol);
}
Result CAngleEngine::SetSouthSymbol(const QString& symbol) {
  return SetNonEmptyString(symbol, m_southSymbol);
}
Result CAngleEngine::SetEastSymbol(const QString& symbol) {
  return SetNonEmptyString(symbol, m_eastSymbol);
}
Result CAngleEngine::SetWestSymbol(const QString& symbol) {
  return SetNonEmptyString(symbol, m_westSymbol);
}

Result CAngleEngine::LoadRegionalSettings(Lcid locale) {
  const Result result = CUnitEngine::LoadRegionalSettings(locale);
  std::ignore = Number().SetGroupingSeparator(kTab);  // cannot fail: a separator that is not empty
  std::ignore = Number().SetGroupingSize(0);          // cannot fail: a count the engine held or chose
  std::ignore = SetUnit(kDegrees);                    // cannot fail: one of the engine's own units
  m_degreesFormat = kDecimalSeconds;
  m_degreesSymbol = m_minutesSymbol = m_secondsSymbol = kSpace;
  return result;
}

void CAngleEngine::ApplyQuadrant(Parts& parts, CTextBuilder& builder) const {
  double& b = parts.degrees;
  if (b < 0 || b >= kFullCircle) b = std::fmod(b, kFullCircle);
  const bool sexagesimal = m_degreesFormat != kDecimalDegrees;
  const bool restIsZero = parts.minutes == 0 && parts.seconds == 0;
  // A whole 90 degrees written with its minutes counts as north; 90.0 as a decimal is south.
  parts.north = b < kQuarterCircle || b >= kThreeQuarters || (sexagesimal && b == kQuarterCircle && restIsZero);
  parts.east = b < kHalfCircle;
  if (!parts.north && !parts.east) {
    b -= kHalfCircle;
  } else if (parts.north != parts.east) {
    // South-east folds from 180, north-west from 360, borrowing a degree when minutes or seconds remain.
    const double from = parts.north ? kFullCircle : kHalfCircle;
    if (!sexagesimal || restIsZero) {
      b = from - b;
    } else if (m_degreesFormat == kDecimalMinutes) {
      b = from - 1 - b;
      parts.minutes = kSixty - parts.minutes;
    } else {
      b = from - 1 - b;
      parts.minutes = kSixty - 1 - parts.minutes;
      parts.seconds = kSixty - parts.seconds;
      if (parts.seconds == kSixty) {
        parts.seconds = 0;
        parts.minutes += 1;
      }
      if (parts.minutes == kSixty) {
        parts.minutes = 0;
        b += 1;
      }
    }
  }
  // A fold subtracts from a whole number, which leaves binary noise below the digits that the last part was rounded
  // to (180 - 179.999 is 0.00100000000000477); rounding again to them keeps the text of the folded angle exact.
  const bool folded = !parts.north || !parts.east;
  if (folded && parts.lastDecimals >= 0) {
    double& last = m_degreesFormat == kDecimalDegrees   ? b
                   : m_degreesFormat == kDecimalMinutes ? parts.minutes
                                                        : parts.seconds;
    last = RoundHalfUp(last, parts.lastDecimals);
  }
  if (parts.negative) {
    // A negative angle turns the east or west letter and shows no sign.
    parts.east = !parts.east;
    parts.negative = false;
  }
  builder.Append(parts.north ? m_northSymbol : m_southSymbol);
}

Result CAngleEngine::FormatDegrees(double a, PartWriter& writer) {
  Parts parts{.negative = a < 0};
  a = std::fabs(a);
  switch (m_degreesFormat) {
    case kDecimalDegrees:
      parts.lastDecimals = writer.Decimals(kDigitsOfWholeAngle, a);
      parts.degrees = RoundHalfUp(a, parts.lastDecimals);
      break;
    case kDecimalMinutes:
      parts.degrees = std::floor(a);
      parts.lastDecimals = writer.Decimals(kDigitsAfterDegrees, parts.degrees);
      parts.minutes = RoundHalfUp((a - parts.degrees) * kSixty, parts.lastDecimals);
      if (GreaterWithTolerance(parts.minutes, kSixty)) {
        parts.degrees += 1;
        parts.minutes = 0;
      }
      break;
    case kDecimalSeconds: {
      parts.degrees = std::floor(a);
      const double minutes = (a - parts.degrees) * kSixty;
      parts.minutes = std::floor(minutes);
      parts.lastDecimals = writer.Decimals(kDigitsAfterMinutes, parts.degrees);
      parts.seconds = RoundHalfUp((minutes - parts.minutes) * kSixty, parts.lastDecimals);
      if (GreaterWithTolerance(parts.seconds, kSixty)) {
        parts.minutes += 1;
        parts.seconds = 0;
      }
      if (GreaterWithTolerance(parts.minutes, kSixty)) {
        parts.degrees += 1;
        parts.minutes = 0;
      }
      break;
    }
    default:
      return Result::Unexpected;
  }
  if (parts.degrees == 0 && parts.minutes == 0 && parts.seconds == 0) parts.negative = false;
  if (m_quadrantBearing) ApplyQuadrant(parts, writer.Builder());
  writer.Prefix(parts.negative);
  if (m_degreesFormat == kDecimalDegrees) {
    writer.Last(parts.degrees, writer.UserLeadingZeros(), m_degreesSymbol);
  } else {
    writer.Whole(parts.degrees, writer.UserLeadingZeros(), m_degreesSymbol);
    if (m_degreesFormat == kDecimalMinutes) {
      writer.Last(parts.minutes, kPartLeadingZeros, m_minutesSymbol);
    } else {
      writer.Whole(parts.minutes, kPartLeadingZeros, m_minutesSymbol);
      writer.Last(parts.seconds, kPartLeadingZeros, m_secondsSymbol);
    }
  }
  if (m_quadrantBearing) writer.Builder().Append(parts.east ? m_eastSymbol : m_westSymbol);
  writer.Suffix(parts.negative);
  return writer.First();
}

Result CAngleEngine::FormatArcMinutes(double a, PartWriter& writer) {
  bool negative = a < 0;
  a = std::fabs(a);
  if (m_degreesFormat == kDecimalDegrees || m_degreesFormat == kDecimalMinutes) {
    a = RoundHalfUp(a, writer.Decimals(kDigitsOfWholeAngle, a));
    negative = negative && a != 0;
    writer.Prefix(negative);
    writer.Last(a, writer.UserLeadingZeros(), m_minutesSymbol);
  } else if (m_degreesFormat == kDecimalSeconds) {
    double minutes = std::floor(a);
    double seconds = RoundHalfUp((a - minutes) * kSixty, writer.Decimals(kDigitsAfterDegrees, minutes));
    if (seconds >= kSixty) {
      minutes += 1;
      seconds = 0;
    }
    negative = negative && (minutes != 0 || seconds != 0);
    writer.Prefix(negative);
    writer.Whole(minutes, writer.UserLeadingZeros(), m_minutesSymbol);
    writer.Last(seconds, kPartLeadingZeros, m_secondsSymbol);
  } else {
    return Result::Unexpected;
  }
  writer.Suffix(negative);
  return writer.First();
}

Result CAngleEngine::FormatArcSeconds(double a, PartWriter& writer) {
  bool negative = a < 0;
  a = RoundHalfUp(std::fabs(a), writer.Decimals(kDigitsOfWholeAngle, a));
  negative = negative && a != 0;
  writer.Prefix(negative);
  writer.Last(a, writer.UserLeadingZeros(), m_secondsSymbol);
  writer.Suffix(negative);
  return writer.First();
}

Result CAngleEngine::FormatTo(double radians, CTextBuilder& builder) {
  const int unit = Unit();
  if (unit != kDegrees && unit != kArcMinutes && unit != kArcSeconds) return CUnitEngine::FormatTo(radians, builder);
  if (!std::isfinite(radians)) {
    ClearFloatingPointStatus();
    return Result::InvalidArgument;
  }
  Result result = Result::Ok;
  {
    PartWriter writer(Number(), builder);
    if (unit == kDegrees) {
      result = FormatDegrees(radians * units::kDegreesPerRadian, writer);
    } else if (unit == kArcMinutes) {
      result = FormatArcMinutes(radians * units::kArcMinutesPerRadian, writer);
    } else {
      result = FormatArcSeconds(radians * units::kArcSecondsPerRadian, writer);
    }
  }
  if (Failed(result)) return result;
  AppendUnitSymbol(builder);
  return Result::Ok;
}

double CAzimuthEngine::NormalizeAzimuth(double radians) {
  if (radians >= 0 && radians <= kTwoPi) return radians;
  radians = std::fmod(radians, kTwoPi);
  return radians >= 0 ? radians : radians + kTwoPi;
}

Result CAzimuthEngine::FormatTo(double radians, CTextBuilder& builder) {
  return CAngleEngine::FormatTo(NormalizeAzimuth(CountsFromSouth() ? radians - std::numbers::pi : radians), builder);
}

Result CAzimuthEngine::ParseAt(CTextCursor& cursor, double& radians, bool& success) {
  if (const Result result = CAngleEngine::ParseAt(cursor, radians, success); Failed(result) || !success) return result;
  radians = NormalizeAzimuth(CountsFromSouth() ? radians - std::numbers::pi : radians);
  return Result::Ok;
}

}  // namespace valueconv
