#pragma once

#include "instruments/namespace.h"
#include "instruments/stored_settings.h"

namespace platform {
class ByteReader;
class ByteWriter;
}  // namespace platform

namespace instruments {

/// What the surveyor sets for a Pentax, kept in its section of the instrument file and in its profile.
struct PentaxSettings {
  [[nodiscard]] static PentaxSettings Load(const InstrumentSection& section);
  void Save(const InstrumentSection& section) const;
  void Write(ByteWriter& out) const;
  void Read(ByteReader& in);

  int m_averaging = 0;  ///< 1 when the instrument averages its distances.
  int m_edmMode = 0;    ///< 0 measures, 1 tracks.
  bool m_leaveCircleAlone = true;
};

}  // namespace instruments
