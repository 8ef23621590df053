#pragma once

#include <QString>

#include "instruments/namespace.h"
#include "instruments/stored_settings.h"

namespace platform {
class ByteReader;
class ByteWriter;
}  // namespace platform

namespace instruments {

/// What the surveyor sets for a Zeiss instrument and its radio, kept in its section of the instrument file and in
/// its profile.
struct ZeissSettings {
  static constexpr int kFirstChannel = 1;
  static constexpr int kLastChannel = 12;
  static constexpr int kFirstAddress = 1;
  static constexpr int kLastAddress = 254;

  [[nodiscard]] static ZeissSettings Load(const InstrumentSection& section);
  void Save(const InstrumentSection& section) const;
  /// The general block, then the radio block. Files before version 2 hold one more word in the general block.
  void Write(ByteWriter& out) const;
  void Read(ByteReader& in, int version);
  /// Brings the channel and the address into the ranges that the radio takes.
  void ClampRadio();

  [[nodiscard]] bool UsesSecondRadioKind() const { return m_radioKind != 0; }

  int m_edmMode = 1;
  int m_fineLock = 1;  ///< 0 locks finely on the prism before each distance.
  int m_trackMode = 0;
  bool m_remoteControl = false;
  bool m_motorTurning = false;

  int m_radioKind = 0;
  int m_secondRadioValue = 1;
  int m_channel = kFirstChannel;
  int m_remoteAddress = kFirstAddress;
  /// The radio modem's password. Not part of the profile.
  QString m_radioPassword = "WEKS";
};

}  // namespace instruments
