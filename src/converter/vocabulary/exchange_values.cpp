/*
 * Translates single values between the form a job record holds and the text the exchange XML
 * carries. Units pass through constant tables that pair codes with texts; the last two arguments
 * of a table are the text for an unlisted code and the code for an unlisted text, so unknown input
 * gives a default instead of an error. Name checks test character by character, then refuse names
 * made only of zeros. Nothing here keeps state between calls, but time stamps depend on the
 * computer's time zone.
 */
#include "converter/vocabulary/exchange_values.h"

#include <array>
#include <cmath>
#include <string_view>

#include <QDateTime>

#include "converter/library/library_version.h"
#include "converter/vocabulary/code_table.h"
#include "framework/angles.h"
#include "platform/text/format.h"

namespace converter {
namespace {

// The numbers are the codes of DistanceUnit. The area and stationing tables below are looked up
// with the same codes, so a changed or added unit concerns all three.
constexpr std::array kDistanceUnits{CodeText{0, u"Metres"}, CodeText{1, u"InternationalFeet"},
                                    CodeText{2, u"USSurveyFeet"}};
constexpr CodeTable kDistanceUnitTable{kDistanceUnits, u"Metres", 0};

constexpr std::array kAngleUnits{CodeText{0, u"DMSDegrees"}, CodeText{1, u"Gons"}};
constexpr CodeTable kAngleUnitTable{kAngleUnits, u"DMSDegrees", 0};

constexpr std::array kTemperatureUnits{CodeText{0, u"Celsius"}, CodeText{1, u"Fahrenheit"}};
constexpr CodeTable kTemperatureUnitTable{kTemperatureUnits, u"Celsius", 0};

constexpr std::array kPressureUnits{CodeText{0, u"mmHg"}, CodeText{1, u"MilliBar"}, CodeText{2, u"InchHg"}};
constexpr CodeTable kPressureUnitTable{kPressureUnits, u"mmHg", 0};

// Paired with the distance units in the same order: international feet give square feet.
constexpr std::array kAreaUnits{CodeText{1, u"SquareFeet"}, CodeText{2, u"SquareUSSurveyFeet"}};
// Metres have no entry of their own: code 0 finds nothing in kAreaUnits and takes the fallback
// "SquareMetres", as would an unlisted code.
constexpr CodeTable kAreaUnitTable{kAreaUnits, u"SquareMetres", 0};

// Both kinds of feet share one format, so the text does not tell which unit the job uses.
constexpr std::array kStationingFormats{CodeText{1, u"10+00.0"}, CodeText{2, u"10+00.0"}};
constexpr CodeTable kStationingFormatTable{kStationingFormats, u"1+000.0", 0};

struct ReleaseOfVersion {
  std::uint16_t formatVersion;
  const char* release;
};
constexpr std::array kReleases{
    ReleaseOfVersion{1, "500"},   ReleaseOfVersion{2, "501"},   ReleaseOfVersion{100, "510"},
    ReleaseOfVersion{200, "520"}, ReleaseOfVersion{300, "530"}, ReleaseOfVersion{400, "540"},
    ReleaseOfVersion{500, "550"}, ReleaseOfVersion{600, "560"}, ReleaseOfVersion{700, "570"}};
// Also the answer for versions between the listed ones: 150 gives "500", not the release of 100.
constexpr const char* kUnknownRelease = "500";

constexpr int kAzimuthDecimals = 11;
constexpr char16_t kHighestNameCharacter = 0xFF;
/// All of them ASCII.
constexpr std::string_view kForbiddenNameCharacters = "$%&[\\]{}";

bool IsOnlyZeros(QStringView name) {
  // True for an empty name as well, so both callers test for emptiness themselves.
  return std::all_of(name.begin(), name.end(), [](QChar c) { return c == u'0'; });
}

constexpr char16_t kFirstBeyondAscii = 0x80;

/// Of each ASCII character, whether a point name may hold it: neither a blank, a control character nor a forbidden one.
constexpr std::array<bool, kFirstBeyondAscii> kAllowedAscii = [] {
  constexpr char16_t kDelete = 0x7F;
  // All entries start as false, which is what keeps control characters, the blank and the delete
  // character out; the loop sets only codes 0x21 to 0x7E.
  std::array<bool, kFirstBeyondAscii> allowed{};
  for (char16_t code = u' ' + 1; code < kDelete; ++code) allowed[code] = true;
  // Has to follow the loop above, which has just allowed these characters too.
  for (const char forbidden : kForbiddenNameCharacters) allowed[static_cast<unsigned char>(forbidden)] = false;
  return allowed;
}();

bool IsAllowedInPointName(QChar c) {
  // Nearly every name is ASCII, told by a table of its own, without Unicode's tables or a search of the forbidden.
  const char16_t code = c.unicode();
  if (code < kFirstBeyondAscii) return kAllowedAscii[code];
  // Codes 0x80 to 0xFF remain: "é" (0xE9) passes, the no-break space (0xA0) and the control codes
  // 0x80 to 0x9F do not. Surrogates lie far above the limit, so characters outside the basic plane
  // are refused.
  return code <= kHighestNameCharacter && !c.isSpace() && c.category() != QChar::Other_Control;
}

bool IsAllowedInIdentifier(QChar c) {
  const char16_t u = c.unicode();
  // Spelled out as ranges because Unicode's letter test would also admit letters such as "é".
  return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
}

}  // namespace

QString FormatInteger(int value) {
  return QString::number(value);
}

QString FormatExchangeId(std::uint32_t id) {
  // Eight digits hold the largest 32-bit value, so the text has the same length for any id.
  return QStringLiteral("%1").arg(id, 8, 16, QLatin1Char('0'));
}

QString FormatTimeStamp(TimeStamp time) {
  const QDateTime local = QDateTime::fromSecsSinceEpoch(time).toLocalTime();
  const QDate date = local.date();
  const QTime clock = local.time();
  return Format("%d-%02d-%02dT%02d:%02d:%02d", date.year(), date.month(), date.day(), clock.hour(), clock.minute(),
                clock.second());
}

QString DirectionToAzimuthText(double direction, bool southAzimuth) {
  if (direction < kLowestWrittenValue) return {};
  // Directions and azimuths turn opposite ways, hence the subtraction. A direction of 120° gives
  // 90 - 120 = -30, written as 330; with south azimuths it gives 270 - 120 = 150.
  double azimuth = std::fmod((southAzimuth ? 3 * kHalfPi : kHalfPi) - direction, kTwoPi);
  // std::fmod keeps the sign of its first operand, so a negative difference must be lifted into
  // the range from 0 to a full turn.
  if (azimuth < 0) azimuth += kTwoPi;
  return RadiansToDegreesText(azimuth, kAzimuthDecimals);
}

QString DistanceUnitToText(DistanceUnit unit) {
  return kDistanceUnitTable.ToText(unit);
}
DistanceUnit TextToDistanceUnit(QStringView text) {
  return kDistanceUnitTable.ToCodeAs<DistanceUnit>(text);
}
QString AngleUnitToText(AngleUnit unit) {
  return kAngleUnitTable.ToText(unit);
}
AngleUnit TextToAngleUnit(QStringView text) {
  return kAngleUnitTable.ToCodeAs<AngleUnit>(text);
}
QString TemperatureUnitToText(TemperatureUnit unit) {
  return kTemperatureUnitTable.ToText(unit);
}
TemperatureUnit TextToTemperatureUnit(QStringView text) {
  return kTemperatureUnitTable.ToCodeAs<TemperatureUnit>(text);
}
QString PressureUnitToText(PressureUnit unit) {
  return kPressureUnitTable.ToText(unit);
}
PressureUnit TextToPressureUnit(QStringView text) {
  return kPressureUnitTable.ToCodeAs<PressureUnit>(text);
}
QString AreaUnitToText(DistanceUnit unit) {
  return kAreaUnitTable.ToText(unit);
}
QString StationingFormatToText(DistanceUnit unit) {
  return kStationingFormatTable.ToText(unit);
}

QString BoolToText(bool value) {
  return value ? QStringLiteral("true") : QStringLiteral("false");
}

bool TextToBool(QStringView text) {
  return text == u"true";
}

QString ProductVersionText(std::uint16_t formatVersion) {
  for (const ReleaseOfVersion& release : kReleases)
    if (release.formatVersion == formatVersion) return QString::fromLatin1(release.release);
  return QString::fromLatin1(kUnknownRelease);
}

bool IsValidExchangePointName(QStringView name) {
  // "0001" passes and "000" fails, although each character of both is allowed.
  return !name.isEmpty() && std::all_of(name.begin(), name.end(), IsAllowedInPointName) && !IsOnlyZeros(name);
}

bool IsValidIdentifier(QStringView name) {
  return !name.isEmpty() && std::all_of(name.begin(), name.end(), IsAllowedInIdentifier) && !IsOnlyZeros(name);
}

bool GetConverterFileVersion(QString& version) {
  version = QString::fromLatin1(kConverterFileVersion);
  return true;
}

}  // namespace converter
