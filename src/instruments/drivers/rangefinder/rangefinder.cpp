#include "instruments/drivers/rangefinder/rangefinder.h"

#include "framework/angles.h"
#include "instruments/port_io.h"
#include "instruments/reply_parsing.h"
#include "instruments/units.h"
#include "instruments/worker.h"
#include "platform/files/bytes.h"
#include "platform/system/clock.h"
#include "platform/text/numbers.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr std::int32_t kProfileVersion = 1;
constexpr int kBaudRate = 4800;
constexpr std::uint32_t kOneHourMs = 3'600'000;

/// A field's text, up to the next comma or the checksum; nothing when the record has no such field.
std::optional<QString> FieldText(const QString& record, int field) {
  if (field < 0) return {};
  const std::optional<qsizetype> start = field == 0 ? std::optional<qsizetype>(0) : FindCommaField(field, record);
  if (!start) return {};
  return TokenAt(record, ",*\r\n", *start);
}

/// The readings of a device that turns on a tripod or in the hand, in degrees: a direction within one turn, and a
/// vertical angle from the horizon up or down, or from the zenith or the nadir down to the other. Beyond them a value
/// would be wrapped into an angle that the device never read.
constexpr auto kHorizontalDegrees = platform::NumberRange::Between(0, 360);
constexpr auto kInclinationDegrees = platform::NumberRange::Between(-90, 90);
constexpr auto kZenithDegrees = platform::NumberRange::Between(0, 180);

const platform::NumberRange& VerticalRange(VerticalAngle vertical) {
  return vertical == VerticalAngle::Inclination ? kInclinationDegrees : kZenithDegrees;
}

std::optional<double> Number(const QString& text) {
  if (text.isEmpty() || (!text.front().isDigit() && text.front() != '-' && text.front() != '+' && text.front() != '.'))
    return {};
  return ReadWholeDouble(text);
}

}  // namespace

RangefinderReading ReadRangefinderRecord(const QString& record, const RangefinderRecordForm& form,
                                         std::uint32_t shotFlags, const RangefinderSettings& settings) {
  RangefinderReading reading;
  const CShotData request(shotFlags);

  // The value, or nothing with the bit set when it is missing; an empty field that may stay empty gives unset.
  const auto read =
      [&](int field, int unitField, std::uint32_t bit, bool reject,
          const std::function<bool(const std::optional<QString>&)>& unitIsRight) -> std::optional<double> {
    const std::optional<QString> text = FieldText(record, field);
    if (!text) {
      reading.m_missing |= bit;
      return {};
    }
    if (text->isEmpty()) {
      if (reject) reading.m_missing |= bit;
      return kUnset;
    }
    const std::optional<double> number = Number(*text);
    const std::optional<QString> unit = FieldText(record, unitField);
    if (!number || !unitIsRight(unit)) reading.m_missing |= bit;
    return number;
  };
  const auto degrees = [](const std::optional<QString>& unit) { return unit && unit->startsWith('D'); };

  const RangefinderFields& fields = form.m_fields;
  if (request.Wants(kShotHorizontalAngle)) {
    const auto value = read(fields.m_horizontal, fields.m_horizontalUnit, kShotHorizontalAngle,
                            settings.m_rejectWithoutHorizontalAngle, degrees);
    if (value && IsSet(*value) && !kHorizontalDegrees.Contains(*value)) reading.m_refused = record;
    if (value && IsSet(*value)) {
      reading.m_horizontalAngle = DegreesToRadians(form.m_horizontalReversed ? 360 - *value : *value);
      reading.m_horizontalAngle = mod2PI(reading.m_horizontalAngle);
    }
  }
  if (request.Wants(kShotZenithAngle)) {
    const auto value =
        read(fields.m_vertical, fields.m_verticalUnit, kShotZenithAngle, settings.m_rejectWithoutZenith, degrees);
    if (value && IsSet(*value) && !VerticalRange(form.m_vertical).Contains(*value)) reading.m_refused = record;
    if (value && IsSet(*value)) {
      const double zenith = form.m_vertical == VerticalAngle::Zenith      ? *value
                            : form.m_vertical == VerticalAngle::FromNadir ? 180 - *value
                                                                          : 90 - *value;
      reading.m_zenithAngle = mod2PI(DegreesToRadians(zenith));
    }
  }
  if (request.Wants(kShotSlopeDistance)) {
    // A letter other than these gives the distance in a unit that cannot be told: 12.5 K is neither 12.5 m nor feet.
    // A record whose unit may be left out is read by the letter in either case, as the unit conversion reads it.
    const auto knownUnit = [&form](const std::optional<QString>& unit) {
      if (!unit || unit->isEmpty()) return !form.m_distanceUnitRequired;
      const Qt::CaseSensitivity letterCase = form.m_distanceUnitRequired ? Qt::CaseSensitive : Qt::CaseInsensitive;
      return unit->startsWith('F', letterCase) || unit->startsWith('M', letterCase) ||
             unit->startsWith('Y', letterCase);
    };
    const auto value =
        read(fields.m_distance, fields.m_distanceUnit, kShotSlopeDistance, settings.m_rejectWithoutDistance, knownUnit);
    if (value && IsSet(*value)) {
      double distance = *value;
      if (const std::optional<QString> unit = FieldText(record, fields.m_distanceUnit)) {
        distance = ConvertDistanceByUnitLetter(distance, *unit);
      }
      reading.m_slopeDistance = DistanceToMetres(distance);
    }
  }
  return reading;
}

CLaserRangefinder::CLaserRangefinder(int brand, const QString& name, QStringList modelNames, InstType type)
    : CInstrument(brand, name, std::move(modelNames), type) {}

std::uint32_t CLaserRangefinder::GetCaps(InstCaps query) const {
  const RangefinderSettings settings = Settings();
  switch (query) {
    case InstCaps::DefaultBaudRate:
      return kBaudRate;
    case InstCaps::RecordMode:
    case InstCaps::RecordModeInstructions:
    case InstCaps::Reflectorless:
    case InstCaps::CircleCannotBeSet:
      return 1;
    case InstCaps::AcceptsNoHorizontalAngle:
      return !settings.m_rejectWithoutHorizontalAngle;
    case InstCaps::AcceptsNoZenithAngle:
      return !settings.m_rejectWithoutZenith;
    case InstCaps::AcceptsNoDistance:
      return !settings.m_rejectWithoutDistance;
    case InstCaps::ExplainsShotErrors:
      return m_missing;
    case InstCaps::ContinuousShotIntervalMs:
      // Live shots of a device fired by hand follow one another without a pause, each waiting for the next record: one
      // fired while nothing is measured goes to the live values, and a measurement is the record fired after it was
      // asked for. Paused, they left such a record waiting in the port, and the measurement asked for next took it.
      return MeasuresWhenFired() ? 0 : kOneHourMs;
    case InstCaps::KeepAliveIntervalMs:
    case InstCaps::BatteryCheckIntervalMs:
      return kOneHourMs;
    default:
      return 0;
  }
}

void CLaserRangefinder::LoadSettings() {
  m_settings.Set(RangefinderSettings::Load(Section()));
}

void CLaserRangefinder::StoreSettings(const RangefinderSettings& settings) {
  m_settings.Set(settings);
  settings.Save(Section());
}

double CLaserRangefinder::GetMagneticDeclination() {
  const RangefinderSettings settings = Settings();
  if (!settings.m_useDeclination) return kUnset;
  // The page keeps the declination in the library's angle unit; the program takes it in degrees, east positive.
  constexpr double kDegreesPerGon = 0.9;
  return UsesGons() ? settings.m_declination * kDegreesPerGon : SignedDmsToDegrees(settings.m_declination);
}

void CLaserRangefinder::WriteProfile(ByteWriter& out) const {
  out.Write<std::int32_t>(kProfileVersion);
  Settings().Write(out);
}

bool CLaserRangefinder::ReadProfile(ByteReader& in) {
  if (in.Read<std::int32_t>() != kProfileVersion || !in.Ok()) return false;
  RangefinderSettings settings = Settings();
  settings.Read(in);
  if (!in.Ok()) return false;
  StoreSettings(settings);
  return true;
}

bool CLaserRangefinder::InRecordMode() const {
  return Worker().IsOperationRunning(AsyncOperation::RecordMode);
}

bool CLaserRangefinder::ReadRecord(QString& text, std::chrono::milliseconds timeout, char terminator) {
  text.clear();
  SetPortTimeout(*this, 1000ms);
  const Stopwatch started;
  const QString end(QChar::fromLatin1(terminator));
  while (!IsCancelled()) {
    const PortReply piece = ReadFromPort(*this, end, 100ms);
    if (piece) {
      text += piece.m_text;
      return true;
    }
    if (!piece.m_text.isEmpty()) text += piece.m_text;
    // A port that has closed, its cable pulled, brings no record however long the surveyor's key is waited for.
    if (!IsPortOpen()) return false;
    if (!InRecordMode() && started.Elapsed() > timeout) return false;
  }
  PurgePort(*this);
  return false;
}

bool CLaserRangefinder::TakeReading(const RangefinderReading& reading, CShotData& shot) {
  m_missing = reading.m_missing;
  if (!reading.m_refused.isEmpty()) {
    RefuseReply(reading.m_refused.trimmed());
    return false;
  }
  if (reading.m_missing != 0) return false;
  if (shot.Wants(kShotHorizontalAngle)) shot.m_horizontalAngle = reading.m_horizontalAngle;
  if (shot.Wants(kShotZenithAngle)) shot.m_zenithAngle = reading.m_zenithAngle;
  if (shot.Wants(kShotSlopeDistance)) shot.m_slopeDistance = reading.m_slopeDistance;
  return true;
}

}  // namespace instruments
