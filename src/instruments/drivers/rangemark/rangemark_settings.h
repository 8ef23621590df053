#pragma once

#include "instruments/namespace.h"
#include "instruments/stored_settings.h"

namespace platform {
class ByteReader;
class ByteWriter;
}  // namespace platform

namespace instruments {

/// What the surveyor sets for a Rangemark, kept in its section of the instrument file and in its profile. Each block
/// belongs to one settings page, and the profile holds the blocks in the order of the pages.
struct RangemarkSettings {
  static constexpr int kAutomaticTrackLight = 3;
  static constexpr int kFewestSearchSeconds = 3;
  static constexpr int kMostSearchSeconds = 999;

  [[nodiscard]] static RangemarkSettings Load(const InstrumentSection& section);
  void Save(const InstrumentSection& section) const;

  void Write(ByteWriter& out) const;
  void Read(ByteReader& in);

  // The general page.
  int m_trackLight = 0;    ///< 0 off, 1 and 2 as the instrument numbers them, 3 switched on before motion.
  int m_edmMode2 = 0;      ///< The index of the distance-meter mode.
  int m_prismDRMode2 = 0;  ///< 0 a prism, 1 direct reflex.
  bool m_turnMotor = true;
  bool m_compensator = false;

  // The search page; ranges and steps are whole degrees.
  int m_horzRange = 2;
  int m_vertRange = 2;
  int m_turnStep = 10;
  int m_searchAfter1 = 30;  ///< Seconds of lost lock before a search of its own.
  bool m_searchAfter0 = false;

  // The radio page: indexes of the channel and the remote address, and the station's own address.
  int m_channelNumber = 0;
  int m_stationAddress2 = 1;
  int m_remoteAddress1 = 1;

  // The direct-reflex page, in metres.
  double m_standardDeviation = 0.003;
  double m_drMinSearchRange = 2.0;
  double m_drMaxSearchRange = 200.0;
};

}  // namespace instruments
