#pragma once

#include "instruments/namespace.h"
#include "instruments/stored_settings.h"

namespace platform {
class ByteReader;
class ByteWriter;
}  // namespace platform

namespace instruments {

enum class AspectDistanceMode { Standard = 0, Tracking = 1 };

/// What the surveyor sets for an Aspect packet-protocol instrument, kept in its section of the instrument file and in
/// its profile. The laser pointer's state is not kept.
struct Aspect4Settings {
  static constexpr int kFewestReadings = 1;
  static constexpr int kMostReadings = 99;

  [[nodiscard]] static Aspect4Settings Load(const InstrumentSection& section);
  void Save(const InstrumentSection& section) const;

  /// The profile block, in the order that the instrument file has always had.
  void Write(ByteWriter& out) const;
  void Read(ByteReader& in);

  int m_distAverage = 0;  ///< 1 averages several distance readings.
  int m_distMeasMode = static_cast<int>(AspectDistanceMode::Standard);
  int m_target = 0;  ///< 0 a prism, 1 no prism.
  bool m_sendStakeout = false;
  bool m_lumiGuide = false;  ///< Every distance is measured with the guide light on.
  int m_shotAverage = kFewestReadings;
};

/// What the surveyor sets for the motorised Aspect.
struct Aspect10Settings {
  [[nodiscard]] static Aspect10Settings Load(const InstrumentSection& section);
  void Save(const InstrumentSection& section) const;

  void Write(ByteWriter& out) const;
  void Read(ByteReader& in);

  int m_edmMode = static_cast<int>(AspectDistanceMode::Standard);
  bool m_turnMotor = true;
};

}  // namespace instruments
