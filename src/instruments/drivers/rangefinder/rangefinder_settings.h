#pragma once

#include "instruments/namespace.h"
#include "instruments/stored_settings.h"

namespace platform {
class ByteReader;
class ByteWriter;
}  // namespace platform

namespace instruments {

/// What the surveyor sets for a laser rangefinder: which missing values make a shot fail, and the magnetic declination
/// that the field program adds to its azimuths.
struct RangefinderSettings {
  [[nodiscard]] static RangefinderSettings Load(const InstrumentSection& section);
  void Save(const InstrumentSection& section) const;

  void Write(ByteWriter& out) const;
  void Read(ByteReader& in);

  bool m_rejectWithoutDistance = true;
  bool m_rejectWithoutZenith = true;
  bool m_rejectWithoutHorizontalAngle = false;
  bool m_useDeclination = true;
  double m_declination = 0;  ///< In the library's angle unit, rounded as the page shows it.
  bool m_autoTrigger = false;
};

}  // namespace instruments
