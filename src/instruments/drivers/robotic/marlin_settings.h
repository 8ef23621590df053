#pragma once

#include <cstdint>

#include <QString>

#include "instruments/namespace.h"
#include "instruments/stored_settings.h"

namespace platform {
class ByteReader;
class ByteWriter;
}  // namespace platform

namespace instruments {

/// How the Marlin instrument is reached.
enum class MarlinLinkType { Cable = 0, Radio = 1, Bluetooth = 2 };

/// The link and radio settings of a Marlin instrument.
struct MarlinLinkSettings {
  int m_iLinkType = static_cast<int>(MarlinLinkType::Cable);
  int m_radioType = 1;
  int m_radioPort = 0;  ///< Zero-based: 0 is COM1.
  int m_radioChannel = 1;
  int m_radioNetworkId = 1;
  bool m_useBridge = false;    ///< The radio is reached through the maker's Bluetooth radio bridge.
  QString m_bridgeAddress;     ///< As the Bluetooth device list shows it: name, then the address in parentheses.
  int m_bluetoothComPort = 0;  ///< Handed to the radio instead of the radio port when the bridge is used.
  std::uint64_t m_bluetoothAddress = 0;  ///< The bridge's 48-bit device address.
  QString m_bridgePin;                   ///< Plain here; sealed wherever it is stored.
  double m_circleAdjustment = 0;         ///< Radians, added to every raw horizontal angle.
};

/// The distance-meter settings. Only smart aiming is kept; the rest is set afresh for each connection.
struct MarlinEdmSettings {
  int m_measurementMode = 0;  ///< 0 standard, 1 precise, 2 tracking.
  int m_targetType = 0;       ///< 0 a prism, 1 direct reflex.
  bool m_laserPointer = false;
  bool m_smartAiming = true;
};

/// The lights. Whether the track light is on is not kept.
struct MarlinLightSettings {
  bool m_trackLightOn = false;
  int m_trackLightSpeed = 2;  ///< Combo index 0 to 2.
  bool m_face2Backlight = false;
  int m_reticleBrightness = 0;  ///< 0 to 15.
};

/// Search and joystick settings.
struct MarlinSearchSettings {
  int m_horizontalRange = 30;  ///< Whole degrees or gons, by the library's angle unit.
  int m_verticalRange = 15;
  bool m_autoSearch = false;
  bool m_snapToTarget = true;
  int m_lostTrackTime = 0;  ///< Combo index.
  int m_joystickSpeed = 2;  ///< 0 to 3.
};

/// Everything that the surveyor sets for a Marlin instrument, kept in its section of the instrument file and in its
/// profile block.
struct MarlinSettings {
  static constexpr std::int32_t kProfileVersion = 7;

  /// Keys that are missing keep the value that `current` has.
  [[nodiscard]] static MarlinSettings Load(const InstrumentSection& section, const MarlinSettings& current,
                                           const QString& defaultBridgePin);
  void Save(const InstrumentSection& section) const;

  /// The profile block after its version word. Reading fails the reader on a short block.
  void Write(ByteWriter& out) const;
  void Read(ByteReader& in);

  MarlinLinkSettings m_link;
  MarlinEdmSettings m_edm;
  MarlinLightSettings m_lights;
  MarlinSearchSettings m_search;
};

}  // namespace instruments
