/*
 * Turns stored or entered setup values into heights and into weather readings in the unit asked
 * for. Slant measurements share one right-triangle helper: the instrument height keeps its raw
 * parts and reduces them on each request, while the target height reduces the rod once, on
 * construction. Temperature and pressure are held in Celsius and millibars whatever unit they came
 * in, so reading them in another unit leaves the stored value alone.
 */
#include "corvane/setup/setup_values.h"

#include <cmath>
#include <optional>

#include "corvane/core/tolerances.h"
#include "corvane/setup/smart_target.h"

namespace corvane {
namespace {

constexpr double kFahrenheitPerCelsius = 1.8;
constexpr double kFreezingFahrenheit = 32.0;

std::optional<double> MillibarsPer(PressureUnit unit) {
  switch (unit) {
    case PressureUnit::MillimetresOfMercury:
      return 1.3332239;
    case PressureUnit::Millibars:
      return 1.0;
    case PressureUnit::InchesOfMercury:
      return 33.863886667;
  }
  // Without a factor, SetPressure keeps the millibars it had and GetPressure gives kUnset.
  return std::nullopt;
}

double VerticalFromSlant(double slantHeight, double radius, double offset) {
  // The slant is the hypotenuse and the radius its horizontal leg: slant 1.3, radius 0.5 and
  // offset 0.1 give sqrt(1.69 - 0.25) + 0.1 = 1.3. A slant shorter than the radius would put a
  // negative number under the root.
  if (!IsSet(radius) || !IsSet(offset) || slantHeight < std::abs(radius)) return kUnset;
  return std::sqrt(slantHeight * slantHeight - radius * radius) + offset;
}

}  // namespace

HeightOfInstrument::HeightOfInstrument(const CSurveyFileRecordStationSetup& record)
    : HeightOfInstrument(record.m_heightOfInstrumentMeasured, record.m_heightOfInstrumentMeasureMethod,
                         record.m_heightOfInstrumentInstrumentRadius,
                         record.m_heightOfInstrumentInstrumentSlantOffset) {}

double HeightOfInstrument::GetHeight() const {
  // Any method but BottomNotch, None included, returns the measured value as it is and ignores
  // radius and offset.
  if (m_parts.method != HeightMethod::BottomNotch) return m_parts.measured;
  return VerticalFromSlant(m_parts.measured, m_parts.radius, m_parts.slantOffset);
}

HeightOfTarget::HeightOfTarget(const CSmartTarget* target) {
  // A null target leaves both members at kUnset, and so the height too.
  if (target) *this = {target->m_dHeight, target->GetVerticalOffset(), kUnset};
}

HeightOfTarget::HeightOfTarget(const CSurveyFileRecordConventionalTarget* record) {
  // A target record without an offset (targets from other programs' files come so) has the rod alone, as the target
  // it brings into the setup has.
  if (record) *this = {record->m_userHeightOfRod, ZeroIfUnset(record->m_userEnteredVerticalOffset), kUnset};
}

// The slant is reduced with an offset of 0.0 because GetHeight adds the vertical offset; passing
// it here would count it twice.
HeightOfTarget::HeightOfTarget(double heightOfRod, double verticalOffset, double slantRadius)
    : m_rodHeight(IsSet(slantRadius) ? VerticalFromSlant(heightOfRod, slantRadius, 0.0) : heightOfRod),
      m_verticalOffset(verticalOffset) {}

double HeightOfTarget::GetHeight() const {
  return IsSet(m_rodHeight) && IsSet(m_verticalOffset) ? m_rodHeight + m_verticalOffset : kUnset;
}

PpmCorrection::PpmCorrection(const CSurveyFileRecordStationSetup& record)
    : m_celsius(record.m_ppmDryTemperature),
      m_millibars(record.m_ppmAirPressure),
      m_ppm(record.m_ppmFactor),
      m_apply(record.m_setupFlags.testFlag(SetupFlag::ApplyPpm)) {}

void PpmCorrection::SetTemperature(double value, TemperatureUnit unit) {
  m_temperatureUnit = unit;
  if (unit == TemperatureUnit::Celsius) m_celsius = value;
  if (unit == TemperatureUnit::Fahrenheit)
    m_celsius = IsSet(value) ? (value - kFreezingFahrenheit) / kFahrenheitPerCelsius : kUnset;
}

void PpmCorrection::SetPressure(double value, PressureUnit unit) {
  m_pressureUnit = unit;
  if (const auto factor = MillibarsPer(unit)) m_millibars = IsSet(value) ? value * *factor : kUnset;
}

void PpmCorrection::SetUnits(TemperatureUnit temperature, PressureUnit pressure) {
  // Only the remembered units change; the stored values need no conversion, being in Celsius and
  // millibars.
  m_temperatureUnit = temperature;
  m_pressureUnit = pressure;
}

void PpmCorrection::SetPpm(double ppm, bool apply) {
  m_ppm = ppm;
  m_apply = apply;
}

double PpmCorrection::GetTemperature(TemperatureUnit unit) const {
  if (unit == TemperatureUnit::Celsius) return m_celsius;
  if (unit != TemperatureUnit::Fahrenheit || !IsSet(m_celsius)) return kUnset;
  // The inverse of SetTemperature: 68 °F is stored as (68 - 32) / 1.8 = 20 and comes back as 20 *
  // 1.8 + 32 = 68.
  return m_celsius * kFahrenheitPerCelsius + kFreezingFahrenheit;
}

double PpmCorrection::GetPressure(PressureUnit unit) const {
  const auto factor = MillibarsPer(unit);
  return factor && IsSet(m_millibars) ? m_millibars / *factor : kUnset;
}

}  // namespace corvane
