#pragma once

#include <cstdint>

#include <QString>
#include <QStringList>

#include "instruments/codes.h"
#include "instruments/guarded.h"
#include "instruments/namespace.h"
#include "platform/unset.h"

namespace instruments {

/// The shot that the field program wants shown on an instrument's own display.
struct DisplayedShot {
  double m_horizontalAngle = kUnset;
  double m_zenithAngle = kUnset;
  double m_slopeDistance = kUnset;
  double m_horizontalDistance = kUnset;
  double m_verticalDistance = kUnset;
};

/// The values that hold for every instrument. The field program sets them and the drivers read them.
struct LibrarySettings {
  DistanceUnit m_distanceUnit = DistanceUnit::InternationalFeet;
  AngleUnit m_angleUnit = AngleUnit::Degrees;
  bool m_remoteControl = false;
  InstRepetition m_repetition = InstRepetition::None;

  bool m_feetAndInches = false;
  bool m_fixedFractionalInches = false;
  int m_fractionalInchBase = 16;

  int m_displayMode = 0;
  DisplayedShot m_displayedShot;
  int m_displayDecimals = 3;
  std::uint32_t m_distanceAcquiredTick = 0;

  bool m_useCompensator = true;  ///< As the level screen was last left.
  bool m_levelScreenOpen = false;
  std::uint32_t m_levelScreenClosedTick = 0;

  bool m_alwaysCheckTargetId = false;
  bool m_fastConnect = false;
  QString m_marlinBluetoothAddress;
  QString m_marlinBluetoothPin;
  /// The Marlin radio bridge's PIN until the surveyor sets another.
  QString m_defaultBridgePin = QStringLiteral("7308");
  /// Model-name prefixes of instruments that answer as Q-Series instruments but are not worked by its driver.
  QStringList m_excludedQSeriesModels;
};

Guarded<LibrarySettings>& SharedLibrarySettings();

/// A copy of the current values; any thread may ask.
inline LibrarySettings GetLibrarySettings() {
  return SharedLibrarySettings().Get();
}

}  // namespace instruments
