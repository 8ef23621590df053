#pragma once

#include "instruments/namespace.h"
#include "instruments/stored_settings.h"

namespace platform {
class ByteReader;
class ByteWriter;
}  // namespace platform

namespace instruments {

/// The target that a Nikon is set to before it measures a distance.
enum class NikonTarget { Prism = 0, ReflectiveTarget = 1, NonPrism = 2 };

/// What the surveyor sets for a Nikon, kept in its section of the instrument file and in its profile.
struct NikonSettings {
  [[nodiscard]] static NikonSettings Load(const InstrumentSection& section);
  void Save(const InstrumentSection& section) const;

  void Write(ByteWriter& out) const;
  /// Older files lack the later values, which then stay as they are.
  void Read(ByteReader& in, int version);

  bool m_averageDistances = false;
  int m_edmMode = 0;  ///< 0 measures, 1 tracks.
  bool m_guideLight = false;
  NikonTarget m_target = NikonTarget::Prism;
  bool m_sendStakeout = false;
  int m_shotAverage = 1;  ///< How many distances the instrument averages; set only on the models that take it.
};

}  // namespace instruments
