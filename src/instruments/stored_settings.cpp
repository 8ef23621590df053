/*
 * Keeps an instrument's collimation corrections, precisions and ppm values as entries in its
 * section of an ini file. The load and save functions work in pairs through InstrumentSection and
 * share the key constants below, so both halves of a pair must change together. A load hands the
 * record's own defaults down as fallbacks. A save passes its values to the CIniFile object, and
 * SaveFile is the separate step that has the file written at once. The precisions stay whole
 * numbers in the surveyor's units until ToPrecisions converts them.
 */
#include "instruments/stored_settings.h"

#include "framework/lengths.h"
#include "framework/settings/ini_file.h"
#include "instruments/units.h"

namespace instruments {
namespace {

// The key texts are what ties an entry in an existing file to its field. If one is changed, the
// value stored under the old text is no longer found and the fallback takes its place.
constexpr auto kHorizontalCorrectionKey = "HColl";
constexpr auto kVerticalCorrectionKey = "VColl";

constexpr auto kHorizontalPrecisionKey = "HorizontalAnglePrecision";
constexpr auto kVerticalPrecisionKey = "VerticalAnglePrecision";
constexpr auto kDistancePrecisionKey = "EdmPrecision";
constexpr auto kPpmPrecisionKey = "EdmPpmPrecision";
constexpr auto kCenteringErrorKey = "CenteringError";

constexpr auto kPpmStateKey = "PpmState";
constexpr auto kTemperatureUnitKey = "TemperatureUnit";
constexpr auto kPressureUnitKey = "PressureUnit";
constexpr auto kTemperatureKey = "AirTemperature";
constexpr auto kPressureKey = "AirPressure";
constexpr auto kPpmKey = "PpmValue";

}  // namespace

int InstrumentSection::GetInt(const QString& key, int fallback) const {
  return m_file ? m_file->GetInt(m_name, key, fallback) : fallback;
}

double InstrumentSection::GetDouble(const QString& key, double fallback) const {
  return m_file ? m_file->GetDouble(m_name, key, fallback) : fallback;
}

QString InstrumentSection::GetString(const QString& key, const QString& fallback) const {
  return m_file ? m_file->GetString(m_name, key, fallback) : fallback;
}

void InstrumentSection::WriteInt(const QString& key, int value) const {
  if (m_file) m_file->WriteInt(m_name, key, value);
}

void InstrumentSection::WriteDouble(const QString& key, double value) const {
  if (m_file) m_file->WriteDouble(m_name, key, value);
}

void InstrumentSection::WriteString(const QString& key, const QString& value) const {
  if (m_file) m_file->WriteString(m_name, key, value);
}

// False without a file as well as when the save itself fails, so a caller can't tell the two apart
// by the result.
bool InstrumentSection::SaveFile() const {
  return m_file && m_file->Save();
}

CollimationCorrections CollimationCorrections::Load(const InstrumentSection& section) {
  // An empty entry reads as the unset value, which must not be added to the angles.
  const auto read = [&](const char* key) {
    // The 0 covers a key that is absent; the test on the next line covers one that is present but
    // reads as unset. Either way the angles get a correction of 0.
    const double correction = section.GetDouble(key, 0);
    return IsSet(correction) ? correction : 0;
  };
  return {read(kHorizontalCorrectionKey), read(kVerticalCorrectionKey)};
}

void CollimationCorrections::Save(const InstrumentSection& section) const {
  section.WriteDouble(kHorizontalCorrectionKey, m_horizontal);
  section.WriteDouble(kVerticalCorrectionKey, m_vertical);
}

// The fallbacks come from a default-made record, so an empty section gives 5, 5, 5, 5 and 0. The
// values are matched to the fields by position, and as they are all int, the compiler would not
// notice two that were swapped.
PrecisionSettings PrecisionSettings::Load(const InstrumentSection& section) {
  const PrecisionSettings defaults;
  return {section.GetInt(kHorizontalPrecisionKey, defaults.m_horizontalAngleSeconds),
          section.GetInt(kVerticalPrecisionKey, defaults.m_verticalAngleSeconds),
          section.GetInt(kDistancePrecisionKey, defaults.m_distanceMillimetres),
          section.GetInt(kPpmPrecisionKey, defaults.m_distancePpm),
          section.GetInt(kCenteringErrorKey, defaults.m_centeringErrorMillimetres)};
}

void PrecisionSettings::Save(const InstrumentSection& section) const {
  section.WriteInt(kHorizontalPrecisionKey, m_horizontalAngleSeconds);
  section.WriteInt(kVerticalPrecisionKey, m_verticalAngleSeconds);
  section.WriteInt(kDistancePrecisionKey, m_distanceMillimetres);
  section.WriteInt(kPpmPrecisionKey, m_distancePpm);
  SaveCenteringError(section);
}

// Kept apart from Save so that a page whose other precisions come from the instrument can store
// this entry and leave the other four as they are.
void PrecisionSettings::SaveCenteringError(const InstrumentSection& section) const {
  section.WriteInt(kCenteringErrorKey, m_centeringErrorMillimetres);
}

// Seconds become the library's angle unit and millimetres become metres: a distance precision of 5
// mm gives 0.005. The ppm value keeps its size, but needs the cast because braces don't allow an
// int variable to narrow to a double.
CInstrumentPrecisions PrecisionSettings::ToPrecisions() const {
  return {.m_horizontalAngle = m_horizontalAngleSeconds * kArcSecond,
          .m_verticalAngle = m_verticalAngleSeconds * kArcSecond,
          .m_distance = m_distanceMillimetres / kMillimetresPerMetre,
          .m_distancePpm = static_cast<double>(m_distancePpm),
          .m_centeringError = m_centeringErrorMillimetres / kMillimetresPerMetre};
}

PpmValues LoadPpmValues(const InstrumentSection& section) {
  const PpmValues defaults;
  // The initialisers must follow the order in which PpmValues declares its members, which differs
  // from the order of the writes in SavePpmValues. That does no harm, since entries are found by
  // key.
  return {.m_state = section.GetChoice(kPpmStateKey, defaults.m_state),
          .m_airTemperature = section.GetDouble(kTemperatureKey, defaults.m_airTemperature),
          .m_temperatureUnit = section.GetChoice(kTemperatureUnitKey, defaults.m_temperatureUnit),
          .m_airPressure = section.GetDouble(kPressureKey, defaults.m_airPressure),
          .m_pressureUnit = section.GetChoice(kPressureUnitKey, defaults.m_pressureUnit),
          .m_ppm = section.GetDouble(kPpmKey, defaults.m_ppm)};
}

// Temperature and pressure are written as they stand, with no conversion, so each number has to be
// stored along with its unit. The state and the units go in as enumerator numbers; renumbering
// those enumerations would change what existing files mean.
void SavePpmValues(const InstrumentSection& section, const PpmValues& values) {
  section.WriteChoice(kPpmStateKey, values.m_state);
  section.WriteChoice(kTemperatureUnitKey, values.m_temperatureUnit);
  section.WriteChoice(kPressureUnitKey, values.m_pressureUnit);
  section.WriteDouble(kTemperatureKey, values.m_airTemperature);
  section.WriteDouble(kPressureKey, values.m_airPressure);
  section.WriteDouble(kPpmKey, values.m_ppm);
}

}  // namespace instruments
