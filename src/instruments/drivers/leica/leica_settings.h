#pragma once

#include <QString>

#include "instruments/namespace.h"
#include "instruments/stored_settings.h"

namespace platform {
class ByteReader;
class ByteWriter;
}  // namespace platform

namespace instruments {

/// The two text protocols that a Leica total station speaks.
enum class LeicaProtocol { GeoCom = 0, Gsi = 1 };

/// How a joystick gesture turns a motorised Leica.
enum class LeicaTurnType { RelativeSteps = 0, MotorSpeed = 1 };

/// What the surveyor sets for a Leica instrument: the protocol, the distance meter, the motor and the search. Kept in
/// the instrument's section of the instrument file and in its profile.
struct LeicaSettings {
  [[nodiscard]] static LeicaSettings Load(const InstrumentSection& section);
  void Save(const InstrumentSection& section) const;

  /// The profile block: the general values, then the search values. Files before version 3 hold one more word.
  void Write(ByteWriter& out) const;
  void Read(ByteReader& in, int version);

  [[nodiscard]] bool UsesGsi() const { return m_protocol == LeicaProtocol::Gsi; }

  LeicaProtocol m_protocol = LeicaProtocol::Gsi;
  bool m_guideLight = false;
  bool m_motor = false;
  bool m_powerSearch = false;
  bool m_acknowledgeRecordMode = false;
  bool m_remote = false;
  int m_edmMode = 0;  ///< An index into the driver's table of distance-meter modes.

  int m_horizontalRangeDegrees = 2;
  int m_verticalRangeDegrees = 2;
  int m_searchAfterSeconds = 3;  ///< Without a distance for this long, a robotic shot starts a search.
  LeicaTurnType m_turnType = LeicaTurnType::MotorSpeed;

  /// The word that unlocks the motors in the GSI protocol. Not part of the profile.
  QString m_motorAccessWord = "QUORBANT";
};

}  // namespace instruments
