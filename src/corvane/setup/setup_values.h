#pragma once

// The heights and the atmospheric correction of a station setup. Lengths are metres.

#include "corvane/namespace.h"
#include "jobfile/records/setup_records.h"
#include "jobfile/units.h"

namespace corvane {

class CSmartTarget;

/// The height of the instrument's horizontal axis above the mark, taped vertically or on the slant to a notch.
class HeightOfInstrument {
 public:
  struct Parts {
    double measured = kUnset;
    HeightMethod method = HeightMethod::None;
    double radius = kUnset;       ///< From the vertical axis to the notch.
    double slantOffset = kUnset;  ///< From the notch up to the horizontal axis.
  };

  HeightOfInstrument() = default;
  explicit HeightOfInstrument(double measured, HeightMethod method = HeightMethod::TrueHeight, double radius = kUnset,
                              double slantOffset = kUnset)
      : m_parts{measured, method, radius, slantOffset} {}
  explicit HeightOfInstrument(const CSurveyFileRecordStationSetup& record);

  void Set(double measured, HeightMethod method, double radius, double slantOffset) {
    m_parts = {measured, method, radius, slantOffset};
  }
  /// Unset for a slant height that lacks a part or is shorter than its radius.
  [[nodiscard]] double GetHeight() const;
  [[nodiscard]] const Parts& GetParts() const { return m_parts; }

 private:
  Parts m_parts;
};

/// The height of a target above its mark: the rod's, and a vertical offset on top.
class HeightOfTarget {
 public:
  explicit HeightOfTarget(const CSmartTarget* target);
  /// A record's unset offset is none.
  explicit HeightOfTarget(const CSurveyFileRecordConventionalTarget* record);
  /// The rod's height was taken on the slant when there is a radius.
  HeightOfTarget(double heightOfRod, double verticalOffset, double slantRadius);

  void Reset() { *this = {kUnset, kUnset, kUnset}; }
  /// Unset unless the rod's height and the offset are both set.
  [[nodiscard]] double GetHeight() const;

 private:
  double m_rodHeight = kUnset;
  double m_verticalOffset = kUnset;
};

/// The units in which a job keeps the temperature and the pressure that the surveyor gave.
struct AtmosphereUnits {
  TemperatureUnit temperature;
  PressureUnit pressure;
};

/// The atmospheric correction of distances, with the weather that it was worked out for.
class PpmCorrection {
 public:
  PpmCorrection() = default;
  explicit PpmCorrection(const CSurveyFileRecordStationSetup& record);

  void SetTemperature(double value, TemperatureUnit unit);
  void SetPressure(double value, PressureUnit unit);
  /// Without `apply` the value is only booked, as the instrument has corrected its distances already.
  void SetPpm(double ppm, bool apply);

  [[nodiscard]] double GetTemperature(TemperatureUnit unit) const;
  [[nodiscard]] double GetPressure(PressureUnit unit) const;
  [[nodiscard]] double GetPpm() const { return m_ppm; }
  [[nodiscard]] bool IsApplied() const { return m_apply; }
  /// What the reduction is to use: unset unless the correction is applied.
  [[nodiscard]] double GetAppliedPpm() const { return m_apply ? m_ppm : kUnset; }

  // The units in which the values were last given.
  void SetUnits(TemperatureUnit temperature, PressureUnit pressure);
  [[nodiscard]] TemperatureUnit GetTemperatureUnit() const { return m_temperatureUnit; }
  [[nodiscard]] PressureUnit GetPressureUnit() const { return m_pressureUnit; }

 private:
  double m_celsius = kUnset;
  double m_millibars = kUnset;
  double m_ppm = kUnset;
  bool m_apply = false;
  TemperatureUnit m_temperatureUnit = TemperatureUnit::Celsius;
  PressureUnit m_pressureUnit = PressureUnit::Millibars;
};

}  // namespace corvane
