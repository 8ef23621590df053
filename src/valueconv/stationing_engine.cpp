#include "valueconv/stationing_engine.h"

#include <cmath>

namespace valueconv {
namespace {

/// A grouping separator that no station holds, so that none is ever read.
const QString kNoGroupingSeparator{"NOGROUPINGSEPERATORS"};
constexpr int kStationDecimals = 1;
constexpr double kHundred = 100;
constexpr double kThousand = 1000;
constexpr int kHundredsRestDigits = 2;
constexpr int kThousandsRestDigits = 3;

/// The size of the rest as the number engine writes it: rounded to the decimals when they are fixed.
double ShownMagnitude(double rest, int decimalPlaces) {
  const double magnitude = std::fabs(rest);
  return decimalPlaces < 0 ? magnitude : RoundHalfUp(magnitude, decimalPlaces);
}

}  // namespace

CStationingEngine::CStationingEngine() {
  SetUnitShown(true);
  std::ignore = Number().SetDecimalPlaces(kStationDecimals);  // cannot fail: a count the engine held or chose
  DisableGrouping();
}

void CStationingEngine::DisableGrouping() {
  std::ignore = Number().SetGroupingSize(0);                          // cannot fail: a count the engine held or chose
  std::ignore = Number().SetGroupingSeparator(kNoGroupingSeparator);  // cannot fail: a separator that is not empty
}

Result CStationingEngine::SetOutputFormat(int format) {
  if (format < static_cast<int>(rxfStationingFormat::rxfStandard) ||
      format > static_cast<int>(rxfStationingFormat::rxfThousandsPlus)) {
    return Result::InvalidArgument;
  }
  m_outputFormat = format;
  return Result::Ok;
}

Result CStationingEngine::LoadRegionalSettings(Lcid locale) {
  const Result result = CLengthEngine::LoadRegionalSettings(locale);
  DisableGrouping();
  return result;
}

Result CStationingEngine::FormatNumberWithUnit(double value, CTextBuilder& builder) {
  const Result result = Number().FormatTo(value, builder);
  if (Succeeded(result)) AppendUnitSymbol(builder);
  return result;
}

Result CStationingEngine::FormatTo(double meters, CTextBuilder& builder) {
  const auto format = static_cast<rxfStationingFormat>(m_outputFormat);
  if (format == rxfStationingFormat::rxfStandard) return CLengthEngine::FormatTo(meters, builder);
  const bool thousands =
      format == rxfStationingFormat::rxfThousandsSlash || format == rxfStationingFormat::rxfThousandsPlus;
  const double divisor = thousands ? kThousand : kHundred;
  const QChar separator =
      format == rxfStationingFormat::rxfHundredsPlus || format == rxfStationingFormat::rxfThousandsPlus ? u'+' : u'/';

  double value = 0;
  if (const Result result = Convert(kBaseUnit, meters, Unit(), value); Failed(result)) return result;
  // Whole stations as a double: a long length has more of them than an integer holds.
  double station = std::trunc(value / divisor);
  double rest = value - divisor * station;
  // A rest that is written as a whole station, within the tolerance or once rounded to the decimals shown, carries
  // into it, so that 2599.6 at no decimals is 26+00 and never 25+100; one written as zero carries no sign.
  const double restShown = ShownMagnitude(rest, Number().DecimalPlaces());
  if (GreaterWithTolerance(restShown, divisor)) {
    station += rest > 0 ? 1 : -1;
    rest = 0;
  } else if (restShown == 0) {
    rest = 0;
  }

  // The sign is written once, before the station, and a negative value's suffix once, after the rest.
  CRealEngine& number = Number();
  const bool unitShown = UnitShown();
  const QString negativeSuffix = number.NegativeSuffix();
  const QString positiveSuffix = number.PositiveSuffix();
  const QString negativePrefix = number.NegativePrefix();
  const QString positivePrefix = number.PositivePrefix();
  const int trailingZeros = number.TrailingZeros();
  const int decimalPlaces = number.DecimalPlaces();
  const int leadingZeros = number.LeadingZeros();

  SetUnitShown(false);
  number.SetNegativeSuffix(QStringLiteral(""));
  number.SetPositiveSuffix(QStringLiteral(""));
  std::ignore = number.SetTrailingZeros(0);  // cannot fail: a count the engine held or chose
  std::ignore = number.SetDecimalPlaces(0);  // cannot fail: a count the engine held or chose
  if (station >= 0 && rest < 0) number.SetPositivePrefix(negativePrefix);
  std::ignore = FormatNumberWithUnit(station, builder);
  number.SetPositivePrefix(positivePrefix);
  builder.AppendChar(separator);
  SetUnitShown(unitShown);
  number.SetNegativeSuffix(negativeSuffix);
  number.SetPositiveSuffix(positiveSuffix);
  std::ignore = number.SetTrailingZeros(trailingZeros);  // cannot fail: a count the engine held or chose
  std::ignore = number.SetDecimalPlaces(decimalPlaces);  // cannot fail: a count the engine held or chose

  // Cannot fail: a count that the engine chose.
  std::ignore = number.SetLeadingZeros(thousands ? kThousandsRestDigits : kHundredsRestDigits);
  number.SetNegativePrefix(QStringLiteral(""));
  number.SetPositivePrefix(QStringLiteral(""));
  if (rest == 0 && station < 0) number.SetPositiveSuffix(negativeSuffix);
  std::ignore = FormatNumberWithUnit(rest, builder);
  std::ignore = number.SetLeadingZeros(leadingZeros);  // cannot fail: a count the engine held or chose
  number.SetNegativePrefix(negativePrefix);
  number.SetPositivePrefix(positivePrefix);
  number.SetPositiveSuffix(positiveSuffix);
  return Result::Ok;
}

Result CStationingEngine::ParseAt(CTextCursor& cursor, double& meters, bool& success) {
  // The first plus sign and the first slash are taken out, so that 25+37.5 reads as 2537.5 in the unit.
  QString& text = cursor.Text();
  for (const QChar separator : {QChar(u'+'), QChar(u'/')}) {
    for (qsizetype index = 0; index < text.size(); ++index) {
      if (cursor.Equal(text[index], separator)) {
        text.remove(index, 1);
        break;
      }
    }
  }
  return CLengthEngine::ParseAt(cursor, meters, success);
}

}  // namespace valueconv
