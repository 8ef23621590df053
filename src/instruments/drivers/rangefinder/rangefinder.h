#pragma once

#include <atomic>
#include <chrono>

#include "instruments/drivers/rangefinder/rangefinder_settings.h"
#include "instruments/instrument.h"

namespace instruments {

/// The fields of a comma-separated record that hold the three values and their units; -1 for one that it lacks.
struct RangefinderFields {
  int m_distance;
  int m_distanceUnit;
  int m_horizontal;
  int m_horizontalUnit;
  int m_vertical;
  int m_verticalUnit;
};

/// How a record gives the vertical angle, in degrees.
enum class VerticalAngle { Zenith, FromNadir, Inclination };

/// The values of a record, in radians and metres, and the ShotFlags of those that the shot needs and lacks.
struct RangefinderReading {
  double m_horizontalAngle = kUnset;
  double m_zenithAngle = kUnset;
  double m_slopeDistance = kUnset;
  std::uint32_t m_missing = 0;
  /// The record, when it holds an angle that no device reads: none is taken from it.
  QString m_refused;
};

/// How one maker's records are read.
struct RangefinderRecordForm {
  RangefinderFields m_fields;
  VerticalAngle m_vertical = VerticalAngle::Zenith;
  bool m_horizontalReversed = false;  ///< Counted counter-clockwise.
  /// The unit must be there; where it is, it is F, M or Y. A record without it gives the library's unit.
  bool m_distanceUnitRequired = true;
};

/// Reads the values that the shot flags ask for. An empty field counts as missing only where the settings reject a
/// shot without that value; otherwise the value stays unset.
[[nodiscard]] RangefinderReading ReadRangefinderRecord(const QString& record, const RangefinderRecordForm& form,
                                                       std::uint32_t shotFlags, const RangefinderSettings& settings);

/// The base of the handheld laser rangefinders: the device measures when its trigger is pressed and sends one record
/// a measurement. It keeps the rules for missing values and the magnetic declination, and its settings page.
class CLaserRangefinder : public CInstrument {
 public:
  [[nodiscard]] std::uint32_t GetCaps(InstCaps query) const override;
  void LoadSettings() override;
  bool AddSettingsPages(CSettings& screen) override;
  /// The device sends its records unasked over a port opened before every shot: there is nothing to connect.
  bool SmartConnect() override { return true; }
  [[nodiscard]] RangefinderSettings Settings() const { return m_settings.Get(); }
  void StoreSettings(const RangefinderSettings& settings);
  bool UsingMagneticDeclination() override { return Settings().m_useDeclination; }
  /// In degrees, east positive; unset while the declination is not used.
  double GetMagneticDeclination() override;

 protected:
  CLaserRangefinder(int brand, const QString& name, QStringList modelNames, InstType type);

  /// Whether the device measures only when the surveyor fires it, so that every shot waits for the record that follows.
  [[nodiscard]] virtual bool MeasuresWhenFired() const { return true; }
  /// Waits for a line; in record mode for as long as it takes.
  bool ReadRecord(QString& text, std::chrono::milliseconds timeout, char terminator);
  /// Takes the reading into the shot, and remembers what was missing for the capability query.
  bool TakeReading(const RangefinderReading& reading, CShotData& shot);
  [[nodiscard]] bool InRecordMode() const;

  void WriteProfile(ByteWriter& out) const override;
  bool ReadProfile(ByteReader& in) override;

  /// What the record of the shot under way lacked. Every shot starts with nothing missing, so that one that gets no
  /// record is not explained by the values that the record of a shot before it lacked.
  std::atomic<std::uint32_t> m_missing = 0;

 private:
  Guarded<RangefinderSettings> m_settings;
};

}  // namespace instruments
