#include "instruments/drivers/leica/leica_replies.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <QStringList>

#include "framework/angles.h"
#include "framework/lengths.h"
#include "framework/text/resource_strings.h"
#include "instruments/library_settings.h"
#include "instruments/reply_parsing.h"
#include "instruments/shot_data.h"
#include "instruments/units.h"
#include "platform/text/format.h"
#include "platform/text/numbers.h"

namespace instruments {
namespace {

constexpr TextId kLowBattery{1241};
constexpr TextId kOutOfLevel{1247};
constexpr TextId kNoTargetFound{1237};
constexpr TextId kInstrumentError{1257};
constexpr TextId kInstrumentWarning{1258};

constexpr int kLowBatteryCode = 112;
constexpr int kOutOfLevelCode = 158;
constexpr int kNoTargetCode = 182;
constexpr int kSilentWarningCode = 127;
constexpr int kGsiCodeDigits = 3;

constexpr auto kGeoComReply = "%R1P,0,0:";
constexpr auto kGeoComValues = "%R1P,0,0:0,";
constexpr auto kGeoComValuesWithoutDistance = "%R1P,0,0:8,";
constexpr double kShortestDistance = 0.001;

constexpr std::pair<int, TextId> kGsiMessages[] = {
    {100, TextId{1255}}, {101, TextId{1256}}, {112, TextId{1241}}, {117, TextId{1242}}, {119, TextId{1243}},
    {139, TextId{1244}}, {144, TextId{1245}}, {150, TextId{1246}}, {158, TextId{1247}}, {159, TextId{1248}},
    {182, TextId{1249}}, {190, TextId{1250}}, {191, TextId{1251}}, {194, TextId{1252}}, {197, TextId{1253}},
};

bool HoldsAny(const QString& reply, std::initializer_list<const char*> codes) {
  return std::ranges::any_of(codes, [&](const char* code) { return reply.contains(code); });
}

bool HoldsLowBattery(const QString& reply) {
  return HoldsAny(reply, {"%R1P,0,0:16,", "%R1P,0,0:18,"});
}

bool HoldsOutOfLevel(const QString& reply) {
  return HoldsAny(reply, {"%R1P,0,0:22,", "%R1P,0,0:1284,"});
}

LeicaReplyError WithMessage(int code, TextId text) {
  return {.m_code = code, .m_message = LeicaReplyError::Message::Set, .m_text = LoadResourceString(text)};
}

LeicaReplyError GsiError(const QString& reply) {
  const qsizetype error = reply.indexOf("@E");
  const qsizetype mark = error >= 0 ? error : reply.indexOf("@W");
  const int code = ToInt(reply.mid(mark + 2, kGsiCodeDigits));
  if (code == kSilentWarningCode) return {.m_code = code, .m_message = LeicaReplyError::Message::Clear};

  const auto known = std::ranges::find(kGsiMessages, code, &std::pair<int, TextId>::first);
  if (known != std::end(kGsiMessages)) return WithMessage(code, known->second);
  const QString kind = LoadResourceString(error >= 0 ? kInstrumentError : kInstrumentWarning);
  return {.m_code = code, .m_message = LeicaReplyError::Message::Set, .m_text = Format("%s:%ld", kind, code)};
}

/// The horizontal angle, zenith angle and slope distance of a GeoCOM reply, as far as they are there.
std::optional<QStringList> GeoComValues(const QString& reply) {
  qsizetype start = reply.indexOf(kGeoComValues);
  if (start < 0) start = reply.indexOf(kGeoComValuesWithoutDistance);
  if (start < 0) return {};
  return reply.mid(start + QLatin1StringView(kGeoComValues).size()).section('\r', 0, 0).split(',');
}

/// A measurement answers four values, the distance's mode after the distance: a value with none behind it is cut
/// short ("123.45" of 123.457 m) and is no value.
std::optional<double> GeoComValue(const std::optional<QStringList>& values, int index) {
  if (!values || index + 1 >= values->size()) return {};
  return ReadWholeDouble(values->at(index));
}

/// Whether the values are damaged past reading any of them: more than the four of a measurement, as "4,.2842" of
/// 4.2842 would shift each into the next one's place, or one that is no number as the instrument writes it, a digit
/// before its point: with a blank inside, as " .2842", or one whose leading digit was lost, ".2842", or turned into a
/// sign, "+.2842".
bool AreDamagedGeoComValues(const std::optional<QStringList>& values) {
  constexpr qsizetype kMeasurementValues = 4;
  const auto isDamaged = [](const QString& value) {
    if (std::ranges::any_of(value, [](QChar character) { return character.isSpace(); })) return true;
    const QStringView digits = value.startsWith('-') ? QStringView(value).sliced(1) : QStringView(value);
    return ReadWholeDouble(value) && (digits.isEmpty() || !digits.front().isDigit());
  };
  return values && (values->size() > kMeasurementValues || std::ranges::any_of(*values, isDamaged));
}

std::optional<double> MeasurableOrNothing(double metres) {
  return IsMeasurableDistance(metres) ? std::optional(metres) : std::nullopt;
}

std::optional<GsiWord> ReadGsiWord(const QString& reply, const QString& word) {
  return ReadGsiWordAt(reply, reply.indexOf(word));
}

}  // namespace

std::optional<GsiWord> ReadGsiWordAt(const QString& reply, qsizetype start) {
  constexpr int kUnitOffset = 5;
  constexpr int kNumberOffset = 6;
  if (start < 0 || reply.size() <= start + kNumberOffset + 1) return {};
  const QChar sign = reply[start + kNumberOffset];
  if (sign != '+' && sign != '-') return {};

  // A word holds eight digits, or sixteen in the long format.
  constexpr qsizetype kShortWordDigits = 8;
  constexpr qsizetype kLongWordDigits = 16;
  const QString digits = TokenAt(reply, " \r\n", start + kNumberOffset + 1);
  if (digits.size() != kShortWordDigits && digits.size() != kLongWordDigits) return {};
  const std::optional<std::int64_t> number = ReadWholeInteger(digits);
  if (!digits.front().isDigit() || !number) return {};
  return GsiWord{reply[start + kUnitOffset], static_cast<double>(sign == '-' ? -*number : *number)};
}

std::optional<int> GeoComReturnCodeAlone(QStringView line) {
  const qsizetype at = line.indexOf(QLatin1StringView(kGeoComReply));
  if (at < 0) return {};
  QStringView rest = line.sliced(at + QLatin1StringView(kGeoComReply).size());
  const qsizetype digits = std::ranges::find_if_not(rest, [](QChar c) { return c.isDigit(); }) - rest.begin();
  if (digits == 0) return {};
  const std::optional<std::int64_t> code = ReadWholeInteger(rest.first(digits));
  rest = rest.sliced(digits);
  // Some answers give their code a comma with nothing after it.
  if (rest.startsWith(u',')) rest = rest.sliced(1);
  if (!code || *code > std::numeric_limits<int>::max() || !rest.startsWith(u'\r')) return {};
  return static_cast<int>(*code);
}

std::optional<int> LastGeoComReturnCode(const QString& reply) {
  const QStringList lines = reply.split('\n');
  for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
    if (const std::optional<int> code = GeoComReturnCodeAlone(*line)) return code;
  }
  return {};
}

LeicaReplyError FindReplyError(const QString& reply) {
  if (HoldsLowBattery(reply)) return WithMessage(kLowBatteryCode, kLowBattery);
  if (HoldsOutOfLevel(reply)) return WithMessage(kOutOfLevelCode, kOutOfLevel);
  if (reply.contains("%R1P,0,0:8710,")) {
    LeicaReplyError error = WithMessage(kNoTargetCode, kNoTargetFound);
    error.m_noTarget = true;
    return error;
  }
  if (reply.contains("@E") || reply.contains("@W")) return GsiError(reply);
  return {};
}

std::optional<double> DecodeGsiAngle(const QString& reply, const QString& word) {
  const std::optional<GsiWord> read = ReadGsiWord(reply, word);
  if (!read) return {};
  constexpr double kStepsPerUnit = 100'000;
  constexpr double kStepsPerMil = 10'000;
  switch (read->m_unit.toLatin1()) {
    case '2':
      return GonStepsToRadians(read->m_number, kStepsPerUnit);
    case '3':
      return DegreeStepsToRadians(read->m_number, kStepsPerUnit);
    case '4':
      return PackedDmsStepsToRadians(read->m_number, kStepsPerUnit);
    case '5':
      return MilStepsToRadians(read->m_number, kStepsPerMil);
    default:
      // A unit that no instrument writes an angle in: its number, a count of steps of some unit, is no reading.
      return {};
  }
}

std::optional<double> DecodeGsiDistance(const QString& reply, const QString& word) {
  const std::optional<GsiWord> read = ReadGsiWord(reply, word);
  if (!read) return {};

  double divisor = 0;
  bool feet = false;
  switch (read->m_unit.toLatin1()) {
    case '1':
      feet = true;
      [[fallthrough]];
    case '0':
      divisor = 1'000;
      break;
    case '7':
      feet = true;
      [[fallthrough]];
    case '6':
      divisor = 10'000;
      break;
    case '8':
      divisor = 100'000;
      break;
    default:
      // A unit that no instrument writes a distance in: 00001234 would as well be 1.234 m as 1,234 m.
      return {};
  }
  double distance = read->m_number / divisor;
  if (feet) {
    // An instrument in record mode keeps its own unit. It does not say which foot it means: the library's own, or
    // else the international foot.
    const bool libraryInMetres = GetLibrarySettings().m_distanceUnit == DistanceUnit::Metres;
    distance = libraryInMetres ? distance * kMetresPerInternationalFoot : DistanceToMetres(distance);
  }
  return MeasurableOrNothing(distance);
}

LeicaMeasurement DecodeLeicaMeasurement(const QString& reply, std::uint32_t shotFlags) {
  LeicaMeasurement decoded;
  const auto fail = [&](int result) {
    decoded.m_result = result;
    return decoded;
  };
  if (reply.isEmpty()) return fail(kLeicaEmptyReply);
  if (HoldsLowBattery(reply)) decoded.m_warningCode = kLowBatteryCode;
  if (HoldsOutOfLevel(reply)) decoded.m_warningCode = kOutOfLevelCode;

  constexpr qsizetype kShortestReply = 31;
  if (reply.size() < kShortestReply) return fail(kLeicaReplyTooShort);
  decoded.m_error = FindReplyError(reply);
  if (decoded.m_error.m_code != 0) return fail(decoded.m_error.m_code);

  const bool geoCom = reply.contains(kGeoComReply);
  const std::optional<QStringList> values = GeoComValues(reply);
  const CShotData request(shotFlags);
  const bool wantsDistance = request.Wants(kShotSlopeDistance);
  const bool quick = request.Wants(kShotDistanceOptional);

  // A value that is there but lies outside what an instrument measures refuses the reply, rather than counting as
  // missing: a GeoCOM number out of range, or a GSI word that is sent but cannot be one.
  const bool damaged = geoCom && AreDamagedGeoComValues(values);
  const auto read = [&](int field, const char* word, bool (*isGood)(double), auto decodeGsi) {
    std::optional<double> value = geoCom ? GeoComValue(values, field) : decodeGsi(reply, QString(word));
    if (damaged) value.reset();
    const bool isThere = geoCom ? value.has_value() || damaged : reply.contains(QLatin1StringView(word));
    if (value && !isGood(*value)) value.reset();
    return std::pair(value, isThere && !value);
  };
  const auto fault = [&](bool refused, int missing) { return fail(refused ? kLeicaValueOutOfRange : missing); };
  if (wantsDistance) {
    const auto [distance, refused] = read(2, "31.", IsMeasurableDistance, DecodeGsiDistance);
    if (!distance) return fault(refused, kLeicaNoDistance);
    decoded.m_slopeDistance = *distance == 0 ? kUnset : *distance;
  }
  if (request.Wants(kShotZenithAngle)) {
    const auto [zenith, refused] = read(1, "22.", IsCircleReading, DecodeGsiAngle);
    if (!zenith) return fault(refused, kLeicaNoZenithAngle);
    decoded.m_zenithAngle = *zenith;
  }
  if (request.Wants(kShotHorizontalAngle)) {
    const auto [horizontal, refused] = read(0, "21.", IsCircleReading, DecodeGsiAngle);
    if (!horizontal) return fault(refused, kLeicaNoHorizontalAngle);
    decoded.m_horizontalAngle = mod2PI(*horizontal);
  }

  decoded.m_hasValues = true;
  if (wantsDistance) {
    decoded.m_distanceValid = IsSet(decoded.m_slopeDistance) && decoded.m_slopeDistance > kShortestDistance;
    if (!decoded.m_distanceValid) {
      decoded.m_slopeDistance = kUnset;
      if (!quick) decoded.m_result = kLeicaDistanceTooShort;
    }
    if (!quick && decoded.m_result == kLeicaDecoded && reply.contains(kGeoComValuesWithoutDistance)) {
      decoded.m_result = kLeicaNoDistance;
    }
  }
  return decoded;
}

}  // namespace instruments
