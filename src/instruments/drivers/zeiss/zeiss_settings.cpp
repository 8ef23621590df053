/*
 * Moves a Zeiss instrument's settings between memory and two stores: Load and Save use a keyed
 * section of the instrument file, Write and Read a binary profile. The profile is a run of
 * untagged 32-bit words, so Write and Read must keep the same order. The password travels only
 * through the section. Save limits the channel and address it stores, while Load, Write and Read
 * pass them on as they stand.
 */
#include "instruments/drivers/zeiss/zeiss_settings.h"

#include <algorithm>
#include <cstdint>

#include "platform/files/bytes.h"
#include "platform/system/secrets.h"

namespace instruments {
namespace {

constexpr auto kEdmModeKey = "EDMmodes";
constexpr auto kFineLockKey = "FineLock";
constexpr auto kTrackModeKey = "TrackMode";
constexpr auto kRemoteKey = "RemoteControl";
constexpr auto kMotorKey = "EnableMotorTurning";
constexpr auto kChannelKey = "ChannelNumber";
constexpr auto kAddressKey = "RemoteAddress";
constexpr auto kRadioKindKey = "RadioBrandZeiss";
constexpr auto kSecondRadioKey = "RadioBrandSkytalk";
constexpr auto kPasswordKey = "RadioPassword";

constexpr int kFirstVersionWithoutSpareWord = 2;

}  // namespace

ZeissSettings ZeissSettings::Load(const InstrumentSection& section) {
  const ZeissSettings defaults;
  ZeissSettings settings;
  settings.m_edmMode = section.GetInt(kEdmModeKey, defaults.m_edmMode);
  settings.m_fineLock = section.GetInt(kFineLockKey, defaults.m_fineLock);
  settings.m_trackMode = section.GetInt(kTrackModeKey, defaults.m_trackMode);
  // The two switches are stored as integers, and anything but 0 counts as on.
  settings.m_remoteControl = section.GetInt(kRemoteKey, defaults.m_remoteControl) != 0;
  settings.m_motorTurning = section.GetInt(kMotorKey, defaults.m_motorTurning) != 0;
  settings.m_channel = section.GetInt(kChannelKey, defaults.m_channel);
  settings.m_remoteAddress = section.GetInt(kAddressKey, defaults.m_remoteAddress);
  settings.m_radioKind = section.GetInt(kRadioKindKey, defaults.m_radioKind);
  settings.m_secondRadioValue = section.GetInt(kSecondRadioKey, defaults.m_secondRadioValue);
  // Sealed as it is stored; a plain one, as a hand-written file holds it, opens as it is.
  const QString password = section.GetString(kPasswordKey);
  // An empty entry and one that cannot be opened both end at the default, so a bad password never
  // fails the load.
  settings.m_radioPassword =
      password.isEmpty() ? defaults.m_radioPassword : platform::OpenSecret(password).value_or(defaults.m_radioPassword);
  return settings;
}

void ZeissSettings::Save(const InstrumentSection& section) const {
  // Save is const, so a copy is clamped: a channel of 15 is stored as 12, while this object still
  // holds 15.
  ZeissSettings clamped = *this;
  clamped.ClampRadio();
  section.WriteInt(kEdmModeKey, m_edmMode);
  section.WriteInt(kFineLockKey, m_fineLock);
  section.WriteInt(kTrackModeKey, m_trackMode);
  section.WriteInt(kRemoteKey, m_remoteControl);
  section.WriteInt(kMotorKey, m_motorTurning);
  section.WriteInt(kChannelKey, clamped.m_channel);
  section.WriteInt(kAddressKey, clamped.m_remoteAddress);
  section.WriteInt(kRadioKindKey, m_radioKind);
  section.WriteInt(kSecondRadioKey, m_secondRadioValue);
  // The modem's password is never kept in the clear; without a key to seal it, the default stands in on reading.
  section.WriteString(kPasswordKey, platform::SealSecret(m_radioPassword).value_or(QString()));
}

void ZeissSettings::ClampRadio() {
  m_channel = std::clamp(m_channel, kFirstChannel, kLastChannel);
  m_remoteAddress = std::clamp(m_remoteAddress, kFirstAddress, kLastAddress);
}

void ZeissSettings::Write(ByteWriter& out) const {
  // The braced list needs a single element type, hence the bools turned into int.
  for (const int value : {m_edmMode, m_fineLock, m_trackMode, int{m_remoteControl}, int{m_motorTurning}, m_channel,
                          m_remoteAddress, m_radioKind, m_secondRadioValue}) {
    out.Write<std::int32_t>(value);
  }
}

void ZeissSettings::Read(ByteReader& in, int version) {
  m_edmMode = in.Read<std::int32_t>();
  m_fineLock = in.Read<std::int32_t>();
  m_trackMode = in.Read<std::int32_t>();
  m_remoteControl = in.Read<std::int32_t>() != 0;
  m_motorTurning = in.Read<std::int32_t>() != 0;
  // The extra word lies between the motor switch and the channel. Left unskipped, it would be read
  // as the channel, and each later field would take its predecessor's value. Version 1 thus reads
  // ten words, version 2 nine.
  if (version < kFirstVersionWithoutSpareWord) in.Skip(sizeof(std::int32_t));
  m_channel = in.Read<std::int32_t>();
  m_remoteAddress = in.Read<std::int32_t>();
  m_radioKind = in.Read<std::int32_t>();
  m_secondRadioValue = in.Read<std::int32_t>();
}

}  // namespace instruments
