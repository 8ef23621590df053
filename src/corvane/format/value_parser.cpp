#include "corvane/format/value_parser.h"

#include <algorithm>
#include <array>
#include <utility>

#include "corvane/core/units.h"
#include "corvane/format/format_settings.h"
#include "framework/text/locale_settings.h"
#include "framework/text/resource_strings.h"
#include "platform/text/numbers.h"

namespace corvane {
namespace {

struct UnitWord {
  TextId word;
  double metres;
  std::optional<DistanceUnit> jobUnit = {};  ///< The job unit for which this word needs no conversion.
};

constexpr double kMetresPerInch = kMetresPerInternationalFoot / kInchesPerFoot;

constexpr std::array kUnitWords{
    UnitWord{TextId{3578}, kMetresPerInch},
    UnitWord{TextId{3577}, kMetresPerInch},
    UnitWord{TextId{2095}, kMetresPerInternationalFoot, DistanceUnit::InternationalFeet},
    UnitWord{TextId{1580}, kMetresPerInternationalFoot, DistanceUnit::InternationalFeet},
    UnitWord{TextId{5738}, kMetresPerInternationalFoot, DistanceUnit::InternationalFeet},
    UnitWord{TextId{5739}, kMetresPerUsSurveyFoot, DistanceUnit::UsSurveyFeet},
    UnitWord{TextId{3575}, kMetresPerUsSurveyFoot, DistanceUnit::UsSurveyFeet},
    UnitWord{TextId{3588}, 1, DistanceUnit::Metres},
    UnitWord{TextId{3580}, 0.01},
    UnitWord{TextId{3581}, 0.001},
    UnitWord{TextId{3582}, kMetresPerChain},
    UnitWord{TextId{3583}, kMetresPerChain},
};

struct NumberAndRest {
  double number;
  QString rest;  ///< In lower case, without leading blanks.
};

QString TrimmedLeft(const QString& text) {
  const auto first = std::ranges::find_if_not(text, [](QChar character) { return character.isSpace(); });
  return text.mid(first - text.begin());
}

std::optional<NumberAndRest> ReadLeadingNumber(const QString& typed) {
  const QString text = TrimmedLeft(typed).toLower();
  const QString characters = GetNumberCharacters(true) + u'.';
  const auto end = std::ranges::find_if_not(text, [&](QChar character) { return characters.contains(character); });
  const qsizetype length = end - text.begin();

  const std::optional<double> number = ParseReal(text.left(length));
  if (!number) return {};
  return NumberAndRest{*number, TrimmedLeft(text.mid(length))};
}

/// A length in the unit that has `perMetre` to the metre; a bare number is multiplied by `bareFactor`.
std::optional<ParsedValue> ParseLength(const QString& text, double perMetre, double bareFactor) {
  const std::optional<NumberAndRest> read = ReadLeadingNumber(text);
  if (!read) return {};
  const QString word = read->rest.trimmed();
  if (word.isEmpty()) return ParsedValue{read->number * bareFactor};

  for (const UnitWord& unit : kUnitWords) {
    if (word.compare(LoadResourceString(unit.word), Qt::CaseInsensitive) != 0) continue;
    return ParsedValue{read->number * (unit.metres * perMetre), unit.jobUnit != GetJobUnits().distance};
  }
  return {};
}

/// "12+05.5" or "1205.5" as a number in the job's unit.
std::optional<double> ParseStationNumber(const QString& text) {
  const qsizetype plus = text.indexOf(u'+');
  if (plus < 0) return ParseReal(text);

  const double group = GetFormatSettings().m_stationFormat == StationStyle::Hundreds ? 100 : 1000;
  // The groups before the plus are counted whole: "1.5+50" names no station, and read as a number it would be 2+00.
  const QString before = text.left(plus).trimmed();
  if (!std::ranges::all_of(before, [](QChar character) { return character.isDigit(); })) return {};
  const std::optional<double> groups = ParseReal(before);
  // What follows the plus counts on from the station before it, so it bears no sign of its own: "1+-50" names no
  // station, and read as a number it would be station 0+50.
  const QString after = text.mid(plus + 1).trimmed();
  if (after.startsWith(u'-') || after.startsWith(u'+')) return {};
  const std::optional<double> rest = ParseReal(after);
  if (!groups || !rest || *rest > group) return {};
  return *groups * group + *rest;
}

}  // namespace

QString GetNumberCharacters(bool regional) {
  const QString common = QStringLiteral("e+-0123456789");
  if (!regional) return common + QStringLiteral(".,");
  return common + GetLocaleSettings().GetDecimalSeparator() + GetLocaleSettings().GetThousandsSeparator();
}

std::optional<qint64> ParseWideInteger(const QString& text) {
  const std::optional<std::int64_t> number = ReadWholeInteger(text);
  if (number == 0 && !text.trimmed().startsWith(u'0')) return {};
  return number;
}

std::optional<int> ParseInteger(const QString& text) {
  const std::optional<qint64> number = ParseWideInteger(text);
  if (!number || !std::in_range<int>(*number)) return {};
  return static_cast<int>(*number);
}

std::optional<double> ParseRealRaw(const QString& text) {
  return ReadWholeDouble(text);
}

std::optional<double> ParseReal(const QString& text) {
  return ParseRealRaw(GetLocaleSettings().DelocalizeDecimal(text));
}

std::optional<ParsedValue> ParseDistanceWithUnit(const QString& text) {
  return ParseLength(text, 1, DisplayDistanceToMeters(1));
}

std::optional<ParsedValue> ParseLengthMillimetres(const QString& text) {
  return ParseLength(text, kMillimetresPerMetre, 1);
}

std::optional<ParsedValue> ParseSmallLength(const QString& text) {
  const double millimetresPerInch = DisplayDistanceToMeters(1) / kInchesPerFoot * kMillimetresPerMetre;
  return ParseLength(text, kMillimetresPerMetre, IsFeetJob() ? millimetresPerInch : 1);
}

std::optional<double> ParsePercent(const QString& text) {
  const std::optional<NumberAndRest> read = ReadLeadingNumber(text);
  if (!read || !(read->rest.isEmpty() || read->rest == u'%')) return {};
  return read->number / 100;
}

std::optional<double> ParseStation(const QString& text) {
  // The sign is taken off first, since "-0+50" would lose it.
  const QString station = text.trimmed();
  const bool negative = station.startsWith(u'-');
  // One sign only: "--50", read on as a number, would be station 0+50 on the other side.
  const QString magnitude = station.mid(negative ? 1 : 0).trimmed();
  if (magnitude.startsWith(u'-') || magnitude.startsWith(u'+')) return {};
  const std::optional<double> number = ParseStationNumber(magnitude);
  if (!number) return {};
  return DisplayDistanceToMeters(negative ? -*number : *number);
}

std::optional<ZonedStation> ParseStationWithZone(const QString& text) {
  const qsizetype colon = text.indexOf(u':');
  const std::optional<double> station = ParseStation(text.left(colon));
  if (!station) return {};
  if (colon < 0) return ZonedStation{*station};
  // A zone is counted whole: "12+05:2.5" names none, where read up to its point it would be zone 2.
  const std::optional<int> zone = ParseInteger(text.mid(colon + 1));
  if (!zone) return {};
  return ZonedStation{*station, *zone};
}

std::optional<RepeatedStation> ParseStationWithRepeat(const QString& text) {
  const qsizetype mark = text.indexOf(u"(2)");
  const std::optional<double> station = ParseStation(text.left(mark));
  if (!station) return {};
  return RepeatedStation{*station, mark >= 0};
}

}  // namespace corvane
