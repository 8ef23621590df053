#pragma once

#include <cstdint>

#include "instruments/namespace.h"
#include "instruments/stored_settings.h"

namespace platform {
class ByteReader;
class ByteWriter;
}  // namespace platform

namespace instruments {

/// How the Q-Series instrument is watched for: a cable tries USB and serial in turn.
enum class QSeriesLinkType { Cable = 0, Radio = 1, Bluetooth = 2 };

/// The link, the radio and the registration with the packet-link server.
struct QSeriesLinkSettings {
  /// The program's registration with the packet-link server; 0 until the first connection makes one.
  std::uint32_t m_unlockCode = 0;
  double m_circleAdjustment = 0;  ///< Radians, added to every horizontal angle the instrument reports.
  int m_radioChannel = 1;
  int m_radioNetworkId = 1;
  int m_iLinkType = static_cast<int>(QSeriesLinkType::Cable);
};

/// The EDM page: the distance meter, the target and the lights.
struct QSeriesEdmSettings {
  int m_edmMode = 0;  ///< 0 standard, 1 precise, 2 tracking.
  bool m_face2Backlight = false;
  int m_reticleBrightness = 0;  ///< 0 to 15.
  int m_targetType = 0;         ///< 0 a prism, 1 and 2 the two reflectorless kinds.
  bool m_trackLightOn = false;
  int m_trackLightSpeed = 2;  ///< Combo index 0 to 2; the third speed only where the instrument has it.
};

/// The Direct Reflex page. Distances in metres.
struct QSeriesDirectReflexSettings {
  bool m_laserPointer = false;
  double m_maximumDistance = 300;
  double m_minimumDistance = 2;
  double m_standardDeviation = 0.003;
  bool m_weakSignalCompensation = false;
};

/// The Search page.
struct QSeriesSearchSettings {
  bool m_autoSearch = false;
  bool m_snapToTargetOff = false;
  int m_horizontalRange = 20;  ///< Whole degrees.
  int m_verticalRange = 10;
  int m_lostTrackTime = 0;   ///< Combo index: 1 ms, 1, 2 or 3 seconds.
  int m_servoKnobSpeed = 0;  ///< 0 or 1.
};

/// Everything that the surveyor sets for a Q-Series instrument, kept in its section of the instrument file and, but
/// for the registration and the circle adjustment, in its profile block.
struct QSeriesSettings {
  static constexpr std::int32_t kProfileVersion = 7;

  /// Keys that are missing keep the value that `current` has.
  [[nodiscard]] static QSeriesSettings Load(const InstrumentSection& section, const QSeriesSettings& current);
  void Save(const InstrumentSection& section) const;

  /// The profile block after its version word. Reading fails the reader on a short block.
  void Write(ByteWriter& out) const;
  void Read(ByteReader& in);

  QSeriesLinkSettings m_link;
  QSeriesEdmSettings m_edm;
  QSeriesDirectReflexSettings m_directReflex;
  QSeriesSearchSettings m_search;
};

}  // namespace instruments
