#pragma once

#include "instruments/namespace.h"
#include "instruments/stored_settings.h"

namespace platform {
class ByteReader;
class ByteWriter;
}  // namespace platform

namespace instruments {

/// What the surveyor sets for a Sokkia robotic instrument, kept in its section of the instrument file and in its
/// profile.
struct SokkiaRoboticSettings {
  static constexpr int kSlowestTurn = 1;
  static constexpr int kFastestTurn = 16;

  [[nodiscard]] static SokkiaRoboticSettings Load(const InstrumentSection& section);
  void Save(const InstrumentSection& section) const;
  void Write(ByteWriter& out) const;
  void Read(ByteReader& in);

  int m_edmMode = 0;
  int m_dcConnect = 0;  ///< 1 when the instrument is cabled and worked from its side.
  int m_turnSpeed = kFastestTurn;
  int m_searchMethod = 1;
  int m_horizontalRangeDegrees = 6;
  int m_verticalRangeDegrees = 6;
};

}  // namespace instruments
