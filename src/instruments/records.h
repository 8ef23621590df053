#pragma once

#include <array>
#include <cstdint>

#include <QString>

#include "instruments/codes.h"
#include "instruments/namespace.h"
#include "platform/unset.h"

namespace instruments {

/// One mode of a distance meter. Modes are told apart by name alone, so the names of one driver must all differ.
struct CEdmMode {
  QString m_name;
  bool m_fast = false;  ///< A tracking mode.

  bool operator==(const CEdmMode& other) const { return m_name == other.m_name; }
};

/// What an instrument needs to show stakeout guidance on its own display, in metres and radians.
struct CStakeoutData {
  void InitializeData() { *this = {}; }

  /// Whether the height of the reflector is the only value to send.
  [[nodiscard]] bool OnlyHasHR() const;

  double m_instrumentHeight = kUnset;
  double m_reflectorHeight = kUnset;
  double m_horizontalAngle = kUnset;  ///< The circle reading to turn to.
  double m_horizontalDistance = kUnset;
  double m_verticalDistance = kUnset;
  double m_stationEasting = kUnset;
  double m_stationNorthing = kUnset;
  double m_stationElevation = kUnset;
};

/// The counters that a robotic instrument reports during a scan.
struct CScanningProgress {
  std::array<std::uint32_t, 4> m_counters{};
};

/// One pointing of a robotic instrument, in metres and radians.
struct CRawObservation {
  void InitData() { *this = {}; }

  /// Whether `other` lies clockwise from this pointing by more than nothing and less than half a turn.
  [[nodiscard]] bool IsLeftOf(const CRawObservation& other) const;
  [[nodiscard]] bool IsRightOf(const CRawObservation& other) const { return other.IsLeftOf(*this); }

  double m_slopeDistance = kUnset;
  double m_horizontalAngle = kUnset;
  double m_zenithAngle = kUnset;
};

/// How well an instrument measures; a value that its driver does not know is unset.
struct CInstrumentPrecisions {
  void InitUnsetValues() { *this = {}; }

  double m_horizontalAngle = kUnset;  ///< Radians.
  double m_verticalAngle = kUnset;    ///< Radians.
  double m_distance = kUnset;         ///< Metres.
  double m_distancePpm = kUnset;
  double m_centeringError = kUnset;  ///< Metres.
};

enum class PpmState { AppliedByProgram = 0, AppliedByInstrument = 1 };

/// The atmospheric correction last booked for an instrument. The library stores it and converts nothing.
struct PpmValues {
  PpmState m_state = PpmState::AppliedByInstrument;
  double m_airTemperature = kUnset;
  TemperatureUnit m_temperatureUnit = TemperatureUnit::Celsius;
  double m_airPressure = kUnset;
  PressureUnit m_pressureUnit = PressureUnit::Millibars;
  double m_ppm = kUnset;

  bool operator==(const PpmValues&) const = default;
};

/// The reading of an electronic level, in gons.
struct Tilts {
  double m_trunnion = kUnset;  ///< Along the trunnion axis, across the line of sight.
  double m_sighting = kUnset;  ///< In the direction of the line of sight.
};

/// The distances, in metres, between which reflectorless shots are expected.
struct ReflectorlessRange {
  double m_minimum = kUnset;
  double m_maximum = kUnset;
};

/// The extent of a robotic instrument's target search, in the driver's own unit.
struct SearchWindow {
  int m_width = 0;
  int m_height = 0;
};

/// One line of the display on an instrument's second face.
struct CFace2Text {
  int m_column = 0;
  int m_row = 0;
  QString m_text;
  bool m_hidden = false;

  bool operator==(const CFace2Text&) const = default;
};

}  // namespace instruments
