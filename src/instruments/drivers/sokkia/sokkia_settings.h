#pragma once

#include "instruments/namespace.h"
#include "instruments/stored_settings.h"

namespace platform {
class ByteReader;
class ByteWriter;
}  // namespace platform

namespace instruments {

/// How a Sokkia is driven: whether it uses the motors and a checksummed link, or leaves both out.
enum class SokkiaMotors { Checksummed = 0, WithoutChecksums = 1, Off = 2 };

/// What the surveyor sets for a Sokkia instrument, kept in its section of the instrument file and in its profile.
struct SokkiaSettings {
  [[nodiscard]] static SokkiaSettings Load(const InstrumentSection& section);
  void Save(const InstrumentSection& section) const;

  /// The profile block: the general values, then the search values.
  void Write(ByteWriter& out) const;
  void Read(ByteReader& in);

  SokkiaMotors m_motors = SokkiaMotors::Checksummed;
  int m_edmMode = 0;             ///< 0 for "Xa", 1 for "Xc", 2 for "Xe".
  int m_updateRateSeconds = 10;  ///< How long a tracking distance serves quick shots.
  int m_horizontalSpeed = 4;     ///< An index; the instrument is sent it plus 11.
  int m_verticalSpeed = 0;
  bool m_leaveCircleAlone = false;  ///< For the simple models: neither set nor read the circle.
};

}  // namespace instruments
